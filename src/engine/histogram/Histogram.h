#pragma once

#include "engine/core/PictureStore.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The fractions of one fill: p[k][v] = count_k[v] / N for channel k (red,
// green, blue) and value v, each held in single precision.
struct HistogramFractions {
    std::array<std::array<float, 256>, 3> p{};
    long long pixels = 0;
};

// How many pixels of a picture have each 8-bit value: counts[k][v] for
// channel k (red, green, blue) and value v.
struct HistogramCounts {
    using Table = std::array<std::array<std::int32_t, 256>, 3>;
    Table counts{};
    long long pixels = 0;
};

// Counts the width x height area of `pixels`; a value below 0 counts in bin 0
// and one above 255 in bin 255. Nothing for an empty area.
std::optional<HistogramFractions> CountHistogram(const ChannelArray& pixels, int width, int height);

// The opened picture: SrcPixels over the upper box's W x H.
HistogramFractions FillOriginalHistogram(const PictureStore& store);
// The processed picture: DstPixels over the size of the lower box's picture;
// nothing when that picture is empty.
std::optional<HistogramFractions> FillProcessedHistogram(const PictureStore& store);

// Counts the 8-bit values of a picture as it is shown (a box's picture).
HistogramCounts CountPictureHistogram(const Bitmap& picture);

// Spreads each channel of the opened picture over 0..255 through its own
// cumulative distribution, with single-precision fractions and running sums
// in ascending order of values, exactly as the workbench defines it.
void EqualizeHistogram(PictureStore& store);
