/*
 * Tests DecodeBmp and EncodeBmp24. The cases cover 24-bit round trips and the picture size limit
 * read from the header (1024 x 1024 passes, 1025 in either direction is refused). They also cover
 * shrinking with OpenFit::Shrink, checked against ReferenceAreaReduction, along with channel
 * scaling for 16-bit and bit-field pixels, palettes, RLE4 and RLE8, and the exact reason text for
 * damaged files. MakeBmp writes the 14-byte file header and 40-byte info header field by field,
 * little-endian through Put16 and Put32. This lets a test set fields, sizes and compression codes
 * that the encoder never produces.
 */
#include "TestSupport.h"
#include "core/AreaReductionReference.h"
#include "engine/io/BmpCodec.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian: the low byte comes first.
void Put16(Bytes& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(Bytes& out, std::uint32_t value)
{
    // The low 16 bits are written first, which keeps the whole 32-bit value little-endian.
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A BITMAPINFOHEADER file around the given colour table and pixel bytes.
Bytes MakeBmp(int width, int height, int bitsPerPixel, std::uint32_t compression, const Bytes& table,
              const Bytes& pixels, std::uint32_t coloursUsed = 0)
{
    Bytes out{'B', 'M'};
    // 14 header bytes plus 40 info bytes give 54. The colour table comes next, so the pixel data
    // starts after it.
    const std::uint32_t offset = 54 + static_cast<std::uint32_t>(table.size());
    // bfSize counts the headers, the table and the pixel bytes.
    Put32(out, offset + static_cast<std::uint32_t>(pixels.size()));
    Put32(out, 0);
    // bfOffBits, at file offset 10.
    Put32(out, offset);
    Put32(out, 40);
    // Written as two's complement, so a negative height such as -9 is stored as given and marks
    // rows stored top-down.
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));
    // biPlanes, at file offset 26.
    Put16(out, 1);
    // biBitCount, at file offset 28 (0x1C).
    Put16(out, static_cast<std::uint32_t>(bitsPerPixel));
    // The tests use 0 for plain rows, 1 for RLE8, 2 for RLE4 and 3 for bit-field masks.
    Put32(out, compression);
    // biSizeImage, at file offset 34.
    Put32(out, static_cast<std::uint32_t>(pixels.size()));
    // The horizontal and vertical resolution, in pixels per metre.
    Put32(out, 2835);
    Put32(out, 2835);
    // biClrUsed, the palette length that paletted tests pass as coloursUsed.
    Put32(out, coloursUsed);
    Put32(out, 0);
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// Blue, green, red, reserved per entry.
Bytes Palette(std::initializer_list<std::uint32_t> colours)
{
    Bytes table;
    for (std::uint32_t colour : colours) {
        // Palette entries are stored blue first.
        table.push_back(static_cast<std::uint8_t>(Bitmap::Blue(colour)));
        table.push_back(static_cast<std::uint8_t>(Bitmap::Green(colour)));
        table.push_back(static_cast<std::uint8_t>(Bitmap::Red(colour)));
        table.push_back(0);
    }
    return table;
}

constexpr std::uint32_t Red = Bitmap::Rgb(255, 0, 0);
constexpr std::uint32_t Green = Bitmap::Rgb(0, 255, 0);
constexpr std::uint32_t Blue = Bitmap::Rgb(0, 0, 255);
constexpr std::uint32_t Black = Bitmap::Rgb(0, 0, 0);

// Decodes with the default arguments, so a picture beyond the size limit is refused rather than
// reduced.
Result<Bitmap> Decode(const Bytes& file) { return DecodeBmp(file); }

TEST(BmpCodec, EncodedPicturesDecodeIdentically)
{
    for (auto [width, height] : {std::pair{1, 1}, {2, 1}, {3, 2}, {5, 7}, {128, 3}}) {
        const Bitmap picture = PatternPicture(width, height);
        const Bytes file = EncodeBmp24(picture);
        // Each row holds 3 bytes per pixel, padded to a multiple of 4. For example, width 5 needs
        // 15 bytes and is padded to 16, so the file is 54 + 16 x 7 bytes.
        const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
        EXPECT_EQ(file.size(), 54 + rowBytes * height);
        const Result<Bitmap> decoded = Decode(file);
        ASSERT_TRUE(decoded.ok()) << decoded.failure();
        EXPECT_EQ(decoded.value(), picture) << width << " x " << height;
    }
}

TEST(BmpCodec, EncoderWritesBottomUpRows)
{
    const Bitmap picture = MakePicture(1, 2, [](int, int y) { return y == 0 ? Red : Blue; });
    const Bytes file = EncodeBmp24(picture);
    EXPECT_EQ(file[0x1C], 24); // bits per pixel
    // Pixels are stored in blue, green, red byte order. A 1-pixel row is padded from 3 to 4 bytes,
    // so the second stored row starts at byte 58.
    EXPECT_EQ((Bytes{file[54], file[55], file[56]}), (Bytes{255, 0, 0})) << "first stored row is the bottom (blue)";
    EXPECT_EQ((Bytes{file[58], file[59], file[60]}), (Bytes{0, 0, 255}));
}

TEST(BmpCodec, SizeLimitComesFromTheHeader)
{
    struct Case {
        int width;
        int height;
        bool accepted;
    };
    // The absurd sizes must be refused from the header alone, without an allocation.
    for (const Case& test : {Case{1024, 1024, true}, Case{1025, 1, false}, Case{1, 1025, false}, Case{1, -1025, false},
                             Case{1024, -1024, true}, Case{100000, 100000, false}, Case{2147483647, 1, false},
                             Case{1, std::numeric_limits<int>::min(), false}}) {
        // Taken as long long so that negating the minimum int height cannot overflow. rows is the
        // positive height the decoder must report.
        const long long rows = std::abs(static_cast<long long>(test.height));
        const std::size_t rowBytes = (static_cast<std::size_t>(test.width) * 3 + 3) / 4 * 4;
        // A refused size must not need its pixel data: give too-large headers none.
        const Bytes pixels(test.accepted ? rowBytes * rows : 0);
        const Result<Bitmap> decoded = Decode(MakeBmp(test.width, test.height, 24, 0, {}, pixels));
        if (test.accepted) {
            ASSERT_TRUE(decoded.ok()) << decoded.failure();
            EXPECT_EQ(decoded.value().Width(), test.width);
            EXPECT_EQ(decoded.value().Height(), rows);
        } else {
            ASSERT_FALSE(decoded.ok()) << test.width << " x " << test.height;
            // TooLarge carries the width as Number(0) and the absolute height as Number(1).
            EXPECT_EQ(decoded.failure().reason.kind, FileReason::Kind::TooLarge);
            EXPECT_EQ(decoded.failure().reason.Number(0), test.width);
            EXPECT_EQ(decoded.failure().reason.Number(1), rows);
        }
    }
}

// Rows top to bottom, each padded to 4 bytes, from the bytes of each pixel.
Bytes Rows(int width, int height, const std::function<Bytes(int x, int y)>& pixel)
{
    Bytes rows;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Bytes bytes = pixel(x, y);
            rows.insert(rows.end(), bytes.begin(), bytes.end());
        }
        // Pads each row to a multiple of 4 with zeros. Rows come out in the order of y, so each
        // caller settles orientation through the header sign or by flipping y.
        rows.resize((rows.size() + 3) / 4 * 4, 0);
    }
    return rows;
}

// Opened to fit, a bitmap larger than the store is the area reduction of the
// picture it holds, whatever its layout; row by row, bottom-up or top-down.
TEST(BmpCodec, LargerPicturesOpenedToFitAreTheReductionOfTheirPixels)
{
    struct Case {
        const char* name;
        Bytes file;
        Bitmap picture; // what the file holds
    };
    std::vector<Case> cases;
    // Each size exceeds 1024 on at least one side.
    for (auto [width, height] : {std::pair{2049, 3}, {3, 2049}, {1100, 1030}}) {
        const Bitmap picture = PatternPicture(width, height);
        cases.push_back({"24-bit bottom-up", EncodeBmp24(picture), picture});
    }
    {
        const Bitmap picture = PatternPicture(1500, 9);
        const Bytes rows = Rows(1500, 9, [&](int x, int y) {
            const std::uint32_t p = picture.Pixel(x, y);
            return Bytes{static_cast<std::uint8_t>(Bitmap::Blue(p)), static_cast<std::uint8_t>(Bitmap::Green(p)),
                         static_cast<std::uint8_t>(Bitmap::Red(p))};
        });
        // The negative height makes the file top-down, so rows in picture order are correct.
        cases.push_back({"24-bit top-down", MakeBmp(1500, -9, 24, 0, {}, rows), picture});
    }
    {
        // 8-bit indices i = (x + 2 y) % 3 over a three-colour palette, bottom-up rows.
        const std::uint32_t colours[] = {Red, Green, Blue};
        const Bitmap picture = MakePicture(1031, 5, [&](int x, int y) { return colours[(x + 2 * y) % 3]; });
        const Bytes rows =
            Rows(1031, 5, [](int x, int y) { return Bytes{static_cast<std::uint8_t>((x + 2 * (4 - y)) % 3)}; });
        cases.push_back({"8-bit paletted", MakeBmp(1031, 5, 8, 0, Palette({Red, Green, Blue}), rows, 3), picture});
    }
    {
        // 5-5-5 pixels, bottom-up; level v of 31 reads as round(255 v / 31).
        const auto level = [](int v) { return (v * 255 + 15) / 31; };
        const Bitmap picture = MakePicture(
            7, 1500, [&](int x, int y) { return Bitmap::Rgb(level(x * 4 % 32), level(y % 32), level((x + y) % 32)); });
        const Bytes rows = Rows(7, 1500, [](int x, int y) {
            const int top = 1499 - y;
            // Red sits in bits 10-14, green in bits 5-9 and blue in bits 0-4. top is the picture
            // row stored in file row y.
            const unsigned value = (x * 4 % 32) << 10 | (top % 32) << 5 | ((x + top) % 32);
            return Bytes{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
        });
        cases.push_back({"16-bit", MakeBmp(7, 1500, 16, 0, {}, rows), picture});
    }
    {
        // RLE8, 1200 x 3 from the bottom: 700 green, end of line, deltas to
        // (1000, 2), 5 blue, end of picture; the pixels skipped are black.
        const Bytes rle{255, 1, 255, 1, 190, 1, 0,   0, // bottom row: 700 green, end of line
                        0,   2, 250, 1, 0,   2, 250, 0, // delta (250, 1), delta (250, 0): to (500, 2)
                        0,   2, 250, 0, 0,   2, 250, 0, // to (1000, 2)
                        5,   2, 0,   1};                // 5 blue, end of picture
        const Bitmap picture = MakePicture(1200, 3, [](int x, int y) {
            if (y == 2 && x < 700)
                return Green;
            return y == 0 && x >= 1000 && x < 1005 ? Blue : Black;
        });
        cases.push_back({"RLE8", MakeBmp(1200, 3, 8, 1, Palette({Red, Green, Blue}), rle, 3), picture});
    }
    for (const Case& test : cases) {
        // Decoded without Shrink, every case here is over the limit and must be refused as
        // TooLarge.
        const Result<Bitmap> refused = DecodeBmp(test.file);
        ASSERT_FALSE(refused.ok()) << test.name;
        EXPECT_EQ(refused.failure().reason.kind, FileReason::Kind::TooLarge) << test.name;
        const Result<Bitmap> fitted = DecodeBmp(test.file, Bitmap::White, OpenFit::Shrink);
        ASSERT_TRUE(fitted.ok()) << test.name << ": " << fitted.failure();
        // The fitted decode must match the reference reduction to the fitted size exactly, pixel
        // for pixel.
        const PictureSize size = FittedSize(test.picture.Width(), test.picture.Height());
        EXPECT_EQ(fitted.value(), ReferenceAreaReduction(test.picture, size.width, size.height))
            << test.name << " " << test.picture.Width() << " x " << test.picture.Height();
    }
}

TEST(BmpCodec, FittingPicturesOpenAsTheyAreAndTheLimitOfReducingComesFromTheHeader)
{
    const Bytes small = EncodeBmp24(PatternPicture(1024, 3));
    // A picture within the limit decodes to the same bitmap with or without Shrink.
    EXPECT_EQ(DecodeBmp(small, Bitmap::White, OpenFit::Shrink).value(), DecodeBmp(small).value());
    // Beyond 64 megapixels, from the header alone: no pixel data is given.
    for (auto [width, height] : {std::pair{8001, 8000}, {2147483647, 1}, {1, std::numeric_limits<int>::min()}}) {
        const Result<Bitmap> decoded = DecodeBmp(MakeBmp(width, height, 24, 0, {}, {}), Bitmap::White, OpenFit::Shrink);
        ASSERT_FALSE(decoded.ok()) << width << " x " << height;
        EXPECT_EQ(decoded.failure().reason.kind, FileReason::Kind::TooLargeToReduce);
        EXPECT_EQ(decoded.failure().reason.Text(), "picture too large to reduce (" + std::to_string(width) + " x " +
                                                       std::to_string(std::abs(static_cast<long long>(height))) +
                                                       " pixels; at most 64000000 pixels)");
    }
    // Within it, the pixel data must be there before anything is decoded.
    const Result<Bitmap> truncated =
        DecodeBmp(MakeBmp(8000, 8000, 24, 0, {}, Bytes(100)), Bitmap::White, OpenFit::Shrink);
    ASSERT_FALSE(truncated.ok());
    // 8000 pixels x 3 bytes = 24000 bytes per row, already a multiple of 4, times 8000 rows.
    EXPECT_EQ(truncated.failure().reason.Text(),
              "truncated pixel data (the rows need 192000000 bytes, the file holds 100)");
}

TEST(BmpCodec, SixteenBitChannelsReachFullWhite)
{
    // 5-5-5 pixels: 0x7FFF is white, 0x7C00 full red; 31 must become 255, not 248.
    const Bytes pixels{0xFF, 0x7F, 0x00, 0x7C};
    const Result<Bitmap> decoded = Decode(MakeBmp(2, 1, 16, 0, {}, pixels));
    ASSERT_TRUE(decoded.ok()) << decoded.failure();
    EXPECT_EQ(decoded.value().Pixel(0, 0), Bitmap::Rgb(255, 255, 255));
    EXPECT_EQ(decoded.value().Pixel(1, 0), Red);
}

TEST(BmpCodec, SizeFieldsThatOnlyDescribeTheFileAreNotTrusted)
{
    const Bitmap picture = PatternPicture(4, 4);
    // 4 pixels x 3 bytes = 12 bytes per row, needing no padding.
    const Bytes good = EncodeBmp24(picture); // 54 + 4 rows of 12 bytes
    auto withField = [&good](std::size_t at, std::uint32_t value) {
        Bytes file = good;
        file[at] = static_cast<std::uint8_t>(value);
        file[at + 1] = static_cast<std::uint8_t>(value >> 8);
        file[at + 2] = static_cast<std::uint8_t>(value >> 16);
        file[at + 3] = static_cast<std::uint8_t>(value >> 24);
        return file;
    };
    // bfSize sits at offset 2 and biSizeImage at offset 34.
    constexpr std::size_t FileSizeField = 2;
    constexpr std::size_t ImageSizeField = 34;
    const std::pair<const char*, Bytes> cases[] = {
        {"bfSize 0", withField(FileSizeField, 0)},
        {"bfSize smaller", withField(FileSizeField, 60)},
        {"bfSize larger", withField(FileSizeField, 0x7FFFFFFF)},
        {"biSizeImage 0", withField(ImageSizeField, 0)},
        {"biSizeImage 0xFFFFFFF0", withField(ImageSizeField, 0xFFFFFFF0)},
    };
    for (const auto& [name, file] : cases) {
        const Result<Bitmap> decoded = Decode(file);
        ASSERT_TRUE(decoded.ok()) << name << ": " << decoded.failure();
        EXPECT_EQ(decoded.value(), picture) << name;
    }

    // Pixel data that is really missing is still refused, whatever the fields say.
    Bytes cut = withField(ImageSizeField, 0);
    // Drops 13 of the 48 pixel bytes, leaving the 35 named in the reason.
    cut.erase(cut.end() - 13, cut.end());
    const Result<Bitmap> decoded = Decode(cut);
    ASSERT_FALSE(decoded.ok());
    EXPECT_NE(decoded.failure().reason.kind, FileReason::Kind::TooLarge);
    EXPECT_EQ(decoded.failure().reason.Text(), "truncated pixel data (the rows need 48 bytes, the file holds 35)");
}

TEST(BmpCodec, BitFieldChannelsOfAnyWidthRoundToTheNearestLevel)
{
    // Red takes the low k bits, green and blue 4 bits each at the top (32 bits:
    // all three masks span the whole pixel). Each value v must become
    // round(v * 255 / (2^k - 1)), worked out by hand.
    struct Case {
        int bits;
        std::uint32_t value;
        int expected;
    };
    const Case cases[] = {
        {1, 0, 0},
        {1, 1, 255},
        {5, 16, 132},
        {5, 31, 255},
        {6, 1, 4},
        {6, 31, 125},
        {6, 32, 130},
        {7, 63, 126},
        {7, 64, 129},
        {7, 127, 255},
        {10, 2, 0},
        {10, 3, 1},
        {10, 512, 128},
        {10, 1023, 255},
        {16, 128, 0},
        {16, 129, 1},
        {16, 257, 1},
        {16, 65535, 255},
        {32, 0x807F7F7F, 128},
        {32, 0x80808080, 128},
        {32, 0x7F7F7F7F, 127},
        {32, 0xFFFFFFFF, 255},
    };
    for (const Case& test : cases) {
        // Shifting 1u by 32 is undefined, so the 32-bit case uses full masks instead.
        const std::uint32_t red = test.bits == 32 ? 0xFFFFFFFFu : (1u << test.bits) - 1;
        const std::uint32_t green = test.bits == 32 ? 0xFFFFFFFFu : 0x0F000000u;
        const std::uint32_t blue = test.bits == 32 ? 0xFFFFFFFFu : 0xF0000000u;
        Bytes masks;
        for (std::uint32_t mask : {red, green, blue})
            Put32(masks, mask);
        Bytes pixel;
        // Sets the top nibble, so blue reads 15 of 15 and comes out as 255 while green stays 0.
        // For 32 bits, all three channels read the whole value; 0x80808080 is about 0.502 of full,
        // which gives 128.
        Put32(pixel, test.value | (test.bits == 32 ? 0 : 0xF0000000u));
        // Compression 3 places the three masks where the colour table would go, right after the
        // 40-byte header.
        const Result<Bitmap> decoded = Decode(MakeBmp(1, 1, 32, 3, masks, pixel));
        ASSERT_TRUE(decoded.ok()) << test.bits << ": " << decoded.failure();
        const std::uint32_t got = decoded.value().Pixel(0, 0);
        EXPECT_EQ(Bitmap::Red(got), test.expected) << test.bits << " bits, value " << test.value;
        EXPECT_EQ(Bitmap::Green(got), test.bits == 32 ? test.expected : 0) << test.bits;
        EXPECT_EQ(Bitmap::Blue(got), test.bits == 32 ? test.expected : 255) << test.bits;
    }
}

TEST(BmpCodec, PalettedRowsReadMostSignificantBitsFirst)
{
    // 4 bits per pixel, 3 pixels: indices 0, 1, 2 in the bytes 0x01 0x20, padded to 4 bytes.
    const Result<Bitmap> decoded = Decode(MakeBmp(3, 1, 4, 0, Palette({Red, Green, Blue}), {0x01, 0x20, 0, 0}, 3));
    ASSERT_TRUE(decoded.ok()) << decoded.failure();
    EXPECT_EQ(decoded.value().Pixel(0, 0), Red);
    EXPECT_EQ(decoded.value().Pixel(1, 0), Green);
    EXPECT_EQ(decoded.value().Pixel(2, 0), Blue);
}

TEST(BmpCodec, RleDeltaAndEndOfLineLeaveSkippedPixelsBlack)
{
    // RLE8, 4 x 2: bottom row "2 x index 1", end of line; top row delta (+2, 0), one pixel of index 2, end.
    const Bytes stream{2, 1, 0, 0, 0, 2, 2, 0, 1, 2, 0, 1};
    const Result<Bitmap> decoded = Decode(MakeBmp(4, 2, 8, 1, Palette({Red, Green, Blue}), stream, 3));
    ASSERT_TRUE(decoded.ok()) << decoded.failure();
    const Bitmap& p = decoded.value();
    EXPECT_EQ(p.Pixel(0, 1), Green);
    EXPECT_EQ(p.Pixel(1, 1), Green);
    EXPECT_EQ(p.Pixel(2, 1), Black);
    EXPECT_EQ(p.Pixel(3, 1), Black);
    EXPECT_EQ(p.Pixel(0, 0), Black);
    EXPECT_EQ(p.Pixel(1, 0), Black);
    EXPECT_EQ(p.Pixel(2, 0), Blue);
    EXPECT_EQ(p.Pixel(3, 0), Black);
}

TEST(BmpCodec, Rle4AlternatesNibblesInRunsAndAbsoluteRuns)
{
    // 6 x 1: a run of 3 alternating 1 and 2, then an absolute run of 3 (indices 0, 1, 2).
    const Bytes stream{3, 0x12, 0, 3, 0x01, 0x20, 0, 1};
    const Result<Bitmap> decoded = Decode(MakeBmp(6, 1, 4, 2, Palette({Red, Green, Blue}), stream, 3));
    ASSERT_TRUE(decoded.ok()) << decoded.failure();
    const std::uint32_t expected[] = {Green, Blue, Green, Red, Green, Blue};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(decoded.value().Pixel(x, 0), expected[x]) << x;
}

TEST(BmpCodec, RefusesDamagedFilesWithTheExactReason)
{
    const Bytes good = EncodeBmp24(PatternPicture(4, 4));
    // 10 bytes are cut from 102, leaving 38 of the 48 pixel bytes. bfSize is made to match, so
    // only the missing rows can cause the refusal.
    Bytes truncated(good.begin(), good.end() - 10);
    truncated[2] = static_cast<std::uint8_t>(truncated.size()); // a consistent file size field
    truncated[3] = 0;
    Bytes offsetPastEnd = good;
    // Sets the pixel offset to 0xFFFF, which is 65535, beyond the 102-byte file.
    offsetPastEnd[10] = 0xFF;
    offsetPastEnd[11] = 0xFF;
    Bytes badPlanes = good;
    // Sets biPlanes to 2.
    badPlanes[26] = 2;
    Bytes noSignature = good;
    noSignature[0] = 'X';
    const Bytes palette = Palette({Red, Green});

    struct Case {
        const char* name;
        Bytes file;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, "the file is empty"},
        {"header only", Bytes(good.begin(), good.begin() + 30), "truncated bitmap header"},
        {"no signature", noSignature, "not a Windows bitmap (no \"BM\" signature)"},
        {"truncated rows", truncated, "truncated pixel data (the rows need 48 bytes, the file holds 38)"},
        {"offset past end", offsetPastEnd, "truncated pixel data (the pixel data offset 65535"},
        {"planes", badPlanes, "the planes field is 2; a bitmap has 1"},
        {"bit depth", MakeBmp(1, 1, 3, 0, {}, {0, 0, 0, 0}), "unsupported bit depth of 3 bits per pixel"},
        {"width", MakeBmp(-2, 1, 24, 0, {}, Bytes(8)), "invalid width -2"},
        {"height", MakeBmp(2, 0, 24, 0, {}, Bytes(8)), "invalid height 0"},
        {"palette index", MakeBmp(2, 1, 8, 0, palette, {0, 37, 0, 0}, 2), "palette index 37 beyond a 2-colour palette"},
        {"rle run", MakeBmp(2, 1, 8, 1, palette, {3, 0, 0, 1}, 2), "RLE run past the end of a row"},
        {"rle absolute run", MakeBmp(2, 1, 8, 1, palette, {0, 3, 0, 0, 0, 0, 0, 1}, 2),
         "RLE run past the end of a row"},
        {"rle delta", MakeBmp(2, 2, 8, 1, palette, {0, 2, 1, 5, 0, 1}, 2),
         "RLE delta moves past the end of the picture"},
        {"rle past last row", MakeBmp(1, 1, 8, 1, palette, {0, 0, 1, 0, 0, 1}, 2), "RLE data past the last row"},
        {"rle without end", MakeBmp(2, 1, 8, 1, palette, {2, 0}, 2), "truncated RLE data (no end-of-picture code)"},
        {"rle top-down", MakeBmp(2, -1, 8, 1, palette, {2, 0, 0, 1}, 2),
         "an RLE-compressed bitmap cannot be stored top-down"},
        {"palette too long", MakeBmp(1, 1, 8, 0, palette, {0, 0, 0, 0}, 100000),
         "the colour table of 100000 colours does not fit"},
        {"empty mask", MakeBmp(1, 1, 16, 3, {0, 0x7C, 0, 0, 0xE0, 0x03, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}),
         "the blue bit-field mask is empty"},
        {"split mask", MakeBmp(1, 1, 16, 3, {0x01, 0x7C, 0, 0, 0xE0, 0x03, 0, 0, 0x1F, 0, 0, 0}, {0, 0, 0, 0}),
         "the red bit-field mask 0x00007C01 is not contiguous"},
    };
    for (const Case& test : cases) {
        const Result<Bitmap> decoded = Decode(test.file);
        ASSERT_FALSE(decoded.ok()) << test.name;
        EXPECT_NE(decoded.failure().reason.kind, FileReason::Kind::TooLarge) << test.name;
        // rfind at position 0 checks that the reason text starts with the expected prefix, so a
        // case may give only its leading words.
        EXPECT_EQ(decoded.failure().reason.Text().rfind(test.reason, 0), 0u)
            << test.name << ": " << decoded.failure().reason;
    }
}

TEST(BmpCodec, EveryPrefixOfAFileIsRefusedCleanly)
{
    // Cutting a file anywhere before the end of the data it needs must give a
    // refusal, never a read past the end. (The padding after the last row of
    // uncompressed pixels is not needed: the 3 x 3 file needs all but 3 bytes.)
    const Bytes rle = MakeBmp(4, 2, 8, 1, Palette({Red, Green, Blue}), {2, 1, 0, 0, 0, 2, 2, 0, 1, 2, 0, 1}, 3);
    const Bytes rows = EncodeBmp24(PatternPicture(3, 3));
    // The 3 x 3 file pads its 9-byte rows to 12, so the last row's 3 padding bytes are not needed.
    // The RLE file needs every byte up to its end-of-picture code.
    for (const auto& [file, needed] : {std::pair{rows, rows.size() - 3}, std::pair{rle, rle.size()}}) {
        for (std::size_t length = 0; length < needed; ++length) {
            Bytes prefix(file.begin(), file.begin() + static_cast<long>(length));
            const Result<Bitmap> decoded = Decode(prefix);
            ASSERT_FALSE(decoded.ok()) << length;
            // A cut file must be refused as damaged, never as too large.
            EXPECT_NE(decoded.failure().reason.kind, FileReason::Kind::TooLarge) << length;
            EXPECT_FALSE(decoded.failure().reason.Text().empty());
        }
    }
}

} // namespace
