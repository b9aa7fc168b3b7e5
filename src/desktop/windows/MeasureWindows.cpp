/*
 * Two tool windows measure part of the source or result picture held by the store: ProfileWindow
 * samples a line segment and plots its red, green and blue values, and RegionStatisticsWindow
 * gives per-channel statistics and a histogram for a rectangle or an ellipse. Each keeps its
 * request in Measure, so Remeasure can run it again on the current picture, then refreshes its
 * display and texts; Retranslate builds the description from the kept request and result, so it
 * runs after each measurement as well as on language changes. Saving goes through the public
 * ChooseSavePath and ShowMessage callbacks, which the constructors set to a file dialog and a
 * warning box.
 */
#include "desktop/windows/MeasureWindows.h"

#include "desktop/messages/FileMessages.h"
#include "desktop/platform/FileDialogs.h"
#include "desktop/platform/WindowPlacement.h"
#include "desktop/windows/HistogramBars.h"
#include "engine/core/PictureStore.h"
#include "engine/io/PictureFiles.h"

#include <QApplication>
#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QValueAxis>

#include <cmath>

namespace {

// Any value but Result reads the source picture.
const Bitmap& PictureOf(const PictureStore& store, MeasuredPicture of)
{
    return of == MeasuredPicture::Result ? store.ResultPicture() : store.SourcePicture();
}

// Translated in the ProfileWindow context, and also used by the region window's description.
QString PictureName(MeasuredPicture of)
{
    return of == MeasuredPicture::Result ? QCoreApplication::translate("ProfileWindow", "结果图像")
                                         : QCoreApplication::translate("ProfileWindow", "原图");
}

QString Number(double value) { return QString::fromStdString(MeasureNumber(value)); }

// Writes `text` whole or not at all, and says why when it cannot.
void WriteText(const QString& path, const std::string& text, const std::function<void(const QString&)>& show)
{
    // On failure the reason is reported as a save failure on this path; on success nothing is
    // shown.
    const Result<void> written = WriteTextReplacing(path.toStdString(), text);
    if (!written.ok())
        show(FileErrorMessage({PictureFileError::Action::Save, path.toStdString(), written.failure().reason}));
}

// A save dialog in the pictures folder whose answer gets `suffix` if it has none; callers take an
// empty path as nothing chosen.
QString DefaultSavePath(QWidget* parent, const QString& title, const QString& filter, const QString& suffix)
{
    return WithSuffixIfNone(
        RunFileDialog(
            parent,
            {.title = title, .folder = FileFolder::Pictures, .filters = {filter}, .save = true, .suffixes = {suffix}}),
        suffix);
}

} // namespace

QString MeasureRefusalText(MeasureRefusal refusal)
{
    switch (refusal) {
    // None is no refusal and gives an empty text.
    case MeasureRefusal::None: return {};
    case MeasureRefusal::NoLength: return QCoreApplication::translate("ProfileWindow", "线段没有长度。");
    case MeasureRefusal::Empty: return QCoreApplication::translate("ProfileWindow", "区域是空的。");
    case MeasureRefusal::OutsidePicture:
        return QCoreApplication::translate("ProfileWindow", "所选部分完全在图像之外。");
    }
    // Reached only for a value outside the enum.
    return {};
}

ProfileWindow::ProfileWindow(const PictureStore& store, QWidget* parent) : QWidget(parent, Qt::Window), store_(store)
{
    setObjectName("ProfileWindow");
    PlaceWhenShown(*this);
    // Public callbacks, so the save path and the message can be replaced from outside the window.
    ChooseSavePath = [this](const QString& title, const QString& filter, const QString& suffix) {
        return DefaultSavePath(this, title, filter, suffix);
    };
    ShowMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };

    chart_ = new QChart;
    chart_->legend()->setAlignment(Qt::AlignBottom);
    // Red, green and blue in the order of a sample's rgb entries and of the names Retranslate
    // gives.
    const QColor colours[] = {QColor(220, 40, 40), QColor(30, 150, 40), QColor(40, 80, 220)};
    for (int c = 0; c < 3; ++c) {
        series_[c] = new QLineSeries(chart_);
        series_[c]->setColor(colours[c]);
        chart_->addSeries(series_[c]);
    }
    // Made after all three series are added, so the same two axes serve them all; Plot sets the
    // ranges of the first of each.
    chart_->createDefaultAxes();
    Chart = new QChartView(chart_, this);
    Chart->setObjectName("ProfileChart");
    Chart->setMinimumSize(360, 220);
    // Tracking on the view and its viewport lets mouse moves reach the filter without a button
    // held.
    Chart->setMouseTracking(true);
    Chart->viewport()->setMouseTracking(true);
    Chart->viewport()->installEventFilter(this);
    LineLabel = new QLabel(this);
    LineLabel->setObjectName("LineLabel");
    LineLabel->setWordWrap(true);
    RuleLabel = new QLabel(this);
    RuleLabel->setObjectName("RuleLabel");
    RuleLabel->setWordWrap(true);
    ReadoutLabel = new QLabel(this);
    ReadoutLabel->setObjectName("ReadoutLabel");
    ReadoutLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    CopyButton = new QPushButton(this);
    CopyButton->setObjectName("CopyButton");
    SaveCsvButton = new QPushButton(this);
    SaveCsvButton->setObjectName("SaveCsvButton");
    SavePngButton = new QPushButton(this);
    SavePngButton->setObjectName("SavePngButton");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CopyButton);
    buttons->addWidget(SaveCsvButton);
    buttons->addWidget(SavePngButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LineLabel);
    layout->addWidget(Chart, 1);
    layout->addWidget(RuleLabel);
    layout->addWidget(ReadoutLabel);
    layout->addLayout(buttons);
    resize(640, 460);

    connect(CopyButton, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(QString::fromStdString(LineProfileCsv(profile_))); });
    connect(SaveCsvButton, &QPushButton::clicked, this, &ProfileWindow::SaveCsv);
    connect(SavePngButton, &QPushButton::clicked, this, &ProfileWindow::SavePng);
    Retranslate();
}

void ProfileWindow::Measure(MeasurePoint from, MeasurePoint to, MeasuredPicture of)
{
    from_ = from;
    to_ = to;
    of_ = of;
    Remeasure();
}

void ProfileWindow::Remeasure()
{
    // Reads the picture as the store holds it now, so calling Remeasure after the pictures change
    // measures the same line again.
    profile_ = MeasureLineProfile(PictureOf(store_, of_), from_, to_);
    Plot();
    // After Plot, since the description depends on the new profile's refusal and clipping.
    Retranslate();
}

void ProfileWindow::Plot()
{
    for (int c = 0; c < 3; ++c) {
        QList<QPointF> points;
        for (const ProfileSample& sample : profile_.samples)
            points.append(QPointF(sample.step, sample.rgb[static_cast<std::size_t>(c)]));
        series_[c]->replace(points);
    }
    const QList<QAbstractAxis*> horizontal = chart_->axes(Qt::Horizontal);
    const QList<QAbstractAxis*> vertical = chart_->axes(Qt::Vertical);
    if (!horizontal.isEmpty())
        horizontal.front()->setRange(0, std::max(1, profile_.steps));
    if (!vertical.isEmpty())
        vertical.front()->setRange(0, 255);
    const bool measured = profile_.IsMeasured();
    for (QPushButton* button : {CopyButton, SaveCsvButton, SavePngButton})
        button->setEnabled(measured);
}

void ProfileWindow::ShowReadoutAt(double step)
{
    const ProfileSample* nearest = nullptr;
    // A linear search for the nearest step; on a tie the earlier sample stays, since the test is
    // strict, so 2.5 between steps 2 and 3 picks 2.
    for (const ProfileSample& sample : profile_.samples)
        if (!nearest || std::abs(sample.step - step) < std::abs(nearest->step - step))
            nearest = &sample;
    // With no samples the readout is cleared.
    if (!nearest) {
        ReadoutLabel->clear();
        return;
    }
    ReadoutLabel->setText(tr("第 %1 个样本，(%2, %3)：红 %4，绿 %5，蓝 %6")
                              .arg(nearest->step)
                              .arg(nearest->x)
                              .arg(nearest->y)
                              .arg(nearest->rgb[0])
                              .arg(nearest->rgb[1])
                              .arg(nearest->rgb[2]));
}

bool ProfileWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Chart->viewport() && event->type() == QEvent::MouseMove) {
        const QPointF scene = Chart->mapToScene(static_cast<QMouseEvent*>(event)->position().toPoint());
        // The viewport position goes to the scene, then to chart coordinates, then to values on
        // the first series' axes; only x, the step, is used.
        ShowReadoutAt(chart_->mapToValue(chart_->mapFromScene(scene), series_[0]).x());
    }
    // The event is passed on, not consumed.
    return QWidget::eventFilter(watched, event);
}

void ProfileWindow::Retranslate()
{
    setWindowTitle(tr("剖面图"));
    const QString names[] = {tr("红"), tr("绿"), tr("蓝")};
    for (int c = 0; c < 3; ++c)
        series_[c]->setName(names[c]);
    QString line =
        tr("%1上从 (%2, %3) 到 (%4, %5) 的线段").arg(PictureName(of_)).arg(from_.x).arg(from_.y).arg(to_.x).arg(to_.y);
    // A refusal is named after the line; a clipped profile tells how many samples are left.
    if (!profile_.IsMeasured())
        line += tr("：") + MeasureRefusalText(profile_.refusal);
    else if (profile_.clipped)
        line += tr("（超出图像的部分已裁去，余下 %1 个样本）").arg(profile_.samples.size());
    LineLabel->setText(line);
    RuleLabel->setText(
        tr("沿线段较长的轴每个像素取一个样本，取最近的像素（位置四舍五入，.5 远离零），含两端；横轴为样本序号。"));
    CopyButton->setText(tr("复制为文本"));
    SaveCsvButton->setText(tr("保存为 CSV…"));
    SavePngButton->setText(tr("保存为 PNG…"));
}

void ProfileWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}

void ProfileWindow::SaveCsv()
{
    const QString path = ChooseSavePath(tr("保存剖面图"), tr("CSV 文件 (*.csv)"), QStringLiteral("csv"));
    if (!path.isEmpty())
        WriteText(path, LineProfileCsv(profile_), ShowMessage);
}

void ProfileWindow::SavePng()
{
    const QString path = ChooseSavePath(tr("保存剖面图"), tr("PNG 图像 (*.png)"), QStringLiteral("png"));
    if (path.isEmpty())
        return;
    // Renders the chart view into a pixmap and writes it as PNG; a failed write is reported with
    // the path.
    if (!Chart->grab().save(path, "PNG"))
        ShowMessage(tr("无法保存“%1”。").arg(path));
}

RegionStatisticsWindow::RegionStatisticsWindow(const PictureStore& store, QWidget* parent)
    : QWidget(parent, Qt::Window), store_(store)
{
    setObjectName("RegionStatisticsWindow");
    PlaceWhenShown(*this);
    ChooseSavePath = [this](const QString& title, const QString& filter, const QString& suffix) {
        return DefaultSavePath(this, title, filter, suffix);
    };
    ShowMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    RegionLabel = new QLabel(this);
    RegionLabel->setObjectName("RegionLabel");
    RegionLabel->setWordWrap(true);
    // Three rows, one per channel, and six columns; the items are made once here so Fill only sets
    // their texts.
    Table = new QTableWidget(3, 6, this);
    Table->setObjectName("StatisticsTable");
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // With sizing to contents and no vertical scroll bar, the table takes the height of its three
    // rows and the histogram gets the rest.
    Table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 6; ++column)
            Table->setItem(row, column, new QTableWidgetItem);
    Histogram = new HistogramBars(this);
    Histogram->setObjectName("RegionHistogram");
    CopyButton = new QPushButton(this);
    CopyButton->setObjectName("CopyButton");
    SaveCsvButton = new QPushButton(this);
    SaveCsvButton->setObjectName("SaveCsvButton");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CopyButton);
    buttons->addWidget(SaveCsvButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RegionLabel);
    layout->addWidget(Table);
    layout->addWidget(Histogram, 1);
    layout->addLayout(buttons);
    resize(640, 420);
    connect(CopyButton, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(QString::fromStdString(RegionStatisticsCsv(statistics_))); });
    connect(SaveCsvButton, &QPushButton::clicked, this, [this] {
        const QString path = ChooseSavePath(tr("保存区域统计"), tr("CSV 文件 (*.csv)"), QStringLiteral("csv"));
        if (!path.isEmpty())
            WriteText(path, RegionStatisticsCsv(statistics_), ShowMessage);
    });
    Retranslate();
}

void RegionStatisticsWindow::Measure(const MeasureRegion& region, MeasuredPicture of)
{
    region_ = region;
    of_ = of;
    Remeasure();
}

void RegionStatisticsWindow::Remeasure()
{
    statistics_ = MeasureRegionStatistics(PictureOf(store_, of_), region_);
    Fill();
    Retranslate();
}

void RegionStatisticsWindow::Fill()
{
    const bool measured = statistics_.IsMeasured();
    for (int row = 0; row < 3; ++row) {
        // The row number is the channel index, red, green, blue.
        const ChannelStatistics& channel = statistics_.channels[static_cast<std::size_t>(row)];
        // The pixel count is the same on every row.
        const QString values[] = {QString::number(statistics_.count), Number(channel.mean),
                                  Number(channel.standardDeviation),  QString::number(channel.minimum),
                                  QString::number(channel.maximum),   Number(channel.median)};
        for (int column = 0; column < 6; ++column)
            Table->item(row, column)->setText(measured ? values[column] : QStringLiteral("-"));
    }
    if (measured) {
        HistogramCounts counts;
        counts.pixels = statistics_.count;
        for (std::size_t c = 0; c < 3; ++c)
            for (std::size_t v = 0; v < 256; ++v)
                counts.counts[c][v] = static_cast<std::int32_t>(statistics_.channels[c].histogram[v]);
        Histogram->SetCounts(counts);
    } else {
        // No counts clears the bars.
        Histogram->SetCounts(std::nullopt);
    }
    CopyButton->setEnabled(measured);
    SaveCsvButton->setEnabled(measured);
}

void RegionStatisticsWindow::Retranslate()
{
    setWindowTitle(tr("区域统计"));
    Table->setHorizontalHeaderLabels(
        {tr("像素数"), tr("均值"), tr("标准差（总体）"), tr("最小值"), tr("最大值"), tr("中位数")});
    Table->setVerticalHeaderLabels({tr("红"), tr("绿"), tr("蓝")});
    // Any shape other than Ellipse is named a rectangle.
    const QString shape = region_.shape == RegionShape::Ellipse ? tr("椭圆（中心落在内切椭圆中的像素）") : tr("矩形");
    QString text = tr("%1上位于 (%2, %3) 的 %4 × %5 %6")
                       .arg(PictureName(of_))
                       .arg(region_.x)
                       .arg(region_.y)
                       .arg(region_.width)
                       .arg(region_.height)
                       .arg(shape);
    if (!statistics_.IsMeasured())
        text += tr("：") + MeasureRefusalText(statistics_.refusal);
    else if (statistics_.clipped)
        text += tr("（超出图像的部分已裁去）");
    RegionLabel->setText(text);
    CopyButton->setText(tr("复制为文本"));
    SaveCsvButton->setText(tr("保存为 CSV…"));
}

void RegionStatisticsWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}
