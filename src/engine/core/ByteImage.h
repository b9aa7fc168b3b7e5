#pragma once

#include <cstdint>
#include <vector>

// An 8-bit picture for export and display: one gray byte per pixel, or red,
// green and blue bytes, rows top to bottom without padding.
struct ByteImage {
    int width = 0;
    int height = 0;
    int channels = 1; // 1 (gray) or 3 (red, green, blue)
    std::vector<std::uint8_t> bytes;

    ByteImage() = default;
    ByteImage(int w, int h, int c)
        : width(w), height(h), channels(c), bytes(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * c)
    {
    }
    std::uint8_t* Pixel(int x, int y)
    {
        return bytes.data() + (static_cast<std::size_t>(y) * width + x) * static_cast<std::size_t>(channels);
    }
    const std::uint8_t* Pixel(int x, int y) const
    {
        return bytes.data() + (static_cast<std::size_t>(y) * width + x) * static_cast<std::size_t>(channels);
    }
};

// round-half-up(255 x (value - low) / (high - low)), 0 when high = low: the
// gray of a value in the range [low, high].
inline std::uint8_t GrayInRange(double value, double low, double high)
{
    if (!(high > low))
        return 0;
    const double scaled = 255.0 * (value - low) / (high - low) + 0.5;
    if (!(scaled > 0.0))
        return 0;
    return static_cast<std::uint8_t>(scaled >= 255.0 ? 255 : static_cast<int>(scaled));
}
