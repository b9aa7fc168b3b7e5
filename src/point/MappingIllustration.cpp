/*
 * Paints a fixed sketch of a gray-level mapping: a white background, two labelled axes, dashed
 * guides from marked points to both axes with their names, and the mapping's curve in navy from
 * the origin to the point (Mf, Mg). Font size and margins follow the widget's size, so the sketch
 * scales with it.
 */
#include "point/MappingIllustration.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

MappingIllustration::MappingIllustration(Curve curve, QWidget* parent) : QWidget(parent), curve_(curve) {}

void MappingIllustration::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    QFont small = font();
    // The label font grows with the widget at one twelfth of its height, but is never below 9
    // pixels.
    small.setPixelSize(std::max(9, height() / 12));
    painter.setFont(small);
    const QFontMetrics metrics(small);

    // The chart's frame: origin at the lower left, room for the axis names.
    const int left = metrics.horizontalAdvance(QStringLiteral("Mg")) + 8;
    const int bottom = height() - metrics.height() - 6;
    const int right = width() - metrics.horizontalAdvance(QStringLiteral("f(x,y)")) / 2 - 6;
    const int top = metrics.height() + 4;
    const QPointF origin(left, bottom);
    // Maps unit coordinates onto the frame: at(0,0) is the origin and at(1,1) the top right
    // corner, with y growing upward.
    auto at = [&](double x, double y) { // x, y in 0..1
        return QPointF(left + x * (right - left), bottom - y * (bottom - top));
    };

    QPen axisPen(Qt::black, 1.2);
    painter.setPen(axisPen);
    painter.drawLine(origin, QPointF(right + 4, bottom));
    painter.drawLine(origin, QPointF(left, top - 4));
    painter.drawText(QPointF(left - metrics.horizontalAdvance(QStringLiteral("0")) - 3, bottom + metrics.ascent()),
                     QStringLiteral("0"));
    painter.drawText(QPointF(right - metrics.horizontalAdvance(QStringLiteral("f(x,y)")), bottom + metrics.height()),
                     QStringLiteral("f(x,y)"));
    painter.drawText(QPointF(left + 4, top - 2), QStringLiteral("g(x,y)"));

    QPen guidePen(Qt::gray, 1, Qt::DashLine);
    auto guide = [&](QPointF point, const QString& xName, const QString& yName) {
        painter.setPen(guidePen);
        painter.drawLine(point, QPointF(point.x(), bottom));
        painter.drawLine(point, QPointF(left, point.y()));
        painter.setPen(axisPen);
        painter.drawText(QPointF(point.x() - metrics.horizontalAdvance(xName) / 2.0, bottom + metrics.ascent() + 1),
                         xName);
        painter.drawText(QPointF(left - metrics.horizontalAdvance(yName) - 3, point.y() + metrics.ascent() / 2.0),
                         yName);
    };

    // The curve ends at 92% of each axis, so both axes run on past its end point.
    const QPointF end = at(0.92, 0.92);
    QPainterPath path(origin);
    switch (curve_) {
    case Curve::Linear: {
        const QPointF first = at(0.3, 0.18);
        const QPointF second = at(0.62, 0.74);
        guide(first, QStringLiteral("a"), QStringLiteral("c"));
        guide(second, QStringLiteral("b"), QStringLiteral("d"));
        path.lineTo(first);
        path.lineTo(second);
        path.lineTo(end);
        break;
    }
    case Curve::Logarithmic:
    case Curve::Exponential:
        // The curve is sampled at 64 points, and each curve is normalised so that x = 1 gives y =
        // 1; e.g. the logarithmic curve at x = 0.5 gives log(21)/log(41), about 0.82. Both
        // coordinates are then scaled by 0.92, so the last point is end.
        for (int step = 1; step <= 64; ++step) {
            const double x = step / 64.0;
            const double y = curve_ == Curve::Logarithmic ? std::log1p(x * 40) / std::log1p(40.0)
                                                          : std::expm1(x * 4) / std::expm1(4.0);
            path.lineTo(at(x * 0.92, y * 0.92));
        }
        break;
    }
    guide(end, QStringLiteral("Mf"), QStringLiteral("Mg"));
    painter.setPen(QPen(QColor(0, 0, 128), 2));
    painter.drawPath(path);
}
