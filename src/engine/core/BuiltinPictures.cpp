#include "engine/core/BuiltinPictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>

// The two files of src/core/resources, embedded at build time.
extern const unsigned char BuiltinSourcePictureFile[];
extern const unsigned long BuiltinSourcePictureFileSize;
extern const unsigned char BuiltinResultPictureFile[];
extern const unsigned long BuiltinResultPictureFileSize;

namespace {
std::uint32_t Field(const unsigned char* data, int at, int bytes)
{
    std::uint32_t value = 0;
    for (int k = bytes - 1; k >= 0; --k)
        value = value << 8 | data[at + k];
    return value;
}

// The embedded files are our own uncompressed 24-bit bottom-up bitmaps, so a
// reader of that one layout is enough; the picture-file layer reads the rest.
Bitmap ReadBuiltin(const unsigned char* data, unsigned long size)
{
    if (size < 54 || data[0] != 'B' || data[1] != 'M' || Field(data, 28, 2) != 24 || Field(data, 30, 4) != 0)
        throw std::logic_error("a built-in picture is not an uncompressed 24-bit bitmap");
    const int width = static_cast<int>(Field(data, 18, 4));
    const int height = static_cast<int>(Field(data, 22, 4));
    const unsigned long offset = Field(data, 10, 4);
    const unsigned long stride = (static_cast<unsigned long>(width) * 3 + 3) / 4 * 4;
    if (width <= 0 || height <= 0 || offset + stride * static_cast<unsigned long>(height) > size)
        throw std::logic_error("a built-in picture is cut short");
    Bitmap picture(width, height);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = data + offset + stride * static_cast<unsigned long>(height - 1 - y);
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y, Bitmap::Rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
    }
    return picture;
}
} // namespace

const Bitmap& BuiltinSourcePicture()
{
    static const Bitmap picture = ReadBuiltin(BuiltinSourcePictureFile, BuiltinSourcePictureFileSize);
    return picture;
}

const Bitmap& BuiltinResultPicture()
{
    static const Bitmap picture = ReadBuiltin(BuiltinResultPictureFile, BuiltinResultPictureFileSize);
    return picture;
}

namespace {

// The colour from a to b at t / span (integers, rounded down).
int Between(int a, int b, int t, int span) { return a + (b - a) * t / span; }

// The hills' skyline: heights at every 32nd column, straight between them.
int SkylineAt(int x)
{
    static constexpr std::array<int, 9> heights{150, 138, 146, 160, 152, 132, 141, 158, 149};
    const int i = std::min(x / 32, 7);
    return Between(heights[static_cast<std::size_t>(i)], heights[static_cast<std::size_t>(i) + 1], x - 32 * i, 32);
}

std::uint32_t SceneColour(int x, int y)
{
    int r;
    int g;
    int b;
    const int skyline = SkylineAt(x);
    if (y < skyline) {
        r = Between(80, 175, y, 150);
        g = Between(125, 195, y, 150);
        b = Between(200, 215, y, 150);
        // The sun, with an edge two pixels wide.
        const int dx = x - 188;
        const int dy = y - 52;
        const int d2 = dx * dx + dy * dy;
        if (d2 <= 22 * 22) {
            r = 215;
            g = 200;
            b = 120;
        } else if (d2 <= 24 * 24) {
            r = (r + 215) / 2;
            g = (g + 200) / 2;
            b = (b + 120) / 2;
        }
    } else {
        // Grass, darker towards the front, with furrows every few rows.
        const int depth = y - skyline;
        r = Between(95, 45, depth, 256 - skyline);
        g = Between(150, 90, depth, 256 - skyline);
        b = Between(70, 40, depth, 256 - skyline);
        if ((y * 7 + x / 9) % 23 == 0)
            g -= 12;
    }
    // The house: a wall with a door and a window, under a roof.
    if (x >= 40 && x < 96 && y >= 150 && y < 200) {
        r = 185;
        g = 150;
        b = 110;
        if (x >= 60 && x < 74 && y >= 172)
            r = 95, g = 60, b = 45;
        if (x >= 80 && x < 90 && y >= 160 && y < 170)
            r = 150, g = 190, b = 210;
    }
    const int roof = 150 - (28 - std::abs(x - 68));
    if (x >= 36 && x < 101 && y >= roof && y < 150 && roof < 150)
        r = 160, g = 70, b = 55;
    const auto limit = [](int value) { return std::clamp(value, 40, 215); };
    return Bitmap::Rgb(limit(r), limit(g), limit(b));
}

// The interference of the phase k / 256 of a cycle, rounded to an integer.
const std::array<int, NotchDemoSide>& InterferenceTable()
{
    static const std::array<int, NotchDemoSide> table = [] {
        std::array<int, NotchDemoSide> values{};
        for (int k = 0; k < NotchDemoSide; ++k)
            values[static_cast<std::size_t>(k)] = static_cast<int>(
                std::lround(NotchDemoAmplitude * std::cos(2 * 3.14159265358979323846 * k / NotchDemoSide)));
        return values;
    }();
    return table;
}

} // namespace

const Bitmap& NotchDemoScene()
{
    static const Bitmap picture = [] {
        Bitmap scene(NotchDemoSide, NotchDemoSide);
        for (int y = 0; y < NotchDemoSide; ++y)
            for (int x = 0; x < NotchDemoSide; ++x)
                scene.SetPixel(x, y, SceneColour(x, y));
        return scene;
    }();
    return picture;
}

const Bitmap& NotchDemoPicture()
{
    static const Bitmap picture = [] {
        const Bitmap& scene = NotchDemoScene();
        Bitmap noisy(NotchDemoSide, NotchDemoSide);
        for (int y = 0; y < NotchDemoSide; ++y)
            for (int x = 0; x < NotchDemoSide; ++x) {
                const int phase = (NotchDemoU * x + NotchDemoV * y) % NotchDemoSide;
                const int add = InterferenceTable()[static_cast<std::size_t>(phase)];
                const std::uint32_t c = scene.Pixel(x, y);
                noisy.SetPixel(x, y, Bitmap::Rgb(Bitmap::Red(c) + add, Bitmap::Green(c) + add, Bitmap::Blue(c) + add));
            }
        return noisy;
    }();
    return picture;
}
