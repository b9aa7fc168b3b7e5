#include "GuiSupport.h"
#include "TestSupport.h"
#include "app/TForm1.h"
#include "app/TWarning.h"
#include "frequency/TForm11.h"
#include "frequency/TForm12.h"
#include "platform/PictureBox.h"
#include "platform/RadioGroup.h"
#include "platform/SpinEdit.h"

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

struct Limits {
    int value, minimum, maximum;
};

void ExpectSpin(const SpinEdit* edit, Limits expected, const char* step)
{
    EXPECT_EQ(edit->Value(), expected.value) << step << " " << edit->objectName().toStdString();
    EXPECT_EQ(edit->MinValue(), expected.minimum) << step << " " << edit->objectName().toStdString();
    EXPECT_EQ(edit->MaxValue(), expected.maximum) << step << " " << edit->objectName().toStdString();
}

TEST(TForm12, ControlsAndStartState)
{
    TForm12 form;
    EXPECT_EQ(form.windowTitle(), "Form12");
    EXPECT_EQ(form.dd0->geometry(), QRect(352, 24, 81, 22));
    EXPECT_EQ(form.n->geometry(), QRect(352, 56, 81, 22));
    EXPECT_EQ(form.dd1->geometry(), QRect(352, 88, 81, 22));
    EXPECT_EQ(form.filter->geometry(), QRect(24, 24, 185, 105));
    EXPECT_EQ(form.caozuo->geometry(), QRect(24, 144, 185, 65));
    EXPECT_EQ(form.Button1->geometry(), QRect(232, 200, 75, 25));
    EXPECT_EQ(form.Button2->geometry(), QRect(344, 200, 75, 25));
    EXPECT_EQ(form.Label1->text(), "参数D0:");
    EXPECT_EQ(form.Lable3->text(), "参数n");
    EXPECT_EQ(form.Label2->text(), "参数D1(仅用于TLPF):");
    EXPECT_EQ(form.Label2->pos(), QPoint(232, 96));
    EXPECT_EQ(form.filter->title(), "选择滤波器");
    EXPECT_EQ(form.caozuo->title(), "操作");
    EXPECT_EQ(form.filter->Item(3)->text(), "TLPF");
    EXPECT_EQ(form.caozuo->Item(1)->text(), "锐化");
    EXPECT_EQ(form.Button1->text(), "确定");
    EXPECT_EQ(form.Button2->text(), "取消");
    ExpectSpin(form.dd0, {0, 0, 0}, "start");
    ExpectSpin(form.dd1, {1, 0, 0}, "start");
    ExpectSpin(form.n, {0, 0, 0}, "start");
    EXPECT_EQ(form.filter->ItemIndex(), 0);
    EXPECT_EQ(form.caozuo->ItemIndex(), 0);
    // Tab order: dd0, dd1, filter, Button1, n, caozuo, Button2.
    const std::vector<QWidget*> order{form.dd0, form.dd1, form.filter, form.Button1, form.n, form.caozuo,
                                      form.Button2};
    std::vector<QWidget*> chain;
    QWidget* widget = form.dd0;
    do {
        if (std::find(order.begin(), order.end(), widget) != order.end())
            chain.push_back(widget);
        widget = widget->nextInFocusChain();
    } while (widget != form.dd0);
    EXPECT_EQ(chain, order);
}

TEST(TForm12, CouplingSequenceThroughTheRealControls)
{
    TForm12 form;
    TypeInto(form.dd0, "10");
    ExpectSpin(form.dd0, {10, 0, 0}, "D0 = 10");
    ExpectSpin(form.dd1, {11, 0, 0}, "D0 = 10");

    form.caozuo->Item(1)->click(); // "锐化"
    ExpectSpin(form.dd0, {0, 0, 254}, "sharpen");
    ExpectSpin(form.dd1, {1, 1, 255}, "sharpen");

    form.dd0->UpButton()->click();
    form.dd0->UpButton()->click();
    ExpectSpin(form.dd0, {2, 0, 254}, "up twice");
    ExpectSpin(form.dd1, {1, 1, 255}, "up twice");

    form.caozuo->Item(0)->click(); // "平滑"
    ExpectSpin(form.dd0, {1, 1, 255}, "smooth");
    ExpectSpin(form.dd1, {1, 0, 254}, "smooth");

    TypeInto(form.dd0, "255");
    ExpectSpin(form.dd0, {253, 1, 255}, "D0 = 255");
    ExpectSpin(form.dd1, {254, 0, 254}, "D0 = 255");

    TypeInto(form.dd1, "0");
    ExpectSpin(form.dd0, {1, 1, 255}, "D1 = 0");
    ExpectSpin(form.dd1, {2, 0, 254}, "D1 = 0");

    const FrequencyFilterParams params = form.params();
    EXPECT_EQ(params.d0, 1);
    EXPECT_EQ(params.d1, 2);
    EXPECT_EQ(params.operation, FilterOperation::Smooth);
}

TEST(TForm12, TypingD0LeavesD1AloneUntilCommitted)
{
    TForm12 form;
    TypeInto(form.dd1, "200");
    form.dd0->Editor()->selectAll();
    QTest::keyClicks(form.dd0->Editor(), "150");
    EXPECT_EQ(form.dd1->Value(), 200) << "the prefixes 1 and 15 move nothing";
    QTest::keyClick(form.dd0->Editor(), Qt::Key_Return);
    EXPECT_EQ(form.dd1->Value(), 200);
    TypeInto(form.dd0, "250");
    EXPECT_EQ(form.dd1->Value(), 251);
}

TEST(TForm12, UnlimitedCouplingStaysInsideTheIntRange)
{
    TForm12 form;
    TypeInto(form.dd0, "2147483647");
    EXPECT_EQ(form.dd0->Value(), 2147483646);
    EXPECT_EQ(form.dd1->Value(), 2147483647);
}

TEST(TForm11, ControlsAndStartState)
{
    TForm11 form;
    EXPECT_EQ(form.windowTitle(), "Form11");
    EXPECT_EQ(form.RadioGroup1->geometry(), QRect(272, 24, 185, 105));
    EXPECT_EQ(form.RadioGroup2->geometry(), QRect(56, 152, 185, 105));
    EXPECT_EQ(form.RadioGroup3->geometry(), QRect(272, 152, 185, 105));
    EXPECT_EQ(form.Button1->geometry(), QRect(176, 296, 75, 25));
    EXPECT_EQ(form.Button2->geometry(), QRect(288, 296, 75, 25));
    EXPECT_EQ(form.Button1->text(), "进行变换");
    EXPECT_EQ(form.RadioGroup1->title(), "red filter");
    EXPECT_EQ(form.RadioGroup2->title(), "green filter");
    EXPECT_EQ(form.RadioGroup3->title(), "blue filter");
    EXPECT_EQ(form.RadioGroup3->Item(1)->text(), "带通");
    EXPECT_EQ(form.RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(form.RadioGroup2->ItemIndex(), 2);
    EXPECT_EQ(form.RadioGroup3->ItemIndex(), 1);
}

class FrequencyButtons : public testing::Test {
protected:
    FrequencyButtons()
    {
        form.ShowMessage = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        form.show();
    }
    // Clicks a main-window button; while a modal dialog runs, `inDialog` acts on it.
    void ClickWithDialog(const char* button, const std::function<void(QWidget*)>& inDialog)
    {
        bool shown = false;
        QTimer::singleShot(0, &form, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                shown = true;
                inDialog(dialog);
            }
        });
        form.findChild<QPushButton*>(button)->click();
        dialogShown = shown;
    }
    std::vector<Complex> Spectrum(int c) const
    {
        const Complex* data = const_cast<TForm1&>(form).Store().SpectrumBuf[c].Data();
        return {data, data + 256 * 256};
    }
    static bool Same(const std::vector<Complex>& a, const std::vector<Complex>& b)
    {
        return std::memcmp(a.data(), b.data(), a.size() * sizeof(Complex)) == 0;
    }

    TForm1 form;
    bool dialogShown = false;
};

TEST_F(FrequencyButtons, GateComesBeforeTheDialog)
{
    for (const char* name : {"Bpinlvrouhua", "Bpinyuweise"}) {
        form.Warning->hide();
        ClickWithDialog(name, [](QWidget* dialog) { dialog->close(); });
        EXPECT_FALSE(dialogShown) << name;
        EXPECT_TRUE(form.Warning->isVisible()) << name;
    }
}

TEST_F(FrequencyButtons, ConfirmFiltersAndShowsTheInverseCancelChangesNothing)
{
    form.findChild<QPushButton*>("Bfft")->click();
    const std::vector<Complex> before = Spectrum(0);
    const QImage shownBefore = form.Image2->grab().toImage();

    ClickWithDialog("Bpinlvrouhua", [&](QWidget*) { form.Form12->Button2->click(); });
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(Same(before, Spectrum(0))) << "cancel";
    ClickWithDialog("Bpinyuweise", [&](QWidget*) { form.Form11->close(); });
    EXPECT_TRUE(Same(before, Spectrum(0))) << "closed with the window's close button";

    ClickWithDialog("Bpinlvrouhua", [&](QWidget*) {
        form.Form12->dd0->Editor()->setText("20");
        form.Form12->Button1->click();
    });
    EXPECT_FALSE(Same(before, Spectrum(0)));
    EXPECT_EQ(form.Store().SpectrumBuf[0][0].re, before[0].re) << "the zero frequency passes the low-pass";
    EXPECT_EQ(form.Store().SpectrumBuf[0][255].re, 0.0) << "(0, 255) lies beyond D0 = 20";
    EXPECT_NE(form.Image2->grab().toImage(), shownBefore) << "the inverse FFT shows the result";

    const std::vector<Complex> filtered = Spectrum(1);
    ClickWithDialog("Bpinyuweise", [&](QWidget*) { form.Form11->Button1->click(); });
    EXPECT_EQ(form.Store().SpectrumBuf[1][0].re, 0.0) << "green's high-pass removes the zero frequency";
    EXPECT_FALSE(Same(filtered, Spectrum(1)));
    EXPECT_EQ(form.Form12->dd0->Value(), 20) << "the dialog keeps its values";
}

} // namespace
