#pragma once

#include <QList>
#include <QWidget>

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    QColor titleColour_;
    QList<QLineSeries*> series_;
};
