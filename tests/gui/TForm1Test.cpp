/*
 * Drives the TForm1 main window through its public members and buttons. Its message and
 * file-choice callbacks are replaced with fixture lambdas, so each test can set the paths a dialog
 * would return and read back every message shown. The tests check the button table, the menus, the
 * warning window that gated buttons show, and the flags the transform buttons set in the store.
 * They also cover opening, saving and dropping BMP files with their error messages, an open under
 * an address-space limit, and the modal about window. Pictures are compared as QImages built from
 * Bitmap pixels.
 */
#include "TestSupport.h"
#include "io/BmpCodec.h"
#include "core/BuiltinPictures.h"
#include "core/MemoryUse.h"
#include "app/TForm1.h"
#include "app/TForm2.h"
#include "app/TWarning.h"
#include "platform/FittedButton.h"
#include "platform/PictureBox.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <filesystem>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Each row is one expected button: its object name, its top-left position in the central widget,
// its place in the tab order (0 to 25) and its caption.
struct ButtonRow {
    const char* name;
    int left;
    int top;
    int tabIndex;
    const char* caption;
};

// There are 26 rows, matching the button count; Bchulizft is the only button expected to be
// disabled.
const ButtonRow Buttons[] = {
    {"Bopenbmp", 216, 0, 0, "打开bmp图像"},        {"Bsavebmp", 216, 24, 2, "保存"},
    {"Bfft", 216, 56, 6, "FFT"},                   {"Bifft", 216, 88, 7, "IFFT"},
    {"Bdct", 216, 120, 8, "DCT"},                  {"Bidct", 216, 152, 9, "IDCT"},
    {"Bwalh", 216, 184, 10, "WALh"},               {"Biwalh", 216, 216, 11, "IWALh"},
    {"Bquse", 216, 248, 18, "去色"},               {"Bweisecai", 216, 280, 19, "灰度级彩色变换"},
    {"Bpinyuweise", 216, 312, 22, "频域伪色彩"},   {"Bkuosan", 216, 344, 4, "扩散"},
    {"Bchicun", 216, 376, 15, "尺寸变换"},         {"Button2", 304, 0, 25, "频域数据"},
    {"Button1", 304, 24, 24, "空间域数据"},        {"Bhuiduxianxin", 304, 56, 13, "灰度线性变换"},
    {"Bhuidufeixian", 304, 88, 14, "灰度非线性"},  {"Bzftjunyun", 304, 120, 12, "直方图均匀化"},
    {"Byuanshizft", 304, 152, 20, "原始直方图"},   {"Bchulizft", 304, 184, 21, "处理后直方图"},
    {"Brouhua", 304, 216, 5, "平滑"},              {"Bruihua", 304, 248, 1, "锐化处理"},
    {"Bruihua2", 304, 280, 16, "锐化2"},           {"Blapu", 304, 312, 17, "拉普拉斯预算"},
    {"Bfudiao", 304, 344, 3, "浮雕"},              {"Bpinlvrouhua", 304, 376, 23, "频率法平滑锐化"},
};

// Wraps the Bitmap's pixels as RGB32 rows with a stride of four bytes per pixel, then copies them
// so the image outlives the Bitmap; a 3-pixel-wide picture has rows of 12 bytes.
QImage ImageOf(const Bitmap& picture)
{
    return QImage(reinterpret_cast<const uchar*>(picture.Data()), picture.Width(), picture.Height(),
                  picture.Width() * 4, QImage::Format_RGB32)
        .copy();
}

// Each test gets a fresh TForm1 and a fresh temporary folder. The callbacks read openPath and
// savePath at call time, so a test sets them before it clicks; an empty path stands for a
// cancelled dialog.
class MainWindow : public testing::Test {
protected:
    MainWindow()
    {
        form.ShowMessage = [this](const QString& text) { messages << text; };
        form.ChooseOpenPath = [this] { return openPath; };
        form.ChooseSavePath = [this] { return savePath; };
    }
    QPushButton* Button(const char* name) { return form.findChild<QPushButton*>(name); }

    TForm1 form;
    QStringList messages;
    QString openPath;
    QString savePath;
    TemporaryFolder folder;
};

TEST_F(MainWindow, ButtonsHaveTheirCaptionsPlacesAndTabOrder)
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
        // All buttons are 75 wide; buttons in the top row are 24 high and all others 25.
        EXPECT_EQ(button->geometry(), QRect(row.left, row.top, 75, row.top == 0 ? 24 : 25)) << row.name;
        EXPECT_TRUE(CaptionFits(button)) << row.name << " at " << button->font().pixelSize() << " px";
        EXPECT_GE(button->font().pixelSize(), 9) << row.name << " stays readable";
        EXPECT_EQ(button->isEnabled(), std::string(row.name) != "Bchulizft") << row.name;
        byTab[static_cast<std::size_t>(row.tabIndex)] = button;
    }
    // Walk the focus chain from the first button: the buttons come in tab order.
    std::vector<QPushButton*> chain;
    // Starts at tab index 0 and follows nextInFocusChain, keeping only push buttons placed
    // directly on the central widget. It stops when it comes back to the start or has 26, and the
    // chain must then equal byTab exactly.
    QWidget* widget = byTab[0];
    do {
        if (auto* button = qobject_cast<QPushButton*>(widget); button && button->parent() == form.centralWidget())
            chain.push_back(button);
        widget = widget->nextInFocusChain();
    } while (widget != byTab[0] && chain.size() < 26);
    EXPECT_EQ(chain, byTab);

    // The boxes overlap by one row: the lower box starts at y 200, while the upper box is 201
    // high.
    EXPECT_EQ(form.Image1->geometry(), QRect(0, 0, 201, 201));
    EXPECT_EQ(form.Image2->geometry(), QRect(0, 200, 201, 201));
    EXPECT_EQ(form.Image1->Picture(), ImageOf(BuiltinSourcePicture()));
    EXPECT_EQ(form.Image2->Picture(), ImageOf(BuiltinResultPicture()));
}

TEST_F(MainWindow, MenuHasItsItemsWithoutShortcuts)
{
    const QList<QAction*> top = form.menuBar()->actions();
    // The described menus first; the View, Edit and Language menus follow them.
    ASSERT_EQ(top.size(), 5);
    EXPECT_EQ(top[0]->text(), "文件");
    EXPECT_EQ(top[1]->text(), "帮助");
    EXPECT_EQ(top[2]->text(), "视图");
    EXPECT_EQ(top[3]->text(), "编辑");
    EXPECT_EQ(top[4]->text(), "语言 / Language");
    QStringList file;
    // File items are listed with "-" for separators, and no item may have a shortcut.
    for (QAction* action : form.FILE->actions()) {
        file << (action->isSeparator() ? "-" : action->text());
        EXPECT_TRUE(action->shortcut().isEmpty());
    }
    EXPECT_EQ(file, (QStringList{"打开bmp图像", "保存处理后图像", "运行脚本…", "-", "退出"}));
    ASSERT_EQ(form.HELP->actions().size(), 1);
    EXPECT_EQ(form.HELP->actions()[0]->text(), "关于本软件");
    ASSERT_EQ(form.VIEW->actions().size(), 3);
    EXPECT_EQ(form.VIEW->actions()[0]->text(), "频谱视图");
    EXPECT_EQ(form.VIEW->actions()[1]->text(), "放大镜");
    EXPECT_EQ(form.VIEW->actions()[2]->text(), "历史");
    QStringList edit;
    for (QAction* action : form.EDIT->actions()) {
        QStringList keys;
        for (const QKeySequence& key : action->shortcuts())
            keys << key.toString();
        // Each Edit item is written as its text followed by its shortcuts joined with commas, so
        // the expected list also checks those shortcuts.
        edit << (action->isSeparator() ? "-" : action->text() + (keys.isEmpty() ? "" : " " + keys.join(", ")));
    }
    EXPECT_EQ(edit, (QStringList{"撤销 Ctrl+Z", "重做 Ctrl+Y, Ctrl+Shift+Z", "-", "结果作为原图 Ctrl+R", "历史"}));
}

TEST_F(MainWindow, GatedButtonsShowTheOneWarningWindow)
{
    form.show();
    // The warning is hidden before each click, so each button must show it by itself.
    for (const char* name : {"Bifft", "Bidct", "Biwalh", "Bpinyuweise", "Bpinlvrouhua"}) {
        form.Warning->hide();
        Button(name)->click();
        EXPECT_TRUE(form.Warning->isVisible()) << name;
    }
    Button("Bifft")->click();
    // A repeated click shows the same TWarning child again instead of creating a second one.
    EXPECT_EQ(form.findChildren<TWarning*>().size(), 1) << "shown again, not opened twice";
    EXPECT_EQ(form.Warning->windowTitle(), "Warning");
    EXPECT_EQ(form.Warning->Label1->text(), "请先进行频域变换！");
    EXPECT_FALSE(form.Warning->isModal());
    EXPECT_TRUE(form.isEnabled()) << "the main window stays usable";
    form.Warning->Button1->click();
    EXPECT_FALSE(form.Warning->isVisible());
    EXPECT_EQ(form.Image2->Picture(), ImageOf(BuiltinResultPicture())) << "nothing else changed";
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MainWindow, TransformButtonsSetTheirFlagsAndOpenTheirGates)
{
    form.show();
    // A reference is held, so later reads see the flags the buttons set.
    const PictureStore& store = form.Store();
    Button("Bidct")->click();
    EXPECT_TRUE(form.Warning->isVisible());
    form.Warning->hide();

    // Bdct sets DctDone to 1, which is what lets Bidct run without the warning.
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
    EXPECT_EQ(store.FftDone + store.WalshDone, 2);
    WriteBytes(folder.File("other.bmp"), EncodeBmp24(PatternPicture(8, 8)));
    // OpenPictureFile is called directly, so the path callback is not used.
    form.OpenPictureFile(QString::fromStdString(folder.File("other.bmp")));
    for (const char* name : {"Bifft", "Biwalh", "Bidct"})
        Button(name)->click();
    EXPECT_FALSE(form.Warning->isVisible()) << "opening a picture resets no flag";
    // The three flags together still sum to 3 after the open.
    EXPECT_EQ(store.FftDone + store.DctDone + store.WalshDone, 3);
    EXPECT_EQ(form.Image2->Picture(), ImageOf(store.ResultPicture()));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MainWindow, OpenShowsTheNewPictureOrSaysWhyNot)
{
    const Bitmap picture = PatternPicture(40, 30);
    WriteBytes(folder.File("good.bmp"), EncodeBmp24(picture));
    // The 1025x1 picture is refused as too large, and bad.bmp holds only four bytes.
    WriteBytes(folder.File("big.bmp"), EncodeBmp24(Bitmap(1025, 1)));
    WriteBytes(folder.File("bad.bmp"), {'B', 'M', 0, 0});
    std::vector<std::uint8_t> truncated = EncodeBmp24(PatternPicture(4, 4));
    // A 4x4 24-bit picture has rows of 4*3 = 12 bytes, 48 in all; cutting 10 bytes leaves 38, the
    // numbers the message quotes.
    truncated.resize(truncated.size() - 10);
    WriteBytes(folder.File("cut.bmp"), truncated);

    openPath = QString::fromStdString(folder.File("big.bmp"));
    Button("Bopenbmp")->click();
    openPath = QString::fromStdString(folder.File("bad.bmp"));
    // The menu action and the button share one path, and each failed open adds one message.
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
    // The store keeps the 256 width of the built-in picture, since no open has succeeded yet.
    EXPECT_EQ(form.Store().Width(), 256);

    openPath = QString::fromStdString(folder.File("good.bmp"));
    form.OPENBMP->trigger();
    EXPECT_EQ(messages.size(), 0);
    EXPECT_EQ(form.Image1->Picture(), ImageOf(picture));
    EXPECT_EQ(form.Store().SourcePicture(), picture);
    // A successful open replaces only the upper box and the source picture.
    EXPECT_EQ(form.Image2->Picture(), ImageOf(BuiltinResultPicture())) << "the lower box keeps its result";

    openPath.clear(); // the user cancels the dialog
    Button("Bopenbmp")->click();
    EXPECT_EQ(form.Store().SourcePicture(), picture);
    EXPECT_EQ(messages.size(), 0);
}

TEST_F(MainWindow, FileFaultsSayWhyAndChangeNothing)
{
    const std::string fifo = folder.File("pipe.bmp");
    // mkfifo creates a named pipe, which is not a regular file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    WriteBytes(folder.File("empty.bmp"), {});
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
        // The callback deletes removed.bmp just before it returns the path, so only the read finds
        // the file gone; path is copied into the lambda.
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

    // A folder named like a picture file makes a save target that fails because it is a folder.
    ASSERT_EQ(::mkdir(folder.File("pictures.bmp").c_str(), 0700), 0);
    const std::pair<std::string, std::string> saves[] = {
        {folder.File("gone/out.bmp"), "文件或文件夹不存在"},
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
TEST_F(MainWindow, AnOpenWithoutMemorySaysSoAndChangesNothing)
{
#ifdef DIPWB_SANITIZED
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit here";
#endif
    const std::string path = folder.File("huge.bmp");
    // 200 MiB that take no room on the disk.
    WriteBytes(path, {});
    // 200 << 20 is 209715200 bytes.
    ASSERT_EQ(::truncate(path.c_str(), 200 << 20), 0);
    const Bitmap before = form.Store().SourcePicture();
    rlimit saved{};
    getrlimit(RLIMIT_AS, &saved);
    rlimit limit = saved;
    // Only the soft limit changes: the current mapped size plus 64 MiB, too little to hold 200 MiB
    // of file bytes.
    limit.rlim_cur = CurrentProcessMemory().mapped + (std::size_t{64} << 20);
    setrlimit(RLIMIT_AS, &limit);
    form.OpenPictureFile(QString::fromStdString(path));
    // The limit is restored before any assertion, so an early return cannot leave the process
    // limited.
    setrlimit(RLIMIT_AS, &saved);
    ASSERT_EQ(messages.size(), 1);
    // The message quotes the limit in KiB, which is rlim_cur shifted right by 10.
    EXPECT_EQ(messages[0].toStdString(), "内存不足（地址空间限制为 " + std::to_string(limit.rlim_cur >> 10) +
                                             " KiB（ulimit -v））：命令没有执行，图像和数据保持原样。");
    EXPECT_EQ(form.Store().SourcePicture(), before);
    // A failed open must leave nothing to undo.
    EXPECT_FALSE(form.Undo().CanUndo());
}

TEST_F(MainWindow, SaveButtonAndMenuWriteTheLowerBox)
{
    // No extension is given, and the file is read back as by-button.bmp, so the save adds .bmp.
    savePath = QString::fromStdString(folder.File("by-button"));
    Button("Bsavebmp")->click();
    savePath = QString::fromStdString(folder.File("by-menu.bmp"));
    form.SAVEBMP->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(DecodeBmp(ReadBytes(folder.File("by-button.bmp"))).value(), BuiltinResultPicture());
    // The button and the menu write byte-identical files.
    EXPECT_EQ(ReadBytes(folder.File("by-menu.bmp")), ReadBytes(folder.File("by-button.bmp")));

    savePath = QString::fromStdString(folder.File("missing/x.bmp"));
    form.SAVEBMP->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "无法保存“" + savePath + "”：文件或文件夹不存在");
}

TEST_F(MainWindow, DroppingAPictureOpensIt)
{
    const Bitmap picture = PatternPicture(5, 6);
    WriteBytes(folder.File("dropped.bmp"), EncodeBmp24(picture));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder.File("dropped.bmp")))});
    const QPointF at(100, 100);
    // The enter event must be accepted before the drop is sent.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    EXPECT_EQ(form.Store().SourcePicture(), picture);
}

TEST_F(MainWindow, AboutWindowIsModal)
{
    bool seen = false;
    // The timer runs inside the about window's modal loop, checks that the window is the active
    // modal widget, and closes it so that trigger returns.
    QTimer::singleShot(0, &form, [&] {
        seen = form.Form2->isVisible() && form.Form2->isModal() && QApplication::activeModalWidget() == form.Form2;
        form.Form2->close();
    });
    form.ABOUT->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(form.Form2->windowTitle(), "Form2");
    EXPECT_FALSE(form.Form2->Label1->text().isEmpty());
}

} // namespace
