/*
 * Shows a Bitmap as a QImage stretched over the whole widget, and maps cursor positions back to
 * picture pixels through PixelAt, which the tooltip and every mouse handler use. A left press with
 * Shift starts a line at the pressed pixel; moves update its end and repaint; the release clears
 * the line and emits LineDragged when the end differs from the start. lineFrom_ and lineTo_ are
 * set and cleared together, and painting draws the line only while both hold a pixel.
 */
#include "desktop/platform/PictureBox.h"

#include <algorithm>

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

std::optional<QPoint> PictureBox::PixelAt(QPoint position) const
{
    if (image_.isNull() || width() <= 0 || height() <= 0 || !rect().contains(position))
        return std::nullopt;
    // The products are taken in long long so a coordinate times an image dimension cannot overflow
    // int: for a 100-wide image in a 400-wide box, x = 250 gives 250 * 100 / 400 = 62.
    const long long x = static_cast<long long>(position.x()) * image_.width() / width();
    const long long y = static_cast<long long>(position.y()) * image_.height() / height();
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

bool PictureBox::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<QPoint> pixel = PixelAt(help->pos());
        // With no pixel under the cursor, or no ToolTipText callback set, the text is empty and
        // any tooltip already shown is hidden.
        const QString text = pixel && ToolTipText ? ToolTipText(*pixel) : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        // The tooltip event is consumed in every case, so the base class adds no tooltip of its
        // own.
        return true;
    }
    return QWidget::event(event);
}

void PictureBox::mouseMoveEvent(QMouseEvent* event)
{
    if (lineFrom_) {
        // The end follows the cursor, held at the box's edge outside it.
        const QPoint inside(std::clamp(event->position().toPoint().x(), 0, width() - 1),
                            std::clamp(event->position().toPoint().y(), 0, height() - 1));
        lineTo_ = PixelAt(inside);
        update();
    }
    if (const std::optional<QPoint> pixel = PixelAt(event->position().toPoint()))
        emit PixelHovered(*pixel);
    QWidget::mouseMoveEvent(event);
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        if (const std::optional<QPoint> pixel = PixelAt(event->position().toPoint())) {
            // Without Shift a press only emits PixelPressed and starts no line.
            if (event->modifiers() & Qt::ShiftModifier)
                lineFrom_ = lineTo_ = *pixel;
            emit PixelPressed(*pixel, event->modifiers());
        }
    QWidget::mousePressEvent(event);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && lineFrom_) {
        // The ends are copied and cleared before the emit, so a handler of LineDragged already
        // sees no line in progress.
        const QPoint from = *lineFrom_;
        const std::optional<QPoint> to = lineTo_;
        lineFrom_.reset();
        lineTo_.reset();
        update();
        // A Shift click released on the same pixel emits nothing.
        if (to && *to != from)
            emit LineDragged(from, *to);
    }
    QWidget::mouseReleaseEvent(event);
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
    if (lineFrom_ && lineTo_ && !image_.isNull()) {
        // The line being dragged, between the centres of its end pixels.
        const auto centre = [this](QPoint pixel) {
            // Pixel (3, 2) of a 10 x 10 image in a 200 x 100 box centres at (3.5 * 200 / 10, 2.5 *
            // 100 / 10) = (70, 25).
            return QPointF((pixel.x() + 0.5) * width() / image_.width(),
                           (pixel.y() + 0.5) * height() / image_.height());
        };
        QPainter painter(this);
        for (const auto& [colour, width] :
             {std::pair{QColor(0, 0, 0, 170), 3.0}, std::pair{QColor(0, 230, 255), 1.0}}) {
            painter.setPen(QPen(colour, width));
            painter.drawLine(centre(*lineFrom_), centre(*lineTo_));
        }
    }
}
