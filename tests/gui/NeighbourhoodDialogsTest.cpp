/*
 * Checks the neighbourhood-processing dialogs and the main-window buttons that run them. The two
 * control tests build each dialog alone, look up its controls by object name, and compare
 * captions, places, sizes, ranges and starting values with fixed numbers. The NeighbourhoodButtons
 * fixture opens a 16 x 6 picture and fails the test on any message. For a button that shows a
 * dialog, the fixture queues the dialog's actions before pressing the button, and each expectation
 * reads one channel of the result picture.
 */
#include "GuiSupport.h"
#include "TestSupport.h"
#include "desktop/app/MainWindow.h"
#include "desktop/dialogs/ResizeIllustration.h"
#include "desktop/dialogs/GradientDialog.h"
#include "desktop/dialogs/LaplacianDialog.h"
#include "desktop/dialogs/ResizeDialog.h"
#include "desktop/platform/RadioGroup.h"
#include "desktop/platform/SpinEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Only the width may be larger than given, to fit the largest value; place, height, the range from
// 0 to maximum and the starting value 0 must match exactly.
void ExpectSpinEdit(SpinEdit* edit, QRect geometry, int maximum)
{
    // In place; wider than described where the largest value needs it.
    EXPECT_EQ(edit->pos(), geometry.topLeft()) << edit->objectName().toStdString();
    EXPECT_EQ(edit->height(), geometry.height()) << edit->objectName().toStdString();
    EXPECT_GE(edit->width(), geometry.width()) << edit->objectName().toStdString();
    EXPECT_EQ(edit->MinValue(), 0);
    EXPECT_EQ(edit->MaxValue(), maximum);
    EXPECT_EQ(edit->Value(), 0);
}

void ExpectButton(QPushButton* button, const char* caption, QPoint place)
{
    EXPECT_EQ(button->text(), caption);
    EXPECT_EQ(button->geometry(), QRect(place, QSize(75, 25)));
}

// Collects the group's item captions in index order, so a whole list is compared in one
// expectation.
QStringList Items(const RadioGroup* group)
{
    QStringList items;
    for (int i = 0; i < group->Count(); ++i)
        items << group->Item(i)->text();
    return items;
}

TEST(NeighbourhoodDialogs, GradientDialogControls)
{
    GradientDialog form;
    auto* RadioGroup1 = Control<RadioGroup>(form, "RadioGroup1");
    auto* RadioGroup2 = Control<RadioGroup>(form, "RadioGroup2");
    auto* Button2 = Control<QPushButton>(form, "Button2");
    auto* T = Control<SpinEdit>(form, "T");
    auto* Label1 = Control<QLabel>(form, "Label1");
    auto* Label2 = Control<QLabel>(form, "Label2");
    auto* Label4 = Control<QLabel>(form, "Label4");
    auto* Label5 = Control<QLabel>(form, "Label5");
    auto* Label3 = Control<QLabel>(form, "Label3");
    auto* Label6 = Control<QLabel>(form, "Label6");
    auto* Label7 = Control<QLabel>(form, "Label7");
    auto* Label8 = Control<QLabel>(form, "Label8");
    auto* Lg = Control<SpinEdit>(form, "Lg");
    auto* Lb = Control<SpinEdit>(form, "Lb");
    auto* Button1 = Control<QPushButton>(form, "Button1");
    EXPECT_EQ(form.windowTitle(), "设定参数");
    // The described 606 x 287, and the formulas under it.
    EXPECT_EQ(form.size(), QSize(606, 410));
    EXPECT_EQ(RadioGroup1->title(), "增强图像方式");
    EXPECT_EQ(RadioGroup1->geometry(), QRect(20, 8, 93, 193));
    EXPECT_EQ(Items(RadioGroup1), (QStringList{"方法一", "方法二", "方法三", "方法四", "方法五"}));
    EXPECT_EQ(RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(RadioGroup2->title(), "选择梯度法");
    EXPECT_EQ(RadioGroup2->geometry(), QRect(360, 16, 217, 121));
    EXPECT_EQ(Items(RadioGroup2), (QStringList{"水平垂直法", "罗伯特"}));
    EXPECT_EQ(RadioGroup2->ItemIndex(), 0);
    // Each entry pairs a label with its required position and caption; the caption also tags a
    // failed position check, since several labels share a caption.
    const std::tuple<QLabel*, QPoint, const char*> labels[] = {
        {Label1, {120, 64}, "参数T"},   {Label4, {120, 104}, "参数T"},  {Label2, {120, 136}, "参数T"},
        {Label5, {120, 168}, "参数T"},  {Label3, {176, 104}, "参数Lg"}, {Label6, {176, 136}, "参数Lg"},
        {Label7, {176, 168}, "参数Lg"}, {Label8, {240, 168}, "参数Lb"},
    };
    for (auto [label, place, text] : labels) {
        EXPECT_EQ(label->pos(), place) << text;
        EXPECT_EQ(label->text(), text);
    }
    ExpectSpinEdit(T, {120, 216, 41, 26}, 255);
    ExpectSpinEdit(Lg, {176, 216, 41, 26}, 255);
    ExpectSpinEdit(Lb, {240, 216, 41, 26}, 255);
    ExpectButton(Button2, "确定", {384, 232});
    ExpectButton(Button1, "取消", {488, 232});
}

TEST(NeighbourhoodDialogs, LaplacianAndResizeDialogControls)
{
    {
        LaplacianDialog form7;
        auto* Button2 = Control<QPushButton>(form7, "Button2");
        auto* RadioGroup1 = Control<RadioGroup>(form7, "RadioGroup1");
        auto* Button1 = Control<QPushButton>(form7, "Button1");
        EXPECT_EQ(form7.windowTitle(), "设定参数");
        EXPECT_EQ(form7.size(), QSize(434, 197));
        EXPECT_EQ(RadioGroup1->title(), "选择处理结果");
        EXPECT_EQ(RadioGroup1->geometry(), QRect(48, 16, 185, 105));
        EXPECT_EQ(Items(RadioGroup1), (QStringList{"V2f", "f-v2f"}));
        EXPECT_EQ(form7.params().result, LaplacianResult::Sharpened);
        ExpectButton(Button2, "确定", {160, 152});
        ExpectButton(Button1, "取消", {256, 152});
    }

    ResizeDialog resize;
    auto* Label1 = Control<QLabel>(resize, "Label1");
    auto* Label2 = Control<QLabel>(resize, "Label2");
    auto* Button1 = Control<QPushButton>(resize, "Button1");
    auto* a = Control<SpinEdit>(resize, "a");
    auto* b = Control<SpinEdit>(resize, "b");
    auto* Image1 = Control<ResizeIllustration>(resize, "Image1");
    auto* Button2 = Control<QPushButton>(resize, "Button2");
    EXPECT_EQ(resize.objectName(), "chicunbianhuan");
    EXPECT_EQ(resize.windowTitle(), "尺寸变换");
    EXPECT_EQ(resize.size(), QSize(407, 178));
    EXPECT_EQ(resize.font().pixelSize(), 16);
    EXPECT_EQ(Label1->text(), "参数宽a:");
    EXPECT_EQ(Label1->pos(), QPoint(232, 24));
    EXPECT_EQ(Label2->text(), "参数高b:");
    EXPECT_EQ(Label2->pos(), QPoint(232, 72));
    ExpectSpinEdit(a, {312, 16, 49, 30}, 1024);
    ExpectSpinEdit(b, {312, 64, 49, 30}, 1024);
    ExpectButton(Button1, "确定", {216, 136});
    ExpectButton(Button2, "取消", {296, 136});
    EXPECT_EQ(Image1->geometry(), QRect(16, 16, 185, 137));

    // The illustration: a filled rectangle and dark lines on white.
    const QImage picture = Image1->grab().toImage();
    // Counts pixels of the exact fill colour and pixels darker than lightness 80. The limits of
    // 1000 and 100 require both parts of the drawing but leave its exact shape free.
    int filled = 0;
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            filled += colour == QColor(210, 225, 245);
            dark += colour.lightness() < 80;
        }
    EXPECT_GT(filled, 1000);
    EXPECT_GT(dark, 100);
}

class NeighbourhoodButtons : public testing::Test {
protected:
    NeighbourhoodButtons()
    {
        form.ShowMessage = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        // Columns 0 to 9 are black and columns 10 to 15 are grey 200. That puts one vertical edge
        // between columns 9 and 10, and every expected value below comes from it.
        form.Store().AcceptOpenedPicture(
            MakePicture(16, 6, [](int x, int) { return x < 10 ? Bitmap::Rgb(0, 0, 0) : Bitmap::Rgb(200, 200, 200); }));
    }
    // A click on a button that shows a modal dialog returns only after the dialog closes. The
    // dialog work is therefore queued with a zero timer before the press, and it runs from inside
    // the dialog's event loop. Without dialog work the button is just pressed.
    void Click(const char* button, const std::function<void()>& inDialog = {})
    {
        if (inDialog)
            QTimer::singleShot(0, &form, [inDialog] { ActInDialog(inDialog); });
        form.findChild<QPushButton*>(button)->click();
    }
    int Shown(int x, int y) { return Bitmap::Red(form.Store().ResultPicture().Pixel(x, y)); }
    MainWindow form;
};

TEST_F(NeighbourhoodButtons, ParameterlessButtonsRunAtOnce)
{
    Click("Bfudiao");
    EXPECT_EQ(Shown(9, 2), 72) << "emboss: |0 - 200 + 128|";
    Click("Brouhua");
    // The 3 x 3 neighbourhood of (10, 2) in the opened picture holds three 0s from column 9 and
    // six 200s, which sum to 1200. That value shows smoothing reads the opened picture, not the
    // embossed result.
    EXPECT_EQ(Shown(10, 2), 133) << "smooth: 1200 / 9";
    Click("Bruihua");
    EXPECT_EQ(Shown(10, 2), 255) << "sharpen: 300 limited";
    const Bitmap sharpened = form.Store().ResultPicture();
    Click("Bkuosan");
    // Diffusion only has to change the picture; its pixels are not compared.
    EXPECT_NE(form.Store().ResultPicture(), sharpened);
}

TEST_F(NeighbourhoodButtons, GradientAndLaplacianRunOnConfirmWithButton2)
{
    const Bitmap before = form.Store().ResultPicture();
    // The first showing picks the second gradient method and then cancels with Button1. The
    // picture must stay as it was, yet the choice must still be set at the next showing.
    Click("Bruihua2", [&] {
        Control<RadioGroup>(*form.Form6, "RadioGroup2")->Item(1)->click();
        Control<QPushButton>(*form.Form6, "Button1")->click();
    });
    EXPECT_EQ(form.Store().ResultPicture(), before) << "cancelled";
    Click("Bruihua2", [&] {
        EXPECT_EQ(Control<RadioGroup>(*form.Form6, "RadioGroup2")->ItemIndex(), 1) << "kept from the cancelled showing";
        Control<QPushButton>(*form.Form6, "Button2")->click();
    });
    EXPECT_EQ(Shown(9, 2), 255) << "Roberts at the edge";
    EXPECT_EQ(Shown(3, 2), 0);

    // A cancelled Laplacian leaves the gradient's result, so (3, 2) keeps 0; only the confirmed
    // showing with item 0 changes it.
    Click("Blapu", [&] { Control<QPushButton>(*form.Form7, "Button1")->click(); });
    EXPECT_EQ(Shown(3, 2), 0) << "cancelled";
    Click("Blapu", [&] {
        Control<RadioGroup>(*form.Form7, "RadioGroup1")->Item(0)->click();
        Control<QPushButton>(*form.Form7, "Button2")->click();
    });
    EXPECT_EQ(Shown(3, 2), 127) << "V2f of a flat area";
    EXPECT_EQ(Shown(0, 0), 0) << "the frame keeps the gradient's result";
}

TEST_F(NeighbourhoodButtons, ResizeRunsOnConfirmWithButton1)
{
    const Bitmap before = form.Store().ResultPicture();
    // The resize dialog confirms with Button1 and cancels with Button2, the reverse of the
    // gradient and Laplacian dialogs. The typed sizes 8 and 3 survive the cancel.
    Click("Bchicun", [&] {
        Control<SpinEdit>(*form.chicunbianhuan, "a")->Editor()->setText("8");
        Control<SpinEdit>(*form.chicunbianhuan, "b")->Editor()->setText("3");
        Control<QPushButton>(*form.chicunbianhuan, "Button2")->click();
    });
    EXPECT_EQ(form.Store().ResultPicture(), before) << "cancelled";
    Click("Bchicun", [&] {
        EXPECT_EQ(Control<SpinEdit>(*form.chicunbianhuan, "a")->Value(), 8) << "kept from the cancelled showing";
        Control<QPushButton>(*form.chicunbianhuan, "Button1")->click();
    });
    EXPECT_EQ(form.Store().ResultPicture().Width(), 8);
    EXPECT_EQ(form.Store().ResultPicture().Height(), 3);
    // Going from width 16 to width 8 maps result column 5 onto source column 10, the first grey
    // one, so its red is 200.
    EXPECT_EQ(Shown(5, 1), 200) << "column 10 of the opened picture";
}

} // namespace
