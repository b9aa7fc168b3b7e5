// The spectrum view's mask editor on the offscreen platform: shapes drawn
// with the mouse on the centred spectrum, edited in the list, applied as one
// recorded and undoable frequency-mask step.
#include "TestSupport.h"
#include "desktop/app/MainWindow.h"
#include "desktop/windows/FrequencyViewWindow.h"
#include "desktop/windows/MaskEditorPanel.h"
#include "engine/commands/Commands.h"
#include "engine/commands/Script.h"
#include "engine/core/BuiltinPictures.h"
#include "engine/io/BmpCodec.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class MaskEditor : public testing::Test {
protected:
    MaskEditor()
    {
        form.ShowMessage = [this](const QString& text) { messages << text; };
        const std::string path = folder.File("p.bmp");
        WriteBytes(path, EncodeBmp24(PatternPicture(40, 20)));
        form.OpenPictureFile(QString::fromStdString(path));
        form.findChild<QPushButton*>("Bfft")->click();
        form.SPECTRUMVIEW->trigger();
        view = form.SpectrumView();
        view->SetZoom(4);
        panel = view->MaskPanel;
    }

    // A left-button drag on the canvas from one view pixel to another (the
    // 32 x 16 block's centred entry (u, v) is pixel (u + 16, v + 8)).
    void Drag(QPoint from, QPoint to)
    {
        const auto at = [this](QPoint pixel) {
            return QPointF((pixel.x() + 0.5) * view->Canvas->Scale(), (pixel.y() + 0.5) * view->Canvas->Scale());
        };
        QMouseEvent press(QEvent::MouseButtonPress, at(from), view->Canvas->mapToGlobal(at(from)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->Canvas, &press);
        QMouseEvent move(QEvent::MouseMove, at(to), view->Canvas->mapToGlobal(at(to)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view->Canvas, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, at(to), view->Canvas->mapToGlobal(at(to)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->Canvas, &release);
    }
    static QPoint Entry(int u, int v) { return {u + 16, v + 8}; }

    // The spectrum a fresh store keeps after the same picture, fft and line.
    void Replay(PictureStore& store, const std::string& line)
    {
        store.AcceptOpenedPicture(PatternPicture(40, 20));
        EXPECT_TRUE(Execute(store, commands::Fft()({}), CommandContext{}).IsOk());
        const ScriptParseResult parsed = ParseScript(line);
        EXPECT_TRUE(parsed.ok) << parsed.error;
        EXPECT_TRUE(Execute(store, parsed.commands.front().invocation, CommandContext{}).IsOk());
    }
    void ExpectSpectrum(const PictureStore& expected)
    {
        for (int c = 0; c < ChannelCount; ++c)
            for (int i = 0; i < 32 * 16; ++i) {
                ASSERT_EQ(form.Store().SpectrumBuf[c].Data()[i].re, expected.SpectrumBuf[c].Data()[i].re) << i;
                ASSERT_EQ(form.Store().SpectrumBuf[c].Data()[i].im, expected.SpectrumBuf[c].Data()[i].im) << i;
            }
        EXPECT_EQ(form.Store().ResultPicture(), expected.ResultPicture());
    }

    TemporaryFolder folder;
    MainWindow form;
    QStringList messages;
    FrequencyViewWindow* view = nullptr;
    MaskEditorPanel* panel = nullptr;
};

TEST_F(MaskEditor, TwoDrawnCirclesApplyAsOneRecordedStep)
{
    panel->ToolBox->setCurrentIndex(static_cast<int>(MaskEditorPanel::Tool::Circle));
    Drag(Entry(5, 3), Entry(7, 3)); // a radius of 2 entries
    panel->RadiusSpin->setValue(1);
    Drag(Entry(-6, -2), Entry(-6, -2)); // a click takes the panel's radius
    ASSERT_EQ(panel->ShapeList->count(), 2);
    EXPECT_EQ(panel->ShapeList->item(1)->text(), "2. remove circle -6,-2 1");
    const std::string line =
        "frequency-mask shapes=\"remove circle 5,3 2; remove circle -6,-2 1\" soft=0 symmetric=yes";
    EXPECT_EQ(panel->LineLabel->text().toStdString(), line);
    // The mask shows before it is applied: tinted where it removes, symmetric.
    ASSERT_TRUE(view->Canvas->CurrentMaskOverlay());
    const QImage& tint = view->Canvas->CurrentMaskOverlay()->tint;
    EXPECT_GT(qAlpha(tint.pixel(Entry(5, 3))), 0);
    EXPECT_GT(qAlpha(tint.pixel(Entry(-5, -3))), 0);
    EXPECT_EQ(qAlpha(tint.pixel(Entry(0, 0))), 0);

    const std::size_t lines = form.Record().Lines().size();
    panel->ApplyButton->click();
    ASSERT_EQ(form.Record().Lines().size(), lines + 1);
    EXPECT_EQ(form.Record().Lines().back().text, line);
    PictureStore replayed;
    Replay(replayed, line);
    ExpectSpectrum(replayed);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    // One undo step brings the fft's spectrum back.
    form.UNDO->trigger();
    PictureStore fft;
    fft.AcceptOpenedPicture(PatternPicture(40, 20));
    ASSERT_TRUE(Execute(fft, commands::Fft()({}), CommandContext{}).IsOk());
    ExpectSpectrum(fft);
    EXPECT_EQ(panel->ShapeList->count(), 2) << "the shapes stay to be applied again";
}

TEST_F(MaskEditor, ListEditsMovesAndDeletionsChangeTheLine)
{
    panel->ToolBox->setCurrentIndex(static_cast<int>(MaskEditorPanel::Tool::Rectangle));
    Drag(Entry(2, -1), Entry(6, 3));
    panel->ActionBox->setCurrentIndex(1);
    panel->ToolBox->setCurrentIndex(static_cast<int>(MaskEditorPanel::Tool::Brush));
    panel->RadiusSpin->setValue(2);
    Drag(Entry(-8, 0), Entry(-2, 0));
    EXPECT_EQ(panel->LineLabel->text().toStdString(),
              "frequency-mask shapes=\"remove rectangle 2,-1 6,3; keep brush 2 -8,0 -2,0\" soft=0 symmetric=yes");

    // The numbers of the selected shape, edited; a bad edit says why and changes nothing.
    panel->Select(0);
    panel->ShapeEdit->setText("remove ring 4,1 1 5");
    QTest::keyClick(panel->ShapeEdit, Qt::Key_Return);
    panel->Select(1);
    panel->ShapeEdit->setText("keep brush 2 -8,0");
    QTest::keyClick(panel->ShapeEdit, Qt::Key_Return);
    panel->ShapeEdit->setText("keep brush -2 0,0");
    QTest::keyClick(panel->ShapeEdit, Qt::Key_Return);
    EXPECT_FALSE(panel->ShapeError->text().isEmpty());
    panel->SoftSpin->setValue(3);
    panel->SymmetricBox->setChecked(false);
    EXPECT_EQ(panel->LineLabel->text().toStdString(),
              "frequency-mask shapes=\"remove ring 4,1 1 5; keep brush 2 -8,0\" soft=3 symmetric=no");

    // Select and drag moves a shape by whole entries.
    panel->ToolBox->setCurrentIndex(static_cast<int>(MaskEditorPanel::Tool::Select));
    Drag(Entry(4, 1), Entry(1, 3));
    EXPECT_EQ(panel->ShapeList->item(0)->text(), "1. remove ring 1,3 1 5");
    panel->Select(1);
    panel->DeleteButton->click();
    const std::string line = "frequency-mask shapes=\"remove ring 1,3 1 5\" soft=3 symmetric=no";
    EXPECT_EQ(panel->LineLabel->text().toStdString(), line);
    panel->ApplyButton->click();
    EXPECT_EQ(form.Record().Lines().back().text, line);
    PictureStore replayed;
    Replay(replayed, line);
    ExpectSpectrum(replayed);
    panel->ClearButton->click();
    EXPECT_FALSE(panel->ApplyButton->isEnabled());
}

// Only the centred spectrum takes shapes: a tool shows it so, and a drag on
// the view as stored draws nothing.
TEST_F(MaskEditor, ToolsDrawOnTheCentredSpectrumOnly)
{
    view->CentredBox->setChecked(false);
    Drag(Entry(1, 1), Entry(3, 1));
    EXPECT_EQ(panel->ShapeList->count(), 0);
    panel->ToolBox->setCurrentIndex(static_cast<int>(MaskEditorPanel::Tool::Ring));
    EXPECT_TRUE(view->CentredBox->isChecked());
    panel->RingWidthSpin->setValue(2);
    Drag(Entry(0, 0), Entry(0, 5));
    EXPECT_EQ(panel->ShapeList->item(0)->text(), "1. remove ring 0,0 3 5");
}

// The demo opens from the File menu as an open of its file: recorded, so a
// replay opens it again, and no recent file.
TEST_F(MaskEditor, TheDemoPictureOpensFromTheFileMenu)
{
    ASSERT_EQ(form.NOTCHDEMO->text(), "周期干扰演示图（陷波实验）");
    form.NOTCHDEMO->trigger();
    EXPECT_EQ(form.Store().SourcePicture(), NotchDemoPicture());
    const std::string line = form.Record().Lines().back().text;
    EXPECT_EQ(line.rfind("open ", 0), 0u) << line;
    EXPECT_NE(line.find("notch-demo.bmp"), std::string::npos) << line;
    for (const QAction* recent : form.RECENT->actions())
        EXPECT_FALSE(recent->text().contains("notch-demo")) << recent->text().toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

} // namespace
