#pragma once

#include "engine/histogram/Histogram.h"

#include <QImage>
#include <QStackedWidget>
#include <QWidget>

#include <array>
#include <functional>

class DepthChartView;
class QChart;
class QChartView;
class QCheckBox;
class QLineSeries;
class QPushButton;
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
    // The chart as it is shown, flat or in depth, at the screen's resolution.
    QImage Picture();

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
class HistogramWindow : public QWidget {
    Q_OBJECT
public:
    explicit HistogramWindow(QWidget* parent = nullptr);

    void FillOriginalHistogram(const PictureStore& store);
    void FillProcessedHistogram(const PictureStore& store);
    // Shows the window, or brings it to the front when it is shown already.
    void ShowWindow();

    // Both charts as they are shown, as one picture.
    QImage ChartsPicture();
    // Copies a picture of the charts to the clipboard.
    void CopyPicture(const QImage& picture);
    // Asks for a file and writes the picture there as a PNG.
    void SavePicture(const QImage& picture);

    // The file dialog of the PNG save; tests replace it.
    std::function<QString()> ChooseSavePath;
    // How a failed save reaches the user; tests replace it.
    std::function<void(const QString&)> ShowMessage;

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
    // Beside the check boxes, below them: both charts to the clipboard or a PNG file.
    QPushButton* CopyButton;
    QPushButton* SavePngButton;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Sets every text of the window in the current language.
    void Retranslate();
    // Each chart's own menu: that chart alone to the clipboard or a file.
    void AddChartMenu(HistogramChart* chart);

    QList<std::pair<QAction*, const char*>> actionTexts_;
};
