/*
 * Builds the histogram window from two HistogramChart widgets. Each is a stacked widget holding
 * one QChart with three line series, shown either flat in a QChartView or in a DepthChartView that
 * draws the same series. FillOriginalHistogram and FillProcessedHistogram turn a PictureStore into
 * fractions and Append them to the upper and lower chart, so each fill adds 256 points per series
 * after the earlier ones. Check boxes hide series or switch a chart to its depth view. Buttons and
 * each chart's context menu grab the shown widgets as an image and copy it or save it as PNG,
 * through the replaceable ChooseSavePath and ShowMessage.
 */
#include "desktop/windows/HistogramWindow.h"

#include "desktop/platform/FileDialogs.h"
#include "desktop/messages/FileMessages.h"
#include "engine/io/PictureFiles.h"
#include "desktop/platform/DepthChartView.h"
#include "desktop/platform/FittedButton.h"
#include "desktop/platform/FormSetup.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QFileInfo>
#include <QLineSeries>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QValueAxis>

#include <algorithm>

namespace {
// The series colours red, lime, blue, and the point colours red, green, blue.
const QColor SeriesColours[3] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
// Only green differs from the series colours; Append records these per point for PointColour.
const QColor PointColours[3] = {QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255)};
// Series names are set untranslated from these Latin strings.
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
    // The X axis starts at 0..255, enough for one fill; Append widens it as points accumulate.
    axisX_ = new QValueAxis(chart);
    axisY_ = new QValueAxis(chart);
    axisX_->setRange(0, 255);
    axisX_->setLabelFormat(QStringLiteral("%d"));
    // The Y axis holds 0..1 until the first Append sets it from the data.
    axisY_->setRange(0, 1);
    chart->addAxis(axisX_, Qt::AlignBottom);
    chart->addAxis(axisY_, Qt::AlignLeft);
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
    // The flat view is added first, so it is the page a new chart shows.
    flatView = new QChartView(chart, this);
    flatView->setRenderHint(QPainter::Antialiasing);
    depthView = new DepthChartView(this);
    SetTitle(title);
    // The depth view draws the very series objects of the flat chart, so appended points and
    // hidden series show on both pages; it is repainted by hand after such changes.
    depthView->SetSeries({series[0], series[1], series[2]});
    depthView->SetFlatChart(chart);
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
    // The highest value is taken over all points of all three series, so a later, lower fill never
    // shrinks the Y axis below earlier data.
    double highest = 0;
    for (int k = 0; k < 3; ++k) {
        QLineSeries* line = series[static_cast<std::size_t>(k)];
        // The points so far and the new ones go in with one replace: appending
        // them one by one would lay out the whole line again for each point.
        QList<QPointF> points = line->points();
        // X positions continue from the existing count; for example, the second fill gets x
        // 256..511.
        const int first = static_cast<int>(points.size());
        points.reserve(first + 256);
        for (int v = 0; v < 256; ++v)
            points.append(QPointF(first + v, fractions.p[k][v]));
        // Colours are inserted at the same positions as the new points, keeping each colour list
        // index-aligned with its series.
        pointColours_[static_cast<std::size_t>(k)].insert(first, 256, PointColours[k]);
        for (const QPointF& point : points)
            highest = std::max(highest, point.y());
        line->replace(points);
    }
    // The range covers every point but is never narrower than 0..255; after two fills, 512 points
    // give 0..511.
    axisX_->setRange(0, std::max(255, static_cast<int>(series[0]->count()) - 1));
    // 5% headroom above the tallest point; for example, 0.2 gives 0.21. All-zero data keeps 0..1,
    // so the range is never empty.
    axisY_->setRange(0, highest > 0 ? highest * 1.05 : 1.0);
    depthView->update();
}

QColor HistogramChart::PointColour(int seriesIndex, int point) const
{
    // at() on the array throws for a series index outside 0..2. QList::value gives an invalid
    // default QColor for a point that was never added.
    return pointColours_.at(static_cast<std::size_t>(seriesIndex)).value(point);
}

// The cast gives both branches of the conditional one type.
void HistogramChart::SetView3D(bool depth) { setCurrentWidget(depth ? static_cast<QWidget*>(depthView) : flatView); }

bool HistogramChart::View3D() const { return currentWidget() == depthView; }

// Opaque, as the window shows it: a PNG without an alpha channel.
QImage HistogramChart::Picture() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }

HistogramWindow::HistogramWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    SetUpForm(*this, "Form8", QString());
    // Fixed geometry follows: charts 521 by 249 on the left, check boxes and buttons in a column
    // at x 544.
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
    // The named series fields alias the chart's own series; no separate series are created.
    Chart1 = makeChart("Chart1", QString(), 8);
    redseries = Chart1->series[0];
    greenseries = Chart1->series[1];
    blueseries = Chart1->series[2];
    CheckBox1 = makeCheckBox("CheckBox1", 48, true);
    CheckBox2 = makeCheckBox("CheckBox2", 80, true);
    CheckBox3 = makeCheckBox("CheckBox3", 112, true);
    // The 3D boxes start unchecked, matching the flat page each chart shows at first.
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
        // The init-capture copies the series pointer into each lambda. Both charts' depth views
        // are repainted on any toggle, whichever chart the series belongs to.
        connect(box, &QCheckBox::toggled, this, [this, line = line](bool checked) {
            line->setVisible(checked);
            Chart1->depthView->update();
            Chart2->depthView->update();
        });
    }
    // The box's state is passed straight to SetView3D, so checked shows the depth page and
    // unchecked the flat one.
    connect(CheckBox4, &QCheckBox::toggled, Chart1, &HistogramChart::SetView3D);
    connect(CheckBox8, &QCheckBox::toggled, Chart2, &HistogramChart::SetView3D);

    ChooseSavePath = [this] {
        return RunFileDialog(this, {.title = tr("保存直方图"),
                                    .folder = FileFolder::Pictures,
                                    .filters = {tr("PNG 图像 (*.png)")},
                                    .save = true,
                                    .suffixes = {QStringLiteral("png")}});
    };
    ShowMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    // Below the check boxes, where the described controls leave room.
    auto makeButton = [&](const char* name, int top, void (HistogramWindow::*act)(const QImage&)) {
        auto* button = new QPushButton(this);
        button->setObjectName(name);
        button->setGeometry(544, top, 97, 25);
        // The pointer to member picks copy or save; each click grabs the charts afresh, so the
        // image matches what is on screen at that moment.
        connect(button, &QPushButton::clicked, this, [this, act] { (this->*act)(ChartsPicture()); });
        return button;
    };
    CopyButton = makeButton("CopyButton", 424, &HistogramWindow::CopyPicture);
    SavePngButton = makeButton("SavePngButton", 456, &HistogramWindow::SavePicture);
    AddChartMenu(Chart1);
    AddChartMenu(Chart2);
    Retranslate();
}

void HistogramWindow::AddChartMenu(HistogramChart* chart)
{
    // The actions are children of the chart, so they live and die with it.
    auto* copy = new QAction(chart);
    connect(copy, &QAction::triggered, this, [this, chart] { CopyPicture(chart->Picture()); });
    auto* save = new QAction(chart);
    connect(save, &QAction::triggered, this, [this, chart] { SavePicture(chart->Picture()); });
    chart->addActions({copy, save});
    chart->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The untranslated source texts are kept so Retranslate can pass them through tr() again on
    // every language change.
    actionTexts_ << std::pair<QAction*, const char*>{copy, QT_TR_NOOP("复制此图表")}
                 << std::pair<QAction*, const char*>{save, QT_TR_NOOP("将此图表保存为 PNG…")};
}

QImage HistogramWindow::ChartsPicture()
{
    // The union of both chart rectangles in window coordinates, from (8, 8) to (528, 512). The
    // check boxes and buttons at x 544 fall outside it.
    const QRect area = Chart1->geometry().united(Chart2->geometry());
    return grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

void HistogramWindow::CopyPicture(const QImage& picture) { QApplication::clipboard()->setImage(picture); }

void HistogramWindow::SavePicture(const QImage& picture)
{
    // An empty choice means no file, and nothing is written.
    const QString chosen = ChooseSavePath();
    if (chosen.isEmpty())
        return;
    // A chart is a PNG: a name without extension gets one, another kind is refused.
    const QString path = WithSuffixIfNone(chosen, QStringLiteral("png"));
    const QString suffix = QFileInfo(path).suffix();
    // The comparison ignores case, so "chart.PNG" is accepted too.
    if (suffix.compare(QStringLiteral("png"), Qt::CaseInsensitive) != 0) {
        ShowMessage(tr("无法保存“%1”：直方图只保存为 PNG 图像（.png），不能保存为 .%2").arg(path, suffix));
        return;
    }
    // The PNG is encoded in memory first, then handed whole to WriteFileReplacing; its failure
    // reason is reported through ShowMessage.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const Result<void> written = WriteFileReplacing(
        path.toStdString(), std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                          static_cast<std::size_t>(bytes.size())));
    if (!written.ok())
        ShowMessage(FileErrorMessage({PictureFileError::Action::Save, path.toStdString(), written.failure().reason}));
}

// Chart titles, captions and menu texts are set only here; the constructor creates them empty and
// calls this at its end.
void HistogramWindow::Retranslate()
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
    CopyButton->setText(tr("复制图表"));
    SavePngButton->setText(tr("保存为 PNG…"));
    // Each button's font is reset to the default before FitCaptionFont, so fitting starts from the
    // same font in every language.
    for (QPushButton* button : {CopyButton, SavePngButton}) {
        button->setFont(QFont());
        FitCaptionFont(button);
    }
    for (const auto& [action, text] : actionTexts_)
        action->setText(tr(text));
}

void HistogramWindow::changeEvent(QEvent* event)
{
    // The window's texts are retranslated before the base class handles the event.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}

void HistogramWindow::FillOriginalHistogram(const PictureStore& store)
{
    // The leading :: calls the free function of the same name, not this member. Every call appends
    // one more fill to the upper chart.
    Chart1->Append(::FillOriginalHistogram(store));
}

void HistogramWindow::FillProcessedHistogram(const PictureStore& store)
{
    // An empty processed picture adds nothing; the chart stays as it was.
    if (const std::optional<HistogramFractions> fractions = ::FillProcessedHistogram(store))
        Chart2->Append(*fractions);
}

// Showing comes before raising and activating, so a hidden window is visible before it is brought
// to the front.
void HistogramWindow::ShowWindow()
{
    show();
    raise();
    activateWindow();
}
