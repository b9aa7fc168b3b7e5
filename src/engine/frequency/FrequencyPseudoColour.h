#pragma once

#include "engine/core/FrequencyDistance.h"

#include <array>
#include <vector>

class PictureStore;

enum class PseudoColourMask { LowPass, BandPass, HighPass };

// The mask of each channel, red, green, blue, and where the masks measure
// the distance D from.
struct FrequencyPseudoColourParams {
    std::array<PseudoColourMask, 3> masks{PseudoColourMask::LowPass, PseudoColourMask::HighPass,
                                          PseudoColourMask::BandPass};
    FilterDistance distance = FilterDistance::Corner;
    bool operator==(const FrequencyPseudoColourParams&) const = default;
};

// The three zones of the distance D in a w x h block: near D < M/4 (zone 0),
// middle M/4 <= D <= 3M/4 (zone 1), far D > 3M/4 (zone 2). From the corner M
// is sqrt(w^2 + h^2); from the centre, where no entry lies farther than half
// of that, M is sqrt(w^2 + h^2) / 2, so the zones keep their share of the
// range (and M stays above 0 even for a 1 x 1 block).
struct PseudoColourZones {
    double m;
    double nearLimit;
    double farLimit;
    PseudoColourZones(int w, int h, FilterDistance distance = FilterDistance::Corner);
    int ZoneOf(double d) const { return d < nearLimit ? 0 : (d <= farLimit ? 1 : 2); }
};

// The real factor of the mask at distance D: what its zone's formula makes of
// a part of 1 (the operation truncates each part under a factor).
double PseudoColourFactor(PseudoColourMask mask, double d, const PseudoColourZones& zones);

// One part of an entry under the mask at distance D, as the operation makes
// it: a part the mask keeps stays exact, every other is truncated toward zero.
double PseudoColourMaskedPart(PseudoColourMask mask, double part, double d, const PseudoColourZones& zones);

// The factor of every entry (u, v) of a w x h block, at [u * h + v], at
// D = sqrt(SquaredDistance(u, v)) over the zones of `distance`.
std::vector<double> PseudoColourFactors(PseudoColourMask mask, int w, int h,
                                        FilterDistance distance = FilterDistance::Corner);

// Gives each channel of the kept spectrum's w x h block its own fixed mask
// over three zones of the distance D (PseudoColourZones): near D < M/4,
// middle M/4 <= D <= 3M/4, far D > 3M/4. Kept entries stay exact; every
// entry under a factor is truncated toward zero to a 32-bit integer
// (saturated at its bounds).
void FrequencyPseudoColour(PictureStore& store, const FrequencyPseudoColourParams& params);

// FrequencyPseudoColour, then Ifft2D, in one sweep over the spectrum: each
// line is masked just before the inverse reads it. The same spectrum and result.
void FrequencyPseudoColourAndInverse(PictureStore& store, const FrequencyPseudoColourParams& params);
// The result FrequencyPseudoColourAndInverse shows, with the kept spectrum
// left as it is: a look at the masks before they are applied.
void FrequencyPseudoColourLook(PictureStore& store, const FrequencyPseudoColourParams& params);
