#include "frequency/FrequencyPseudoColour.h"

#include "core/PictureStore.h"
#include "core/Saturate.h"
#include "core/Parallel.h"
#include "core/TransformBlock.h"

#include <cmath>

namespace {

// One part of an entry under the mask, with the order of operations of each
// formula; `keep` leaves the part exact, zero sets it to 0.
double Masked(PseudoColourMask mask, double part, double d, double m, int zone)
{
    switch (mask) {
    case PseudoColourMask::LowPass:
        if (zone == 0)
            return part;
        if (zone == 1)
            return TruncateToInt32((1 - ((d - m * 0.25) * 2) / m) * part);
        return 0.0;
    case PseudoColourMask::BandPass:
        if (zone == 0)
            return TruncateToInt32(((part * d) * 3) / m);
        if (zone == 1)
            return TruncateToInt32((part * 3) * 0.25);
        return TruncateToInt32((((m - d) * part) * 3) / m);
    case PseudoColourMask::HighPass:
        if (zone == 0)
            return 0.0;
        if (zone == 1)
            return TruncateToInt32(((d / m) * part) * 2);
        return part;
    }
    return part;
}

} // namespace

void FrequencyPseudoColour(PictureStore& store, const FrequencyPseudoColourParams& params)
{
    const TransformBlock block = TransformBlockOf(store.Width(), store.Height());
    const int w = block.w;
    const int h = block.h;
    const double m = std::sqrt(static_cast<double>(w * w + h * h));
    const double nearLimit = m * 0.25;
    const double farLimit = m * 3 * 0.25;
    ForEachRange(w, [&](int begin, int end) {
        for (int u = begin; u < end; ++u) {
            for (int v = 0; v < h; ++v) {
                // Distance and zone once for the three channels.
                const double d = std::sqrt(static_cast<double>(u * u + v * v));
                const int zone = d < nearLimit ? 0 : (d <= farLimit ? 1 : 2);
                const std::size_t index = static_cast<std::size_t>(u) * h + v;
                for (int c = 0; c < ChannelCount; ++c) {
                    const PseudoColourMask mask = params.masks[static_cast<std::size_t>(c)];
                    Complex& entry = store.SpectrumBuf[static_cast<std::size_t>(c)][index];
                    entry.re = Masked(mask, entry.re, d, m, zone);
                    entry.im = Masked(mask, entry.im, d, m, zone);
                }
            }
        }
    });
}
