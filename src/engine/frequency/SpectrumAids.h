#pragma once

#include "engine/frequency/FrequencyFilter.h"
#include "engine/frequency/FrequencyPseudoColour.h"

#include <cstdint>
#include <vector>

// What the spectrum view draws over the kept spectrum while a frequency dialog
// is open: the circles of the distances the dialog's operation turns on (D0,
// and D1 where the filter uses it; the pseudo-colour's zone limits M/4 and
// 3M/4) and, for the pseudo-colour, the zone of every entry. Distances are
// measured as the operation measures them (FilterDistance), and placed for
// the view's centring and zoom, so each circle runs through the entries at its
// distance however the view shows them.
struct SpectrumAids {
    FilterDistance distance = FilterDistance::Corner;
    // The distances to draw as circles (none at or below 0).
    std::vector<double> radii;
    // The pseudo-colour's zones are shown.
    bool zones = false;
    bool operator==(const SpectrumAids&) const = default;
};
// D0, and D1 for the trapezoid.
SpectrumAids FilterSpectrumAids(const FrequencyFilterParams& params);
// The zone limits M/4 and 3M/4 of a w x h block, and the zones.
SpectrumAids PseudoColourSpectrumAids(const FrequencyPseudoColourParams& params, int w, int h);

// A part of a circle of distance D over a w x h view at `scale` screen pixels
// per entry, in the view's pixels: the circle runs through the centres of the
// entries at distance D from its centre, and applies within the clip
// rectangle, the entries that measure their distance from that centre. The
// entry drawn at view pixel (x, y) covers [x * scale, (x + 1) * scale) across,
// likewise down. From the corner in a centred view, and from the centre in a
// view as stored, a circle falls into up to four parts, one per quadrant.
struct DistanceArc {
    double centreX = 0.0;
    double centreY = 0.0;
    double radius = 0.0;
    double clipLeft = 0.0;
    double clipTop = 0.0;
    double clipRight = 0.0;
    double clipBottom = 0.0;
    bool operator==(const DistanceArc&) const = default;
};
std::vector<DistanceArc> DistanceArcs(double d, int w, int h, FilterDistance distance, bool centredView, double scale);
// The arcs of every circle of the aids, circle by circle.
std::vector<DistanceArc> SpectrumAidArcs(const SpectrumAids& aids, int w, int h, bool centredView, double scale);

// The pseudo-colour zone (0 near, 1 middle, 2 far) of the entry each pixel of
// a w x h view shows, rows top to bottom.
std::vector<std::uint8_t> ZoneMap(int w, int h, FilterDistance distance, bool centredView);
