// Every window of the workbench as a user sees it: run on the offscreen
// platform with a 1600 x 1200 screen, once at scale 1 and once with
// QT_SCALE_FACTOR=2 (see tests/CMakeLists.txt).
#include "app/TForm1.h"
#include "app/TForm2.h"
#include "app/TWarning.h"
#include "frequency/TForm11.h"
#include "frequency/TForm12.h"
#include "histogram/TForm8.h"
#include "neighbourhood/TForm6.h"
#include "neighbourhood/TForm7.h"
#include "neighbourhood/Tchicunbianhuan.h"
#include "platform/PictureBox.h"
#include "platform/SpinEdit.h"
#include "platform/WindowPlacement.h"
#include "point/MappingIllustration.h"
#include "point/TForm3.h"
#include "point/TForm4.h"
#include "viewers/TForm9.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

std::string Describe(const QWidget* widget)
{
    QString path = widget->objectName();
    for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        path.prepend(parent->objectName() + "/");
        if (parent->isWindow())
            break;
    }
    return path.toStdString();
}

std::string Text(const QRect& rect)
{
    return QString("(%1, %2; %3 x %4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).toStdString();
}

// The widest text a spin edit must show: its largest allowed values, or for
// an edit without limits its current value and a four-character value.
QString WidestValueText(const SpinEdit* edit, const QFontMetrics& metrics)
{
    QStringList candidates{edit->Text()};
    if (edit->MinValue() != edit->MaxValue())
        candidates << QString::number(edit->MinValue()) << QString::number(edit->MaxValue());
    else
        candidates << QStringLiteral("-999");
    QString widest;
    for (const QString& text : candidates)
        if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(widest))
            widest = text;
    return widest;
}

// Where the text of a text-bearing control goes, and the text; an empty
// rectangle for anything else.
struct TextPlace {
    QRect room;
    QString text;
};

TextPlace PlaceOfText(const QWidget* widget)
{
    const QStyle* style = widget->style();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        const int indent = label->indent() > 0 ? label->indent() : 0;
        return {label->contentsRect().adjusted(label->margin() + indent, label->margin(), -label->margin(),
                                               -label->margin()),
                label->text()};
    }
    if (const auto* edit = qobject_cast<const SpinEdit*>(widget)) {
        const QLineEdit* editor = edit->Editor();
        QStyleOptionFrame option;
        option.initFrom(editor);
        option.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, editor);
        option.features = QStyleOptionFrame::None;
        // The line edit keeps 2 pixels on each side and one column for the cursor.
        const QRect contents =
            style->subElementRect(QStyle::SE_LineEditContents, &option, editor).adjusted(2, 1, -3, -1);
        return {contents.translated(editor->pos()), WidestValueText(edit, editor->fontMetrics())};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        QStyle::SubElement element = QStyle::SE_PushButtonContents;
        if (qobject_cast<const QRadioButton*>(button))
            element = QStyle::SE_RadioButtonContents;
        else if (qobject_cast<const QCheckBox*>(button))
            element = QStyle::SE_CheckBoxContents;
        else if (!qobject_cast<const QPushButton*>(button))
            return {};
        return {style->subElementRect(element, &option, button), button->text()};
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        option.textAlignment = group->alignment();
        // The caption's room: the box's width less the frame's indent on each side.
        const QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        const int indent = label.left();
        return {QRect(indent, label.top(), group->width() - 2 * indent, label.height()), group->title()};
    }
    return {};
}

class Layout : public testing::Test {
protected:
    std::vector<QWidget*> Windows()
    {
        return {&form,      form.Warning, form.Form2, form.Form3,          form.Form4,  form.Form6,
                form.Form7, form.Form8,   form.Form9, form.chicunbianhuan, form.Form11, form.Form12};
    }
    static void Show(QWidget* window)
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << Describe(window);
    }

    TForm1 form;
};

TEST_F(Layout, RunsOnALargeScreenAtTheScaleUnderTest)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->geometry().size() * screen->devicePixelRatio(), QSize(1600, 1200));
    EXPECT_DOUBLE_EQ(screen->devicePixelRatio(), qEnvironmentVariableIntValue("QT_SCALE_FACTOR") == 2 ? 2.0 : 1.0);
}

TEST_F(Layout, EveryTextShowsWhole)
{
    for (QWidget* window : Windows()) {
        Show(window);
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            const TextPlace place = PlaceOfText(widget);
            if (place.text.isEmpty() || !widget->isVisibleTo(window))
                continue;
            const QFontMetrics metrics = widget->fontMetrics();
            const int width = metrics.horizontalAdvance(place.text);
            EXPECT_LE(width, place.room.width())
                << Describe(widget) << ": \"" << place.text.toStdString() << "\" in " << widget->font().pixelSize()
                << " px needs " << width << " pixels, has " << Text(place.room);
            // The text's own line height: Chinese characters come from a taller fallback font.
            EXPECT_LE(metrics.boundingRect(place.text).height(), place.room.height() + 2)
                << Describe(widget) << ": \"" << place.text.toStdString() << "\" is cut at the top or bottom, room "
                << Text(place.room);
            EXPECT_GE(QFontInfo(widget->font()).pixelSize(), 9) << Describe(widget);
        }
        window->hide();
    }
}

TEST_F(Layout, NoTwoControlsOverlap)
{
    for (QWidget* window : Windows()) {
        Show(window);
        std::vector<QWidget*> parents{window == &form ? form.centralWidget() : window};
        for (QGroupBox* group : window->findChildren<QGroupBox*>())
            parents.push_back(group);
        for (QWidget* parent : parents) {
            std::vector<QWidget*> controls;
            for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (child->isVisibleTo(window) && !child->isWindow())
                    controls.push_back(child);
            for (std::size_t i = 0; i < controls.size(); ++i) {
                for (std::size_t j = i + 1; j < controls.size(); ++j) {
                    // The two picture boxes share their border row.
                    if (controls[i] == form.Image1 && controls[j] == form.Image2)
                        continue;
                    EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                        << Describe(controls[i]) << " " << Text(controls[i]->geometry()) << " overlaps "
                        << Describe(controls[j]) << " " << Text(controls[j]->geometry());
                }
                EXPECT_TRUE(parent->rect().contains(controls[i]->geometry()))
                    << Describe(controls[i]) << " " << Text(controls[i]->geometry()) << " reaches out of its parent";
            }
        }
        window->hide();
    }
}

TEST_F(Layout, EveryWindowOpensOnTheScreen)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    for (QWidget* window : Windows()) {
        Show(window);
        EXPECT_TRUE(available.contains(window->frameGeometry()))
            << Describe(window) << " at " << Text(window->frameGeometry()) << " on " << Text(available);
        window->hide();
    }
}

TEST_F(Layout, IllustrationCaptionsDoNotCollide)
{
    for (MappingIllustration* illustration : form.findChildren<MappingIllustration*>()) {
        const std::vector<MappingIllustration::Caption> captions = illustration->Captions();
        ASSERT_GE(captions.size(), 5u);
        for (std::size_t i = 0; i < captions.size(); ++i) {
            EXPECT_TRUE(QRectF(illustration->rect()).contains(captions[i].box))
                << Describe(illustration) << " " << captions[i].text.toStdString();
            for (std::size_t j = i + 1; j < captions.size(); ++j)
                EXPECT_FALSE(captions[i].box.intersects(captions[j].box))
                    << Describe(illustration) << ": \"" << captions[i].text.toStdString() << "\" runs into \""
                    << captions[j].text.toStdString() << "\"";
        }
    }
}

TEST(WindowPlacement, MovesAWindowJustEnoughToFit)
{
    const QRect screen(0, 0, 800, 600);
    struct Case {
        QRect frame;
        QPoint expected;
    } cases[] = {
        {QRect(113, 330, 493, 305), QPoint(113, 295)}, // over the bottom edge: moved up only
        {QRect(354, 15, 466, 240), QPoint(334, 15)},   // over the right edge: moved left only
        {QRect(700, 500, 200, 200), QPoint(600, 400)}, // both
        {QRect(-30, -5, 100, 100), QPoint(0, 0)},      // over the top left
        {QRect(10, 20, 100, 100), QPoint(10, 20)},     // fits: stays
        {QRect(0, 0, 800, 600), QPoint(0, 0)},         // just fits
        {QRect(300, 300, 900, 700), QPoint(0, 0)},     // larger than the area: top left inside
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceWithin(c.frame, screen), c.expected) << Text(c.frame);
    // A second monitor to the right of the first.
    EXPECT_EQ(PlaceWithin(QRect(1700, 900, 400, 300), QRect(1600, 0, 1024, 768)), QPoint(1700, 468));
}

TEST(WindowPlacement, OpensBesideTheMainWindowWhereThereIsRoom)
{
    const QRect screen(0, 0, 1600, 1200);
    struct Case {
        const char* what;
        QRect anchor;
        QSize size;
        QRect available;
        QPoint expected;
    } cases[] = {
        {"to the right, tops level", {610, 407, 384, 447}, {487, 296}, screen, {994, 407}},
        {"to the right, moved up to fit", {610, 1000, 384, 150}, {487, 296}, screen, {994, 904}},
        {"no room to the right: to the left", {1200, 100, 384, 447}, {300, 200}, screen, {900, 100}},
        {"no room at the sides: below", {200, 100, 600, 400}, {500, 300}, {0, 0, 1000, 800}, {200, 500}},
        {"no room below either: above", {200, 400, 600, 400}, {500, 300}, {0, 0, 1000, 800}, {200, 100}},
        {"no room anywhere: inside, covering the least",
         {100, 100, 600, 400},
         {500, 300},
         {0, 0, 800, 600},
         {100, 300}},
        {"on a second screen", {1700, 100, 384, 447}, {300, 200}, {1600, 0, 1024, 768}, {2084, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceBeside(c.size, c.anchor, c.available), c.expected) << c.what;
}

TEST(WindowPlacement, ShrinksAWindowToTheAreaFrameIncluded)
{
    const QMargins frame(1, 20, 1, 1);
    EXPECT_EQ(FitWithin({640, 560}, frame, {800, 600}, {200, 100}), QSize(640, 560)) << "fits as it is";
    EXPECT_EQ(FitWithin({658, 600}, frame, {800, 600}, {200, 100}), QSize(658, 579)) << "its frame ended below";
    EXPECT_EQ(FitWithin({900, 700}, frame, {800, 600}, {850, 100}), QSize(850, 579)) << "never below its minimum";
}

} // namespace
