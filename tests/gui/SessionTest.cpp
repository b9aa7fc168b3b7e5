// The session record: presses through the workbench's windows recorded as
// script lines, replayed by the batch runner into the same store; the
// history window; a session folder that cannot be written.
#include "GuiSupport.h"
#include "TestSupport.h"
#include "desktop/windows/HistoryWindow.h"
#include "desktop/app/MainWindow.h"
#include "desktop/dialogs/WarningBox.h"
#include "batch/BatchRunner.h"
#include "engine/commands/SessionRecord.h"
#include "engine/io/BmpCodec.h"
#include "qtio/PictureLoader.h"
#include "engine/neighbourhood/Neighbourhood.h"
#include "desktop/platform/SpinEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sstream>

#include <sys/resource.h>

namespace {

// Everything a replay must rebuild, field by field.
void ExpectSameStore(const PictureStore& a, const PictureStore& b, const std::string& where)
{
    EXPECT_EQ(a.SourcePicture(), b.SourcePicture()) << where;
    EXPECT_EQ(a.ResultPicture(), b.ResultPicture()) << where;
    EXPECT_EQ(a.WorkBitmap, b.WorkBitmap) << where;
    EXPECT_EQ(a.FftDone, b.FftDone) << where;
    EXPECT_EQ(a.DctDone, b.DctDone) << where;
    EXPECT_EQ(a.WalshDone, b.WalshDone) << where;
    EXPECT_TRUE(a.SpectrumBlock == b.SpectrumBlock) << where << ": the block of the kept spectrum";
    // The whole buffers are compared, ChannelArray::Count int32 values each, so even elements no
    // picture uses must match.
    EXPECT_EQ(std::memcmp(a.SrcPixels.Data(), b.SrcPixels.Data(), ChannelArray::Count * sizeof(std::int32_t)), 0)
        << where << ": SrcPixels";
    EXPECT_EQ(std::memcmp(a.DstPixels.Data(), b.DstPixels.Data(), ChannelArray::Count * sizeof(std::int32_t)), 0)
        << where << ": DstPixels";
    // Each of the ChannelCount spectrum channels is compared over its full SpectrumCapacity.
    for (int c = 0; c < ChannelCount; ++c)
        EXPECT_EQ(std::memcmp(a.SpectrumBuf[static_cast<std::size_t>(c)].Data(),
                              b.SpectrumBuf[static_cast<std::size_t>(c)].Data(), SpectrumCapacity * sizeof(Complex)),
                  0)
            << where << ": spectrum channel " << c;
}

// Runs the commands as dipwb-batch does, from a fresh process's generator.
void RunAsBatch(const std::vector<ScriptCommand>& commands, PictureStore& store)
{
    // default_seed gives the sequence a new process starts with; the workbench side is seeded the
    // same way, so any command that draws random numbers gives the same output on both sides.
    SharedRandom().seed(std::minstd_rand::default_seed);
    std::ostringstream err;
    CommandContext context;
    // Lets open lines read the picture files from disk.
    context.loadPicture = LoadPictureFile;
    // Both output streams go into err, which is printed on failure. The ASSERT returns only from
    // this function; callers check HasFatalFailure.
    ASSERT_EQ(RunScriptCommands(commands, store, context, err, err, false), BatchSucceeded) << err.str();
}

// One press: a button, and what to do in its dialog before confirming it.
struct Press {
    // The object name of the main window's button to click.
    const char* button;
    // Empty for buttons that act at once; when set, it runs inside the modal dialog before the
    // confirming click.
    std::function<void(QWidget& dialog)> inDialog;
};

// SetValue sets the value directly, with no typed text left uncommitted.
void SetSpin(QWidget& dialog, const char* name, int value) { Control<SpinEdit>(dialog, name)->SetValue(value); }

class Session : public testing::Test {
protected:
    Session()
    {
        form.ShowMessage = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        // Two pattern pictures of different sizes, 40x20 and 17x33, written as 24-bit BMPs for the
        // tests' open steps.
        WriteBytes(folder.File("a.bmp"), EncodeBmp24(PatternPicture(40, 20)));
        WriteBytes(folder.File("b.bmp"), EncodeBmp24(PatternPicture(17, 33)));
    }
    void Run(const Press& press)
    {
        // Presses without inDialog simply click.
        if (press.inDialog)
            QTimer::singleShot(0, &form, [press] {
                ActInDialog([&] {
                    // The dialog is found as the active modal widget, not by name, so one Run
                    // serves every button.
                    QWidget* dialog = QApplication::activeModalWidget();
                    ASSERT_NE(dialog, nullptr) << press.button;
                    press.inDialog(*dialog);
                    // The dialogs' confirming buttons, as they are worded.
                    for (QPushButton* button : dialog->findChildren<QPushButton*>())
                        if (QStringList{"确定", "进行变换", "变换"}.contains(button->text())) {
                            button->click();
                            break;
                        }
                    // Still visible means no confirming button matched or the click did not close
                    // the dialog; closing it lets the outer click return.
                    if (dialog->isVisible()) {
                        ADD_FAILURE() << press.button << ": the dialog was not confirmed";
                        dialog->close();
                    }
                });
            });
        form.findChild<QPushButton*>(press.button)->click();
    }

    TemporaryFolder folder;
    MainWindow form;
};

TEST_F(Session, TheSessionFileReplaysToTheSameStore)
{
    // The generator as a fresh process has it, for the workbench and the replay.
    SharedRandom().seed(std::minstd_rand::default_seed);
    QStringList messages;
    form.ShowMessage = [&messages](const QString& text) { messages << text; };
    // Confirms the dialog with its start values.
    auto confirm = [](QWidget&) {};
    const std::vector<Press> presses{
        {"Bfft"},
        {"Bpinlvrouhua", [](QWidget& d) { SetSpin(d, "dd0", 12); }},
        {"Bpinlvrouhua", [](QWidget& d) { SetSpin(d, "dd0", 5); }},
        {"Bifft"},
        {"Bpinyuweise", confirm},
        {"Bdct"},
        {"Bidct"},
        {"Bwalh"},
        {"Biwalh"},
        {"Bquse"},
        {"Bweisecai"},
        {"Bkuosan"},
        {"Bkuosan"},
        {"Bhuiduxianxin", [](QWidget& d) { SetSpin(d, "b", 200); }},
        {"Bhuidufeixian", confirm}, // its starting values change nothing: not recorded
        {"Bhuidufeixian",
         [](QWidget& d) {
             SetSpin(d, "c", 3);
             SetSpin(d, "d", 40);
         }},
        {"Bzftjunyun"},
        {"Brouhua"},
        {"Bruihua"},
        {"Bruihua2", confirm},
        {"Blapu", confirm},
        {"Bfudiao"},
        {"Bchicun",
         [](QWidget& d) {
             SetSpin(d, "a", 23);
             SetSpin(d, "b", 31);
         }},
        {"Brouhua"},
    };
    form.OpenPictureFile(QString::fromStdString(folder.File("a.bmp")));
    for (const Press& press : presses)
        Run(press);
    form.SavePictureFile(QString::fromStdString(folder.File("saved")));
    form.USERESULT->trigger();
    Run({"Bkuosan"});
    form.OpenPictureFile(QString::fromStdString(folder.File("b.bmp")));
    Run({"Bfft"});
    Run({"Bpinlvrouhua", [](QWidget& d) { SetSpin(d, "dd0", 3); }});
    // Recorded: every press above that changed the store or wrote a file.
    ASSERT_EQ(form.Record().Lines().size(), presses.size() + 6);
    EXPECT_EQ(messages.size(), 1) << "the press that changed nothing said so";
    EXPECT_EQ(form.Record().Lines().front().text, "open " + folder.File("a.bmp") + " fit=no");
    EXPECT_TRUE(form.Record().Problem().empty()) << form.Record().Problem();

    const std::string text = ReadText(form.Record().FilePath());
    // rfind at position 0 tests only for the header prefix.
    EXPECT_EQ(text.rfind("# DIP Workbench ", 0), 0u) << text;
    const ScriptParseResult script = ParseScript(text);
    ASSERT_TRUE(script.ok) << script.errorLine << ": " << script.error;
    // The header is a comment, so the parsed commands match the recorded lines one for one.
    ASSERT_EQ(script.commands.size(), form.Record().Lines().size());

    // A fresh store, built only from the session file.
    PictureStore replay;
    RunAsBatch(script.commands, replay);
    // A failed ASSERT inside RunAsBatch leaves only RunAsBatch; this check stops the test too.
    ASSERT_FALSE(HasFatalFailure());
    ExpectSameStore(form.Store(), replay, "after the replay");
}

TEST_F(Session, DismissedDialogsGatedPressesAndFailedOpensRecordNothing)
{
    // Before any fft, ifft is gated: it shows the Warning window, records nothing and opens no
    // modal dialog.
    Run({"Bifft"}); // gated: only the Warning window
    form.Warning->hide();
    // The linear dialog is closed without confirming, so it runs nothing.
    QTimer::singleShot(0, &form, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    form.findChild<QPushButton*>("Bhuiduxianxin")->click();
    // Silences the message the failed open gives.
    form.ShowMessage = [](const QString&) {};
    form.OpenPictureFile(QString::fromStdString(folder.File("missing.bmp")));
    form.findChild<QPushButton*>("Byuanshizft")->click(); // the charts only
    EXPECT_TRUE(form.Record().Lines().empty());
    // After all of the above, the one recorded line comes from this press.
    Run({"Bquse"});
    ASSERT_EQ(form.Record().Lines().size(), 1u);
    EXPECT_EQ(form.Record().Lines()[0].text, "desaturate");
}

TEST_F(Session, HistoryWindowListsCopiesAndSaves)
{
    Run({"Bfft"});
    Run({"Bquse"});
    // Opens the history window.
    form.HISTORY->trigger();
    HistoryWindow* history = form.History();
    ASSERT_TRUE(history->isVisible());
    ASSERT_EQ(history->Lines->count(), 2);
    EXPECT_TRUE(history->Lines->item(0)->text().contains("fft"));
    // The last line carries the ▶ mark as the current step.
    EXPECT_TRUE(history->Lines->item(1)->text().startsWith("▶ desaturate")) << "the current step marked";
    Run({"Bfudiao"});
    EXPECT_EQ(history->Lines->count(), 3) << "follows the presses";
    history->CopyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "fft\ndesaturate\nemboss\n");
    // A name typed without an extension is saved as a script.
    history->ChooseSavePath = [&] { return QString::fromStdString(folder.File("steps")); };
    history->SaveButton->click();
    // The .dipwb extension was added to the typed name.
    EXPECT_EQ(ReadText(folder.File("steps.dipwb")), "fft\ndesaturate\nemboss\n");
    // The label names the session file the record writes to.
    EXPECT_TRUE(history->FileLabel->text().contains(QString::fromStdString(form.Record().FilePath())));
}

// The file-size limit a test puts on the process while it lives: as a full
// disk does, it lets a write take only part of what it is given.
class FileSizeLimit {
public:
    // signal returns the handler in place, kept for restoring. SIGXFSZ is ignored so that a write
    // past the limit fails or writes only part instead of ending the process.
    explicit FileSizeLimit(rlim_t bytes) : previous_(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Only the soft limit changes; the hard limit stays, so the destructor can raise the soft
        // limit back.
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        // Restores in reverse order: first the limit, then the signal handler.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    // Not copyable, so the limit and handler are restored exactly once.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    void (*previous_)(int);
    rlimit saved_{};
};

// A disk that fills up stops the session file at its last whole line, says so
// once, and the history goes on in memory; "保存为脚本…" writes the whole
// script or leaves the old file as it was.
TEST_F(Session, AFullDiskStopsTheSessionFileAtAWholeLineAndSaysSoOnce)
{
    QStringList messages;
    form.ShowMessage = [&messages](const QString& text) { messages << text; };
    Run({"Bfft"});
    const std::string path = form.Record().FilePath();
    const std::string before = ReadText(path);
    ASSERT_TRUE(before.ends_with("fft\n"));
    {
        // The limit lets through only the first three bytes of "desaturate\n"; the record must cut
        // that partial line away, so the file returns to its earlier contents.
        const FileSizeLimit full(before.size() + 3); // "des" of "desaturate" fits
        Run({"Bquse"});
        // This write fails as well, but no second message is shown.
        Run({"Bfudiao"});
    }
    // With the limit lifted, this line still isn't written: the session file stays stopped.
    Run({"Bquse"});
    EXPECT_EQ(ReadText(path), before);
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages[0].contains(QString::fromStdString(path))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("文件超过了允许的大小")) << messages[0].toStdString();
    // Memory still holds all four lines: fft, desaturate, emboss, desaturate.
    EXPECT_EQ(form.Record().Lines().size(), 4u);

    form.HISTORY->trigger();
    HistoryWindow* history = form.History();
    EXPECT_TRUE(history->FileLabel->text().contains("停止写入")) << history->FileLabel->text().toStdString();
    history->ShowMessage = [&messages](const QString& text) { messages << text; };
    const std::string script = folder.File("steps.dipwb");
    history->ChooseSavePath = [&] { return QString::fromStdString(script); };
    // The old script holds three bytes, and the 4-byte limit is too small for the new one.
    WriteBytes(script, {'o', 'l', 'd'});
    {
        const FileSizeLimit full(4);
        history->SaveButton->click();
    }
    // The failed save leaves the old file as it was.
    EXPECT_EQ(ReadText(script), "old");
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].contains(QString::fromStdString(script))) << messages[1].toStdString();
    EXPECT_EQ(EntriesIn(folder.Path()), 3) << "a.bmp, b.bmp and the script: no temporary file";
    // Without the limit, the same click writes all four lines.
    history->SaveButton->click();
    EXPECT_EQ(ReadText(script), "fft\ndesaturate\nemboss\ndesaturate\n");
}

TEST_F(Session, ARunScriptIsTheBatchRunAndIsRecorded)
{
    // A comment line and ten commands: open, fft, frequency-filter, diffuse, equalize, resize,
    // diffuse, use-result, walsh and save, matching the ten recorded lines below; the comment is
    // not recorded.
    const std::string script = "# a lab exercise\nopen " + folder.File("a.bmp") +
                               "\nfft\nfrequency-filter filter=butterworth d0=6 n=2 distance=centred\n"
                               "diffuse\nequalize\nresize width=50 height=10\ndiffuse\nuse-result\nwalsh\n"
                               "save " +
                               folder.File("out") + "\n";
    WriteBytes(folder.File("lab.dipwb"), std::vector<std::uint8_t>(script.begin(), script.end()));
    // The same seed that RunAsBatch uses, so the two diffuse steps match.
    SharedRandom().seed(std::minstd_rand::default_seed);
    // Supplies the path in place of a file chooser.
    form.ChooseScriptPath = [&] { return QString::fromStdString(folder.File("lab.dipwb")); };
    form.RUNSCRIPT->trigger();
    EXPECT_EQ(form.Record().Lines().size(), 10u);
    EXPECT_TRUE(form.findChild<QPushButton*>("Bchulizft")->isEnabled()) << "as after the equalise button";

    PictureStore batch;
    const ScriptParseResult parsed = ParseScript(script);
    ASSERT_TRUE(parsed.ok);
    RunAsBatch(parsed.commands, batch);
    ASSERT_FALSE(HasFatalFailure());
    ExpectSameStore(form.Store(), batch, "the script run");
    // The save line wrote out.bmp, byte for byte the batch's result encoded as a 24-bit BMP.
    EXPECT_EQ(ReadBytes(folder.File("out.bmp")), EncodeBmp24(batch.ResultPicture()));
}

TEST_F(Session, AScriptErrorRunsNothingAndAFailingCommandStopsTheRun)
{
    QStringList messages;
    form.ShowMessage = [&](const QString& text) { messages << text; };
    auto run = [&](const std::string& text) {
        WriteBytes(folder.File("s.dipwb"), std::vector<std::uint8_t>(text.begin(), text.end()));
        form.RunScriptFile(QString::fromStdString(folder.File("s.dipwb")));
    };
    run("desaturate\nlinear a=300\n");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("第 2 行")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("linear")) << messages[0].toStdString();
    EXPECT_TRUE(form.Record().Lines().empty()) << "validated first: nothing ran";

    run("desaturate\nifft\nemboss\n");
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].contains("第 2 行")) << messages[1].toStdString();
    EXPECT_TRUE(messages[1].contains("请先进行频域变换")) << messages[1].toStdString();
    ASSERT_EQ(form.Record().Lines().size(), 1u) << "the run stopped at the gated line";

    // A failed open is reported with its line and the missing file's name.
    run("open " + folder.File("missing.bmp") + "\n");
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[2].contains("第 1 行")) << messages[2].toStdString();
    EXPECT_TRUE(messages[2].contains("missing.bmp")) << messages[2].toStdString();

    // A script file that does not exist is reported by its path.
    form.RunScriptFile(QString::fromStdString(folder.File("no-such-script")));
    ASSERT_EQ(messages.size(), 4);
    EXPECT_TRUE(messages[3].contains("no-such-script")) << messages[3].toStdString();

    // A command that changed nothing does not stop the run; what it said comes at the end.
    const std::size_t recorded = form.Record().Lines().size();
    // The nonlinear line with its start values changes nothing, so smooth still runs and is
    // recorded, and a single message follows at the end.
    run("nonlinear\nsmooth\n");
    ASSERT_EQ(messages.size(), 5);
    EXPECT_EQ(messages[4], "脚本“" + QString::fromStdString(folder.File("s.dipwb")) +
                               "”第 1 行：非线性变换没有改变图像：参数需满足 c > 1、b > 0、d > 0。");
    ASSERT_EQ(form.Record().Lines().size(), recorded + 1);
    EXPECT_EQ(form.Record().Lines().back().text, "smooth");
}

TEST_F(Session, ACancelledScriptStopsBetweenCommands)
{
    const std::string script = "desaturate\n\nsmooth\nemboss\nsharpen\n";
    WriteBytes(folder.File("s.dipwb"), std::vector<std::uint8_t>(script.begin(), script.end()));
    QStringList messages;
    form.ShowMessage = [&messages](const QString& text) { messages << text; };
    // Cancelled as soon as the dialog takes events: the commands before ran,
    // none after.
    form.ScriptProgressDelayMs = 0;
    // The timer fires once the run processes events through the progress dialog, after at least
    // one command.
    QTimer::singleShot(0, &form, [this] {
        QProgressDialog* progress = form.findChild<QProgressDialog*>();
        ASSERT_NE(progress, nullptr);
        progress->cancel();
    });
    form.RunScriptFile(QString::fromStdString(folder.File("s.dipwb")));
    const std::vector<SessionRecord::Line>& lines = form.Record().Lines();
    ASSERT_GE(lines.size(), 1u);
    // At least one command ran, and not all four.
    ASSERT_LT(lines.size(), 4u) << "the run went on after the cancel";
    const std::vector<std::string> names{"desaturate", "smooth", "emboss"};
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].text, names[i]);
    // Each command that ran added one undo level.
    EXPECT_EQ(form.Undo().UndoLevels(), static_cast<int>(lines.size()));
    // The message names the last command that ran, by its line and name.
    const QString path = QString::fromStdString(folder.File("s.dipwb"));
    const std::vector<int> lineNumbers{1, 3, 4};
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("脚本“%1”已停止：最后运行的是第 %2 行的 %3（%4 / 4 条命令）。")
                               .arg(path, QString::number(lineNumbers[lines.size() - 1]),
                                    QString::fromStdString(names[lines.size() - 1]), QString::number(lines.size())));
}

TEST_F(Session, UndoAndRedoFromTheEditMenuAreRecordedAndReplayed)
{
    SharedRandom().seed(std::minstd_rand::default_seed);
    // Nothing to undo in a fresh window.
    EXPECT_FALSE(form.UNDO->isEnabled());
    // The keys reach the menu's actions in the active window.
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Steps: open, fft, ifft, save x, equalize, diffuse. The two UNDOs below take back diffuse,
    // then equalize.
    form.OpenPictureFile(QString::fromStdString(folder.File("a.bmp")));
    Run({"Bfft"});
    const Bitmap spectrum = form.Store().ResultPicture();
    Run({"Bifft"});
    form.SavePictureFile(QString::fromStdString(folder.File("x")));
    Run({"Bzftjunyun"});
    EXPECT_TRUE(form.findChild<QPushButton*>("Bchulizft")->isEnabled());
    Run({"Bkuosan"});
    form.UNDO->trigger();
    form.UNDO->trigger();
    EXPECT_FALSE(form.findChild<QPushButton*>("Bchulizft")->isEnabled()) << "the equalise undone";
    // Ctrl+Z over "fft, ifft, save": the state before ifft.
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.Store().ResultPicture(), spectrum);
    EXPECT_EQ(form.Store().FftDone, 1);
    EXPECT_TRUE(form.REDO->isEnabled());
    form.SavePictureFile(QString::fromStdString(folder.File("y")));
    // Ctrl+Y redoes ifft, and Ctrl+Shift+Z redoes equalize.
    QTest::keyClick(&form, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(form.findChild<QPushButton*>("Bchulizft")->isEnabled()) << "the equalise redone";
    form.HISTORY->trigger();
    HistoryWindow* history = form.History();
    // Lines: open, fft, save y, ifft, save x, equalize (current) and diffuse (still to redo). Each
    // save stays at the state where it was made.
    ASSERT_EQ(history->Lines->count(), 7) << "the current lines, then diffuse to redo";
    EXPECT_TRUE(history->Lines->item(5)->text().startsWith("▶ equalize"))
        << history->Lines->item(5)->text().toStdString();
    EXPECT_TRUE(history->Lines->item(6)->text().contains("diffuse"));
    Run({"Bkuosan"});
    Run({"Bquse"});
    // Takes back desaturate, so the script saved below ends at diffuse and save z.
    form.UNDO->trigger();
    form.SavePictureFile(QString::fromStdString(folder.File("z")));
    const std::string path = folder.File("steps.dipwb");
    history->ChooseSavePath = [&] { return QString::fromStdString(path); };
    history->SaveButton->click();
    // The saved script holds only the current line of states, saves included where they were made,
    // with no undo or redo.
    EXPECT_EQ(ReadText(path), "open " + folder.File("a.bmp") + " fit=no\nfft\nsave " + folder.File("y") +
                                  " quality=95\nifft\nsave " + folder.File("x") +
                                  " quality=95\nequalize\ndiffuse\nsave " + folder.File("z") + " quality=95\n");

    // The session file, undo and redo included, rebuilds the store and the files.
    const std::vector<std::uint8_t> a = ReadBytes(folder.File("x.bmp"));
    const std::vector<std::uint8_t> b = ReadBytes(folder.File("y.bmp"));
    const std::vector<std::uint8_t> c = ReadBytes(folder.File("z.bmp"));
    const ScriptParseResult script = ParseScript(ReadText(form.Record().FilePath()));
    ASSERT_TRUE(script.ok) << script.errorLine << ": " << script.error;
    // Sixteen lines: open, fft, ifft, save x, equalize, diffuse, three undos, save y, two redos,
    // diffuse, desaturate, undo and save z.
    EXPECT_EQ(script.commands.size(), 16u);
    PictureStore replay;
    RunAsBatch(script.commands, replay);
    ASSERT_FALSE(HasFatalFailure());
    // Where a state was rebuilt, WorkBitmap may lag behind the shown picture
    // in a part the next command draws over anyway.
    form.Store().SettleWork();
    replay.SettleWork();
    ExpectSameStore(form.Store(), replay, "after the replay");
    EXPECT_EQ(ReadBytes(folder.File("x.bmp")), a);
    EXPECT_EQ(ReadBytes(folder.File("y.bmp")), b);
    EXPECT_EQ(ReadBytes(folder.File("z.bmp")), c);
    // y was saved at the spectrum and x after ifft, so the two files differ.
    EXPECT_NE(a, b);
}

TEST(SessionFolder, AnUnwritableFolderIsSaidOnceAndTheWorkbenchGoesOn)
{
    TemporaryFolder folder;
    WriteBytes(folder.File("not-a-folder"), {1});
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // XDG_DATA_HOME points at a plain file, so no session folder can be made under it; the window
    // reads it while it is constructed, and it is restored right after.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(folder.File("not-a-folder")));
    MainWindow form;
    qputenv("XDG_DATA_HOME", saved);
    // Set only after construction, so the problem is shown at most then; any later message fails
    // the test.
    form.ShowMessage = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
    EXPECT_FALSE(form.Record().Problem().empty());
    form.findChild<QPushButton*>("Bfft")->click();
    EXPECT_EQ(form.Store().FftDone, 1);
    // Even though the session file could not be written, the line is kept in memory.
    EXPECT_EQ(form.Record().Lines().size(), 1u) << "kept in memory";
    form.HISTORY->trigger();
    EXPECT_TRUE(form.History()->FileLabel->text().contains("未被记录"))
        << form.History()->FileLabel->text().toStdString();
}

} // namespace
