/*
 * Checks the explanation of a result value against the value the store actually keeps. Session
 * pairs a PictureStore with an UndoHistory and drives both through the history, the same way a
 * shell runs commands. ExpectStoredValue is the shared check: the explained value must equal the
 * store's value at the explained place, and the text of the last step must end in that value. The
 * first two tests sweep every result-drawing command, several picture sizes, several ways of
 * holding the history, and many points. The later tests check hand-worked intermediate numbers,
 * diffuse's random draws, the kernel data against the operations, and the refusals.
 */
#include "StoreImage.h"
#include "TestSupport.h"
#include "engine/commands/Commands.h"
#include "engine/commands/ResultExplanation.h"
#include "engine/commands/Script.h"
#include "engine/commands/UndoHistory.h"
#include "engine/core/TransformBlock.h"
#include "engine/explain/OperationKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Draws three channel values per pixel from the shared generator, so each picture depends on the
// seed and on every draw made before it.
Bitmap RandomPicture(int width, int height, std::mt19937& random)
{
    return MakePicture(width, height, [&](int, int) {
        return Bitmap::Rgb(static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                           static_cast<int>(random() % 256));
    });
}

// A store with its history, driven as a shell drives them.
struct Session {
    // The history is bound to the store in its constructor. This works because store is declared
    // before history and is therefore built first.
    explicit Session(UndoHistory::Limits limits = {}) : history(store, limits) {}

    void Open(const Bitmap& picture)
    {
        // The open callback ignores the path and hands back the captured picture, so "picture.bmp"
        // below is only a name in the command line. The picture is captured by value, so the
        // callback does not depend on the caller's bitmap.
        const CommandContext context{[picture](const std::string&, OpenFit) { return Result<Bitmap>(picture); }};
        // A failed ASSERT only leaves this void helper, which is why callers wrap Open and Run in
        // ASSERT_NO_FATAL_FAILURE to stop the test.
        ASSERT_TRUE(history.Run(commands::Open()({"picture.bmp"}), context).IsOk());
    }
    void Run(const Invocation& invocation)
    {
        const CommandOutcome outcome = history.Run(invocation, {});
        ASSERT_TRUE(outcome.IsOk()) << invocation.Name() << ": " << outcome.message;
    }
    // Asks the explainer about point (x, y) in the given channel, on channel 0 by default. It
    // reads both the store and its history.
    ExplainOutcome Explain(int x, int y, int channel = 0) { return ExplainResult(store, history, {x, y, channel}); }

    PictureStore store;
    UndoHistory history;
};

// The value the explanation ends in is the one the store keeps there, and the
// last line ends in it.
void ExpectStoredValue(const PictureStore& store, const Explanation& explanation, const TransformBlock& block,
                       const std::string& where)
{
    const int x = explanation.x, y = explanation.y, c = explanation.channel;
    ASSERT_FALSE(explanation.steps.empty()) << where;
    const std::string& last = explanation.steps.back().text.en;
    // The explained place decides where the stored value is read: the channel value array, the
    // shown result picture, or a spectrum entry of the transform block.
    switch (explanation.place) {
    // DstPixels takes the row before the column, so y comes first here.
    case ExplainedPlace::ChannelValues: EXPECT_EQ(explanation.value, store.DstPixels(y, x, c)) << where; break;
    case ExplainedPlace::ResultPicture: {
        const std::uint32_t pixel = store.ResultPicture().Pixel(x, y);
        // Channel 0 is red and channel 1 is green; any other channel reads blue.
        const int shown = c == 0 ? Bitmap::Red(pixel) : c == 1 ? Bitmap::Green(pixel) : Bitmap::Blue(pixel);
        EXPECT_EQ(explanation.value, shown) << where;
        break;
    }
    case ExplainedPlace::Spectrum: {
        // Spectrum entries are stored column by column, block.h entries per column. For example,
        // with block.h = 8, entry (3, 4) sits at index 3 * 8 + 4 = 28.
        const Complex entry = store.SpectrumBuf[static_cast<std::size_t>(c)][static_cast<std::size_t>(x) * block.h + y];
        // Comparing the bit patterns demands the exact same double, so even a last-bit difference
        // in the explained arithmetic fails.
        EXPECT_EQ(BitCast<std::uint64_t>(explanation.value), BitCast<std::uint64_t>(entry.re)) << where;
        EXPECT_EQ(BitCast<std::uint64_t>(explanation.imaginary), BitCast<std::uint64_t>(entry.im)) << where;
        break;
    }
    }
    // For a spectrum entry, the last line must end in the imaginary part, while the real part is
    // still checked above.
    const std::string value =
        NumberText(explanation.place == ExplainedPlace::Spectrum ? explanation.imaginary : explanation.value);
    // The min keeps substr's start at or above 0 when the line is shorter than the number. The
    // comparison then fails instead of throwing.
    EXPECT_EQ(last.substr(last.size() - std::min(last.size(), value.size())), value) << where << ": " << last;
}

// One command to explain: the invocations it needs after the open, and whether it is explained at
// entries of the transform block instead of pixels of the result picture.
struct ExplainedCommand {
    const char* name;
    std::vector<Invocation> steps; // after the open; the last one draws the result explained
    bool entries = false;          // explained at spectrum entries of the block
};

// The helper lambdas build invocations from typed parameters. When the steps are several, the
// earlier ones prepare what the last step reads, such as an FFT before a filter.
std::vector<ExplainedCommand> EveryExplainedCommand()
{
    using namespace commands;
    const auto filter = [](FilterKind kind, FilterOperation operation, int d0, int d1, int n, FilterDistance distance) {
        return FrequencyFilter()({kind, operation, d0, d1, n, distance});
    };
    const auto pseudo = [](PseudoColourMask red, PseudoColourMask green, PseudoColourMask blue,
                           FilterDistance distance) {
        return FrequencyPseudoColour()({{red, green, blue}, distance});
    };
    const auto mask = [](std::string_view shapes, int soft, MaskSymmetry symmetry) {
        return FrequencyMask()({ParseMaskShapes(shapes).shapes, soft, symmetry});
    };
    const auto convolve = [](const char* kernel, int divisor, int offset, ConvolutionBorder border) {
        ConvolveParams params{{}, divisor, offset, border};
        // The kernel text gives one row per semicolon-separated part, as the case names' sizes
        // show. The test expects ReadKernel to return false for each of these texts and reports
        // the text otherwise.
        EXPECT_FALSE(ReadKernel(kernel, params.kernel)) << kernel;
        return Convolve()(params);
    };
    using M = PseudoColourMask;
    return {
        {"desaturate", {Desaturate()({})}},
        {"gray-pseudo-colour", {GrayPseudoColour()({})}},
        {"linear", {Linear()({30, 200, 10, 240})}},
        {"linear a = b", {Linear()({100, 100, 50, 60})}},
        {"nonlinear log", {Nonlinear()({NonlinearCurve::Logarithmic, 10, 3, 2, 50})}},
        {"nonlinear exp", {Nonlinear()({NonlinearCurve::Exponential, 20, 2, 7, 1})}},
        {"equalize", {Equalize()({})}},
        {"smooth", {Smooth()({})}},
        {"sharpen", {Sharpen()({})}},
        {"gradient hv 2", {Gradient()({GradientOperator::HorizontalVertical, 2, 40, 0, 0})}},
        {"gradient roberts 5", {Gradient()({GradientOperator::Roberts, 5, 30, 250, 10})}},
        {"gradient hv 3", {Gradient()({GradientOperator::HorizontalVertical, 3, 60, 200, 0})}},
        {"laplacian f-v2f", {Laplacian()({LaplacianResult::Sharpened})}},
        {"laplacian after smoothing", {Smooth()({}), Laplacian()({LaplacianResult::Laplacian})}},
        {"emboss", {Emboss()({})}},
        {"diffuse twice", {Diffuse()({}), Diffuse()({})}},
        {"convolve 5 x 5, mirror",
         {convolve("1 -2 3 0 1; 4 0 -1 2 2; 1 1 9 1 1; 0 3 -5 2 1; 7 0 0 0 -7", -3, 50, ConvolutionBorder::Mirror)}},
        {"convolve 9 x 1, replicate", {convolve("1;2;3;4;5;4;3;2;1", 25, 0, ConvolutionBorder::Replicate)}},
        {"convolve 1 x 1, zero", {convolve("3", 2, -20, ConvolutionBorder::Zero)}},
        {"resize", {Resize()({7, 5})}},
        {"resize wide", {Resize()({300, 2})}},
        {"fft", {Fft()({})}},
        {"ifft", {Fft()({}), Ifft()({})}},
        {"dct", {Dct()({})}},
        {"idct", {Dct()({}), Idct()({})}},
        {"walsh", {Walsh()({})}},
        {"iwalsh", {Walsh()({}), Iwalsh()({})}},
        {"ideal low-pass",
         {Fft()({}), filter(FilterKind::Ideal, FilterOperation::Smooth, 3, 1, 0, FilterDistance::Corner)},
         true},
        {"Butterworth high-pass, centred",
         {Fft()({}), filter(FilterKind::Butterworth, FilterOperation::Sharpen, 2, 1, 2, FilterDistance::Centred)},
         true},
        {"exponential after a trapezoid",
         {Fft()({}), filter(FilterKind::Trapezoid, FilterOperation::Smooth, 2, 6, 0, FilterDistance::Corner),
          filter(FilterKind::Exponential, FilterOperation::Smooth, 4, 1, 3, FilterDistance::Centred)},
         true},
        {"pseudo-colour", {Fft()({}), pseudo(M::LowPass, M::HighPass, M::BandPass, FilterDistance::Corner)}, true},
        {"pseudo-colour after a filter, centred",
         {Fft()({}), filter(FilterKind::Ideal, FilterOperation::Sharpen, 1, 1, 0, FilterDistance::Corner),
          pseudo(M::BandPass, M::LowPass, M::HighPass, FilterDistance::Centred)},
         true},
        {"frequency mask, soft and symmetric",
         {Fft()({}),
          mask("keep circle 0,0 6; remove ring 0,0 0 1; remove brush 1 -3,-2 4,3", 2, MaskSymmetry::Symmetric)},
         true},
        {"one-sided frequency mask after a filter",
         {Fft()({}), filter(FilterKind::Butterworth, FilterOperation::Smooth, 3, 1, 1, FilterDistance::Centred),
          mask("remove rectangle -2,-1 3,2; keep circle 0,0 9", 0, MaskSymmetry::OneSided)},
         true},
    };
}

// How the history holds the past when the value is explained.
struct HistoryCase {
    const char* name;
    // These are handed to the session's UndoHistory. An empty brace uses the default limits the
    // workbench runs with.
    UndoHistory::Limits limits;
    // After the command: undo and redo it (with a snapshot of every state,
    // redo puts the state back without running the command), or open another
    // picture (the source is then read from the history).
    bool undoRedo = false;
    bool openAfter = false;
};

} // namespace

// For every command that draws a result, on random pictures of several sizes
// (1 x 1 and odd ones), at the corners, the middle and random pixels or
// entries in every channel: the explanation ends in the value the store
// keeps, having read what the command read wherever the history keeps it.
TEST(ResultExplanation, EveryCommandsExplanationEndsInTheStoredValue)
{
    // Each way of holding the past must still let the explainer read the command's own input,
    // because inputsKept is expected to be true in all three.
    const HistoryCase histories[] = {
        {"as the workbench keeps it", {}},
        {"a snapshot of every state, undone and redone", {std::size_t{352} << 20, 50, 1000, 0.0}, true},
        {"another picture opened after", {}, false, true},
    };
    struct Size {
        int width, height;
    };
    // The 1 x 1 picture makes every corner and the middle the same point (0, 0). Odd sizes
    // exercise transform blocks that are larger than the picture.
    const Size sizes[] = {{1, 1}, {2, 3}, {5, 7}, {16, 9}, {33, 20}};
    // A fixed seed makes the pictures, points and channels the same on every run, so a failure can
    // be reproduced.
    std::mt19937 random(29);
    // One history for all the commands: a history's end waits for its filler
    // thread, which runs at idle priority.
    for (const HistoryCase& history : histories) {
        // A fresh random picture is opened for each command and size, so every case starts from
        // its own source within the one session.
        Session session(history.limits);
        for (const ExplainedCommand& command : EveryExplainedCommand())
            for (const Size size : sizes) {
                const std::string where = std::string(command.name) + ", " + history.name + ", " +
                                          std::to_string(size.width) + " x " + std::to_string(size.height);
                ASSERT_NO_FATAL_FAILURE(session.Open(RandomPicture(size.width, size.height, random)));
                for (const Invocation& step : command.steps)
                    ASSERT_NO_FATAL_FAILURE(session.Run(step)) << where;
                // With the snapshot limits, the redo restores the stored state from the snapshot.
                // The explanation must then agree with the restored values.
                if (history.undoRedo) {
                    ASSERT_TRUE(session.history.Undo().IsOk()) << where;
                    ASSERT_TRUE(session.history.Redo().IsOk()) << where;
                }
                // The later open replaces the source but leaves the result, so the points and
                // expected values still refer to the command's result.
                if (history.openAfter) {
                    ASSERT_NO_FATAL_FAILURE(session.Open(RandomPicture(3, 2, random)));
                }
                // The block comes from the size of the picture the command ran on, not from the 3
                // x 2 picture that may have been opened after it.
                const TransformBlock block = TransformBlockOf(size.width, size.height);
                const int w = command.entries ? block.w : session.store.ResultPicture().Width();
                const int h = command.entries ? block.h : session.store.ResultPicture().Height();
                // Points are the four corners and the middle, for example (0, 0), (32, 0), (0,
                // 19), (32, 19) and (16, 10) for a 33 x 20 result.
                std::vector<std::pair<int, int>> points{{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, h / 2}};
                for (int k = 0; k < 4; ++k)
                    points.push_back({static_cast<int>(random() % w), static_cast<int>(random() % h)});
                for (const auto& [x, y] : points) {
                    const int channel = static_cast<int>(random() % 3);
                    const std::string at = where + " at (" + std::to_string(x) + ", " + std::to_string(y) +
                                           ") channel " + std::to_string(channel);
                    const ExplainOutcome outcome = session.Explain(x, y, channel);
                    ASSERT_TRUE(outcome.explanation) << at << ": " << outcome.refusal.Text();
                    EXPECT_TRUE(outcome.explanation->inputsKept) << at;
                    // The explanation must name the command that drew the result, formatted just
                    // as a script line would be.
                    EXPECT_EQ(outcome.explanation->commandLine, FormatCommandLine(command.steps.back())) << at;
                    ExpectStoredValue(session.store, *outcome.explanation, block, at);
                }
            }
    }
}

// The largest pictures: the transforms and a filter at the block's corners,
// from the transform's own first pass, and again after undo and redo have
// put the state back from a snapshot (the pass is made again).
TEST(ResultExplanation, LargestPicturesEndInTheStoredValueBeforeAndAfterUndo)
{
    using namespace commands;
    std::mt19937 random(1024);
    // The largest picture the store accepts. The fixed points below, up to (1023, 1023), must lie
    // inside the transform block, or the assertion on the explanation fails.
    const Bitmap picture = RandomPicture(MaxSide, MaxSide, random);
    const TransformBlock block = TransformBlockOf(MaxSide, MaxSide);
    const std::vector<std::pair<const char*, std::vector<Invocation>>> cases{
        {"ifft", {Fft()({}), Ifft()({})}},
        {"idct", {Dct()({}), Idct()({})}},
        {"filter", {Fft()({}), FrequencyFilter()({FilterKind::Butterworth, FilterOperation::Smooth, 40, 1, 2})}},
    };
    for (const auto& [name, steps] : cases) {
        // Each case gets its own session with the snapshot limits, so the redo puts the state back
        // from a snapshot rather than by running the command again.
        Session session({std::size_t{352} << 20, 50, 1000, 0.0});
        ASSERT_NO_FATAL_FAILURE(session.Open(picture));
        for (const Invocation& step : steps)
            ASSERT_NO_FATAL_FAILURE(session.Run(step));
        // Round 0 explains the state left by the commands' own run. The undo and redo at the end
        // of round 0 replace that state, so round 1 checks the same points against the restored
        // state.
        for (int round = 0; round < 2; ++round) {
            // Two corners of the block, the end of its first row, and an inner entry, all in
            // channel 2.
            for (const auto& [x, y] : {std::pair{0, 0}, std::pair{1023, 1023}, std::pair{1023, 0}, std::pair{517, 3}}) {
                const ExplainOutcome outcome = session.Explain(x, y, 2);
                ASSERT_TRUE(outcome.explanation) << name << ": " << outcome.refusal.Text();
                EXPECT_TRUE(outcome.explanation->inputsKept) << name;
                ExpectStoredValue(session.store, *outcome.explanation, block,
                                  std::string(name) + " round " + std::to_string(round));
            }
            ASSERT_TRUE(session.history.Undo().IsOk());
            ASSERT_TRUE(session.history.Redo().IsOk());
        }
    }
}

namespace {

// A picture of one gray level everywhere but where `value` says otherwise.
Bitmap Gray(int width, int height, const std::function<int(int x, int y)>& value)
{
    return MakePicture(width, height, [&](int x, int y) {
        const int v = value(x, y);
        return Bitmap::Rgb(v, v, v);
    });
}

// One hand-worked case: a picture, the commands run on it, and the point and channel explained
// after the last command.
struct WorkedCase {
    const char* name;
    Bitmap picture;
    std::vector<Invocation> steps;
    int x, y, channel;
    // Numbers the steps show, by name, in the order they come.
    std::vector<ExplanationNumber> numbers;
};

} // namespace

// A few values worked out by hand per kind of operation: the steps show the
// numbers the operation computes on the way, and end in its result.
TEST(ResultExplanation, HandWorkedValuesShowTheirNumbersOnTheWay)
{
    using namespace commands;
    // A single pixel lets desaturate's weighted sum be worked by hand: 200 * 0.3f + 100 * 0.59f +
    // 50 * 0.11f, plus 0.5.
    const Bitmap single = MakePicture(1, 1, [](int, int) { return Bitmap::Rgb(200, 100, 50); });
    // The expected numbers follow from each picture. In the corner smoothing, four pixels of 90
    // sum to 360 and divide by 9 to 40, so neighbours outside the picture count as 0. The upper
    // linear segment maps 200 to 200 + 50 * 55 / 105 ≈ 226.19, truncated to 226. The resize to 7 x
    // 5 reads column 6 * 300 / 7 → 257 and row 4 * 200 / 5 = 160, where the gradient holds (257 +
    // 160) % 256 = 161. The emboss sums already include 128, as -255 + 128 = -127 shows.
    const WorkedCase cases[] = {
        // The single-precision weights make 124.4999997, not 124.5: 124, not 125.
        {"desaturate",
         single,
         {Desaturate()({})},
         0,
         0,
         1,
         {{"luminance + 0.5", 200.0 * double{0.3f} + 100.0 * double{0.59f} + 50.0 * double{0.11f} + 0.5},
          {"gray", 124}}},
        {"smooth 18 / 9",
         Gray(3, 3, [](int x, int y) { return x == 1 && y == 1   ? 10
                                              : x == 2 && y == 2 ? 8
                                                                 : 0; }),
         {Smooth()({})},
         1,
         1,
         0,
         {{"sum", 18}, {"quotient", 2}, {"stored", 2}}},
        {"smooth at a corner",
         Gray(2, 2, [](int, int) { return 90; }),
         {Smooth()({})},
         0,
         0,
         0,
         {{"sum", 360}, {"quotient", 40}}},
        {"sharpen 3 against 0",
         Gray(2, 2, [](int x, int y) { return x == 1 && y == 1 ? 3 : 0; }),
         {Sharpen()({})},
         1,
         1,
         0,
         {{"f", 3}, {"u", 0}, {"weighted sum", 4.5}, {"truncated", 4}, {"stored", 4}}},
        {"sharpen 0 against 3",
         Gray(2, 2, [](int x, int y) { return x == 0 && y == 0 ? 3 : 0; }),
         {Sharpen()({})},
         1,
         1,
         0,
         {{"weighted sum", -1.5}, {"truncated", -1}, {"limited", 0}}},
        {"sharpen 255 against 0, first column",
         Gray(1, 1, [](int, int) { return 255; }),
         {Sharpen()({})},
         0,
         0,
         0,
         {{"u", 0}, {"weighted sum", 382.5}, {"truncated", 382}, {"limited", 255}}},
        {"laplacian 1 against 0, 0, 0, 2",
         Gray(3, 3, [](int x, int y) { return x == 1 && y == 1   ? 1
                                              : x == 2 && y == 1 ? 2
                                                                 : 0; }),
         {Laplacian()({LaplacianResult::Sharpened})},
         1,
         1,
         0,
         {{"s", 3}, {"s / 5", 0}, {"V", -5}, {"g", 6}}},
        {"laplacian V2f",
         Gray(3, 3, [](int x, int y) { return x == 1 && y == 1 ? 100 : 0; }),
         {Laplacian()({LaplacianResult::Laplacian})},
         1,
         1,
         0,
         {{"V", -400}, {"g", -273}, {"limited", 0}}},
        {"emboss 10 against 100",
         Gray(2, 2, [](int x, int y) { return x == 1 && y == 1 ? 100 : 10; }),
         {Emboss()({})},
         0,
         0,
         0,
         {{"sum", 38}, {"absolute", 38}}},
        {"emboss 0 against 255",
         Gray(2, 2, [](int x, int y) { return x == 1 && y == 1 ? 255 : 0; }),
         {Emboss()({})},
         0,
         0,
         0,
         {{"sum", -127}, {"absolute", 127}}},
        {"Roberts across an edge",
         Gray(4, 2, [](int x, int) { return x >= 2 ? 200 : 0; }),
         {Gradient()({GradientOperator::Roberts, 1, 0, 0, 0})},
         1,
         0,
         0,
         {{"G", 400}, {"g", 255}}},
        {"gradient method 2 below T",
         Gray(2, 2, [](int x, int) { return x == 1 ? 30 : 20; }),
         {Gradient()({GradientOperator::HorizontalVertical, 2, 50, 0, 0})},
         0,
         0,
         0,
         {{"G", 10}, {"T", 50}, {"g", 20}}},
        {"equalize",
         MakePicture(2, 2, [](int x, int y) { return Bitmap::Rgb(x + y == 0 ? 0
                                                                 : y == 0   ? 10
                                                                            : 255,
                                                                 0, 0); }),
         {Equalize()({})},
         1,
         0,
         0,
         {{"count", 1}, {"fraction", 0.25}, {"cumulative fraction", 0.5}, {"scaled", 127.5}, {"truncated", 127}}},
        {"linear middle segment",
         Gray(1, 1, [](int, int) { return 100; }),
         {Linear()({50, 150, 20, 200})},
         0,
         0,
         0,
         {{"g", 110}, {"truncated", 110}}},
        {"linear upper segment",
         Gray(1, 1, [](int, int) { return 200; }),
         {Linear()({50, 150, 20, 200})},
         0,
         0,
         0,
         {{"g", 200 + 50.0 * 55 / 105}, {"truncated", 226}}},
        {"nonlinear exp beyond the 32-bit range",
         Gray(1, 1, [](int, int) { return 255; }),
         {Nonlinear()({NonlinearCurve::Exponential, 0, 255, 255, 1})},
         0,
         0,
         0,
         {{"truncated", 2147483647}}},
        {"resize 300 x 200 to 7 x 5",
         Gray(300, 200, [](int x, int y) { return (x + y) % 256; }),
         {Resize()({7, 5})},
         6,
         4,
         0,
         {{"column", 257}, {"row", 160}, {"value", (257 + 160) % 256}}},
        {"gray-pseudo-colour cyan to green",
         Gray(1, 1, [](int, int) { return 100; }),
         {GrayPseudoColour()({})},
         0,
         0,
         2,
         {{"128 - v", 28}, {"product", 28 * 255}, {"blue", 28 * 255 / 64}}},
        {"fft of one pixel", single, {Fft()({})}, 0, 0, 0, {{"re", 200}, {"im", 0}, {"|F|", 200}, {"0.02 |F|", 4}}},
        // The difference of the pair, divided by √2 as the last butterfly divides it.
        {"walsh of two pixels",
         Gray(2, 1, [](int x, int) { return x == 0 ? 10 : 4; }),
         {Walsh()({})},
         1,
         0,
         0,
         {{"W", 6 / std::sqrt(2.0)}, {"truncated", 4}}},
        {"ideal low-pass at its edge",
         PatternPicture(8, 8),
         {Fft()({}), FrequencyFilter()({FilterKind::Ideal, FilterOperation::Smooth, 5, 1, 0})},
         3,
         4,
         0,
         {{"D", 5}, {"H", 0}, {"re'", 0}, {"im'", 0}}},
        {"centred distance",
         PatternPicture(8, 8),
         {Fft()({}),
          FrequencyFilter()({FilterKind::Ideal, FilterOperation::Sharpen, 3, 1, 0, FilterDistance::Centred})},
         7,
         6,
         1,
         {{"du", 1}, {"dv", 2}, {"D", std::sqrt(5.0)}, {"H", 0}}},
        {"pseudo-colour's far zone keeps the part",
         PatternPicture(8, 8),
         {Fft()({}), FrequencyPseudoColour()(
                         {{PseudoColourMask::HighPass, PseudoColourMask::LowPass, PseudoColourMask::BandPass}})},
         7,
         7,
         0,
         {{"M", std::sqrt(128.0)}, {"D", std::sqrt(98.0)}, {"factor", 1}}},
    };
    // One session serves every case, and each case opens its own picture first, so no state from
    // the previous case is read.
    Session session;
    for (const WorkedCase& test : cases) {
        ASSERT_NO_FATAL_FAILURE(session.Open(test.picture));
        for (const Invocation& step : test.steps)
            ASSERT_NO_FATAL_FAILURE(session.Run(step)) << test.name;
        const ExplainOutcome outcome = session.Explain(test.x, test.y, test.channel);
        ASSERT_TRUE(outcome.explanation) << test.name << ": " << outcome.refusal.Text();
        const Explanation& explanation = *outcome.explanation;
        // Each number is found in a step after the one of the number before.
        std::size_t from = 0;
        for (const ExplanationNumber& expected : test.numbers) {
            bool found = false;
            for (std::size_t s = from; s < explanation.steps.size() && !found; ++s) {
                const double shown = explanation.steps[s].Number(expected.name);
                // A step that shows no number by that name gives NaN, so the search moves on to
                // the next step.
                if (!std::isnan(shown)) {
                    EXPECT_DOUBLE_EQ(shown, expected.value) << test.name << ": " << expected.name;
                    found = true;
                    // The next number's search resumes at this same step, so two consecutive
                    // numbers may both be found in one step.
                    from = s;
                }
            }
            EXPECT_TRUE(found) << test.name << ": no step shows " << expected.name;
        }
        // The block passed here matters only for spectrum cases. It is taken from the picture's
        // own size, as the transform used it.
        ExpectStoredValue(session.store, explanation, TransformBlockOf(test.picture.Width(), test.picture.Height()),
                          test.name);
    }
}

// Diffuse's draws are the generator's, as the run drew them for the pixel.
TEST(ResultExplanation, DiffusesDrawsAreTheRunsOwn)
{
    std::mt19937 random(7);
    Session session;
    ASSERT_NO_FATAL_FAILURE(session.Open(RandomPicture(13, 11, random)));
    ASSERT_NO_FATAL_FAILURE(session.Run(commands::Diffuse()({})));
    ASSERT_NO_FATAL_FAILURE(session.Run(commands::Diffuse()({})));
    // The run keeps two draws per pixel, row by row across the 13 columns: dr first, then dc. For
    // example, pixel (12, 10) is number 10 * 13 + 12 = 142, so its draws are at 284 and 285.
    const std::vector<std::uint8_t>& draws = session.store.Scratch.diffuseDraws;
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{12, 10}, std::pair{5, 9}}) {
        const ExplainOutcome outcome = session.Explain(x, y, 1);
        ASSERT_TRUE(outcome.explanation);
        // The draws are expected in the explanation's second step.
        const ExplanationStep& drawn = outcome.explanation->steps[1];
        const std::size_t pixel = static_cast<std::size_t>(y) * 13 + x;
        EXPECT_EQ(drawn.Number("dr"), draws[2 * pixel]);
        EXPECT_EQ(drawn.Number("dc"), draws[2 * pixel + 1]);
    }
}

// The kernels as data are what the operations compute: each weighs a random
// neighbourhood, and its rule makes the stored value of it.
TEST(ResultExplanation, KernelsAndTheirRulesGiveTheOperationsValues)
{
    std::mt19937 random(3);
    Session session;
    ASSERT_NO_FATAL_FAILURE(session.Open(RandomPicture(9, 7, random)));
    // Applies a 3 x 3 kernel whose weights are stored row by row, with dy as the outer loop, over
    // channel 0 of the source around (x, y).
    const auto weighted = [&](const OperationKernel& kernel, int x, int y) {
        double sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                sum += kernel.weights[static_cast<std::size_t>((dy + 1) * 3 + dx + 1)] *
                       session.store.SrcPixels(y + dy, x + dx, 0);
        return sum;
    };
    const auto shown = [&](int x, int y) { return Bitmap::Red(session.store.ResultPicture().Pixel(x, y)); };
    // Only the inner pixels of the 9 x 7 picture are checked, so the whole 3 x 3 neighbourhood
    // lies inside it. The source is read before each point's runs.
    for (int y = 1; y < 6; ++y)
        for (int x = 1; x < 8; ++x) {
            const int f = session.store.SrcPixels(y, x, 0);
            const int cross = session.store.SrcPixels(y - 1, x, 0) + session.store.SrcPixels(y + 1, x, 0) +
                              session.store.SrcPixels(y, x - 1, 0) + session.store.SrcPixels(y, x + 1, 0) + f;
            ASSERT_NO_FATAL_FAILURE(session.Run(commands::Smooth()({})));
            // Smoothing truncates the weighted sum to an integer, then divides by 9 in integer
            // arithmetic.
            EXPECT_EQ(shown(x, y), static_cast<int>(weighted(KernelOf(KernelOperation::Smooth), x, y)) / 9);
            ASSERT_NO_FATAL_FAILURE(session.Run(commands::Sharpen()({})));
            // Sharpening clamps the truncated weighted sum to a channel value.
            EXPECT_EQ(shown(x, y), ClampChannel(static_cast<int>(weighted(KernelOf(KernelOperation::Sharpen), x, y))));
            ASSERT_NO_FATAL_FAILURE(session.Run(commands::Emboss()({})));
            // Emboss adds 128 to the truncated sum, takes the absolute value, and caps it at 255.
            // For example, a sum of -255 becomes |-127| = 127.
            EXPECT_EQ(
                shown(x, y),
                std::min(std::abs(static_cast<int>(weighted(KernelOf(KernelOperation::Emboss), x, y)) + 128), 255));
            // V is the kernel's sum less s mod 5, s the cross of five.
            ASSERT_NO_FATAL_FAILURE(session.Run(commands::Laplacian()({LaplacianResult::Laplacian})));
            // The shown value is V + 127, clamped. In the worked case, V = -400 gives -273, which
            // is limited to 0.
            const int v = static_cast<int>(weighted(LaplacianKernel(LaplacianResult::Laplacian), x, y)) - cross % 5;
            EXPECT_EQ(shown(x, y), ClampChannel(v + 127));
            ASSERT_NO_FATAL_FAILURE(session.Run(commands::Laplacian()({LaplacianResult::Sharpened})));
            // The sharpened form adds s mod 5 where the Laplacian subtracts it.
            EXPECT_EQ(shown(x, y),
                      ClampChannel(static_cast<int>(weighted(LaplacianKernel(LaplacianResult::Sharpened), x, y)) +
                                   cross % 5));
        }
}

// What is refused, and why; and what the explanation says when the picture
// the command read is gone.
TEST(ResultExplanation, RefusesWithoutAResultOrOutsideItAndSaysWhenItsInputsAreGone)
{
    using Kind = CommandMessage::Kind;
    std::mt19937 random(11);
    {
        Session session;
        // Before anything has run, only the built-in result is shown, and there is nothing to
        // explain.
        EXPECT_EQ(session.Explain(0, 0).refusal.kind, Kind::NothingToExplain) << "the built-in result";
        ASSERT_NO_FATAL_FAILURE(session.Open(RandomPicture(5, 4, random)));
        EXPECT_EQ(session.Explain(0, 0).refusal.kind, Kind::NothingToExplain) << "an open draws no result";
        ASSERT_NO_FATAL_FAILURE(session.Run(commands::Smooth()({})));
        const ExplainOutcome outside = session.Explain(5, 0);
        EXPECT_FALSE(outside.explanation);
        // The refusal carries the point and the result's 5 x 4 size. Column 5 is one past the last
        // column.
        EXPECT_EQ(outside.refusal, (CommandMessage{Kind::PointOutsideResult, {5, 0, 5, 4}, {"explain"}}));
        EXPECT_EQ(outside.refusal.Text(), "explain: (5, 0) lies outside the result (5 x 4 pixels)");
        // A resize to width 0 leaves an empty result, so even (0, 0) lies outside it.
        ASSERT_NO_FATAL_FAILURE(session.Run(commands::Resize()({0, 3})));
        EXPECT_EQ(session.Explain(0, 0).refusal.kind, Kind::PointOutsideResult) << "an empty result";
    }
    {
        Session session;
        ASSERT_NO_FATAL_FAILURE(session.Open(RandomPicture(6, 5, random)));
        ASSERT_NO_FATAL_FAILURE(session.Run(commands::Fft()({})));
        ASSERT_NO_FATAL_FAILURE(session.Run(commands::FrequencyFilter()({})));
        EXPECT_TRUE(session.Explain(3, 3).explanation);
        // A filter's result is explained at entries of the block, so an entry beyond the block is
        // refused, and the message names both explain and the filter.
        EXPECT_EQ(session.Explain(4, 0).refusal,
                  (CommandMessage{Kind::EntryOutsideBlock, {4, 0, 4, 4}, {"explain", "frequency-filter"}}));
    }
    {
        // The picture smoothing read was the result before it, taken over, and
        // nothing keeps it once another result is taken over.
        Session session({std::size_t{352} << 20, 50, 1000, 1e12});
        // Emboss's result, taken over, becomes what smoothing reads. The second take-over then
        // replaces it.
        ASSERT_NO_FATAL_FAILURE(session.Open(RandomPicture(6, 5, random)));
        ASSERT_NO_FATAL_FAILURE(session.Run(commands::Emboss()({})));
        ASSERT_NO_FATAL_FAILURE(session.Run(commands::UseResult()({})));
        ASSERT_NO_FATAL_FAILURE(session.Run(commands::Smooth()({})));
        ASSERT_NO_FATAL_FAILURE(session.Run(commands::UseResult()({})));
        const ExplainOutcome outcome = session.Explain(2, 3, 1);
        ASSERT_TRUE(outcome.explanation);
        // The explanation still comes, but it says the picture smoothing read is no longer kept.
        EXPECT_FALSE(outcome.explanation->inputsKept);
        // The default block suffices, because a smoothing result is not explained at spectrum
        // entries.
        ExpectStoredValue(session.store, *outcome.explanation, {}, "gone");
    }
    // Without a history there is no past to read.
    PictureStore store;
    // The explain command run directly on a store, with no history, refuses with the same reason
    // as a session with nothing drawn.
    EXPECT_EQ(Execute(store, commands::Explain()({0, 0, 0}), {}).reason.kind, Kind::NothingToExplain);
}
