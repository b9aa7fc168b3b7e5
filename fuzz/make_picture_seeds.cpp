// Writes the seed corpus of the picture loader's fuzz target into the folder
// given: a small picture of every kind the loader reads, in the variants its
// readers decode differently (gray, palette, alpha, 16-bit, progressive,
// LZW, lossless and lossy), and one wider than the store, for the path that
// reduces it to fit. Made in the build, so the seeds follow the encoders.
#include "engine/io/BmpCodec.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <gif_lib.h>

#include <cstdio>
#include <string>

namespace {

// Fills an RGB32 picture with a pattern that changes along both axes, so each encoder gets many
// distinct colours. qRgb keeps only the low 8 bits of each channel, so large sums wrap: at x = 11,
// y = 8 the red is 11 * 29 + 8 * 3 = 343, stored as 87.
QImage Colours(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 29 + y * 3, y * 41, (x * y * 7) & 255));
    return image;
}

// True only when the file opens for writing and every byte of the buffer is written, so a short
// write also counts as a failure.
bool Save(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Encodes the picture into memory through Qt's writer for the named format. A quality of -1 keeps
// the format's default. The compression value is passed straight through; the lzw.tif seed passes
// 1. On failure the writer's message is printed and whatever bytes were buffered are returned,
// often none, and main treats an empty result as a failure.
QByteArray Written(const QImage& image, const char* format, int quality = -1, bool progressive = false,
                   int compression = 0)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    writer.setCompression(compression);
    if (!writer.write(image))
        std::fprintf(stderr, "make_picture_seeds: %s: %s\n", format, qPrintable(writer.errorString()));
    return bytes;
}

// giflib's output callback: UserData is the QByteArray handed to EGifOpen. Returning the full
// count tells giflib that every byte was taken.
int AppendGifBytes(GifFileType* gif, const GifByteType* data, int count)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), count);
    return count;
}

// Writes one GIF frame from an 8-bit indexed copy of the picture. The colour map always has 256
// entries, and those beyond the picture's own palette are black.
QByteArray Gif(const QImage& colours, bool interlaced)
{
    const QImage indexed = colours.convertToFormat(QImage::Format_Indexed8);
    QByteArray out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendGifBytes, &error);
    // If giflib cannot open the stream, the empty array goes back and main reports the seed as
    // unwritable.
    if (gif == nullptr)
        return out;
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 256; ++i) {
        const QRgb colour = i < indexed.colorCount() ? indexed.color(i) : 0;
        map->Colors[i] = {static_cast<GifByteType>(qRed(colour)), static_cast<GifByteType>(qGreen(colour)),
                          static_cast<GifByteType>(qBlue(colour))};
    }
    // A screen of the picture's size with 8 bits of colour resolution, background index 0 and the
    // map as the global colour table.
    EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), interlaced, nullptr);
    const int height = indexed.height();
    // An interlaced picture's rows go in four passes.
    const int passes[][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    // Each pass row gives a first row and a step. With the 9 rows used here, the passes write rows
    // 0 and 8, then 4, then 2 and 6, then 1, 3, 5 and 7: each row exactly once. Without
    // interlacing there is one pass through every row in order.
    for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass)
        for (int y = interlaced ? passes[pass][0] : 0; y < height; y += interlaced ? passes[pass][1] : 1)
            EGifPutLine(gif, const_cast<GifPixelType*>(indexed.constScanLine(y)), indexed.width());
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// Uncompressed true colour with the version 2 footer Qt's reader needs.
QByteArray Tga(const QImage& colours, int depth)
{
    // The 18-byte TGA header. Byte 2 = 2 marks uncompressed true colour, and bytes 12 and 14 hold
    // only the low byte of the width and height, so this writer needs sides under 256. Byte 16 is
    // the bit depth, and byte 17 sets a top-left origin, plus 8 alpha bits for depth 32.
    QByteArray out(18, '\0');
    out[2] = 2;
    out[12] = static_cast<char>(colours.width());
    out[14] = static_cast<char>(colours.height());
    out[16] = static_cast<char>(depth);
    out[17] = depth == 32 ? 0x28 : 0x20;
    for (int y = 0; y < colours.height(); ++y)
        for (int x = 0; x < colours.width(); ++x) {
            const QRgb c = colours.pixel(x, y);
            // TGA stores each pixel as blue, green, red, with alpha after them at depth 32.
            out.append(static_cast<char>(qBlue(c)))
                .append(static_cast<char>(qGreen(c)))
                .append(static_cast<char>(qRed(c)));
            if (depth == 32)
                out.append(static_cast<char>(x * 40));
        }
    // The footer: two zeroed 4-byte offsets (extension and developer areas), then the signature
    // and its terminating NUL.
    out.append(QByteArray(8, '\0')).append("TRUEVISION-XFILE.").append('\0');
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 for wrong usage, 1 for any failure to make the folder or write a seed.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_picture_seeds FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath(".") creates the folder and any missing parents, and succeeds if it already exists.
    if (!folder.mkpath(".")) {
        std::fprintf(stderr, "make_picture_seeds: cannot make %s\n", argv[1]);
        return 1;
    }
    const QImage colours = Colours(12, 9);
    QImage alpha = colours.convertToFormat(QImage::Format_ARGB32);
    // One semi-transparent pixel, so the alpha channel is not opaque everywhere.
    alpha.setPixel(3, 2, qRgba(10, 200, 30, 90));
    // A 64-bit-per-pixel format, filled with 16-bit channel values, for the 16-bit PNG variant.
    QImage deep(5, 4, QImage::Format_RGBX64);
    deep.fill(QColor::fromRgba64(1000, 40000, 65535));
    // The BMP seed comes from the program's own 24-bit encoder, copied pixel by pixel into a
    // Bitmap.
    const std::vector<std::uint8_t> bmp = EncodeBmp24([&] {
        Bitmap picture(colours.width(), colours.height());
        for (int y = 0; y < colours.height(); ++y)
            for (int x = 0; x < colours.width(); ++x)
                picture.SetPixel(x, y, colours.pixel(x, y));
        return picture;
    }());
    const std::pair<const char*, QByteArray> seeds[] = {
        {"rgb.png", Written(colours, "png")},
        {"gray.png", Written(colours.convertToFormat(QImage::Format_Grayscale8), "png")},
        {"palette.png", Written(colours.convertToFormat(QImage::Format_Indexed8), "png")},
        {"alpha.png", Written(alpha, "png")},
        {"deep.png", Written(deep, "png")},
        {"wide.png", Written(Colours(1030, 2), "png")},
        {"baseline.jpg", Written(colours, "jpeg", 80)},
        {"progressive.jpg", Written(colours, "jpeg", 80, true)},
        {"gray.jpg", Written(colours.convertToFormat(QImage::Format_Grayscale8), "jpeg", 80)},
        {"picture.gif", Gif(colours, false)},
        {"interlaced.gif", Gif(colours, true)},
        {"rgb.tif", Written(colours, "tiff")},
        {"lzw.tif", Written(colours, "tiff", -1, false, 1)},
        {"lossless.webp", Written(colours, "webp", 100)},
        {"lossy.webp", Written(colours, "webp", 60)},
        {"rgb.tga", Tga(colours, 24)},
        {"alpha.tga", Tga(colours, 32)},
        {"picture.ppm", Written(colours, "ppm")},
        {"picture.bmp", QByteArray(reinterpret_cast<const char*>(bmp.data()), static_cast<qsizetype>(bmp.size()))},
    };
    // Stops at the first seed that is empty or cannot be saved, leaving any seeds already written
    // in the folder.
    for (const auto& [name, bytes] : seeds)
        if (bytes.isEmpty() || !Save(folder.filePath(name), bytes)) {
            std::fprintf(stderr, "make_picture_seeds: cannot write %s\n", name);
            return 1;
        }
    return 0;
}
