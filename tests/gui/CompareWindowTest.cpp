// The compare view on the offscreen platform: opened from the View menu and
// F2, following commands, undo, redo and scripts while shown, its panes'
// linked zoom, pan, crosshair and readout, its captions, the difference and
// spectrum panes, the histograms and the presentation setting.
#include "TestSupport.h"
#include "desktop/app/MainWindow.h"
#include "desktop/platform/PictureBox.h"
#include "desktop/windows/ComparePane.h"
#include "desktop/windows/CompareWindow.h"
#include "desktop/windows/HistoryWindow.h"
#include "desktop/windows/MeasureWindows.h"
#include "engine/measure/PictureDistance.h"
#include "desktop/windows/HistogramBars.h"
#include "engine/histogram/Histogram.h"
#include "engine/io/BmpCodec.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QListWidget>
#include <QTableWidget>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

QImage ImageOf(const Bitmap& picture)
{
    return QImage(reinterpret_cast<const uchar*>(picture.Data()), picture.Width(), picture.Height(),
                  picture.Width() * 4, QImage::Format_RGB32)
        .copy();
}

QString Readout(const char* format, PixelPoint pixel, std::uint32_t colour)
{
    return QString::fromUtf8(format)
        .arg(pixel.x)
        .arg(pixel.y)
        .arg(Bitmap::Red(colour))
        .arg(Bitmap::Green(colour))
        .arg(Bitmap::Blue(colour));
}

class CompareView : public testing::Test {
protected:
    CompareView()
    {
        form.ShowMessage = [this](const QString& text) { messages << text; };
        form.ScriptProgressDelayMs = 0;
        Open(PatternPicture(40, 20), "p.bmp");
    }

    void Open(const Bitmap& picture, const char* name)
    {
        const std::string path = folder.File(name);
        WriteBytes(path, EncodeBmp24(picture));
        form.OpenPictureFile(QString::fromStdString(path));
    }
    CompareWindow* ShowView()
    {
        form.COMPAREVIEW->trigger();
        CompareWindow* view = form.CompareView();
        view->resize(900, 600);
        Settle();
        return view;
    }
    // The window catches up once the events of a command are done.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void Press(const char* name)
    {
        form.findChild<QPushButton*>(name)->click();
        Settle();
    }
    void RunScript(const char* text)
    {
        const std::string path = folder.File("s.dipwb");
        WriteBytes(path, std::vector<std::uint8_t>(text, text + std::strlen(text)));
        form.RunScriptFile(QString::fromStdString(path));
        Settle();
    }
    static void Move(ComparePane* pane, QPointF at)
    {
        QMouseEvent move(QEvent::MouseMove, at, pane->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pane, &move);
    }
    static void Wheel(ComparePane* pane, QPointF at, int delta, Qt::KeyboardModifiers modifiers)
    {
        QWheelEvent wheel(at, pane->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(pane, &wheel);
    }
    static void Drag(ComparePane* pane, QPointF from, QPointF to)
    {
        QMouseEvent press(QEvent::MouseButtonPress, from, pane->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(pane, &press);
        QMouseEvent move(QEvent::MouseMove, to, pane->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, pane->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(pane, &release);
    }
    // The histograms are those of the pictures the boxes show now, counted
    // once: replaced by each command, never added to.
    void ExpectHistogramsOfTheBoxes(const CompareWindow* view, const char* after)
    {
        const PictureStore& store = form.Store();
        ASSERT_TRUE(view->SourceHistogram->Counts()) << after;
        EXPECT_EQ(view->SourceHistogram->Counts()->counts, CountPictureHistogram(store.SourcePicture()).counts)
            << after;
        ASSERT_TRUE(view->ResultHistogram->Counts()) << after;
        EXPECT_EQ(view->ResultHistogram->Counts()->counts, CountPictureHistogram(store.ResultPicture()).counts)
            << after;
        EXPECT_EQ(view->ResultHistogram->Counts()->pixels,
                  static_cast<long long>(store.ResultPicture().Width()) * store.ResultPicture().Height())
            << after;
    }

    TemporaryFolder folder;
    MainWindow form;
    QStringList messages;
};

TEST_F(CompareView, OpensFromTheMenuAndF2AndFollowsCommandsUndoRedoAndScripts)
{
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_F2);
    Settle();
    CompareWindow* view = form.CompareView();
    ASSERT_TRUE(view->isVisible()) << "F2 opens it";
    // Triggering the action while the window is already open must not create a second one;
    // findChildren counts the CompareWindow children of the form.
    form.COMPAREVIEW->trigger();
    EXPECT_EQ(form.findChildren<CompareWindow*>().size(), 1) << "one window, raised again";
    EXPECT_EQ(view->windowTitle(), "对比视图");
    const PictureStore& store = form.Store();
    EXPECT_EQ(view->SourcePane->Picture(), ImageOf(store.SourcePicture()));
    // The source caption names the file and its size; the result caption names the built-in
    // starting image at 256 × 256, since no command has run yet.
    EXPECT_EQ(view->SourceCaption->toolTip(), "原图：p.bmp，40 × 20");
    EXPECT_EQ(view->ResultCaption->toolTip(), "结果：内置起始图像，256 × 256");
    ExpectHistogramsOfTheBoxes(view, "the open");

    // Each press replaces the result, and the result caption names the command that made it. The
    // pictures are copied out after each step so that undo and redo can be checked against exact
    // pixels.
    Press("Brouhua");
    EXPECT_EQ(view->ResultPane->Picture(), ImageOf(store.ResultPicture()));
    EXPECT_EQ(view->ResultCaption->toolTip(), "结果来自：smooth");
    ExpectHistogramsOfTheBoxes(view, "smooth");
    const QImage smoothed = ImageOf(store.ResultPicture());
    Press("Bfudiao");
    EXPECT_EQ(view->ResultCaption->toolTip(), "结果来自：emboss");
    ExpectHistogramsOfTheBoxes(view, "emboss");
    const QImage embossed = ImageOf(store.ResultPicture());

    // Undo and redo must restore the caption, the pane's picture and the histograms together, not
    // just the store.
    form.UNDO->trigger();
    Settle();
    EXPECT_EQ(view->ResultCaption->toolTip(), "结果来自：smooth");
    EXPECT_EQ(view->ResultPane->Picture(), smoothed);
    ExpectHistogramsOfTheBoxes(view, "undo");
    form.REDO->trigger();
    Settle();
    EXPECT_EQ(view->ResultCaption->toolTip(), "结果来自：emboss");
    EXPECT_EQ(view->ResultPane->Picture(), embossed);

    // Hidden, it does no work; shown again, it catches up.
    view->hide();
    // While hidden, the view is not refreshed, so the pane and caption still show emboss after
    // Bruihua runs. Triggering the action again brings it up to the sharpen result.
    Press("Bruihua");
    EXPECT_EQ(view->ResultPane->Picture(), embossed);
    EXPECT_EQ(view->ResultCaption->toolTip(), "结果来自：emboss");
    form.COMPAREVIEW->trigger();
    Settle();
    EXPECT_EQ(view->ResultCaption->toolTip(), "结果来自：sharpen");
    EXPECT_EQ(view->ResultPane->Picture(), ImageOf(store.ResultPicture()));

    // use-result makes the sharpen result the new source, and linear then runs on it. The source
    // caption names the received result and keeps its 40 × 20 size.
    RunScript("use-result\nlinear a=10 b=200 c=0 d=255\n");
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(view->SourceCaption->toolTip(), "原图：接收的结果（sharpen），40 × 20");
    EXPECT_EQ(view->ResultCaption->toolTip(), "结果来自：linear a=10 b=200 c=0 d=255");
    EXPECT_EQ(view->SourcePane->Picture(), ImageOf(store.SourcePicture()));
    ExpectHistogramsOfTheBoxes(view, "the script");
    // Another picture over the result: the result is said to be of an earlier source.
    Open(PatternPicture(30, 30), "q.bmp");
    Settle();
    EXPECT_EQ(view->SourceCaption->toolTip(), "原图：q.bmp，30 × 30");
    EXPECT_EQ(view->ResultCaption->toolTip(), "结果来自：linear a=10 b=200 c=0 d=255（之前的原图）");
}

TEST_F(CompareView, ZoomPanCrosshairAndReadoutAreLinkedAcrossThePanes)
{
    // A smooth first, so the result keeps the source's 40 × 20 size and all three panes hold
    // pictures of one size.
    Press("Brouhua");
    CompareWindow* view = ShowView();
    // The difference view fills the third pane, so linking is checked across three panes rather
    // than two.
    view->ShowThird(CompareWindow::Third::Difference);
    Settle();
    const std::array<ComparePane*, 3> panes{view->SourcePane, view->ResultPane, view->ThirdPane};
    ASSERT_TRUE(view->Fitted());
    // The fitted zoom is the reference for the later zoom steps and for the Ctrl+0 return.
    const double fitted = view->Zoom();
    for (ComparePane* pane : panes) {
        ASSERT_EQ(pane->Picture().size(), QSize(40, 20));
        EXPECT_DOUBLE_EQ(pane->Frame().zoom, fitted);
        // Fitted: the whole picture shows, square pixels.
        EXPECT_TRUE(QRectF(pane->rect()).contains(pane->PixelBlock({0, 0}).united(pane->PixelBlock({39, 19}))));
    }

    // A zoom in one pane shows in all of them, the pixel under the cursor staying there.
    // The middle of a pixel's block, so the zoom's rounding cannot move it across a pixel edge.
    const std::optional<PixelPoint> under =
        view->ResultPane->PixelAt({view->ResultPane->width() * 0.3, view->ResultPane->height() * 0.6});
    ASSERT_TRUE(under);
    const QPointF at = view->ResultPane->PixelBlock(*under).center();
    ASSERT_TRUE(under);
    // The wheel turns in the result pane only, yet every pane must end with the same zoom and
    // origin.
    Wheel(view->ResultPane, at, 120, Qt::ControlModifier);
    EXPECT_FALSE(view->Fitted());
    EXPECT_GT(view->Zoom(), fitted);
    // Zooming is anchored at the cursor: the pixel under it before the zoom is still under it
    // afterwards.
    EXPECT_EQ(view->ResultPane->PixelAt(at), under);
    for (ComparePane* pane : panes) {
        EXPECT_DOUBLE_EQ(pane->Frame().zoom, view->Zoom());
        EXPECT_DOUBLE_EQ(pane->Frame().originX, view->ResultPane->Frame().originX);
        EXPECT_DOUBLE_EQ(pane->Frame().originY, view->ResultPane->Frame().originY);
    }
    // The box names the zoom as N:1, for example 2:1 at zoom 2.
    EXPECT_EQ(view->ZoomBox->currentText(), QStringLiteral("%1:1").arg(view->Zoom())) << "the box names the zoom";
    // The wheel alone and the keys + and - step nothing but the view's place and the zoom.
    const double zoomed = view->Zoom();
    Wheel(view->SourcePane, at, 120, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(view->Zoom(), zoomed);
    // Key clicks reach the pane only while its window is active. The keys step the zoom by
    // SteppedZoom, so one + and then two - end one step below the starting zoom.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view));
    QTest::keyClick(view->SourcePane, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(view->Zoom(), SteppedZoom(zoomed, 1));
    QTest::keyClick(view->SourcePane, Qt::Key_Minus);
    QTest::keyClick(view->SourcePane, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(view->Zoom(), SteppedZoom(zoomed, -1));
    // A fixed zoom of 8 before the drag, so the pan is checked at a known scale rather than at the
    // fit.
    view->SetZoom(8);

    // A drag in one pane moves every pane alike.
    const double before = view->ThirdPane->Frame().originX;
    // The drag is 30 right and 10 up. Every pane's originX must move by exactly the 30 horizontal
    // pixels, while originY only has to agree with the dragged pane's.
    Drag(view->SourcePane, QPointF(100, 100), QPointF(130, 90));
    for (ComparePane* pane : panes) {
        EXPECT_DOUBLE_EQ(pane->Frame().originX, before + 30);
        EXPECT_DOUBLE_EQ(pane->Frame().originY, view->SourcePane->Frame().originY);
    }

    // The crosshair and the readout name the same pixel in every pane.
    const PixelPoint pixel{5, 7};
    // Hovering over the centre of the block for (5, 7) in the result pane must set that same
    // crosshair pixel in all three panes.
    Move(view->ResultPane, view->ResultPane->PixelBlock(pixel).center());
    for (ComparePane* pane : panes)
        EXPECT_EQ(pane->Crosshair(), pixel) << pane->objectName().toStdString();
    const PictureStore& store = form.Store();
    // The readout has one line per pane: source, result, then the third pane. Each line gives the
    // pixel and its red, green and blue values.
    const QStringList lines = view->ReadoutLabel->text().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], Readout("原图 (%1, %2)  红 %3  绿 %4  蓝 %5", pixel, store.SourcePicture().Pixel(5, 7)));
    EXPECT_EQ(lines[1], Readout("结果 (%1, %2)  红 %3  绿 %4  蓝 %5", pixel, store.ResultPicture().Pixel(5, 7)));
    // Only the prefix of the difference line is fixed here; its values are checked in
    // DifferencePaneShowsTheScaledDifferencesAndTheScale.
    EXPECT_TRUE(lines[2].startsWith("差值 (5, 7)  红 ")) << lines[2].toStdString();

    // Back to the fit, as the box and Ctrl+0 choose it.
    QTest::keyClick(view->SourcePane, Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(view->Fitted());
    EXPECT_DOUBLE_EQ(view->Zoom(), fitted);
    EXPECT_EQ(view->ZoomBox->currentIndex(), 0);
}

// What the pane paints: each picture pixel a square block of its own colour,
// with no smoothing, where its frame puts it; the rest of the pane the background.
TEST_F(CompareView, PaintsEachPixelAsABlockOfItsColour)
{
    // A result of the source's size: the fitted zoom is the source's own.
    Press("Brouhua");
    CompareWindow* view = ShowView();
    const QImage& picture = view->SourcePane->Picture();
    // A zoom of 0 in this list stands for "fit" rather than for a zoom value, so both the fitted
    // layout and a fixed 8:1 are painted and checked.
    for (const double zoom : {0.0, 8.0}) {
        if (zoom == 0)
            view->FitToPanes();
        else
            view->SetZoom(zoom);
        // grab renders the pane into a pixmap even on the offscreen platform, so the painted
        // colours can be read back.
        const QImage painted = view->SourcePane->grab().toImage();
        int blocks = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                // Each pixel's block is rounded out to whole device pixels and clipped to the
                // painted area. Blocks under 3 × 3 are skipped, because only a block's inside is
                // checked and its edges may round either way.
                const QRect block = view->SourcePane->PixelBlock({x, y}).toAlignedRect() & painted.rect();
                if (block.width() < 3 || block.height() < 3)
                    continue;
                ++blocks;
                // Inside its edges, which a fitted zoom may round either way.
                for (const QPoint& at :
                     {block.topLeft() + QPoint(1, 1), block.bottomRight() - QPoint(1, 1), block.center()})
                    ASSERT_EQ(painted.pixel(at), picture.pixel(x, y)) << x << ", " << y << " at " << zoom;
            }
        }
        // More than 100 of the 800 picture pixels must be checked, so a pane that paints nothing,
        // or only tiny blocks, cannot pass just by having every block skipped.
        EXPECT_GT(blocks, 100) << zoom;
        // The corner at (0, 0) lies off the picture and must be painted in the palette's Mid
        // colour.
        EXPECT_EQ(painted.pixel(0, 0), view->SourcePane->palette().color(QPalette::Mid).rgb()) << "off the picture";
    }
}

// After a resize, the result's pixels stand for the source's by relative
// position, as the resize took them: the crosshair marks the source pixel a
// result pixel came from, and the two readouts agree.
TEST_F(CompareView, AResizedResultLinksByRelativePosition)
{
    // Resizing the 40 × 20 source to 20 × 40 changes the scale on both axes, so matching by
    // relative position differs from matching by plain coordinates.
    RunScript("resize width=20 height=40\n");
    CompareWindow* view = ShowView();
    view->ShowThird(CompareWindow::Third::Difference);
    Settle();
    // With sizes that differ, the result pane is linked by relative position, and the note saying
    // so is shown.
    EXPECT_EQ(view->ResultLink().Rule(), PaneLinkRule::RelativePosition);
    EXPECT_TRUE(view->LinkNote->isVisible());
    EXPECT_EQ(view->ResultCaption->toolTip(), "结果来自：resize width=20 height=40");
    EXPECT_EQ(view->ThirdCaption->toolTip(), "差值 |结果 − 原图|：两图处处相同");
    EXPECT_EQ(view->Difference().largest, 0);

    view->SetZoom(4);
    // Source pixel (10, 5) is where result pixel (5, 10) was taken from.
    Move(view->SourcePane, view->SourcePane->PixelBlock({10, 5}).center());
    EXPECT_EQ(view->ResultPane->Crosshair(), (PixelPoint{5, 10}));
    EXPECT_EQ(view->ThirdPane->Crosshair(), (PixelPoint{5, 10}));
    const QStringList lines = view->ReadoutLabel->text().split('\n');
    ASSERT_EQ(lines.size(), 3);
    // mid(2) drops the two-character pane name. Once the coordinates are swapped, the two lines
    // match only if both pixels have the same colour.
    EXPECT_EQ(lines[0].mid(2), lines[1].mid(2).replace("(5, 10)", "(10, 5)")) << "the same colour";
    // Each pane centres the same relative place of its picture at the same zoom.
    const auto middle = [](const ComparePane* pane) {
        return QPointF(pane->Frame().PictureX(pane->width() / 2.0), pane->Frame().PictureY(pane->height() / 2.0));
    };
    // After a pan, the source's centre in picture coordinates, scaled by 20/40 across and 40/20
    // down, must lie within half a pixel of the result's centre; the zoom stays 4.
    Drag(view->SourcePane, QPointF(50, 50), QPointF(10, 30));
    const QPointF source = middle(view->SourcePane);
    const QPointF result = middle(view->ResultPane);
    EXPECT_NEAR(result.x(), source.x() * 20 / 40, 0.5);
    EXPECT_NEAR(result.y(), source.y() * 40 / 20, 0.5);
    EXPECT_DOUBLE_EQ(view->ResultPane->Frame().zoom, 4);
}

TEST_F(CompareView, DifferencePaneShowsTheScaledDifferencesAndTheScale)
{
    // Two source pixels, (10, 20, 30) and (200, 100, 0). After Bquse, the result holds the greys
    // 18 and 119 asserted below.
    Open(MakePicture(2, 1, [](int x, int) { return x == 0 ? Bitmap::Rgb(10, 20, 30) : Bitmap::Rgb(200, 100, 0); }),
         "pair.bmp");
    Press("Bquse");
    const PictureStore& store = form.Store();
    ASSERT_EQ(store.ResultPicture().Pixel(0, 0), Bitmap::Rgb(18, 18, 18));
    ASSERT_EQ(store.ResultPicture().Pixel(1, 0), Bitmap::Rgb(119, 119, 119));
    CompareWindow* view = ShowView();
    view->ShowThird(CompareWindow::Third::Difference);
    Settle();
    // The largest channel difference, 119, sets the scale, so a difference of 119 is shown as 255.
    EXPECT_EQ(view->ThirdCaption->toolTip(), "差值 |结果 − 原图| × 255/119（最大差值 119）");
    const QImage difference = view->ThirdPane->Picture().copy();
    ASSERT_EQ(difference.size(), QSize(2, 1));
    // |d| = (8, 2, 12) and (81, 19, 119), each shown as round-half-up(255 d / 119).
    EXPECT_EQ(difference.pixel(0, 0), qRgb(17, 4, 26));
    EXPECT_EQ(difference.pixel(1, 0), qRgb(174, 41, 255));
    Move(view->ThirdPane, view->ThirdPane->PixelBlock({1, 0}).center());
    // The readout gives the raw differences, not the scaled values the pane shows.
    EXPECT_EQ(view->ReadoutLabel->text().split('\n').value(2), "差值 (1, 0)  红 81  绿 19  蓝 119");

    // The next command's result replaces it.
    Press("Bfudiao");
    // After the next command, the scale in the caption follows that command's own largest
    // difference.
    EXPECT_EQ(view->ThirdCaption->toolTip(),
              QStringLiteral("差值 |结果 − 原图| × 255/%1（最大差值 %1）").arg(view->Difference().largest));
    EXPECT_NE(view->ThirdPane->Picture(), difference);
}

TEST_F(CompareView, SpectrumPaneShowsTheSpectrumViewOfAResult)
{
    CompareWindow* view = ShowView();
    view->ShowThird(CompareWindow::Third::Spectrum);
    Settle();
    // Before any FFT there is nothing to show: the picture is null and the caption asks for an FFT
    // first. The centred box is still offered.
    EXPECT_TRUE(view->ThirdPane->Picture().isNull());
    EXPECT_EQ(view->ThirdCaption->toolTip(), "没有频谱：请先进行 FFT。");
    EXPECT_TRUE(view->CentredBox->isVisible());

    Press("Bfft");
    // The expected picture is built by the engine from the store with the same centring, as 3-byte
    // RGB rows, then converted to 32-bit so it can be compared with the pane's picture.
    const auto expected = [&](bool centred) {
        ViewOptions options;
        options.centred = centred;
        const ByteImage picture = BuildSpectrumView(form.Store(), options).image;
        return QImage(picture.bytes.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888)
            .convertToFormat(QImage::Format_RGB32);
    };
    // Centred is the starting choice, and unticking the box rebuilds the view uncentred.
    EXPECT_EQ(view->ThirdPane->Picture(), expected(true));
    EXPECT_EQ(view->ThirdCaption->toolTip(), "FFT 频谱 ln(1+|F|)，居中，32 × 16");
    ExpectHistogramsOfTheBoxes(view, "an fft, whose result is a spectrum");
    view->CentredBox->setChecked(false);
    EXPECT_EQ(view->ThirdPane->Picture(), expected(false));
    // Uncentred, pixel (x, y) is entry (x, y), as the lower box shows it.
    Move(view->ThirdPane, view->ThirdPane->PixelBlock({3, 2}).center());
    EXPECT_TRUE(view->ReadoutLabel->text().split('\n').value(2).startsWith("频谱 (3, 2)  u = 3, v = 2  |F| 红 "));
}

TEST_F(CompareView, StacksThePanesInATallWindow)
{
    CompareWindow* view = ShowView();
    // Each pane's top-left corner in the window's coordinates, used to compare the layouts.
    const auto place = [view](const QWidget* pane) { return pane->mapTo(view, QPoint(0, 0)); };
    EXPECT_EQ(place(view->SourcePane).y(), place(view->ResultPane).y()) << "side by side";
    // A window taller than it is wide stacks the source above the result, with no overlap.
    view->resize(500, 900);
    Settle();
    EXPECT_EQ(place(view->SourcePane).x(), place(view->ResultPane).x()) << "one above the other";
    EXPECT_LT(place(view->SourcePane).y() + view->SourcePane->height(), place(view->ResultPane).y());
}

TEST_F(CompareView, PresentationIsRememberedAndFullScreenToggles)
{
    CompareWindow* view = ShowView();
    EXPECT_FALSE(view->Presentation());
    // The readout's normal pixel size is the baseline against which presentation must enlarge text
    // by at least half.
    const int normal = view->ReadoutLabel->fontInfo().pixelSize();
    view->PresentationAction->trigger();
    EXPECT_TRUE(view->Presentation());
    EXPECT_GE(view->ReadoutLabel->fontInfo().pixelSize(), normal * 3 / 2);
    EXPECT_GE(view->SourceCaption->fontInfo().pixelSize(), normal * 3 / 2);
    EXPECT_LT(view->palette().color(QPalette::Window).lightness(), 60);
    {
        // A fresh main window starts in presentation mode, so the setting was stored and not just
        // held by this view.
        MainWindow another;
        EXPECT_TRUE(another.CompareView()->Presentation()) << "remembered";
    }
    EXPECT_GE(view->ViewMenu->fontInfo().pixelSize(), normal * 3 / 2) << "the menu too";
    view->PresentationAction->trigger();
    // Turning presentation off restores the exact font size and the application palette, and
    // stores false under compareView/presentation.
    EXPECT_EQ(view->ReadoutLabel->fontInfo().pixelSize(), normal);
    EXPECT_EQ(view->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
    EXPECT_FALSE(QSettings().value("compareView/presentation").toBool());

    // The full-screen action toggles the window state and stays checked while full screen.
    view->FullScreenAction->trigger();
    EXPECT_TRUE(view->windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(view->FullScreenAction->isChecked());
    view->FullScreenAction->trigger();
    EXPECT_FALSE(view->windowState() & Qt::WindowFullScreen);
}

// The selection tools draw in every pane and open windows with the engine's
// numbers, which follow the store through commands and undo.
TEST_F(CompareView, ALineDrawnOnAPaneOpensItsProfileWhichFollowsUndo)
{
    // A smooth first, so that after Bruihua, undo returns to a known result whose profile was
    // captured.
    Press("Brouhua");
    CompareWindow* view = ShowView();
    view->SetTool(CompareWindow::Tool::Line);
    ComparePane* pane = view->ResultPane;
    const PixelPoint from{2, 3};
    const PixelPoint to{30, 17};
    // Dragging between block centres makes the line's ends exactly the pixels (2, 3) and (30, 17).
    Drag(pane, pane->PixelBlock(from).center(), pane->PixelBlock(to).center());
    Settle();
    ASSERT_TRUE(view->Selection());
    EXPECT_EQ(*view->Selection(), (PaneShape{PaneShape::Kind::Line, from, to}));
    for (ComparePane* each : {view->SourcePane, view->ResultPane})
        EXPECT_EQ(each->Shape(), view->Selection()) << "every pane draws the shape";
    ProfileWindow* profile = view->Profile();
    ASSERT_TRUE(profile->isVisible());
    const auto samples = [](const Bitmap& picture) { return MeasureLineProfile(picture, {2, 3}, {30, 17}).samples; };
    EXPECT_EQ(profile->Of(), MeasuredPicture::Result);
    const std::vector<ProfileSample> smoothed = samples(form.Store().ResultPicture());
    EXPECT_EQ(profile->Profile().samples, smoothed);
    // 29 samples: one more than the longer span of the line, 30 − 2 = 28.
    EXPECT_EQ(profile->Profile().samples.size(), 29u);

    // The open profile follows the store: sharpen changes its samples, and undo brings back the
    // smoothed ones.
    Press("Bruihua");
    EXPECT_EQ(profile->Profile().samples, samples(form.Store().ResultPicture()));
    EXPECT_NE(profile->Profile().samples, smoothed);
    form.UNDO->trigger();
    Settle();
    EXPECT_EQ(profile->Profile().samples, smoothed);

    // The readout names the sample nearest the cursor; the copy is the CSV.
    profile->ShowReadoutAt(1.2);
    const ProfileSample& second = smoothed[1];
    EXPECT_EQ(profile->ReadoutLabel->text(), QStringLiteral("第 1 个样本，(%1, %2)：红 %3，绿 %4，蓝 %5")
                                                 .arg(second.x)
                                                 .arg(second.y)
                                                 .arg(second.rgb[0])
                                                 .arg(second.rgb[1])
                                                 .arg(second.rgb[2]));
    profile->CopyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), LineProfileCsv(profile->Profile()));
    const std::string csv = folder.File("profile.csv");
    // The save-path chooser is replaced so saving needs no file dialog; the file written must
    // equal the clipboard's CSV.
    profile->ChooseSavePath = [&csv](const QString&, const QString&, const QString&) {
        return QString::fromStdString(csv);
    };
    profile->SaveCsvButton->click();
    EXPECT_EQ(ReadText(csv), LineProfileCsv(profile->Profile()));
}

TEST_F(CompareView, ARectangleGivesItsStatisticsAndCropsTheSourceAsOneStep)
{
    CompareWindow* view = ShowView();
    // An ellipse dragged between the centres of (4, 2) and (13, 9) covers a 10 × 8 bounding box at
    // (4, 2).
    view->SetTool(CompareWindow::Tool::Ellipse);
    ComparePane* pane = view->SourcePane;
    Drag(pane, pane->PixelBlock({4, 2}).center(), pane->PixelBlock({13, 9}).center());
    Settle();
    RegionStatisticsWindow* statistics = view->Statistics();
    ASSERT_TRUE(statistics->isVisible());
    const RegionStatistics expected =
        MeasureRegionStatistics(form.Store().SourcePicture(), {4, 2, 10, 8, RegionShape::Ellipse});
    EXPECT_EQ(statistics->Statistics().count, expected.count);
    // The table has one row per channel; column 1 holds the mean and column 5 the median, as
    // MeasureNumber formats them.
    EXPECT_EQ(statistics->Table->item(1, 1)->text().toStdString(), MeasureNumber(expected.channels[1].mean));
    EXPECT_EQ(statistics->Table->item(2, 5)->text().toStdString(), MeasureNumber(expected.channels[2].median));
    EXPECT_FALSE(view->CropButton->isEnabled()) << "only a rectangle crops";

    view->SetTool(CompareWindow::Tool::Rectangle);
    // Dragged from the lower right to past the upper left: clipped to the source.
    Drag(pane, pane->PixelBlock({13, 9}).center(), pane->PixelBlock({0, 0}).center() - QPointF(40, 40));
    Settle();
    ASSERT_TRUE(view->CropButton->isEnabled());
    ASSERT_TRUE(form.CROPSOURCE->isEnabled());
    const Bitmap before = form.Store().SourcePicture();
    view->CropButton->click();
    Settle();
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const Bitmap& cropped = form.Store().SourcePicture();
    ASSERT_EQ(cropped.Width(), 14);
    ASSERT_EQ(cropped.Height(), 10);
    // The crop starts at the origin, so pixel (13, 9) is the same before and after.
    EXPECT_EQ(cropped.Pixel(13, 9), before.Pixel(13, 9));
    EXPECT_EQ(view->SourceCaption->toolTip(), "原图：裁剪（crop 0 0 14 10），14 × 10");
    // The crop is recorded as one history line and undone in a single step.
    EXPECT_TRUE(form.History()->Lines->item(form.History()->Lines->count() - 1)->text().contains("crop 0 0 14 10"));
    form.UNDO->trigger();
    Settle();
    EXPECT_EQ(form.Store().SourcePicture(), before);
}

TEST_F(CompareView, TheDistanceOfResultFromSourceIsShownUnderThePanes)
{
    CompareWindow* view = ShowView();
    // The view is open before the command, so the distance updates while it is shown.
    Press("Brouhua");
    const PictureDistance distance = MeasurePictureDistance(form.Store().SourcePicture(), form.Store().ResultPicture());
    EXPECT_EQ(view->Distance().overall.mse, distance.overall.mse);
    EXPECT_EQ(*view->Distance().channels[2].ssim, *distance.channels[2].ssim);
    // The label shows the overall MSE rounded to two decimals.
    EXPECT_TRUE(view->DistanceLabel->text().contains(
        QStringLiteral("\nMSE %1（")
            .arg(QString::fromStdString(MeasureNumber(std::round(distance.overall.mse * 100) / 100)))));
    // The result taken over as the source: equal pictures, an infinite PSNR.
    form.USERESULT->trigger();
    Settle();
    EXPECT_TRUE(view->DistanceLabel->text().contains(QStringLiteral("\nPSNR ∞ dB（∞、∞、∞）\nSSIM 1（1、1、1）")))
        << view->DistanceLabel->text().toStdString();
    // A resize: the sizes differ, nothing is compared.
    RunScript("resize width=10 height=7\n");
    // After a resize the sizes differ, so every measure is shown as a dash.
    EXPECT_TRUE(view->DistanceLabel->text().startsWith("结果与原图：大小不同\nMSE -\nPSNR -\nSSIM -"));
}

TEST_F(CompareView, AShiftDragOnTheUpperBoxOpensTheProfileOfTheSource)
{
    PictureBox* box = form.Image1;
    const auto centre = [box](int x, int y) {
        // Maps a pixel of the 40 × 20 source to its centre in the box, assuming the picture fills
        // the box; the assertion below confirms that mapping against the box's own.
        return QPointF((x + 0.5) * box->width() / 40, (y + 0.5) * box->height() / 20).toPoint();
    };
    ASSERT_EQ(box->PixelAt(centre(5, 1)), QPoint(5, 1)) << "the box's own readout names the same pixel";
    // Shift with the left button on the upper box draws a line there and opens the compare view's
    // profile of the source.
    QTest::mousePress(box, Qt::LeftButton, Qt::ShiftModifier, centre(5, 1));
    QTest::mouseMove(box, centre(9, 12));
    QTest::mouseRelease(box, Qt::LeftButton, Qt::ShiftModifier, centre(9, 12));
    Settle();
    ProfileWindow* profile = form.CompareView()->Profile();
    ASSERT_TRUE(profile->isVisible());
    EXPECT_EQ(profile->Of(), MeasuredPicture::Source);
    EXPECT_EQ(profile->Profile().samples, MeasureLineProfile(form.Store().SourcePicture(), {5, 1}, {9, 12}).samples);
}

} // namespace
