// Draws the two built-in 256 x 256 pictures and writes them as 24-bit bitmaps
// into src/engine/core/resources. Build and run by hand (target make-builtin-pictures)
// when their artwork changes; the files are committed, so the workbench never
// depends on the fonts of the machine it runs on.
#include "engine/io/BmpCodec.h"
#include "engine/io/PictureFiles.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstring>

namespace {
Bitmap Draw(const QString& lettering)
{
    QImage image(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, y % 4 < 2 ? qRgb(198, 226, 247) : qRgb(178, 212, 240));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(42);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(16, 40, 128));
    painter.drawText(image.rect(), Qt::AlignCenter, lettering);
    painter.end();
    Bitmap bitmap(256, 256);
    for (int y = 0; y < 256; ++y)
        std::memcpy(bitmap.Row(y), image.constScanLine(y), 256 * 4);
    return bitmap;
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const std::string folder = argc > 1 ? argv[1] : "src/engine/core/resources";
    for (auto [name, lettering] : {std::pair{"source.bmp", QStringLiteral("待处理图像")},
                                   std::pair{"result.bmp", QStringLiteral("处理后图像")}}) {
        const std::string path = folder + "/" + name;
        if (const Result<void> saved = SavePictureFile(path, Draw(lettering)); !saved.ok()) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), saved.failure().reason.Text().c_str());
            return 1;
        }
    }
    return 0;
}
