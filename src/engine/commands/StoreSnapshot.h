#pragma once

#include "engine/commands/Command.h"
#include "engine/core/PictureStore.h"
#include "engine/core/SnapshotMemory.h"
#include "engine/neighbourhood/Neighbourhood.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <random>

// The parts of the store a state is kept in, as a mask of StorePart: a
// snapshot shares the parts not marked changed with the one before it.
inline constexpr unsigned SourceField = static_cast<unsigned>(StorePart::Source);
inline constexpr unsigned ValuesField = static_cast<unsigned>(StorePart::Values);
inline constexpr unsigned SpectrumField = static_cast<unsigned>(StorePart::Spectrum);
inline constexpr unsigned PicturesField = static_cast<unsigned>(StorePart::Pictures);
inline constexpr unsigned AllFields = static_cast<unsigned>(StorePart::All);

// 16 rows of DstPixels: the unit the snapshots share and compact.
inline constexpr std::size_t ValueChunkSize = 16 * ChannelArray::RowStride;
inline constexpr std::size_t ValueChunkCount = ChannelArray::Count / ValueChunkSize;
// 32768 entries of one channel's spectrum.
inline constexpr std::size_t SpectrumPartSize = std::size_t{1} << 15;
inline constexpr std::size_t SpectrumPartsPerChannel = SpectrumCapacity / SpectrumPartSize;
inline constexpr std::size_t SpectrumPartCount = SpectrumPartsPerChannel * ChannelCount;

// A picture as a snapshot keeps it.
struct KeptPicture {
    KeptPicture(SnapshotMemory& memory, const Bitmap& picture)
        : width(picture.Width()), height(picture.Height()),
          pixels(memory, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    {
        if (pixels.Size() > 0)
            std::memcpy(pixels.Data(), picture.Data(), pixels.Size());
    }
    bool Shows(const Bitmap& picture) const
    {
        return picture.Width() == width && picture.Height() == height &&
               (pixels.Size() == 0 || std::memcmp(pixels.Data(), picture.Data(), pixels.Size()) == 0);
    }
    PictureStore::Pixels View() const { return {width, height, reinterpret_cast<const std::uint32_t*>(pixels.Data())}; }
    Bitmap Copy() const
    {
        Bitmap picture;
        picture.Assign(width, height, View().data);
        return picture;
    }
    std::size_t Bytes() const { return sizeof(KeptPicture) + pixels.Taken(); }

    int width;
    int height;
    SnapshotBlock pixels;
};

struct ValueChunk;
struct SpectrumPart;

// The small fields of the store: the flags, the block of the kept spectrum
// and the diffuse generator.
struct StoreFlags {
    std::int32_t fftDone = 0;
    std::int32_t dctDone = 0;
    std::int32_t walshDone = 0;
    TransformFlag coefficientsHeld = TransformFlag::None;
    TransformBlock spectrumBlock;
    bool equalised = false;
    std::minstd_rand random;

    static StoreFlags Of(const PictureStore& store)
    {
        return {store.FftDone,       store.DctDone,   store.WalshDone, store.CoefficientsHeld,
                store.SpectrumBlock, store.Equalised, SharedRandom()};
    }
    void PutInto(PictureStore& store) const
    {
        store.FftDone = fftDone;
        store.DctDone = dctDone;
        store.WalshDone = walshDone;
        store.CoefficientsHeld = coefficientsHeld;
        store.SpectrumBlock = spectrumBlock;
        store.Equalised = equalised;
        SharedRandom() = random;
    }
};

// One state of the store, kept in snapshot memory: its parts are shared with
// the state it was captured after wherever they did not change.
struct StoreState {
    StoreFlags flags;
    bool workIsFresh = true;
    std::shared_ptr<const KeptPicture> source;
    std::shared_ptr<const KeptPicture> result;
    std::array<std::shared_ptr<const ValueChunk>, ValueChunkCount> values;
    std::array<std::shared_ptr<const SpectrumPart>, SpectrumPartCount> spectrum;

    // Every block of memory the state holds, with its size.
    void EachBlock(const std::function<void(const void* block, std::size_t bytes)>& visit) const;
};

// One channel value of a kept state's DstPixels (at the index ChannelArray
// gives it), and one entry of a channel of its kept spectrum.
std::int32_t KeptValue(const StoreState& state, std::size_t index);
Complex KeptSpectrumEntry(const StoreState& state, int channel, std::size_t index);

// The store as it is now. What `before` (the state the store held, or null)
// holds is shared for the parts not marked in `dirty` and for every chunk
// that did not change; `opened`, the picture an open read, is shared when
// the store shows it. Throws OutOfMemory when the memory cannot be had.
std::shared_ptr<const StoreState> CaptureState(SnapshotMemory& memory, const PictureStore& store,
                                               const StoreState* before, unsigned dirty,
                                               const std::shared_ptr<const KeptPicture>& opened);
// Puts state `to` into the store, writing only what differs from `now` (the
// state the store held, or null) and the parts marked in `dirty`. The
// pictures take their memory first: when it cannot be had, the store is as
// it was.
void RestoreState(PictureStore& store, const StoreState& to, const StoreState* now, unsigned dirty);

// The source picture and the drawing surface are as large as the store's
// arrays: a transform's block then covers all of them.
inline bool FullSize(const PictureStore& store)
{
    return store.Width() == MaxSide && store.Height() == MaxSide && store.WorkBitmap.Width() == MaxSide &&
           store.WorkBitmap.Height() == MaxSide;
}
