/*
 * Checks the operation guide window reached from the main window. Press clicks a main-window
 * button by object name. ShownPage gives the id of the guide's current page, or an empty string
 * when no page is current. The tests cover the Help menu, F1 after a button and inside each
 * parameter dialog, and the Run button measured against the batch runner's output. They also cover
 * a page whose run presses a window button and the rewording on a language switch.
 */
#include "GuiSupport.h"
#include "TestSupport.h"
#include "batch/BatchRunner.h"
#include "desktop/app/Language.h"
#include "desktop/app/MainWindow.h"
#include "desktop/dialogs/ParameterDialog.h"
#include "desktop/windows/HistogramWindow.h"
#include "desktop/windows/OperationGuideWindow.h"
#include "engine/help/OperationGuide.h"
#include "engine/io/BmpCodec.h"

#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include <sstream>

namespace {

class OperationGuideTest : public testing::Test {
protected:
    OperationGuideTest()
    {
        form.ShowMessage = [this](const QString& text) { messages << text; };
    }
    void Press(const char* button) { form.findChild<QPushButton*>(button)->click(); }
    std::string ShownPage() { return form.Guide()->CurrentPage() ? form.Guide()->CurrentPage()->id : ""; }

    MainWindow form;
    QStringList messages;
};

TEST_F(OperationGuideTest, TheHelpMenuOpensTheGuideAndF1ShowsTheLastButtonsPage)
{
    form.show();
    form.GUIDE->trigger();
    OperationGuideWindow* guide = form.Guide();
    EXPECT_TRUE(guide->isVisible());
    EXPECT_EQ(guide->windowTitle(), "操作说明");
    ASSERT_EQ(guide->Pages->count(), static_cast<int>(GuidePages().size()));
    EXPECT_EQ(guide->Pages->item(0)->text().toStdString(), GuidePages().front().title.zh);
    EXPECT_TRUE(guide->Page->toPlainText().contains(QString::fromStdString(GuidePages().front().look.zh)));

    // F1 in the main window follows the button pressed last.
    Press("Bfudiao");
    // The guide is hidden first, so the next trigger has to show it again, now on the page of the
    // last button pressed.
    guide->hide();
    form.GUIDE->trigger();
    EXPECT_TRUE(guide->isVisible());
    EXPECT_EQ(ShownPage(), "emboss");
    EXPECT_TRUE(guide->Page->toPlainText().contains(QStringLiteral("|f − f(x+1, y+1) + 128|")));
    // One window, however often it is asked for.
    form.GUIDE->trigger();
    // Triggering again reuses the guide, so exactly one OperationGuideWindow is a child of the
    // form.
    EXPECT_EQ(form.findChildren<OperationGuideWindow*>().size(), 1);
}

TEST_F(OperationGuideTest, F1InEachDialogShowsItsOperationsPageWhileTheDialogRuns)
{
    form.show();
    Press("Bfft"); // the frequency dialogs open after a transform
    const std::pair<const char*, const char*> dialogs[] = {{"Bhuiduxianxin", "linear"},
                                                           {"Bhuidufeixian", "nonlinear"},
                                                           {"Bruihua2", "gradient"},
                                                           {"Blapu", "laplacian"},
                                                           {"Bchicun", "resize"},
                                                           {"Bpinyuweise", "frequency-pseudo-colour"},
                                                           {"Bpinlvrouhua", "frequency-filter"}};
    for (const auto& [button, page] : dialogs) {
        SCOPED_TRACE(button);
        // Stays false unless the queued actions reach F1, and that is checked after Press returns.
        bool asked = false;
        QTimer::singleShot(0, &form, [&, page = page] {
            ActInDialog([&] {
                auto* dialog = qobject_cast<ParameterDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                // F1 reaches the dialog only once it is the active window, so the test waits for
                // that before sending the key.
                ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
                QTest::keyClick(dialog, Qt::Key_F1);
                OperationGuideWindow* guide = form.Guide();
                asked = true;
                EXPECT_TRUE(guide->isVisible());
                EXPECT_EQ(ShownPage(), page);
                // A window of the modal dialog, which leaves it free to be read and scrolled.
                EXPECT_EQ(guide->parentWidget(), dialog);
                EXPECT_FALSE(guide->RunButton->isEnabled()) << "nothing runs under an open dialog";
                // Rejecting closes the dialog without running it, which lets Press return.
                dialog->reject();
            });
        });
        Press(button);
        EXPECT_TRUE(asked);
        // Back with the main window, still open, and runnable again.
        EXPECT_EQ(form.Guide()->parentWidget(), &form);
        EXPECT_TRUE(form.Guide()->isVisible());
        EXPECT_TRUE(form.Guide()->RunButton->isEnabled());
    }
}

TEST_F(OperationGuideTest, TheRunButtonGivesTheBatchRunnersResultAsOrdinarySteps)
{
    const GuidePage& page = *FindGuidePage("frequency-filter");
    TemporaryFolder folder;
    const std::string script = folder.File("page.txt");
    // The expected picture comes from the page's script plus a save line run through the batch
    // runner, read back by decoding the saved BMP.
    const std::string text = page.ScriptText() + "save " + folder.File("batch.bmp") + "\n";
    WriteBytes(script, std::vector<std::uint8_t>(text.begin(), text.end()));
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunBatch({script}, in, out, err, CommandContext{}), BatchSucceeded) << err.str();
    const Result<Bitmap> expected = DecodeBmp(ReadBytes(folder.File("batch.bmp")));
    ASSERT_TRUE(expected.ok());

    Press("Bquse"); // a result of the user's own: the run is undone to it
    const Bitmap before = form.Store().ResultPicture();
    form.ShowGuide("frequency-filter");
    form.Guide()->RunButton->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(form.Store().ResultPicture(), expected.value());
    // The open of the built-in picture and the script's lines, as ordinary steps.
    ASSERT_GE(form.Record().Lines().size(), 4u);
    const auto& lines = form.Record().Lines();
    EXPECT_TRUE(lines[lines.size() - 3].text.starts_with("open "));
    EXPECT_EQ(lines[lines.size() - 2].text, page.script[0]);
    EXPECT_EQ(lines[lines.size() - 1].text, page.script[1]);
    // Four levels: the Bquse step, the open, and the script's two lines. Three undos therefore
    // return to the Bquse result.
    EXPECT_EQ(form.Undo().UndoLevels(), 4);
    for (int i = 0; i < 3; ++i)
        form.UNDO->trigger();
    EXPECT_EQ(form.Store().ResultPicture(), before);
    // The built-in picture's file is no recent file.
    EXPECT_TRUE(MainWindow::RecentFiles().isEmpty());
}

TEST_F(OperationGuideTest, TheRunButtonPressesThePagesWindowButton)
{
    form.ShowGuide("histograms");
    form.Guide()->RunButton->click();
    // Running this page leaves the store marked as equalised and Form8 shown.
    EXPECT_TRUE(form.Store().Equalised);
    EXPECT_TRUE(form.Form8->isVisible()) << "the processed histogram";
}

TEST_F(OperationGuideTest, TheLanguageSwitchRewordsTheGuide)
{
    form.ShowGuide("smooth");
    ASSERT_TRUE(ApplyLanguage(Language::English));
    // Delivers the posted LanguageChange events now, so the windows are reworded before the checks
    // read their text.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    OperationGuideWindow* guide = form.Guide();
    EXPECT_EQ(guide->windowTitle(), "Operation guide");
    EXPECT_EQ(guide->RunButton->text(), "Run on the built-in picture");
    EXPECT_EQ(form.GUIDE->text(), "Operation guide");
    const GuidePage& page = *FindGuidePage("smooth");
    // The current page stays on smooth across the switch; only its words change. Switching back
    // restores the Chinese title.
    EXPECT_EQ(guide->Pages->currentItem()->text().toStdString(), page.title.en);
    EXPECT_TRUE(guide->Page->toPlainText().contains(QString::fromStdString(page.look.en)));
    EXPECT_TRUE(guide->Page->toPlainText().contains(QStringLiteral("What to look for")));
    ASSERT_TRUE(ApplyLanguage(Language::Chinese));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(guide->Pages->currentItem()->text().toStdString(), page.title.zh);
}

} // namespace
