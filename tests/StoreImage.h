#pragma once

// Everything a store holds that a later command can see, as hashes of each
// part and the small fields as they are: two stores, or one store at two
// moments, compare field by field.
#include "engine/core/PictureStore.h"
#include "engine/neighbourhood/Neighbourhood.h"

#include <cstdint>
#include <random>
#include <string>

namespace store_image {

inline std::uint64_t Mix(std::uint64_t hash, const void* data, std::size_t bytes)
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; ++i)
        hash = (hash ^ p[i]) * 0x100000001b3ull;
    return hash;
}

// Four lanes at once: the store's arrays are hashed after every move.
// Not inlined: inlined into some callers, it makes GCC warn of loops it cannot rule out.
[[gnu::noinline]] inline std::uint64_t MixWords(std::uint64_t hash, const void* data, std::size_t bytes)
{
    const auto* p = static_cast<const std::uint64_t*>(data);
    const std::size_t words = bytes / 8;
    std::uint64_t lane[4] = {hash, hash + 1, hash + 2, hash + 3};
    std::size_t i = 0;
    for (; i + 4 <= words; i += 4)
        for (int k = 0; k < 4; ++k)
            lane[k] = (lane[k] ^ p[i + k]) * 0x9E3779B97F4A7C15ull;
    for (; i < words; ++i)
        lane[0] = (lane[0] ^ p[i]) * 0x9E3779B97F4A7C15ull;
    return Mix(Mix(lane[0], &lane[1], 8) ^ lane[2], &lane[3], 8);
}

// Everything the store holds that a later command can see, as hashes of
// each part and the small fields as they are.
struct StoreImage {
    std::uint64_t source, values, spectrum, result, work;
    std::int32_t fft, dct, walsh;
    TransformFlag held;
    TransformBlock spectrumBlock;
    bool equalised, fresh;
    std::minstd_rand random;
    bool operator==(const StoreImage&) const = default;

    static std::uint64_t OfPicture(const Bitmap& picture)
    {
        std::uint64_t hash = Mix(14695981039346656037ull, &picture, 0);
        const int size[2] = {picture.Width(), picture.Height()};
        hash = Mix(hash, size, sizeof size);
        return MixWords(hash, picture.Data(), static_cast<std::size_t>(size[0]) * size[1] * 4 / 8 * 8);
    }

    static StoreImage Of(PictureStore& store)
    {
        store.SettleWork();
        StoreImage image{};
        image.source = MixWords(OfPicture(store.SourcePicture()), store.SrcPixels.Data(),
                                ChannelArray::Count * sizeof(std::int32_t));
        image.values = MixWords(1, store.DstPixels.Data(), ChannelArray::Count * sizeof(std::int32_t));
        std::uint64_t spectrum = 2;
        for (const SpectrumBuffer& buffer : store.SpectrumBuf)
            spectrum = MixWords(spectrum, buffer.Data(), SpectrumCapacity * sizeof(Complex));
        image.spectrum = spectrum;
        image.result = OfPicture(store.ResultPicture());
        image.work = OfPicture(store.WorkBitmap);
        image.fft = store.FftDone;
        image.dct = store.DctDone;
        image.walsh = store.WalshDone;
        image.held = store.CoefficientsHeld;
        image.spectrumBlock = store.SpectrumBlock;
        image.equalised = store.Equalised;
        image.fresh = store.WorkIsFresh();
        image.random = SharedRandom();
        return image;
    }
};

inline std::string Differences(const StoreImage& a, const StoreImage& b)
{
    std::string parts;
    auto note = [&](bool same, const char* name) {
        if (!same)
            parts += std::string(" ") + name;
    };
    note(a.source == b.source, "source");
    note(a.values == b.values, "values");
    note(a.spectrum == b.spectrum, "spectrum");
    note(a.result == b.result, "result");
    note(a.work == b.work, "work");
    note(a.fft == b.fft && a.dct == b.dct && a.walsh == b.walsh, "flags");
    note(a.held == b.held, "coefficients");
    note(a.spectrumBlock == b.spectrumBlock, "spectrum block");
    note(a.equalised == b.equalised, "equalised");
    note(a.fresh == b.fresh, "fresh");
    note(a.random == b.random, "random");
    return parts;
}

} // namespace store_image

using store_image::Differences;
using store_image::StoreImage;
