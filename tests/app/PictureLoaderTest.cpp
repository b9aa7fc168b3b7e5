/*
 * Checks that LoadPictureFile recognises a picture by its content rather than its extension, and
 * that it refuses oversized, damaged and non-picture files with the matching status and reason. It
 * also checks that a PNG whose header claims huge dimensions is refused as TooLarge. The test
 * files are made with Qt: ToImage copies a Bitmap pixel by pixel into an RGB32 QImage, and Encode
 * writes that image into memory in a named format, ready to be written to a file with WriteBytes.
 */
#include "TestSupport.h"
#include "app/BmpCodec.h"
#include "app/PictureLoader.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// QBuffer writes straight into bytes. The EXPECT reports a format Qt cannot write, but the
// function still returns whatever bytes were produced, which may be none.
std::vector<std::uint8_t> Encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return {bytes.begin(), bytes.end()};
}

QImage ToImage(const Bitmap& picture)
{
    // Format_RGB32 takes each Bitmap pixel value as it is. The exact comparisons after PNG and PPM
    // round trips depend on this layout matching.
    QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            image.setPixel(x, y, picture.Pixel(x, y));
    return image;
}

TEST(PictureLoader, ReadsOtherKindsByTheirContent)
{
    TemporaryFolder folder;
    const Bitmap picture = PatternPicture(13, 9);
    // The name says bitmap, the content is PNG; and the other way round.
    WriteBytes(folder.File("png-inside.bmp"), Encode(ToImage(picture), "PNG"));
    WriteBytes(folder.File("bmp-inside.png"), EncodeBmp24(picture));
    WriteBytes(folder.File("picture.ppm"), Encode(ToImage(picture), "PPM"));
    WriteBytes(folder.File("photo.jpg"), Encode(ToImage(picture), "JPEG"));
    // The JPEG file is left out of this loop because JPEG is lossy; for it only the size is
    // checked below.
    for (const char* name : {"png-inside.bmp", "bmp-inside.png", "picture.ppm"}) {
        const LoadedPicture loaded = LoadPictureFile(folder.File(name));
        ASSERT_EQ(loaded.status, LoadedPicture::Status::Ok) << name << ": " << loaded.reason;
        // PNG, PPM and 24-bit BMP are lossless, so the loaded picture must equal the source pixel
        // for pixel.
        EXPECT_EQ(loaded.picture, picture) << name;
    }
    const LoadedPicture jpeg = LoadPictureFile(folder.File("photo.jpg"));
    ASSERT_EQ(jpeg.status, LoadedPicture::Status::Ok) << jpeg.reason;
    EXPECT_EQ(jpeg.picture.Width(), 13);
    EXPECT_EQ(jpeg.picture.Height(), 9);
}

TEST(PictureLoader, RefusesTooLargeDamagedAndUnknownFiles)
{
    TemporaryFolder folder;
    // 1025 is one past the largest accepted side, tested once in width and once in height. Only
    // the size matters, so the QImage content is never set.
    WriteBytes(folder.File("wide.png"), Encode(QImage(1025, 1, QImage::Format_RGB32), "PNG"));
    WriteBytes(folder.File("tall.jpg"), Encode(QImage(1, 1025, QImage::Format_RGB32), "JPEG"));
    std::vector<std::uint8_t> cut = Encode(ToImage(PatternPicture(64, 64)), "PNG");
    // Halving the file keeps the signature and header but cuts the image data. The file is
    // therefore still taken as a PNG and fails in decoding, which gives the "cannot be decoded"
    // reason rather than the unknown-file one.
    cut.resize(cut.size() / 2);
    WriteBytes(folder.File("cut.png"), cut);
    WriteBytes(folder.File("notes.txt"), {'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't'});

    EXPECT_EQ(LoadPictureFile(folder.File("wide.png")).status, LoadedPicture::Status::TooLarge);
    EXPECT_EQ(LoadPictureFile(folder.File("tall.jpg")).status, LoadedPicture::Status::TooLarge);
    const LoadedPicture damaged = LoadPictureFile(folder.File("cut.png"));
    EXPECT_EQ(damaged.status, LoadedPicture::Status::Failed);
    // rfind(text, 0) == 0 checks a prefix, since the decoder's detail may follow.
    EXPECT_EQ(damaged.reason.Text().rfind("the png picture cannot be decoded", 0), 0u) << damaged.reason;
    const LoadedPicture text = LoadPictureFile(folder.File("notes.txt"));
    EXPECT_EQ(text.status, LoadedPicture::Status::Failed);
    EXPECT_EQ(text.reason.Text(), "it is not a picture file the workbench can read");
}

TEST(PictureLoader, LyingPngHeaderDoesNotAllocate)
{
    // A PNG header claiming 60000 x 60000 pixels with no data behind it.
    std::vector<std::uint8_t> bytes = Encode(QImage(1, 1, QImage::Format_RGB32), "PNG");
    // After the 8-byte signature and the IHDR chunk's 4-byte length and 4-byte type, bytes 16..19
    // hold the width and bytes 20..23 the height, both big-endian.
    bytes[16] = 0;
    bytes[17] = 0;
    bytes[18] = 0xEA;
    bytes[19] = 0x60;
    bytes[20] = 0;
    bytes[21] = 0;
    bytes[22] = 0xEA;
    bytes[23] = 0x60;
    // The chunk's CRC covers its type and data (bytes 12..28).
    std::uint32_t crc = 0xFFFFFFFFu;
    // Bitwise CRC-32 with the reflected polynomial that PNG chunks use. (0u - (crc & 1u)) is all
    // ones when the low bit is set and zero otherwise, so the polynomial is XORed in only on a set
    // bit.
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int k = 0; k < 4; ++k)
        bytes[29 + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
    TemporaryFolder folder;
    WriteBytes(folder.File("huge.png"), bytes);
    // Only a single pixel of data follows the header, so TooLarge must come from the claimed size
    // before any pixel buffer is allocated.
    EXPECT_EQ(LoadPictureFile(folder.File("huge.png")).status, LoadedPicture::Status::TooLarge);
}

} // namespace
