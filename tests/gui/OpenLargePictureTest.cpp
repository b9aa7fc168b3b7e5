/*
 * Opens pictures too large for the store through the main window. The fixture writes a 2049 x 3
 * BMP and replaces the window's message, file-choice and reduce-question hooks with lambdas. These
 * lambdas collect what they are given, and the question hook answers with whatever reduce holds.
 * The tests cover reducing, refusing, an unreducible header, scripts that follow their fit= word,
 * and truncated JPEG and PNG files. A last test answers the window's own question box by its
 * buttons.
 */
#include "TestSupport.h"
#include "desktop/app/MainWindow.h"
#include "engine/core/AreaReduction.h"
#include "engine/core/BuiltinPictures.h"
#include "engine/io/BmpCodec.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

// A picture larger than the store, opened through the main window.
class OpenLargePicture : public testing::Test {
protected:
    OpenLargePicture()
    {
        WriteBytes(folder.File("wide.bmp"), EncodeBmp24(wide));
        form.ShowMessage = [this](const QString& text) { messages << text; };
        form.ChooseOpenPath = [this] { return QString::fromStdString(folder.File("wide.bmp")); };
        form.AskToReduce = [this](const QString& question) {
            questions << question;
            return reduce;
        };
    }
    void PressOpen() { form.findChild<QPushButton*>("Bopenbmp")->click(); }

    TemporaryFolder folder;
    const Bitmap wide = PatternPicture(2049, 3);
    MainWindow form;
    QStringList messages;
    QStringList questions;
    bool reduce = true;
};

TEST_F(OpenLargePicture, ReducingOpensThePictureAtItsFittedSizeAsOneRecordedStep)
{
    const std::size_t linesBefore = form.Record().Lines().size();
    PressOpen();
    // The file asks exactly one question. In the fitted size both sides shrink by one factor: 3
    // rows times 1024 / 2049 is about 1.5, and the expected size shows it ends as 1.
    ASSERT_EQ(questions.size(), 1);
    // The picture's size and the size it would get.
    EXPECT_TRUE(questions[0].contains("2049 x 3")) << questions[0].toStdString();
    EXPECT_TRUE(questions[0].contains("1024 x 1")) << questions[0].toStdString();
    EXPECT_TRUE(questions[0].contains("wide.bmp")) << questions[0].toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    // The window's picture must equal the engine's area-average reduction to the same size, pixel
    // for pixel.
    const Bitmap reduced = ReduceByAreaAverage(wide, {1024, 1});
    EXPECT_EQ(form.Store().SourcePicture(), reduced);
    EXPECT_EQ(form.Store().Width(), 1024);
    EXPECT_EQ(form.Store().Height(), 1);

    ASSERT_EQ(form.Record().Lines().size(), linesBefore + 1) << "the refusal before the question is not recorded";
    EXPECT_EQ(form.Record().Lines().back().text, "open " + folder.File("wide.bmp") + " fit=shrink");

    // Opening and reducing form one undo step. One undo returns to the built-in picture and leaves
    // nothing more to undo, and redo brings the reduced picture back.
    form.UNDO->trigger();
    EXPECT_EQ(form.Store().SourcePicture(), BuiltinSourcePicture()) << "one step takes it back";
    EXPECT_FALSE(form.Undo().CanUndo());
    form.REDO->trigger();
    EXPECT_EQ(form.Store().SourcePicture(), reduced);
}

TEST_F(OpenLargePicture, CancellingIsTheRefusalAsBefore)
{
    // Answering no gives the same refusal message as before. Nothing is recorded or made undoable.
    reduce = false;
    const std::size_t linesBefore = form.Record().Lines().size();
    PressOpen();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(messages, QStringList{"图像太大"});
    EXPECT_EQ(form.Store().SourcePicture(), BuiltinSourcePicture());
    EXPECT_EQ(form.Record().Lines().size(), linesBefore);
    EXPECT_FALSE(form.Undo().CanUndo());
}

TEST_F(OpenLargePicture, APictureBeyondWhatCanBeReducedIsRefusedWithoutAQuestion)
{
    // 9000 x 8000 pixels in the header, no pixel data.
    std::vector<std::uint8_t> huge = EncodeBmp24(Bitmap(1, 1));
    // Only the header's width and height fields change, written low byte first as BMP stores them.
    // The file keeps the 1 x 1 picture's length.
    huge[18] = 0x28;
    huge[19] = 0x23;
    huge[22] = 0x40;
    huge[23] = 0x1F;
    WriteBytes(folder.File("huge.bmp"), huge);
    form.OpenPictureFile(QString::fromStdString(folder.File("huge.bmp")));
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(messages, QStringList{"图像太大"});
    EXPECT_EQ(form.Store().SourcePicture(), BuiltinSourcePicture());
}

// A script follows its own fit= and never asks.
TEST_F(OpenLargePicture, AScriptOpensAsItsFitSays)
{
    const std::string script = folder.File("fit.dipwb");
    const std::string text = "open " + folder.File("wide.bmp") + "\n";
    WriteBytes(script, std::vector<std::uint8_t>(text.begin(), text.end()));
    // Without fit= the script refuses the open, and only the end of its message is checked.
    form.RunScriptFile(QString::fromStdString(script));
    EXPECT_TRUE(questions.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith("图像太大")) << messages[0].toStdString();
    EXPECT_EQ(form.Store().SourcePicture(), BuiltinSourcePicture());

    // The same line with fit=shrink reduces the picture as the question's answer would. The
    // message count stays at one, so the shrink adds no message.
    const std::string shrink = text.substr(0, text.size() - 1) + " fit=shrink\n";
    WriteBytes(script, std::vector<std::uint8_t>(shrink.begin(), shrink.end()));
    form.RunScriptFile(QString::fromStdString(script));
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(form.Store().SourcePicture(), ReduceByAreaAverage(wide, {1024, 1}));
}

// A picture cut short is refused with the reason, whether it fits or is
// reduced on the worker thread, and the window keeps what it had.
TEST_F(OpenLargePicture, APictureCutShortIsRefusedWithItsReason)
{
    QImage photo(2049, 3, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 7, y * 50 + x, x * x));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(photo.save(&buffer, "JPEG"));
    // Halving the JPEG and dropping the PNG's last 20 bytes make each file end before its image is
    // complete. Only the JPEG, at 2049 columns, exceeds the store; the PNG keeps 300 columns.
    jpeg.truncate(jpeg.size() / 2);
    WriteBytes(folder.File("cut.jpg"), std::vector<std::uint8_t>(jpeg.begin(), jpeg.end()));
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(photo.copy(0, 0, 300, 3).save(&pngBuffer, "PNG"));
    png.truncate(png.size() - 20);
    WriteBytes(folder.File("cut.png"), std::vector<std::uint8_t>(png.begin(), png.end()));

    for (const char* name : {"cut.jpg", "cut.png"}) {
        const QString path = QString::fromStdString(folder.File(name));
        // What reaches standard error meanwhile: not libjpeg's or libpng's words.
        std::fflush(stderr);
        // Standard error goes to a temporary file for the open and is then put back. dup keeps the
        // terminal's descriptor and dup2 points descriptor 2 at the file. The file's length, found
        // by seeking to its end, must then be 0.
        const int terminal = ::dup(STDERR_FILENO);
        FILE* heard = std::tmpfile();
        ::dup2(::fileno(heard), STDERR_FILENO);
        form.OpenPictureFile(path);
        std::fflush(stderr);
        ::dup2(terminal, STDERR_FILENO);
        ::close(terminal);
        EXPECT_EQ(::lseek(::fileno(heard), 0, SEEK_END), 0) << name;
        std::fclose(heard);
        const QString kind = QString(name).endsWith("jpg") ? "JPEG" : "PNG";
        EXPECT_EQ(messages.value(0), "无法打开“" + path + "”：文件在 " + kind + " 图像完整之前就结束了");
        messages.clear();
        EXPECT_EQ(form.Store().SourcePicture(), BuiltinSourcePicture());
        EXPECT_FALSE(form.Undo().CanUndo());
    }
    // Only the JPEG asks the question, and reduce is true, so its refusal comes after the answer
    // to reduce.
    EXPECT_EQ(questions.size(), 1) << "the larger one was reduced";
}

// The question the workbench asks by default, answered by pressing its buttons.
TEST(OpenLargePictureQuestion, ItsButtonsReduceOrCancel)
{
    TemporaryFolder folder;
    const Bitmap tall = PatternPicture(2, 1500);
    WriteBytes(folder.File("tall.bmp"), EncodeBmp24(tall));
    MainWindow form;
    QStringList messages;
    form.ShowMessage = [&](const QString& text) { messages << text; };
    // The default question is answered once with Cancel and once with the button named
    // ReduceButton. The zero timer runs each answer inside the box's modal loop while
    // OpenPictureFile waits.
    for (const char* button : {"cancel", "ReduceButton"}) {
        QString text;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no question";
                return;
            }
            EXPECT_EQ(box->objectName(), "ReduceQuestion");
            text = box->text();
            if (QString(button) == "cancel")
                box->button(QMessageBox::Cancel)->click();
            else
                box->findChild<QPushButton*>(button)->click();
        });
        form.OpenPictureFile(QString::fromStdString(folder.File("tall.bmp")));
        // The 1500 rows come down to 1024. The 2 columns times 1024 / 1500 come to about 1.4, and
        // the expected size shows they end as 1.
        EXPECT_TRUE(text.contains("2 x 1500")) << text.toStdString();
        EXPECT_TRUE(text.contains("1 x 1024")) << text.toStdString();
    }
    EXPECT_EQ(messages, QStringList{"图像太大"}) << "the answer to cancel";
    EXPECT_EQ(form.Store().SourcePicture(), ReduceByAreaAverage(tall, {1, 1024}));
}

} // namespace
