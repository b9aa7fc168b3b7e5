/*
 * Builds the pictures and curves the transfer panel shows for the frequency filter and for the
 * pseudo-colour masks. The pictures read the same per-entry factor tables the operations apply,
 * indexed [u * h + v], and shift each axis by half the block so the zero frequency lands
 * mid-picture. The curves sample a factor function of D from 0 to LargestDistance and add points
 * around each break so that steps stay sharp. Markers mark the distances the dialog sets.
 */
#include "engine/frequency/TransferView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

ByteImage TransferPicture(const FrequencyFilterParams& params, int w, int h)
{
    const std::vector<double> factors = TransferFactors(params, w, h);
    ByteImage picture(w, h, 1);
    for (int y = 0; y < h; ++y) {
        // Row y shows row v = (y + h/2) mod h; for h = 4 the rows y = 0..3 show v = 2, 3, 0, 1, so
        // v = 0 sits at y = 2.
        const int v = (y + h / 2) % h;
        for (int x = 0; x < w; ++x) {
            const int u = (x + w / 2) % w;
            *picture.Pixel(x, y) = GrayInRange(factors[static_cast<std::size_t>(u) * h + v], 0.0, 1.0);
        }
    }
    return picture;
}

ByteImage PseudoColourPicture(const FrequencyPseudoColourParams& params, int w, int h)
{
    ByteImage picture(w, h, 3);
    // Each channel k gets the factor table of its own mask, built once and spread over the whole
    // picture before the next channel.
    for (int k = 0; k < 3; ++k) {
        const std::vector<double> factors =
            PseudoColourFactors(params.masks[static_cast<std::size_t>(k)], w, h, params.distance);
        for (int y = 0; y < h; ++y) {
            const int v = (y + h / 2) % h;
            for (int x = 0; x < w; ++x) {
                const int u = (x + w / 2) % w;
                picture.Pixel(x, y)[k] = GrayInRange(factors[static_cast<std::size_t>(u) * h + v], 0.0, 1.0);
            }
        }
    }
    return picture;
}

// From the centre, each axis measures min(u, n - u), so the farthest entry is (w/2, h/2); from the
// corner it is (w - 1, h - 1). For w = 8, h = 6 this gives sqrt(16 + 9) = 5 from the centre and
// sqrt(49 + 25) ≈ 8.60 from the corner.
double LargestDistance(int w, int h, FilterDistance distance)
{
    if (distance == FilterDistance::Centred)
        return std::sqrt(static_cast<double>(SquaredDistance(w / 2, h / 2, w, h, distance)));
    return std::sqrt(static_cast<double>(SquaredDistance(w - 1, h - 1, w, h, distance)));
}

std::vector<CurvePoint> SampledCurve(double largest, const std::vector<double>& breaks,
                                     const std::function<double(double)>& factor)
{
    std::vector<double> distances;
    distances.reserve(TransferCurveSamples + 1 + 2 * breaks.size());
    // The loop runs i = 0 .. TransferCurveSamples inclusive, so there are 1025 evenly spaced
    // points and both 0 and largest are sampled.
    for (int i = 0; i <= TransferCurveSamples; ++i)
        distances.push_back(largest * i / TransferCurveSamples);
    for (double d : breaks) {
        // NaN breaks fail both comparisons and are dropped, as are breaks outside 0 .. largest.
        if (!(d >= 0 && d <= largest))
            continue;
        // The largest double below d pairs with d itself, so a factor that jumps at d is drawn as
        // a near-vertical step. Below a break at 0 the value would be negative, so it is left out.
        const double below = std::nextafter(d, -std::numeric_limits<double>::infinity());
        if (below >= 0)
            distances.push_back(below);
        distances.push_back(d);
    }
    std::sort(distances.begin(), distances.end());
    // Sorting and then removing duplicates merges break points that coincide with a sample, such
    // as a break at exactly 0.
    distances.erase(std::unique(distances.begin(), distances.end()), distances.end());
    std::vector<CurvePoint> points;
    points.reserve(distances.size());
    for (double d : distances)
        points.push_back({d, factor(d)});
    return points;
}

TransferCurves FilterTransferCurves(const FrequencyFilterParams& params, int w, int h)
{
    TransferCurves shown;
    shown.largest = LargestDistance(w, h, params.distance);
    // D1 is passed as a break for every kind. Where the factor does not change at D1, the extra
    // points only lie on the curve.
    const std::vector<double> breaks{static_cast<double>(params.d0), static_cast<double>(params.d1)};
    shown.curves.push_back(
        SampledCurve(shown.largest, breaks, [&params](double d) { return TransferFactor(d, params); }));
    // D1 only matters to the trapezoid.
    shown.markers = {static_cast<double>(params.d0),
                     params.kind == FilterKind::Trapezoid ? static_cast<double>(params.d1) : std::nan("")};
    return shown;
}

TransferCurves PseudoColourTransferCurves(const FrequencyPseudoColourParams& params, int w, int h)
{
    // The masks over the zones of the block, against D as they measure it.
    const PseudoColourZones zones(w, h, params.distance);
    TransferCurves shown;
    shown.largest = LargestDistance(w, h, params.distance);
    // A point is near while D < nearLimit and middle while D <= farLimit. The pair below nearLimit
    // and nearLimit therefore catches the first step. The third break, the next double above
    // farLimit, brings in farLimit itself as its point below, which catches the second step.
    const std::vector<double> breaks{zones.nearLimit, zones.farLimit,
                                     std::nextafter(zones.farLimit, std::numeric_limits<double>::infinity())};
    for (PseudoColourMask mask : params.masks)
        shown.curves.push_back(SampledCurve(shown.largest, breaks,
                                            [mask, &zones](double d) { return PseudoColourFactor(mask, d, zones); }));
    shown.markers = {zones.nearLimit, zones.farLimit};
    return shown;
}
