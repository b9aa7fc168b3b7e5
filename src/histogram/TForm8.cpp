/*
 * Builds the histogram window from two HistogramChart stacks, each holding one QChart with three
 * line series that can be shown flat or through a DepthChartView handed the same series. Each fill
 * appends 256 points per channel after the points already held, so the x axis grows with every
 * fill and a parallel list keeps each point's colour. Check boxes hide or show single series and
 * switch each stack between its flat and depth page. Retranslate runs once at construction and
 * again on every language change.
 */
#include "histogram/TForm8.h"

#include "platform/DepthChartView.h"
#include "platform/FormSetup.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QEvent>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>

namespace {
// The series colours red, lime, blue, and the point colours red, green, blue.
const QColor SeriesColours[3] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
const QColor PointColours[3] = {QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255)};
// These names go to the series themselves; the check boxes get their translated labels in
// Retranslate.
const char* SeriesTitles[3] = {"red", "green", "blue"};
} // namespace

HistogramChart::HistogramChart(const QString& title, QWidget* parent) : QStackedWidget(parent)
{
    chart = new QChart();
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(13);
    chart->setTitleFont(titleFont);
    chart->setTitleBrush(Qt::blue);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(2, 2, 2, 2));
    // The axes are made once and never replaced; Append only moves their ranges.
    axisX_ = new QValueAxis(chart);
    axisY_ = new QValueAxis(chart);
    axisX_->setRange(0, 255);
    axisX_->setLabelFormat(QStringLiteral("%d"));
    axisY_->setRange(0, 1);
    chart->addAxis(axisX_, Qt::AlignBottom);
    chart->addAxis(axisY_, Qt::AlignLeft);
    // Index k is both the series slot and the channel row read from fractions.p in Append, so the
    // order red, green, blue must match there.
    for (int k = 0; k < 3; ++k) {
        auto* line = new QLineSeries(chart);
        line->setName(QString::fromLatin1(SeriesTitles[k]));
        line->setColor(SeriesColours[k]);
        line->setPointsVisible(false);
        line->setPointLabelsVisible(false);
        chart->addSeries(line);
        line->attachAxis(axisX_);
        line->attachAxis(axisY_);
        series[static_cast<std::size_t>(k)] = line;
    }
    flatView = new QChartView(chart, this);
    flatView->setRenderHint(QPainter::Antialiasing);
    depthView = new DepthChartView(this);
    SetTitle(title);
    // The depth view draws from these same series objects, so changes to their points or
    // visibility must be followed by depthView->update().
    depthView->SetSeries({series[0], series[1], series[2]});
    depthView->SetFlatChart(chart);
    // The flat view is added first, so it is the page a new chart shows, which matches the 3d
    // boxes starting unchecked.
    addWidget(flatView);
    addWidget(depthView);
}

void HistogramChart::SetTitle(const QString& title)
{
    chart->setTitle(title);
    depthView->SetTitle(title, Qt::blue);
}

void HistogramChart::Append(const HistogramFractions& fractions)
{
    // The maximum covers old points as well as new ones, so the y range never shrinks below an
    // earlier fill's peak.
    double highest = 0;
    for (int k = 0; k < 3; ++k) {
        QLineSeries* line = series[static_cast<std::size_t>(k)];
        // The points so far and the new ones go in with one replace: appending
        // them one by one would lay out the whole line again for each point.
        QList<QPointF> points = line->points();
        // New points continue the x numbering: after one fill there are 256 points, so the second
        // fill lands at x 256 to 511.
        const int first = static_cast<int>(points.size());
        points.reserve(first + 256);
        for (int v = 0; v < 256; ++v)
            points.append(QPointF(first + v, fractions.p[k][v]));
        // Colours are inserted at the same index as the points, so the colour list and the series
        // stay the same length.
        pointColours_[static_cast<std::size_t>(k)].insert(first, 256, PointColours[k]);
        for (const QPointF& point : points)
            highest = std::max(highest, point.y());
        line->replace(points);
    }
    // One fill gives 256 points and the range 0 to 255; two fills give 512 points and the range 0
    // to 511.
    axisX_->setRange(0, std::max(255, static_cast<int>(series[0]->count()) - 1));
    // Five percent headroom above the peak: a highest fraction of 0.2 gives a top of 0.21; with
    // only zeros the axis stays at 0 to 1.
    axisY_->setRange(0, highest > 0 ? highest * 1.05 : 1.0);
    depthView->update();
}

QColor HistogramChart::PointColour(int seriesIndex, int point) const
{
    // QList::value returns a default, invalid QColor for an index past the points added so far.
    return pointColours_.at(static_cast<std::size_t>(seriesIndex)).value(point);
}

// The cast gives both branches one pointer type, since DepthChartView and QChartView differ.
void HistogramChart::SetView3D(bool depth) { setCurrentWidget(depth ? static_cast<QWidget*>(depthView) : flatView); }

bool HistogramChart::View3D() const { return currentWidget() == depthView; }

TForm8::TForm8(QWidget* parent) : QWidget(parent, Qt::Window)
{
    SetUpForm(*this, "Form8", QString());
    resize(658, 515);

    auto makeChart = [&](const char* name, const QString& title, int top) {
        auto* chart = new HistogramChart(title, this);
        chart->setObjectName(name);
        chart->setGeometry(8, top, 521, 249);
        return chart;
    };
    auto makeCheckBox = [&](const char* name, int top, bool checked) {
        auto* box = new QCheckBox(this);
        box->setObjectName(name);
        box->setGeometry(544, top, 97, 17);
        box->setChecked(checked);
        return box;
    };
    // Both charts sit at x 8 with height 249, tops 8 and 264; the check boxes sit at x 544, right
    // of the 521-wide charts.
    Chart1 = makeChart("Chart1", QString(), 8);
    redseries = Chart1->series[0];
    greenseries = Chart1->series[1];
    blueseries = Chart1->series[2];
    // The channel boxes start checked because new series are visible; the 3d box starts unchecked
    // because the flat page shows first.
    CheckBox1 = makeCheckBox("CheckBox1", 48, true);
    CheckBox2 = makeCheckBox("CheckBox2", 80, true);
    CheckBox3 = makeCheckBox("CheckBox3", 112, true);
    CheckBox4 = makeCheckBox("CheckBox4", 152, false);
    Chart2 = makeChart("Chart2", QString(), 264);
    LineSeries1 = Chart2->series[0];
    LineSeries2 = Chart2->series[1];
    LineSeries3 = Chart2->series[2];
    CheckBox5 = makeCheckBox("CheckBox5", 280, true);
    CheckBox6 = makeCheckBox("CheckBox6", 312, true);
    CheckBox7 = makeCheckBox("CheckBox7", 344, true);
    CheckBox8 = makeCheckBox("CheckBox8", 384, false);

    // Hiding a series keeps its points; showing it again shows the same points.
    const std::pair<QCheckBox*, QLineSeries*> switches[] = {{CheckBox1, redseries},   {CheckBox2, greenseries},
                                                            {CheckBox3, blueseries},  {CheckBox5, LineSeries1},
                                                            {CheckBox6, LineSeries2}, {CheckBox7, LineSeries3}};
    for (auto [box, line] : switches) {
        // Each connection keeps its own series pointer; both depth views are repainted whatever
        // chart the series belongs to.
        connect(box, &QCheckBox::toggled, this, [this, line = line](bool checked) {
            line->setVisible(checked);
            Chart1->depthView->update();
            Chart2->depthView->update();
        });
    }
    // Checked shows the depth page, unchecked the flat chart.
    connect(CheckBox4, &QCheckBox::toggled, Chart1, &HistogramChart::SetView3D);
    connect(CheckBox8, &QCheckBox::toggled, Chart2, &HistogramChart::SetView3D);
    // Called here so every text is set before the window is first shown.
    Retranslate();
}

void TForm8::Retranslate()
{
    setWindowTitle(tr("Form8"));
    Chart1->SetTitle(tr("原图灰度分布"));
    Chart2->SetTitle(tr("处理后的灰度分布"));
    for (QCheckBox* box : {CheckBox1, CheckBox5})
        box->setText(tr("red"));
    for (QCheckBox* box : {CheckBox2, CheckBox6})
        box->setText(tr("green"));
    for (QCheckBox* box : {CheckBox3, CheckBox7})
        box->setText(tr("blue"));
    for (QCheckBox* box : {CheckBox4, CheckBox8})
        box->setText(tr("3d"));
}

void TForm8::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    // Every change event still reaches the base class, language changes included.
    QWidget::changeEvent(event);
}

// The leading :: picks the free function of the same name; unqualified, lookup would find this
// member and call it again.
void TForm8::FillOriginalHistogram(const PictureStore& store) { Chart1->Append(::FillOriginalHistogram(store)); }

void TForm8::FillProcessedHistogram(const PictureStore& store)
{
    // An empty processed picture adds nothing; the chart stays as it was.
    if (const std::optional<HistogramFractions> fractions = ::FillProcessedHistogram(store))
        Chart2->Append(*fractions);
}

void TForm8::ShowWindow()
{
    show();
    // raise puts the window above its siblings and activateWindow gives it focus, which matters
    // when it is already open.
    raise();
    activateWindow();
}
