// The transfer-function panel beside the frequency-filter and pseudo-colour
// dialogs, read back from its chart and its picture.
#include "GuiSupport.h"
#include "desktop/app/MainWindow.h"
#include "engine/core/PictureStore.h"
#include "engine/frequency/FrequencyPseudoColour.h"
#include "desktop/dialogs/FrequencyPseudoColourDialog.h"
#include "desktop/dialogs/FrequencyFilterDialog.h"
#include "desktop/dialogs/TransferPanel.h"
#include "engine/frequency/TransferView.h"
#include "desktop/platform/RadioGroup.h"
#include "desktop/platform/SpinEdit.h"

#include <QChartView>
#include <QGuiApplication>
#include <QScreen>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <tuple>

namespace {

// Lets the panel catch up with the last change.
void Settle() { QCoreApplication::processEvents(); }

// Compares row by row because the two sides store rows differently: only the first width ×
// channels bytes of each QImage scan line are compared, so any padding Qt adds at the end of a row
// is ignored. The pixel format itself is not checked, only the sizes and bytes.
bool SameBytes(const QImage& shown, const ByteImage& expected)
{
    // Unequal sizes return false before any memcmp, so no row is read past its end.
    if (shown.width() != expected.width || shown.height() != expected.height)
        return false;
    // Bytes per row that hold pixels. For example, a 64-wide, 3-channel picture compares 192 bytes
    // per row. The cast comes before the multiply so the product is formed in size_t.
    const std::size_t row = static_cast<std::size_t>(expected.width) * expected.channels;
    for (int y = 0; y < expected.height; ++y)
        if (std::memcmp(shown.constScanLine(y), expected.Pixel(0, y), row) != 0)
            return false;
    return true;
}

// The rule the cases trace: the panel goes beside the controls if described width plus preferred
// width fits the room (485 + 520 = 1005 ≤ 1005). Otherwise it goes below, at least as wide as the
// dialog, its height cut to what the room leaves (587 − 344 = 243), but never under 160. If below
// leaves less than 160 (400 − 344 = 56), it goes beside, narrowed to the room (900 − 536 = 364),
// if that is at least 320. Failing both, it goes below at 160 high.
TEST(TransferPanel, GoesBesideTheControlsWhereThereIsRoomElseBelow)
{
    // The smallest panel size used for every case; its height 160 is what the last case falls back
    // to.
    const QSize minimum(320, 160);
    const struct {
        const char* what;
        QSize described, preferred, room;
        QRect place;
    } cases[] = {
        {"room beside", {485, 274}, {520, 274}, {1600, 1170}, {485, 0, 520, 274}},
        {"just room beside", {485, 274}, {520, 274}, {1005, 274}, {485, 0, 520, 274}},
        {"below at full height", {485, 274}, {520, 274}, {798, 587}, {0, 274, 520, 274}},
        {"below, as tall as the room leaves", {536, 344}, {540, 344}, {798, 587}, {0, 344, 540, 243}},
        {"below, as wide as the dialog", {600, 300}, {520, 274}, {700, 700}, {0, 300, 600, 274}},
        {"no room below: beside, narrower", {536, 344}, {540, 344}, {900, 400}, {536, 0, 364, 344}},
        {"no room anywhere: below at its smallest", {536, 344}, {540, 344}, {600, 400}, {0, 344, 540, 160}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TransferPanelPlace(c.described, c.preferred, minimum, c.room), c.place) << c.what;
}

// Opened on the test's screen, the panel takes the place TransferPanelPlace
// gives; the controls stay where they are and the dialog on the screen.
TEST(TransferPanel, ClosedByDefaultTheToggleOpensItWhereItFitsAndRestoresTheDescribedSize)
{
    FrequencyPseudoColourDialog form11;
    FrequencyFilterDialog form12;
    // The room handed to TransferPanelPlace is the primary screen's usable area, so the expected
    // place follows whatever screen the run has.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        ParameterDialog* dialog;
        QSize described;
        // The filter's described 485 x 274 widened for its sliders.
    } cases[] = {{&form12, QSize(645, 274)}, {&form11, QSize(536, 344)}};
    for (const Case& c : cases) {
        QWidget& dialog = *c.dialog;
        const std::string name = dialog.objectName().toStdString();
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog)) << name;
        auto* panel = Control<TransferPanel>(dialog, "TransferPanel");
        auto* toggle = Control<QPushButton>(dialog, "TransferButton");
        // Every direct child other than the panel is recorded before opening, so the panel can
        // later be shown not to move or overlap any of them. Nested widgets are not checked.
        QList<QWidget*> controls;
        QList<QRect> places;
        for (QWidget* control : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (control != panel) {
                controls << control;
                places << control->geometry();
            }
        EXPECT_EQ(toggle->text(), "显示传递函数");
        EXPECT_EQ(dialog.size(), c.described) << name;
        EXPECT_FALSE(panel->isVisible()) << name;

        toggle->click();
        Settle();
        // The expected place is computed from the panel's own preferred and minimum sizes, so this
        // checks that the dialog uses TransferPanelPlace rather than fixed numbers.
        const QRect place =
            TransferPanelPlace(c.described, panel->PreferredSize(), panel->minimumSize(), available.size());
        EXPECT_EQ(panel->geometry(), place) << name;
        // QRect's right() and bottom() are inclusive, hence the +1. For example, a panel at (485,
        // 0, 520, 274) has right() 1004, so the dialog must be 1005 wide. expandedTo keeps the
        // described size wherever it is already larger.
        EXPECT_EQ(dialog.size(), c.described.expandedTo(QSize(place.right() + 1, place.bottom() + 1))) << name;
        // Equal minimum and maximum sizes are how a fixed-size dialog shows up.
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << name << " stays of fixed size";
        // frameGeometry includes the window frame, so the whole window, not just its client area,
        // must stay within the usable screen.
        EXPECT_TRUE(available.contains(dialog.frameGeometry())) << name;
        EXPECT_TRUE(panel->isVisible()) << name;
        for (qsizetype i = 0; i < controls.size(); ++i) {
            EXPECT_EQ(controls[i]->geometry(), places[i]) << name << ": the controls stay in place";
            EXPECT_FALSE(controls[i]->geometry().intersects(place))
                << name << ": " << controls[i]->objectName().toStdString();
        }
        EXPECT_GT(panel->Curve(0)->count(), 1000) << name;
        const QImage shown = dialog.grab().toImage();
        // grab() renders in device pixels, so the image is the dialog's size scaled by its device
        // pixel ratio.
        EXPECT_EQ(shown.size(), dialog.size() * shown.devicePixelRatio()) << name;

        // A second click closes the panel and must shrink the dialog back to exactly its described
        // size.
        toggle->click();
        EXPECT_EQ(dialog.size(), c.described) << name;
        EXPECT_FALSE(panel->isVisible()) << name;
        dialog.hide();
    }
}

// The panel lays out its chart, picture and notes for any size from its smallest.
TEST(TransferPanel, LaysItselfOutForTheSizeItIsGiven)
{
    FrequencyPseudoColourDialog form;
    auto* panel = Control<TransferPanel>(form, "TransferPanel");
    Control<QPushButton>(form, "TransferButton")->click();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The sizes include 540 × 243, the cut-down height from the placement cases, and one larger
    // than preferred.
    for (const QSize size : {panel->PreferredSize(), QSize(540, 243), panel->minimumSize(), QSize(900, 500)}) {
        panel->resize(size);
        const QRect inside = panel->rect();
        // Starts as a null QRect, which intersects nothing, so the first part passes the overlap
        // check.
        QRect last;
        // Parts are checked in this order; each must fit inside the panel and not overlap the part
        // before it. The chart and the controls are not compared directly.
        for (const char* part : {"TransferChart", "TransferPicture", "TransferControls"}) {
            const QRect geometry = Control<QWidget>(*panel, part)->geometry();
            EXPECT_TRUE(inside.contains(geometry)) << part << " at " << size.width() << " x " << size.height();
            EXPECT_FALSE(geometry.intersects(last)) << part;
            last = geometry;
        }
        EXPECT_GE(Control<QWidget>(*panel, "TransferChart")->width(), 100);
    }
}

// The panel of the frequency-filter dialog shows the filter its controls
// describe: every point of the curve is the filter's own factor at its D, the
// curve spans 0 .. the largest D, the markers stand at D0 (and D1 for the
// trapezoid) and the picture is the filter's transfer picture.
void ExpectPanelShowsTheFilter(FrequencyFilterDialog& form, const TransformBlock& block, const char* step)
{
    // Events are processed first so the panel has redrawn for the last change before it is read.
    Settle();
    const FrequencyFilterParams params = form.params();
    auto* panel = Control<TransferPanel>(form, "TransferPanel");
    const QList<QPointF> points = panel->Curve(0)->points();
    ASSERT_FALSE(points.isEmpty()) << step;
    // The curve's span depends on the block size and on whether distances are measured from the
    // corner or the centre.
    const double largest = LargestDistance(block.w, block.h, params.distance);
    EXPECT_EQ(points.front().x(), 0.0) << step;
    EXPECT_EQ(points.back().x(), largest) << step;
    EXPECT_EQ(panel->AxisX()->max(), largest) << step;
    int wrong = 0;
    // Exact double comparison: every point must be produced by the same TransferFactor, not an
    // approximation of it.
    for (const QPointF& point : points)
        wrong += point.y() != TransferFactor(point.x(), params);
    EXPECT_EQ(wrong, 0) << step << ": points off the filter's factor";
    // When D0 lies inside the span, the curve must hold both the largest double below D0 and D0
    // itself, so a jump at D0 is drawn vertical. D0 = 0 skips this check but still shows its
    // marker.
    const bool stepAtD0 = params.d0 > 0 && params.d0 <= largest;
    if (stepAtD0) {
        const double below = std::nextafter(static_cast<double>(params.d0), 0.0);
        EXPECT_TRUE(points.contains(QPointF(below, TransferFactor(below, params)))) << step;
        EXPECT_TRUE(points.contains(QPointF(params.d0, TransferFactor(params.d0, params)))) << step;
    }
    QLineSeries* d0 = panel->Marker(0);
    EXPECT_EQ(d0->isVisible(), params.d0 >= 0 && params.d0 <= largest) << step;
    if (d0->isVisible()) {
        EXPECT_EQ(d0->at(0).x(), params.d0) << step;
    }
    QLineSeries* d1 = panel->Marker(1);
    // The second marker appears only for the trapezoid, and only while D1 is within the span. Its
    // x is read from its second point.
    EXPECT_EQ(d1->isVisible(), params.kind == FilterKind::Trapezoid && params.d1 <= largest) << step;
    if (d1->isVisible()) {
        EXPECT_EQ(d1->at(1).x(), params.d1) << step;
    }
    EXPECT_TRUE(SameBytes(panel->Picture(), TransferPicture(params, block.w, block.h))) << step;
}

TEST(TransferPanel, FilterPanelFollowsEveryControl)
{
    FrequencyFilterDialog form;
    // A 64 × 32 block; every step below changes exactly one control and must change the picture.
    const TransformBlock block = TransformBlockOf(64, 32);
    form.SetBlock(block);
    auto* dd0 = Control<SpinEdit>(form, "dd0");
    auto* dd1 = Control<SpinEdit>(form, "dd1");
    auto* n = Control<SpinEdit>(form, "n");
    auto* filter = Control<RadioGroup>(form, "filter");
    auto* caozuo = Control<RadioGroup>(form, "caozuo");
    auto* distance = Control<RadioGroup>(form, "distance");
    auto* panel = Control<TransferPanel>(form, "TransferPanel");
    EXPECT_EQ(distance->title(), "距离");
    EXPECT_EQ(distance->Item(0)->text(), "自角点");
    EXPECT_EQ(distance->Item(1)->text(), "自中心");
    EXPECT_EQ(form.params().distance, FilterDistance::Corner);

    Control<QPushButton>(form, "TransferButton")->click();
    ExpectPanelShowsTheFilter(form, block, "opened");
    struct Step {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        {"D0 = 20", [&] { TypeInto(dd0, "20"); }},
        {"centred", [&] { distance->Item(1)->click(); }},
        {"BLPF", [&] { filter->Item(1)->click(); }},
        {"n = 2", [&] { TypeInto(n, "2"); }},
        {"ELPF", [&] { filter->Item(2)->click(); }},
        {"sharpen", [&] { caozuo->Item(1)->click(); }},
        {"D0 = 12", [&] { TypeInto(dd0, "12"); }},
        {"TLPF", [&] { filter->Item(3)->click(); }},
        {"D1 = 5", [&] { TypeInto(dd1, "5"); }},
        {"corner", [&] { distance->Item(0)->click(); }},
        {"smooth", [&] { caozuo->Item(0)->click(); }},
        {"D0 = 200, beyond the block", [&] { TypeInto(dd0, "200"); }},
    };
    // Holds the previous step's picture; each step must produce a different one.
    QImage before = panel->Picture();
    for (const Step& step : steps) {
        step.act();
        ExpectPanelShowsTheFilter(form, block, step.name);
        EXPECT_NE(panel->Picture(), before) << step.name << ": the picture changes with the filter";
        before = panel->Picture();
    }
    // After all the steps the filter is the trapezoid, measured from the corner, and clicking the
    // centre item alone switches the distance.
    const FrequencyFilterParams params = form.params();
    EXPECT_EQ(params.kind, FilterKind::Trapezoid);
    EXPECT_EQ(params.distance, FilterDistance::Corner);
    distance->Item(1)->click();
    EXPECT_EQ(form.params().distance, FilterDistance::Centred);

    // A new block, while the panel is closed, is shown when it opens again.
    Control<QPushButton>(form, "TransferButton")->click();
    // Given while the panel is closed; reopening must show this 16 × 128 block, not the old one.
    const TransformBlock other = TransformBlockOf(16, 128);
    form.SetBlock(other);
    Control<QPushButton>(form, "TransferButton")->click();
    ExpectPanelShowsTheFilter(form, other, "new block");
}

TEST(TransferPanel, IdealCurveShowsItsStep)
{
    FrequencyFilterDialog form;
    form.SetBlock(TransformBlockOf(32, 32));
    TypeInto(Control<SpinEdit>(form, "dd0"), "10");
    Control<QPushButton>(form, "TransferButton")->click();
    Settle();
    const QList<QPointF> points = Control<TransferPanel>(form, "TransferPanel")->Curve(0)->points();
    // With D0 = 10, the factor is 0 at 10 and 1 just below it, with no point in between.
    const auto step = std::find(points.begin(), points.end(), QPointF(10, 0));
    // Guards the step - 1 read below.
    ASSERT_NE(step, points.begin());
    EXPECT_EQ(*(step - 1), QPointF(std::nextafter(10.0, 0.0), 1)) << "the step is vertical";
}

// What the pseudo-colour operation makes of a spectrum whose every part is
// `part`, against the dialog's picture and curves.
TEST(TransferPanel, PseudoColourPanelShowsTheMasksTheOperationApplies)
{
    FrequencyPseudoColourDialog form;
    auto* panel = Control<TransferPanel>(form, "TransferPanel");
    Control<RadioGroup>(form, "RadioGroup1")->Item(2)->click(); // red high-pass
    Control<RadioGroup>(form, "RadioGroup3")->Item(0)->click(); // blue low-pass
    for (const auto& [w, h, centred] :
         {std::tuple{32, 16, false}, std::tuple{64, 64, false}, std::tuple{64, 64, true}, std::tuple{16, 32, true}}) {
        // The distance is chosen before the block is given, so the zones come from both.
        Control<RadioGroup>(form, "distance")->Item(centred ? 1 : 0)->click();
        const TransformBlock block = TransformBlockOf(w, h);
        form.SetBlock(block);
        auto* toggle = Control<QPushButton>(form, "TransferButton");
        // The toggle stays checked across iterations; clicking it again would close the panel.
        if (!toggle->isChecked())
            toggle->click();
        Settle();
        const FrequencyPseudoColourParams params = form.params();
        EXPECT_TRUE(SameBytes(panel->Picture(), PseudoColourPicture(params, w, h)));

        // A separate store with every spectrum entry of all three channels set to (2^30, 2^30).
        // After the operation, each entry's real part divided by 2^30 is the mask factor applied
        // there.
        PictureStore store;
        store.AcceptOpenedPicture(Bitmap(w, h));
        const double part = 1 << 30;
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < w * h; ++i)
                store.SpectrumBuf[c][i] = {part, part};
        FrequencyPseudoColour(store, params);
        const QImage& picture = panel->Picture();
        ASSERT_EQ(picture.size(), QSize(w, h));
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The panel's pixel (x, y) shows the stored entry half a block away. For example,
                // with w = 32, x = 0 reads u = 16 and x = 16 reads u = 0. Entries are stored at u
                // × h + v.
                const int u = (x + w / 2) % w;
                const int v = (y + h / 2) % h;
                const QRgb shown = picture.pixel(x, y);
                const int channels[3] = {qRed(shown), qGreen(shown), qBlue(shown)};
                for (int c = 0; c < 3; ++c) {
                    const double factor = store.SpectrumBuf[c][u * h + v].re / part;
                    // Factors above 1 are shown as 255.
                    const double expected = std::min(255.0 * factor, 255.0);
                    // Allows the half level that rounding to a byte can lose.
                    wrong += std::abs(channels[c] - expected) > 0.5 + 1e-6;
                }
            }
        EXPECT_EQ(wrong, 0) << w << " x " << h << (centred ? " centred" : "");

        ASSERT_EQ(params.distance, centred ? FilterDistance::Centred : FilterDistance::Corner);
        const PseudoColourZones zones(w, h, params.distance);
        for (int c = 0; c < 3; ++c) {
            const QList<QPointF> points = panel->Curve(c)->points();
            EXPECT_EQ(points.back().x(), LargestDistance(w, h, params.distance));
            int off = 0;
            for (const QPointF& point : points)
                off += point.y() != PseudoColourFactor(params.masks[c], point.x(), zones);
            EXPECT_EQ(off, 0) << "curve " << c;
        }
        // The two markers stand at the zones' near and far limits.
        EXPECT_EQ(panel->Marker(0)->at(0).x(), zones.nearLimit);
        EXPECT_EQ(panel->Marker(1)->at(0).x(), zones.farLimit);
    }
}

TEST(TransferPanel, MainWindowGivesTheDialogsItsBlock)
{
    MainWindow form;
    // Messages are swallowed so the spectrum gate's notice does not block the run.
    form.ShowMessage = [](const QString&) {};
    form.Store().AcceptOpenedPicture(Bitmap(200, 70));
    for (ParameterDialog* dialog : {static_cast<ParameterDialog*>(form.Form12), static_cast<ParameterDialog*>(form.Form11)}) {
        Control<QPushButton>(*dialog, "TransferButton")->click();
        // The spectrum is not made yet: the gate stops the dialog, after the block is given.
        form.findChild<QPushButton*>(dialog == form.Form12 ? "Bpinlvrouhua" : "Bpinyuweise")->click();
        Settle();
        // The 200 × 70 picture is expected to give a 128 × 64 block, which is the size of the
        // picture the panel shows even though the dialog itself was stopped.
        EXPECT_EQ(Control<TransferPanel>(*dialog, "TransferPanel")->Picture().size(), QSize(128, 64))
            << dialog->objectName().toStdString();
    }
}

} // namespace
