/*
 * Implements Bitmap's size changes, copies and gray test over its row-major pixel vector; the
 * constructors and Reset turn a negative width or height into 0, so such a bitmap is empty.
 */
#include "engine/core/Bitmap.h"

#include <algorithm>

Bitmap::Bitmap(int width, int height) : Bitmap(width, height, White) {}

Bitmap::Bitmap(int width, int height, std::uint32_t fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill)
{
}

void Bitmap::Resize(int width, int height)
{
    if (width == width_ && height == height_)
        return;
    // The new bitmap starts white and only the overlap is copied row by row: 4 x 3 resized to 2 x
    // 5 copies 2 pixels of rows 0 to 2 and leaves rows 3 and 4 white.
    Bitmap resized(width, height);
    const int sharedWidth = std::min(width_, resized.width_);
    const int sharedHeight = std::min(height_, resized.height_);
    for (int y = 0; y < sharedHeight; ++y)
        std::copy_n(Row(y), sharedWidth, resized.Row(y));
    *this = std::move(resized);
}

void Bitmap::Reset(int width, int height)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), White);
}

void Bitmap::Assign(int width, int height, const std::uint32_t* pixels)
{
    width_ = width;
    height_ = height;
    pixels_.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

void Bitmap::Reserve(int width, int height)
{
    pixels_.reserve(static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)));
}

// Stops at the first pixel whose red, green and blue differ; the top byte is not compared.
bool Bitmap::IsGray() const
{
    for (const std::uint32_t pixel : pixels_)
        if (Red(pixel) != Green(pixel) || Green(pixel) != Blue(pixel))
            return false;
    return true;
}
