/*
 * Draws a 256-point gray mapping on a white chart. SetCurve stores the curve and requests a
 * repaint. PlotArea leaves margins for the title and the 0 and 255 marks, Line maps each x and its
 * shown value into that area, and DrawnValues inverts Line's vertical mapping. A paint draws the
 * title, frame and marks, then either a notice when the curve does not run or the line in segments
 * coloured by clipping.
 */
#include "desktop/dialogs/MappingCurveView.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

MappingCurveView::MappingCurveView(QWidget* parent) : QWidget(parent) {}

void MappingCurveView::SetCurve(const MappingCurve& curve)
{
    curve_ = curve;
    update();
}

QFont MappingCurveView::SmallFont() const
{
    QFont small = font();
    // A fixed pixel size keeps the marks and margins the same whatever the widget's font is.
    small.setPixelSize(10);
    return small;
}

QRectF MappingCurveView::PlotArea() const
{
    const QFontMetricsF metrics(SmallFont());
    // The title above, the marks 0 and 255 left of the vertical axis and below the horizontal one.
    const double left = metrics.horizontalAdvance(QStringLiteral("255")) + 6;
    const double top = metrics.height() + 4;
    const double right = width() - metrics.horizontalAdvance(QStringLiteral("255")) / 2 - 2;
    const double bottom = height() - metrics.height() - 4;
    return {QPointF(left, top), QPointF(right, bottom)};
}

QPolygonF MappingCurveView::Line() const
{
    const QRectF area = PlotArea();
    QPolygonF line;
    for (int x = 0; x < 256; ++x)
        line << QPointF(area.left() + area.width() * x / 255.0,
                        area.bottom() - area.height() * curve_.shown[static_cast<std::size_t>(x)] / 255.0);
    return line;
}

std::vector<int> MappingCurveView::DrawnValues() const
{
    const QRectF area = PlotArea();
    std::vector<int> values;
    for (const QPointF& point : Line())
        values.push_back(static_cast<int>(std::lround((area.bottom() - point.y()) * 255.0 / area.height())));
    return values;
}

void MappingCurveView::changeEvent(QEvent* event)
{
    // The title and notes go through tr in paintEvent, so a repaint is enough to show them in the
    // new language.
    if (event->type() == QEvent::LanguageChange)
        update();
    QWidget::changeEvent(event);
}

void MappingCurveView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    painter.setFont(SmallFont());
    const QFontMetricsF metrics(SmallFont());
    const QRectF area = PlotArea();
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, 1, width(), metrics.height()), Qt::AlignHCenter, tr("实际映射 g = f(x)"));
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(area);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, area.bottom() - metrics.height() / 2, area.left() - 3, metrics.height()), Qt::AlignRight,
                     QStringLiteral("0"));
    painter.drawText(QRectF(0, area.top() - metrics.height() / 2, area.left() - 3, metrics.height()), Qt::AlignRight,
                     QStringLiteral("255"));
    const double markWidth = metrics.horizontalAdvance(QStringLiteral("255"));
    painter.drawText(QRectF(area.right() - markWidth / 2, area.bottom() + 2, markWidth, metrics.height()),
                     Qt::AlignHCenter, QStringLiteral("255"));
    // When the curve does not run, the notice takes the place of the line, and no legend is drawn.
    if (!curve_.runs) {
        painter.drawText(area.adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, tr("这组参数不改变图像"));
        return;
    }
    // Black where the shown value is the stored one, red where it was clipped.
    bool anyClipped = false;
    // Scans all 256 values so the legend appears when any value is clipped.
    for (int x = 0; x < 256; ++x)
        anyClipped |= curve_.Clipped(x);
    if (anyClipped) {
        painter.setPen(QColor(220, 0, 0));
        // The legend sits under the axis, left of the lower 255 mark.
        painter.drawText(QRectF(area.left(), area.bottom() + 2, area.width() - markWidth, metrics.height()),
                         Qt::AlignLeft, tr("红色：显示时截断"));
    }
    const QPolygonF line = Line();
    for (int x = 1; x < 256; ++x) {
        // A segment is red if either of its ends is clipped. If only x = 10 is clipped, the
        // segments from 9 to 10 and from 10 to 11 are red.
        const bool clipped = curve_.Clipped(x) || curve_.Clipped(x - 1);
        painter.setPen(QPen(clipped ? QColor(220, 0, 0) : QColor(0, 0, 128), 1.5));
        painter.drawLine(line[x - 1], line[x]);
    }
}
