/*
 * Wraps a Bitmap's 4-byte pixels in a QImage that shares their memory, and repaints by stretching
 * that image over the whole widget.
 */
#include "platform/PictureBox.h"

#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::SetPicture(const Bitmap& picture)
{
    if (picture.IsEmpty())
        image_ = QImage();
    else
        image_ = QImage(reinterpret_cast<const uchar*>(picture.Data()), picture.Width(), picture.Height(),
                        picture.Width() * 4, QImage::Format_RGB32);
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    if (image_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(rect(), image_);
}
