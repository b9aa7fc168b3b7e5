/*
 * Exercises the histogram window through its public members: the starting layout of its two charts
 * and eight check boxes, how each fill from a PictureStore appends 256 points per channel, how the
 * check boxes hide series or switch one chart to its depth view, what that view paints, and
 * copying or saving the charts as pictures. One test drives the same window from the main window's
 * buttons, found by object name, so it covers the path from a click to the series counts. Each
 * test builds its own window and store; the clipboard is the one thing they share.
 */
#include "TestSupport.h"
#include "desktop/app/MainWindow.h"
#include "desktop/windows/HistogramWindow.h"
#include "desktop/platform/DepthChartView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QLineSeries>
#include <QLegend>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Finds a main window button by object name; unlike Control it does not check that exactly one
// such button exists.
QPushButton* Button(MainWindow& form, const char* name) { return form.findChild<QPushButton*>(name); }

// The points of the series, in the order they were added.
QList<QPointF> Points(const QLineSeries* series) { return series->points(); }

// Pixels of the depth view's rendering whose hue lies near `hue` and which
// are clearly coloured (not the gray walls and grid).
int PixelsOfHue(DepthChartView* view, int hue)
{
    // The count comes from what the view paints at its current size, so callers size the view
    // before counting.
    const QImage image = view->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // Hue is circular, so the shorter way round is taken: a pixel of hue 350 against hue 0
            // gives min(350, 10) = 10, which counts as near.
            const int distance = std::abs(colour.hsvHue() - hue);
            // Grays have a saturation of 0 and a hue of -1, so the saturation test above 80 keeps
            // walls and grid out whatever their computed distance.
            if (colour.hsvSaturation() > 80 && std::min(distance, 360 - distance) < 12)
                ++count;
        }
    return count;
}

// Checks a freshly built window, before any fill: titles, geometry, empty series and the default
// state of every check box.
TEST(HistogramWindow, ChartsSeriesAndCheckBoxes)
{
    HistogramWindow form;
    EXPECT_EQ(form.windowTitle(), "Form8");
    EXPECT_EQ(form.Chart1->geometry(), QRect(8, 8, 521, 249));
    EXPECT_EQ(form.Chart2->geometry(), QRect(8, 264, 521, 249));
    EXPECT_EQ(form.Chart1->chart->title(), "原图灰度分布");
    EXPECT_EQ(form.Chart2->chart->title(), "处理后的灰度分布");
    // Index k stands for one channel in the same order, red, green and blue, in the colour list,
    // the name list and both rows of series.
    const QColor seriesColours[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
    const QLineSeries* series[2][3] = {{form.redseries, form.greenseries, form.blueseries},
                                       {form.LineSeries1, form.LineSeries2, form.LineSeries3}};
    for (auto& chart : series)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(chart[k]->color(), seriesColours[k]);
            EXPECT_EQ(chart[k]->name(), (QStringList{"red", "green", "blue"}[k]));
            EXPECT_FALSE(chart[k]->pointsVisible());
            EXPECT_FALSE(chart[k]->pointLabelsVisible());
            EXPECT_EQ(chart[k]->count(), 0);
        }
    // Each entry holds a box, its expected top, its caption and its starting state. The two 3d
    // boxes start unchecked, which is why both charts begin flat below.
    const std::tuple<QCheckBox*, int, const char*, bool> boxes[] = {
        {form.CheckBox1, 48, "red", true},   {form.CheckBox2, 80, "green", true}, {form.CheckBox3, 112, "blue", true},
        {form.CheckBox4, 152, "3d", false},  {form.CheckBox5, 280, "red", true},  {form.CheckBox6, 312, "green", true},
        {form.CheckBox7, 344, "blue", true}, {form.CheckBox8, 384, "3d", false},
    };
    // The caption is streamed into the failure messages so a failing entry names its box.
    for (auto [box, top, caption, checked] : boxes) {
        EXPECT_EQ(box->geometry(), QRect(544, top, 97, 17)) << caption;
        EXPECT_EQ(box->text(), caption);
        EXPECT_EQ(box->isChecked(), checked) << caption;
    }
    EXPECT_FALSE(form.Chart1->View3D());
    EXPECT_FALSE(form.Chart2->View3D());
}

// Fills the upper chart twice from one picture and checks the fractions, the x positions and the
// point colours of both copies.
TEST(HistogramWindow, FillsAppendAfterTheExistingPointsWithTheirPointColours)
{
    PictureStore store;
    // In the 20 x 10 picture, the 50 pixels with x < 5 have green 9 and the other 150 have green
    // 200. Red is always 0 and blue always 255. So red 0 and blue 255 each get 200/200 = 1.0,
    // green 9 gets 0.25 and green 200 gets 0.75.
    store.AcceptOpenedPicture(MakePicture(20, 10, [](int x, int) { return Bitmap::Rgb(0, x < 5 ? 9 : 200, 255); }));
    HistogramWindow form;
    form.FillOriginalHistogram(store);
    // The second fill appends rather than replaces, and its x values go on from 256, so the series
    // holds 512 points numbered 0 to 511.
    form.FillOriginalHistogram(store);
    ASSERT_EQ(form.redseries->count(), 512);
    const QList<QPointF> red = Points(form.redseries);
    const QList<QPointF> green = Points(form.greenseries);
    for (int x = 0; x < 512; ++x) {
        ASSERT_EQ(red[x].x(), x);
        ASSERT_EQ(green[x].x(), x);
    }
    // The same fractions must appear at the same offset in each copy: 0 and 256.
    for (int copy : {0, 256}) {
        EXPECT_EQ(red[copy].y(), 1.0);
        EXPECT_EQ(red[copy + 1].y(), 0.0);
        // 0.25 and 0.75 are exact in float, so the fractions can be compared exactly after
        // widening.
        EXPECT_EQ(green[copy + 9].y(), static_cast<double>(0.25f));
        EXPECT_EQ(green[copy + 200].y(), static_cast<double>(0.75f));
        EXPECT_EQ(Points(form.blueseries)[copy + 255].y(), 1.0);
    }
    // Every point carries its channel's point colour; green points are the darker green.
    const QColor pointColours[] = {QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255)};
    for (int k = 0; k < 3; ++k)
        for (int x : {0, 255, 256, 511})
            EXPECT_EQ(form.Chart1->PointColour(k, x), pointColours[k]);
    // Index 512 lies past the last point, so PointColour gives an invalid colour there.
    EXPECT_FALSE(form.Chart1->PointColour(0, 512).isValid());
    // Filling the original histogram leaves the lower chart's series untouched.
    EXPECT_EQ(form.LineSeries1->count(), 0);

    // A processed picture of no size leaves the lower chart as it was.
    store.WorkBitmap = Bitmap(0, 7);
    store.PublishResult();
    form.FillProcessedHistogram(store);
    EXPECT_EQ(form.LineSeries1->count(), 0);
}

// Clicks single check boxes and checks that each one affects only its own series or chart, and
// that hiding a series never changes its points.
TEST(HistogramWindow, CheckBoxesHideSeriesAndSwitchOnlyTheirOwnChart)
{
    PictureStore store;
    store.AcceptOpenedPicture(PatternPicture(40, 30));
    HistogramWindow form;
    form.resize(666, 542);
    form.FillOriginalHistogram(store);
    // Kept to show that hiding and showing a series leaves its data as it was.
    const QList<QPointF> before = Points(form.greenseries);

    // CheckBox2 hides only the upper chart's green; the lower chart's green, LineSeries2, stays
    // visible.
    form.CheckBox2->click();
    EXPECT_FALSE(form.greenseries->isVisible());
    EXPECT_TRUE(form.redseries->isVisible());
    EXPECT_TRUE(form.LineSeries2->isVisible());
    EXPECT_EQ(Points(form.greenseries), before);
    form.CheckBox2->click();
    EXPECT_TRUE(form.greenseries->isVisible());
    EXPECT_EQ(Points(form.greenseries), before);

    // CheckBox7 is the lower chart's blue box; the upper blue series is unaffected.
    form.CheckBox7->click();
    EXPECT_FALSE(form.LineSeries3->isVisible());
    EXPECT_TRUE(form.blueseries->isVisible());
    form.CheckBox7->click();

    form.CheckBox4->click();
    EXPECT_TRUE(form.Chart1->View3D());
    EXPECT_FALSE(form.Chart2->View3D());
    EXPECT_EQ(form.Chart1->currentWidget(), form.Chart1->depthView);
    // The lower 3d box is checked and the upper one unchecked. Each chart then follows only its
    // own box: Chart2 turns 3D and Chart1 goes flat.
    form.CheckBox8->click();
    form.CheckBox4->click();
    EXPECT_FALSE(form.Chart1->View3D());
    EXPECT_TRUE(form.Chart2->View3D());
    EXPECT_EQ(form.Chart2->currentWidget(), form.Chart2->depthView);
}

TEST(HistogramWindow, DepthViewDrawsEachVisibleSeriesInItsColour)
{
    PictureStore store;
    // Channels spread over many values, so every line rises well off the floor.
    store.AcceptOpenedPicture(MakePicture(64, 64, [](int x, int y) { return Bitmap::Rgb(x * 4, (x + y) * 2, y * 4); }));
    HistogramWindow form;
    form.FillOriginalHistogram(store);
    form.CheckBox4->click();
    DepthChartView* view = form.Chart1->depthView;
    // Sized like the flat chart, so that the rendering counted has the window's real proportions.
    view->resize(521, 249);
    // The hues 0, 120 and 240 are pure red, green and blue, in the same order as the three upper
    // check boxes.
    const int hues[] = {0, 120, 240};
    QCheckBox* boxes[] = {form.CheckBox1, form.CheckBox2, form.CheckBox3};
    for (int k = 0; k < 3; ++k) {
        const int shown = PixelsOfHue(view, hues[k]);
        // The series is hidden for the second count and shown again at once, so each channel is
        // measured with the other two visible.
        boxes[k]->click();
        const int hidden = PixelsOfHue(view, hues[k]);
        boxes[k]->click();
        // The visible line must add over 500 pixels of its hue; a few stray pixels of that hue
        // would not reach it.
        EXPECT_GT(shown, hidden + 500) << "series " << k << ": " << shown << " vs " << hidden;
    }
}

TEST(HistogramWindow, DepthViewKeepsTheTitleTheLegendAndTheChartsSize)
{
    PictureStore store;
    store.AcceptOpenedPicture(MakePicture(16, 16, [](int x, int y) { return Bitmap::Rgb(x * 16, y * 16, x * y); }));
    HistogramWindow form;
    form.FillOriginalHistogram(store);
    // The window is shown, exposed and given a round of events, so the flat chart has a real plot
    // area and legend to measure before the switch.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::processEvents();
    HistogramChart* chart = form.Chart1;
    const QSize size = chart->size();
    const QRectF plot = chart->chart->plotArea();
    const QRectF legend = chart->chart->legend()->geometry();
    ASSERT_TRUE(plot.isValid());
    ASSERT_TRUE(chart->chart->legend()->isVisible());

    form.CheckBox4->click();
    QApplication::processEvents();
    ASSERT_TRUE(chart->View3D());
    // Lay returns the rectangles the depth view uses for its title, legend and box; they are
    // compared with the flat chart's own rectangles.
    const DepthChartView::Frame frame = chart->depthView->Lay();
    EXPECT_EQ(chart->size(), size);
    EXPECT_EQ(frame.box, plot) << "the box fills the flat chart's plot area";
    EXPECT_EQ(frame.legend, legend) << "the legend stays where it was";
    EXPECT_LE(frame.title.bottom(), frame.legend.top());
    EXPECT_LT(frame.legend.bottom(), frame.box.top()) << "the title and legend keep clear of the box";

    // The legend is drawn: each channel's swatch lies in the legend's band.
    const QImage image = chart->depthView->grab().toImage();
    // The legend rectangle is clipped to the image, so the pixel scan never reads outside the
    // grab.
    const QRect band = frame.legend.toAlignedRect() & image.rect();
    for (const QColor colour : {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)}) {
        int found = 0;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                found += image.pixelColor(x, y) == colour;
        EXPECT_GT(found, 9) << colour.name().toStdString();
    }

    form.CheckBox4->click();
    QApplication::processEvents();
    // Switching back must leave the flat chart's plot area exactly where it was before the 3D view
    // was shown.
    EXPECT_EQ(chart->chart->plotArea(), plot) << "back to flat, nothing moved";
}

// Drives the window from the main window's buttons: Byuanshizft shows and fills it, Bzftjunyun
// enables Bchulizft, and Bchulizft fills both charts.
TEST(HistogramButtons, FillTheOneModelessWindowAndEqualisationEnablesTheProcessedButton)
{
    MainWindow form;
    form.Store().AcceptOpenedPicture(PatternPicture(300, 200));
    QPushButton* processed = Button(form, "Bchulizft");
    // The processed button stays disabled until an equalisation has run.
    EXPECT_FALSE(processed->isEnabled());

    Button(form, "Byuanshizft")->click();
    EXPECT_TRUE(form.Form8->isVisible());
    EXPECT_FALSE(form.Form8->isModal());
    EXPECT_EQ(form.Form8->redseries->count(), 256);
    // A second click appends another 256 points (512 in all) and reuses the one window, as the
    // findChildren count shows.
    Button(form, "Byuanshizft")->click();
    EXPECT_EQ(form.Form8->redseries->count(), 512);
    EXPECT_EQ(form.findChildren<HistogramWindow*>().size(), 1);

    Button(form, "Bzftjunyun")->click();
    EXPECT_TRUE(processed->isEnabled());
    // The processed button fills the upper chart once more (768 points) as well as the lower one
    // (256).
    processed->click();
    EXPECT_EQ(form.Form8->redseries->count(), 768);
    EXPECT_EQ(form.Form8->LineSeries1->count(), 256);
    // The equalised 300 x 200 picture: its fractions add up to the 60,000 pixels.
    double sum = 0;
    for (const QPointF& point : Points(form.Form8->LineSeries1))
        sum += point.y() * 60000;
    EXPECT_NEAR(sum, 60000, 0.5);
    Button(form, "Bzftjunyun")->click();
    EXPECT_TRUE(processed->isEnabled());
    // Closed because the button left the window shown.
    form.Form8->close();
}

// Both charts to the clipboard or a PNG file, from the buttons beside them;
// one chart alone from its own menu.
TEST(HistogramWindow, CopiesAndSavesTheChartsAsPictures)
{
    PictureStore store;
    store.AcceptOpenedPicture(PatternPicture(30, 20));
    HistogramWindow form;
    form.FillOriginalHistogram(store);
    form.ShowWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.CopyButton->geometry(), QRect(544, 424, 97, 25)) << "below the check boxes, which stay";
    EXPECT_EQ(form.SavePngButton->geometry(), QRect(544, 456, 97, 25));
    // The picture spans both charts: 521 wide and 505 high, from Chart1's top at 8 to Chart2's
    // bottom at 264 + 249 = 513, scaled by the device pixel ratio.
    const QImage charts = form.ChartsPicture();
    EXPECT_EQ(charts.size(), QSize(521, 505) * form.devicePixelRatio());

    form.CopyButton->click();
    // Both sides are converted to RGB32, so a change of format on the clipboard does not fail the
    // comparison.
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              charts.convertToFormat(QImage::Format_RGB32));

    TemporaryFolder folder;
    QStringList messages;
    // The message and path hooks are replaced by lambdas, so no dialog opens and each message is
    // recorded.
    form.ShowMessage = [&messages](const QString& text) { messages << text; };
    // A path with no extension is saved with .png added, which is why the file is read back as
    // chart.png.
    QString chosen = QString::fromStdString(folder.File("chart"));
    form.ChooseSavePath = [&chosen] { return chosen; };
    form.SavePngButton->click();
    const QImage saved(QString::fromStdString(folder.File("chart.png")), "PNG");
    EXPECT_FALSE(saved.hasAlphaChannel());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), charts.convertToFormat(QImage::Format_RGB32));
    chosen = QString::fromStdString(folder.File("chart.jpg"));
    // A .jpg path is refused: no file is written and a message names the path.
    form.SavePngButton->click();
    EXPECT_FALSE(FileExists(folder.File("chart.jpg")));
    // A file where the folder should be: the save says so, naming the path.
    WriteBytes(folder.File("in-the-way"), {'x'});
    chosen = QString::fromStdString(folder.File("in-the-way/chart.png"));
    form.SavePngButton->click();
    // The refused .jpg and the blocked folder each give one message, in this order.
    EXPECT_EQ(messages, (QStringList{"无法保存“" + QString::fromStdString(folder.File("chart.jpg")) +
                                         "”：直方图只保存为 PNG 图像（.png），不能保存为 .jpg",
                                     "无法保存“" + chosen + "”：无法创建文件夹“" +
                                         QString::fromStdString(folder.File("in-the-way")) + "”：已有同名的文件"}));

    const QList<QAction*> menu = form.Chart2->actions();
    ASSERT_EQ(menu.size(), 2);
    EXPECT_EQ(menu[0]->text(), "复制此图表");
    EXPECT_EQ(menu[1]->text(), "将此图表保存为 PNG…");
    EXPECT_EQ(form.Chart2->contextMenuPolicy(), Qt::ActionsContextMenu);
    menu[0]->trigger();
    // The context menu's copy puts only Chart2 on the clipboard, at the 521 x 249 size of one
    // chart.
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(521, 249) * form.devicePixelRatio());
}

} // namespace
