#include "GuiSupport.h"
#include "TestSupport.h"
#include "app/BuiltinPictures.h"
#include "app/TForm1.h"
#include "platform/PictureBox.h"
#include "platform/SpinEdit.h"
#include "point/MappingIllustration.h"
#include "point/TForm3.h"
#include "point/TForm4.h"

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

TEST(TForm3, ControlsAndCoupling)
{
    TForm3 form;
    EXPECT_EQ(form.windowTitle(), "线性变换");
    EXPECT_EQ(form.size(), QSize(466, 214));
    const std::pair<SpinEdit*, int> edits[] = {{form.a, 48}, {form.b, 80}, {form.c, 112}, {form.d, 144}};
    for (auto [edit, top] : edits) {
        EXPECT_EQ(edit->geometry(), QRect(280, top, 49, 22));
        EXPECT_EQ(edit->Value(), 0);
        EXPECT_EQ(edit->MinValue(), 0);
        EXPECT_EQ(edit->MaxValue(), 255);
    }
    EXPECT_EQ(form.Label5->text(), "设定参数");
    EXPECT_EQ(form.Label1->text(), "参数a:");
    EXPECT_EQ(form.Label4->pos(), QPoint(224, 152));
    EXPECT_EQ(form.Button1->text(), "变换");
    EXPECT_EQ(form.Button1->geometry(), QRect(72, 176, 75, 25));
    EXPECT_EQ(form.Button2->geometry(), QRect(168, 176, 75, 25));
    EXPECT_EQ(form.Image1->geometry(), QRect(16, 16, 177, 129));

    TypeInto(form.b, "60");
    TypeInto(form.a, "100");
    EXPECT_EQ(form.b->Value(), 100) << "raising a above b drags b up";
    TypeInto(form.b, "20");
    EXPECT_EQ(form.a->Value(), 20) << "lowering b below a drags a down";
    form.c->Editor()->setText("300");
    EXPECT_EQ(form.c->Value(), 300) << "a typed text is kept as typed";
    form.c->UpButton()->click();
    EXPECT_EQ(form.c->Value(), 255);
    const LinearGrayParams params = form.params();
    EXPECT_EQ(params.a, 20);
    EXPECT_EQ(params.b, 20);
}

TEST(TForm3, CouplingWaitsForTheCommittedValue)
{
    TForm3 form;
    TypeInto(form.a, "50");
    ASSERT_EQ(form.b->Value(), 50);
    // Typing 150 passes through 1 and 15; neither may pull a down.
    form.b->Editor()->selectAll();
    QTest::keyClicks(form.b->Editor(), "150");
    EXPECT_EQ(form.a->Value(), 50) << "while typing";
    QTest::keyClick(form.b->Editor(), Qt::Key_Return);
    EXPECT_EQ(form.a->Value(), 50);
    EXPECT_EQ(form.b->Value(), 150);

    // Committed by leaving the edit, by an arrow step, or by confirming.
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.b->Editor()->setFocus();
    form.b->Editor()->selectAll();
    QTest::keyClicks(form.b->Editor(), "20");
    EXPECT_EQ(form.a->Value(), 50);
    form.c->Editor()->setFocus();
    EXPECT_EQ(form.a->Value(), 20) << "leaving the edit commits";
    form.b->Editor()->selectAll();
    QTest::keyClicks(form.b->Editor(), "9");
    form.b->UpButton()->click();
    EXPECT_EQ(form.a->Value(), 10) << "an arrow step commits";
    form.a->Editor()->selectAll();
    QTest::keyClicks(form.a->Editor(), "99");
    form.Button1->click();
    EXPECT_EQ(form.params().b, 99) << "confirming commits";
}

TEST(TForm4, ControlsAndStartState)
{
    TForm4 form;
    EXPECT_EQ(form.windowTitle(), "设定参数");
    EXPECT_EQ(form.size(), QSize(472, 409));
    EXPECT_EQ(form.Label5->text(), "非线性灰度变换参数设置");
    EXPECT_EQ(form.feibian1->text(), "g(x,y)=a+ln[f(x,y)+1]*d/b/lnc");
    EXPECT_EQ(form.feibian2->text(), "g(x,y)=pow{b,c*[f(x,y)-a]}-1");
    EXPECT_TRUE(form.feibian1->isChecked());
    for (const auto& [edit, top] : {std::pair{form.a, 128}, std::pair{form.d, 240}}) {
        EXPECT_EQ(edit->pos(), QPoint(336, top)) << "in place, wider where the values need it";
        EXPECT_EQ(edit->height(), 30);
        EXPECT_GE(edit->width(), 49);
    }
    EXPECT_EQ(form.feibian2->geometry(), QRect(16, 216, 209, 17));
    EXPECT_EQ(form.Button1->geometry(), QRect(232, 336, 75, 25));
    EXPECT_EQ(form.Button2->geometry(), QRect(320, 328, 75, 25));
    EXPECT_EQ(form.Image2->geometry(), QRect(32, 240, 185, 137));
    const NonlinearGrayParams params = form.params();
    EXPECT_EQ(params.curve, NonlinearCurve::Logarithmic);
    EXPECT_EQ(params.a, 0);
    EXPECT_EQ(params.b, 1);
    EXPECT_EQ(params.c, 1);
    EXPECT_EQ(params.d, 0);
    EXPECT_EQ(form.b->MinValue(), 1);
    EXPECT_EQ(form.d->MinValue(), form.d->MaxValue()) << "d has no limits";
    form.feibian2->click();
    EXPECT_FALSE(form.feibian1->isChecked());
    EXPECT_EQ(form.params().curve, NonlinearCurve::Exponential);
}

TEST(MappingIllustration, DrawsItsCurve)
{
    for (auto curve : {MappingIllustration::Curve::Linear, MappingIllustration::Curve::Logarithmic,
                       MappingIllustration::Curve::Exponential}) {
        MappingIllustration illustration(curve);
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
        form.ShowMessage = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        form.Store().AcceptOpenedPicture(MakePicture(
            3, 1, [](int x, int) { return x == 0 ? Bitmap::Rgb(40, 120, 220) : Bitmap::Rgb(200, 100, 50); }));
    }
    void Click(const char* button, const std::function<void()>& inDialog)
    {
        QTimer::singleShot(0, &form, inDialog);
        form.findChild<QPushButton*>(button)->click();
    }
    TForm1 form;
};

TEST_F(PointButtons, DesaturateAndPseudoColourRunAtOnce)
{
    form.findChild<QPushButton*>("Bquse")->click();
    EXPECT_EQ(form.Store().ResultPicture().Pixel(1, 0), Bitmap::Rgb(124, 124, 124));
    form.findChild<QPushButton*>("Bweisecai")->click();
    EXPECT_EQ(form.Store().DstPixels(0, 0, 0), 0);
    EXPECT_EQ(form.Store().DstPixels(0, 0, 1), 160) << "40 lies on the lowest segment: 4 x 40";
}

TEST_F(PointButtons, LinearRunsOnConfirmOnly)
{
    Click("Bhuiduxianxin", [&] {
        form.Form3->b->Editor()->setText("150");
        form.Form3->a->Editor()->setText("50");
        form.Form3->c->Editor()->setText("30");
        form.Form3->d->Editor()->setText("200");
        form.Form3->Button2->click();
    });
    EXPECT_EQ(form.Store().ResultPicture(), BuiltinResultPicture()) << "cancelled";
    Click("Bhuiduxianxin", [&] { form.Form3->Button1->click(); });
    EXPECT_EQ(form.Store().ResultPicture().Pixel(0, 0), Bitmap::Rgb(24, 149, 236)) << "the values kept from before";
}

TEST_F(PointButtons, NonlinearWithItsStartValuesDoesNothing)
{
    Click("Bhuidufeixian", [&] { form.Form4->Button1->click(); });
    EXPECT_EQ(form.Store().ResultPicture(), BuiltinResultPicture());
    Click("Bhuidufeixian", [&] {
        form.Form4->c->Editor()->setText("2");
        form.Form4->d->Editor()->setText("32");
        form.Form4->Button1->click();
    });
    EXPECT_EQ(form.Store().DstPixels(0, 1, 0), 244) << "32 log2(201)";
}

} // namespace
