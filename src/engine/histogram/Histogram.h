#pragma once

#include "engine/core/PictureStore.h"

#include <array>
#include <optional>
#include <string>

// The fractions of one fill: p[k][v] = count_k[v] / N for channel k (red,
// green, blue) and value v, each held in single precision.
struct HistogramFractions {
    std::array<std::array<float, 256>, 3> p{};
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

// Spreads each channel of the opened picture over 0..255 through its own
// cumulative distribution, with single-precision fractions and running sums
// in ascending order of values, exactly as the workbench defines it.
void EqualizeHistogram(PictureStore& store);

