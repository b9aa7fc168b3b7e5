#pragma once

#include "transforms/LineKernels.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The most workers an operation splits its work between.
inline constexpr int MaxWorkers = 8;

// A store's scratch memory: what an operation writes besides its results,
// made on first use and kept for the next call. Every store has its own, so
// two stores in two threads share no buffer; only tables that never change
// once built (twiddles, bit-reversal orders, DCT weights) are shared.
class Workspace {
public:
    // The strip buffers of one worker. Workers of one call get distinct ones;
    // they are made before the workers start.
    StripBuffers& Strips(int worker);
    // One of six picture-sized matrices of doubles, at least `size` long.
    double* Matrix(int which, std::size_t size);

    // The frequency filter's factor of every entry, and of every squared
    // distance that occurs (with its marks).
    std::vector<double> filterFactors;
    std::vector<std::uint8_t> distanceOccurs;
    std::vector<double> factorOfDistance;
    // Diffuse's displacements, row then column for each pixel.
    std::vector<std::uint8_t> diffuseDraws;

private:
    std::array<std::unique_ptr<StripBuffers>, MaxWorkers> strips_;
    std::array<std::vector<double>, 6> matrices_;
};
