/*
 * Applies one of three radial masks (low, band or high pass), chosen per colour channel, to the
 * kept spectrum. Each entry is scaled by a factor of its distance D from the zero frequency, and
 * PseudoColourZones splits D into three zones. Unrounded holds the formulas; Masked and the
 * four-lane MaskedLanes also truncate every part to an integer, except the parts a zone passes
 * unchanged. MaskLinesWith runs them over whole lines. FrequencyPseudoColour masks the spectrum
 * buffers in place, while the AndInverse and Look forms hand MaskLines to Ifft2D so each line is
 * masked as the inverse reads it.
 */
#include "engine/frequency/FrequencyPseudoColour.h"

#include "engine/core/PictureStore.h"
#include "engine/core/Saturate.h"
#include "engine/core/Parallel.h"
#include "engine/core/TransformBlock.h"
#include "engine/core/VectorClones.h"
#include "engine/transforms/Transforms2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The value of one part under the mask before any truncation, with the order
// of operations of each formula. A part of 1 gives the mask's factor.
template <PseudoColourMask Mask>
[[gnu::always_inline]] inline double Unrounded(double part, double d, double m, int zone)
{
    // Low pass: zone 0 passes the part and zone 2 clears it. Zone 1 falls linearly from 1 at D =
    // m/4 to 0 at D = 3m/4; for example, D = m/2 gives 1 - ((m/4) * 2)/m = 0.5.
    if constexpr (Mask == PseudoColourMask::LowPass) {
        if (zone == 0)
            return part;
        if (zone == 1)
            return (1 - ((d - m * 0.25) * 2) / m) * part;
        return 0.0;
    } else if constexpr (Mask == PseudoColourMask::BandPass) {
        // Band pass: the factor rises as 3D/m in zone 0, holds 0.75 in zone 1 and falls as 3(m -
        // D)/m in zone 2. It is therefore 0.75 at both D = m/4 and D = 3m/4.
        if (zone == 0)
            return ((part * d) * 3) / m;
        if (zone == 1)
            return (part * 3) * 0.25;
        return (((m - d) * part) * 3) / m;
    } else {
        // High pass: zone 0 clears the part, zone 1 gives the factor 2D/m (0.5 at D = m/4), and
        // zone 2 passes the part.
        if (zone == 0)
            return 0.0;
        if (zone == 1)
            return ((d / m) * part) * 2;
        return part;
    }
}

// One part of an entry under the mask: a part the mask keeps stays exact,
// every other is truncated.
template <PseudoColourMask Mask>
[[gnu::always_inline]] inline double Masked(double part, double d, double m, int zone)
{
    // Only the two zones whose formula returns the part itself skip truncation. LowPass zone 2 and
    // HighPass zone 0 give 0.0, which truncation leaves unchanged.
    const bool kept =
        (Mask == PseudoColourMask::LowPass && zone == 0) || (Mask == PseudoColourMask::HighPass && zone == 2);
    const double value = Unrounded<Mask>(part, d, m, zone);
    return kept ? value : TruncateToInt32(value);
}

// Four parts at once, each lane with exactly the scalar operations.
using Lanes = double __attribute__((vector_size(4 * sizeof(double))));
using IntLanes = std::int32_t __attribute__((vector_size(4 * sizeof(std::int32_t))));

[[gnu::always_inline]] inline Lanes Broadcast(double value) { return Lanes{value, value, value, value}; }

// TruncateToInt32 of each lane, back as a double.
[[gnu::always_inline]] inline Lanes Truncated(Lanes value)
{
    // Clamping to the int32 range first keeps the lane conversion defined for large values. NaN
    // lanes, the only ones where value == value is false, become 0. The conversion then drops the
    // fraction toward zero, so -2.7 becomes -2.
    const Lanes low = Broadcast(-2147483648.0);
    const Lanes high = Broadcast(2147483647.0);
    Lanes limited = value < low ? low : value;
    limited = limited > high ? high : limited;
    limited = value == value ? limited : Lanes{};
    return __builtin_convertvector(__builtin_convertvector(limited, IntLanes), Lanes);
}

// Masked for four parts at the distances d: every formula is worked out and
// the zone of each lane picks its own.
template <PseudoColourMask Mask>
[[gnu::always_inline]] inline Lanes MaskedLanes(Lanes part, Lanes d, const PseudoColourZones& zones)
{
    const double m = zones.m;
    // Lane zones: near where D < nearLimit, middle where D <= farLimit, far beyond. The vector
    // ternaries choose per lane, so each lane takes only its own zone's value even though every
    // formula is evaluated. LowPass near lanes and HighPass far lanes come back untruncated, as in
    // Masked.
    const auto nearZone = d < Broadcast(zones.nearLimit);
    const auto middleZone = d <= Broadcast(zones.farLimit);
    if constexpr (Mask == PseudoColourMask::LowPass) {
        const Lanes middle = Truncated((1 - ((d - m * 0.25) * 2) / m) * part);
        return nearZone ? part : (middleZone ? middle : Lanes{});
    } else if constexpr (Mask == PseudoColourMask::BandPass) {
        const Lanes nearPart = Truncated(((part * d) * 3) / m);
        const Lanes middle = Truncated((part * 3) * 0.25);
        const Lanes farPart = Truncated((((m - d) * part) * 3) / m);
        return nearZone ? nearPart : (middleZone ? middle : farPart);
    } else {
        const Lanes middle = Truncated(((d / m) * part) * 2);
        return nearZone ? Lanes{} : (middleZone ? middle : part);
    }
}

// The block the masks cover and where they measure D from.
struct MaskedBlock {
    int w;
    int h;
    // Centred measures each axis to the nearer zero frequency across the wrap; otherwise it
    // measures from index 0.
    FilterDistance distance;
};

// Masks the lines [firstLine, endLine) of one channel, held one after the
// other in `lines` from line firstLine on, h entries each. A line's parts are
// masked as one run of 2h values, each part beside the distance of its entry.
template <PseudoColourMask Mask>
[[gnu::always_inline]] inline void MaskLinesWith(Complex* lines, const PseudoColourZones& zones,
                                                 const MaskedBlock& block, int firstLine, int endLine)
{
    constexpr int Width = 4;
    // Each entry's distance is stored twice, beside its re and its im, so lane i of the parts
    // lines up with lane i of the distances. This needs h to be at most MaxSide.
    alignas(32) double distances[2 * MaxSide];
    const int h = block.h;
    const bool centred = block.distance == FilterDistance::Centred;
    for (int u = firstLine; u < endLine; ++u) {
        // SquaredDistance, with the choice of distance kept out of the inner loop.
        const int du = centred ? std::min(u, block.w - u) : u;
        for (int v = 0; v < h; ++v) {
            const int dv = centred ? std::min(v, h - v) : v;
            distances[2 * v] = distances[2 * v + 1] = std::sqrt(static_cast<double>(du * du + dv * dv));
        }
        // The line's h Complex entries are read as 2h doubles, re then im, starting at offset (u -
        // firstLine) * h because `lines` begins at firstLine.
        double* parts = &lines[static_cast<std::size_t>(u - firstLine) * h].re;
        const int count = 2 * h;
        int i = 0;
        // Four doubles are two entries; memcpy moves the lanes in and out without needing the
        // spectrum to be aligned.
        for (; i + Width <= count; i += Width) {
            Lanes part;
            Lanes d;
            std::memcpy(&part, parts + i, sizeof part);
            std::memcpy(&d, distances + i, sizeof d);
            const Lanes masked = MaskedLanes<Mask>(part, d, zones);
            std::memcpy(parts + i, &masked, sizeof masked);
        }
        // Since 2h is even, this tail is either empty or one entry (when h is odd), handled by the
        // scalar Masked with ZoneOf.
        for (; i < count; ++i) {
            const double d = distances[i];
            parts[i] = Masked<Mask>(parts[i], d, zones.m, zones.ZoneOf(d));
        }
    }
}

// Each mask gets its own instantiated function, so the choice of mask is made once per call in
// MaskLines rather than once per entry.
DIPWB_VECTOR_CLONES void MaskLowPass(Complex* lines, const PseudoColourZones& zones, const MaskedBlock& block,
                                     int firstLine, int endLine)
{
    MaskLinesWith<PseudoColourMask::LowPass>(lines, zones, block, firstLine, endLine);
}
DIPWB_VECTOR_CLONES void MaskBandPass(Complex* lines, const PseudoColourZones& zones, const MaskedBlock& block,
                                      int firstLine, int endLine)
{
    MaskLinesWith<PseudoColourMask::BandPass>(lines, zones, block, firstLine, endLine);
}
DIPWB_VECTOR_CLONES void MaskHighPass(Complex* lines, const PseudoColourZones& zones, const MaskedBlock& block,
                                      int firstLine, int endLine)
{
    MaskLinesWith<PseudoColourMask::HighPass>(lines, zones, block, firstLine, endLine);
}

void MaskLines(Complex* lines, PseudoColourMask mask, const PseudoColourZones& zones, const MaskedBlock& block,
               int firstLine, int endLine)
{
    switch (mask) {
    case PseudoColourMask::LowPass: MaskLowPass(lines, zones, block, firstLine, endLine); break;
    case PseudoColourMask::BandPass: MaskBandPass(lines, zones, block, firstLine, endLine); break;
    case PseudoColourMask::HighPass: MaskHighPass(lines, zones, block, firstLine, endLine); break;
    }
}

} // namespace

// m is the block diagonal, halved for centred distances, and the zone limits are m/4 and 3m/4. For
// a 512 x 512 block measured centred, m is about 362.0 and the limits about 90.5 and 271.5.
PseudoColourZones::PseudoColourZones(int w, int h, FilterDistance distance)
    : m(std::sqrt(static_cast<double>(w * w + h * h)) * (distance == FilterDistance::Centred ? 0.5 : 1.0)),
      nearLimit(m * 0.25), farLimit(m * 3 * 0.25)
{
}

// Passing a part of 1 through Unrounded gives the raw factor, without the truncation applied to
// real parts.
double PseudoColourFactor(PseudoColourMask mask, double d, const PseudoColourZones& zones)
{
    const int zone = zones.ZoneOf(d);
    switch (mask) {
    case PseudoColourMask::LowPass: return Unrounded<PseudoColourMask::LowPass>(1.0, d, zones.m, zone);
    case PseudoColourMask::BandPass: return Unrounded<PseudoColourMask::BandPass>(1.0, d, zones.m, zone);
    case PseudoColourMask::HighPass: return Unrounded<PseudoColourMask::HighPass>(1.0, d, zones.m, zone);
    }
    // Reached only for a mask value outside the three named ones.
    return 0.0;
}

// Masks one part exactly as the spectrum operations do, truncation included.
double PseudoColourMaskedPart(PseudoColourMask mask, double part, double d, const PseudoColourZones& zones)
{
    const int zone = zones.ZoneOf(d);
    switch (mask) {
    case PseudoColourMask::LowPass: return Masked<PseudoColourMask::LowPass>(part, d, zones.m, zone);
    case PseudoColourMask::BandPass: return Masked<PseudoColourMask::BandPass>(part, d, zones.m, zone);
    case PseudoColourMask::HighPass: return Masked<PseudoColourMask::HighPass>(part, d, zones.m, zone);
    }
    return 0.0;
}

std::vector<double> PseudoColourFactors(PseudoColourMask mask, int w, int h, FilterDistance distance)
{
    const PseudoColourZones zones(w, h, distance);
    // Factors are laid out at u * h + v, the same order as the spectrum lines. Each range writes
    // only its own lines, so the ranges never overlap.
    std::vector<double> factors(static_cast<std::size_t>(w) * h);
    ForEachRange(w, [&](int begin, int end) {
        for (int u = begin; u < end; ++u)
            for (int v = 0; v < h; ++v)
                factors[static_cast<std::size_t>(u) * h + v] = PseudoColourFactor(
                    mask, std::sqrt(static_cast<double>(SquaredDistance(u, v, w, h, distance))), zones);
    });
    return factors;
}

void FrequencyPseudoColour(PictureStore& store, const FrequencyPseudoColourParams& params)
{
    const TransformBlock transformBlock = TransformBlockOf(store.Width(), store.Height());
    const MaskedBlock block{transformBlock.w, transformBlock.h, params.distance};
    const PseudoColourZones zones(block.w, block.h, block.distance);
    // Lines are split among ranges, and each range masks its lines in every channel, each channel
    // by its own entry of params.masks.
    ForEachRange(block.w, [&](int begin, int end) {
        for (int c = 0; c < ChannelCount; ++c)
            MaskLines(store.SpectrumBuf[static_cast<std::size_t>(c)].Data() + static_cast<std::size_t>(begin) * block.h,
                      params.masks[static_cast<std::size_t>(c)], zones, block, begin, end);
    });
}

namespace {
void MaskWithInverse(PictureStore& store, const FrequencyPseudoColourParams& params, RewriteTarget target)
{
    const TransformBlock transformBlock = TransformBlockOf(store.Width(), store.Height());
    const MaskedBlock block{transformBlock.w, transformBlock.h, params.distance};
    const PseudoColourZones zones(block.w, block.h, block.distance);
    // Ifft2D calls back with the lines of channel c it is about to read, starting at firstLine, so
    // masking and the inverse share one pass over each line.
    Ifft2D(
        store,
        [&](Complex* lines, int c, int firstLine, int count) {
            MaskLines(lines, params.masks[static_cast<std::size_t>(c)], zones, block, firstLine, firstLine + count);
        },
        target);
}
} // namespace

// Differs from FrequencyPseudoColourLook only in the RewriteTarget handed to Ifft2D.
void FrequencyPseudoColourAndInverse(PictureStore& store, const FrequencyPseudoColourParams& params)
{
    MaskWithInverse(store, params, RewriteTarget::InPlace);
}

// Differs from FrequencyPseudoColourAndInverse only in passing RewriteTarget::Aside.
void FrequencyPseudoColourLook(PictureStore& store, const FrequencyPseudoColourParams& params)
{
    MaskWithInverse(store, params, RewriteTarget::Aside);
}
