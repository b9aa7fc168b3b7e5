#pragma once

#include "engine/core/FrequencyDistance.h"

#include <vector>

class PictureStore;

enum class FilterKind { Ideal, Butterworth, Exponential, Trapezoid };
enum class FilterOperation { Smooth, Sharpen };

// The filter of one run: the kind keeps its low-pass name also when
// sharpening, which applies the high-pass counterpart.
struct FrequencyFilterParams {
    FilterKind kind = FilterKind::Ideal;
    FilterOperation operation = FilterOperation::Smooth;
    int d0 = 0;
    int d1 = 1;
    int n = 0;
    FilterDistance distance = FilterDistance::Corner;
    bool operator==(const FrequencyFilterParams&) const = default;
};

// The real factor of an entry at distance D from the zero frequency. A ratio
// x / 0 counts as +infinity for x > 0 and as 0 for x = 0; pow and exp then
// give the factor. An exponential beyond the double range counts as the
// largest finite double, so every factor is finite for all integer D0, D1, n.
double TransferFactor(double distance, const FrequencyFilterParams& params);

// The factor of every entry of a w x h block, at [u * h + v], as the filter
// applies it.
std::vector<double> TransferFactors(const FrequencyFilterParams& params, int w, int h);

// Multiplies every entry (u, v) of the kept spectrum's w x h block, in all
// three channels, by TransferFactor(sqrt(SquaredDistance(u, v))), each part
// truncated toward zero to a 32-bit integer (saturated at its bounds) and
// stored back as a double.
void FrequencyFilter(PictureStore& store, const FrequencyFilterParams& params);

// FrequencyFilter, then Ifft2D, in one sweep over the spectrum: each line is
// filtered just before the inverse reads it. The same spectrum and result.
void FrequencyFilterAndInverse(PictureStore& store, const FrequencyFilterParams& params);
// The result FrequencyFilterAndInverse shows, with the kept spectrum left as
// it is: a look at the filter before it is applied.
void FrequencyFilterLook(PictureStore& store, const FrequencyFilterParams& params);
