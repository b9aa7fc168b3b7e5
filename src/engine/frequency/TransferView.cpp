#include "engine/frequency/TransferView.h"

#include <cmath>
#include <vector>

ByteImage TransferPicture(const FrequencyFilterParams& params, int w, int h)
{
    const std::vector<double> factors = TransferFactors(params, w, h);
    ByteImage picture(w, h, 1);
    for (int y = 0; y < h; ++y) {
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

double LargestDistance(int w, int h, FilterDistance distance)
{
    if (distance == FilterDistance::Centred)
        return std::sqrt(static_cast<double>(SquaredDistance(w / 2, h / 2, w, h, distance)));
    return std::sqrt(static_cast<double>(SquaredDistance(w - 1, h - 1, w, h, distance)));
}
