#include "core/AreaReductionReference.h"

#include <algorithm>
#include <cstdint>

namespace {

// The length shared by source pixel [i, i + 1) and target cell
// [t n / m, (t + 1) n / m), in units of 1/m (n source pixels, m cells).
std::int64_t Shared(std::int64_t i, std::int64_t t, std::int64_t n, std::int64_t m)
{
    const std::int64_t low = std::max(i * m, t * n);
    const std::int64_t high = std::min((i + 1) * m, (t + 1) * n);
    return std::max<std::int64_t>(0, high - low);
}

} // namespace

Bitmap ReferenceAreaReduction(const Bitmap& source, int targetWidth, int targetHeight)
{
    const std::int64_t w = source.Width();
    const std::int64_t h = source.Height();
    Bitmap result(targetWidth, targetHeight);
    for (std::int64_t ty = 0; ty < targetHeight; ++ty) {
        // Every source row that can touch the cell, and a row past it.
        const std::int64_t y0 = ty * h / targetHeight;
        const std::int64_t y1 = std::min(h, (ty + 1) * h / targetHeight + 1);
        for (std::int64_t tx = 0; tx < targetWidth; ++tx) {
            const std::int64_t x0 = tx * w / targetWidth;
            const std::int64_t x1 = std::min(w, (tx + 1) * w / targetWidth + 1);
            std::int64_t sums[3] = {0, 0, 0};
            for (std::int64_t y = y0; y < y1; ++y)
                for (std::int64_t x = x0; x < x1; ++x) {
                    const std::int64_t weight = Shared(x, tx, w, targetWidth) * Shared(y, ty, h, targetHeight);
                    const std::uint32_t pixel = source.Pixel(static_cast<int>(x), static_cast<int>(y));
                    sums[0] += weight * Bitmap::Red(pixel);
                    sums[1] += weight * Bitmap::Green(pixel);
                    sums[2] += weight * Bitmap::Blue(pixel);
                }
            // The cell's area is W x H in these units.
            int channels[3];
            for (int c = 0; c < 3; ++c) {
                const std::int64_t quotient = sums[c] / (w * h);
                const std::int64_t remainder = sums[c] % (w * h);
                channels[c] = static_cast<int>(quotient + (2 * remainder >= w * h ? 1 : 0));
            }
            result.SetPixel(static_cast<int>(tx), static_cast<int>(ty),
                            Bitmap::Rgb(channels[0], channels[1], channels[2]));
        }
    }
    return result;
}
