#include "desktop/platform/PictureBox.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

std::optional<QPoint> PictureBox::PixelAt(QPoint position) const
{
    if (image_.isNull() || width() <= 0 || height() <= 0 || !rect().contains(position))
        return std::nullopt;
    const long long x = static_cast<long long>(position.x()) * image_.width() / width();
    const long long y = static_cast<long long>(position.y()) * image_.height() / height();
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

bool PictureBox::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<QPoint> pixel = PixelAt(help->pos());
        const QString text = pixel && ToolTipText ? ToolTipText(*pixel) : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

void PictureBox::mouseMoveEvent(QMouseEvent* event)
{
    if (const std::optional<QPoint> pixel = PixelAt(event->position().toPoint()))
        emit PixelHovered(*pixel);
    QWidget::mouseMoveEvent(event);
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        if (const std::optional<QPoint> pixel = PixelAt(event->position().toPoint()))
            emit PixelPressed(*pixel, event->modifiers());
    QWidget::mousePressEvent(event);
}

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
