#pragma once

#include "engine/commands/Commands.h"
#include "engine/measure/LineProfile.h"
#include "engine/measure/RegionStatistics.h"

#include <QWidget>

#include <functional>

class HistogramBars;
class PictureStore;
class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QPushButton;
class QTableWidget;

// The line profile of a line drawn on the source or the result: the three
// channels plotted along it, the sampling rule under the plot, the values
// under the cursor; copy as text, save as CSV or PNG. It measures the same
// line anew whenever the store changes (Remeasure).
class ProfileWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProfileWindow(const PictureStore& store, QWidget* parent = nullptr);

    void Measure(MeasurePoint from, MeasurePoint to, MeasuredPicture of);
    void Remeasure();
    const LineProfile& Profile() const { return profile_; }
    MeasuredPicture Of() const { return of_; }
    // The readout of the sample nearest to step `step` of the line.
    void ShowReadoutAt(double step);

    QChartView* Chart;
    QLabel* LineLabel;
    QLabel* RuleLabel;
    QLabel* ReadoutLabel;
    QPushButton* CopyButton;
    QPushButton* SaveCsvButton;
    QPushButton* SavePngButton;
    // Where the saves go: a file dialog, replaced in tests.
    std::function<QString(const QString& title, const QString& filter, const QString& suffix)> ChooseSavePath;
    std::function<void(const QString&)> ShowMessage;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Retranslate();
    void Plot();
    void SaveCsv();
    void SavePng();

    const PictureStore& store_;
    QChart* chart_;
    QLineSeries* series_[3];
    MeasurePoint from_;
    MeasurePoint to_;
    MeasuredPicture of_ = MeasuredPicture::Source;
    LineProfile profile_;
};

// The statistics of a rectangle or ellipse drawn on the source or the
// result: a table per channel and the region's histogram; copy, save as CSV.
// It measures the same region anew whenever the store changes (Remeasure).
class RegionStatisticsWindow : public QWidget {
    Q_OBJECT
public:
    explicit RegionStatisticsWindow(const PictureStore& store, QWidget* parent = nullptr);

    void Measure(const MeasureRegion& region, MeasuredPicture of);
    void Remeasure();
    const RegionStatistics& Statistics() const { return statistics_; }
    MeasuredPicture Of() const { return of_; }

    QLabel* RegionLabel;
    QTableWidget* Table;
    HistogramBars* Histogram;
    QPushButton* CopyButton;
    QPushButton* SaveCsvButton;
    std::function<QString(const QString& title, const QString& filter, const QString& suffix)> ChooseSavePath;
    std::function<void(const QString&)> ShowMessage;

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    void Fill();

    const PictureStore& store_;
    MeasureRegion region_;
    MeasuredPicture of_ = MeasuredPicture::Source;
    RegionStatistics statistics_;
};

// What a measurement that could not be made says, in the interface's language.
QString MeasureRefusalText(MeasureRefusal refusal);
