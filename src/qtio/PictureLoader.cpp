#include "qtio/PictureLoader.h"

#include "engine/io/BmpCodec.h"
#include "qtio/DecoderMessages.h"
#include "qtio/PictureStructure.h"
#include "engine/core/PictureStore.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far above what a 1024 x 1024 picture needs, even at 16 bits per channel, and
// far below what a lying header could ask for.
constexpr int ReaderAllocationLimitMegabytes = 64;
// A picture to be reduced may be as large as MaxFitPixels in the widest form
// a reader decodes into (16 bits per channel with alpha, 8 bytes a pixel).
constexpr int FitAllocationLimitMegabytes = static_cast<int>((MaxFitPixels * 8 + (1 << 20) - 1) >> 20);
// Rows converted at a time while a large picture is reduced.
constexpr int ReductionStripRows = 32;

Failure TooLarge(QSize size) { return {{FileReason::Kind::TooLarge, {size.width(), size.height()}, {}}}; }

Failure TooLargeToReduce(QSize size)
{
    return {{FileReason::Kind::TooLargeToReduce, {size.width(), size.height(), MaxFitPixels}, {}}};
}

Failure Failed(FileReason reason) { return {std::move(reason)}; }

bool Fits(QSize size) { return size.width() <= MaxSide && size.height() <= MaxSide; }

// Why a picture of that size cannot come in, or nothing.
std::optional<Failure> SizeRefusal(QSize size, OpenFit fit)
{
    if (Fits(size))
        return std::nullopt;
    if (fit == OpenFit::No)
        return TooLarge(size);
    if (!CanReduceToFit(size.width(), size.height()))
        return TooLargeToReduce(size);
    return std::nullopt;
}

// The area reduction of a decoded picture larger than the store, converted
// to RGB32 a strip at a time exactly as a picture that fits is converted
// whole, so the full-size picture is never held twice.
Bitmap ReduceImage(const QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    AreaReduction reduction(width, height, FittedSize(width, height));
    if (image.format() == QImage::Format_RGB32) {
        for (int y = 0; y < height; ++y)
            reduction.AddRow(reinterpret_cast<const std::uint32_t*>(image.constScanLine(y)));
        return reduction.Finish();
    }
    for (int y = 0; y < height; y += ReductionStripRows) {
        const int rows = std::min(ReductionStripRows, height - y);
        QImage strip(image.constScanLine(y), width, rows, image.bytesPerLine(), image.format());
        if (!image.colorTable().isEmpty())
            strip.setColorTable(image.colorTable());
        const QImage converted = strip.convertToFormat(QImage::Format_RGB32);
        for (int r = 0; r < rows; ++r)
            reduction.AddRow(reinterpret_cast<const std::uint32_t*>(converted.constScanLine(r)));
    }
    return reduction.Finish();
}

// Qt's kind of a file as messages name it, or "" where Qt guesses from weak
// evidence: a cursor's, an icon's or a wireless bitmap's first bytes are
// those of many other files.
std::string NameOfQtGuess(const QByteArray& format)
{
    const QByteArray lower = format.toLower();
    if (lower.isEmpty() || lower == "ico" || lower == "cur" || lower == "wbmp" || lower == "tga")
        return {};
    return lower.toUpper().toStdString();
}

// At most this many bytes of a decoder's words go into a message.
constexpr std::size_t MaxDecoderWords = 200;

std::string Clipped(std::string words)
{
    while (!words.empty() && (words.back() == '.' || words.back() == ' ' || words.back() == '\r'))
        words.pop_back();
    if (words.size() > MaxDecoderWords) {
        std::size_t end = MaxDecoderWords;
        while (end > 0 && (static_cast<unsigned char>(words[end]) & 0xC0) == 0x80)
            --end; // not inside a UTF-8 character
        words.resize(end);
        words += "...";
    }
    return words;
}

// What the decoder said last about a picture it could not decode: libpng's and
// libtiff's own lines name the fault best, then Qt's messages, then the reader.
std::string DecoderWords(const DecoderMessages& heard, const QImageReader& reader)
{
    const std::vector<std::string> lines = heard.ErrorLines();
    if (!lines.empty()) {
        std::string line = lines.back();
        // Qt hands libtiff every file under the name "foo", which libtiff repeats.
        for (std::size_t at; (at = line.find("foo: ")) != std::string::npos;)
            line.erase(at, 5);
        return Clipped(std::move(line));
    }
    if (!heard.QtMessages().empty())
        return Clipped(heard.QtMessages().back().text);
    return Clipped(reader.errorString().toStdString());
}

// libjpeg warns and goes on, filling what it could not decode with gray; its
// first warning is the only one Qt passes on. Two of its warnings are about
// the header's bookkeeping, not the picture's data.
std::optional<std::string> ReportedDamage(const DecoderMessages& heard)
{
    for (const DecoderMessages::QtMessage& message : heard.QtMessages()) {
        if (message.category != "qt.gui.imageio.jpeg")
            continue;
        if (message.text.starts_with("Warning: unknown JFIF revision") ||
            message.text.starts_with("Unknown Adobe color transform"))
            continue;
        return Clipped(message.text);
    }
    return std::nullopt;
}

Failure Truncated(const std::string& kind) { return Failed({FileReason::Kind::TruncatedPicture, {}, {kind}}); }

Result<Bitmap> DecodeWithQt(const std::vector<std::uint8_t>& bytes, OpenFit fit)
{
    QImageReader::setAllocationLimit(fit == OpenFit::Shrink ? FitAllocationLimitMegabytes
                                                            : ReaderAllocationLimitMegabytes);
    const PictureKind kind = KindOfPicture(bytes);
    // A TGA's pixels are read by Qt without a check of the file's length.
    if (kind == PictureKind::Tga && EndsBeforePicture(kind, bytes))
        return Truncated(KindName(kind));
    const QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    const DecoderMessages heard;
    // Qt takes an uncompressed TGA for a cursor file (it starts as one does),
    // so a TGA by its header is read as one.
    QImageReader reader(&buffer, kind == PictureKind::Tga ? QByteArray("tga") : QByteArray());
    reader.setAutoTransform(false);
    if (!reader.canRead()) {
        if (kind == PictureKind::Unknown)
            return Failed({FileReason::Kind::NotAPicture, {}, {}});
        if (EndsBeforePicture(kind, bytes))
            return Truncated(KindName(kind));
        return Failed({FileReason::Kind::CannotDecode, {}, {KindName(kind), DecoderWords(heard, reader)}});
    }
    const std::string named = kind != PictureKind::Unknown ? KindName(kind) : NameOfQtGuess(reader.format());
    const QSize declared = reader.size();
    if (declared.isValid())
        if (std::optional<Failure> refusal = SizeRefusal(declared, fit))
            return std::move(*refusal);
    // Qt's GIF reader fills the rows it never got with the background.
    if (kind == PictureKind::Gif)
        if (std::optional<FileReason> refusal = CheckGifPicture(bytes))
            return Failed(std::move(*refusal));
    QImage image;
    if (!reader.read(&image)) {
        if (EndsBeforePicture(kind, bytes))
            return Truncated(named);
        return Failed({FileReason::Kind::CannotDecode, {}, {named, DecoderWords(heard, reader)}});
    }
    if (const std::optional<std::string> damage = ReportedDamage(heard)) {
        if (EndsBeforePicture(kind, bytes))
            return Truncated(named);
        return Failed({FileReason::Kind::DamagedPicture, {}, {named, *damage}});
    }
    if (std::optional<Failure> refusal = SizeRefusal(image.size(), fit))
        return std::move(*refusal);
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return Failed({FileReason::Kind::PictureEmpty, {}, {}});
    if (!Fits(image.size()))
        return ReduceImage(image);
    image = image.convertToFormat(QImage::Format_RGB32);
    Bitmap picture(image.width(), image.height());
    // Qt's RGB32 rows are laid out as our bitmap's rows: copy whole scanlines.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(picture.Row(y), image.constScanLine(y), static_cast<std::size_t>(image.width()) * 4);
    return picture;
}

} // namespace

Result<Bitmap> LoadPictureFile(const std::string& path, OpenFit fit)
{
    Result<std::vector<std::uint8_t>> file = ReadWholeFile(path, MaxPictureFileBytes);
    if (!file.ok())
        return std::move(file).failure();
    const std::vector<std::uint8_t>& bytes = file.value();
    if (bytes.empty() || LooksLikeBmp(bytes))
        return DecodeBmpBytes(bytes, fit);
    return DecodeWithQt(bytes, fit);
}

bool IsPictureFile(const std::string& path)
{
    if (IsBmpFile(path))
        return true;
    // Opened here rather than by name: a Linux file name need not be UTF-8.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    QFile file;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    std::uint8_t head[18] = {};
    const qint64 got = file.peek(reinterpret_cast<char*>(head), sizeof head);
    if (KindOfPicture(std::span<const std::uint8_t>(head, static_cast<std::size_t>(std::max<qint64>(got, 0)))) !=
        PictureKind::Unknown)
        return true;
    // Qt's readers say why they do not take a file; that is no news here.
    const DecoderMessages heard;
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    return reader.canRead();
}

namespace {

Result<void> SaveEncoded(const std::string& path, const ByteImage& picture, const char* format, int quality)
{
    if (picture.width <= 0 || picture.height <= 0)
        return Failure{{FileReason::Kind::NothingToSave, {picture.width, picture.height}, {}}};
    const QImage::Format layout = picture.channels == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8;
    const QImage image(picture.bytes.data(), picture.width, picture.height, picture.width * picture.channels, layout);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality))
        return Failure{{FileReason::Kind::NotAPicture, {}, {}}};
    return WriteFileReplacing(path,
                              std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(encoded.constData()),
                                                            static_cast<std::size_t>(encoded.size())));
}

} // namespace

Result<void> SavePngFile(const std::string& path, const ByteImage& picture)
{
    return SaveEncoded(path, picture, "PNG", -1);
}

Result<void> SaveJpegFile(const std::string& path, const ByteImage& picture, int quality)
{
    return SaveEncoded(path, picture, "JPEG", quality);
}
