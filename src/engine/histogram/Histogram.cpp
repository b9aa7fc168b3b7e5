#include "engine/histogram/Histogram.h"

#include "engine/point/ChannelMap.h"
#include "engine/core/Parallel.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

using Counts = HistogramCounts::Table;

// Counts rows [0, height) on the workers, each range into counts of its own
// that are added up at the end; count(i, part) counts row i into `part`.
template <typename CountRow> Counts CountInParallel(int height, CountRow count)
{
    Counts counts{};
    std::mutex merging;
    ForEachRange(height, [&](int begin, int end) {
        Counts part{};
        for (int i = begin; i < end; ++i)
            count(i, part);
        const std::lock_guard lock(merging);
        for (int k = 0; k < 3; ++k)
            for (int v = 0; v < 256; ++v)
                counts[k][v] += part[k][v];
    });
    return counts;
}

// Counts the rows of `pixels`; `bin` gives the bin of a value.
template <typename Bin> Counts CountRows(const ChannelArray& pixels, int width, int height, Bin bin)
{
    return CountInParallel(height, [&](int i, Counts& part) {
        const std::int32_t* in = pixels.Row(i);
        for (int j = 0; j < width; ++j, in += ChannelCount) {
            ++part[0][bin(in[0])];
            ++part[1][bin(in[1])];
            ++part[2][bin(in[2])];
        }
    });
}

// For values known to lie in 0..255.
constexpr auto ByteBin = [](std::int32_t value) { return static_cast<std::size_t>(value & 0xFF); };
// For any value: those beyond the bins count in the nearest end bin.
constexpr auto ClampedBin = [](std::int32_t value) { return static_cast<std::size_t>(ClampChannel(value)); };

HistogramFractions Fractions(const Counts& counts, long long pixels)
{
    HistogramFractions fractions;
    fractions.pixels = pixels;
    for (int k = 0; k < 3; ++k)
        for (int v = 0; v < 256; ++v)
            fractions.p[k][v] = static_cast<float>(static_cast<double>(counts[k][v]) / static_cast<double>(pixels));
    return fractions;
}

} // namespace

std::optional<HistogramFractions> CountHistogram(const ChannelArray& pixels, int width, int height)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const Counts counts = CountRows(pixels, width, height, ClampedBin);
    return Fractions(counts, static_cast<long long>(width) * height);
}

HistogramFractions FillOriginalHistogram(const PictureStore& store)
{
    // The source holds only 0..255: count without the clamp.
    const Counts counts = CountRows(store.SrcPixels, store.Width(), store.Height(), ByteBin);
    return Fractions(counts, static_cast<long long>(store.Width()) * store.Height());
}

HistogramCounts CountPictureHistogram(const Bitmap& picture)
{
    HistogramCounts histogram;
    histogram.pixels = static_cast<long long>(picture.Width()) * picture.Height();
    histogram.counts = CountInParallel(picture.Height(), [&](int i, Counts& part) {
        const std::uint32_t* in = picture.Row(i);
        for (int j = 0; j < picture.Width(); ++j) {
            ++part[0][static_cast<std::size_t>(Bitmap::Red(in[j]))];
            ++part[1][static_cast<std::size_t>(Bitmap::Green(in[j]))];
            ++part[2][static_cast<std::size_t>(Bitmap::Blue(in[j]))];
        }
    });
    return histogram;
}

std::optional<HistogramFractions> FillProcessedHistogram(const PictureStore& store)
{
    return CountHistogram(store.DstPixels, store.ResultPicture().Width(), store.ResultPicture().Height());
}

namespace {

// The tables that send each value to 255 times its channel's running sum of
// fractions, the sum rounded to single precision after each addition.
ChannelTables CumulativeSumTables(const HistogramFractions& fractions)
{
    ChannelTables tables;
    for (std::size_t k = 0; k < ChannelCount; ++k) {
        float sum = 0;
        for (std::size_t v = 0; v < 256; ++v) {
            sum = sum + fractions.p[k][v];
            tables.values[k][v] = static_cast<std::int32_t>(static_cast<double>(sum) * 255);
        }
    }
    return tables;
}

} // namespace

void EqualizeHistogram(PictureStore& store)
{
    const int width = store.Width();
    const int height = store.Height();
    const Counts counts = CountRows(store.SrcPixels, width, height, ByteBin);
    MapChannels(store, CumulativeSumTables(Fractions(counts, static_cast<long long>(width) * height)));
    store.Scratch.equalisationCounts = {store.ResultNumber(), true, counts};
}
