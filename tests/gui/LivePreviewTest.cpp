// The parameter dialogs' live preview through the main window: a look for
// every committed change while "预览" is on, Cancel puts everything back, OK is
// the one step and line a run without preview makes; the sliders, the curves
// of the gray-level maps and what the spectrum view draws for the frequency
// dialogs; the View menu's centred log display of an FFT.
#include "GuiSupport.h"
#include "StoreImage.h"
#include "TestSupport.h"
#include "desktop/app/DialogPreview.h"
#include "desktop/app/MainWindow.h"
#include "desktop/dialogs/FrequencyFilterDialog.h"
#include "desktop/dialogs/LinearMapDialog.h"
#include "desktop/dialogs/MappingCurveView.h"
#include "desktop/dialogs/ParameterDialog.h"
#include "desktop/platform/PictureBox.h"
#include "desktop/platform/RadioGroup.h"
#include "desktop/platform/SpinEdit.h"
#include "desktop/platform/SpinSlider.h"
#include "desktop/windows/CompareWindow.h"
#include "desktop/windows/FrequencyViewWindow.h"
#include "engine/io/BmpCodec.h"
#include "engine/views/FrequencyView.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A change of one of a dialog's parameters, as a user makes it.
using Change = std::function<void(QWidget& dialog)>;

Change Spin(const char* name, int value)
{
    return [name, value](QWidget& dialog) { Control<SpinEdit>(dialog, name)->SetValue(value); };
}
Change Choose(const char* group, int index)
{
    return [group, index](QWidget& dialog) { Control<RadioGroup>(dialog, group)->Item(index)->click(); };
}
Change Check(const char* button)
{
    return [button](QWidget& dialog) { Control<QRadioButton>(dialog, button)->click(); };
}

struct DialogCase {
    const char* button;
    std::vector<Change> changes;
};

// Every dialog, with changes that each give another result.
std::vector<DialogCase> DialogCases()
{
    return {
        {"Bhuiduxianxin", {Spin("b", 200), Spin("a", 40), Spin("d", 90)}},
        {"Bhuidufeixian", {Spin("c", 3), Spin("d", 40), Check("feibian2"), Spin("a", 60)}},
        {"Bpinlvrouhua", {Choose("caozuo", 0), Spin("dd0", 9), Choose("filter", 1), Spin("n", 2), Spin("dd0", 4)}},
        {"Bpinyuweise", {Choose("RadioGroup1", 2), Choose("distance", 1)}},
        {"Bruihua2", {Choose("RadioGroup1", 2), Spin("T", 30), Choose("RadioGroup2", 1)}},
        {"Blapu", {Choose("RadioGroup1", 0), Choose("RadioGroup1", 1)}},
        {"Bchicun", {Spin("a", 50), Spin("b", 20), Spin("a", 3)}},
    };
}

class LivePreviewWindow : public testing::Test {
protected:
    LivePreviewWindow()
    {
        form.ShowMessage = [this](const QString& text) { messages << text; };
        WriteBytes(folder.File("a.bmp"), EncodeBmp24(PatternPicture(37, 23)));
        form.OpenPictureFile(QString::fromStdString(folder.File("a.bmp")));
        // The lower box shows the spectrum, which a look replaces and Cancel brings back.
        form.Bfft->click();
    }

    // Presses `button` and runs `act` in the dialog it opens; `act` closes it.
    void WithDialog(const char* button, const std::function<void(ParameterDialog& dialog)>& act)
    {
        bool acted = false;
        QTimer::singleShot(0, &form, [&] {
            ActInDialog([&] {
                auto* dialog = qobject_cast<ParameterDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr) << button;
                acted = true;
                act(*dialog);
                if (dialog->isVisible()) {
                    ADD_FAILURE() << button << ": the dialog was left open";
                    dialog->close();
                }
            });
        });
        Control<QPushButton>(form, button)->click();
        EXPECT_TRUE(acted) << button;
    }
    // The looks the preview has shown so far.
    int Looks() const { return form.Preview() ? form.Preview()->Looks() : -1; }
    static void Settle() { QCoreApplication::processEvents(); }
    QImage Shown() const { return form.Image2->Picture().copy(); }

    TemporaryFolder folder;
    MainWindow form;
    QStringList messages;
};

// After several looks, Cancel (or closing the dialog) leaves the store, the
// lower box, the title, the readout of the box, the history and the record
// as they were; every look left the kept spectrum alone.
TEST_F(LivePreviewWindow, CancelPutsBackTheStateBeforeTheDialog)
{
    for (const DialogCase& dialog : DialogCases()) {
        for (const bool byClosing : {false, true}) {
            const std::string where = std::string(dialog.button) + (byClosing ? ", closed" : ", cancelled");
            const StoreImage before = StoreImage::Of(form.Store());
            const QImage shown = Shown();
            const QString title = form.windowTitle();
            const QString readout = form.LowerToolTip({3, 2});
            const std::size_t lines = form.Record().Lines().size();
            const int levels = form.Undo().UndoLevels();
            WithDialog(dialog.button, [&](ParameterDialog& open) {
                EXPECT_TRUE(open.PreviewOn()) << where << ": on at first";
                Settle();
                EXPECT_EQ(Looks(), 1) << where << ": the parameters it opens with";
                for (const Change& change : dialog.changes) {
                    change(open);
                    Settle();
                }
                // The second time the changes find the values the first left.
                EXPECT_GE(Looks(), byClosing ? 1 : 2) << where;
                EXPECT_TRUE(form.Preview()->Showing()) << where;
                EXPECT_EQ(StoreImage::Of(form.Store()).spectrum, before.spectrum) << where;
                EXPECT_NE(Shown(), shown) << where << ": the lower box shows the look";
                if (byClosing)
                    open.close();
                else
                    open.CancelButton()->click();
            });
            const StoreImage after = StoreImage::Of(form.Store());
            EXPECT_EQ(after, before) << where << " differs in" << Differences(after, before);
            EXPECT_EQ(Shown(), shown) << where;
            EXPECT_EQ(form.windowTitle(), title) << where;
            EXPECT_EQ(form.LowerToolTip({3, 2}), readout) << where << ": the box shows the spectrum again";
            EXPECT_EQ(form.Record().Lines().size(), lines) << where;
            EXPECT_EQ(form.Undo().UndoLevels(), levels) << where;
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// OK after looks records one step and one line, the same as OK with the
// preview off: the same store, the same line, the same undo.
TEST_F(LivePreviewWindow, OkIsTheOneStepAndLineOfARunWithoutPreview)
{
    for (const DialogCase& dialog : DialogCases()) {
        const std::string where = dialog.button;
        auto run = [&](bool preview) {
            WithDialog(dialog.button, [&](ParameterDialog& open) {
                open.PreviewBox()->setChecked(preview);
                for (const Change& change : dialog.changes) {
                    change(open);
                    Settle();
                }
                EXPECT_EQ(Looks() > 0, preview) << where;
                open.ConfirmButton()->click();
            });
        };
        const int levels = form.Undo().UndoLevels();
        const std::size_t lines = form.Record().Lines().size();
        run(true);
        ASSERT_EQ(form.Undo().UndoLevels(), levels + 1) << where;
        ASSERT_EQ(form.Record().Lines().size(), lines + 1) << where;
        const StoreImage previewed = StoreImage::Of(form.Store());
        const std::string line = form.Record().Lines().back().text;
        const QImage shown = Shown();
        form.UNDO->trigger();
        run(false);
        EXPECT_EQ(form.Undo().UndoLevels(), levels + 1) << where;
        EXPECT_EQ(form.Record().Lines().back().text, line) << where;
        const StoreImage plain = StoreImage::Of(form.Store());
        EXPECT_EQ(previewed, plain) << where << " differs in" << Differences(previewed, plain);
        EXPECT_EQ(Shown(), shown) << where;
        form.UNDO->trigger();
    }
}

// With the box off the dialog behaves as it always has: nothing changes until
// OK. Switching it on shows a look at once; off again, the state before.
TEST_F(LivePreviewWindow, OffItChangesNothingUntilOk)
{
    const StoreImage before = StoreImage::Of(form.Store());
    WithDialog("Bhuiduxianxin", [&](ParameterDialog& open) {
        open.PreviewBox()->setChecked(false);
        Settle();
        Spin("b", 200)(open);
        Settle();
        EXPECT_EQ(Looks(), 0);
        EXPECT_EQ(StoreImage::Of(form.Store()), before);
        open.PreviewBox()->setChecked(true);
        Settle();
        EXPECT_EQ(Looks(), 1);
        EXPECT_TRUE(form.Preview()->Showing());
        open.PreviewBox()->setChecked(false);
        Settle();
        EXPECT_FALSE(form.Preview()->Showing());
        EXPECT_EQ(StoreImage::Of(form.Store()), before);
        open.CancelButton()->click();
    });
    EXPECT_FALSE(QSettings().value("preview/Form3", true).toBool()) << "remembered for the dialog";
    EXPECT_TRUE(QSettings().value("preview/Form4", true).toBool()) << "the others keep theirs";
}

// The compare view says a look is a preview of the dialog's line, links its
// panes as that command's result (a resize by relative position), and goes
// back to the history's result after Cancel.
TEST_F(LivePreviewWindow, TheCompareViewNamesALookAsAPreview)
{
    form.COMPAREVIEW->trigger();
    CompareWindow* view = form.CompareView();
    view->Refresh();
    const QString caption = view->ResultCaption->toolTip();
    const PaneLinkRule rule = view->ResultLink().Rule();
    WithDialog("Bchicun", [&](ParameterDialog& open) {
        Spin("a", 50)(open);
        Spin("b", 20)(open);
        Settle();
        view->Refresh();
        EXPECT_TRUE(view->ResultCaption->toolTip().startsWith("预览：resize"))
            << view->ResultCaption->toolTip().toStdString();
        EXPECT_EQ(view->ResultLink().Rule(), PaneLinkRule::RelativePosition);
        open.CancelButton()->click();
    });
    view->Refresh();
    EXPECT_EQ(view->ResultCaption->toolTip(), caption);
    EXPECT_EQ(view->ResultLink().Rule(), rule);
    view->close();
}

// Changes that come before the window has handled its events (a slider
// dragged on while a look runs) are not queued: one look, of the last.
TEST_F(LivePreviewWindow, ChangesWaitingForALookAreReplacedByTheLast)
{
    WithDialog("Bhuiduxianxin", [&](ParameterDialog& open) {
        Settle();
        const int looks = Looks();
        auto* slider = Control<SpinSlider>(open, "bSlider");
        for (const int value : {50, 120, 180, 230})
            slider->setValue(value);
        Settle();
        EXPECT_EQ(Looks(), looks + 1);
        const LinearMapDialog& linear = static_cast<LinearMapDialog&>(open);
        EXPECT_EQ(linear.params().b, 230);
        EXPECT_EQ(form.Store().DstPixels(0, 0, 0),
                  LinearGrayValue(form.Store().SrcPixels(0, 0, 0) & 0xFF, linear.params()));
        open.CancelButton()->click();
    });
}

// Each slider and its spin edit move together, with the dialog's coupling;
// the filter's follow the limits its operation gives.
TEST(SpinSliders, MoveWithTheirSpinEditsBothWays)
{
    LinearMapDialog linear;
    QSignalSpy changes(&linear, &ParameterDialog::ParametersChanged);
    auto* a = Control<SpinEdit>(linear, "a");
    auto* b = Control<SpinEdit>(linear, "b");
    auto* aSlider = Control<SpinSlider>(linear, "aSlider");
    auto* bSlider = Control<SpinSlider>(linear, "bSlider");
    auto* cSlider = Control<SpinSlider>(linear, "cSlider");
    EXPECT_EQ(aSlider->minimum(), 0);
    EXPECT_EQ(aSlider->maximum(), 255);
    aSlider->setValue(120);
    EXPECT_EQ(a->Value(), 120);
    EXPECT_EQ(b->Value(), 120) << "a above b drags b up";
    EXPECT_EQ(bSlider->value(), 120) << "and its slider";
    EXPECT_GE(changes.count(), 1);
    TypeInto(Control<SpinEdit>(linear, "c"), "77");
    EXPECT_EQ(cSlider->value(), 77);
    // A text being typed moves nothing until it is committed.
    a->Editor()->setText("9");
    EXPECT_EQ(aSlider->value(), 120);
    QTest::keyClick(a->Editor(), Qt::Key_Return);
    EXPECT_EQ(aSlider->value(), 9);

    FrequencyFilterDialog filter;
    auto* n = Control<SpinEdit>(filter, "n");
    auto* nSlider = Control<SpinSlider>(filter, "nSlider");
    auto* dd0Slider = Control<SpinSlider>(filter, "dd0Slider");
    auto* dd1Slider = Control<SpinSlider>(filter, "dd1Slider");
    EXPECT_EQ(nSlider->maximum(), 10);
    TypeInto(n, "50");
    EXPECT_EQ(n->Value(), 50) << "the edit keeps what no slider spans";
    EXPECT_EQ(nSlider->value(), 10);
    nSlider->setValue(4);
    EXPECT_EQ(n->Value(), 4);
    Control<RadioGroup>(filter, "caozuo")->Item(1)->click();
    EXPECT_EQ(dd0Slider->minimum(), 0);
    EXPECT_EQ(dd0Slider->maximum(), 254);
    EXPECT_EQ(dd1Slider->minimum(), 1);
    EXPECT_EQ(dd1Slider->maximum(), 255);
    dd1Slider->setValue(100);
    EXPECT_EQ(Control<SpinEdit>(filter, "dd0")->Value(), 101) << "sharpening keeps D0 above D1";
    EXPECT_EQ(dd0Slider->value(), 101);
}

// The curve beside a gray-level dialog is what the transform does: on a
// picture of every gray, its drawn values are those the lower box shows for
// the look, for a table of parameters (clipped ones, and ones that change
// nothing, among them).
TEST(MappingCurves, AreWhatTheLookShowsForEveryGray)
{
    TemporaryFolder folder;
    MainWindow form;
    form.ShowMessage = [](const QString&) {};
    WriteBytes(folder.File("ramp.bmp"),
               EncodeBmp24(MakePicture(256, 1, [](int x, int) { return Bitmap::Rgb(x, x, x); })));
    form.OpenPictureFile(QString::fromStdString(folder.File("ramp.bmp")));
    const struct {
        const char* button;
        std::vector<Change> parameters;
    } cases[] = {
        {"Bhuiduxianxin", {Spin("b", 200), Spin("a", 40), Spin("c", 10), Spin("d", 250)}},
        {"Bhuiduxianxin", {Spin("a", 128), Spin("b", 128), Spin("c", 255), Spin("d", 0)}},
        {"Bhuidufeixian", {Spin("a", 5), Spin("b", 2), Spin("c", 3), Spin("d", 40)}},
        {"Bhuidufeixian", {Spin("a", 0), Spin("b", 1), Spin("c", 2), Spin("d", 255)}},
        {"Bhuidufeixian", {Check("feibian2"), Spin("a", 100), Spin("b", 2), Spin("c", 2), Spin("d", 1)}},
        {"Bhuidufeixian", {Check("feibian1"), Spin("c", 1)}},
    };
    for (const auto& c : cases) {
        const Bitmap before = form.Store().ResultPicture();
        QTimer::singleShot(0, &form, [&] {
            ActInDialog([&] {
                auto* dialog = qobject_cast<ParameterDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                for (const Change& change : c.parameters)
                    change(*dialog);
                QCoreApplication::processEvents();
                const MappingCurveView* curve = Control<MappingCurveView>(*dialog, "Curve");
                const std::vector<int> drawn = curve->DrawnValues();
                const Bitmap& shown = form.Store().ResultPicture();
                if (!curve->Curve().runs) {
                    EXPECT_EQ(shown, before) << c.button << ": these parameters change nothing";
                } else {
                    ASSERT_EQ(shown.Width(), 256);
                    for (int x = 0; x < 256; ++x) {
                        EXPECT_EQ(drawn[static_cast<std::size_t>(x)], Bitmap::Green(shown.Pixel(x, 0)))
                            << c.button << " at " << x;
                        EXPECT_EQ(curve->Curve().stored[static_cast<std::size_t>(x)], form.Store().DstPixels(0, x, 1))
                            << c.button << " at " << x;
                    }
                }
                dialog->CancelButton()->click();
            });
        });
        Control<QPushButton>(form, c.button)->click();
    }
}

// While a frequency dialog is open the spectrum view draws its circles (and
// the pseudo-colour's zones) for the view's centring and zoom, following the
// parameters; closed, nothing.
TEST_F(LivePreviewWindow, TheSpectrumViewDrawsTheFrequencyDialogsDistances)
{
    form.SPECTRUMVIEW->trigger();
    FrequencyViewWindow* view = form.SpectrumView();
    ASSERT_TRUE(view->isVisible());
    view->SetZoom(3);
    const int w = view->Canvas->Image().width();
    const int h = view->Canvas->Image().height();
    WithDialog("Bpinlvrouhua", [&](ParameterDialog& open) {
        auto& filter = static_cast<FrequencyFilterDialog&>(open);
        Choose("filter", 3)(open);
        Spin("dd0", 5)(open);
        Spin("dd1", 9)(open);
        Settle();
        const std::vector<DistanceArc> expected = SpectrumAidArcs(FilterSpectrumAids(filter.params()), w, h, true, 3.0);
        EXPECT_EQ(view->Canvas->Arcs(), expected);
        EXPECT_EQ(expected.size(), 8u) << "D0 and D1, each a quarter in every corner of the centred view";
        EXPECT_TRUE(view->AidsLabel->isVisible());
        EXPECT_TRUE(view->AidsLabel->text().contains("D0 = 5")) << view->AidsLabel->text().toStdString();
        view->CentredBox->setChecked(false);
        EXPECT_EQ(view->Canvas->Arcs(), SpectrumAidArcs(FilterSpectrumAids(filter.params()), w, h, false, 3.0));
        open.CancelButton()->click();
    });
    EXPECT_TRUE(view->Canvas->Arcs().empty());
    EXPECT_FALSE(view->AidsLabel->isVisible());
    WithDialog("Bpinyuweise", [&](ParameterDialog& open) {
        Settle();
        EXPECT_FALSE(view->Canvas->ZoneOverlay().isNull());
        EXPECT_EQ(view->Canvas->ZoneOverlay().size(), QSize(w, h));
        EXPECT_FALSE(view->Canvas->Arcs().empty());
        open.CancelButton()->click();
    });
    EXPECT_TRUE(view->Canvas->ZoneOverlay().isNull());
}

// The View menu's option shows the lower box's FFT centred and log-scaled,
// remembered; the result kept, copied and saved stays as it is, and the
// readout names the entry the display shows.
TEST_F(LivePreviewWindow, TheCentredLogDisplayOfAnFftIsOnlyADisplay)
{
    ASSERT_FALSE(form.SPECTRUMDISPLAY->isChecked()) << "off at first";
    const Bitmap result = form.Store().ResultPicture();
    const QImage plain = Shown();
    const QString readout = form.LowerToolTip({3, 2});
    form.SPECTRUMDISPLAY->trigger();
    EXPECT_TRUE(QSettings().value("view/centredLogSpectrum").toBool());
    EXPECT_EQ(form.ShownResult(), CentredLogDisplay(form.Store()));
    EXPECT_NE(Shown(), plain);
    EXPECT_EQ(form.Store().ResultPicture(), result);
    // Pixel (3, 2) of the centred 32 x 16 block shows entry (19, 10).
    EXPECT_TRUE(form.LowerToolTip({3, 2}).startsWith("(3, 2)  u = 19, v = 10"))
        << form.LowerToolTip({3, 2}).toStdString();
    form.CopyResult();
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.pixel(3, 2), result.Pixel(3, 2)) << "the result as saved";
    // Another result shows as it is; an undo back to the FFT shows the display again.
    form.Brouhua->click();
    EXPECT_EQ(form.ShownResult(), form.Store().ResultPicture());
    form.UNDO->trigger();
    EXPECT_EQ(form.ShownResult(), CentredLogDisplay(form.Store()));
    form.SPECTRUMDISPLAY->trigger();
    EXPECT_EQ(Shown(), plain);
    EXPECT_EQ(form.LowerToolTip({3, 2}), readout);
}

} // namespace
