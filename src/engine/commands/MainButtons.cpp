/*
 * Holds the fixed layout of the main window's buttons and answers two questions about it: which
 * button has a given object name, and whether a button can be pressed for the current picture
 * store. The table is built at compile time from two helpers. One makes buttons that run a
 * command. The other makes buttons that open a window and carry their own tip. Lookups hand out
 * pointers into that one static table.
 */
#include "engine/commands/MainButtons.h"

// The texts are marked for lupdate, which puts them into the translation
// file with their English; the engine itself needs no Qt.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace {

// The top buttons of the two columns stand 24 pixels above the next: one
// row less keeps them from overlapping it.
constexpr MainButton Command(std::string_view name, int left, int top, int tabIndex, std::string_view caption,
                             std::string_view command)
{
    // Every button is 75 wide. A command button carries its command and leaves the tip empty. For
    // example, Bopenbmp at top 0 is 24 high and ends at 24, exactly where Bsavebmp starts.
    return {name, left, top, 75, top == 0 ? 24 : 25, tabIndex, caption, command, {}};
}

// Same geometry as Command, but the command stays empty and the tip is kept instead. Window
// buttons are therefore the ones whose command is "".
constexpr MainButton Window(std::string_view name, int left, int top, int tabIndex, std::string_view caption,
                            std::string_view tip)
{
    return {name, left, top, 75, top == 0 ? 24 : 25, tabIndex, caption, {}, tip};
}

} // namespace

const std::array<MainButton, 26>& MainButtons()
{
    // The left column sits at x 216 and the right at x 304, each with 13 buttons. Below the top
    // pair, rows step by 32. The tab indices 0 to 25 each occur once, independent of the array
    // order. The lowest row ends at 376 + 25 = 401 and the right column at 304 + 75 = 379, both
    // inside the 382 x 404 client area.
    static constexpr std::array<MainButton, 26> buttons{{
        Command("Bopenbmp", 216, 0, 0, QT_TRANSLATE_NOOP("MainWindow", "打开bmp图像"), "open"),
        Command("Bsavebmp", 216, 24, 2, QT_TRANSLATE_NOOP("MainWindow", "保存"), "save"),
        Command("Bfft", 216, 56, 6, QT_TRANSLATE_NOOP("MainWindow", "FFT"), "fft"),
        Command("Bifft", 216, 88, 7, QT_TRANSLATE_NOOP("MainWindow", "IFFT"), "ifft"),
        Command("Bdct", 216, 120, 8, QT_TRANSLATE_NOOP("MainWindow", "DCT"), "dct"),
        Command("Bidct", 216, 152, 9, QT_TRANSLATE_NOOP("MainWindow", "IDCT"), "idct"),
        Command("Bwalh", 216, 184, 10, QT_TRANSLATE_NOOP("MainWindow", "WALh"), "walsh"),
        Command("Biwalh", 216, 216, 11, QT_TRANSLATE_NOOP("MainWindow", "IWALh"), "iwalsh"),
        Command("Bquse", 216, 248, 18, QT_TRANSLATE_NOOP("MainWindow", "去色"), "desaturate"),
        Command("Bweisecai", 216, 280, 19, QT_TRANSLATE_NOOP("MainWindow", "灰度级彩色变换"), "gray-pseudo-colour"),
        Command("Bpinyuweise", 216, 312, 22, QT_TRANSLATE_NOOP("MainWindow", "频域伪色彩"), "frequency-pseudo-colour"),
        Command("Bkuosan", 216, 344, 4, QT_TRANSLATE_NOOP("MainWindow", "扩散"), "diffuse"),
        Command("Bchicun", 216, 376, 15, QT_TRANSLATE_NOOP("MainWindow", "尺寸变换"), "resize"),
        Window("Button2", 304, 0, 25, QT_TRANSLATE_NOOP("MainWindow", "频域数据"),
               QT_TRANSLATE_NOOP("MainWindow", "列出当前块保留的频谱数值")),
        Window("Button1", 304, 24, 24, QT_TRANSLATE_NOOP("MainWindow", "空间域数据"),
               QT_TRANSLATE_NOOP("MainWindow", "列出上方和下方图像的像素数值")),
        Command("Bhuiduxianxin", 304, 56, 13, QT_TRANSLATE_NOOP("MainWindow", "灰度线性变换"), "linear"),
        Command("Bhuidufeixian", 304, 88, 14, QT_TRANSLATE_NOOP("MainWindow", "灰度非线性"), "nonlinear"),
        Command("Bzftjunyun", 304, 120, 12, QT_TRANSLATE_NOOP("MainWindow", "直方图均匀化"), "equalize"),
        Window("Byuanshizft", 304, 152, 20, QT_TRANSLATE_NOOP("MainWindow", "原始直方图"),
               QT_TRANSLATE_NOOP("MainWindow", "显示打开图像的直方图")),
        Window("Bchulizft", 304, 184, 21, QT_TRANSLATE_NOOP("MainWindow", "处理后直方图"),
               QT_TRANSLATE_NOOP("MainWindow", "显示上一次结果的直方图")),
        Command("Brouhua", 304, 216, 5, QT_TRANSLATE_NOOP("MainWindow", "平滑"), "smooth"),
        Command("Bruihua", 304, 248, 1, QT_TRANSLATE_NOOP("MainWindow", "锐化处理"), "sharpen"),
        Command("Bruihua2", 304, 280, 16, QT_TRANSLATE_NOOP("MainWindow", "锐化2"), "gradient"),
        Command("Blapu", 304, 312, 17, QT_TRANSLATE_NOOP("MainWindow", "拉普拉斯预算"), "laplacian"),
        Command("Bfudiao", 304, 344, 3, QT_TRANSLATE_NOOP("MainWindow", "浮雕"), "emboss"),
        Command("Bpinlvrouhua", 304, 376, 23, QT_TRANSLATE_NOOP("MainWindow", "频率法平滑锐化"), "frequency-filter"),
    }};
    // The array is a function-local static, so references and pointers into it stay valid for the
    // whole run.
    return buttons;
}

// Linear search by object name. It returns a pointer into the static table, or nullptr for a name
// no button has.
const MainButton* FindMainButton(std::string_view name)
{
    for (const MainButton& button : MainButtons())
        if (button.name == name)
            return &button;
    return nullptr;
}

// Only Bchulizft depends on the store; any other name, including one no button has, is enabled.
bool MainButtonEnabled(const MainButton& button, const PictureStore& store)
{
    // The processed histogram has something to show once equalised.
    if (button.name == "Bchulizft")
        return store.Equalised;
    return true;
}
