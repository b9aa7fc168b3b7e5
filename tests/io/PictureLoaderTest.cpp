/*
 * Checks that pictures are read by what their bytes hold rather than by their names, across PNG,
 * BMP, PPM, JPEG, TIFF and WebP, and that oversized, damaged and unknown files are refused with
 * the right kind and text. Test bytes come from Qt's own encoders through Encode and ToImage, or
 * are built by hand: a PNG header with a recomputed checksum, a two-page TIFF and a BMP with an
 * alpha mask. Each case is written to a TemporaryFolder file and read with LoadPictureFile.
 * RefusalKind reduces a load result to its failure kind. The Shrink path is compared with
 * ReferenceAreaReduction of Qt's own decode, and the save command's output is read back with the
 * same loader.
 */
#include "TestSupport.h"
#include "engine/commands/Commands.h"
#include "core/AreaReductionReference.h"
#include "engine/io/BmpCodec.h"
#include "qtio/PictureLoader.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The kind of a refusal; a picture that opened has none.
std::optional<FileReason::Kind> RefusalKind(const Result<Bitmap>& loaded)
{
    // Success gives no kind, so comparing the result with any Kind fails for a picture that
    // opened, instead of reading a failure that is not there.
    if (loaded.ok())
        return std::nullopt;
    return loaded.failure().reason.kind;
}

// Runs Qt's writer for the named format into memory. The save is checked with a non-fatal
// expectation, so the bytes, possibly empty, are still returned and the caller's own checks also
// report.
std::vector<std::uint8_t> Encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return {bytes.begin(), bytes.end()};
}

// Copies each Bitmap pixel value unchanged into an RGB32 image, so Qt's encoders see exactly the
// test pattern.
QImage ToImage(const Bitmap& picture)
{
    QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            image.setPixel(x, y, picture.Pixel(x, y));
    return image;
}

// A PNG header claiming width x height pixels with no data behind it.
std::vector<std::uint8_t> LyingPng(std::uint32_t width, std::uint32_t height)
{
    // Starting from a real 1 x 1 PNG keeps the signature and IHDR layout valid. After the 8-byte
    // signature come IHDR's 4-byte length and 4-byte type, so the big-endian width sits at bytes
    // 16..19 and the height at 20..23.
    std::vector<std::uint8_t> bytes = Encode(QImage(1, 1, QImage::Format_RGB32), "PNG");
    for (int k = 0; k < 4; ++k) {
        // k = 0 takes the top byte (shift 24) and k = 3 the lowest, so 60000 = 0x0000EA60 is
        // written as 00 00 EA 60.
        bytes[16 + k] = static_cast<std::uint8_t>(width >> (24 - 8 * k));
        bytes[20 + k] = static_cast<std::uint8_t>(height >> (24 - 8 * k));
    }
    // The chunk's CRC covers its type and data (bytes 12..28).
    std::uint32_t crc = 0xFFFFFFFFu;
    // This is the bitwise, reflected CRC-32 that PNG uses. It runs over 17 bytes: the type at
    // 12..15 and the 13 data bytes at 16..28. Without it the edited header would no longer match
    // its checksum.
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    // The checksum is stored big-endian at 29..32, right after IHDR's data, in place of the 1 x 1
    // picture's own. The rest of that small file follows unchanged.
    for (int k = 0; k < 4; ++k)
        bytes[29 + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
    return bytes;
}

// Extensions are ignored: PNG bytes sit in a .bmp file and BMP bytes in a .png file. The three
// lossless files must read back exactly.
TEST(PictureLoader, ReadsOtherKindsByTheirContent)
{
    TemporaryFolder folder;
    const Bitmap picture = PatternPicture(13, 9);
    // The name says bitmap, the content is PNG; and the other way round.
    WriteBytes(folder.File("png-inside.bmp"), Encode(ToImage(picture), "PNG"));
    WriteBytes(folder.File("bmp-inside.png"), EncodeBmp24(picture));
    WriteBytes(folder.File("picture.ppm"), Encode(ToImage(picture), "PPM"));
    WriteBytes(folder.File("photo.jpg"), Encode(ToImage(picture), "JPEG"));
    for (const char* name : {"png-inside.bmp", "bmp-inside.png", "picture.ppm"}) {
        const Result<Bitmap> loaded = LoadPictureFile(folder.File(name));
        ASSERT_TRUE(loaded.ok()) << name << ": " << loaded.failure();
        EXPECT_EQ(loaded.value(), picture) << name;
    }
    // JPEG is lossy, so only its 13 x 9 size is checked.
    const Result<Bitmap> jpeg = LoadPictureFile(folder.File("photo.jpg"));
    ASSERT_TRUE(jpeg.ok()) << jpeg.failure();
    EXPECT_EQ(jpeg.value().Width(), 13);
    EXPECT_EQ(jpeg.value().Height(), 9);
}

// A two-page uncompressed 8-bit gray TIFF of 2 x 1 pixels: page one holds 10
// and 200, page two 99 and 99.
std::vector<std::uint8_t> TwoPageTiff()
{
    // "II" marks little-endian byte order, 42 is the TIFF magic number, and the first IFD starts
    // at offset 8, right after this header.
    std::vector<std::uint8_t> out{'I', 'I', 42, 0, 8, 0, 0, 0};
    // Writes the low byte first, as the "II" order requires.
    auto put16 = [&out](std::uint32_t value) {
        out.push_back(static_cast<std::uint8_t>(value));
        out.push_back(static_cast<std::uint8_t>(value >> 8));
    };
    auto put32 = [&](std::uint32_t value) {
        put16(value & 0xFFFF);
        put16(value >> 16);
    };
    // An IFD is a 2-byte count, nine 12-byte entries and a 4-byte next offset: 2 + 108 + 4 = 114
    // bytes. Each page's two pixel bytes follow its IFD.
    constexpr std::uint32_t IfdBytes = 2 + 9 * 12 + 4;
    // Offsets are absolute, so ifdAt must equal the current size of out when a page is appended.
    auto page = [&](std::uint32_t ifdAt, std::uint32_t next, std::uint8_t left, std::uint8_t right) {
        const std::uint32_t pixelsAt = ifdAt + IfdBytes;
        put16(9);
        // The nine entries, in rising tag order, describe one 2 x 1 page. Its single 2-byte strip
        // starts at pixelsAt.
        const std::uint32_t entries[][3] = {{256, 3, 2},        {257, 3, 1}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
                                            {273, 4, pixelsAt}, {277, 3, 1}, {278, 3, 1}, {279, 4, 2}};
        for (const auto& entry : entries) {
            put16(entry[0]);
            put16(entry[1]);
            put32(1);
            // Type 3 values are 16-bit, so they fill the low two bytes of the 4-byte value field
            // and are padded with zeros. Type 4 values fill all four bytes.
            if (entry[1] == 3) {
                put16(entry[2]);
                put16(0);
            } else {
                put32(entry[2]);
            }
        }
        put32(next);
        out.push_back(left);
        out.push_back(right);
    };
    // Page one's IFD is at 8 and its pixels at 122, so page two's IFD starts at 8 + 114 + 2 = 124.
    // The next offset of 0 on page two ends the chain.
    page(8, 8 + IfdBytes + 2, 10, 200);
    page(8 + IfdBytes + 2, 0, 99, 99);
    return out;
}

TEST(PictureLoader, ReadsTiffAndWebp)
{
    TemporaryFolder folder;
    const Bitmap picture = PatternPicture(7, 5);
    WriteBytes(folder.File("rgb.tif"), Encode(ToImage(picture).convertToFormat(QImage::Format_RGB888), "TIFF"));
    QImage gray(3, 1, QImage::Format_Grayscale16);
    // 0x8080 is 32896, which is 128 x 257, so keeping the high byte or scaling by 255/65535 both
    // give 128. The levels 0 and 0xFFFF give 0 and 255.
    const quint16 levels[] = {0, 0x8080, 0xFFFF};
    for (int x = 0; x < 3; ++x)
        reinterpret_cast<quint16*>(gray.scanLine(0))[x] = levels[x];
    WriteBytes(folder.File("gray16.tif"), Encode(gray, "TIFF"));
    WriteBytes(folder.File("pages.tif"), TwoPageTiff());
    QByteArray webp;
    QBuffer buffer(&webp);
    buffer.open(QIODevice::WriteOnly);
    // The assertion is fatal, because without a WebP writer there is nothing to read back.
    ASSERT_TRUE(ToImage(picture).save(&buffer, "WEBP", 100)); // quality 100 is lossless
    WriteBytes(folder.File("lossless.webp"), std::vector<std::uint8_t>(webp.begin(), webp.end()));

    for (const char* name : {"rgb.tif", "lossless.webp"}) {
        const Result<Bitmap> loaded = LoadPictureFile(folder.File(name));
        ASSERT_TRUE(loaded.ok()) << name << ": " << loaded.failure();
        EXPECT_EQ(loaded.value(), picture) << name;
    }
    const Result<Bitmap> sixteen = LoadPictureFile(folder.File("gray16.tif"));
    ASSERT_TRUE(sixteen.ok()) << sixteen.failure();
    ASSERT_EQ(sixteen.value().Width(), 3);
    EXPECT_EQ(sixteen.value().Pixel(0, 0), Bitmap::Rgb(0, 0, 0));
    EXPECT_EQ(sixteen.value().Pixel(1, 0), Bitmap::Rgb(128, 128, 128));
    EXPECT_EQ(sixteen.value().Pixel(2, 0), Bitmap::Rgb(255, 255, 255));
    // Only the first page is read: its gray levels 10 and 200 become equal RGB triples, and page
    // two's 99 must not appear.
    const Result<Bitmap> pages = LoadPictureFile(folder.File("pages.tif"));
    ASSERT_TRUE(pages.ok()) << pages.failure();
    ASSERT_EQ(pages.value().Width(), 2);
    ASSERT_EQ(pages.value().Height(), 1);
    EXPECT_EQ(pages.value().Pixel(0, 0), Bitmap::Rgb(10, 10, 10)) << "the first page";
    EXPECT_EQ(pages.value().Pixel(1, 0), Bitmap::Rgb(200, 200, 200));
}

TEST(PictureLoader, AlphaIsNotApplied)
{
    // Half-transparent (200, 100, 50): over white it would be (227, 177, 152),
    // over black (100, 50, 25); the store keeps the colour channels as they are.
    TemporaryFolder folder;
    QImage png(1, 1, QImage::Format_ARGB32);
    png.setPixel(0, 0, qRgba(200, 100, 50, 128));
    WriteBytes(folder.File("alpha.png"), Encode(png, "PNG"));
    // The size fields are left at 0. Pixel data starts at 70, which is the 14-byte file header
    // plus the 56-byte info header.
    std::vector<std::uint8_t> bmp{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 70, 0, 0, 0};
    // Writes little-endian. In the header words below, 32u << 16 | 1u packs one plane (low half)
    // and 32 bits per pixel (high half) into a single word, and 3 selects bit fields with masks in
    // red, green, blue, alpha order.
    auto put32 = [&bmp](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bmp.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    // BITMAPV3INFOHEADER (56 bytes): bit fields with an alpha mask.
    for (std::uint32_t field :
         {56u, 1u, 1u, 32u << 16 | 1u, 3u, 4u, 0u, 0u, 0u, 0u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        put32(field);
    put32(0x80C86432); // alpha 128, red 200, green 100, blue 50
    // The one 4-byte pixel fills the single 32-bit row exactly.
    WriteBytes(folder.File("alpha.bmp"), bmp);

    for (const char* name : {"alpha.png", "alpha.bmp"}) {
        const Result<Bitmap> loaded = LoadPictureFile(folder.File(name));
        ASSERT_TRUE(loaded.ok()) << name << ": " << loaded.failure();
        EXPECT_EQ(loaded.value().Pixel(0, 0), Bitmap::Rgb(200, 100, 50)) << name;
    }
}

TEST(PictureLoader, RefusesTooLargeDamagedAndUnknownFiles)
{
    TemporaryFolder folder;
    // A side of 1025 pixels is refused as TooLarge for PNG and JPEG alike.
    WriteBytes(folder.File("wide.png"), Encode(QImage(1025, 1, QImage::Format_RGB32), "PNG"));
    WriteBytes(folder.File("tall.jpg"), Encode(QImage(1, 1025, QImage::Format_RGB32), "JPEG"));
    std::vector<std::uint8_t> cut = Encode(ToImage(PatternPicture(64, 64)), "PNG");
    // Halving keeps the signature and header but cuts the pixel data.
    cut.resize(cut.size() / 2);
    WriteBytes(folder.File("cut.png"), cut);
    WriteBytes(folder.File("notes.txt"), {'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't'});

    EXPECT_EQ(RefusalKind(LoadPictureFile(folder.File("wide.png"))), FileReason::Kind::TooLarge);
    EXPECT_EQ(RefusalKind(LoadPictureFile(folder.File("tall.jpg"))), FileReason::Kind::TooLarge);
    const Result<Bitmap> damaged = LoadPictureFile(folder.File("cut.png"));
    ASSERT_FALSE(damaged.ok());
    EXPECT_NE(damaged.failure().reason.kind, FileReason::Kind::TooLarge);
    // rfind(..., 0) == 0 is a prefix test: the message must begin with this text and may go on
    // after it.
    EXPECT_EQ(damaged.failure().reason.Text().rfind("the file ends before the PNG picture does", 0), 0u)
        << damaged.failure();
    const Result<Bitmap> text = LoadPictureFile(folder.File("notes.txt"));
    ASSERT_FALSE(text.ok());
    EXPECT_NE(text.failure().reason.kind, FileReason::Kind::TooLarge);
    EXPECT_EQ(text.failure().reason.Text(), "it is not a picture file the workbench can read");
}

// A folder given to dipwb-batch --each is sorted into pictures with the
// loader's own test of the content: a file is a picture exactly when the
// loader takes it for one (it may still be damaged), whatever its name.
TEST(PictureLoader, TellsPicturesByTheirContentAsTheLoaderDoes)
{
    TemporaryFolder folder;
    const std::vector<std::uint8_t> png = Encode(ToImage(PatternPicture(5, 3)), "PNG");
    std::vector<std::uint8_t> cut = png;
    // Twenty bytes keep the 8-byte signature and part of IHDR.
    cut.resize(20);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool picture;
    } cases[] = {
        {"png-named.txt", png, true},
        {"bmp-without-extension", EncodeBmp24(PatternPicture(2, 2)), true},
        {"photo.jpeg", Encode(ToImage(PatternPicture(5, 3)), "JPEG"), true},
        {"damaged-bitmap.bmp", {'B', 'M', 1, 2, 3}, true},
        {"cut.png", cut, true},
        {"notes.bmp", {'h', 'e', 'l', 'l', 'o', '\n'}, false},
        {"b-alone", {'B'}, false},
        {"empty.png", {}, false},
    };
    for (const auto& each : cases) {
        const std::string path = folder.File(each.name);
        WriteBytes(path, each.bytes);
        EXPECT_EQ(IsPictureFile(path), each.picture) << each.name;
        // As the loader sees it, NotAPicture or Empty mean no picture. Success or any other
        // refusal, such as a damage report, counts as a picture.
        const std::optional<FileReason::Kind> refusal = RefusalKind(LoadPictureFile(path));
        const bool noPicture = refusal == FileReason::Kind::NotAPicture || refusal == FileReason::Kind::Empty;
        EXPECT_EQ(!noPicture, each.picture) << each.name << " as the loader sees it";
    }
    // A folder and a missing file are both answered false, not treated as errors.
    EXPECT_FALSE(IsPictureFile(folder.Path()));
    EXPECT_FALSE(IsPictureFile(folder.File("missing.png")));
}

TEST(PictureLoader, LyingPngHeaderDoesNotAllocate)
{
    TemporaryFolder folder;
    // 60000 x 60000 is 3.6e9 pixels, and this must be refused from the header alone.
    WriteBytes(folder.File("huge.png"), LyingPng(60000, 60000));
    EXPECT_EQ(RefusalKind(LoadPictureFile(folder.File("huge.png"))), FileReason::Kind::TooLarge);
}

// The picture Qt itself decodes from the bytes, as 8-bit RGB.
Bitmap DecodedByQt(const std::vector<std::uint8_t>& bytes)
{
    // fromData picks the format from the content. This is Qt's decode, made independently of the
    // loader and converted to 8-bit channels.
    const QImage image =
        QImage::fromData(bytes.data(), static_cast<int>(bytes.size())).convertToFormat(QImage::Format_RGB32);
    Bitmap picture(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            picture.SetPixel(x, y, image.pixel(x, y));
    return picture;
}

// Opened to fit, a larger picture of any kind is the area reduction of what
// it decodes to, whatever form the reader decodes it into.
TEST(PictureLoader, LargerPicturesOfEveryKindAreTheReductionOfTheirPixels)
{
    TemporaryFolder folder;
    // 1100 pixels wide, and below the deep picture's 2049 rows, put every case past the default
    // limit, so the default load refuses and Shrink must open it.
    const QImage colours = ToImage(PatternPicture(1100, 700));
    QImage alpha = colours.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < alpha.height(); ++y)
        for (int x = 0; x < alpha.width(); ++x)
            alpha.setPixel(x, y, (alpha.pixel(x, y) & 0x00FFFFFFu) | static_cast<QRgb>((x * 3 + y) % 256) << 24);
    QImage deep(3, 2049, QImage::Format_RGBX64);
    for (int y = 0; y < deep.height(); ++y)
        for (int x = 0; x < deep.width(); ++x)
            deep.setPixelColor(x, y,
                               QColor::fromRgba64(static_cast<quint16>(y * 31 + x), static_cast<quint16>(y * 977),
                                                  static_cast<quint16>(65535 - y * 13)));
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"rgb.png", Encode(colours, "PNG")},
        {"alpha.png", Encode(alpha, "PNG")},
        {"gray.png", Encode(colours.convertToFormat(QImage::Format_Grayscale8), "PNG")},
        {"indexed.png", Encode(colours.convertToFormat(QImage::Format_Indexed8), "PNG")},
        {"photo.jpg", Encode(colours, "JPEG")},
        {"deep.png", Encode(deep, "PNG")},
    };
    for (const auto& test : cases) {
        WriteBytes(folder.File(test.name), test.bytes);
        EXPECT_EQ(RefusalKind(LoadPictureFile(folder.File(test.name))), FileReason::Kind::TooLarge) << test.name;
        const Result<Bitmap> fitted = LoadPictureFile(folder.File(test.name), OpenFit::Shrink);
        ASSERT_TRUE(fitted.ok()) << test.name << ": " << fitted.failure();
        const Bitmap full = DecodedByQt(test.bytes);
        // The expected picture is the reference reduction of Qt's decode to the same fitted size
        // the loader chooses.
        const PictureSize size = FittedSize(full.Width(), full.Height());
        EXPECT_EQ(fitted.value(), ReferenceAreaReduction(full, size.width, size.height)) << test.name;
    }
}

TEST(PictureLoader, PicturesBeyondWhatIsReducedAreRefusedFromTheHeader)
{
    TemporaryFolder folder;
    WriteBytes(folder.File("huge.png"), LyingPng(60000, 60000));
    const Result<Bitmap> refused = LoadPictureFile(folder.File("huge.png"), OpenFit::Shrink);
    ASSERT_FALSE(refused.ok());
    // 60000 x 60000 = 3.6e9 pixels is far beyond the stated limit of 64000000.
    EXPECT_EQ(refused.failure().reason.Text(),
              "picture too large to reduce (60000 x 60000 pixels; at most 64000000 pixels)");
    // Within the limit, a header without its pixel data is a decoding failure, found cheaply.
    WriteBytes(folder.File("lying.png"), LyingPng(8000, 8000));
    const Result<Bitmap> damaged = LoadPictureFile(folder.File("lying.png"), OpenFit::Shrink);
    ASSERT_FALSE(damaged.ok());
    EXPECT_EQ(damaged.failure().reason.kind, FileReason::Kind::CannotDecode) << damaged.failure();
}

// Every kind save writes, read back: BMP and PNG exactly, JPEG closely, and
// smaller at a lower quality.
TEST(SaveCommand, WritesTheKindTheNameSaysAndItReadsBack)
{
    TemporaryFolder folder;
    PictureStore store;
    const Bitmap smooth =
        MakePicture(96, 64, [](int x, int y) { return Bitmap::Rgb(x * 2, y * 3, 128 + (x - y) / 2); });
    store.AcceptOpenedPicture(smooth);
    for (int y = 0; y < smooth.Height(); ++y)
        for (int x = 0; x < smooth.Width(); ++x) {
            const std::uint32_t p = smooth.Pixel(x, y);
            // PlotResultPixel takes the row before the column.
            store.PlotResultPixel(y, x, Bitmap::Red(p), Bitmap::Green(p), Bitmap::Blue(p));
        }
    store.PublishResult();
    // Source and result both hold smooth, so reading back must give smooth whichever of the two
    // the save writes.
    ASSERT_EQ(store.ResultPicture(), smooth);
    CommandContext context;
    context.loadPicture = LoadPictureFile;
    context.writePng = SavePngFile;
    context.writeJpeg = SaveJpegFile;
    const auto save = [&](const std::string& name, int quality) {
        const CommandOutcome outcome = Execute(store, commands::Save()({folder.File(name), quality}), context);
        EXPECT_TRUE(outcome.IsOk()) << name << ": " << outcome.message;
        return ReadBytes(folder.File(name));
    };

    // The upper-case extension in c.PNG must still select PNG.
    for (const char* name : {"a.bmp", "b.png", "c.PNG"}) {
        save(name, 95);
        const Result<Bitmap> back = LoadPictureFile(folder.File(name));
        ASSERT_TRUE(back.ok()) << name << ": " << back.failure();
        EXPECT_EQ(back.value(), smooth) << name;
    }
    const std::vector<std::uint8_t> png = ReadBytes(folder.File("b.png"));
    ASSERT_GT(png.size(), 26u);
    // The PNG signature has "PNG" at bytes 1..3. IHDR's data starts at 16, which puts the bit
    // depth at byte 24 and the colour type at byte 25.
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    EXPECT_EQ(png[24], 8) << "8 bits a channel";
    EXPECT_EQ(png[25], 2) << "RGB, no alpha";

    const std::vector<std::uint8_t> fine = save("d.jpg", 95);
    const std::vector<std::uint8_t> coarse = save("e.JPEG", 20);
    ASSERT_GE(fine.size(), 2u);
    // FF D8 is JPEG's start-of-image marker.
    EXPECT_EQ(fine[0], 0xFF);
    EXPECT_EQ(fine[1], 0xD8);
    // The lower quality must give the smaller file.
    EXPECT_LT(coarse.size(), fine.size());
    for (const auto& [name, tolerance] : {std::pair{"d.jpg", 3.0}, {"e.JPEG", 8.0}}) {
        const Result<Bitmap> back = LoadPictureFile(folder.File(name));
        ASSERT_TRUE(back.ok()) << back.failure();
        ASSERT_EQ(back.value().Width(), smooth.Width());
        ASSERT_EQ(back.value().Height(), smooth.Height());
        double difference = 0;
        for (int y = 0; y < smooth.Height(); ++y)
            for (int x = 0; x < smooth.Width(); ++x) {
                const std::uint32_t a = back.value().Pixel(x, y);
                const std::uint32_t b = smooth.Pixel(x, y);
                difference += std::abs(Bitmap::Red(a) - Bitmap::Red(b)) +
                              std::abs(Bitmap::Green(a) - Bitmap::Green(b)) +
                              std::abs(Bitmap::Blue(a) - Bitmap::Blue(b));
            }
        // The mean absolute difference per channel is taken over 96 x 64 x 3 = 18432 values.
        EXPECT_LT(difference / (3.0 * smooth.Width() * smooth.Height()), tolerance) << name;
    }
    // Exactly the five saved files remain: a.bmp, b.png, c.PNG, d.jpg and e.JPEG.
    EXPECT_EQ(EntriesIn(folder.Path()), 5) << "no temporary file is left";
}

} // namespace
