/*
 * Drives WebSession through the entry points the browser page calls, and checks each JSON answer
 * against the store and the engine's own builders. Each test gets a fresh fixture: a temporary
 * folder and a session rooted in it. Pictures are compared as RGBA bytes built by the two RgbaOf
 * helpers. Commands go in by Run, RunCommand, dialogs, previews or scripts, and the tests then
 * read back state, pictures, readouts, views and measurements.
 */
#include "TestSupport.h"
#include "engine/commands/Commands.h"
#include "engine/core/AreaReduction.h"
#include "engine/core/BuiltinPictures.h"
#include "engine/frequency/TransferView.h"
#include "engine/histogram/Histogram.h"
#include "engine/io/BmpCodec.h"
#include "engine/views/FrequencyView.h"
#include "engine/views/GridListing.h"
#include "web/WebSession.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

using nlohmann::json;

namespace {

json Parsed(const std::string& text)
{
    // Parsing with exceptions off turns bad text into a discarded value, so the check fails the
    // test and shows the first 400 characters instead of aborting it.
    json parsed = json::parse(text, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << text.substr(0, 400);
    return parsed;
}

// Lays the pixels out row by row from the top, four bytes each: red, green, blue, then the given
// alpha. This is the layout Picture returns and OpenRgba takes. An alpha below 255 shows that the
// session ignores it.
std::vector<std::uint8_t> RgbaOf(const Bitmap& picture, std::uint8_t alpha = 255)
{
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const std::uint32_t pixel = picture.Pixel(x, y);
            rgba.insert(rgba.end(),
                        {static_cast<std::uint8_t>(Bitmap::Red(pixel)), static_cast<std::uint8_t>(Bitmap::Green(pixel)),
                         static_cast<std::uint8_t>(Bitmap::Blue(pixel)), alpha});
        }
    return rgba;
}

// A one-channel image repeats its gray byte into red, green and blue. Otherwise the first three
// channels are taken. Alpha is always 255.
std::vector<std::uint8_t> RgbaOf(const ByteImage& picture)
{
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = picture.Pixel(x, y);
            const bool gray = picture.channels == 1;
            rgba.insert(rgba.end(), {p[0], gray ? p[0] : p[1], gray ? p[0] : p[2], 255});
        }
    return rgba;
}

class WebSessionTest : public testing::Test {
protected:
    // Declared before session so it is built first and its path exists when the session is
    // constructed from it.
    TemporaryFolder folder;
    WebSession session{folder.Path()};

    json Run(const std::string& line) { return Parsed(session.Run(line)); }
    json State() { return Parsed(session.State()); }
};

TEST_F(WebSessionTest, StartsAsTheWorkbenchStartsWithEveryButtonButTheProcessedHistogramEnabled)
{
    const json state = State();
    EXPECT_EQ(state["source"]["width"], 256);
    EXPECT_EQ(state["source"]["name"], "");
    // The buttons object maps each button name to whether it is enabled; the default session has
    // 26 of them.
    EXPECT_EQ(state["buttons"].size(), 26u);
    for (const auto& [name, enabled] : state["buttons"].items())
        EXPECT_EQ(enabled.get<bool>(), name != "Bchulizft") << name;
    EXPECT_FALSE(state["history"]["canUndo"].get<bool>());
    EXPECT_FALSE(state["gates"]["ifft"].get<bool>());
    // Both boxes start as the RGBA of the store's source and result pictures.
    EXPECT_EQ(session.Picture("upper"), RgbaOf(session.Store().SourcePicture()));
    EXPECT_EQ(session.Picture("lower"), RgbaOf(session.Store().ResultPicture()));
}

// Each kind of command leaves the buttons, gates and flags as the desktop's
// main window shows them after it; undo brings the earlier ones back.
TEST_F(WebSessionTest, ButtonsGatesAndFlagsFollowEachKindOfCommand)
{
    // gatesOpen lists the gates expected open after the line; every gate not listed must be
    // closed. processedHistogram is the expected state of Bchulizft.
    struct Case {
        std::string line;
        std::vector<std::string> gatesOpen;
        bool processedHistogram;
    };
    // The cases run in order on one session, so gates build up: dct keeps fft's and adds idct,
    // walsh adds iwalsh, and equalize leaves the gates and only enables Bchulizft.
    const std::vector<Case> cases{
        {"smooth", {}, false},
        {"fft", {"ifft", "frequency-filter", "frequency-pseudo-colour", "frequency-mask"}, false},
        {"dct", {"ifft", "idct", "frequency-filter", "frequency-pseudo-colour", "frequency-mask"}, false},
        {"walsh", {"ifft", "idct", "iwalsh", "frequency-filter", "frequency-pseudo-colour", "frequency-mask"}, false},
        {"equalize", {"ifft", "idct", "iwalsh", "frequency-filter", "frequency-pseudo-colour", "frequency-mask"}, true},
    };
    // states[0] is the state before any command, so states[k] is the state after cases[k - 1].
    std::vector<json> states{State()};
    for (const Case& step : cases) {
        const json answer = Run(step.line);
        ASSERT_TRUE(answer["ok"].get<bool>()) << step.line << ": " << answer.dump();
        const json& state = answer["state"];
        for (const auto& [gate, open] : state["gates"].items()) {
            const bool expected = std::find(step.gatesOpen.begin(), step.gatesOpen.end(), gate) != step.gatesOpen.end();
            EXPECT_EQ(open.get<bool>(), expected) << step.line << ": " << gate;
        }
        EXPECT_EQ(state["buttons"]["Bchulizft"].get<bool>(), step.processedHistogram) << step.line;
        EXPECT_TRUE(state["menu"]["UNDO"].get<bool>());
        states.push_back(state);
    }
    // Undoing from the last case down, undoing cases[k - 1] must give back states[k - 1], the
    // state from before it ran.
    for (std::size_t k = cases.size(); k > 0; --k) {
        const json state = Parsed(session.Undo())["state"];
        EXPECT_EQ(state["buttons"], states[k - 1]["buttons"]) << "undoing " << cases[k - 1].line;
        EXPECT_EQ(state["gates"], states[k - 1]["gates"]) << "undoing " << cases[k - 1].line;
        EXPECT_EQ(state["flags"], states[k - 1]["flags"]) << "undoing " << cases[k - 1].line;
    }
}

TEST_F(WebSessionTest, AGateClosedAsksForTheWarningAndRecordsNothing)
{
    // ifft before any transform meets a closed gate.
    const json answer = Run("ifft");
    EXPECT_FALSE(answer["ok"].get<bool>());
    EXPECT_EQ(answer["outcome"], "gateClosed");
    EXPECT_TRUE(answer["warning"].get<bool>());
    EXPECT_EQ(answer["message"]["zh"], "ifft：请先进行频域变换！");
    EXPECT_EQ(answer["message"]["en"], "ifft: run a frequency transform first");
    EXPECT_EQ(answer["message"]["batch"], "ifft: run a frequency transform first");
    // A refused command adds no history line at all, not even a failed one.
    EXPECT_TRUE(answer["state"]["history"]["lines"].empty());
}

TEST_F(WebSessionTest, ACommandThatChangesNothingSaysWhyAndIsNoStep)
{
    // nonlinear with c=1 runs but leaves the picture as it was: ok stays true, the outcome is
    // unchanged, and no undo level is added.
    const json answer = Parsed(session.RunCommand("nonlinear", R"({"curve": "log", "c": 1})", ""));
    EXPECT_TRUE(answer["ok"].get<bool>());
    EXPECT_EQ(answer["outcome"], "unchanged");
    EXPECT_EQ(answer["message"]["kind"], "NonlinearUnchanged");
    EXPECT_EQ(answer["message"]["zh"], "非线性变换没有改变图像：参数需满足 c > 1、b > 0、d > 0。");
    EXPECT_FALSE(answer["state"]["history"]["canUndo"].get<bool>());
}

// A picture the browser decoded comes in as the desktop's loader takes it:
// the alpha dropped, the colours kept; the same pixels as a bitmap give the
// same store.
TEST_F(WebSessionTest, OpensRgbaDroppingTheAlphaAsTheDesktopDoes)
{
    const Bitmap picture = PatternPicture(37, 21);
    // Every pixel has alpha 128, yet the stored source must equal the opaque pattern exactly.
    const json answer = Parsed(session.OpenRgba("half-transparent.png", 37, 21, RgbaOf(picture, 128), "no"));
    ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
    EXPECT_EQ(session.Store().SourcePicture(), picture);
    // The answer's line is an open command naming the file inside the session's folder, with
    // fit=no.
    EXPECT_EQ(answer["line"], "open " + folder.File("half-transparent.png") + " fit=no");
    EXPECT_EQ(answer["state"]["source"]["name"], "half-transparent.png");
    EXPECT_TRUE(answer["changed"]["source"].get<bool>());

    // A second session opens the same pixels as a 24-bit BMP. SrcPixels takes the row first, then
    // the column, then the channel.
    WebSession bitmap(folder.Path());
    ASSERT_TRUE(Parsed(bitmap.OpenBmp("same.bmp", EncodeBmp24(picture), "no"))["ok"].get<bool>());
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 37; ++x)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(session.Store().SrcPixels(y, x, k), bitmap.Store().SrcPixels(y, x, k));
}

// Over 1024 x 1024: "too large" with the sizes and the desktop's question;
// asked to, the same area reduction as the bitmap decoder's and fit=shrink.
TEST_F(WebSessionTest, APictureTooLargeAsksTheDesktopsQuestionAndOpensReducedWhenAsked)
{
    // The picture is 1536 x 40. Keeping the aspect ratio, the width goes to 1024 (a factor of
    // 2/3), and 40 * 2/3 = 26.7 rounds to the 27 that the fitted size reports.
    const Bitmap large = PatternPicture(1536, 40);
    // Each path gets its own fresh session, so the RGBA refusal cannot affect the BMP one.
    for (const bool rgba : {true, false}) {
        SCOPED_TRACE(rgba ? "RGBA" : "BMP");
        WebSession fresh(folder.Path());
        const std::string name = rgba ? "wide.png" : "wide.bmp";
        const json refused = Parsed(rgba ? fresh.OpenRgba(name, 1536, 40, RgbaOf(large), "no")
                                         : fresh.OpenBmp(name, EncodeBmp24(large), "no"));
        EXPECT_FALSE(refused["ok"].get<bool>());
        EXPECT_EQ(refused["message"]["kind"], "TooLarge");
        EXPECT_EQ(refused["message"]["zh"], "图像太大");
        EXPECT_EQ(refused["tooLarge"]["width"], 1536);
        EXPECT_EQ(refused["tooLarge"]["fitted"]["width"], 1024);
        EXPECT_EQ(refused["tooLarge"]["fitted"]["height"], 27);
        EXPECT_EQ(
            refused["tooLarge"]["question"]["zh"],
            "“" + name +
                "”有 1536 x 40 像素，超过 1024 x 1024。\n是否保持宽高比，按面积平均缩小为 1024 x 27 像素后打开？");
        EXPECT_FALSE(refused["state"]["history"]["canUndo"].get<bool>());

        // Opening the same name again with fit=shrink must give exactly the engine's area average
        // at 1024 x 27, as a single undo level.
        const json opened = Parsed(fresh.Open(name, "shrink"));
        ASSERT_TRUE(opened["ok"].get<bool>()) << opened.dump();
        EXPECT_EQ(fresh.Store().SourcePicture(), ReduceByAreaAverage(large, {1024, 27}));
        EXPECT_EQ(opened["state"]["history"]["undoLevels"], 1);
    }
}

TEST_F(WebSessionTest, ADamagedBitmapIsRefusedNamingTheFileAndTheReasonLeavingTheStore)
{
    std::vector<std::uint8_t> truncated = EncodeBmp24(PatternPicture(4, 4));
    // A 4 x 4 24-bit bitmap has 12-byte rows, 48 bytes of pixels in all. Cutting 10 bytes leaves
    // 38, the two numbers the message reports.
    truncated.resize(truncated.size() - 10);
    const Bitmap before = session.Store().SourcePicture();
    const json answer = Parsed(session.OpenBmp("cut.bmp", truncated, "no"));
    EXPECT_FALSE(answer["ok"].get<bool>());
    EXPECT_EQ(answer["message"]["kind"], "TruncatedPixels");
    const std::string path = folder.File("cut.bmp");
    EXPECT_EQ(answer["message"]["zh"], "无法打开“" + path + "”：像素数据不完整（各行需要 48 字节，文件只有 38 字节）");
    EXPECT_EQ(answer["message"]["en"],
              "Cannot open \"" + path + "\": truncated pixel data (the rows need 48 bytes, the file holds 38)");
    EXPECT_EQ(answer["message"]["batch"], answer["message"]["en"]);
    // The refusal leaves the source picture as it was.
    EXPECT_EQ(session.Store().SourcePicture(), before);

    // Empty bytes, a name with no file behind it, and the unrecognised fit value maybe each give
    // their own message kind.
    const json empty = Parsed(session.OpenBmp("empty.bmp", {}, "no"));
    EXPECT_EQ(empty["message"]["kind"], "Empty");
    const json missing = Parsed(session.Open("nowhere.bmp", "no"));
    EXPECT_EQ(missing["message"]["kind"], "System");
    const json badFit = Parsed(session.Open("cut.bmp", "maybe"));
    EXPECT_EQ(badFit["message"]["kind"], "NotAChoice");
}

// Undo, redo and a jump move through the states exactly: the pictures after
// each step come back, and the record keeps every press, as the desktop's.
TEST_F(WebSessionTest, UndoRedoAndJumpsBringBackEachStateAndRecordEveryPress)
{
    ASSERT_TRUE(Parsed(session.OpenBmp("p.bmp", EncodeBmp24(PatternPicture(64, 48)), "no"))["ok"].get<bool>());
    const std::vector<std::string> steps{"fft", "frequency-filter filter=butterworth d0=5 d1=9 n=2", "ifft", "smooth"};
    // lower[k] is the lower box after k steps, and lower[0] is the opened picture.
    std::vector<std::vector<std::uint8_t>> lower{session.Picture("lower")};
    for (const std::string& step : steps) {
        ASSERT_TRUE(Run(step)["ok"].get<bool>()) << step;
        session.Idle();
        lower.push_back(session.Picture("lower"));
    }
    // One undo returns to the state after three steps and leaves one step to redo.
    json answer = Parsed(session.Undo());
    EXPECT_EQ(session.Picture("lower"), lower[3]);
    EXPECT_EQ(answer["state"]["history"]["redo"].size(), 1u);
    // JumpTo counts history lines from the open: 1 is the open alone, and 5 is the open plus all
    // four steps.
    answer = Parsed(session.JumpTo(1));
    EXPECT_EQ(answer["state"]["history"]["undoLevels"], 1);
    EXPECT_EQ(session.Picture("lower"), lower[0]);
    EXPECT_EQ(answer["state"]["source"]["name"], "p.bmp");
    answer = Parsed(session.JumpTo(5));
    EXPECT_EQ(session.Picture("lower"), lower[4]);
    // After the jump to 5 nothing is left to redo, so this redo is refused.
    answer = Parsed(session.Redo());
    EXPECT_FALSE(answer["ok"].get<bool>());
    EXPECT_EQ(answer["message"]["zh"], "没有可以重做的步骤。");

    // The record keeps every press as a line. The first Undo gives one undo. The jump from 4 to 1
    // gives three more undos, and the jump to 5 gives four redos. The refused redo adds nothing.
    const json& history = answer["state"]["history"];
    std::vector<std::string> texts;
    for (const json& line : history["lines"])
        texts.push_back(line["text"]);
    // The filter line is kept in canonical form, with the defaults operation=smooth and
    // distance=corner written out.
    EXPECT_EQ(texts, (std::vector<std::string>{"open " + folder.File("p.bmp") + " fit=no", "fft",
                                               "frequency-filter filter=butterworth operation=smooth d0=5 d1=9 n=2 "
                                               "distance=corner",
                                               "ifft", "smooth", "undo", "undo", "undo", "undo", "redo", "redo", "redo",
                                               "redo"}));
    EXPECT_EQ(history["current"].size(), 5u);
    // A new step drops what could be redone.
    Parsed(session.Undo());
    answer = Run("emboss");
    EXPECT_FALSE(answer["state"]["history"]["canRedo"].get<bool>());
    // The script holds only the current path: emboss replaces the smooth that was undone, and no
    // undo or redo lines appear.
    EXPECT_EQ(answer["state"]["script"], "open " + folder.File("p.bmp") +
                                             " fit=no\nfft\nfrequency-filter filter=butterworth operation=smooth d0=5 "
                                             "d1=9 n=2 distance=corner\nifft\nemboss\n");
}

TEST_F(WebSessionTest, TheLowerBoxReadsTheSpectrumAfterFftAndTheValuesOtherwise)
{
    ASSERT_TRUE(Parsed(session.OpenBmp("p.bmp", EncodeBmp24(PatternPicture(16, 8)), "no"))["ok"].get<bool>());
    Run("fft");
    json readout = Parsed(session.PixelReadout("lower", 3, 2));
    ASSERT_TRUE(readout.contains("spectrum")) << readout.dump();
    // Spectrum entries lie column by column. For this 8-row block, (3, 2) is index 3 * 8 + 2 = 26.
    // readout["spectrum"][1] is channel 1 as a [re, im] pair.
    const Complex entry = session.Store().SpectrumBuf[1][3 * 8 + 2];
    EXPECT_EQ(readout["spectrum"][1][0].get<double>(), entry.re);
    EXPECT_EQ(readout["spectrum"][1][1].get<double>(), entry.im);
    Run("smooth");
    readout = Parsed(session.PixelReadout("lower", 3, 2));
    // After smooth the lower box reads channel values. DstPixels takes (row, column, channel), so
    // (2, 3, 2) is pixel (3, 2), channel 2.
    EXPECT_EQ(readout["values"][2], session.Store().DstPixels(2, 3, 2));
    // Undo back to the fft's result: the spectrum again, as the desktop's tip.
    Parsed(session.Undo());
    EXPECT_TRUE(Parsed(session.PixelReadout("lower", 3, 2)).contains("spectrum"));
    // (15, 7) is the last pixel of the 16 x 8 source. One column further is off the picture, and
    // the answer is empty.
    EXPECT_EQ(Parsed(session.PixelReadout("upper", 15, 7))["values"][0], session.Store().SrcPixels(7, 15, 0));
    EXPECT_TRUE(Parsed(session.PixelReadout("upper", 16, 7)).empty());
}

// The views are the engine's builders' data, as the desktop's windows show it.
TEST_F(WebSessionTest, ViewsAreTheEnginesBuildersData)
{
    ASSERT_TRUE(Parsed(session.OpenBmp("p.bmp", EncodeBmp24(PatternPicture(40, 20)), "no"))["ok"].get<bool>());
    const std::string options = R"({"quantity": "phase", "centre": false, "channel": "green"})";
    // Before any transform, the spectrum view reports noSpectrum and gives no picture.
    EXPECT_EQ(Parsed(session.SpectrumView(options))["reason"], "noSpectrum");
    EXPECT_TRUE(session.SpectrumViewPicture(options).empty());
    Run("fft");
    // The same choices as the options JSON: phase, not centred, green, taken from the spectrum.
    const ViewOptions viewOptions{ViewQuantity::Phase, false, ViewChannel::Green, ViewSource::Spectrum};
    const SpectrumPicture built = BuildSpectrumView(session.Store(), viewOptions);
    const json view = Parsed(session.SpectrumView(options));
    EXPECT_TRUE(view["shown"].get<bool>());
    // The 40 x 20 picture gives a 32 x 16 block, as the 300 x 200 picture below gives 256 x 128.
    EXPECT_EQ(view["width"], 32);
    EXPECT_EQ(view["low"][0].get<double>(), built.low[0]);
    EXPECT_EQ(session.SpectrumViewPicture(options), RgbaOf(built.image));
    // Zoom 0 fits the view into 64 x 48. The 32 x 16 block can grow by 64 / 32 = 2 across and 48 /
    // 16 = 3 down, and the smaller factor, 2, wins.
    const json fitted = Parsed(session.SpectrumView(R"({"zoom": 0, "fitWidth": 64, "fitHeight": 48})"));
    EXPECT_EQ(fitted["scale"].get<double>(), 2.0);
    // Channel 1, green, at (5, 3). The answer holds only that one channel, because the options
    // pick green alone.
    const Readout readout = ReadoutAt(session.Store(), viewOptions, 1, 5, 3);
    const json read = Parsed(session.SpectrumReadout(options, 5, 3));
    EXPECT_EQ(read["u"], readout.u);
    EXPECT_EQ(read["channels"][0]["phaseDegrees"].get<double>(), readout.phaseDegrees);
    EXPECT_EQ(read["channels"].size(), 1u);

    // The JSON gives no n, and the expected parameters have 0 in that place.
    const FrequencyFilterParams filter{FilterKind::Trapezoid,  FilterOperation::Sharpen, 3, 7, 0,
                                       FilterDistance::Centred};
    const std::string filterJson =
        R"({"filter": "trapezoid", "operation": "sharpen", "d0": 3, "d1": 7, "distance": "centred"})";
    EXPECT_EQ(session.TransferPicture("frequency-filter", filterJson), RgbaOf(TransferPicture(filter, 32, 16)));
    const json transfer = Parsed(session.TransferView("frequency-filter", filterJson));
    const TransferCurves curves = FilterTransferCurves(filter, 32, 16);
    ASSERT_EQ(transfer["curves"][0].size(), curves.curves[0].size());
    EXPECT_EQ(transfer["curves"][0][7][1].get<double>(), curves.curves[0][7].h);
    // markers[1] is the second radius, D1 = 7.
    EXPECT_EQ(transfer["markers"][1].get<double>(), 7.0);

    // The histogram buttons add fills as the desktop's charts do.
    json charts = Parsed(session.Histogram("original"));
    // Each histogram press adds a fill. After the processed press, the original chart holds two
    // fills and the processed chart one. That one is compared value by value with
    // FillProcessedHistogram's fractions.
    EXPECT_EQ(charts["original"].size(), 1u);
    EXPECT_TRUE(charts["processed"].empty());
    Run("equalize");
    charts = Parsed(session.Histogram("processed"));
    EXPECT_EQ(charts["original"].size(), 2u);
    ASSERT_EQ(charts["processed"].size(), 1u);
    const HistogramFractions processed = *FillProcessedHistogram(session.Store());
    for (int v = 0; v < 256; ++v)
        ASSERT_EQ(charts["processed"][0]["blue"][v].get<double>(), processed.p[2][static_cast<std::size_t>(v)]);
}

// The grids are served a window at a time, as the desktop's grid window
// lists them, fills laid over each other.
TEST_F(WebSessionTest, GridListingsAreServedAWindowAtATime)
{
    ASSERT_TRUE(Parsed(session.OpenBmp("p.bmp", EncodeBmp24(PatternPicture(300, 200)), "no"))["ok"].get<bool>());
    Run("fft");
    const json sizes = Parsed(session.FillGrids("frequency"));
    // The grids are one larger than the 300 x 200 picture each way. Row 0 and column 0 hold
    // headings, so grid cell (r, c) is the value at row r - 1, column c - 1.
    EXPECT_EQ(sizes["lower"]["columns"], 301);
    EXPECT_EQ(sizes["lower"]["rows"], 201);
    // GridCells takes the box, the channel, then the first and last row and the first and last
    // column, both inclusive. Rows 0 to 2 give three rows, and grid column 255 is spectrum column
    // 254.
    const json cells = Parsed(session.GridCells("lower", 2, 0, 2, 255, 258));
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0][0], "255");
    EXPECT_EQ(cells[0][3], ""); // beyond the 256 x 128 block: nothing written
    EXPECT_EQ(cells[1][0], SpectrumEntryText(session.Store().SpectrumBuf[2][254 * 128 + 0], 'i'));
    Run("smooth");
    session.FillGrids("spatial");
    // Asking up to row 400 is trimmed to the grid's last row, 200, which holds picture row 199.
    const json spatial = Parsed(session.GridCells("lower", 0, 199, 400, 298, 300));
    ASSERT_EQ(spatial.size(), 2u); // rows 199 and 200: the last is the grid's last
    EXPECT_EQ(spatial[1][2], std::to_string(session.Store().DstPixels(199, 299, 0)));
    // Upper grid cell (1, 1) of channel 1 is source pixel (0, 0).
    EXPECT_EQ(Parsed(session.GridCells("upper", 1, 1, 1, 1, 1))[0][0],
              std::to_string(session.Store().SrcPixels(0, 0, 1)));
}

TEST_F(WebSessionTest, TheMagnifierShowsTheCellsAroundAPixelOfBothBoxes)
{
    ASSERT_TRUE(Parsed(session.OpenBmp("p.bmp", EncodeBmp24(PatternPicture(10, 10)), "no"))["ok"].get<bool>());
    Run("emboss");
    // The window is three cells wide about (0, 9) of the 10 x 10 picture, indexed [row][column].
    // So [0][0] is (-1, 8), [2][1] is (0, 10) and [1][2] is (1, 9). Cells off the picture are
    // null.
    const json cells = Parsed(session.Magnifier("lower", 0, 9, 4, 3));
    EXPECT_EQ(cells["columns"], 3);
    ASSERT_EQ(cells["upper"].size(), 3u);
    EXPECT_TRUE(cells["upper"][0][0].is_null()); // (-1, 8)
    EXPECT_TRUE(cells["upper"][2][1].is_null()); // (0, 10)
    const std::uint32_t colour = session.Store().ResultPicture().Pixel(1, 9);
    // A cell in the picture gives both the result's displayed colour and the store's channel
    // values.
    EXPECT_EQ(cells["lower"][1][2]["rgb"][0], Bitmap::Red(colour));
    EXPECT_EQ(cells["lower"][1][2]["values"][1], session.Store().DstPixels(9, 1, 1));
}

// A script runs as the desktop's 运行脚本…: checked whole first, then each
// command in turn, cancelled between commands, never inside one.
TEST_F(WebSessionTest, ScriptsReportProgressStopOnCancelAndOnTheFirstFailure)
{
    std::vector<int> seen;
    json answer = Parsed(
        session.RunScript("smooth\nsharpen\n\nemboss\ndiffuse\n", "lesson.dipwb", [&](const std::string& progress) {
            seen.push_back(Parsed(progress)["line"]);
            return seen.size() < 3;
        }));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 4}));
    EXPECT_TRUE(answer["done"].get<bool>());
    EXPECT_EQ(answer["message"]["zh"], "脚本“lesson.dipwb”已停止：最后运行的是第 2 行的 sharpen（2 / 4 条命令）。");
    EXPECT_EQ(answer["state"]["history"]["undoLevels"], 2);

    answer = Parsed(session.RunScript("smooth\nfft fast=1\n", "bad.dipwb", nullptr));
    EXPECT_FALSE(answer["ok"].get<bool>());
    EXPECT_EQ(answer["message"]["en"], "Script \"bad.dipwb\", line 2: fft: unknown parameter 'fast'");
    EXPECT_EQ(answer["state"]["history"]["undoLevels"], 2); // nothing ran

    // BeginScript only checks the script. Each StepScript call runs one command and answers with
    // its outcome.
    answer = Parsed(session.BeginScript("nonlinear c=1\nifft\nsmooth\n", "steps.dipwb"));
    EXPECT_FALSE(answer["done"].get<bool>());
    answer = Parsed(session.StepScript());
    EXPECT_EQ(answer["answer"]["outcome"], "unchanged");
    // The second step meets ifft's closed gate. That stops the script before smooth runs. The
    // message lists the failure, then the earlier note, and the unchanged nonlinear added no
    // level.
    answer = Parsed(session.StepScript());
    EXPECT_TRUE(answer["done"].get<bool>());
    EXPECT_EQ(answer["message"]["zh"],
              "脚本“steps.dipwb”第 2 行：ifft：请先进行频域变换！\n"
              "脚本“steps.dipwb”第 1 行：非线性变换没有改变图像：参数需满足 c > 1、b > 0、d > 0。");
    EXPECT_EQ(answer["state"]["history"]["undoLevels"], 2);
}

// The dialogs keep their controls between showings and couple them as the
// desktop's handlers do; the confirm button runs the command with them.
TEST_F(WebSessionTest, DialogsCoupleTheirValuesAndConfirmRunsThem)
{
    // Choosing entry 1 of caozuo gives operation=sharpen in the line below.
    json dialog = Parsed(session.DialogChoose("frequency-filter", "caozuo", 1));
    // The lambda holds dialog by reference, so it always searches the latest answer. It gives a
    // null value when no control has the name.
    const auto control = [&dialog](const std::string& name) {
        for (const json& c : dialog["controls"])
            if (c["name"] == name)
                return c;
        return json();
    };
    EXPECT_EQ(control("dd1")["value"], 1);
    EXPECT_EQ(control("dd1")["min"], 1);
    EXPECT_EQ(control("dd0")["max"], 254);
    // Sharpening keeps D0 above D1: raising D1 raises D0.
    dialog = Parsed(session.DialogType("frequency-filter", "dd0", "40"));
    EXPECT_EQ(control("dd1")["value"], 1);
    dialog = Parsed(session.DialogType("frequency-filter", "dd1", "50"));
    EXPECT_EQ(control("dd0")["value"], 51);
    // The dialog's line writes every parameter out, including the defaults filter=ideal, n=0 and
    // distance=corner.
    EXPECT_EQ(dialog["line"], "frequency-filter filter=ideal operation=sharpen d0=51 d1=50 n=0 distance=corner");
    // fft opens the frequency-filter gate, so confirming runs rather than meeting a closed gate.
    Run("fft");
    const json answer = Parsed(session.DialogConfirm("frequency-filter"));
    EXPECT_EQ(answer["line"], dialog["line"]);
    EXPECT_TRUE(answer["ok"].get<bool>());
    // Shown again, the dialog has the values the user left.
    dialog = Parsed(session.Dialog("frequency-filter"));
    EXPECT_EQ(control("dd0")["text"], "51");
    // caozuo is set by choosing, and typing into it throws instead of giving an answer.
    EXPECT_THROW(session.DialogType("frequency-filter", "caozuo", "1"), std::invalid_argument);
}

TEST_F(WebSessionTest, ButtonCallsTakeParametersAsADialogGivesThemAndRefuseWhatNoneHas)
{
    // A typed 300 goes in as it stands, and the missing d is written into the line as 0.
    json answer = Parsed(session.RunCommand("linear", R"({"a": 300, "b": 255, "c": 9})", ""));
    // A typed value beyond the spin edit's limits goes in as the desktop's typed call takes it.
    EXPECT_TRUE(answer["ok"].get<bool>());
    EXPECT_EQ(answer["line"], "linear a=300 b=255 c=9 d=0");
    // Refusals come back as messages naming their kind: an unknown parameter, a value that is not
    // one of the choices, a number past the 32-bit range, an export without a path, and an unknown
    // command quoted whole. A parameter text that is not a JSON object throws instead.
    answer = Parsed(session.RunCommand("linear", R"({"e": 1})", ""));
    EXPECT_EQ(answer["message"]["en"], "linear: unknown parameter 'e'");
    answer = Parsed(session.RunCommand("laplacian", R"({"result": "v3f"})", ""));
    EXPECT_EQ(answer["message"]["zh"], "laplacian：result=v3f：result 只能是 v2f 或 f-v2f");
    answer = Parsed(session.RunCommand("gradient", R"({"t": 1e12})", ""));
    EXPECT_EQ(answer["message"]["kind"], "BeyondInt32");
    answer = Parsed(session.RunCommand("export src", "{}", ""));
    EXPECT_EQ(answer["message"]["kind"], "MissingPath");
    answer = Parsed(session.RunCommand("sharpen twice", "{}", ""));
    EXPECT_EQ(answer["message"]["zh"], "未知命令“sharpen twice”");
    EXPECT_THROW(session.RunCommand("smooth", "[1]", ""), std::invalid_argument);
}

TEST_F(WebSessionTest, SavingWritesTheBitmapTheCommandWritesAndReadsItBack)
{
    Run("gray-pseudo-colour");
    // Save adds the .bmp extension and writes into the subfolder out of the session's folder,
    // answering with the full path.
    const json answer = Parsed(session.Save("out/result"));
    ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
    ASSERT_EQ(answer["files"][0], folder.File("out/result.bmp"));
    const std::optional<std::vector<std::uint8_t>> bytes = session.ReadFile("out/result.bmp");
    ASSERT_TRUE(bytes);
    // The saved bytes are exactly the 24-bit encoding of the result picture, and ResultBmp gives
    // the same bytes without any file.
    EXPECT_EQ(*bytes, EncodeBmp24(session.Store().ResultPicture()));
    EXPECT_EQ(session.ResultBmp(), bytes);
    // The box name middle throws. The .png name is refused as WriterUnavailable, and a missing
    // file reads as an empty optional.
    EXPECT_THROW(session.Picture("middle"), std::invalid_argument);
    const json png = Parsed(session.Save("result.png"));
    EXPECT_EQ(png["message"]["kind"], "WriterUnavailable");
    EXPECT_FALSE(session.ReadFile("nothing-here.bmp"));
}

TEST_F(WebSessionTest, ResetStartsAgainFromTheBuiltInPictures)
{
    Run("smooth");
    session.Histogram("original");
    // Reset clears the history and the histogram fills, and brings back the built-in pictures a
    // new session starts with.
    const json state = Parsed(session.Reset());
    EXPECT_TRUE(state["history"]["lines"].empty());
    EXPECT_EQ(session.Picture("lower"), WebSession(folder.Path()).Picture("lower"));
    EXPECT_TRUE(Parsed(session.Histograms())["original"].empty());
}

} // namespace

// A live preview's looks change the lower box only; Cancel gives back the
// exact pixels, values, spectrum display and history of before the dialog.
TEST_F(WebSessionTest, PreviewLooksThenCancelGiveBackTheExactStateBeforeTheDialog)
{
    struct Case {
        std::string before; // the command that made the state the dialog starts from
        std::string command;
        std::vector<std::pair<std::string, std::string>> edits; // a look after each
    };
    // Each case starts the dialog from a different kind of state: after a spatial command, after
    // fft with a spectrum in the store, and after the command named in the first member.
    const std::vector<Case> cases = {
        {"smooth", "linear", {{"a", "10"}, {"b", "120"}, {"d", "90"}}},
        {"fft", "frequency-filter", {{"dd0", "12"}, {"dd0", "40"}}},
        {"equalise", "resize", {{"a", "30"}, {"b", "11"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Each case reopens p.bmp in the same session, so its dialog starts from a known picture.
        ASSERT_TRUE(Parsed(session.OpenBmp("p.bmp", EncodeBmp24(PatternPicture(40, 24)), "no"))["ok"].get<bool>());
        Run(c.before);
        session.Idle();
        const json before = State();
        const auto picture = session.Picture("lower");
        const auto values = session.ChannelValues("lower");
        // A copy of channel 0's spectrum buffer from before the dialog, compared entry by entry
        // after Cancel.
        const Complex* kept = session.Store().SpectrumBuf[0].Data();
        const std::vector<Complex> spectrum(kept, kept + 64 * 32);
        EXPECT_TRUE(Parsed(session.PreviewBegin(c.command))["ok"].get<bool>());
        for (const auto& [control, text] : c.edits) {
            session.DialogType(c.command, control, text);
            const json look = Parsed(session.PreviewLook(c.command));
            ASSERT_TRUE(look["showing"].get<bool>()) << look.dump();
            // A look changes neither the history nor the result's spectrum flag, even when the
            // state before it was an fft.
            EXPECT_EQ(look["state"]["history"], before["history"]);
            EXPECT_FALSE(look["state"]["result"]["isSpectrum"].get<bool>());
        }
        // The looks did change the lower box, so the equality checks after Cancel test a real
        // restore.
        EXPECT_NE(session.Picture("lower"), picture);
        const json cancelled = Parsed(session.PreviewCancel());
        EXPECT_EQ(cancelled["state"], before);
        EXPECT_EQ(session.Picture("lower"), picture);
        EXPECT_EQ(session.ChannelValues("lower"), values);
        // Complex values are compared by re and im with ==, so any change in either member fails.
        EXPECT_TRUE(std::equal(spectrum.begin(), spectrum.end(), kept,
                               [](const Complex& a, const Complex& b) { return a.re == b.re && a.im == b.im; }));
    }
}

// OK after any number of looks is one step and one line, the same bytes as
// the dialog confirmed without a preview.
TEST_F(WebSessionTest, PreviewCommitIsOneStepEqualToTheDialogWithoutPreview)
{
    TemporaryFolder otherFolder;
    // plain runs the same dialog edits without any preview, as the reference for the committed
    // result.
    WebSession plain{otherFolder.Path()};
    for (WebSession* s : {&session, static_cast<WebSession*>(&plain)}) {
        ASSERT_TRUE(Parsed(s->OpenBmp("p.bmp", EncodeBmp24(PatternPicture(40, 24)), "no"))["ok"].get<bool>());
        s->Run("fft");
        // In both sessions, entry 1 of filter and n = 2 are set before the edits.
        s->DialogChoose("frequency-filter", "filter", 1);
        s->DialogType("frequency-filter", "n", "2");
    }
    // The undo levels before the commit, after the open and the fft.
    const int levels = State()["history"]["undoLevels"];
    // The same edits in both (D0 carries D1 with it), a look after each in one.
    for (const char* d0 : {"5", "25", "17"}) {
        session.DialogType("frequency-filter", "dd0", d0);
        session.PreviewLook("frequency-filter");
        plain.DialogType("frequency-filter", "dd0", d0);
    }
    const json committed = Parsed(session.PreviewCommit("frequency-filter"));
    const json confirmed = Parsed(plain.DialogConfirm("frequency-filter"));
    ASSERT_TRUE(committed["ok"].get<bool>()) << committed.dump();
    EXPECT_EQ(committed["line"], confirmed["line"]);
    // Three looks and a commit add exactly one undo level, and as many history lines as the plain
    // confirm.
    EXPECT_EQ(committed["state"]["history"]["undoLevels"], levels + 1);
    EXPECT_EQ(committed["state"]["history"]["lines"].size(), confirmed["state"]["history"]["lines"].size());
    EXPECT_EQ(session.Picture("lower"), plain.Picture("lower"));
    EXPECT_EQ(session.ChannelValues("lower"), plain.ChannelValues("lower"));
    // The preview ended with OK: undo goes back to the fft, not to a look.
    Parsed(session.Undo());
    EXPECT_TRUE(State()["result"]["isSpectrum"].get<bool>());
    // smooth cannot begin a preview; the call throws.
    EXPECT_THROW(session.PreviewBegin("smooth"), std::invalid_argument);
}

// A dialog the page builds itself previews and commits script lines: the
// looks leave the state before them exactly, OK is the line run once, and a
// line that does not read is refused with the parser's message, nothing shown.
TEST_F(WebSessionTest, PreviewedLinesLookCancelAndCommitAsTheDialogsDo)
{
    TemporaryFolder otherFolder;
    WebSession plain{otherFolder.Path()};
    for (WebSession* s : {&session, static_cast<WebSession*>(&plain)})
        ASSERT_TRUE(Parsed(s->OpenBmp("p.bmp", EncodeBmp24(PatternPicture(40, 24)), "no"))["ok"].get<bool>());
    Run("smooth");
    plain.Run("smooth");
    session.Idle();
    const json before = State();
    const auto picture = session.Picture("lower");
    for (const char* line : {"linear a=10 b=120 c=0 d=200", "linear a=40 b=90 c=10 d=255"}) {
        // PreviewLookLine shows a whole script line as a look, leaving the history as before.
        const json look = Parsed(session.PreviewLookLine(line));
        ASSERT_TRUE(look["showing"].get<bool>()) << look.dump();
        EXPECT_EQ(look["state"]["history"], before["history"]);
    }
    EXPECT_NE(session.Picture("lower"), picture);
    // A line that does not parse is refused with a message, and the look shown before it stays as
    // it was.
    const json refused = Parsed(session.PreviewLookLine("linear a=ten"));
    EXPECT_FALSE(refused["ok"].get<bool>());
    EXPECT_FALSE(refused["message"]["en"].get<std::string>().empty());
    EXPECT_EQ(Parsed(session.PreviewCancel())["state"], before);
    EXPECT_EQ(session.Picture("lower"), picture);

    session.PreviewLookLine("resize width=20 height=50");
    // The commit runs its own line, not the last look's, and must match plain running the same
    // line.
    const json committed = Parsed(session.PreviewCommitLine("resize width=30 height=12"));
    const json ran = Parsed(plain.Run("resize width=30 height=12"));
    ASSERT_TRUE(committed["ok"].get<bool>()) << committed.dump();
    EXPECT_EQ(committed["line"], ran["line"]);
    EXPECT_EQ(committed["state"]["history"]["undoLevels"], before["history"]["undoLevels"].get<int>() + 1);
    EXPECT_EQ(session.Picture("lower"), plain.Picture("lower"));
    // A history line such as undo cannot be previewed and throws.
    EXPECT_THROW(session.PreviewLookLine("undo"), std::invalid_argument);

    const json checked = Parsed(session.CheckLine("linear  a=40 b=90  d=200"));
    // CheckLine answers with the canonical line: the extra spaces gone and the missing c written
    // as 0.
    EXPECT_EQ(checked["line"], "linear a=40 b=90 c=0 d=200") << checked.dump();
    EXPECT_FALSE(Parsed(session.CheckLine("linear a=40 b=0"))["ok"].get<bool>());
    // A number past the 32-bit range is refused here as it is when run.
    EXPECT_FALSE(Parsed(session.CheckLine("linear a=400000000000"))["ok"].get<bool>());
}

// The curve a point-map dialog draws is what the transform stores: run on a
// picture holding every gray level once, the result's values are the curve.
TEST_F(WebSessionTest, MappingCurvesAreTheValuesTheTransformStores)
{
    // Pixel x of the 256 x 1 ramp holds gray level x, so the result at x is the curve's value for
    // input x.
    const Bitmap levels = MakePicture(256, 1, [](int x, int) { return Bitmap::Rgb(x, x, x); });
    ASSERT_TRUE(Parsed(session.OpenBmp("levels.bmp", EncodeBmp24(levels), "no"))["ok"].get<bool>());
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> dialogs = {
        {"linear", {{"a", "40"}, {"b", "90"}, {"c", "20"}, {"d", "300"}}},
        {"nonlinear", {{"a", "0"}, {"b", "2"}, {"c", "3"}, {"d", "200"}}},
    };
    for (const auto& [command, edits] : dialogs) {
        SCOPED_TRACE(command);
        for (const auto& [control, text] : edits)
            session.DialogType(command, control, text);
        const json curve = Parsed(session.MappingCurveJson(command));
        ASSERT_TRUE(curve["runs"].get<bool>());
        ASSERT_TRUE(Parsed(session.DialogConfirm(command))["ok"].get<bool>());
        const auto values = session.ChannelValues("lower");
        const auto picture = session.Picture("lower");
        bool clipped = false;
        for (int x = 0; x < 256; ++x) {
            // Values hold three channels per pixel and the picture four bytes, hence the strides 3
            // and 4. stored is compared with the store and shown with the red byte displayed.
            EXPECT_EQ(curve["stored"][x], values[static_cast<std::size_t>(x) * 3]) << x;
            EXPECT_EQ(curve["shown"][x], picture[static_cast<std::size_t>(x) * 4]) << x;
            // Clipping means a stored value outside what the picture can show. For example, linear
            // with d=300 stores 300 and shows 255.
            clipped = clipped || curve["stored"][x] != curve["shown"][x];
        }
        EXPECT_TRUE(clipped);
        EXPECT_EQ(curve["clipped"].empty(), !clipped);
        // Undoing puts the ramp back, so the next dialog maps it again.
        Parsed(session.Undo());
    }
    EXPECT_THROW(session.MappingCurveJson("resize"), std::invalid_argument);
}

TEST_F(WebSessionTest, SpectrumAidsFollowTheDialogsValuesAndTheViewsPlacing)
{
    // No picture is opened; the aids depend only on the dialog's values and the view's size,
    // centring and scale.
    session.DialogType("frequency-filter", "dd0", "20");
    // Choosing entry 1 of distance makes it centred, as the answer reports.
    session.DialogChoose("frequency-filter", "distance", 1);
    json aids = Parsed(session.SpectrumAidsJson("frequency-filter", 64, 64, true, 2.0));
    EXPECT_EQ(aids["radii"], json::array({20.0}));
    EXPECT_EQ(aids["distance"], "centred");
    // From the centre in a centred view: one whole circle about the middle, at the view's scale.
    ASSERT_EQ(aids["arcs"].size(), 1u);
    EXPECT_DOUBLE_EQ(aids["arcs"][0]["r"].get<double>(), 40.0);
    // The pseudo-colour's zones: a mask the size of the view, three zones.
    aids = Parsed(session.SpectrumAidsJson("frequency-pseudo-colour", 64, 64, true, 1.0));
    EXPECT_TRUE(aids["zones"].get<bool>());
    const auto zones = session.SpectrumZoneMap("frequency-pseudo-colour", 64, 64, true);
    // The zone map has one byte per view cell, 64 x 64, with zones numbered 0 to 2.
    ASSERT_EQ(zones.size(), 64u * 64u);
    EXPECT_EQ(*std::max_element(zones.begin(), zones.end()), 2);
    // frequency-filter has no zones, so its map is empty.
    EXPECT_TRUE(session.SpectrumZoneMap("frequency-filter", 64, 64, true).empty());
}

// The centred log display of an fft's result is the engine's, and changes nothing kept.
TEST_F(WebSessionTest, TheCentredLogDisplayIsADisplayOnly)
{
    ASSERT_TRUE(Parsed(session.OpenBmp("p.bmp", EncodeBmp24(PatternPicture(32, 16)), "no"))["ok"].get<bool>());
    Run("fft");
    const auto picture = session.Picture("lower");
    // The display is the engine's CentredLogDisplay of the store. It differs from the lower box,
    // which it leaves untouched.
    const auto display = session.CentredLogResult();
    EXPECT_EQ(display, RgbaOf(CentredLogDisplay(session.Store())));
    EXPECT_NE(display, picture);
    EXPECT_EQ(session.Picture("lower"), picture);
}

// The compare view's captions come from the record: the opened file's name
// and the canonical line of the command that drew the result; after a resize
// the panes link by relative position, scaled as the result is.
TEST_F(WebSessionTest, TheCompareViewNamesThePicturesAndLinksAResizedResult)
{
    const Bitmap picture = PatternPicture(40, 20);
    ASSERT_TRUE(Parsed(session.OpenRgba("pattern.png", 40, 20, RgbaOf(picture), "no"))["ok"].get<bool>());
    json view = Parsed(session.CompareView());
    // Before any command the result is the source itself, so the panes link point for point.
    EXPECT_EQ(view["origins"]["source"], "opened");
    EXPECT_EQ(view["origins"]["openedName"], "pattern.png");
    EXPECT_EQ(view["link"]["rule"], "same");

    // Resizing 40 x 20 to 80 x 10 makes scaleX 80 / 40 = 2 and scaleY 10 / 20 = 0.5.
    ASSERT_TRUE(Parsed(session.RunCommand("resize", R"({"width": 80, "height": 10})", ""))["ok"].get<bool>());
    view = Parsed(session.CompareView());
    EXPECT_EQ(view["origins"]["resultLine"], "resize width=80 height=10");
    EXPECT_EQ(view["link"]["rule"], "relative");
    EXPECT_DOUBLE_EQ(view["link"]["scaleX"].get<double>(), 2.0);
    EXPECT_DOUBLE_EQ(view["link"]["scaleY"].get<double>(), 0.5);
    // The result's pixel (9, 3) was sampled from source pixel (4, 6): every
    // pane's crosshair names it, and the readout gives both pictures' colours.
    const json readout = Parsed(session.CompareReadout("result", 9, 3, 0, 0));
    EXPECT_EQ(readout["source"], json({{"x", 4}, {"y", 6}}));
    EXPECT_EQ(readout["result"], json({{"x", 9}, {"y", 3}}));
    const std::uint32_t at = picture.Pixel(4, 6);
    EXPECT_EQ(readout["sourceRgb"], json({Bitmap::Red(at), Bitmap::Green(at), Bitmap::Blue(at)}));
    EXPECT_EQ(readout["resultRgb"], readout["sourceRgb"]);
    // The readout asks no third pane, so that entry is null.
    EXPECT_TRUE(readout["third"].is_null());

    // Undone, the result is the one before, and its histogram with it.
    ASSERT_TRUE(Parsed(session.Undo())["ok"].get<bool>());
    view = Parsed(session.CompareView());
    EXPECT_EQ(view["origins"]["resultLine"], "");
    EXPECT_EQ(view["link"]["rule"], "same");
    long long counted = 0;
    // Each channel's counts of the 40 x 20 source sum to 800 pixels, so the three channels sum to
    // 2400.
    for (const json& channel : view["histograms"]["source"])
        for (const json& count : channel)
            counted += count.get<long long>();
    EXPECT_EQ(counted, 3 * 40 * 20);
    // fourth is not a pane name; the call throws.
    EXPECT_THROW(session.CompareReadout("fourth", 0, 0, 0, 0), std::invalid_argument);
}

// A look the lower box shows is captioned as a preview of the dialog's line
// and linked as that command's result; after Cancel the history's result again.
TEST_F(WebSessionTest, TheCompareViewNamesALookAsAPreview)
{
    ASSERT_TRUE(Parsed(session.OpenBmp("p.bmp", EncodeBmp24(PatternPicture(40, 24)), "no"))["ok"].get<bool>());
    Run("smooth");
    ASSERT_TRUE(Parsed(session.PreviewBegin("resize"))["ok"].get<bool>());
    session.DialogType("resize", "a", "30");
    ASSERT_TRUE(Parsed(session.PreviewLook("resize"))["showing"].get<bool>());
    json view = Parsed(session.CompareView());
    EXPECT_TRUE(view["origins"]["preview"].get<bool>());
    // rfind at 0 checks that the line begins with resize, whatever parameters the dialog wrote.
    EXPECT_EQ(view["origins"]["resultLine"].get<std::string>().rfind("resize ", 0), 0u) << view["origins"].dump();
    EXPECT_EQ(view["link"]["rule"], "relative");
    session.PreviewCancel();
    view = Parsed(session.CompareView());
    EXPECT_FALSE(view["origins"]["preview"].get<bool>());
    EXPECT_EQ(view["origins"]["resultLine"], "smooth");
    EXPECT_EQ(view["link"]["rule"], "same");
}

// |result - source| per channel, scaled so the largest shows as 255
// (rounded half up), checked against the two pictures the store shows.
TEST_F(WebSessionTest, TheDifferencePictureIsScaledToItsLargestDifference)
{
    ASSERT_TRUE(Parsed(session.OpenRgba("p.png", 9, 7, RgbaOf(PatternPicture(9, 7)), "no"))["ok"].get<bool>());
    Run("smooth");
    const Bitmap& source = session.Store().SourcePicture();
    const Bitmap& result = session.Store().ResultPicture();
    const auto channel = [](std::uint32_t colour, int k) {
        return k == 0 ? Bitmap::Red(colour) : k == 1 ? Bitmap::Green(colour) : Bitmap::Blue(colour);
    };
    // The largest per-channel absolute difference over the whole picture, the divisor of the
    // scaling.
    int largest = 0;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            for (int k = 0; k < 3; ++k)
                largest = std::max(largest, std::abs(channel(result.Pixel(x, y), k) - channel(source.Pixel(x, y), k)));
    ASSERT_GT(largest, 0);
    const WebSession::CompareDifferenceAnswer difference = session.CompareDifference();
    ASSERT_EQ(difference.width, 9);
    ASSERT_EQ(difference.height, 7);
    EXPECT_EQ(difference.largest, largest);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            for (int k = 0; k < 3; ++k) {
                const int d = std::abs(channel(result.Pixel(x, y), k) - channel(source.Pixel(x, y), k));
                EXPECT_EQ(difference.rgba[static_cast<std::size_t>((y * 9 + x) * 4 + k)],
                          (510 * d + largest) / (2 * largest))
                    << x << ", " << y << ", " << k;
            }
    // With no resize the third pane's point is the source's too. The readout gives the raw
    // differences, not the scaled ones.
    const json readout = Parsed(session.CompareReadout("third", 2, 3, -1, 0));
    EXPECT_EQ(readout["third"], json({{"x", 2}, {"y", 3}}));
    EXPECT_EQ(readout["source"], readout["third"]);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(readout["difference"][k], std::abs(channel(result.Pixel(2, 3), k) - channel(source.Pixel(2, 3), k)));
}

// The explanation as the page gets it: in the language asked for, its steps
// with their numbers and grids, the last number the value the store keeps;
// a pixel off the result is refused with the engine's words.
TEST_F(WebSessionTest, AnExplanationEndsInTheStoredValueInThePagesLanguage)
{
    ASSERT_TRUE(Parsed(session.OpenRgba("p.png", 9, 7, RgbaOf(PatternPicture(9, 7)), "no"))["ok"].get<bool>());
    Run("smooth");
    // Explain takes x, y, the channel (1 is green) and the language.
    const json en = Parsed(session.Explain(4, 2, 1, "en"));
    ASSERT_TRUE(en["ok"].get<bool>()) << en.dump();
    EXPECT_EQ(en["commandLine"], "smooth");
    // The smoothing keeps no channel values: its value is the lower box's.
    EXPECT_EQ(en["place"], "resultPicture");
    const int stored = Bitmap::Green(session.Store().ResultPicture().Pixel(4, 2));
    EXPECT_EQ(en["steps"].back()["numbers"].back()["value"].get<double>(), stored);
    EXPECT_EQ(en["value"].get<double>(), stored);
    // Smoothing works over a 3 x 3 neighbourhood, so one step must carry a grid of 9 cells, 3
    // wide.
    const bool hasGrid = std::any_of(en["steps"].begin(), en["steps"].end(), [](const json& step) {
        return step["gridColumns"] == 3 && step["grid"].size() == 9;
    });
    EXPECT_TRUE(hasGrid);
    EXPECT_NE(en["text"].get<std::string>().find("smooth: pixel (4, 2), green"), std::string::npos);
    // The two languages differ in their words but not in their steps.
    const json zh = Parsed(session.Explain(4, 2, 1, "zh"));
    EXPECT_NE(zh["formula"], en["formula"]);
    EXPECT_EQ(zh["steps"].size(), en["steps"].size());

    // x = 9 is past the 9-wide result and is refused in the answer. Channel 3 and the language fr
    // throw instead.
    const json outside = Parsed(session.Explain(9, 0, 0, "en"));
    EXPECT_FALSE(outside["ok"].get<bool>());
    EXPECT_EQ(outside["message"]["kind"], "PointOutsideResult");
    EXPECT_THROW(session.Explain(0, 0, 3, "en"), std::invalid_argument);
    EXPECT_THROW(session.Explain(0, 0, 0, "fr"), std::invalid_argument);
}

// The demo picture opens as the desktop opens it: a bitmap file by name, one
// step whose line a script replays from the same bytes.
TEST_F(WebSessionTest, TheNotchDemoOpensFromAFileOfItsName)
{
    const json opened = Parsed(session.OpenNotchDemo());
    ASSERT_TRUE(opened["ok"].get<bool>()) << opened.dump();
    // The demo is opened as a file in the session's folder, and its recorded line ends with that
    // name and fit=no.
    EXPECT_TRUE(opened["line"].get<std::string>().ends_with("/notch-demo.bmp fit=no")) << opened["line"];
    EXPECT_EQ(session.Picture("upper"), RgbaOf(NotchDemoPicture()));
    EXPECT_EQ(opened["state"]["source"]["name"], "notch-demo.bmp");
    Run("smooth");
    // The bare name in the open line reads the same file the demo wrote, so the upper box is the
    // demo picture again.
    EXPECT_TRUE(Run("open notch-demo.bmp")["ok"].get<bool>());
    EXPECT_EQ(session.Picture("upper"), RgbaOf(NotchDemoPicture()));
}

// The page's measurements are the files the export commands write for the
// same shapes; a shape past the edge is clipped and says so, one of no length
// or wholly outside is refused, and none of them changes the store.
TEST_F(WebSessionTest, MeasurementsAreTheExportsFiles)
{
    ASSERT_TRUE(Parsed(session.OpenBmp("p.bmp", EncodeBmp24(PatternPicture(40, 24)), "no"))["ok"].get<bool>());
    Run("smooth");
    const json before = State();
    // Runs an export line that writes m.csv into the session's folder and gives back the file's
    // text, the standard each measurement is held to.
    const auto exported = [this](const std::string& line) {
        const json ran = Run(line);
        EXPECT_TRUE(ran["ok"].get<bool>()) << line << ": " << ran.dump();
        return ReadText(folder.Path() + "/m.csv");
    };
    json profile = Parsed(session.LineProfileJson("result", 2, 3, 30, 20));
    ASSERT_TRUE(profile["ok"].get<bool>()) << profile.dump();
    EXPECT_FALSE(profile["clipped"].get<bool>());
    EXPECT_EQ(profile["text"], exported("export profile m.csv from=2,3 to=30,20 of=result"));
    // From (2, 3) to (30, 20) the longer side spans 28 pixels, so the profile takes 28 + 1 = 29
    // samples.
    EXPECT_EQ(profile["samples"].size(), 29u);
    // From x = -10 to 45 the line runs past both sides of the 40-wide picture, so it is clipped
    // with a notice. The export line has no of= and must still write the same text.
    profile = Parsed(session.LineProfileJson("source", -10, 5, 45, 5));
    EXPECT_TRUE(profile["clipped"].get<bool>());
    EXPECT_FALSE(profile["notice"]["en"].get<std::string>().empty());
    EXPECT_EQ(profile["text"], exported("export profile m.csv from=-10,5 to=45,5"));
    // Refused: a line of no length, a line wholly off the picture, and the ellipse 5, 5, 0, 9.
    for (const json& refused : {Parsed(session.LineProfileJson("source", 4, 4, 4, 4)),
                                Parsed(session.LineProfileJson("source", 50, 50, 60, 70)),
                                Parsed(session.RegionStatisticsJson("result", "ellipse", 5, 5, 0, 9))}) {
        EXPECT_FALSE(refused["ok"].get<bool>());
        EXPECT_FALSE(refused["message"]["zh"].get<std::string>().empty());
    }

    const json statistics = Parsed(session.RegionStatisticsJson("result", "ellipse", 3, 2, 17, 12));
    ASSERT_TRUE(statistics["ok"].get<bool>()) << statistics.dump();
    EXPECT_EQ(statistics["text"], exported("export stats m.csv region=3,2,17,12 shape=ellipse of=result"));
    // The statistics carry a 256-entry histogram per channel.
    EXPECT_EQ(statistics["histogram"][1].size(), 256u);

    const json distance = Parsed(session.PictureDistanceJson());
    EXPECT_TRUE(distance["comparable"].get<bool>());
    EXPECT_EQ(distance["text"], exported("export compare m.csv"));
    Run("linear a=0 b=255 c=0 d=255");
    // The mapping 0..255 onto 0..255 leaves the result equal to the source, so the PSNR prints as
    // inf.
    EXPECT_EQ(Parsed(session.PictureDistanceJson())["overall"]["psnrText"], "inf");
    Run("resize width=10 height=10");
    // A 10 x 10 result does not match the source's size, so no distance is computed and the MSE is
    // null.
    const json apart = Parsed(session.PictureDistanceJson());
    EXPECT_FALSE(apart["comparable"].get<bool>());
    EXPECT_TRUE(apart["overall"]["mse"].is_null());
    Parsed(session.Undo());
    Parsed(session.Undo());
    // Only linear and resize added undo levels. Two undos bring the count back, so neither the
    // measurements nor the exports added any.
    EXPECT_EQ(State()["history"]["undoLevels"], before["history"]["undoLevels"]);
    EXPECT_THROW(session.LineProfileJson("middle", 0, 0, 1, 1), std::invalid_argument);
}

TEST_F(WebSessionTest, ConvolutionPresetsAreLinesTheRunnerTakes)
{
    // A static call, needing no session: each preset gives a kernel, a divisor and an offset, and
    // the answer lists three borders.
    const json answer = Parsed(WebSession::ConvolutionPresetsJson());
    ASSERT_GE(answer["presets"].size(), 9u);
    EXPECT_EQ(answer["borders"].size(), 3u);
    for (const json& preset : answer["presets"]) {
        // The kernel is quoted in the line, as convolve's kernel parameter is written, and each
        // preset must pass CheckLine as a line the runner takes.
        const std::string line = "convolve kernel=\"" + preset["kernel"].get<std::string>() +
                                 "\" divisor=" + std::to_string(preset["divisor"].get<int>()) +
                                 " offset=" + std::to_string(preset["offset"].get<int>());
        EXPECT_TRUE(Parsed(session.CheckLine(line))["ok"].get<bool>()) << line;
    }
}
