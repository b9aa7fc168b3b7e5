#include "io/PictureLoader.h"

#include "io/BmpCodec.h"
#include "core/PictureStore.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far above what a 1024 x 1024 picture needs, even at 16 bits per channel, and
// far below what a lying header could ask for.
constexpr int ReaderAllocationLimitMegabytes = 64;

Failure TooLarge(QSize size) { return {{FileReason::Kind::TooLarge, {size.width(), size.height()}, {}}}; }

Failure Failed(FileReason reason) { return {std::move(reason)}; }

bool Fits(QSize size) { return size.width() <= MaxSide && size.height() <= MaxSide; }

Result<Bitmap> DecodeWithQt(const std::vector<std::uint8_t>& bytes)
{
    QImageReader::setAllocationLimit(ReaderAllocationLimitMegabytes);
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    if (!reader.canRead())
        return Failed({FileReason::Kind::NotAPicture, {}, {}});
    const std::string format = reader.format().toStdString();
    const QSize declared = reader.size();
    if (declared.isValid() && !Fits(declared))
        return TooLarge(declared);
    QImage image;
    if (!reader.read(&image))
        return Failed({FileReason::Kind::CannotDecode, {}, {format, reader.errorString().toStdString()}});
    if (!Fits(image.size()))
        return TooLarge(image.size());
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return Failed({FileReason::Kind::PictureEmpty, {}, {}});
    image = image.convertToFormat(QImage::Format_RGB32);
    Bitmap picture(image.width(), image.height());
    // Qt's RGB32 rows are laid out as our bitmap's rows: copy whole scanlines.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(picture.Row(y), image.constScanLine(y), static_cast<std::size_t>(image.width()) * 4);
    return picture;
}

} // namespace

Result<Bitmap> LoadPictureFile(const std::string& path)
{
    Result<std::vector<std::uint8_t>> file = ReadWholeFile(path, MaxPictureFileBytes);
    if (!file.ok())
        return std::move(file).failure();
    const std::vector<std::uint8_t>& bytes = file.value();
    if (bytes.empty() || LooksLikeBmp(bytes))
        return DecodeBmpBytes(bytes);
    return DecodeWithQt(bytes);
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

Result<void> SavePngFile(const std::string& path, const ByteImage& picture)
{
    if (picture.width <= 0 || picture.height <= 0)
        return Failure{{FileReason::Kind::NothingToSave, {picture.width, picture.height}, {}}};
    const QImage::Format format = picture.channels == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8;
    const QImage image(picture.bytes.data(), picture.width, picture.height, picture.width * picture.channels, format);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return Failure{{FileReason::Kind::NotAPicture, {}, {}}};
    return WriteFileReplacing(path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(encoded.constData()),
                                                                  static_cast<std::size_t>(encoded.size())));
}
