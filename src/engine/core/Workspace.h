#pragma once

#include "engine/core/BigArray.h"
#include "engine/core/MemoryUse.h"
#include "engine/core/Parallel.h"
#include "engine/core/TransformBlock.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

// The first pass of a 2-D transform: what its second pass reads from the
// matrices.
enum class FirstPass { None, Fft, InverseFft, Dct, Idct, Walsh };

// What the matrices hold: the first pass `pass` over `block` of the channels
// marked in `channels` (bit c for channel c), made for the result numbered
// `result` (PictureStore::ResultNumber). A transform notes the pass it has
// made; the explanation of one of its values reads that value's numbers
// there, or puts them there first.
struct KeptFirstPass {
    FirstPass pass = FirstPass::None;
    TransformBlock block;
    std::uint64_t result = 0;
    unsigned channels = 0;
};

// A store's scratch memory: what an operation writes besides its results,
// made on first use and kept for the next call. Every store has its own, so
// two stores in two threads share no buffer; only tables that never change
// once built (twiddles, bit-reversal orders, DCT weights) are shared.
class Workspace {
public:
    // The scratch of type T of one worker (the transforms' strip buffers).
    // Workers of one call get distinct ones; the caller makes them on one
    // thread before the workers start.
    template <class T> T& WorkerScratch(int worker)
    {
        std::shared_ptr<void>& slot = perWorker_[std::type_index(typeid(T))][static_cast<std::size_t>(worker)];
        if (!slot)
            slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }
    // One of six picture-sized matrices of doubles, at least `size` long.
    // Each is made on first use, as large as a transform of the largest
    // block needs (MatrixValues), and never moves after: the warm-up may make
    // and back them on its thread while a command asks for them on its own.
    static constexpr std::size_t MatrixValues = std::size_t{1} << 20;
    double* Matrix(int which, std::size_t size);
    // A matrix made before, or nullptr.
    const double* MadeMatrix(int which) const;
    // Makes every matrix, without touching its pages, and has the kernel
    // back them (see BigBlock::Populate).
    void ReserveMatrices();
    void PopulateMatrices() const;
    // The matrices made so far, for the memory benchmark.
    void AddMatrixRanges(std::vector<MemoryRange>& ranges) const;

    // The frequency filter's factor of every entry, and of every squared
    // distance that occurs (with its marks); the factors are kept with the
    // parameters and block size they were made for (empty: none kept).
    std::vector<double> filterFactors;
    std::vector<int> filterFactorsKey;
    std::vector<std::uint8_t> distanceOccurs;
    std::vector<int> distanceOccursKey;
    std::vector<double> factorOfDistance;
    // The painted mask of every entry, kept with the shapes, softness,
    // symmetry and block it was made for (empty: none kept).
    std::vector<double> frequencyMask;
    std::string frequencyMaskKey;
    // What the matrices hold, for the explanation of a transform's value.
    KeptFirstPass keptFirstPass;
    // The counts of each channel's values the equalisation spread the picture
    // by, for the result numbered `result`: the explanation of its values
    // reads them here instead of counting the picture again.
    struct KeptCounts {
        std::uint64_t result = 0;
        bool kept = false;
        std::array<std::array<std::int32_t, 256>, 3> counts{};
    };
    KeptCounts equalisationCounts;
    // Diffuse's displacements, row then column for each pixel.
    std::vector<std::uint8_t> diffuseDraws;
    // Resize's offset into a source row of each result column.
    std::vector<std::int32_t> resizeOffsets;

private:
    std::map<std::type_index, std::array<std::shared_ptr<void>, MaxWorkers>> perWorker_;
    std::array<BigBlock, 6> matrices_;
    mutable std::mutex matricesMutex_;
};
