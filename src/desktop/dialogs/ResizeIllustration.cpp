#include "desktop/dialogs/ResizeIllustration.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// A line from `from` to `to` with a filled head at `to`.
void Arrow(QPainter& painter, QPointF from, QPointF to)
{
    painter.drawLine(from, to);
    const QPointF along = to - from;
    const double length = std::hypot(along.x(), along.y());
    if (length <= 0)
        return;
    const QPointF unit = along / length;
    const QPointF normal(-unit.y(), unit.x());
    QPainterPath head;
    head.moveTo(to);
    head.lineTo(to - unit * 7 + normal * 3.5);
    head.lineTo(to - unit * 7 - normal * 3.5);
    head.closeSubpath();
    painter.fillPath(head, painter.pen().color());
}

} // namespace

ResizeIllustration::ResizeIllustration(QWidget* parent) : QWidget(parent) {}

void ResizeIllustration::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    QFont small = font();
    small.setPixelSize(std::max(10, height() / 10));
    small.setItalic(true);
    painter.setFont(small);
    const QFontMetrics metrics(small);

    // The stretched picture: the dashed rectangle filling most of the box.
    const double margin = metrics.height() + 6;
    const QRectF target(margin, margin, width() - margin - 6, height() - margin - 6);
    // The picture before scaling: the smaller rectangle at the same corner.
    const QRectF source(target.left(), target.top(), target.width() * 0.55, target.height() * 0.55);

    painter.setPen(QPen(QColor(0, 0, 160), 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(target);
    painter.setPen(QPen(Qt::black, 1.2));
    painter.setBrush(QColor(210, 225, 245));
    painter.drawRect(source);

    // Stretching: arrows from the small rectangle's far corner toward the large one's.
    painter.setPen(QPen(QColor(0, 0, 160), 1, Qt::DotLine));
    painter.drawLine(source.bottomRight(), target.bottomRight());
    painter.drawLine(source.topRight(), target.topRight());
    painter.drawLine(source.bottomLeft(), target.bottomLeft());

    // The arrows a (width) along the top edge and b (height) along the left edge.
    painter.setPen(QPen(Qt::black, 1.2));
    const double above = source.top() - metrics.height() / 2.0 - 2;
    Arrow(painter, QPointF(source.left(), above), QPointF(source.right(), above));
    painter.drawText(QPointF(source.center().x() - metrics.horizontalAdvance(QStringLiteral("a")) / 2.0, above - 3),
                     QStringLiteral("a"));
    const double beside = source.left() - metrics.height() / 2.0 - 2;
    Arrow(painter, QPointF(beside, source.top()), QPointF(beside, source.bottom()));
    painter.drawText(QPointF(beside - metrics.horizontalAdvance(QStringLiteral("b")) - 3,
                             source.center().y() + metrics.ascent() / 2.0),
                     QStringLiteral("b"));
}
