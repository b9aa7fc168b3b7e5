/*
 * Packs the store's pictures, channel values and spectrum into blocks in snapshot memory, and
 * writes them back. CaptureState builds a StoreState that reuses `before`'s blocks for parts not
 * marked dirty and for chunks whose contents did not change. ValueChunk keeps a chunk of values as
 * offsets from its smallest value, and SpectrumPart copies a fixed run of complex entries; an
 * all-zero part is kept as null. Because unchanged blocks are shared, RestoreState can compare
 * pointers, writing back only the chunks whose block differs from the state the store holds. The
 * chunk loops of both are split into ranges by ForEachRange.
 */
#include "engine/commands/StoreSnapshot.h"

#include "engine/core/Parallel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

// Channel values in the fewest bytes their range needs: each as its
// distance from the smallest, in 0, 1, 2 or 4 bytes.
struct ValueChunk {
    // The block holds `width` bytes per value, so a width-0 chunk takes no bytes at all.
    ValueChunk(SnapshotMemory& memory, int width, std::int32_t base)
        : width(width), base(base), bytes(memory, ValueChunkSize * static_cast<std::size_t>(width))
    {
    }

    int width = 0;
    std::int32_t base = 0;
    SnapshotBlock bytes;

    static std::shared_ptr<const ValueChunk> Encode(SnapshotMemory& memory, const std::int32_t* values)
    {
        std::int32_t low = values[0];
        std::int32_t high = values[0];
        for (std::size_t i = 0; i < ValueChunkSize; ++i) {
            low = std::min(low, values[i]);
            high = std::max(high, values[i]);
        }
        // Computed in 64 bits because high - low can overflow int32: INT32_MAX - INT32_MIN is
        // 4294967295. Values from 1000 to 1200 give a range of 200, so width 1 and base 1000; 1150
        // is then stored as 150.
        const std::int64_t range = std::int64_t{high} - low;
        auto chunk = std::make_shared<ValueChunk>(memory,
                                                  range == 0        ? 0
                                                  : range <= 0xFF   ? 1
                                                  : range <= 0xFFFF ? 2
                                                                    : 4,
                                                  low);
        switch (chunk->width) {
        case 1:
            for (std::size_t i = 0; i < ValueChunkSize; ++i)
                chunk->bytes.Data()[i] =
                    static_cast<std::uint8_t>(static_cast<std::uint32_t>(values[i]) - static_cast<std::uint32_t>(low));
            break;
        case 2: {
            auto* out = reinterpret_cast<std::uint16_t*>(chunk->bytes.Data());
            for (std::size_t i = 0; i < ValueChunkSize; ++i)
                out[i] =
                    static_cast<std::uint16_t>(static_cast<std::uint32_t>(values[i]) - static_cast<std::uint32_t>(low));
            break;
        }
        // At width 4 the values are copied as they are, and base plays no part in reading them
        // back.
        case 4: std::memcpy(chunk->bytes.Data(), values, chunk->bytes.Size()); break;
        // Width 0 stores nothing: every value equals base.
        default: break;
        }
        return chunk;
    }

    template <class Unit, class Visit> void Each(Visit visit) const
    {
        const auto* in = reinterpret_cast<const Unit*>(bytes.Data());
        for (std::size_t i = 0; i < ValueChunkSize; ++i)
            visit(i, static_cast<std::int32_t>(static_cast<std::uint32_t>(base) + in[i]));
    }

    bool Matches(const std::int32_t* values) const
    {
        switch (width) {
        case 0: return std::all_of(values, values + ValueChunkSize, [&](std::int32_t v) { return v == base; });
        // At width 4 the block holds the raw values, so a byte comparison settles it.
        case 4: return std::memcmp(bytes.Data(), values, bytes.Size()) == 0;
        default: {
            // Row by row, so that a chunk that differs is found out early.
            for (std::size_t row = 0; row < ValueChunkSize; row += ChannelArray::RowStride) {
                bool same = true;
                for (std::size_t i = row; i < row + ChannelArray::RowStride; ++i)
                    same &= values[i] == Value(i);
                if (!same)
                    return false;
            }
            return true;
        }
        }
    }

    std::int32_t Value(std::size_t i) const
    {
        if (width == 4) {
            std::int32_t value;
            std::memcpy(&value, bytes.Data() + i * sizeof value, sizeof value);
            return value;
        }
        // Width 0 has no bytes, and offset 0 gives base.
        const std::uint32_t offset = width == 1   ? bytes.Data()[i]
                                     : width == 2 ? reinterpret_cast<const std::uint16_t*>(bytes.Data())[i]
                                                  : 0u;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(base) + offset);
    }

    void Decode(std::int32_t* out) const
    {
        switch (width) {
        case 0: std::fill(out, out + ValueChunkSize, base); break;
        case 1: Each<std::uint8_t>([&](std::size_t i, std::int32_t v) { out[i] = v; }); break;
        case 2: Each<std::uint16_t>([&](std::size_t i, std::int32_t v) { out[i] = v; }); break;
        default: std::memcpy(out, bytes.Data(), bytes.Size()); break;
        }
    }

    // Counts the struct itself plus what its block took from snapshot memory.
    std::size_t Bytes() const { return sizeof(ValueChunk) + bytes.Taken(); }
};
// A part of one channel's spectrum; a null part is all 0.
struct SpectrumPart {
    SpectrumPart(SnapshotMemory& memory, const Complex* from) : entries(memory, SpectrumPartSize * sizeof(Complex))
    {
        std::memcpy(entries.Data(), static_cast<const void*>(from), entries.Size());
    }
    const Complex* Data() const { return reinterpret_cast<const Complex*>(entries.Data()); }
    std::size_t Bytes() const { return sizeof(SpectrumPart) + entries.Taken(); }

    SnapshotBlock entries;
};

namespace {

const Complex* SpectrumPartData(const PictureStore& store, std::size_t part)
{
    // With n parts per channel, part n + 1 is the second part of channel 1, starting at entry
    // SpectrumPartSize of that channel's buffer.
    return store.SpectrumBuf[part / SpectrumPartsPerChannel].Data() +
           (part % SpectrumPartsPerChannel) * SpectrumPartSize;
}

Complex* SpectrumPartData(PictureStore& store, std::size_t part)
{
    return store.SpectrumBuf[part / SpectrumPartsPerChannel].Data() +
           (part % SpectrumPartsPerChannel) * SpectrumPartSize;
}

// Every bit 0 (so +0.0, never -0.0). Word by word, a row of words at a time,
// which compilers turn into vector loops everywhere; a byte-wise memcmp of the
// part against itself is slow where the C library's memcmp is a plain loop.
bool AllZero(const Complex* entries)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(entries);
    constexpr std::size_t count = SpectrumPartSize * sizeof(Complex);
    constexpr std::size_t run = 64;
    // The part is a whole number of 512-byte runs, so the loop needs no tail.
    static_assert(count % (run * sizeof(std::uint64_t)) == 0);
    for (std::size_t at = 0; at < count; at += run * sizeof(std::uint64_t)) {
        std::uint64_t any = 0;
        for (std::size_t i = 0; i < run; ++i) {
            std::uint64_t word;
            // memcpy reads each word without any assumption about alignment.
            std::memcpy(&word, bytes + at + i * sizeof word, sizeof word);
            any |= word;
        }
        // Any set bit fails the test, the sign bit of a -0.0 included.
        if (any != 0)
            return false;
    }
    return true;
}

} // namespace

void StoreState::EachBlock(const std::function<void(const void* block, std::size_t bytes)>& visit) const
{
    // The source and result are visited without a check, while a null spectrum part is skipped
    // because it holds no memory.
    visit(source.get(), source->Bytes());
    visit(result.get(), result->Bytes());
    for (const auto& chunk : values)
        visit(chunk.get(), chunk->Bytes());
    for (const auto& part : spectrum)
        if (part)
            visit(part.get(), part->Bytes());
}

std::int32_t KeptValue(const StoreState& state, std::size_t index)
{
    return state.values[index / ValueChunkSize]->Value(index % ValueChunkSize);
}

Complex KeptSpectrumEntry(const StoreState& state, int channel, std::size_t index)
{
    const SpectrumPart* part =
        state.spectrum[static_cast<std::size_t>(channel) * SpectrumPartsPerChannel + index / SpectrumPartSize].get();
    // A null part stands for zeros, so it reads as Complex{}.
    return part ? part->Data()[index % SpectrumPartSize] : Complex{};
}

std::shared_ptr<const StoreState> CaptureState(SnapshotMemory& memory, const PictureStore& store,
                                               const StoreState* before, unsigned dirty,
                                               const std::shared_ptr<const KeptPicture>& opened)
{
    auto state = std::make_shared<StoreState>();
    // The flags include a copy of the shared random generator, so a restore also brings back the
    // random sequence.
    state->flags = StoreFlags::Of(store);
    state->workIsFresh = store.WorkIsFresh();
    auto keep = [&](const Bitmap& now, const std::shared_ptr<const KeptPicture>& was,
                    unsigned field) -> std::shared_ptr<const KeptPicture> {
        // The earlier picture is kept when its field is not marked, or when its pixels still match
        // the store byte for byte.
        if (was && (!(dirty & field) || was->Shows(now)))
            return was;
        // An open's picture is kept with its step already.
        if (opened && opened->Shows(now))
            return opened;
        // Allocates from snapshot memory and may throw when the memory cannot be had.
        return std::make_shared<const KeptPicture>(memory, now);
    };
    state->source = keep(store.SourcePicture(), before ? before->source : nullptr, SourceField);
    state->result = keep(store.ResultPicture(), before ? before->result : nullptr, PicturesField);

    if (before && !(dirty & ValuesField)) {
        // Copies the array of shared pointers, so every chunk is shared with `before`.
        state->values = before->values;
    } else {
        ForEachRange(static_cast<int>(ValueChunkCount), [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                const std::size_t k = static_cast<std::size_t>(i);
                const std::int32_t* values = store.DstPixels.Data() + k * ValueChunkSize;
                // Each chunk is compared with its earlier version, and an unchanged one keeps the
                // same pointer, which is what RestoreState's pointer test relies on.
                state->values[k] = before && before->values[k]->Matches(values) ? before->values[k]
                                                                                : ValueChunk::Encode(memory, values);
            }
        });
    }
    if (before && !(dirty & SpectrumField)) {
        state->spectrum = before->spectrum;
    } else {
        ForEachRange(static_cast<int>(SpectrumPartCount), [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                const std::size_t k = static_cast<std::size_t>(i);
                const Complex* entries = SpectrumPartData(store, k);
                const SpectrumPart* was = before ? before->spectrum[k].get() : nullptr;
                // When `was` exists, the part is shared if its bytes are equal. When `was` is
                // null, `before` exists and the part is still all zero, the null is shared.
                // Without `before`, an all-zero part becomes null in the next branch and any other
                // part is copied. memcmp compares bits, so +0.0 and -0.0 count as different.
                if (was ? std::memcmp(was->Data(), entries, SpectrumPartSize * sizeof(Complex)) == 0
                        : before && AllZero(entries)) {
                    state->spectrum[k] = before->spectrum[k];
                } else if (!was && AllZero(entries)) {
                    state->spectrum[k] = nullptr;
                } else {
                    state->spectrum[k] = std::make_shared<SpectrumPart>(memory, entries);
                }
            }
        });
    }
    return state;
}

void RestoreState(PictureStore& store, const StoreState& to, const StoreState* now, unsigned dirty)
{

    // First the pictures, which take their memory before they change
    // anything: when it cannot be had, the store is as it was.
    const bool sourceChanged = !now || (dirty & SourceField) || now->source != to.source;
    // RestorePictures takes the result together with the source, so a changed source forces the
    // result to be written too; a null source pointer leaves the source picture as it is.
    const bool picturesChanged =
        sourceChanged || (dirty & PicturesField) || now->result != to.result || now->workIsFresh != to.workIsFresh;
    if (picturesChanged) {
        const PictureStore::Pixels source = to.source->View();
        store.RestorePictures(sourceChanged ? &source : nullptr, to.result->View(), to.workIsFresh);
    }
    // The flags go in only after the pictures, so when the picture restore throws, the flags are
    // untouched as well.
    to.flags.PutInto(store);
    const bool allValues = !now || (dirty & ValuesField);
    ForEachRange(static_cast<int>(ValueChunkCount), [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            // A pointer comparison is enough, since capture shares every chunk that did not
            // change.
            if (allValues || now->values[k] != to.values[k])
                to.values[k]->Decode(store.DstPixels.Data() + k * ValueChunkSize);
        }
    });
    const bool allSpectrum = !now || (dirty & SpectrumField);
    ForEachRange(static_cast<int>(SpectrumPartCount), [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            if (!allSpectrum && now->spectrum[k] == to.spectrum[k])
                continue;
            Complex* entries = SpectrumPartData(store, k);
            // A null part is written as zeros, matching how capture turned all-zero parts into
            // null.
            if (to.spectrum[k])
                std::memcpy(static_cast<void*>(entries), to.spectrum[k]->Data(), SpectrumPartSize * sizeof(Complex));
            else
                std::memset(static_cast<void*>(entries), 0, SpectrumPartSize * sizeof(Complex));
        }
    });
    // Last: the pictures are drawn, and a restored result clears the flag.
    store.CoefficientsHeld = to.flags.coefficientsHeld;
    // The values and the spectrum may differ under the same pictures.
    store.NewResultNumber();
}
