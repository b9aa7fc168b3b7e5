// Every window of the workbench as a user sees it: run on the offscreen
// platform with a 1600 x 1200 screen at scale 1 and with QT_SCALE_FACTOR=2,
// and with a 1366 x 768 screen at scale 1, each in Chinese and in English
// (see tests/CMakeLists.txt). The main window stays open, so the others
// open beside it as they do for a user; the frequency dialogs are seen with
// their transfer panels closed and open.
#include "desktop/windows/HistoryWindow.h"
#include "desktop/windows/OperationGuideWindow.h"
#include "desktop/windows/CompareWindow.h"
#include "desktop/windows/ExplanationWindow.h"
#include "desktop/app/Language.h"
#include "desktop/app/MainWindow.h"
#include "desktop/dialogs/AboutDialog.h"
#include "desktop/dialogs/WarningBox.h"
#include "desktop/dialogs/FrequencyPseudoColourDialog.h"
#include "desktop/dialogs/FrequencyFilterDialog.h"
#include "desktop/windows/HistogramWindow.h"
#include "desktop/dialogs/GradientDialog.h"
#include "desktop/dialogs/LaplacianDialog.h"
#include "desktop/dialogs/ResizeDialog.h"
#include "desktop/dialogs/ConvolutionDialog.h"
#include "desktop/platform/PictureBox.h"
#include "desktop/platform/SpinEdit.h"
#include "desktop/platform/WindowPlacement.h"
#include "desktop/dialogs/MappingIllustration.h"
#include "desktop/dialogs/LinearMapDialog.h"
#include "desktop/dialogs/NonlinearMapDialog.h"
#include "desktop/platform/RadioGroup.h"
#include "desktop/windows/FrequencyViewWindow.h"
#include "desktop/windows/MagnifierWindow.h"
#include "desktop/windows/GridWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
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

// The room a text of several lines takes: its widest line, and its lines.
QSize TextSize(const QFontMetrics& metrics, const QString& text)
{
    const QStringList lines = text.split('\n');
    int width = 0;
    int tallest = 0;
    for (const QString& line : lines) {
        width = std::max(width, metrics.horizontalAdvance(line));
        // The line's own height: Chinese characters come from a taller fallback font.
        tallest = std::max(tallest, metrics.boundingRect(line).height());
    }
    return {width, static_cast<int>(lines.size() - 1) * metrics.lineSpacing() + tallest};
}

TextPlace PlaceOfText(const QWidget* widget)
{
    const QStyle* style = widget->style();
    if (const auto* box = qobject_cast<const QComboBox*>(widget)) {
        // Every item must show whole when chosen.
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        QString widest;
        for (int i = 0; i < box->count(); ++i)
            if (box->fontMetrics().horizontalAdvance(box->itemText(i)) > box->fontMetrics().horizontalAdvance(widest))
                widest = box->itemText(i);
        option.currentText = widest;
        return {style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box), widest};
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        // A label that wraps its words has no width to keep.
        if (label->wordWrap())
            return {};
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

// A window as the test shows it: the frequency dialogs with their transfer
// panel closed or open (and the pseudo-colour's masks from the centre, whose
// notes are the longer ones); the compare view with its three panes, plain
// or in its presentation's larger text.
struct View {
    QWidget* window;
    bool panelOpen = false;
    bool centred = false;
    bool presentation = false;
};

std::string Describe(const View& view)
{
    return Describe(view.window) + (view.panelOpen ? " with its transfer panel" : "") +
           (view.centred ? ", centred" : "") + (view.presentation ? ", presenting" : "");
}

class Layout : public testing::Test {
protected:
    Layout()
    {
        form.ShowMessage = [](const QString&) {};
        Show(View{&form});
    }
    ~Layout() override
    {
        // The language the run started in, for the next test.
        ApplyLanguage(startLanguage_);
    }

    std::vector<View> Views()
    {
        std::vector<View> views;
        for (QWidget* window :
             {static_cast<QWidget*>(&form), static_cast<QWidget*>(form.Warning), static_cast<QWidget*>(form.Form2),
              static_cast<QWidget*>(form.Form3), static_cast<QWidget*>(form.Form4), static_cast<QWidget*>(form.Form6),
              static_cast<QWidget*>(form.Form7), static_cast<QWidget*>(form.Form8), static_cast<QWidget*>(form.Form9),
              static_cast<QWidget*>(form.chicunbianhuan), static_cast<QWidget*>(form.Form11),
              static_cast<QWidget*>(form.Form12), static_cast<QWidget*>(form.convolutionDialog),
              static_cast<QWidget*>(form.SpectrumView()), static_cast<QWidget*>(form.Magnifier()),
              static_cast<QWidget*>(form.History()), static_cast<QWidget*>(form.CompareView()),
              static_cast<QWidget*>(form.Guide()), static_cast<QWidget*>(form.ExplanationPanel())})
            views.push_back({window});
        views.push_back({form.Form12, true});
        views.push_back({form.Form11, true});
        views.push_back({form.Form11, true, true});
        views.push_back({form.CompareView(), false, false, true});
        return views;
    }
    static void Show(const View& view)
    {
        if (auto* toggle = view.window->findChild<QPushButton*>("TransferButton")) {
            if (toggle->isChecked() != view.panelOpen)
                toggle->click();
            view.window->findChild<RadioGroup*>("distance")->SetItemIndex(view.centred ? 1 : 0);
            view.window->findChild<RadioGroup*>("distance")->Clicked();
        }
        if (auto* compare = qobject_cast<CompareWindow*>(view.window)) {
            compare->ShowThird(CompareWindow::Third::Difference);
            compare->SetPresentation(view.presentation);
        }
        view.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.window)) << Describe(view);
        // The panels follow their dialog's controls once the events of a change are done.
        QCoreApplication::processEvents();
    }
    void HideAllButTheMainWindow(const View& view)
    {
        if (view.window != &form)
            view.window->hide();
    }
    // Switches the language through the menu, as a user does.
    void SwitchLanguage()
    {
        (CurrentLanguage() == Language::English ? form.CHINESE : form.ENGLISH)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCoreApplication::processEvents();
    }

    // Every text of the window's visible controls shows whole, in a font that reads.
    static void ExpectEveryTextWhole(const View& view, const char* when)
    {
        for (QWidget* widget : view.window->findChildren<QWidget*>()) {
            const TextPlace place = PlaceOfText(widget);
            if (place.text.isEmpty() || !widget->isVisibleTo(view.window))
                continue;
            const QSize needed = TextSize(widget->fontMetrics(), place.text);
            EXPECT_LE(needed.width(), place.room.width())
                << when << Describe(widget) << ": \"" << place.text.toStdString() << "\" in "
                << widget->font().pixelSize() << " px needs " << needed.width() << " pixels, has " << Text(place.room);
            EXPECT_LE(needed.height(), place.room.height() + 2)
                << when << Describe(widget) << ": \"" << place.text.toStdString()
                << "\" is cut at the top or bottom, room " << Text(place.room);
            EXPECT_GE(QFontInfo(widget->font()).pixelSize(), 9) << when << Describe(widget);
        }
    }

    MainWindow form;
    const Language startLanguage_ = CurrentLanguage();
};

TEST_F(Layout, RunsOnTheScreenAtTheScaleUnderTest)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QSize expected =
        qEnvironmentVariable("DIPWB_TEST_SCREEN") == QStringLiteral("1366x768") ? QSize(1366, 768) : QSize(1600, 1200);
    EXPECT_EQ(screen->geometry().size() * screen->devicePixelRatio(), expected);
    EXPECT_DOUBLE_EQ(screen->devicePixelRatio(), qEnvironmentVariableIntValue("QT_SCALE_FACTOR") == 2 ? 2.0 : 1.0);
}

TEST_F(Layout, EveryTextShowsWhole)
{
    for (const View& view : Views()) {
        Show(view);
        ExpectEveryTextWhole(view, "");
        HideAllButTheMainWindow(view);
    }
}

// A switch of language with every window open sets every text again and
// measures the controls for it: the readout of the spectrum view speaks the
// new language, and no text is cut (a combo box measured once for the other
// language would cut its longer items).
TEST_F(Layout, SwitchingTheLanguageWithTheWindowsOpenKeepsEveryTextWhole)
{
    form.Bfft->click();
    std::vector<View> views = Views();
    // One of each window: the frequency dialogs with their panels open.
    std::erase_if(views, [](const View& view) {
        return view.window->findChild<QPushButton*>("TransferButton") && (!view.panelOpen || view.centred);
    });
    for (const View& view : views)
        Show(view);
    FrequencyViewWindow* spectrum = form.SpectrumView();
    spectrum->SetZoom(1);
    QMouseEvent move(QEvent::MouseMove, QPointF(3.5, 2.5), QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(spectrum->Canvas, &move);
    const QString readoutBefore = spectrum->ReadoutLabel->text();
    ASSERT_FALSE(readoutBefore.isEmpty());

    SwitchLanguage();
    EXPECT_NE(spectrum->ReadoutLabel->text(), readoutBefore);
    EXPECT_EQ(spectrum->ReadoutLabel->text(), spectrum->ReadoutText({3, 2})) << "the same entry, in the new language";
    for (const View& view : views) {
        ExpectEveryTextWhole(view, "after the switch: ");
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(view.window->frameGeometry()))
            << Describe(view) << " at " << Text(view.window->frameGeometry());
    }
    SwitchLanguage();
    EXPECT_EQ(spectrum->ReadoutLabel->text(), readoutBefore);
    for (const View& view : views)
        ExpectEveryTextWhole(view, "after switching back: ");
    for (const View& view : views)
        HideAllButTheMainWindow(view);
}

TEST_F(Layout, NoTwoControlsOverlap)
{
    for (const View& view : Views()) {
        QWidget* window = view.window;
        Show(view);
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
        HideAllButTheMainWindow(view);
    }
}

// Every window lies inside the screen's available area, beside the main
// window where there is room, and every control can be reached: it lies
// inside its window.
TEST_F(Layout, EveryWindowOpensOnTheScreenWithEveryControlInside)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect main = form.frameGeometry();
    for (const View& view : Views()) {
        QWidget* window = view.window;
        Show(view);
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(available.contains(frame)) << Describe(view) << " at " << Text(frame) << " on " << Text(available);
        if (window != &form) {
            const bool roomBeside =
                frame.width() <= std::max(available.right() - main.right(), main.left() - available.left());
            if (roomBeside) {
                EXPECT_FALSE(frame.intersects(main))
                    << Describe(view) << " at " << Text(frame) << " covers the main window " << Text(main);
            }
        }
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (!control->isVisibleTo(window) || control->isWindow() || control->window() != window ||
                control->size().isEmpty())
                continue;
            const QRect place(control->mapTo(window, QPoint(0, 0)), control->size());
            // What a scroll area or a tab page holds may lie beyond its view; the view itself must not.
            bool scrolled = false;
            for (QWidget* parent = control->parentWidget(); parent && parent != window; parent = parent->parentWidget())
                scrolled |= parent->objectName() == QLatin1String("qt_scrollarea_viewport");
            if (!scrolled) {
                EXPECT_TRUE(window->rect().contains(place))
                    << Describe(control) << " at " << Text(place) << " lies outside " << Describe(view) << " "
                    << Text(window->rect());
            }
        }
        HideAllButTheMainWindow(view);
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
