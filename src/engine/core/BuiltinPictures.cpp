#include "engine/core/BuiltinPictures.h"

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
