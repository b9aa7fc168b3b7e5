#pragma once

#include <cstdint>
#include <vector>

// A picture of 8-bit red, green and blue, stored one 32-bit word per pixel as
// 0xFFRRGGBB, rows top to bottom. The layout is the one Qt's RGB32 images use,
// so the GUI shows a Bitmap without converting it; the core never needs Qt.
class Bitmap {
public:
    static constexpr std::uint32_t White = 0xFFFFFFFFu;

    Bitmap() = default;
    Bitmap(int width, int height); // starts white
    Bitmap(int width, int height, std::uint32_t fill);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsEmpty() const { return width_ == 0 || height_ == 0; }

    // Changes the size; the area that the old and the new size share keeps its
    // pixels, the rest is white.
    void Resize(int width, int height);
    // Makes it a white bitmap of the given size, in the memory it already has
    // where that is enough.
    void Reset(int width, int height);
    // Makes it a copy of width x height pixels, rows top to bottom, in the
    // memory it already has where that is enough.
    void Assign(int width, int height, const std::uint32_t* pixels);
    // Makes sure that Reset, Assign and copies into it of a bitmap up to
    // width x height pixels need no more memory: the one step where the
    // memory can fail, taken before anything changes.
    void Reserve(int width, int height);

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    std::uint32_t Pixel(int x, int y) const { return pixels_[Index(x, y)]; }
    void SetPixel(int x, int y, std::uint32_t value) { pixels_[Index(x, y)] = value; }
    std::uint32_t* Row(int y) { return pixels_.data() + Index(0, y); }
    const std::uint32_t* Row(int y) const { return pixels_.data() + Index(0, y); }
    const std::uint32_t* Data() const { return pixels_.data(); }
    // Every pixel's red, green and blue are equal (an empty picture too).
    bool IsGray() const;

    static constexpr std::uint32_t Rgb(int red, int green, int blue)
    {
        return 0xFF000000u | (static_cast<std::uint32_t>(red) << 16) | (static_cast<std::uint32_t>(green) << 8) |
               static_cast<std::uint32_t>(blue);
    }
    static constexpr int Red(std::uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }
    static constexpr int Green(std::uint32_t pixel) { return static_cast<int>((pixel >> 8) & 0xFF); }
    static constexpr int Blue(std::uint32_t pixel) { return static_cast<int>(pixel & 0xFF); }

    friend bool operator==(const Bitmap&, const Bitmap&) = default;

private:
    std::size_t Index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};
