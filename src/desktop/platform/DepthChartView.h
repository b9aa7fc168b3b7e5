#pragma once

#include <QList>
#include <QWidget>

class QChart;
class QLineSeries;

// The depth view of a line chart, which the chart library does not have: each
// visible series is drawn as a ribbon standing behind the previous one, in an
// oblique projection, with the walls and axes following it. Painted with
// QPainter alone, so it renders on every platform without OpenGL.
class DepthChartView : public QWidget {
    Q_OBJECT
public:
    explicit DepthChartView(QWidget* parent = nullptr);

    void SetTitle(const QString& title, const QColor& colour);
    // The series to draw, front first; the view reads their points, colours
    // and visibility each time it paints.
    void SetSeries(const QList<QLineSeries*>& series);
    // The flat chart this view stands in for, drawn at the same size: the
    // depth view takes its title band, its legend and its plot area, so
    // switching between the two moves nothing but the lines.
    void SetFlatChart(const QChart* chart);

    // Where the title, the legend and the box (walls and depth included) go.
    struct Frame {
        QRectF title;
        QRectF legend;
        QRectF box;
    };
    Frame Lay() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont TitleFont() const;

    QString title_;
    QColor titleColour_;
    QList<QLineSeries*> series_;
    const QChart* flatChart_ = nullptr;
};
