/*
 * Tests the frequency filter and frequency pseudo-colour dialogs on their own and through the main
 * window's buttons. The filter dialog's tests cover layout, start values, tab order and the
 * coupling between D0 and D1, whose values and ranges change with the smooth or sharpen choice and
 * with what is typed. The FrequencyButtons fixture drives a shown main window: a zero-delay timer
 * acts inside each modal dialog while the button's click blocks, and the spectrum buffers are
 * compared byte by byte before and after. The last test follows the distance choice from each
 * dialog into the filtering, the recorded script line, and new dialogs built afterwards.
 */
#include "GuiSupport.h"
#include "TestSupport.h"
#include "desktop/app/MainWindow.h"
#include "desktop/dialogs/WarningBox.h"
#include "desktop/dialogs/FrequencyPseudoColourDialog.h"
#include "desktop/dialogs/FrequencyFilterDialog.h"
#include "desktop/platform/PictureBox.h"
#include "desktop/platform/RadioGroup.h"
#include "desktop/platform/SpinEdit.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// The expected value of a spin edit together with its lower and upper limit.
struct Limits {
    int value, minimum, maximum;
};

// `step` and the control's object name tell in failure output which stage and which control went
// wrong.
void ExpectSpin(const SpinEdit* edit, Limits expected, const char* step)
{
    EXPECT_EQ(edit->Value(), expected.value) << step << " " << edit->objectName().toStdString();
    EXPECT_EQ(edit->MinValue(), expected.minimum) << step << " " << edit->objectName().toStdString();
    EXPECT_EQ(edit->MaxValue(), expected.maximum) << step << " " << edit->objectName().toStdString();
}

TEST(FrequencyFilterDialog, ControlsAndStartState)
{
    FrequencyFilterDialog form;
    auto* dd0 = Control<SpinEdit>(form, "dd0");
    auto* dd1 = Control<SpinEdit>(form, "dd1");
    auto* filter = Control<RadioGroup>(form, "filter");
    auto* Label1 = Control<QLabel>(form, "Label1");
    auto* Label2 = Control<QLabel>(form, "Label2");
    auto* Button1 = Control<QPushButton>(form, "Button1");
    auto* n = Control<SpinEdit>(form, "n");
    auto* Lable3 = Control<QLabel>(form, "Lable3");
    auto* caozuo = Control<RadioGroup>(form, "caozuo");
    auto* Button2 = Control<QPushButton>(form, "Button2");
    EXPECT_EQ(form.windowTitle(), "Form12");
    EXPECT_EQ(dd0->geometry(), QRect(352, 24, 81, 22));
    EXPECT_EQ(n->geometry(), QRect(352, 56, 81, 22));
    EXPECT_EQ(dd1->geometry(), QRect(352, 88, 81, 22));
    EXPECT_EQ(filter->geometry(), QRect(24, 24, 185, 105));
    EXPECT_EQ(caozuo->geometry(), QRect(24, 144, 185, 65));
    EXPECT_EQ(Button1->geometry(), QRect(232, 200, 75, 25));
    EXPECT_EQ(Button2->geometry(), QRect(344, 200, 75, 25));
    EXPECT_EQ(Label1->text(), "参数D0:");
    EXPECT_EQ(Lable3->text(), "参数n");
    EXPECT_EQ(Label2->text(), "参数D1(仅用于TLPF):");
    EXPECT_EQ(Label2->pos(), QPoint(232, 96));
    EXPECT_EQ(filter->title(), "选择滤波器");
    EXPECT_EQ(caozuo->title(), "操作");
    EXPECT_EQ(filter->Item(3)->text(), "TLPF");
    EXPECT_EQ(caozuo->Item(1)->text(), "锐化");
    EXPECT_EQ(Button1->text(), "确定");
    EXPECT_EQ(Button2->text(), "取消");
    // At the start both limits are 0, which lets any value through: typing 10 or even 2147483647
    // into D0 later is accepted.
    ExpectSpin(dd0, {0, 0, 0}, "start");
    ExpectSpin(dd1, {1, 0, 0}, "start");
    ExpectSpin(n, {0, 0, 0}, "start");
    EXPECT_EQ(filter->ItemIndex(), 0);
    EXPECT_EQ(caozuo->ItemIndex(), 0);
    // Tab order: dd0, dd1, filter, Button1, n, caozuo, Button2.
    const std::vector<QWidget*> order{dd0, dd1, filter, Button1, n, caozuo, Button2};
    std::vector<QWidget*> chain;
    QWidget* widget = dd0;
    do {
        if (std::find(order.begin(), order.end(), widget) != order.end())
            chain.push_back(widget);
        widget = widget->nextInFocusChain();
    } while (widget != dd0);
    EXPECT_EQ(chain, order);
}

TEST(FrequencyFilterDialog, CouplingSequenceThroughTheRealControls)
{
    FrequencyFilterDialog form;
    auto* dd0 = Control<SpinEdit>(form, "dd0");
    auto* dd1 = Control<SpinEdit>(form, "dd1");
    auto* caozuo = Control<RadioGroup>(form, "caozuo");
    // A committed D0 pulls D1 up to one above it: 10 gives 11.
    TypeInto(dd0, "10");
    ExpectSpin(dd0, {10, 0, 0}, "D0 = 10");
    ExpectSpin(dd1, {11, 0, 0}, "D0 = 10");

    caozuo->Item(1)->click(); // "锐化"
    // Choosing sharpen resets the values to 0 and 1 and gives D0 the range 0..254 and D1 the range
    // 1..255.
    ExpectSpin(dd0, {0, 0, 254}, "sharpen");
    ExpectSpin(dd1, {1, 1, 255}, "sharpen");

    dd0->UpButton()->click();
    dd0->UpButton()->click();
    // The arrow clicks move D0 alone: D1 stays at 1 even though D0 is now 2.
    ExpectSpin(dd0, {2, 0, 254}, "up twice");
    ExpectSpin(dd1, {1, 1, 255}, "up twice");

    caozuo->Item(0)->click(); // "平滑"
    // Back to smooth, the ranges swap to 1..255 for D0 and 0..254 for D1, and D0 comes down to 1.
    ExpectSpin(dd0, {1, 1, 255}, "smooth");
    ExpectSpin(dd1, {1, 0, 254}, "smooth");

    TypeInto(dd0, "255");
    // The typed 255 is not kept: the pair settles at 253 and 254, one apart and inside both
    // ranges.
    ExpectSpin(dd0, {253, 1, 255}, "D0 = 255");
    ExpectSpin(dd1, {254, 0, 254}, "D0 = 255");

    TypeInto(dd1, "0");
    // Typing 0 into D1 moves D0 as well: D0 ends at 1 and D1 at 2.
    ExpectSpin(dd0, {1, 1, 255}, "D1 = 0");
    ExpectSpin(dd1, {2, 0, 254}, "D1 = 0");

    // params() reads the settled values and the chosen operation.
    const FrequencyFilterParams params = form.params();
    EXPECT_EQ(params.d0, 1);
    EXPECT_EQ(params.d1, 2);
    EXPECT_EQ(params.operation, FilterOperation::Smooth);
}

TEST(FrequencyFilterDialog, TypingD0LeavesD1AloneUntilCommitted)
{
    FrequencyFilterDialog form;
    auto* dd0 = Control<SpinEdit>(form, "dd0");
    auto* dd1 = Control<SpinEdit>(form, "dd1");
    TypeInto(dd1, "200");
    // Selecting all first makes the typed digits replace the text instead of adding to it.
    dd0->Editor()->selectAll();
    QTest::keyClicks(dd0->Editor(), "150");
    EXPECT_EQ(dd1->Value(), 200) << "the prefixes 1 and 15 move nothing";
    // Return commits 150; D1 is already at 200, above it, so it does not move.
    QTest::keyClick(dd0->Editor(), Qt::Key_Return);
    EXPECT_EQ(dd1->Value(), 200);
    // Committing 250 passes D1, which is pulled up to 251.
    TypeInto(dd0, "250");
    EXPECT_EQ(dd1->Value(), 251);
}

TEST(FrequencyFilterDialog, UnlimitedCouplingStaysInsideTheIntRange)
{
    FrequencyFilterDialog form;
    auto* dd0 = Control<SpinEdit>(form, "dd0");
    auto* dd1 = Control<SpinEdit>(form, "dd1");
    // 2147483647 is the largest int; D0 is held one below it, so D1 = D0 + 1 still fits.
    TypeInto(dd0, "2147483647");
    EXPECT_EQ(dd0->Value(), 2147483646);
    EXPECT_EQ(dd1->Value(), 2147483647);
}

TEST(FrequencyPseudoColourDialog, ControlsAndStartState)
{
    FrequencyPseudoColourDialog form;
    auto* RadioGroup1 = Control<RadioGroup>(form, "RadioGroup1");
    auto* RadioGroup2 = Control<RadioGroup>(form, "RadioGroup2");
    auto* RadioGroup3 = Control<RadioGroup>(form, "RadioGroup3");
    auto* Button1 = Control<QPushButton>(form, "Button1");
    auto* Button2 = Control<QPushButton>(form, "Button2");
    EXPECT_EQ(form.windowTitle(), "Form11");
    EXPECT_EQ(RadioGroup1->geometry(), QRect(272, 24, 185, 105));
    EXPECT_EQ(RadioGroup2->geometry(), QRect(56, 152, 185, 105));
    EXPECT_EQ(RadioGroup3->geometry(), QRect(272, 152, 185, 105));
    EXPECT_EQ(Button1->geometry(), QRect(176, 296, 75, 25));
    EXPECT_EQ(Button2->geometry(), QRect(288, 296, 75, 25));
    EXPECT_EQ(Button1->text(), "进行变换");
    EXPECT_EQ(RadioGroup1->title(), "red filter");
    EXPECT_EQ(RadioGroup2->title(), "green filter");
    EXPECT_EQ(RadioGroup3->title(), "blue filter");
    EXPECT_EQ(RadioGroup3->Item(1)->text(), "带通");
    // The start choices 0, 2 and 1 are the low, high and band filters the recorded line shows for
    // red, green and blue.
    EXPECT_EQ(RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(RadioGroup2->ItemIndex(), 2);
    EXPECT_EQ(RadioGroup3->ItemIndex(), 1);
}

class FrequencyButtons : public testing::Test {
protected:
    FrequencyButtons()
    {
        // Any message the window would show fails the test, and the window is shown so visibility
        // checks on it mean something.
        form.ShowMessage = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        form.show();
    }
    // Clicks a main-window button; while a modal dialog runs, `inDialog` acts on it.
    void ClickWithDialog(const char* button, const std::function<void(QWidget*)>& inDialog)
    {
        bool shown = false;
        // The click blocks while a modal dialog runs, so the queued lambda fires inside the
        // dialog's loop, where activeModalWidget is that dialog.
        QTimer::singleShot(0, &form, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                shown = true;
                ActInDialog([&] { inDialog(dialog); });
            }
        });
        form.findChild<QPushButton*>(button)->click();
        // dialogShown is true only if a modal widget was active when the queued lambda ran.
        dialogShown = shown;
    }
    std::vector<Complex> Spectrum(int c) const
    {
        // The buffer is read as 256 x 256 entries; the const_cast lets this const helper call
        // Store().
        const Complex* data = const_cast<MainWindow&>(form).Store().SpectrumBuf[c].Data();
        return {data, data + 256 * 256};
    }
    static bool Same(const std::vector<Complex>& a, const std::vector<Complex>& b)
    {
        // memcmp compares bit patterns with no tolerance, so 0.0 and -0.0 count as different and
        // the two vectors must have the same size.
        return std::memcmp(a.data(), b.data(), a.size() * sizeof(Complex)) == 0;
    }

    MainWindow form;
    bool dialogShown = false;
};

TEST_F(FrequencyButtons, GateComesBeforeTheDialog)
{
    // No FFT has been taken in this fixture, so each button must show the warning instead of
    // opening its dialog; the close in the lambda only ends a dialog that opened anyway.
    for (const char* name : {"Bpinlvrouhua", "Bpinyuweise"}) {
        // Hiding the warning first ties its visibility to this click.
        form.Warning->hide();
        ClickWithDialog(name, [](QWidget* dialog) { dialog->close(); });
        EXPECT_FALSE(dialogShown) << name;
        EXPECT_TRUE(form.Warning->isVisible()) << name;
    }
}

TEST_F(FrequencyButtons, ConfirmFiltersAndShowsTheInverseCancelChangesNothing)
{
    // With a spectrum taken, the gate lets both dialogs open.
    form.findChild<QPushButton*>("Bfft")->click();
    const std::vector<Complex> before = Spectrum(0);
    const QImage shownBefore = form.Image2->grab().toImage();

    // Button2 is Cancel, so the spectrum must stay byte for byte the same.
    ClickWithDialog("Bpinlvrouhua", [&](QWidget*) { Control<QPushButton>(*form.Form12, "Button2")->click(); });
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(Same(before, Spectrum(0))) << "cancel";
    ClickWithDialog("Bpinyuweise", [&](QWidget*) { form.Form11->close(); });
    EXPECT_TRUE(Same(before, Spectrum(0))) << "closed with the window's close button";

    ClickWithDialog("Bpinlvrouhua", [&](QWidget*) {
        // The text is set in the editor and then confirmed with Button1, the OK button.
        Control<SpinEdit>(*form.Form12, "dd0")->Editor()->setText("20");
        Control<QPushButton>(*form.Form12, "Button1")->click();
    });
    EXPECT_FALSE(Same(before, Spectrum(0)));
    EXPECT_EQ(form.Store().SpectrumBuf[0][0].re, before[0].re) << "the zero frequency passes the low-pass";
    EXPECT_EQ(form.Store().SpectrumBuf[0][255].re, 0.0) << "(0, 255) lies beyond D0 = 20";
    EXPECT_NE(form.Image2->grab().toImage(), shownBefore) << "the inverse FFT shows the result";

    // Green's spectrum after the low-pass is kept to show that the pseudo-colour run changes it
    // again.
    const std::vector<Complex> filtered = Spectrum(1);
    ClickWithDialog("Bpinyuweise", [&](QWidget*) { Control<QPushButton>(*form.Form11, "Button1")->click(); });
    EXPECT_EQ(form.Store().SpectrumBuf[1][0].re, 0.0) << "green's high-pass removes the zero frequency";
    EXPECT_FALSE(Same(filtered, Spectrum(1)));
    // The dialog object stays with the window between runs, so it still holds the D0 typed in the
    // earlier run.
    EXPECT_EQ(Control<SpinEdit>(*form.Form12, "dd0")->Value(), 20) << "the dialog keeps its values";
}

// The distance sits in each dialog beside the described controls, goes with
// the operation into what runs and what is recorded, and each dialog
// remembers its own choice for the next run of the workbench.
TEST_F(FrequencyButtons, TheDistanceChoiceRunsIsRecordedAndRemembered)
{
    // Both dialogs are checked the same way, each with its own distance group.
    for (QWidget* dialog : {static_cast<QWidget*>(form.Form12), static_cast<QWidget*>(form.Form11)}) {
        auto* distance = Control<RadioGroup>(*dialog, "distance");
        EXPECT_EQ(distance->parentWidget(), dialog) << "in the dialog, not in its transfer panel";
        EXPECT_EQ(distance->ItemIndex(), 0) << "from the corner, as the dialogs have always measured";
        EXPECT_EQ(distance->title(), "距离");
        EXPECT_EQ(distance->Item(1)->text(), "自中心");
    }
    form.findChild<QPushButton*>("Bfft")->click();
    ClickWithDialog("Bpinlvrouhua", [&](QWidget*) {
        Control<RadioGroup>(*form.Form12, "distance")->Item(1)->click();
        Control<SpinEdit>(*form.Form12, "dd0")->Editor()->setText("20");
        Control<QPushButton>(*form.Form12, "Button1")->click();
    });
    // (0, 255) stands for the frequency (0, -1): a centred low-pass keeps it.
    EXPECT_NE(form.Store().SpectrumBuf[0][255].re, 0.0);
    // d1 = 21 comes from the coupling, one above D0; n keeps its start value 0.
    EXPECT_EQ(form.Record().Lines().back().text,
              "frequency-filter filter=ideal operation=smooth d0=20 d1=21 n=0 distance=centred");
    // The pseudo-colour dialog's distance is still at its corner start, so its line records
    // corner.
    ClickWithDialog("Bpinyuweise", [&](QWidget*) { Control<QPushButton>(*form.Form11, "Button1")->click(); });
    EXPECT_EQ(form.Record().Lines().back().text,
              "frequency-pseudo-colour red=low green=high blue=band distance=corner");
    ClickWithDialog("Bpinyuweise", [&](QWidget*) {
        Control<RadioGroup>(*form.Form11, "distance")->Item(1)->click();
        Control<QPushButton>(*form.Form11, "Button1")->click();
    });
    EXPECT_EQ(form.Record().Lines().back().text,
              "frequency-pseudo-colour red=low green=high blue=band distance=centred");

    // A later run of the workbench starts from the last choices, each dialog its own.
    FrequencyFilterDialog filter;
    FrequencyPseudoColourDialog colours;
    EXPECT_EQ(filter.params().distance, FilterDistance::Centred);
    EXPECT_EQ(colours.params().distance, FilterDistance::Centred);
    // Clicking the radio alone, without confirming, already stores the choice: the next filter
    // dialog starts at corner while the pseudo-colour dialog stays centred.
    Control<RadioGroup>(filter, "distance")->Item(0)->click();
    EXPECT_EQ(FrequencyFilterDialog().params().distance, FilterDistance::Corner);
    EXPECT_EQ(FrequencyPseudoColourDialog().params().distance, FilterDistance::Centred);
}

} // namespace
