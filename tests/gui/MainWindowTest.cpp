/*
 * Drives one MainWindow per test through its buttons, menu actions, drag events and dialogs, then
 * checks the two picture boxes, the Store, the undo history, the session record, the title, the
 * recent-file list and the messages shown. The fixture swaps the window's message, open-path and
 * save-path hooks for lambdas, so messages are collected in a list and the paths are chosen by the
 * test. Settings are cleared before the window is built, so every test starts with no remembered
 * folders or files. Modal dialogs are handled by queuing a zero-delay timer before the command
 * that opens them, so the queued code runs inside the dialog's own event loop.
 */
#include "GuiSupport.h"
#include "TestSupport.h"
#include "engine/io/BmpCodec.h"
#include "engine/core/BuiltinPictures.h"
#include "engine/core/MemoryUse.h"
#include "desktop/app/MainWindow.h"
#include "desktop/dialogs/AboutDialog.h"
#include "desktop/dialogs/WarningBox.h"
#include "desktop/platform/FittedButton.h"
#include "desktop/platform/PictureBox.h"
#include "desktop/dialogs/NonlinearMapDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <filesystem>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// One expected push button of the central widget: its object name, its top-left corner, its place
// in the tab order and its caption.
struct ButtonRow {
    const char* name;
    int left;
    int top;
    int tabIndex;
    const char* caption;
};

// Twenty-six buttons in two columns, at x 216 and 304; the tab indices 0 to 25 each occur once, so
// they can index the byTab vector directly.
const ButtonRow Buttons[] = {
    {"Bopenbmp", 216, 0, 0, "打开bmp图像"},
    {"Bsavebmp", 216, 24, 2, "保存"},
    {"Bfft", 216, 56, 6, "FFT"},
    {"Bifft", 216, 88, 7, "IFFT"},
    {"Bdct", 216, 120, 8, "DCT"},
    {"Bidct", 216, 152, 9, "IDCT"},
    {"Bwalh", 216, 184, 10, "WALh"},
    {"Biwalh", 216, 216, 11, "IWALh"},
    {"Bquse", 216, 248, 18, "去色"},
    {"Bweisecai", 216, 280, 19, "灰度级彩色变换"},
    {"Bpinyuweise", 216, 312, 22, "频域伪色彩"},
    {"Bkuosan", 216, 344, 4, "扩散"},
    {"Bchicun", 216, 376, 15, "尺寸变换"},
    {"Button2", 304, 0, 25, "频域数据"},
    {"Button1", 304, 24, 24, "空间域数据"},
    {"Bhuiduxianxin", 304, 56, 13, "灰度线性变换"},
    {"Bhuidufeixian", 304, 88, 14, "灰度非线性"},
    {"Bzftjunyun", 304, 120, 12, "直方图均匀化"},
    {"Byuanshizft", 304, 152, 20, "原始直方图"},
    {"Bchulizft", 304, 184, 21, "处理后直方图"},
    {"Brouhua", 304, 216, 5, "平滑"},
    {"Bruihua", 304, 248, 1, "锐化处理"},
    {"Bruihua2", 304, 280, 16, "锐化2"},
    {"Blapu", 304, 312, 17, "拉普拉斯预算"},
    {"Bfudiao", 304, 344, 3, "浮雕"},
    {"Bpinlvrouhua", 304, 376, 23, "频率法平滑锐化"},
};

// Wraps the bitmap's pixels as 32-bit RGB with a stride of four bytes per pixel, then copies them,
// because a QImage made on an outside buffer does not own it and would dangle once the bitmap goes
// away.
QImage ImageOf(const Bitmap& picture)
{
    return QImage(reinterpret_cast<const uchar*>(picture.Data()), picture.Width(), picture.Height(),
                  picture.Width() * 4, QImage::Format_RGB32)
        .copy();
}

// The settings a window reads when it is made (recent files, folders), cleared first.
struct FreshSettings {
    // As a base listed before the form member, this runs before the window is constructed and
    // reads its settings.
    FreshSettings() { QSettings().clear(); }
};

class MainWindowTest : public testing::Test, FreshSettings {
protected:
    // The hooks are set after the window exists but before any test acts, so every open, save and
    // message in a test goes through them.
    MainWindowTest()
    {
        form.ShowMessage = [this](const QString& text) { messages << text; };
        // An empty openPath stands for a cancelled dialog, as the open test relies on.
        form.ChooseOpenPath = [this] { return openPath; };
        form.ChooseSavePath = [this] { return savePath; };
        // A picture larger than the store is not reduced: it is refused as before.
        form.AskToReduce = [](const QString&) { return false; };
    }
    // Returns nullptr when no child has that object name, which the layout test asserts against.
    QPushButton* Button(const char* name) { return form.findChild<QPushButton*>(name); }

    MainWindow form;
    QStringList messages;
    QString openPath;
    QString savePath;
    // Each test writes its picture files here, so nothing leaks between tests.
    TemporaryFolder folder;
};

TEST_F(MainWindowTest, ButtonsHaveTheirCaptionsPlacesAndTabOrder)
{
    EXPECT_EQ(form.windowTitle(), "Form1");
    EXPECT_EQ(form.centralWidget()->size(), QSize(382, 404));
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "a fixed-size window";
    EXPECT_EQ(form.centralWidget()->findChildren<QPushButton*>().size(), 26);

    std::vector<QPushButton*> byTab(26);
    for (const ButtonRow& row : Buttons) {
        QPushButton* button = Button(row.name);
        ASSERT_NE(button, nullptr) << row.name;
        EXPECT_EQ(button->text(), QString::fromUtf8(row.caption)) << row.name;
        // Buttons in the top row are 24 pixels high and all others 25; every button is 75 wide.
        EXPECT_EQ(button->geometry(), QRect(row.left, row.top, 75, row.top == 0 ? 24 : 25)) << row.name;
        EXPECT_TRUE(CaptionFits(button)) << row.name << " at " << button->font().pixelSize() << " px";
        EXPECT_GE(button->font().pixelSize(), 9) << row.name << " stays readable";
        // Only Bchulizft starts disabled.
        EXPECT_EQ(button->isEnabled(), std::string(row.name) != "Bchulizft") << row.name;
        // Each button lands at its tab index, so byTab lists the buttons in the order focus should
        // visit them.
        byTab[static_cast<std::size_t>(row.tabIndex)] = button;
    }
    // Walk the focus chain from the first button: the buttons come in tab order.
    std::vector<QPushButton*> chain;
    QWidget* widget = byTab[0];
    // Only buttons that are direct children of the central widget count, so the picture boxes and
    // menu widgets in the chain are skipped.
    do {
        if (auto* button = qobject_cast<QPushButton*>(widget); button && button->parent() == form.centralWidget())
            chain.push_back(button);
        widget = widget->nextInFocusChain();
    } while (widget != byTab[0] && chain.size() < 26);
    EXPECT_EQ(chain, byTab);

    EXPECT_EQ(form.Image1->geometry(), QRect(0, 0, 201, 201));
    // Both boxes are 201 high and the lower one starts at y 200, so they share one row of pixels.
    EXPECT_EQ(form.Image2->geometry(), QRect(0, 200, 201, 201));
    EXPECT_EQ(form.Image1->Picture(), ImageOf(BuiltinSourcePicture()));
    EXPECT_EQ(form.Image2->Picture(), ImageOf(BuiltinResultPicture()));
}

// Each item as "text keys", a separator as "-".
QStringList ItemsOf(const QMenu* menu)
{
    // A menu item becomes its text, a space and its shortcuts joined by ", ", for example "Redo
    // Ctrl+Y, Ctrl+Shift+Z"; an item with no shortcut is its text alone.
    QStringList items;
    for (QAction* action : menu->actions()) {
        QStringList keys;
        for (const QKeySequence& key : action->shortcuts())
            keys << key.toString();
        items << (action->isSeparator() ? "-" : action->text() + (keys.isEmpty() ? "" : " " + keys.join(", ")));
    }
    return items;
}

TEST_F(MainWindowTest, MenusComeInTheUsualOrderWithTheirShortcuts)
{
    QStringList top;
    for (QAction* action : form.menuBar()->actions())
        top << action->text();
    EXPECT_EQ(top, (QStringList{"文件", "编辑", "视图", "滤波", "语言 / Language", "帮助"}));
    EXPECT_EQ(ItemsOf(form.FILE),
              (QStringList{"打开bmp图像 Ctrl+O", "最近打开的文件", "保存处理后图像 Ctrl+S", "运行脚本…", "-", "退出"}));
    // The second File item is no command but the recent-files submenu.
    EXPECT_EQ(form.FILE->actions()[1]->menu(), form.RECENT);
    EXPECT_EQ(ItemsOf(form.HELP), (QStringList{"操作说明 F1", "关于本软件"}));
    EXPECT_EQ(ItemsOf(form.FILTER), (QStringList{"自定义卷积…"}));
    EXPECT_EQ(ItemsOf(form.VIEW),
              (QStringList{"频谱视图", "放大镜", "对比视图 F2", "历史", "-", "FFT 结果居中并按对数显示"}));
    EXPECT_EQ(ItemsOf(form.EDIT), (QStringList{"撤销 Ctrl+Z", "重做 Ctrl+Y, Ctrl+Shift+Z", "-", "复制结果图像 Ctrl+C",
                                               "结果作为原图 Ctrl+R", "历史"}));
}

TEST_F(MainWindowTest, GatedButtonsShowTheOneWarningWindow)
{
    form.show();
    for (const char* name : {"Bifft", "Bidct", "Biwalh", "Bpinyuweise", "Bpinlvrouhua"}) {
        // Hiding first means the box can only be visible again because this click showed it.
        form.Warning->hide();
        Button(name)->click();
        EXPECT_TRUE(form.Warning->isVisible()) << name;
    }
    Button("Bifft")->click();
    // A second click on a gated button shows the existing box again rather than adding another
    // WarningBox child.
    EXPECT_EQ(form.findChildren<WarningBox*>().size(), 1) << "shown again, not opened twice";
    EXPECT_EQ(form.Warning->windowTitle(), "Warning");
    EXPECT_EQ(form.Warning->Label1->text(), "请先进行频域变换！");
    // The box is not modal, so the main window keeps taking input while it is open.
    EXPECT_FALSE(form.Warning->isModal());
    EXPECT_TRUE(form.isEnabled()) << "the main window stays usable";
    form.Warning->Button1->click();
    EXPECT_FALSE(form.Warning->isVisible());
    EXPECT_EQ(form.Image2->Picture(), ImageOf(BuiltinResultPicture())) << "nothing else changed";
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MainWindowTest, TransformButtonsSetTheirFlagsAndOpenTheirGates)
{
    form.show();
    const PictureStore& store = form.Store();
    Button("Bidct")->click();
    EXPECT_TRUE(form.Warning->isVisible());
    form.Warning->hide();

    // One DCT press sets DctDone to 1 and replaces the lower picture with the coefficients.
    Button("Bdct")->click();
    EXPECT_EQ(store.DctDone, 1);
    EXPECT_NE(form.Image2->Picture(), ImageOf(BuiltinResultPicture())) << "the coefficients are shown";
    Button("Bidct")->click();
    EXPECT_FALSE(form.Warning->isVisible());
    Button("Bifft")->click();
    EXPECT_TRUE(form.Warning->isVisible()) << "IDCT's flag does not open IFFT";
    form.Warning->hide();

    Button("Bfft")->click();
    Button("Bwalh")->click();
    // Each of the two presses sets its own flag to 1, so the sum is 2.
    EXPECT_EQ(store.FftDone + store.WalshDone, 2);
    WriteBytes(folder.File("other.bmp"), EncodeBmp24(PatternPicture(8, 8)));
    // Opening a picture afterwards leaves all three flags set, so none of the inverse buttons
    // shows the warning.
    form.OpenPictureFile(QString::fromStdString(folder.File("other.bmp")));
    for (const char* name : {"Bifft", "Biwalh", "Bidct"})
        Button(name)->click();
    EXPECT_FALSE(form.Warning->isVisible()) << "opening a picture resets no flag";
    EXPECT_EQ(store.FftDone + store.DctDone + store.WalshDone, 3);
    EXPECT_EQ(form.Image2->Picture(), ImageOf(store.ResultPicture()));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MainWindowTest, OpenShowsTheNewPictureOrSaysWhyNot)
{
    const Bitmap picture = PatternPicture(40, 30);
    WriteBytes(folder.File("good.bmp"), EncodeBmp24(picture));
    // A width of 1025 is more than the store takes, and the fixture's AskToReduce refuses
    // reduction, so this gives the first message.
    WriteBytes(folder.File("big.bmp"), EncodeBmp24(Bitmap(1025, 1)));
    // Four bytes are too few for the BMP file header.
    WriteBytes(folder.File("bad.bmp"), {'B', 'M', 0, 0});
    // A 4 by 4 picture at 24 bits has 12-byte rows, already a multiple of four, so the pixels take
    // 48 bytes; cutting 10 leaves 38, the figures in the third message.
    std::vector<std::uint8_t> truncated = EncodeBmp24(PatternPicture(4, 4));
    truncated.resize(truncated.size() - 10);
    WriteBytes(folder.File("cut.bmp"), truncated);

    openPath = QString::fromStdString(folder.File("big.bmp"));
    Button("Bopenbmp")->click();
    openPath = QString::fromStdString(folder.File("bad.bmp"));
    form.OPENBMP->trigger();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], "图像太大");
    EXPECT_EQ(messages[1], "无法打开“" + openPath + "”：文件太短，容不下位图文件头");
    openPath = QString::fromStdString(folder.File("cut.bmp"));
    form.OPENBMP->trigger();
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[2], "无法打开“" + openPath + "”：像素数据不完整（各行需要 48 字节，文件只有 38 字节）");
    messages.clear();
    EXPECT_EQ(form.Image1->Picture(), ImageOf(BuiltinSourcePicture())) << "the upper box keeps its picture";
    // 256 is the width of the built-in picture, so the failed opens left the store unchanged.
    EXPECT_EQ(form.Store().Width(), 256);

    openPath = QString::fromStdString(folder.File("good.bmp"));
    form.OPENBMP->trigger();
    EXPECT_EQ(messages.size(), 0);
    EXPECT_EQ(form.Image1->Picture(), ImageOf(picture));
    EXPECT_EQ(form.Store().SourcePicture(), picture);
    EXPECT_EQ(form.Image2->Picture(), ImageOf(BuiltinResultPicture())) << "the lower box keeps its result";

    // The open hook then returns an empty path, which the window treats as nothing chosen.
    openPath.clear(); // the user cancels the dialog
    Button("Bopenbmp")->click();
    EXPECT_EQ(form.Store().SourcePicture(), picture);
    EXPECT_EQ(messages.size(), 0);
}

TEST_F(MainWindowTest, FileFaultsSayWhyAndChangeNothing)
{
    const std::string fifo = folder.File("pipe.bmp");
    // A named pipe exists but is not a regular file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    WriteBytes(folder.File("empty.bmp"), {});
    // This path is never left on disk: the chooser hook below deletes it.
    const std::string removed = folder.File("removed.bmp");
    const std::pair<std::string, std::string> opens[] = {
        {folder.Path(), "这是文件夹，不是文件"},
        {fifo, "这不是普通文件"},
        {folder.File("empty.bmp"), "文件是空的"},
        {removed, "文件或文件夹不存在"},
    };
    const Bitmap before = form.Store().SourcePicture();
    for (const auto& [path, reason] : opens) {
        // The file is there when it is chosen and gone when it is read.
        WriteBytes(removed, EncodeBmp24(PatternPicture(4, 4)));
        // The structured binding is copied into an init-capture because C++17 lambdas cannot
        // capture structured bindings directly.
        form.ChooseOpenPath = [&, path = path] {
            std::filesystem::remove(removed);
            return QString::fromStdString(path);
        };
        messages.clear();
        Button("Bopenbmp")->click();
        ASSERT_EQ(messages.size(), 1) << path;
        EXPECT_EQ(messages[0].toStdString(), "无法打开“" + path + "”：" + reason);
        EXPECT_EQ(form.Store().SourcePicture(), before);
    }

    // A folder named like a picture file makes the save target a directory.
    ASSERT_EQ(::mkdir(folder.File("pictures.bmp").c_str(), 0700), 0);
    // A plain file with the name of the folder to create stops the save from making that folder.
    WriteBytes(folder.File("in-the-way"), {'x'});
    const std::pair<std::string, std::string> saves[] = {
        {folder.File("in-the-way/out.bmp"), "无法创建文件夹“" + folder.File("in-the-way") + "”：已有同名的文件"},
        {folder.File("pictures.bmp"), "这是文件夹，不是文件"},
    };
    for (const auto& [path, reason] : saves) {
        savePath = QString::fromStdString(path);
        messages.clear();
        Button("Bsavebmp")->click();
        ASSERT_EQ(messages.size(), 1) << path;
        EXPECT_EQ(messages[0].toStdString(), "无法保存“" + path + "”：" + reason);
    }
}

// A picture file whose bytes cannot be held under a limit of the address
// space: the open says so in the interface's language and changes nothing.
TEST_F(MainWindowTest, AnOpenWithoutMemorySaysSoAndChangesNothing)
{
#ifdef DIPWB_SANITIZED
    // Sanitizer builds reserve more address space than the limit below allows, so the test cannot
    // run there.
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit here";
#endif
    const std::string path = folder.File("huge.bmp");
    // 200 MiB that take no room on the disk.
    WriteBytes(path, {});
    // Extending an empty file with truncate makes 200 MiB (209,715,200 bytes) that read as zeros
    // but take no room on the disk.
    ASSERT_EQ(::truncate(path.c_str(), 200 << 20), 0);
    const Bitmap before = form.Store().SourcePicture();
    rlimit saved{};
    getrlimit(RLIMIT_AS, &saved);
    rlimit limit = saved;
    // The limit allows only 64 MiB more than is mapped now, too little to hold the 200 MiB file.
    limit.rlim_cur = CurrentProcessMemory().mapped + (std::size_t{64} << 20);
    setrlimit(RLIMIT_AS, &limit);
    form.OpenPictureFile(QString::fromStdString(path));
    // The old limit is restored before any ASSERT, since a failing ASSERT returns at once and
    // would leave the process limited.
    setrlimit(RLIMIT_AS, &saved);
    ASSERT_EQ(messages.size(), 1);
    // The message gives the limit in KiB: if 500 MiB were mapped, the limit would be 564 MiB,
    // shown as 577536 KiB.
    EXPECT_EQ(messages[0].toStdString(), "内存不足（地址空间限制为 " + std::to_string(limit.rlim_cur >> 10) +
                                             " KiB（ulimit -v））：命令没有执行，图像和数据保持原样。");
    EXPECT_EQ(form.Store().SourcePicture(), before);
    // The refused open adds no undo step.
    EXPECT_FALSE(form.Undo().CanUndo());
}

TEST_F(MainWindowTest, SaveButtonAndMenuWriteTheLowerBox)
{
    // The name has no suffix, so the file is found below as by-button.bmp with ".bmp" added.
    savePath = QString::fromStdString(folder.File("by-button"));
    Button("Bsavebmp")->click();
    savePath = QString::fromStdString(folder.File("by-menu.bmp"));
    form.SAVEBMP->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(DecodeBmp(ReadBytes(folder.File("by-button.bmp"))).value(), BuiltinResultPicture());
    // The button and the menu item write byte-identical files.
    EXPECT_EQ(ReadBytes(folder.File("by-menu.bmp")), ReadBytes(folder.File("by-button.bmp")));

    // A missing folder is made, as every command that writes a file makes it.
    savePath = QString::fromStdString(folder.File("missing/x.bmp"));
    form.SAVEBMP->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(ReadBytes(folder.File("missing/x.bmp")), ReadBytes(folder.File("by-button.bmp")));
}

TEST_F(MainWindowTest, DroppingAPictureOpensIt)
{
    const Bitmap picture = PatternPicture(5, 6);
    WriteBytes(folder.File("dropped.bmp"), EncodeBmp24(picture));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder.File("dropped.bmp")))});
    const QPointF at(100, 100);
    // The enter event must be accepted, or a real drag would never deliver the drop that follows.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    EXPECT_EQ(form.Store().SourcePicture(), picture);
}

TEST_F(MainWindowTest, AboutWindowIsModal)
{
    bool seen = false;
    // The timer fires inside the modal loop started by the trigger below; closing the dialog ends
    // that loop so the trigger returns.
    QTimer::singleShot(0, &form, [&] {
        seen = form.Form2->isVisible() && form.Form2->isModal() && QApplication::activeModalWidget() == form.Form2;
        form.Form2->close();
    });
    form.ABOUT->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(form.Form2->windowTitle(), "Form2");
    EXPECT_FALSE(form.Form2->Label1->text().isEmpty());
}

// The nonlinear map with its starting values changes nothing: the press says
// so, is no step of the undo history and no line of the session record.
TEST_F(MainWindowTest, APressThatChangesNothingSaysSoAndIsNoStep)
{
    // Smoothing first creates one undo step and one record line for the no-op press to be measured
    // against.
    Button("Brouhua")->click();
    const Bitmap smoothed = form.Store().ResultPicture();
    // Clicks Button1 of Form4 in the dialog opened by the next press, accepting its starting
    // values.
    QTimer::singleShot(0, &form, [this] { Control<QPushButton>(*form.Form4, "Button1")->click(); });
    Button("Bhuidufeixian")->click();
    EXPECT_EQ(messages, QStringList{"非线性变换没有改变图像：参数需满足 c > 1、b > 0、d > 0。"});
    EXPECT_EQ(form.Store().ResultPicture(), smoothed);
    // The count is still 1, from the smoothing alone.
    EXPECT_EQ(form.Undo().UndoLevels(), 1);
    ASSERT_EQ(form.Record().Lines().size(), 1u);
    EXPECT_EQ(form.Record().Lines()[0].text, "smooth");
    // The one undo goes to the smoothing, which shows the no-op press left no step of its own.
    form.UNDO->trigger();
    EXPECT_EQ(form.Store().ResultPicture(), BuiltinResultPicture()) << "the undo takes back the smoothing";
}

TEST_F(MainWindowTest, TheTitleNamesTheOpenedFileAndFollowsUndo)
{
    for (const char* name : {"a.bmp", "b.bmp"})
        WriteBytes(folder.File(name), EncodeBmp24(PatternPicture(6, 4)));
    auto open = [&](const char* name) { form.OpenPictureFile(QString::fromStdString(folder.File(name))); };
    EXPECT_EQ(form.windowTitle(), "Form1") << "the built-in picture: the caption alone";
    open("a.bmp");
    EXPECT_EQ(form.windowTitle(), "Form1 - a.bmp");
    Button("Bfft")->click();
    open("b.bmp");
    EXPECT_EQ(form.windowTitle(), "Form1 - b.bmp");
    open("missing.bmp");
    EXPECT_EQ(form.windowTitle(), "Form1 - b.bmp") << "a failed open changes nothing";
    // The history holds opening a.bmp, the FFT and opening b.bmp: undoing b gives a, undoing the
    // FFT keeps a, undoing a gives the built-in picture with no file name; the redos replay the
    // same steps. Using the result as the source drops the file name, and undoing that brings b
    // back.
    const std::pair<QAction*, const char*> moves[] = {
        {form.UNDO, "Form1 - a.bmp"}, {form.UNDO, "Form1 - a.bmp"}, {form.UNDO, "Form1"},
        {form.REDO, "Form1 - a.bmp"}, {form.REDO, "Form1 - a.bmp"}, {form.REDO, "Form1 - b.bmp"},
        {form.USERESULT, "Form1"},    {form.UNDO, "Form1 - b.bmp"},
    };
    for (const auto& [action, title] : moves) {
        action->trigger();
        EXPECT_EQ(form.windowTitle(), title) << action->text().toStdString();
    }
}

TEST_F(MainWindowTest, RecentFilesListTheOpensNewestFirstAndAreRemembered)
{
    const std::vector<std::string> names{"a.bmp", "b.bmp", "c&d.bmp", "script.bmp"};
    for (const std::string& name : names)
        WriteBytes(folder.File(name), EncodeBmp24(PatternPicture(3, 2)));
    const QString a = QString::fromStdString(folder.File("a.bmp"));
    const QString b = QString::fromStdString(folder.File("b.bmp"));
    const QString cd = QString::fromStdString(folder.File("c&d.bmp"));
    EXPECT_FALSE(form.RECENT->isEnabled()) << "nothing opened yet";
    openPath = a;
    // The menu open and the three direct opens each count, and opening a again moves it to the
    // front, giving a, c&d, b.
    form.OPENBMP->trigger();
    form.OpenPictureFile(b);
    form.OpenPictureFile(cd);
    form.OpenPictureFile(a);
    form.OpenPictureFile(QString::fromStdString(folder.File("missing.bmp")));
    // A script that opens a picture is run to show that its open is not added to the list.
    const std::string script = "open " + folder.File("script.bmp") + "\n";
    WriteBytes(folder.File("s.dipwb"), std::vector<std::uint8_t>(script.begin(), script.end()));
    form.RunScriptFile(QString::fromStdString(folder.File("s.dipwb")));
    messages.clear();
    EXPECT_EQ(MainWindow::RecentFiles(), (QStringList{a, cd, b})) << "no failed open, no script's open";
    QStringList items;
    for (QAction* action : form.RECENT->actions())
        items << (action->isSeparator() ? "-" : action->text());
    const QString where = "  (" + QString::fromStdString(folder.Path()) + ")";
    // Each item is numbered as a mnemonic, with any "&" in the file name doubled so Qt shows it
    // instead of using it as a mnemonic, followed by the folder in parentheses.
    EXPECT_EQ(items, (QStringList{"&1 a.bmp" + where, "&2 c&&d.bmp" + where, "&3 b.bmp" + where, "-", "清除列表"}));

    // Remembered: the next window lists the same; a file gone since leaves
    // the list with a message, and the picture stays.
    std::filesystem::remove(folder.File("b.bmp"));
    // A second window reads the list the first one stored; no fixture clears settings for it.
    MainWindow next;
    next.ShowMessage = [this](const QString& text) { messages << text; };
    ASSERT_EQ(next.RECENT->actions().size(), 5);
    // The third item is b.bmp, deleted just above.
    next.RECENT->actions()[2]->trigger();
    EXPECT_EQ(messages, QStringList{"“" + b + "”已不存在，已从最近打开的文件中移除。"});
    EXPECT_EQ(MainWindow::RecentFiles(), (QStringList{a, cd}));
    // The store still holds the built-in picture, 256 wide.
    EXPECT_EQ(next.Store().Width(), 256);
    // The menu was rebuilt without b, so the second item is now c&d.bmp, which then moves to the
    // front.
    next.RECENT->actions()[1]->trigger();
    EXPECT_EQ(next.Store().SourcePicture(), PatternPicture(3, 2));
    EXPECT_EQ(MainWindow::RecentFiles(), (QStringList{cd, a}));

    // Two opens more than the limit drop the oldest entries, so the list holds exactly
    // MaxRecentFiles.
    for (int k = 0; k < MainWindow::MaxRecentFiles + 2; ++k) {
        const std::string name = folder.File("many" + std::to_string(k) + ".bmp");
        WriteBytes(name, EncodeBmp24(PatternPicture(1, 1)));
        next.OpenPictureFile(QString::fromStdString(name));
    }
    EXPECT_EQ(MainWindow::RecentFiles().size(), MainWindow::MaxRecentFiles);
    // The newest name is many(MaxRecentFiles + 1), so this literal holds only with a limit of 10.
    EXPECT_TRUE(MainWindow::RecentFiles().front().endsWith("many11.bmp"));
    next.CLEARRECENT->trigger();
    EXPECT_TRUE(MainWindow::RecentFiles().isEmpty());
    EXPECT_FALSE(next.RECENT->isEnabled());
}

TEST_F(MainWindowTest, CtrlCCopiesTheResultPicture)
{
    form.show();
    // The shortcut needs the window active, or the key click never reaches it.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    Button("Bfudiao")->click();
    // Clearing first means a leftover clipboard image cannot pass the check.
    QApplication::clipboard()->clear();
    QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier);
    // The clipboard may return the image in another format, so it is converted before comparing.
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              ImageOf(form.Store().ResultPicture()));
    // With a 2 by 2 source in place, the size dialog accepted with its starting values gives a 0
    // by 0 result.
    form.Store().AcceptOpenedPicture(PatternPicture(2, 2));
    QTimer::singleShot(0, &form, [this] {
        ActInDialog([this] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            Control<QPushButton>(*dialog, "Button1")->click();
        });
    });
    Button("Bchicun")->click(); // the starting size: 0 x 0
    EXPECT_TRUE(form.Store().ResultPicture().IsEmpty());
    EXPECT_FALSE(form.COPYRESULT->isEnabled()) << "an empty result has nothing to copy";
}

// The real file dialogs: every picture kind offered first, the folder of the
// last file chosen, and a save whose suffix follows the kind chosen.
TEST_F(MainWindowTest, FileDialogsRememberTheFolderAndOfferEveryKind)
{
    WriteBytes(folder.File("a.bmp"), EncodeBmp24(PatternPicture(5, 5)));
    MainWindow fresh;
    fresh.ShowMessage = [this](const QString& text) { messages << text; };
    const QString here = QString::fromStdString(folder.Path());
    // Queues act to run on the file dialog that the next command opens, once it is the active
    // modal widget.
    auto inDialog = [&](const std::function<void(QFileDialog&)>& act) {
        QTimer::singleShot(0, &fresh, [act] {
            ActInDialog([&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                act(*dialog);
            });
        });
    };
    inDialog([&](QFileDialog& dialog) {
        EXPECT_TRUE(dialog.selectedNameFilter().startsWith("所有图像 (*.bmp"))
            << dialog.selectedNameFilter().toStdString();
        EXPECT_EQ(dialog.nameFilters().size(), 3);
        // The remembered folder was cleared with the settings, so the dialog starts in the home
        // folder.
        EXPECT_EQ(dialog.directory().absolutePath(), QDir::homePath()) << "no folder remembered yet";
        dialog.setDirectory(here);
        dialog.selectFile(QStringLiteral("a.bmp"));
        static_cast<QDialog&>(dialog).accept(); // as its button does
    });
    fresh.OPENBMP->trigger();
    EXPECT_EQ(fresh.Store().SourcePicture(), PatternPicture(5, 5));
    inDialog([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.directory().absolutePath(), here);
        // Cancelling opens nothing and moves no remembered folder.
        dialog.reject();
    });
    fresh.OPENBMP->trigger();

    inDialog([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.nameFilters(),
                  (QStringList{"BMP 图像 (*.bmp)", "PNG 图像 (*.png)", "JPEG 图像 (*.jpg *.jpeg)"}));
        EXPECT_EQ(dialog.defaultSuffix(), "bmp");
        EXPECT_EQ(dialog.directory().absolutePath(), here);
        // The user picks PNG in the kind list and types a name without suffix.
        QComboBox* kinds = Control<QComboBox>(dialog, "fileTypeCombo");
        kinds->setFocus();
        // One step down the kind list picks PNG, and the default suffix follows it.
        QTest::keyClick(kinds, Qt::Key_Down);
        EXPECT_EQ(dialog.defaultSuffix(), "png");
        Control<QLineEdit>(dialog, "fileNameEdit")->setText("chosen");
        static_cast<QDialog&>(dialog).accept(); // as its button does
    });
    fresh.SAVEBMP->trigger();
    // The typed name got the suffix of the kind chosen.
    EXPECT_TRUE(FileExists(folder.File("chosen.png")));
    inDialog([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.selectedNameFilter(), "PNG 图像 (*.png)") << "the kind chosen last";
        EXPECT_EQ(dialog.defaultSuffix(), "png");
        dialog.reject();
    });
    fresh.SAVEBMP->trigger();

    // A picture opened another way (dropped, from the list) moves the folder too.
    std::filesystem::create_directory(folder.File("other"));
    WriteBytes(folder.File("other/b.bmp"), EncodeBmp24(PatternPicture(2, 2)));
    // An open that uses no dialog still moves the folder the next dialog starts in.
    fresh.OpenPictureFile(QString::fromStdString(folder.File("other/b.bmp")));
    inDialog([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.directory().absolutePath(), QString::fromStdString(folder.File("other")));
        dialog.reject();
    });
    fresh.OPENBMP->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

} // namespace
