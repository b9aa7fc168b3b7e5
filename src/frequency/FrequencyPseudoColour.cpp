/*
 * Weights the kept FFT spectrum of each channel by a radial low-, band- or high-pass mask chosen
 * for that channel. An entry's distance is d = sqrt(u² + v²) from entry (0, 0) as stored, with no
 * wrap-around. The block's m = sqrt(w² + h²) splits d into a near zone below m/4, a middle zone up
 * to 3m/4 and a far zone beyond. Lines are masked four doubles at a time in vector lanes, with a
 * scalar tail using the same formulas.
 */
#include "frequency/FrequencyPseudoColour.h"

#include "core/PictureStore.h"
#include "core/Saturate.h"
#include "core/Parallel.h"
#include "core/TransformBlock.h"
#include "core/VectorClones.h"
#include "transforms/Transforms2D.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// One part of an entry under the mask, with the order of operations of each
// formula; `keep` leaves the part exact, zero sets it to 0.
template <PseudoColourMask Mask>
[[gnu::always_inline]] inline double Masked(double part, double d, double m, int zone)
{
    // With w 60 and h 80, m is 100 and the limits are 25 and 75. A low-pass part of 10.6 at d 50
    // is scaled by 1 - (25 * 2) / 100 = 0.5 to 5.3 and truncated to 5.
    if constexpr (Mask == PseudoColourMask::LowPass) {
        if (zone == 0)
            return part;
        if (zone == 1)
            return TruncateToInt32((1 - ((d - m * 0.25) * 2) / m) * part);
        return 0.0;
    } else if constexpr (Mask == PseudoColourMask::BandPass) {
        // Band-pass rises linearly through the near zone, holds at three quarters in the middle
        // and falls to 0 at d = m, meeting 0.75 at both limits; each result is truncated.
        if (zone == 0)
            return TruncateToInt32(((part * d) * 3) / m);
        if (zone == 1)
            return TruncateToInt32((part * 3) * 0.25);
        return TruncateToInt32((((m - d) * part) * 3) / m);
    } else {
        if (zone == 0)
            return 0.0;
        if (zone == 1)
            return TruncateToInt32(((d / m) * part) * 2);
        return part;
    }
}

// The zones' limits of a w x h block.
struct Zones {
    double m;
    double nearLimit;
    double farLimit;
    explicit Zones(const TransformBlock& block)
        : m(std::sqrt(static_cast<double>(block.w * block.w + block.h * block.h))), nearLimit(m * 0.25),
          farLimit(m * 3 * 0.25)
    {
    }
};

// Four parts at once, each lane with exactly the scalar operations.
using Lanes = double __attribute__((vector_size(4 * sizeof(double))));
using IntLanes = std::int32_t __attribute__((vector_size(4 * sizeof(std::int32_t))));

[[gnu::always_inline]] inline Lanes Broadcast(double value) { return Lanes{value, value, value, value}; }

// TruncateToInt32 of each lane, back as a double.
[[gnu::always_inline]] inline Lanes Truncated(Lanes value)
{
    // Lanes out of range are clamped to the int32 limits, and NaN lanes (the only ones unequal to
    // themselves) are set to 0. The conversion then truncates toward zero: 3e9 gives 2147483647
    // and -7.9 gives -7.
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
[[gnu::always_inline]] inline Lanes MaskedLanes(Lanes part, Lanes d, const Zones& zones)
{
    const double m = zones.m;
    // Each comparison yields a lane mask. The nested selects give near lanes the first formula,
    // lanes up to farLimit the middle one and the rest the far one, as the scalar zone choice
    // does. Every formula runs on every lane, so Truncated must cope with any value.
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

// Masks the lines [firstLine, endLine) of one channel, line u the h entries
// from u * h on. A line's parts are masked as one run of 2h values, each
// part beside the distance of its entry.
template <PseudoColourMask Mask>
[[gnu::always_inline]] inline void MaskLinesWith(Complex* entries, const Zones& zones, int h, int firstLine,
                                                 int endLine)
{
    constexpr int Width = 4;
    // The real and imaginary parts of an entry share one distance, so distances[i] lines up with
    // parts[i]; h must not exceed MaxSide.
    alignas(32) double distances[2 * MaxSide];
    for (int u = firstLine; u < endLine; ++u) {
        for (int v = 0; v < h; ++v)
            distances[2 * v] = distances[2 * v + 1] = std::sqrt(static_cast<double>(u * u + v * v));
        // Reads line u as 2h doubles, real and imaginary alternating. memcpy moves the lanes in
        // and out without any alignment demand on the spectrum.
        double* parts = &entries[static_cast<std::size_t>(u) * h].re;
        const int count = 2 * h;
        int i = 0;
        for (; i + Width <= count; i += Width) {
            Lanes part;
            Lanes d;
            std::memcpy(&part, parts + i, sizeof part);
            std::memcpy(&d, distances + i, sizeof d);
            const Lanes masked = MaskedLanes<Mask>(part, d, zones);
            std::memcpy(parts + i, &masked, sizeof masked);
        }
        // The tail takes what is left when 2h is not a multiple of 4. With h 5, the lanes cover
        // indices 0..7 and the tail covers 8 and 9, the parts of entry v 4.
        for (; i < count; ++i) {
            const double d = distances[i];
            const int zone = d < zones.nearLimit ? 0 : (d <= zones.farLimit ? 1 : 2);
            parts[i] = Masked<Mask>(parts[i], d, zones.m, zone);
        }
    }
}

DIPWB_VECTOR_CLONES void MaskLowPass(Complex* entries, const Zones& zones, int h, int firstLine, int endLine)
{
    MaskLinesWith<PseudoColourMask::LowPass>(entries, zones, h, firstLine, endLine);
}
DIPWB_VECTOR_CLONES void MaskBandPass(Complex* entries, const Zones& zones, int h, int firstLine, int endLine)
{
    MaskLinesWith<PseudoColourMask::BandPass>(entries, zones, h, firstLine, endLine);
}
DIPWB_VECTOR_CLONES void MaskHighPass(Complex* entries, const Zones& zones, int h, int firstLine, int endLine)
{
    MaskLinesWith<PseudoColourMask::HighPass>(entries, zones, h, firstLine, endLine);
}

void MaskLines(Complex* entries, PseudoColourMask mask, const Zones& zones, int h, int firstLine, int endLine)
{
    switch (mask) {
    case PseudoColourMask::LowPass: MaskLowPass(entries, zones, h, firstLine, endLine); break;
    case PseudoColourMask::BandPass: MaskBandPass(entries, zones, h, firstLine, endLine); break;
    case PseudoColourMask::HighPass: MaskHighPass(entries, zones, h, firstLine, endLine); break;
    }
}

} // namespace

void FrequencyPseudoColour(PictureStore& store, const FrequencyPseudoColourParams& params)
{
    const TransformBlock block = TransformBlockOf(store.Width(), store.Height());
    const Zones zones(block);
    // Lines share nothing, so each range of u handed out by ForEachRange is masked for every
    // channel, independently of the other ranges.
    ForEachRange(block.w, [&](int begin, int end) {
        for (int c = 0; c < ChannelCount; ++c)
            MaskLines(store.SpectrumBuf[static_cast<std::size_t>(c)].Data(), params.masks[static_cast<std::size_t>(c)],
                      zones, block.h, begin, end);
    });
}

void FrequencyPseudoColourAndInverse(PictureStore& store, const FrequencyPseudoColourParams& params)
{
    const TransformBlock block = TransformBlockOf(store.Width(), store.Height());
    const Zones zones(block);
    Ifft2D(store, [&](Complex* lines, int c, int firstLine, int count) {
        MaskLines(lines, params.masks[static_cast<std::size_t>(c)], zones, block.h, firstLine, firstLine + count);
    });
}
