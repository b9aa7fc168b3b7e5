#include "io/PictureLoader.h"

#include "io/BmpCodec.h"
#include "core/PictureStore.h"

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

Result<Bitmap> DecodeWithQt(const std::vector<std::uint8_t>& bytes, OpenFit fit)
{
    QImageReader::setAllocationLimit(fit == OpenFit::Shrink ? FitAllocationLimitMegabytes
                                                            : ReaderAllocationLimitMegabytes);
    const QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    if (!reader.canRead())
        return Failed({FileReason::Kind::NotAPicture, {}, {}});
    const std::string format = reader.format().toStdString();
    const QSize declared = reader.size();
    if (declared.isValid())
        if (std::optional<Failure> refusal = SizeRefusal(declared, fit))
            return std::move(*refusal);
    QImage image;
    if (!reader.read(&image))
        return Failed({FileReason::Kind::CannotDecode, {}, {format, reader.errorString().toStdString()}});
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
