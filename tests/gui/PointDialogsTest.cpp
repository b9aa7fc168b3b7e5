/*
 * Checks the linear and nonlinear grey-mapping dialogs directly: control names, geometry, texts,
 * start values and limits. It also checks the linear dialog's coupling, which keeps a at or below
 * b and acts only when a typed value is committed. MappingIllustration is checked to draw a
 * visible navy curve for each curve kind. The PointButtons fixture then drives the main window's
 * buttons on a 3x1 picture, reaching each modal dialog through a zero-delay timer and ActInDialog,
 * and checks the resulting pixels.
 */
#include "GuiSupport.h"
#include "TestSupport.h"
#include "engine/core/BuiltinPictures.h"
#include "desktop/app/MainWindow.h"
#include "desktop/platform/PictureBox.h"
#include "desktop/platform/SpinEdit.h"
#include "desktop/dialogs/MappingIllustration.h"
#include "desktop/dialogs/LinearMapDialog.h"
#include "desktop/dialogs/NonlinearMapDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(LinearMapDialog, ControlsAndCoupling)
{
    LinearMapDialog form;
    auto* Label1 = Control<QLabel>(form, "Label1");
    auto* Label4 = Control<QLabel>(form, "Label4");
    auto* Button1 = Control<QPushButton>(form, "Button1");
    auto* Label5 = Control<QLabel>(form, "Label5");
    auto* a = Control<SpinEdit>(form, "a");
    auto* b = Control<SpinEdit>(form, "b");
    auto* c = Control<SpinEdit>(form, "c");
    auto* d = Control<SpinEdit>(form, "d");
    auto* Image1 = Control<MappingIllustration>(form, "Image1");
    auto* Button2 = Control<QPushButton>(form, "Button2");
    EXPECT_EQ(form.windowTitle(), "线性变换");
    // The described 466 x 214, and the curve to its right.
    EXPECT_EQ(form.size(), QSize(694, 214));
    // The four edits sit 32 pixels apart in one column at x 280; each starts at 0 with range
    // 0..255.
    const std::pair<SpinEdit*, int> edits[] = {{a, 48}, {b, 80}, {c, 112}, {d, 144}};
    for (auto [edit, top] : edits) {
        EXPECT_EQ(edit->geometry(), QRect(280, top, 49, 22));
        EXPECT_EQ(edit->Value(), 0);
        EXPECT_EQ(edit->MinValue(), 0);
        EXPECT_EQ(edit->MaxValue(), 255);
    }
    EXPECT_EQ(Label5->text(), "设定参数");
    EXPECT_EQ(Label1->text(), "参数a:");
    EXPECT_EQ(Label4->pos(), QPoint(224, 152));
    EXPECT_EQ(Button1->text(), "变换");
    EXPECT_EQ(Button1->geometry(), QRect(72, 176, 75, 25));
    EXPECT_EQ(Button2->geometry(), QRect(168, 176, 75, 25));
    EXPECT_EQ(Image1->geometry(), QRect(16, 16, 177, 129));

    // With a still 0, b takes 60; then a set to 100 passes b, so b follows up to 100.
    TypeInto(b, "60");
    TypeInto(a, "100");
    EXPECT_EQ(b->Value(), 100) << "raising a above b drags b up";
    // b at 20 is below a's 100, so a drops to 20, leaving a and b both 20 in params.
    TypeInto(b, "20");
    EXPECT_EQ(a->Value(), 20) << "lowering b below a drags a down";
    // setText alone does not commit: 300 is above the maximum of 255 yet stays as typed, and the
    // next arrow step yields 255, the maximum, rather than 301.
    c->Editor()->setText("300");
    EXPECT_EQ(c->Value(), 300) << "a typed text is kept as typed";
    c->UpButton()->click();
    EXPECT_EQ(c->Value(), 255);
    const LinearGrayParams params = form.params();
    EXPECT_EQ(params.a, 20);
    EXPECT_EQ(params.b, 20);
}

TEST(LinearMapDialog, CouplingWaitsForTheCommittedValue)
{
    LinearMapDialog form;
    auto* Button1 = Control<QPushButton>(form, "Button1");
    auto* a = Control<SpinEdit>(form, "a");
    auto* b = Control<SpinEdit>(form, "b");
    auto* c = Control<SpinEdit>(form, "c");
    // a at 50 pulls b up from 0 to 50.
    TypeInto(a, "50");
    ASSERT_EQ(b->Value(), 50);
    // Typing 150 passes through 1 and 15; neither may pull a down.
    b->Editor()->selectAll();
    QTest::keyClicks(b->Editor(), "150");
    EXPECT_EQ(a->Value(), 50) << "while typing";
    // Return commits 150, which is above a, so a keeps 50.
    QTest::keyClick(b->Editor(), Qt::Key_Return);
    EXPECT_EQ(a->Value(), 50);
    EXPECT_EQ(b->Value(), 150);

    // Committed by leaving the edit, by an arrow step, or by confirming.
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    b->Editor()->setFocus();
    b->Editor()->selectAll();
    QTest::keyClicks(b->Editor(), "20");
    EXPECT_EQ(a->Value(), 50);
    // Moving the focus to c commits b's 20, which is below a's 50, so a follows down to 20.
    c->Editor()->setFocus();
    EXPECT_EQ(a->Value(), 20) << "leaving the edit commits";
    b->Editor()->selectAll();
    // b holds the text 9; the up arrow commits it and steps to 10, and a's 20 is above that, so a
    // falls to 10.
    QTest::keyClicks(b->Editor(), "9");
    b->UpButton()->click();
    EXPECT_EQ(a->Value(), 10) << "an arrow step commits";
    a->Editor()->selectAll();
    // 99 typed into a is not yet committed; clicking Button1 commits it and drags b up from 10 to
    // 99.
    QTest::keyClicks(a->Editor(), "99");
    Button1->click();
    EXPECT_EQ(form.params().b, 99) << "confirming commits";
}

TEST(NonlinearMapDialog, ControlsAndStartState)
{
    NonlinearMapDialog form;
    auto* Button1 = Control<QPushButton>(form, "Button1");
    auto* Label5 = Control<QLabel>(form, "Label5");
    auto* a = Control<SpinEdit>(form, "a");
    auto* b = Control<SpinEdit>(form, "b");
    auto* d = Control<SpinEdit>(form, "d");
    auto* feibian1 = Control<QRadioButton>(form, "feibian1");
    auto* feibian2 = Control<QRadioButton>(form, "feibian2");
    auto* Image2 = Control<MappingIllustration>(form, "Image2");
    auto* Button2 = Control<QPushButton>(form, "Button2");
    EXPECT_EQ(form.windowTitle(), "设定参数");
    // The described 472 x 409, widened for the sliders and the curve.
    EXPECT_EQ(form.size(), QSize(708, 409));
    EXPECT_EQ(Label5->text(), "非线性灰度变换参数设置");
    EXPECT_EQ(feibian1->text(), "g(x,y)=a+ln[f(x,y)+1]*d/b/lnc");
    EXPECT_EQ(feibian2->text(), "g(x,y)=pow{b,c*[f(x,y)-a]}-1");
    EXPECT_TRUE(feibian1->isChecked());
    // a and d keep their x of 336 and their height of 30; their widths may grow past 49.
    for (const auto& [edit, top] : {std::pair{a, 128}, std::pair{d, 240}}) {
        EXPECT_EQ(edit->pos(), QPoint(336, top)) << "in place, wider where the values need it";
        EXPECT_EQ(edit->height(), 30);
        EXPECT_GE(edit->width(), 49);
    }
    EXPECT_EQ(feibian2->geometry(), QRect(16, 216, 209, 17));
    EXPECT_EQ(Button1->geometry(), QRect(232, 336, 75, 25));
    EXPECT_EQ(Button2->geometry(), QRect(320, 328, 75, 25));
    EXPECT_EQ(Image2->geometry(), QRect(32, 240, 185, 137));
    const NonlinearGrayParams params = form.params();
    EXPECT_EQ(params.curve, NonlinearCurve::Logarithmic);
    EXPECT_EQ(params.a, 0);
    // b starts at 1, which is also its minimum.
    EXPECT_EQ(params.b, 1);
    EXPECT_EQ(params.c, 1);
    EXPECT_EQ(params.d, 0);
    EXPECT_EQ(b->MinValue(), 1);
    // The edit reports the same minimum and maximum for d, which the test reads as having no
    // limits.
    EXPECT_EQ(d->MinValue(), d->MaxValue()) << "d has no limits";
    // The two radio buttons are exclusive; choosing the second switches the curve to Exponential.
    feibian2->click();
    EXPECT_FALSE(feibian1->isChecked());
    EXPECT_EQ(form.params().curve, NonlinearCurve::Exponential);
}

TEST(MappingIllustration, DrawsItsCurve)
{
    for (auto curve : {MappingIllustration::Curve::Linear, MappingIllustration::Curve::Logarithmic,
                       MappingIllustration::Curve::Exponential}) {
        MappingIllustration illustration(curve);
        // The size of Image2 in the nonlinear dialog.
        illustration.resize(185, 137);
        const QImage picture = illustration.grab().toImage();
        int navy = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                navy += picture.pixelColor(x, y).blue() > 100 && picture.pixelColor(x, y).red() < 60;
        EXPECT_GT(navy, 100) << "the curve is drawn";
    }
}

class PointButtons : public testing::Test {
protected:
    PointButtons()
    {
        // Any message fails the test unless the test replaces ShowMessage itself.
        form.ShowMessage = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        // A 3x1 picture: pixel 0 is (40,120,220), and pixels 1 and 2 are (200,100,50).
        form.Store().AcceptOpenedPicture(MakePicture(
            3, 1, [](int x, int) { return x == 0 ? Bitmap::Rgb(40, 120, 220) : Bitmap::Rgb(200, 100, 50); }));
    }
    void Click(const char* button, const std::function<void()>& inDialog)
    {
        // The click opens a modal dialog and blocks in its loop; the zero-delay timer runs
        // inDialog once that loop is running. inDialog is captured by value.
        QTimer::singleShot(0, &form, [inDialog] { ActInDialog(inDialog); });
        form.findChild<QPushButton*>(button)->click();
    }
    MainWindow form;
};

TEST_F(PointButtons, DesaturateAndPseudoColourRunAtOnce)
{
    form.findChild<QPushButton*>("Bquse")->click();
    // Pixel 1, (200,100,50), comes out grey at 124 on all three channels.
    EXPECT_EQ(form.Store().ResultPicture().Pixel(1, 0), Bitmap::Rgb(124, 124, 124));
    form.findChild<QPushButton*>("Bweisecai")->click();
    EXPECT_EQ(form.Store().DstPixels(0, 0, 0), 0);
    EXPECT_EQ(form.Store().DstPixels(0, 0, 1), 160) << "40 lies on the lowest segment: 4 x 40";
}

TEST_F(PointButtons, LinearRunsOnConfirmOnly)
{
    // The texts are set without committing, then Button2 cancels: nothing runs and the result
    // stays the built-in picture.
    Click("Bhuiduxianxin", [&] {
        Control<SpinEdit>(*form.Form3, "b")->Editor()->setText("150");
        Control<SpinEdit>(*form.Form3, "a")->Editor()->setText("50");
        Control<SpinEdit>(*form.Form3, "c")->Editor()->setText("30");
        Control<SpinEdit>(*form.Form3, "d")->Editor()->setText("200");
        Control<QPushButton>(*form.Form3, "Button2")->click();
    });
    EXPECT_EQ(form.Store().ResultPicture(), BuiltinResultPicture()) << "cancelled";
    Click("Bhuiduxianxin", [&] { Control<QPushButton>(*form.Form3, "Button1")->click(); });
    // Confirming without touching anything uses the texts left from the cancelled showing, so
    // pixel 0 turns to (24,149,236).
    EXPECT_EQ(form.Store().ResultPicture().Pixel(0, 0), Bitmap::Rgb(24, 149, 236)) << "the values kept from before";
}

TEST_F(PointButtons, NonlinearWithItsStartValuesDoesNothing)
{
    QStringList messages;
    form.ShowMessage = [&messages](const QString& text) { messages << text; };
    // Confirming the start values leaves the result untouched and gives exactly one message.
    Click("Bhuidufeixian", [&] { Control<QPushButton>(*form.Form4, "Button1")->click(); });
    EXPECT_EQ(form.Store().ResultPicture(), BuiltinResultPicture());
    EXPECT_EQ(messages.size(), 1) << "it says that it changed nothing";
    Click("Bhuidufeixian", [&] {
        Control<SpinEdit>(*form.Form4, "c")->Editor()->setText("2");
        Control<SpinEdit>(*form.Form4, "d")->Editor()->setText("32");
        Control<QPushButton>(*form.Form4, "Button1")->click();
    });
    EXPECT_EQ(form.Store().DstPixels(0, 1, 0), 244) << "32 log2(201)";
    // The second run changed the picture, so it added no message.
    EXPECT_EQ(messages.size(), 1);
}

} // namespace
