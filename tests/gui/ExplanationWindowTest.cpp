// The "how this pixel was computed" panel on the offscreen platform: opened
// by Ctrl+click on the lower box and by a click in the compare view's result
// pane, at the pixel they show; its last row is the value the store keeps;
// it follows commands, undo and redo, steps aside for a dialog's preview and
// speaks the interface's language. And the gradient dialog's formulas.
#include "GuiSupport.h"
#include "TestSupport.h"
#include "desktop/app/Language.h"
#include "desktop/app/MainWindow.h"
#include "desktop/dialogs/GradientDialog.h"
#include "desktop/dialogs/ParameterDialog.h"
#include "desktop/platform/PictureBox.h"
#include "desktop/platform/RadioGroup.h"
#include "desktop/windows/ComparePane.h"
#include "desktop/windows/CompareWindow.h"
#include "desktop/windows/ExplanationSteps.h"
#include "desktop/windows/ExplanationWindow.h"
#include "engine/explain/OperationKernels.h"
#include "engine/io/BmpCodec.h"
#include "engine/core/TransformBlock.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Every number a text shows, in order.
std::vector<double> NumbersIn(const QString& text)
{
    // The pattern reads an optional minus, integer digits, an optional fraction and an optional
    // exponent, so "-12.5e3" counts as one number; a minus directly before digits always joins
    // them, so "a-3" yields -3, and ".5" yields 5.
    static const QRegularExpression number(QStringLiteral(R"(-?\d+(\.\d+)?([eE][-+]?\d+)?)"));
    std::vector<double> numbers;
    // globalMatch yields the matches left to right, so the vector keeps the text's order and the
    // caller can take the last numbers of a row as its tail.
    for (const QRegularExpressionMatch& match : number.globalMatch(text))
        numbers.push_back(match.captured().toDouble());
    return numbers;
}

// Each test gets its own main window that has opened a 40 x 20 pattern picture from a temporary
// folder, with messages collected instead of shown.
class ExplanationPanel : public testing::Test {
protected:
    ExplanationPanel()
    {
        // Collecting the texts instead of showing them lets RunScript fail on any message a script
        // produced, without a box blocking the test.
        form.ShowMessage = [this](const QString& text) { messages << text; };
        form.ScriptProgressDelayMs = 0;
        const std::string path = folder.File("p.bmp");
        // The picture goes through an encoded 24-bit BMP file and the window's own open path, so
        // the store is set up the way opening a user's file sets it up.
        WriteBytes(path, EncodeBmp24(PatternPicture(40, 20)));
        form.OpenPictureFile(QString::fromStdString(path));
    }
    // Translations a test installed are removed, so the next test starts again from the Chinese
    // texts the other tests compare against.
    ~ExplanationPanel() override { RemoveTranslations(); }

    // The panels catch up once the events of a command are done.
    static void Settle()
    {
        // Several passes are made because handling one event can post more; the panels only
        // reflect a command after those follow-up events are delivered too.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void RunScript(const char* text)
    {
        // Every script goes to the same file name, so each call overwrites the script before it.
        const std::string path = folder.File("s.dipwb");
        WriteBytes(path, std::vector<std::uint8_t>(text, text + std::strlen(text)));
        form.RunScriptFile(QString::fromStdString(path));
        Settle();
        // A fatal assertion inside a helper returns only from the helper, so the calling test
        // carries on after a failed script; the output shows the script and every message it
        // produced.
        ASSERT_TRUE(messages.isEmpty()) << text << messages.join('\n').toStdString();
    }
    static void Click(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers)
    {
        QTest::mouseClick(widget, Qt::LeftButton, modifiers, at);
    }
    // findChild gives nullptr until the window has created a panel, which is how a test tells that
    // a click opened nothing.
    ExplanationWindow* Panel() { return form.findChild<ExplanationWindow*>(); }
    QString LastRow()
    {
        const std::vector<ExplanationRow>& rows = Panel()->Steps->Rows();
        // With no rows the result is an empty string, so NumbersIn finds nothing and the caller's
        // size assertion fails instead of reading past the end.
        return rows.empty() ? QString() : rows.back().text;
    }
    // The value the store keeps where the shown explanation ends, as the
    // panel's last row must show it: a channel value, a channel of the lower
    // box's picture, or the two parts of a spectrum entry.
    std::vector<double> StoredValue()
    {
        const PictureStore& store = form.Store();
        const Explanation& shown = *Panel()->Shown();
        const int x = shown.x;
        const int y = shown.y;
        const int c = shown.channel;
        switch (shown.place) {
        // DstPixels is indexed row, column, channel, the reverse of the explanation's x, y order.
        case ExplainedPlace::ChannelValues: return {static_cast<double>(store.DstPixels(y, x, c))};
        case ExplainedPlace::ResultPicture: {
            const std::uint32_t pixel = store.ResultPicture().Pixel(x, y);
            // Channel 0 is red and 1 is green; every other channel number reads blue.
            return {static_cast<double>(c == 0   ? Bitmap::Red(pixel)
                                        : c == 1 ? Bitmap::Green(pixel)
                                                 : Bitmap::Blue(pixel))};
        }
        case ExplainedPlace::Spectrum: {
            // Spectrum entries are stored column by column within the transform block: entry (x,
            // y) is at x * block.h + y, so in the 32 x 16 block of the 40 x 20 picture entry (3,
            // 7) is at 3 * 16 + 7 = 55.
            const TransformBlock block = TransformBlockOf(store.Width(), store.Height());
            const Complex entry =
                store.SpectrumBuf[static_cast<std::size_t>(c)][static_cast<std::size_t>(x) * block.h + y];
            // Real part first, then imaginary, the order the last row must end with.
            return {entry.re, entry.im};
        }
        }
        return {};
    }

    // Members are destroyed in reverse order, so the window goes before the temporary folder that
    // holds the files it opened.
    TemporaryFolder folder;
    MainWindow form;
    QStringList messages;
};

TEST_F(ExplanationPanel, CtrlClickOnTheLowerBoxAndAClickInTheCompareViewOpenItAtThatPixel)
{
    // Smooth gives a result whose explanation has a neighbourhood and a kernel to show.
    form.Brouhua->click();
    Settle();
    // A plain click is no request.
    Click(form.Image2, QPoint(100, 50), Qt::NoModifier);
    // Without Ctrl nothing is explained, so no panel has been created.
    EXPECT_EQ(Panel(), nullptr);

    // The 201 x 201 box stretches the 40 x 20 result: column 100 * 40 / 201, row 150 * 20 / 201.
    Click(form.Image2, QPoint(100, 150), Qt::ControlModifier);
    ASSERT_NE(Panel(), nullptr);
    ExplanationWindow* panel = Panel();
    EXPECT_TRUE(panel->isVisible());
    // Both divisions truncate: 4000 / 201 = 19.9 and 3000 / 201 = 14.9 give (19, 14), not the
    // rounded (20, 15).
    EXPECT_EQ(panel->Pixel(), QPoint(19, 14));
    // Chinese is the interface language a fresh window starts in, so titles and labels are
    // compared in Chinese.
    EXPECT_EQ(panel->windowTitle(), "计算过程");
    EXPECT_EQ(panel->CommandLabel->text(), "命令：smooth");
    EXPECT_EQ(panel->PointLabel->text(), "像素 (19, 14)");
    ASSERT_TRUE(panel->Shown());
    EXPECT_EQ(panel->Shown()->x, 19);
    EXPECT_EQ(panel->Shown()->y, 14);
    // The neighbourhood and the kernel as grids, from the engine's steps.
    int grids = 0;
    for (const ExplanationRow& row : panel->Steps->Rows())
        grids += row.gridColumns == 3 && row.grid.size() == 9;
    EXPECT_EQ(grids, 2);

    form.COMPAREVIEW->trigger();
    CompareWindow* view = form.CompareView();
    // The view is sized and the events are delivered so the pane has its layout before the block
    // of a pixel is measured.
    view->resize(900, 600);
    Settle();
    // PixelBlock gives the rectangle pixel (5, 7) covers at the pane's current zoom, so clicking
    // its centre does not depend on that zoom.
    const QPoint at = view->ResultPane->PixelBlock({5, 7}).center().toPoint();
    Click(view->ResultPane, at, Qt::NoModifier);
    EXPECT_EQ(panel->Pixel(), QPoint(5, 7));
    // The compare view reuses the panel the Ctrl+click opened instead of creating a second one.
    EXPECT_EQ(form.findChildren<ExplanationWindow*>().size(), 1) << "one panel";
    // A drag pans, and explains nothing.
    QTest::mousePress(view->ResultPane, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseMove(view->ResultPane, at + QPoint(40, 0));
    QTest::mouseRelease(view->ResultPane, Qt::LeftButton, Qt::NoModifier, at + QPoint(40, 0));
    EXPECT_EQ(panel->Pixel(), QPoint(5, 7));

    // While the box shows an FFT centred, the click goes to the entry the box shows there.
    form.Bfft->click();
    form.SPECTRUMDISPLAY->setChecked(true);
    Settle();
    // Pixel (0, 0) of the centred display of the 32 x 16 block is entry (16, 8).
    Click(form.Image2, QPoint(1, 1), Qt::ControlModifier);
    EXPECT_EQ(panel->Pixel(), QPoint(16, 8));
    // The tooltip names the same entry, so hovering and clicking agree on what the box shows
    // there.
    EXPECT_TRUE(form.LowerToolTip({0, 0}).contains("u = 16, v = 8"));
    form.SPECTRUMDISPLAY->setChecked(false);
}

TEST_F(ExplanationPanel, TheLastRowIsTheValueTheStoreKeeps)
{
    // Each script is paired with the place its explanation must end in: channel values, the lower
    // box's picture or a spectrum entry.
    struct Case {
        const char* script;
        ExplainedPlace place;
    };
    const Case cases[] = {
        {"linear a=10 b=200 c=0 d=255\n", ExplainedPlace::ChannelValues},
        {"smooth\n", ExplainedPlace::ResultPicture},
        {"equalize\n", ExplainedPlace::ChannelValues},
        {"resize width=17 height=31\n", ExplainedPlace::ChannelValues},
        {"fft\n", ExplainedPlace::ChannelValues},
        {"fft\nfrequency-filter filter=butterworth d0=6 n=2 distance=centred\n", ExplainedPlace::Spectrum},
    };
    // Inside the 17 x 31 resize and the 32 x 16 transform block of the 40 x 20 picture.
    const QPoint pixels[] = {{0, 0}, {16, 15}, {3, 7}};
    for (const Case& c : cases) {
        // One window serves every case; a failed script does not stop the loop, since the
        // assertion only returns from RunScript.
        RunScript(c.script);
        for (const QPoint pixel : pixels) {
            // The pattern has colour, so the panel offers a channel choice and must keep the
            // channel set here; red and blue are the two ends of it.
            for (const int channel : {0, 2}) {
                const std::string where = std::string(c.script) + " at (" + std::to_string(pixel.x()) + ", " +
                                          std::to_string(pixel.y()) + "), channel " + std::to_string(channel);
                form.ExplainResultPixel(pixel);
                Panel()->SetChannel(channel);
                ASSERT_TRUE(Panel()->Shown()) << where << ": " << Panel()->NoteLabel->text().toStdString();
                EXPECT_EQ(Panel()->Shown()->place, c.place) << where;
                EXPECT_EQ(Panel()->Channel(), channel) << where << ": the pattern has colour";
                const std::vector<double> numbers = NumbersIn(LastRow());
                const std::vector<double> stored = StoredValue();
                // The last row may show inputs before the result, so only as many trailing numbers
                // as the stored value has are compared.
                ASSERT_GE(numbers.size(), stored.size()) << where << ": " << LastRow().toStdString();
                // The comparison is exact, so the row's text must parse back to the very value
                // stored; for a spectrum entry that holds for both the real and the imaginary
                // part.
                EXPECT_EQ(
                    std::vector<double>(numbers.end() - static_cast<std::ptrdiff_t>(stored.size()), numbers.end()),
                    stored)
                    << where << ": " << LastRow().toStdString();
            }
        }
    }
}

TEST_F(ExplanationPanel, FollowsCommandsUndoAndRedoAndSaysWhenThereIsNothingToExplain)
{
    // The window hands out its panel without any click, so it can be shown before anything has
    // been explained.
    ExplanationWindow* panel = form.ExplanationPanel();
    panel->show();
    EXPECT_EQ(panel->CommandLabel->text(), "命令：—");
    EXPECT_TRUE(panel->NoteLabel->text().contains("Ctrl")) << "it says how to ask";
    // With nothing shown there is nothing to copy.
    EXPECT_FALSE(panel->CopyButton->isEnabled());

    // The result the open left is the built-in picture's: nothing drew it.
    form.ExplainResultPixel({3, 4});
    // Nothing is kept as shown, and the note says why instead of showing steps.
    EXPECT_FALSE(panel->Shown());
    EXPECT_TRUE(panel->NoteLabel->text().startsWith("当前结果不是由撤销历史中保留的命令算出的"))
        << panel->NoteLabel->text().toStdString();

    form.Brouhua->click();
    Settle();
    EXPECT_EQ(panel->CommandLabel->text(), "命令：smooth");
    form.Bfudiao->click();
    Settle();
    EXPECT_EQ(panel->CommandLabel->text(), "命令：emboss");
    // The emboss text is kept so redo can be checked to bring back exactly the same row.
    const QString embossed = LastRow();
    form.UNDO->trigger();
    Settle();
    EXPECT_EQ(panel->CommandLabel->text(), "命令：smooth");
    form.REDO->trigger();
    Settle();
    EXPECT_EQ(panel->CommandLabel->text(), "命令：emboss");
    EXPECT_EQ(LastRow(), embossed);
    // The clipboard gets the whole explanation as text in the interface language, built from the
    // shown explanation rather than copied from the rows.
    panel->CopyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QString::fromStdString(ExplanationText(*panel->Shown(), TextLanguage::Chinese)));

    // The same pixel of a smaller result lies outside it.
    RunScript("resize width=3 height=2\n");
    EXPECT_FALSE(panel->Shown());
    EXPECT_EQ(panel->NoteLabel->text(), "(3, 4) 在当前结果（3 × 2 像素）之外：请在结果上重新点击一个像素。");
    // The steps are cleared as well, so no rows of the earlier command remain.
    EXPECT_TRUE(panel->Steps->Rows().empty());
    // Undoing the resize brings back emboss as the command the panel follows.
    form.UNDO->trigger();
    Settle();
    EXPECT_EQ(panel->CommandLabel->text(), "命令：emboss");

    // A dialog's preview is no step: the panel waits for the dialog to close.
    bool looked = false;
    // click() blocks while the modal dialog runs, so the check is queued with no delay and runs
    // inside the dialog's own event loop.
    QTimer::singleShot(0, &form, [&] {
        ActInDialog([&] {
            // The active modal widget is the parameter dialog the button opened.
            auto* dialog = qobject_cast<ParameterDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // Delivering the events lets the preview reach the panel before it is looked at.
            Settle();
            // The result is kept in a flag, since the assertion after the click only runs once the
            // dialog has closed.
            looked = !panel->Shown() && panel->NoteLabel->text().contains("预览");
            // Cancel leaves no new step, so the panel goes back to the command before the dialog.
            dialog->CancelButton()->click();
        });
    });
    form.Bhuiduxianxin->click();
    Settle();
    EXPECT_TRUE(looked) << "the preview is not explained as the command before it";
    EXPECT_EQ(panel->CommandLabel->text(), "命令：emboss") << "back after Cancel";
}

TEST_F(ExplanationPanel, TheLanguageSwitchRewordsItAndAGrayPictureHasNoChannelChoice)
{
    form.Brouhua->click();
    Settle();
    form.ExplainResultPixel({2, 3});
    ExplanationWindow* panel = Panel();
    ASSERT_TRUE(panel->Shown());
    // A colour result shows a button for each channel; index 1 is green.
    EXPECT_TRUE(panel->ChannelButtons[1]->isVisibleTo(panel));
    panel->ChannelButtons[1]->click();
    EXPECT_EQ(panel->Shown()->channel, 1);
    const Explanation& shown = *panel->Shown();
    EXPECT_EQ(panel->FormulaLabel->text(), QString::fromStdString("公式：" + shown.formula.zh));

    // After the translations are installed the posted LanguageChange events are delivered at once,
    // so the panel rewords itself without an event loop running.
    ASSERT_TRUE(ApplyLanguage(Language::English));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(panel->windowTitle(), "How this pixel was computed");
    EXPECT_EQ(panel->FormulaLabel->text(), QString::fromStdString("Formula: " + panel->Shown()->formula.en));
    const std::vector<ExplanationRow>& rows = panel->Steps->Rows();
    // There is one row for each engine step, in the same order, each showing that step's English
    // text.
    ASSERT_EQ(rows.size(), panel->Shown()->steps.size());
    for (std::size_t k = 0; k < rows.size(); ++k)
        EXPECT_EQ(rows[k].text, QString::fromStdString(panel->Shown()->steps[k].text.en));
    EXPECT_EQ(panel->ChannelButtons[1]->text(), "green");
    ASSERT_TRUE(ApplyLanguage(Language::Chinese));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(panel->Steps->Rows().front().text, QString::fromStdString(panel->Shown()->steps.front().text.zh));

    // Desaturated and taken over, both pictures are gray: the three channels are one.
    RunScript("desaturate\nuse-result\nsmooth\n");
    // Without a channel choice the buttons are hidden and channel 0 stands for all three.
    EXPECT_FALSE(panel->ChannelChoice());
    EXPECT_FALSE(panel->ChannelButtons[0]->isVisibleTo(panel));
    EXPECT_EQ(panel->Channel(), 0);
    EXPECT_EQ(panel->PointLabel->text(), "像素 (2, 3)，灰度图像（三个通道相同）");
}

TEST(GradientDialogFormulas, TheFiveRulesAndTheOperatorInBothLanguages)
{
    GradientDialog form;
    // Checks the label of each of the five methods and the operator label in one language; `when`
    // names the stage in failure output.
    const auto expect = [&](TextLanguage language, const char* when) {
        for (int method = 1; method <= 5; ++method) {
            const std::string name = "MethodFormula" + std::to_string(method);
            auto* label = Control<QLabel>(form, name.c_str());
            EXPECT_EQ(label->text(), QString::fromStdString(GradientMethodFormula(method).In(language))) << when;
            // Only the label of the chosen method is bold.
            EXPECT_EQ(label->font().bold(), method == form.params().method) << when << ": the chosen rule stands out";
        }
        EXPECT_EQ(Control<QLabel>(form, "GradientFormula")->text(),
                  QString::fromStdString(GradientOperatorFormula(form.params().gradientOperator).In(language)))
            << when;
    };
    expect(TextLanguage::Chinese, "at first");
    // Items count from 0 while methods count from 1, so item 2 chooses method 3.
    Control<RadioGroup>(form, "RadioGroup1")->Item(2)->click();
    Control<RadioGroup>(form, "RadioGroup2")->Item(1)->click();
    expect(TextLanguage::Chinese, "method 3, Roberts");

    ASSERT_TRUE(ApplyLanguage(Language::English));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    expect(TextLanguage::English, "in English");
    // Removing the translations alone brings back the Chinese texts, without applying Chinese as a
    // language.
    RemoveTranslations();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    expect(TextLanguage::Chinese, "back in Chinese");
}

} // namespace
