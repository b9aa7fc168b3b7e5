#pragma once

#include "engine/core/ByteImage.h"
#include "engine/frequency/FrequencyFilter.h"
#include "engine/frequency/FrequencyPseudoColour.h"

#include <functional>
#include <vector>

// H over a w x h block as a centred gray picture: pixel (x, y) shows entry
// ((x + w/2) mod w, (y + h/2) mod h), g = round-half-up(255 H), with the
// factors the filter applies.
ByteImage TransferPicture(const FrequencyFilterParams& params, int w, int h);

// The largest distance D of any entry of a w x h block, as `distance` measures it.
double LargestDistance(int w, int h, FilterDistance distance);

// The three masks over a w x h block as a centred colour picture, centred as
// TransferPicture is: channel k of pixel (x, y) is round-half-up(255 H_k),
// limited to 0 .. 255, with H_k the factor mask k gives the entry at its
// distance as the parameters measure it.
ByteImage PseudoColourPicture(const FrequencyPseudoColourParams& params, int w, int h);

// One point (D, H(D)) of a transfer curve.
struct CurvePoint {
    double d = 0.0;
    double h = 0.0;
    bool operator==(const CurvePoint&) const = default;
};

// Evenly spaced samples of a curve: enough for a smooth line at a chart's size.
inline constexpr int TransferCurveSamples = 1024;

// The points of a curve over D = 0 .. largest: evenly spaced samples, and at
// each break within that range (NaN breaks are left out) the point just below
// it and the break itself, so a step shows as a step.
std::vector<CurvePoint> SampledCurve(double largest, const std::vector<double>& breaks,
                                     const std::function<double(double)>& factor);

// What the transfer panel beside a frequency dialog draws: the curves of H
// against D over 0 .. largest, and the distances its markers stand at (NaN: a
// marker not shown).
struct TransferCurves {
    double largest = 0.0;
    std::vector<std::vector<CurvePoint>> curves;
    std::vector<double> markers;
};
// The filter's one curve, with markers at D0 and, for the trapezoid, D1.
TransferCurves FilterTransferCurves(const FrequencyFilterParams& params, int w, int h);
// The three masks' curves, red, green, blue, with markers at M/4 and 3M/4.
TransferCurves PseudoColourTransferCurves(const FrequencyPseudoColourParams& params, int w, int h);
