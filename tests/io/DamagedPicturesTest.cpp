// Pictures of every kind Qt's readers open, cut short or with bytes flipped:
// each is refused naming its kind and the reason, whole ones open as Qt
// decodes them, and nothing the decoders say reaches standard error first.
#include "TestSupport.h"
#include "batch/ProgramRun.h"
#include "qtio/DecoderMessages.h"
#include "qtio/PictureLoader.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

QImage Colours(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 7 + y, y * 11, (x * y) & 255));
    return image;
}

Bytes Written(const QImage& image, const char* format, bool progressive = false, int compression = 0)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.setCompression(compression); // TIFF: 1 is LZW
    if (QByteArray(format) == "webp")
        writer.setQuality(100); // lossless
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return {bytes.begin(), bytes.end()};
}

int AppendGifBytes(GifFileType* gif, const GifByteType* data, int count)
{
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + count);
    return count;
}

// An LZW-compressed GIF by giflib's own encoder (Qt writes no GIF).
Bytes Gif(const QImage& colours)
{
    const QImage indexed = colours.convertToFormat(QImage::Format_Indexed8);
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendGifBytes, &error);
    EXPECT_NE(gif, nullptr);
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 256; ++i) {
        const QRgb colour = i < indexed.colorCount() ? indexed.color(i) : 0;
        map->Colors[i] = {static_cast<GifByteType>(qRed(colour)), static_cast<GifByteType>(qGreen(colour)),
                          static_cast<GifByteType>(qBlue(colour))};
    }
    EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr);
    for (int y = 0; y < indexed.height(); ++y)
        EGifPutLine(gif, const_cast<GifPixelType*>(indexed.constScanLine(y)), indexed.width());
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// An uncompressed 24-bit TGA, top row first, with the footer of version 2
// that Qt's TGA reader needs. It starts as a cursor file does.
Bytes Tga(const QImage& colours)
{
    Bytes out(18, 0);
    out[2] = 2;
    out[12] = static_cast<std::uint8_t>(colours.width());
    out[13] = static_cast<std::uint8_t>(colours.width() >> 8);
    out[14] = static_cast<std::uint8_t>(colours.height());
    out[15] = static_cast<std::uint8_t>(colours.height() >> 8);
    out[16] = 24;
    out[17] = 0x20;
    for (int y = 0; y < colours.height(); ++y)
        for (int x = 0; x < colours.width(); ++x) {
            const QRgb colour = colours.pixel(x, y);
            out.insert(out.end(), {static_cast<std::uint8_t>(qBlue(colour)), static_cast<std::uint8_t>(qGreen(colour)),
                                   static_cast<std::uint8_t>(qRed(colour))});
        }
    const std::string footer("\0\0\0\0\0\0\0\0TRUEVISION-XFILE.\0", 26);
    out.insert(out.end(), footer.begin(), footer.end());
    return out;
}

Bitmap DecodedByQt(const Bytes& bytes, const char* format)
{
    const QImage image =
        QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), format).convertToFormat(QImage::Format_RGB32);
    Bitmap picture(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            picture.SetPixel(x, y, image.pixel(x, y));
    return picture;
}

Bytes Cut(Bytes bytes, double fraction)
{
    bytes.resize(static_cast<std::size_t>(bytes.size() * fraction));
    return bytes;
}

Bytes Flipped(Bytes bytes, std::size_t at, int count = 3)
{
    for (int k = 0; k < count; ++k)
        bytes[at + k] ^= 0xA5;
    return bytes;
}

// A run of set bits halfway through a JPEG's scans (0xFF is written 0xFF
// 0x00 there): no Huffman code is all ones, so libjpeg meets a bad code.
Bytes WithOnesInScan(Bytes bytes)
{
    std::size_t scan = 0;
    while (scan + 1 < bytes.size() && !(bytes[scan] == 0xFF && bytes[scan + 1] == 0xDA))
        ++scan;
    for (std::size_t at = scan + (bytes.size() - scan) / 2, k = 0; k < 8; ++k, at += 2) {
        bytes[at] = 0xFF;
        bytes[at + 1] = 0x00;
    }
    return bytes;
}

struct Kind {
    const char* name;   // as messages name it
    const char* format; // Qt's
    Bytes whole;
    // Bytes flipped where the format can tell; none where the only data it
    // does not check is the pixels themselves.
    Bytes damaged;
};

std::vector<Kind> EveryKind()
{
    const QImage colours = Colours(40, 30);
    const Bytes png = Written(colours, "png");
    const Bytes jpeg = Written(colours, "jpeg");
    const Bytes progressive = Written(colours, "jpeg", true);
    const Bytes gif = Gif(colours);
    const Bytes lzwTiff = Written(colours, "tiff", false, 1);
    const Bytes webp = Written(colours, "webp");
    const Bytes tga = Tga(colours);
    // GIF's codes and TGA's pixels carry no check: the flips there go to the
    // picture's height, beyond what the data holds.
    constexpr std::size_t GifHeight = 13 + 3 * 256 + 7;
    return {
        {"PNG", "png", png, Flipped(png, png.size() / 2)},
        {"JPEG", "jpeg", jpeg, WithOnesInScan(jpeg)},
        {"JPEG", "jpeg", progressive, WithOnesInScan(progressive)},
        {"GIF", "gif", gif, Flipped(gif, GifHeight, 1)},
        {"TIFF", "tiff", Written(colours, "tiff"), {}},
        {"TIFF", "tiff", lzwTiff, Flipped(lzwTiff, lzwTiff.size() / 2, 16)},
        {"WebP", "webp", webp, Flipped(webp, 21, 1)}, // the lossless stream's header
        {"TGA", "tga", tga, Flipped(tga, 15, 1)},
    };
}

std::string Refusal(const Result<Bitmap>& loaded)
{
    return loaded.ok() ? std::string("opened") : loaded.failure().reason.Text();
}

TEST(DamagedPictures, WholeFilesOpenAsQtDecodesThem)
{
    TemporaryFolder folder;
    int index = 0;
    for (const Kind& kind : EveryKind()) {
        const std::string path = folder.File("whole" + std::to_string(index++));
        WriteBytes(path, kind.whole);
        const Result<Bitmap> loaded = LoadPictureFile(path);
        ASSERT_TRUE(loaded.ok()) << kind.name << ": " << loaded.failure();
        const Bitmap expected = DecodedByQt(kind.whole, kind.format);
        ASSERT_EQ(expected.Width(), 40) << kind.name;
        EXPECT_EQ(loaded.value(), expected) << kind.name;
    }
}

TEST(DamagedPictures, AFileCutShortIsRefusedNamingItsKind)
{
    TemporaryFolder folder;
    int index = 0;
    for (const Kind& kind : EveryKind())
        for (const double fraction : {0.3, 0.5, 0.8, 0.97}) {
            const std::string path = folder.File("cut" + std::to_string(index++));
            WriteBytes(path, Cut(kind.whole, fraction));
            const Result<Bitmap> loaded = LoadPictureFile(path);
            EXPECT_EQ(Refusal(loaded), "the file ends before the " + std::string(kind.name) + " picture does")
                << kind.name << " cut to " << fraction;
        }
}

TEST(DamagedPictures, FlippedBytesAreRefusedWithTheDecodersWords)
{
    TemporaryFolder folder;
    int index = 0;
    for (const Kind& kind : EveryKind()) {
        if (kind.damaged.empty())
            continue;
        const std::string path = folder.File("damaged" + std::to_string(index++));
        WriteBytes(path, kind.damaged);
        const Result<Bitmap> loaded = LoadPictureFile(path);
        ASSERT_FALSE(loaded.ok()) << kind.name << " (" << index << ") opened with damaged data";
        const std::string text = Refusal(loaded);
        EXPECT_NE(text.find(std::string(kind.name) + " picture"), std::string::npos) << text;
        EXPECT_EQ(text.find("()"), std::string::npos) << "words of the decoder: " << text;
    }
}

TEST(DamagedPictures, ReasonsOfEachKind)
{
    TemporaryFolder folder;
    const std::vector<Kind> kinds = EveryKind();
    const auto refusal = [&](const Bytes& bytes) {
        WriteBytes(folder.File("x"), bytes);
        return Refusal(LoadPictureFile(folder.File("x")));
    };
    EXPECT_EQ(refusal(kinds[0].damaged),
              "the PNG picture cannot be decoded (libpng error: IDAT: incorrect data check)");
    // libjpeg decodes on, filling gray; its warning is the reason.
    EXPECT_EQ(refusal(kinds[1].damaged), "the JPEG picture's data is damaged (Corrupt JPEG data: bad Huffman code)");
    EXPECT_EQ(refusal(kinds[3].damaged),
              "the GIF picture's data is damaged (Image EOF detected before image complete)");
    EXPECT_EQ(refusal(kinds[5].damaged), "the TIFF picture cannot be decoded (Using code not yet in table)");
    // Qt's guess for these bytes is a cursor file; the kind is not named then.
    Bytes notTga = kinds[7].whole;
    notTga[16] = 7; // no TGA has 7 bits per pixel
    EXPECT_EQ(refusal(notTga), "the picture cannot be decoded (Unable to read image data)");
}

// The picture a larger file holds is checked when it is opened to fit, too.
TEST(DamagedPictures, LargerPicturesOpenedToFitAreCheckedAlike)
{
    TemporaryFolder folder;
    const QImage colours = Colours(1100, 40);
    for (const auto& [name, bytes] : {std::pair{"JPEG", Written(colours, "jpeg")}, {"GIF", Gif(colours)}}) {
        WriteBytes(folder.File("whole"), bytes);
        ASSERT_TRUE(LoadPictureFile(folder.File("whole"), OpenFit::Shrink).ok()) << name;
        WriteBytes(folder.File("cut"), Cut(bytes, 0.6));
        EXPECT_EQ(Refusal(LoadPictureFile(folder.File("cut"), OpenFit::Shrink)),
                  "the file ends before the " + std::string(name) + " picture does");
    }
}

// dipwb-batch says one line, its own; libpng's, libjpeg's and libtiff's stay out.
// (Named as the batch runner's tests, which the ThreadSanitizer run leaves out.)
TEST(BatchProgram, SaysOnlyItsOwnMessageAboutADamagedPicture)
{
    TemporaryFolder folder;
    const std::vector<Kind> kinds = EveryKind();
    const struct {
        const char* name;
        Bytes bytes;
        std::string reason;
    } cases[] = {
        {"a.png", Cut(kinds[0].whole, 0.5), "the file ends before the PNG picture does"},
        {"b.png", kinds[0].damaged, "the PNG picture cannot be decoded (libpng error: IDAT: incorrect data check)"},
        {"c.jpg", Cut(kinds[2].whole, 0.5), "the file ends before the JPEG picture does"},
        {"d.tif", Cut(kinds[4].whole, 0.5), "the file ends before the TIFF picture does"},
        {"d2.tif", kinds[5].damaged, "the TIFF picture cannot be decoded (Using code not yet in table)"},
        {"e.gif", Cut(kinds[3].whole, 0.5), "the file ends before the GIF picture does"},
        {"f.tga", Cut(kinds[7].whole, 0.5), "the file ends before the TGA picture does"},
    };
    for (const auto& each : cases) {
        const std::string path = folder.File(each.name);
        WriteBytes(path, each.bytes);
        const ProgramRun run = RunProgram({"-"}, QByteArray("open ") + path.c_str() + "\n");
        EXPECT_EQ(run.status, 1) << each.name;
        EXPECT_EQ(run.err.toStdString(), "dipwb-batch: line 1: Cannot open \"" + path + "\": " + each.reason + "\n");
    }
}

} // namespace

namespace {

// What reaches the file descriptor of standard error while `speak` runs.
template <typename Speak> std::string WrittenToStandardError(Speak speak)
{
    std::fflush(stderr);
    const int terminal = ::dup(STDERR_FILENO);
    FILE* heard = std::tmpfile();
    ::dup2(::fileno(heard), STDERR_FILENO);
    speak();
    std::fflush(stderr);
    ::dup2(terminal, STDERR_FILENO);
    ::close(terminal);
    std::string text(static_cast<std::size_t>(::lseek(::fileno(heard), 0, SEEK_END)), '\0');
    ::pread(::fileno(heard), text.data(), text.size(), 0);
    std::fclose(heard);
    return text;
}

// A decode holds back what its own thread says, and only that: the
// workbench decodes on a worker thread while the window's thread goes on.
TEST(DecoderMessages, HoldBackOnlyWhatTheDecodingThreadSays)
{
    std::vector<std::string> lines;
    std::vector<DecoderMessages::QtMessage> qtMessages;
    const std::string passed = WrittenToStandardError([&] {
        const DecoderMessages heard;
        std::fprintf(stderr, "libpng error: mine\n");
        qWarning("a warning of mine");
        std::thread other([] {
            std::fprintf(stderr, "another thread's line\n");
            qWarning("another thread's warning");
        });
        other.join();
        lines = heard.ErrorLines();
        qtMessages = heard.QtMessages();
    });
    EXPECT_EQ(lines, std::vector<std::string>{"libpng error: mine"});
    ASSERT_EQ(qtMessages.size(), 1u);
    EXPECT_EQ(qtMessages[0].text, "a warning of mine");
    EXPECT_NE(passed.find("another thread's line\n"), std::string::npos) << passed;
    EXPECT_NE(passed.find("another thread's warning"), std::string::npos) << passed;
    EXPECT_EQ(passed.find("mine"), std::string::npos) << passed;
    // Once the decode is over, standard error is itself again.
    EXPECT_EQ(WrittenToStandardError([] { std::fprintf(stderr, "after\n"); }), "after\n");
}

} // namespace
