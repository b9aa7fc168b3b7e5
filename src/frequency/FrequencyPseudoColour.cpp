#include "frequency/FrequencyPseudoColour.h"

#include "core/PictureStore.h"
#include "core/Saturate.h"
#include "core/Parallel.h"
#include "core/TransformBlock.h"
#include "transforms/Transforms2D.h"

#include <cmath>

namespace {

// One part of an entry under the mask, with the order of operations of each
// formula; `keep` leaves the part exact, zero sets it to 0.
template <PseudoColourMask Mask>
[[gnu::always_inline]] inline double Masked(double part, double d, double m, int zone)
{
    if constexpr (Mask == PseudoColourMask::LowPass) {
        if (zone == 0)
            return part;
        if (zone == 1)
            return TruncateToInt32((1 - ((d - m * 0.25) * 2) / m) * part);
        return 0.0;
    } else if constexpr (Mask == PseudoColourMask::BandPass) {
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

// Masks the lines [firstLine, endLine) of one channel, line u the h entries
// from u * h on. One loop per mask, so the loop holds no switch.
template <PseudoColourMask Mask>
void MaskLinesWith(Complex* entries, const Zones& zones, int h, int firstLine, int endLine)
{
    for (int u = firstLine; u < endLine; ++u) {
        Complex* line = entries + static_cast<std::size_t>(u) * h;
        for (int v = 0; v < h; ++v) {
            const double d = std::sqrt(static_cast<double>(u * u + v * v));
            const int zone = d < zones.nearLimit ? 0 : (d <= zones.farLimit ? 1 : 2);
            line[v].re = Masked<Mask>(line[v].re, d, zones.m, zone);
            line[v].im = Masked<Mask>(line[v].im, d, zones.m, zone);
        }
    }
}

void MaskLines(Complex* entries, PseudoColourMask mask, const Zones& zones, int h, int firstLine, int endLine)
{
    switch (mask) {
    case PseudoColourMask::LowPass:
        MaskLinesWith<PseudoColourMask::LowPass>(entries, zones, h, firstLine, endLine);
        break;
    case PseudoColourMask::BandPass:
        MaskLinesWith<PseudoColourMask::BandPass>(entries, zones, h, firstLine, endLine);
        break;
    case PseudoColourMask::HighPass:
        MaskLinesWith<PseudoColourMask::HighPass>(entries, zones, h, firstLine, endLine);
        break;
    }
}

} // namespace

void FrequencyPseudoColour(PictureStore& store, const FrequencyPseudoColourParams& params)
{
    const TransformBlock block = TransformBlockOf(store.Width(), store.Height());
    const Zones zones(block);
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
