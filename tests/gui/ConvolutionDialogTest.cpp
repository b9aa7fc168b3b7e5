// The custom convolution's dialog through the main window's filter menu: a
// preset and OK give the script line and the engine's pixels, Cancel after
// looks puts everything back, refusals show in the dialog and hold OK back.
#include "GuiSupport.h"
#include "StoreImage.h"
#include "TestSupport.h"
#include "desktop/app/DialogPreview.h"
#include "desktop/app/Language.h"
#include "desktop/app/MainWindow.h"
#include "desktop/dialogs/ConvolutionDialog.h"
#include "desktop/platform/PictureBox.h"
#include "engine/commands/Commands.h"
#include "engine/commands/Script.h"
#include "engine/explain/ConvolutionExplanation.h"
#include "engine/io/BmpCodec.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each test opens a 37 × 23 pattern and clicks Brouhua, so there is already a result and one
// command in the undo history and record before the dialog opens.
class ConvolutionWindow : public testing::Test {
protected:
    ConvolutionWindow()
    {
        form.ShowMessage = [this](const QString& text) { messages << text; };
        WriteBytes(folder.File("a.bmp"), EncodeBmp24(PatternPicture(37, 23)));
        form.OpenPictureFile(QString::fromStdString(folder.File("a.bmp")));
        form.Brouhua->click();
    }

    // Chooses the menu item and runs `act` in the dialog it opens; `act` closes it.
    void WithDialog(const std::function<void(ConvolutionDialog& dialog)>& act)
    {
        // The dialog is modal, so trigger blocks inside it. The act is queued with a zero-delay
        // timer so it runs once the dialog's loop is going; acted shows whether it ran at all.
        bool acted = false;
        QTimer::singleShot(0, &form, [&] {
            ActInDialog([&] {
                auto* dialog = qobject_cast<ConvolutionDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                acted = true;
                act(*dialog);
                // A dialog left open would keep trigger from returning, so it is closed here and
                // the test marked failed.
                if (dialog->isVisible()) {
                    ADD_FAILURE() << "the dialog was left open";
                    dialog->close();
                }
            });
        });
        form.CONVOLVE->trigger();
        EXPECT_TRUE(acted);
    }
    static void Settle() { QCoreApplication::processEvents(); }
    // Finds a preset by its English name and returns its index plus one, to match the box's
    // entries. An unknown name fails the test and returns 0.
    static int PresetIndex(const char* english)
    {
        const std::vector<ConvolutionPreset>& presets = ConvolutionPresets();
        for (std::size_t k = 0; k < presets.size(); ++k)
            if (presets[k].name.en == english)
                return static_cast<int>(k) + 1;
        ADD_FAILURE() << "no preset " << english;
        return 0;
    }
    static void ChoosePreset(ConvolutionDialog& dialog, const char* english)
    {
        dialog.PresetBox()->setCurrentIndex(PresetIndex(english));
        // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice,
        // so it is emitted by hand.
        emit dialog.PresetBox()->activated(dialog.PresetBox()->currentIndex());
    }
    // Selecting all first makes the typed text replace the field, and Return commits it.
    static void TypeLine(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    TemporaryFolder folder;
    MainWindow form;
    QStringList messages;
};

TEST_F(ConvolutionWindow, APresetAndOkGiveTheScriptLineAndTheEnginesPixels)
{
    // OK must add exactly one undo level and one record line.
    const int levels = form.Undo().UndoLevels();
    WithDialog([&](ConvolutionDialog& dialog) {
        ChoosePreset(dialog, "Sobel x");
        dialog.BorderButton(ConvolutionBorder::Mirror)->click();
        Settle();
        EXPECT_EQ(dialog.KernelLine()->text(), "-1 0 1; -2 0 2; -1 0 1");
        EXPECT_TRUE(dialog.ConfirmButton()->isEnabled());
        dialog.ConfirmButton()->click();
    });
    EXPECT_EQ(form.Undo().UndoLevels(), levels + 1);
    const std::string line = "convolve kernel=\"-1 0 1; -2 0 2; -1 0 1\" divisor=1 offset=128 border=mirror";
    EXPECT_EQ(form.Record().Lines().back().text, line);

    // A separate store runs the parsed line on the same pattern, so the dialog's result must equal
    // what the script path gives, down to each pixel.
    PictureStore engine;
    engine.AcceptOpenedPicture(PatternPicture(37, 23));
    const ScriptParseResult script = ParseScript(line);
    ASSERT_TRUE(script.ok) << script.error;
    ASSERT_TRUE(Execute(engine, script.commands[0].invocation, {}).IsOk());
    EXPECT_EQ(form.Store().ResultPicture(), engine.ResultPicture());
    for (int r = 0; r < 23; ++r)
        for (int c = 0; c < 37; ++c)
            ASSERT_EQ(form.Store().DstPixels(r, c, 2), engine.DstPixels(r, c, 2)) << c << ", " << r;
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// Several looks (a preset, a cell, the size, the offset, the frame rule),
// then Cancel: the store, the lower box, the history and the record as before.
TEST_F(ConvolutionWindow, CancelAfterLooksPutsBackTheStateBeforeTheDialog)
{
    // Snapshots of the store, the lower box, the record and the undo levels, to compare after
    // Cancel.
    const StoreImage before = StoreImage::Of(form.Store());
    const QImage shown = form.Image2->Picture().copy();
    const std::size_t lines = form.Record().Lines().size();
    const int levels = form.Undo().UndoLevels();
    WithDialog([&](ConvolutionDialog& dialog) {
        EXPECT_TRUE(dialog.PreviewOn());
        ChoosePreset(dialog, "Gaussian 5 × 5");
        Settle();
        TypeLine(dialog.Cell(2, 2), "-300");
        Settle();
        // Size entry 4 gives a 9 × 9 kernel. The -300 typed at (2, 2) of the 5 × 5 moves to (4,
        // 4), so the kernel stays centred.
        dialog.SizeBox()->setCurrentIndex(4);
        emit dialog.SizeBox()->activated(4);
        Settle();
        EXPECT_EQ(dialog.params().kernel.rows, 9);
        EXPECT_EQ(dialog.params().kernel.At(4, 4), -300) << "the kernel stays centred";
        TypeInto(dialog.OffsetEdit(), "90");
        dialog.BorderButton(ConvolutionBorder::Replicate)->click();
        Settle();
        // At least four looks ran, and the lower box showed one before Cancel put everything back.
        EXPECT_GE(form.Preview()->Looks(), 4);
        EXPECT_NE(form.Image2->Picture(), shown) << "the lower box shows the look";
        dialog.CancelButton()->click();
    });
    const StoreImage after = StoreImage::Of(form.Store());
    EXPECT_EQ(after, before) << "differs in" << Differences(after, before);
    EXPECT_EQ(form.Image2->Picture(), shown);
    EXPECT_EQ(form.Record().Lines().size(), lines);
    EXPECT_EQ(form.Undo().UndoLevels(), levels);
}

// What the kernel's reader refuses shows under the kernel in the interface's
// language and holds OK back; the preview keeps the last kernel accepted.
TEST_F(ConvolutionWindow, RefusalsShowInTheDialogAndHoldOkBack)
{
    WithDialog([&](ConvolutionDialog& dialog) {
        const QLabel* refusal = Control<QLabel>(dialog, "Refusal");
        // The params before any refusal; each case must leave them unchanged, since a refused
        // entry is not accepted.
        const ConvolveParams accepted = dialog.params();
        const struct {
            std::function<void()> act;
            const char* chinese;
        } cases[] = {
            {[&] { TypeLine(dialog.KernelLine(), "1 2; 3 4"); }, "convolve：kernel：2 行：卷积核的边长必须是奇数"},
            {[&] { TypeLine(dialog.KernelLine(), "1 1 1; 1 1; 1 1 1"); },
             "convolve：kernel：第 2 行有 2 个数，而第 1 行有 3 个"},
            {[&] { TypeLine(dialog.Cell(1, 0), "abc"); }, "convolve：kernel：第 2 行：“abc”不是整数"},
            {[&] { TypeLine(dialog.Cell(0, 0), "12345"); }, "convolve：kernel：第 1 行：12345 不在 -9999..9999 之间"},
            {[&] { TypeInto(dialog.DivisorEdit(), "0"); }, "convolve：除数不能为 0"},
        };
        for (const auto& [act, chinese] : cases) {
            // Resetting to defaults before each case means only that case's refusal shows.
            dialog.SetParams(ConvolveParams{});
            act();
            Settle();
            EXPECT_TRUE(refusal->isVisibleTo(&dialog)) << chinese;
            EXPECT_EQ(dialog.Refusal(), QString::fromUtf8(chinese));
            EXPECT_FALSE(dialog.ConfirmButton()->isEnabled()) << chinese;
            EXPECT_EQ(dialog.params(), accepted) << chinese;
        }
        // In English, and put right: OK again.
        ApplyLanguage(Language::English);
        Settle();
        EXPECT_EQ(dialog.Refusal(), "convolve: the divisor must not be 0");
        ApplyLanguage(Language::Chinese);
        TypeInto(dialog.DivisorEdit(), "5");
        Settle();
        EXPECT_FALSE(refusal->isVisibleTo(&dialog));
        EXPECT_TRUE(dialog.ConfirmButton()->isEnabled());
        EXPECT_EQ(dialog.params().divisor, 5);
        dialog.CancelButton()->click();
    });
}

TEST_F(ConvolutionWindow, SumAsDivisorTakesTheKernelsSumOrOne)
{
    WithDialog([&](ConvolutionDialog& dialog) {
        QPushButton* sum = Control<QPushButton>(dialog, "SumAsDivisor");
        ChoosePreset(dialog, "Gaussian 5 × 5");
        TypeInto(dialog.DivisorEdit(), "3");
        sum->click();
        // The Gaussian 5 × 5 kernel sums to 256, which replaces the typed 3. Sobel y sums to 0, so
        // the divisor becomes 1. The single row -1 -2 -1, shown padded to 3 × 3, sums to -4.
        EXPECT_EQ(dialog.params().divisor, 256);
        ChoosePreset(dialog, "Sobel y");
        sum->click();
        EXPECT_EQ(dialog.params().divisor, 1) << "a kernel that sums to 0";
        TypeLine(dialog.KernelLine(), "-1 -2 -1");
        EXPECT_EQ(dialog.KernelLine()->text(), "0 0 0; -1 -2 -1; 0 0 0") << "a row shown square";
        sum->click();
        EXPECT_EQ(dialog.params().divisor, -4);
        dialog.CancelButton()->click();
    });
}

} // namespace
