/*
 * Draws one picture at a frame (origin and zoom) set from outside, with an optional shape and a
 * crosshair over it, and turns mouse and wheel input into signals instead of acting on them. Each
 * setter stores its state and asks for a repaint only when the value really changes; the crosshair
 * setter repaints just the regions the old and new crosshair cover. paintEvent reads picture_,
 * frame_, shape_ and crosshair_ and draws in that order: background, picture, shape, crosshair. A
 * left press starts either a selection (while selecting_ is on) or a pan that may end as a click,
 * and move and release carry that same gesture on.
 */
#include "desktop/windows/ComparePane.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// How far the crosshair (a light line on a dark one, seen on any picture)
// reaches beyond the pixel's block.
constexpr int CrosshairReach = 2;

} // namespace

ComparePane::ComparePane(QWidget* parent) : QWidget(parent)
{
    // With tracking on, moves without a button also reach mouseMoveEvent, so Hovered follows the
    // cursor at all times.
    setMouseTracking(true);
    // paintEvent fills every part of the area it is asked for, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
}

void ComparePane::SetPicture(QImage picture)
{
    // The whole pane is repainted, as every block may have changed.
    picture_ = std::move(picture);
    update();
}

void ComparePane::SetFrame(const PaneFrame& frame)
{
    // A frame with the same origin and zoom is ignored altogether, not even stored, so repeated
    // UpdateFrames calls from the window cost no repaint.
    if (frame.originX == frame_.originX && frame.originY == frame_.originY && frame.zoom == frame_.zoom)
        return;
    frame_ = frame;
    update();
}

void ComparePane::SetCrosshair(std::optional<PixelPoint> pixel)
{
    if (pixel == crosshair_)
        return;
    // The old region is invalidated before crosshair_ changes and the new one after, so only the
    // strips left and entered are repainted.
    if (crosshair_)
        update(CrosshairRegion(*crosshair_));
    crosshair_ = pixel;
    if (crosshair_)
        update(CrosshairRegion(*crosshair_));
}

void ComparePane::SetShape(std::optional<PaneShape> shape)
{
    if (shape == shape_)
        return;
    shape_ = shape;
    update();
}

std::optional<PixelPoint> ComparePane::PixelAt(QPointF position) const
{
    // Without a picture no point of the pane has a pixel.
    if (picture_.isNull())
        return std::nullopt;
    return frame_.PixelAt(position.x(), position.y(), picture_.width(), picture_.height());
}

QRectF ComparePane::PixelBlock(PixelPoint pixel) const
{
    // Example: origin (10, 5), zoom 4, pixel (3, 2) gives the rectangle (22, 13, 4, 4).
    return {frame_.originX + pixel.x * frame_.zoom, frame_.originY + pixel.y * frame_.zoom, frame_.zoom, frame_.zoom};
}

QRegion ComparePane::CrosshairRegion(PixelPoint pixel) const
{
    // The frame drawn round the block sits 1 beyond it with a 3-wide pen, so it reaches 2.5 past
    // the block; growing the block by CrosshairReach + 1 = 3 covers that. Example: block (22, 13,
    // 4, 4) becomes (19, 10, 10, 10).
    const QRect block = PixelBlock(pixel).toAlignedRect().adjusted(-CrosshairReach - 1, -CrosshairReach - 1,
                                                                   CrosshairReach + 1, CrosshairReach + 1);
    QRegion region(block);
    // A full-height and a full-width strip as wide as the grown block hold the four lines, which
    // run along the block's centre lines to the pane's edges.
    region += QRect(block.left(), 0, block.width(), height());
    region += QRect(0, block.top(), width(), block.height());
    return region;
}

void ComparePane::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    std::optional<std::pair<QRectF, QRectF>> drawn; // where in the pane, from where in the picture
    if (!picture_.isNull()) {
        // The area's right and bottom are passed one past the last pixel, so the range is half
        // open.
        const PixelRect shown = frame_.VisiblePixels(area.left(), area.top(), area.right() + 1.0, area.bottom() + 1.0,
                                                     picture_.width(), picture_.height());
        // first is where in the pane, second the source rectangle in the picture. Example: origin
        // x 10, zoom 4, shown columns 3 to 7 give pane x 22, width 16, and picture x 3, width 4.
        if (!shown.Empty())
            drawn = {QRectF(frame_.originX + shown.x0 * frame_.zoom, frame_.originY + shown.y0 * frame_.zoom,
                            (shown.x1 - shown.x0) * frame_.zoom, (shown.y1 - shown.y0) * frame_.zoom),
                     QRectF(shown.x0, shown.y0, shown.x1 - shown.x0, shown.y1 - shown.y0)};
    }
    // Only what the picture leaves uncovered is filled: at a large zoom, nothing.
    QRegion background(area);
    // The aligned rectangle rounds outward, so its edge pixels may be only partly covered by the
    // picture; shrinking it by one keeps those in the fill, painted before the picture is drawn
    // over them, so no seam is left at a fractional origin.
    if (drawn)
        background -= drawn->first.toAlignedRect().adjusted(1, 1, -1, -1);
    for (const QRect& part : background)
        painter.fillRect(part, palette().color(QPalette::Mid));
    if (drawn) {
        // Nearest-neighbour: every picture pixel a block of its own colour.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // drawImage scales the source rectangle to the destination one.
        painter.drawImage(drawn->first, picture_, drawn->second);
    }
    if (shape_) {
        // A dark line under a light one, seen on any picture.
        const PixelPoint a = shape_->from;
        const PixelPoint b = shape_->to;
        // The union of the blocks of the smallest and largest corners covers both end pixels
        // whole. Example: from (5, 2) to (1, 7) unites the blocks of (1, 2) and (5, 7).
        const QRectF corners = PixelBlock({std::min(a.x, b.x), std::min(a.y, b.y)})
                                   .united(PixelBlock({std::max(a.x, b.x), std::max(a.y, b.y)}));
        // Two passes: the wide dark pen first, then the thin light one on top of it.
        for (const auto& [colour, width] :
             {std::pair{QColor(0, 0, 0, 170), 3.0}, std::pair{QColor(0, 230, 255), 1.0}}) {
            painter.setPen(QPen(colour, width));
            painter.setBrush(Qt::NoBrush);
            switch (shape_->kind) {
            case PaneShape::Kind::Line: painter.drawLine(PixelBlock(a).center(), PixelBlock(b).center()); break;
            case PaneShape::Kind::Rectangle: painter.drawRect(corners); break;
            case PaneShape::Kind::Ellipse: painter.drawEllipse(corners); break;
            }
        }
    }
    if (!crosshair_)
        return;
    // Lines up to the pixel's block and round it, so the pixel itself stays visible.
    const QRectF block = PixelBlock(*crosshair_).adjusted(-1, -1, 1, 1);
    const double x = block.center().x();
    const double y = block.center().y();
    const QLineF lines[] = {{x, 0, x, block.top()},
                            {x, block.bottom(), x, static_cast<double>(height())},
                            {0, y, block.left(), y},
                            {block.right(), y, static_cast<double>(width()), y}};
    for (const auto& [colour, width] : {std::pair{QColor(0, 0, 0, 160), 3.0}, std::pair{QColor(255, 230, 0), 1.0}}) {
        painter.setPen(QPen(colour, width));
        painter.setBrush(Qt::NoBrush);
        painter.drawLines(lines, 4);
        painter.drawRect(block);
    }
}

void ComparePane::mouseMoveEvent(QMouseEvent* event)
{
    // A selection in progress takes precedence over panning.
    if (selectFrom_ && (event->buttons() & Qt::LeftButton))
        emit Selecting(*selectFrom_, event->position(), false);
    else if (dragFrom_ && (event->buttons() & Qt::LeftButton)) {
        const QPointF delta = event->position() - *dragFrom_;
        // The start moves with each event, so each Dragged carries only the step since the last
        // move.
        dragFrom_ = event->position();
        // Once the total distance from the press reaches the platform's drag distance the gesture
        // is no longer a click; smaller moves still pan, and the release still counts as a click.
        if (clickFrom_ && (event->position() - *clickFrom_).manhattanLength() >= QApplication::startDragDistance())
            clickFrom_.reset();
        emit Dragged(delta);
    }
    // Hovered is sent on every move, during a drag as well.
    emit Hovered(event->position());
}

void ComparePane::mousePressEvent(QMouseEvent* event)
{
    // selecting_ is read only at the press, so switching tools mid-drag does not change the
    // gesture already under way.
    if (event->button() == Qt::LeftButton && selecting_) {
        selectFrom_ = event->position();
    } else if (event->button() == Qt::LeftButton) {
        dragFrom_ = event->position();
        clickFrom_ = event->position();
        setCursor(Qt::ClosedHandCursor);
    }
    QWidget::mousePressEvent(event);
}

void ComparePane::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && selectFrom_) {
        const QPointF from = *selectFrom_;
        // Cleared before the final Selecting, so the gesture has ended by the time it is received.
        selectFrom_.reset();
        emit Selecting(from, event->position(), true);
    } else if (event->button() == Qt::LeftButton) {
        dragFrom_.reset();
        setCursor(Qt::CrossCursor);
        // Only a press that never moved as far as a drag gives a click.
        if (clickFrom_) {
            clickFrom_.reset();
            emit Clicked(event->position());
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void ComparePane::wheelEvent(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        // Only the sign of the vertical turn counts: one step for each wheel event, however large.
        const int steps = angle.y() > 0 ? 1 : angle.y() < 0 ? -1 : 0;
        if (steps != 0)
            emit ZoomTurned(event->position(), steps);
    } else {
        // A notch moves the view by 48 pane pixels; Shift turns it sideways.
        QPointF delta = event->pixelDelta().isNull() ? QPointF(angle) / 120.0 * 48.0 : QPointF(event->pixelDelta());
        // Shift turns a purely vertical scroll sideways; a delta that already has a horizontal
        // part is left as it is.
        if ((event->modifiers() & Qt::ShiftModifier) && delta.x() == 0)
            delta = QPointF(delta.y(), 0);
        if (!delta.isNull())
            emit Scrolled(delta);
    }
    // Accepted in every case, so the wheel does not reach the parent.
    event->accept();
}

void ComparePane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Sent after the base handler, when width() and height() already have the new size.
    emit Resized();
}
