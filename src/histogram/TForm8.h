#pragma once

#include "histogram/Histogram.h"

#include <QStackedWidget>
#include <QWidget>

#include <array>

class DepthChartView;
class QChart;
class QChartView;
class QCheckBox;
class QLineSeries;
class QValueAxis;

// One chart of the histogram window: a flat line chart, or its depth view.
class HistogramChart : public QStackedWidget {
    Q_OBJECT
public:
    HistogramChart(const QString& title, QWidget* parent = nullptr);

    // Appends the 256 fractions of one fill to the three series, after the
    // points they hold.
    void Append(const HistogramFractions& fractions);
    // The colour each point was added with: red, green (darker than the lime
    // of its line) and blue. The chart does not draw point marks, so the
    // colours are kept here rather than in the chart's per-point settings,
    // which cost far more for the thousands of points a session gathers.
    QColor PointColour(int seriesIndex, int point) const;
    void SetView3D(bool depth);
    bool View3D() const;
    // The title over the flat chart and the depth view.
    void SetTitle(const QString& title);

    QChart* chart;
    QChartView* flatView;
    DepthChartView* depthView;
    std::array<QLineSeries*, 3> series;

private:
    std::array<QList<QColor>, 3> pointColours_;
    QValueAxis* axisX_;
    QValueAxis* axisY_;
};

// The histogram window: the opened picture's distribution above, the
// processed picture's below, one line per channel. Modeless; points
// accumulate while the program runs.
class TForm8 : public QWidget {
    Q_OBJECT
public:
    explicit TForm8(QWidget* parent = nullptr);

    void FillOriginalHistogram(const PictureStore& store);
    void FillProcessedHistogram(const PictureStore& store);
    // Shows the window, or brings it to the front when it is shown already.
    void ShowWindow();

    HistogramChart* Chart1;
    QLineSeries* redseries;
    QLineSeries* greenseries;
    QLineSeries* blueseries;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QCheckBox* CheckBox4;
    HistogramChart* Chart2;
    QLineSeries* LineSeries1;
    QLineSeries* LineSeries2;
    QLineSeries* LineSeries3;
    QCheckBox* CheckBox5;
    QCheckBox* CheckBox6;
    QCheckBox* CheckBox7;
    QCheckBox* CheckBox8;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Sets every text of the window in the current language.
    void Retranslate();
};
