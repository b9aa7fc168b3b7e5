#include "engine/frequency/SpectrumAids.h"

#include "engine/core/FrequencyDistance.h"

#include <cmath>

namespace {

// Where one axis of the view measures its part of the distance from: view
// column (or row) `centre`, for the columns [begin, end).
struct AxisPart {
    int centre;
    int begin;
    int end;
};

// A centred view shows entry (x + n/2) mod n at column x; the distance from
// the centre takes min(u, n - u), the one from the corner u itself.
std::vector<AxisPart> AxisParts(int n, FilterDistance distance, bool centredView)
{
    const int half = n / 2;
    std::vector<AxisPart> parts;
    if (centredView) {
        if (distance == FilterDistance::Centred)
            parts = {{half, 0, n}};
        else
            parts = {{half, half, n}, {-half, 0, half}};
    } else {
        if (distance == FilterDistance::Centred)
            parts = {{0, 0, std::min(half + 1, n)}, {n, half + 1, n}};
        else
            parts = {{0, 0, n}};
    }
    std::erase_if(parts, [](const AxisPart& part) { return part.begin >= part.end; });
    return parts;
}

} // namespace

SpectrumAids FilterSpectrumAids(const FrequencyFilterParams& params)
{
    SpectrumAids aids{.distance = params.distance, .radii = {static_cast<double>(params.d0)}};
    // D1 only matters to the trapezoid.
    if (params.kind == FilterKind::Trapezoid)
        aids.radii.push_back(params.d1);
    return aids;
}

SpectrumAids PseudoColourSpectrumAids(const FrequencyPseudoColourParams& params, int w, int h)
{
    const PseudoColourZones zones(w, h, params.distance);
    return {.distance = params.distance, .radii = {zones.nearLimit, zones.farLimit}, .zones = true};
}

std::vector<DistanceArc> DistanceArcs(double d, int w, int h, FilterDistance distance, bool centredView, double scale)
{
    std::vector<DistanceArc> arcs;
    if (!(d > 0.0) || !(scale > 0.0))
        return arcs;
    for (const AxisPart& across : AxisParts(w, distance, centredView))
        for (const AxisPart& down : AxisParts(h, distance, centredView))
            arcs.push_back({(across.centre + 0.5) * scale, (down.centre + 0.5) * scale, d * scale, across.begin * scale,
                            down.begin * scale, across.end * scale, down.end * scale});
    return arcs;
}

std::vector<DistanceArc> SpectrumAidArcs(const SpectrumAids& aids, int w, int h, bool centredView, double scale)
{
    std::vector<DistanceArc> arcs;
    for (const double radius : aids.radii) {
        const std::vector<DistanceArc> circle = DistanceArcs(radius, w, h, aids.distance, centredView, scale);
        arcs.insert(arcs.end(), circle.begin(), circle.end());
    }
    return arcs;
}

std::vector<std::uint8_t> ZoneMap(int w, int h, FilterDistance distance, bool centredView)
{
    const PseudoColourZones zones(w, h, distance);
    std::vector<std::uint8_t> map(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const int v = centredView ? (y + h / 2) % h : y;
        for (int x = 0; x < w; ++x) {
            const int u = centredView ? (x + w / 2) % w : x;
            const double d = std::sqrt(static_cast<double>(SquaredDistance(u, v, w, h, distance)));
            map[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(zones.ZoneOf(d));
        }
    }
    return map;
}
