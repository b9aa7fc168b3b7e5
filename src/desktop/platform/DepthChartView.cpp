#include "desktop/platform/DepthChartView.h"

#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The points as drawn at `step` data units per pixel: where several points
// fall into one pixel column, the lowest and the highest of them, in the
// order they come. The line looks the same and costs the width of the plot,
// however many fills the series has gathered.
QList<QPointF> Envelope(const QList<QPointF>& points, double step)
{
    if (points.size() <= 2 || step <= 0)
        return points;
    QList<QPointF> kept;
    qsizetype i = 0;
    while (i < points.size()) {
        const long long column = static_cast<long long>(points[i].x() / step);
        QPointF low = points[i];
        QPointF high = points[i];
        qsizetype lowAt = i;
        qsizetype highAt = i;
        for (++i; i < points.size() && static_cast<long long>(points[i].x() / step) == column; ++i) {
            if (points[i].y() < low.y()) {
                low = points[i];
                lowAt = i;
            }
            if (points[i].y() > high.y()) {
                high = points[i];
                highAt = i;
            }
        }
        if (lowAt == highAt) {
            kept << low;
        } else if (lowAt < highAt) {
            kept << low << high;
        } else {
            kept << high << low;
        }
    }
    return kept;
}

} // namespace

DepthChartView::DepthChartView(QWidget* parent) : QWidget(parent) {}

void DepthChartView::SetTitle(const QString& title, const QColor& colour)
{
    title_ = title;
    titleColour_ = colour;
    update();
}

void DepthChartView::SetSeries(const QList<QLineSeries*>& series)
{
    series_ = series;
    update();
}

void DepthChartView::SetFlatChart(const QChart* chart)
{
    flatChart_ = chart;
    update();
}

QFont DepthChartView::TitleFont() const
{
    if (flatChart_)
        return flatChart_->titleFont();
    QFont titleFont = font();
    titleFont.setPixelSize(13);
    return titleFont;
}

DepthChartView::Frame DepthChartView::Lay() const
{
    const QFontMetricsF metrics(font());
    const QFontMetricsF titleMetrics(TitleFont());
    Frame frame;
    if (flatChart_ && flatChart_->plotArea().isValid() && flatChart_->size().toSize() == size()) {
        // The flat chart fills its view, so its coordinates are this view's.
        frame.box = flatChart_->plotArea();
        const QLegend* legend = flatChart_->legend();
        frame.legend = legend && legend->isVisible() ? legend->geometry() : QRectF();
        const double titleBottom = frame.legend.isValid() ? frame.legend.top() : frame.box.top() - metrics.height();
        frame.title = QRectF(0, 0, width(), std::max(titleMetrics.height(), titleBottom));
        return frame;
    }
    // Without a laid-out flat chart: title, legend, then the box, each clear of the next.
    frame.title = QRectF(0, 2, width(), titleMetrics.height() + 4);
    frame.legend = QRectF(0, frame.title.bottom() + 2, width(), metrics.height() + 4);
    const double left = metrics.horizontalAdvance(QStringLiteral("0.000")) + 10;
    const double top = frame.legend.bottom() + metrics.height() / 2 + 4;
    frame.box = QRectF(left, top, width() - left - 10, height() - top - metrics.height() - 10);
    return frame;
}

void DepthChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    const QFontMetrics metrics(font());
    const Frame frame = Lay();

    painter.setFont(TitleFont());
    painter.setPen(titleColour_);
    painter.drawText(frame.title, Qt::AlignHCenter | Qt::AlignVCenter, title_);
    painter.setFont(font());

    // The legend: a swatch and the name of each visible series, centred in a row.
    QList<const QLineSeries*> shown;
    for (const QLineSeries* series : series_)
        if (series->isVisible())
            shown << series;
    if (frame.legend.isValid() && !shown.isEmpty()) {
        const int swatch = std::max(6, metrics.ascent() - 2);
        const int gap = 4;
        const int spacing = 12;
        double rowWidth = 0;
        for (const QLineSeries* series : shown)
            rowWidth += swatch + gap + metrics.horizontalAdvance(series->name()) + spacing;
        rowWidth -= spacing;
        double x = frame.legend.center().x() - rowWidth / 2;
        const double middle = frame.legend.center().y();
        for (const QLineSeries* series : shown) {
            painter.fillRect(QRectF(x, middle - swatch / 2.0, swatch, swatch), series->color());
            x += swatch + gap;
            painter.setPen(Qt::black);
            painter.drawText(QPointF(x, middle + (metrics.ascent() - metrics.descent()) / 2.0), series->name());
            x += metrics.horizontalAdvance(series->name()) + spacing;
        }
    }

    // The extent of the data over all series, visible or not, as the flat chart shows it.
    double maxX = 255;
    double maxY = 0;
    for (const QLineSeries* series : series_)
        for (const QPointF& point : series->points()) {
            maxX = std::max(maxX, point.x());
            maxY = std::max(maxY, point.y());
        }
    if (maxY <= 0)
        maxY = 1;

    // Front plane of the plot and the step back of each series' layer: the
    // front plane and the layers behind it together fill the box.
    const int layers = std::max(1, static_cast<int>(series_.size()));
    const QPointF layerStep(std::min(24.0, frame.box.width() / 20.0), -std::min(16.0, frame.box.height() / 14.0));
    const QRectF front(frame.box.left(), frame.box.top() - layers * layerStep.y(),
                       frame.box.width() - layers * layerStep.x(), frame.box.height() + layers * layerStep.y());
    if (front.width() < 10 || front.height() < 10)
        return;
    auto project = [&](double x, double y, double depth) {
        return QPointF(front.left() + x / maxX * front.width() + depth * layerStep.x(),
                       front.bottom() - y / maxY * front.height() + depth * layerStep.y());
    };

    // Walls: the back wall at full depth, the floor and the left wall joining it to the front.
    const double back = layers;
    painter.setPen(QPen(QColor(160, 160, 160), 1));
    painter.setBrush(QColor(246, 246, 246));
    painter.drawPolygon(
        QPolygonF({project(0, 0, back), project(maxX, 0, back), project(maxX, maxY, back), project(0, maxY, back)}));
    painter.setBrush(QColor(232, 232, 232));
    painter.drawPolygon(
        QPolygonF({project(0, 0, 0), project(maxX, 0, 0), project(maxX, 0, back), project(0, 0, back)}));
    painter.setBrush(QColor(238, 238, 238));
    painter.drawPolygon(
        QPolygonF({project(0, 0, 0), project(0, 0, back), project(0, maxY, back), project(0, maxY, 0)}));

    // Grid and axis labels, following the walls.
    painter.setPen(QPen(QColor(200, 200, 200), 1, Qt::DotLine));
    const int yTicks = 4;
    for (int t = 0; t <= yTicks; ++t) {
        const double y = maxY * t / yTicks;
        painter.drawLine(project(0, y, 0), project(0, y, back));
        painter.drawLine(project(0, y, back), project(maxX, y, back));
    }
    const int xTicks = std::max(1, static_cast<int>(std::round(maxX / 256.0)) * 2);
    for (int t = 0; t <= xTicks; ++t) {
        const double x = maxX * t / xTicks;
        painter.drawLine(project(x, 0, 0), project(x, 0, back));
        painter.drawLine(project(x, 0, back), project(x, maxY, back));
    }
    painter.setPen(Qt::black);
    for (int t = 0; t <= yTicks; ++t) {
        const QPointF at = project(0, maxY * t / yTicks, 0);
        const QString label = QString::number(maxY * t / yTicks, 'f', 3);
        painter.drawText(QPointF(at.x() - metrics.horizontalAdvance(label) - 4, at.y() + metrics.ascent() / 2.0),
                         label);
    }
    for (int t = 0; t <= xTicks; ++t) {
        const QPointF at = project(maxX * t / xTicks, 0, 0);
        const QString label = QString::number(std::round(maxX * t / xTicks));
        painter.drawText(QPointF(at.x() - metrics.horizontalAdvance(label) / 2.0, at.y() + metrics.ascent() + 3),
                         label);
    }

    // The ribbons, back to front so the nearer ones cover the farther.
    for (int k = static_cast<int>(series_.size()) - 1; k >= 0; --k) {
        const QLineSeries* series = series_[k];
        if (!series->isVisible() || series->count() == 0)
            continue;
        const QList<QPointF> points = Envelope(series->points(), maxX / std::max(1.0, front.width()));
        const double near = k + 0.15;
        const double far = k + 0.85;
        QPolygonF front;
        front.reserve(points.size());
        for (const QPointF& point : points)
            front << project(point.x(), point.y(), near);
        QPolygonF ribbon = front;
        ribbon.reserve(2 * points.size());
        for (auto point = points.crbegin(); point != points.crend(); ++point)
            ribbon << project(point->x(), point->y(), far);
        const QColor colour = series->color();
        // The ribbon's face is filled without antialiasing: with a thousand
        // narrow spikes it would cost several times the rest of the paint.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour.lighter(160));
        painter.drawPolygon(ribbon);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(colour, 1));
        painter.drawPolyline(front);
    }
}
