// The custom convolution: its kernel text, its arithmetic against a plain
// nested-loop evaluation, its frame rules, and the described operations it
// reproduces.
#include "TestSupport.h"
#include "engine/commands/Commands.h"
#include "engine/commands/Script.h"
#include "engine/explain/ConvolutionExplanation.h"
#include "engine/neighbourhood/Convolution.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// ReadKernel returns no refusal on success; on a refusal the test is marked failed, but the partly
// filled kernel is still returned.
ConvolutionKernel Kernel(const std::string& text)
{
    ConvolutionKernel kernel;
    const std::optional<KernelRefusal> refusal = ReadKernel(text, kernel);
    EXPECT_FALSE(refusal) << text;
    return kernel;
}

// The braces follow ConvolveParams' field order: kernel, divisor, offset, border.
ConvolveParams Params(const std::string& kernel, int divisor, int offset, ConvolutionBorder border)
{
    return {Kernel(kernel), divisor, offset, border};
}

// Where a reference read lands: written apart from BorderIndex, by walking a
// mirrored index back step by step.
int ReferenceIndex(int at, int size, ConvolutionBorder border)
{
    if (at >= 0 && at < size)
        return at;
    // -1 stands for a read of 0, which Reference checks for.
    if (border == ConvolutionBorder::Zero)
        return -1;
    if (border == ConvolutionBorder::Replicate)
        return at < 0 ? 0 : size - 1;
    // Reflection repeats the edge pixel (-1 → 0, size → size - 1), and a single reflection can
    // overshoot on small sides, so it is repeated: side 1 at -4 goes to 3, -2, 1 and then 0.
    while (at < 0 || at >= size)
        at = at < 0 ? -1 - at : 2 * size - 1 - at;
    return at;
}

// The convolution of the opened picture at row r, column c, channel k,
// evaluated directly in 64 bits.
int Reference(const PictureStore& store, const ConvolveParams& p, int r, int c, int k)
{
    long long sum = 0;
    for (int i = 0; i < p.kernel.rows; ++i)
        for (int j = 0; j < p.kernel.columns; ++j) {
            // The kernel is centred on the pixel: with 3 rows, i = 0 reads the row above.
            const int y = ReferenceIndex(r + i - p.kernel.rows / 2, store.Height(), p.border);
            const int x = ReferenceIndex(c + j - p.kernel.columns / 2, store.Width(), p.border);
            sum += static_cast<long long>(p.kernel.At(i, j)) * (x < 0 || y < 0 ? 0 : store.SrcPixels(y, x, k));
        }
    // C++ division truncates toward zero, including with negative divisors such as -7, and the
    // offset is added after the division, not before.
    const long long value = sum / p.divisor + p.offset;
    return static_cast<int>(std::clamp(value, 0LL, 255LL));
}

Bitmap RandomPicture(int width, int height, std::mt19937& random)
{
    return MakePicture(width, height, [&](int, int) {
        // Many 0 and 255, which the limits and the large sums need.
        auto channel = [&] {
            // v runs over 0..299: under 20 gives 0, over 280 gives 255, and 256..280 wrap to
            // 0..24, so both limits occur often.
            const unsigned v = random() % 300;
            return v < 20 ? 0u : v > 280 ? 255u : v % 256;
        };
        return Bitmap::Rgb(static_cast<int>(channel()), static_cast<int>(channel()), static_cast<int>(channel()));
    });
}

// Opens the picture with SrcPixels 99 beyond it, so a read past an edge
// instead of by the frame rule shows.
void OpenWithGarbageAround(PictureStore& store, const Bitmap& picture)
{
    // The picture is opened first, and only then is the space around it overwritten; the loop
    // stops at MaxSide so that it stays inside the store's arrays.
    store.AcceptOpenedPicture(picture);
    for (int r = 0; r < std::min(MaxSide, picture.Height() + 10); ++r)
        for (int c = 0; c < std::min(MaxSide, picture.Width() + 10); ++c)
            if (r >= picture.Height() || c >= picture.Width())
                for (int k = 0; k < ChannelCount; ++k)
                    store.SrcPixels(r, c, k) = 99;
}

const char* BorderWord(ConvolutionBorder border)
{
    // Only used to name the frame rule in failure messages.
    return border == ConvolutionBorder::Zero ? "zero" : border == ConvolutionBorder::Replicate ? "replicate" : "mirror";
}

// Every size from 1 x 1 to 9 x 9 (all the sides a kernel of 9 overhangs),
// every frame rule, kernels that run in one pass and in two (separable),
// negative entries and divisors, offsets that push past both limits.
TEST(Convolution, MatchesADirectEvaluationOnEverySmallSizeAndFrameRule)
{
    const struct {
        const char* kernel;
        int divisor;
        int offset;
    } kernels[] = {
        {"3", 2, -20},
        {"1 1 1; 1 1 1; 1 1 1", 9, 0},
        {"-1 0 1; -2 0 2; -1 0 1", 1, 128},
        {"0 -1 0; -1 5 -1; 0 -1 0", 1, 0},
        {"2 -7 1; 0 9999 -3; 5 5 -9999", -7, 40},
        {"1 2 3 4 5 4 3 2 1", 25, 0},
        {"1; 2; 1; 0; -1; -2; -1", 3, 100},
        {"1 4 6 4 1; 4 16 24 16 4; 6 24 36 24 6; 4 16 24 16 4; 1 4 6 4 1", 256, 0},
        {"0 0 0; 0 0 0; 0 0 0", 5, 77},
    };
    std::mt19937 random(30);
    // A 9 x 9 kernel of random entries (no product of a column and a row) and
    // a separable one, with negative entries both.
    std::string dense;
    std::string separable;
    const int column[] = {1, -2, 3, 0, 5, -1, 2, 7, -3};
    const int row[] = {2, 1, -1, 4, 0, 3, -2, 1, 6};
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j < 9; ++j) {
            // Random entries in -20..20.
            dense += std::to_string(static_cast<int>(random() % 41) - 20) + " ";
            // Each entry is column[i] · row[j], so the kernel is the product of one column and one
            // row.
            separable += std::to_string(column[i] * row[j]) + " ";
        }
        // Rows are joined by ";" with none after the last, since a trailing ";" would be read as
        // an empty row and refused.
        dense += i < 8 ? ";" : "";
        separable += i < 8 ? ";" : "";
    }
    std::vector<ConvolveParams> cases;
    // Eleven kernels per frame rule, 33 cases in all, each run on every picture size.
    for (ConvolutionBorder border :
         {ConvolutionBorder::Zero, ConvolutionBorder::Replicate, ConvolutionBorder::Mirror}) {
        for (const auto& [kernel, divisor, offset] : kernels)
            cases.push_back(Params(kernel, divisor, offset, border));
        cases.push_back(Params(dense, 13, 128, border));
        cases.push_back(Params(separable, -40, 60, border));
    }
    PictureStore store;
    for (int height = 1; height <= 9; ++height)
        for (int width = 1; width <= 9; ++width) {
            // Each size gets a new random picture; the store is reused, and the area beyond the
            // picture is filled again.
            OpenWithGarbageAround(store, RandomPicture(width, height, random));
            for (const ConvolveParams& params : cases) {
                Convolve(store, params);
                const std::string where = std::to_string(width) + " x " + std::to_string(height) + ", " +
                                          KernelText(params.kernel) + " border=" + BorderWord(params.border);
                for (int r = 0; r < height; ++r)
                    for (int c = 0; c < width; ++c) {
                        // Pixel takes the column first; both the channel array and the drawn
                        // picture are checked, so the two outputs must agree.
                        const std::uint32_t shown = store.ResultPicture().Pixel(c, r);
                        const int drawn[] = {Bitmap::Red(shown), Bitmap::Green(shown), Bitmap::Blue(shown)};
                        for (int k = 0; k < ChannelCount; ++k) {
                            // Reference reads SrcPixels after Convolve has run, so the comparison
                            // also requires Convolve to leave the source unchanged.
                            const int expected = Reference(store, params, r, c, k);
                            ASSERT_EQ(store.DstPixels(r, c, k), expected) << where << " at " << c << ", " << r;
                            ASSERT_EQ(drawn[k], expected) << where << " at " << c << ", " << r;
                        }
                    }
            }
        }
}

// On a picture of the largest width, where rows are computed in blocks and
// split between workers.
TEST(Convolution, MatchesADirectEvaluationOnAFullWidthPicture)
{
    std::mt19937 random(31);
    PictureStore store;
    // The largest width with an odd number of rows; the columns checked include both the first
    // ones and 1021..1023.
    store.AcceptOpenedPicture(RandomPicture(MaxSide, 21, random));
    for (const ConvolveParams& params : {Params("1 2 -1 0 3; 0 -4 2 1 1; 5 0 0 0 -2", 3, 10, ConvolutionBorder::Mirror),
                                         Params("1 2 1; 2 4 2; 1 2 1", 16, 0, ConvolutionBorder::Replicate)}) {
        Convolve(store, params);
        for (int r = 0; r < store.Height(); ++r)
            for (int c : {0, 1, 2, 500, 1021, 1022, 1023})
                for (int k = 0; k < ChannelCount; ++k)
                    ASSERT_EQ(store.DstPixels(r, c, k), Reference(store, params, r, c, k)) << c << ", " << r;
    }
}

TEST(Convolution, MirrorRepeatsTheEdgePixelAndWrapsForSmallPictures)
{
    using B = ConvolutionBorder;
    // Indices -6..5 of a side of 3: 0 1 2 2 1 0 | 0 1 2 | 2 1 0.
    const int mirrored[] = {0, 1, 2, 2, 1, 0, 0, 1, 2, 2, 1, 0};
    for (int at = -6; at < 6; ++at)
        EXPECT_EQ(BorderIndex(at, 3, B::Mirror), mirrored[at + 6]) << at;
    // On a side of 1, every index maps to 0 under each frame rule.
    EXPECT_EQ(BorderIndex(-4, 1, B::Mirror), 0);
    EXPECT_EQ(BorderIndex(4, 1, B::Replicate), 0);
    EXPECT_EQ(BorderIndex(-1, 5, B::Replicate), 0);
    EXPECT_EQ(BorderIndex(7, 5, B::Replicate), 4);
    // The zero frame gives -1 outside the side and the index itself inside it.
    EXPECT_EQ(BorderIndex(5, 5, B::Zero), -1);
    EXPECT_EQ(BorderIndex(2, 5, B::Zero), 2);
}

// The smoothing's and sharpening's kernels give exactly those operations'
// results: everywhere with the zero frame (theirs), inside with the others.
// The emboss takes the absolute value, which a convolution cannot: its
// kernel agrees wherever f - f(lower right) + 128 is not negative.
TEST(Convolution, TheDescribedKernelsGiveTheDescribedOperations)
{
    std::mt19937 random(32);
    PictureStore store;
    PictureStore reference;
    // Both stores open the same picture: one runs the named operation, the other the convolution
    // with that operation's kernel.
    const Bitmap picture = RandomPicture(23, 17, random);
    store.AcceptOpenedPicture(picture);
    reference.AcceptOpenedPicture(picture);
    auto expectSame = [&](const char* name, ConvolutionBorder border, const std::function<bool(int r, int c)>& where) {
        for (int r = 0; r < picture.Height(); ++r)
            for (int c = 0; c < picture.Width(); ++c)
                if (where(r, c)) {
                    ASSERT_EQ(store.ResultPicture().Pixel(c, r), reference.ResultPicture().Pixel(c, r))
                        << name << " border=" << BorderWord(border) << " at " << c << ", " << r;
                }
    };
    const std::function<bool(int, int)> everywhere = [](int, int) { return true; };
    // The one-pixel frame is left out, because there a 3 x 3 kernel reads past the edge and the
    // frame rules differ.
    const std::function<bool(int, int)> inside = [&](int r, int c) {
        return r > 0 && c > 0 && r < picture.Height() - 1 && c < picture.Width() - 1;
    };
    // The comparisons rely on each operation and each Convolve call reading the opened picture
    // from SrcPixels, so nothing builds on an earlier result.
    Smooth(reference);
    for (ConvolutionBorder border :
         {ConvolutionBorder::Zero, ConvolutionBorder::Replicate, ConvolutionBorder::Mirror}) {
        Convolve(store, Params("1 1 1; 1 1 1; 1 1 1", 9, 0, border));
        expectSame("smooth", border, border == ConvolutionBorder::Zero ? everywhere : inside);
    }
    Sharpen(reference);
    for (ConvolutionBorder border :
         {ConvolutionBorder::Zero, ConvolutionBorder::Replicate, ConvolutionBorder::Mirror}) {
        // This kernel gives (3·f - f(upper left)) / 2.
        Convolve(store, Params("-1 0 0; 0 3 0; 0 0 0", 2, 0, border));
        expectSame("sharpen", border, border == ConvolutionBorder::Zero ? everywhere : inside);
        // The green channel array is also compared directly, apart from the packed result.
        for (int r = 0; r < picture.Height(); ++r)
            for (int c = 0; c < picture.Width(); ++c)
                if (border == ConvolutionBorder::Zero || inside(r, c)) {
                    ASSERT_EQ(store.DstPixels(r, c, 1), reference.DstPixels(r, c, 1)) << c << ", " << r;
                }
    }
    Emboss(reference);
    // This kernel gives f - f(lower right) + 128 with a zero frame.
    Convolve(store, Params("0 0 0; 0 1 0; 0 0 -1", 1, 128, ConvolutionBorder::Zero));
    int compared = 0;
    for (int r = 0; r < picture.Height(); ++r)
        for (int c = 0; c < picture.Width(); ++c)
            for (int k = 0; k < ChannelCount; ++k) {
                const int lowerRight =
                    r + 1 < picture.Height() && c + 1 < picture.Width() ? store.SrcPixels(r + 1, c + 1, k) : 0;
                // Where the sum is negative, the emboss takes its absolute value while the
                // convolution clamps to 0, so those values are not compared.
                if (store.SrcPixels(r, c, k) - lowerRight + 128 >= 0) {
                    ASSERT_EQ(store.DstPixels(r, c, k), reference.DstPixels(r, c, k)) << c << ", " << r;
                    ++compared;
                }
            }
    // Of the 3·W·H channel values, more than W·H must have been compared, which keeps the check
    // from passing on almost no values.
    EXPECT_GT(compared, picture.Width() * picture.Height());
}

// The dialog's presets of the described operations are the kernels above,
// with the offsets of their rules.
TEST(Convolution, PresetsHoldTheDescribedKernels)
{
    const std::vector<ConvolutionPreset>& presets = ConvolutionPresets();
    // At least 10 presets are needed, since index 9 is read.
    ASSERT_GE(presets.size(), 10u);
    using B = ConvolutionBorder;
    EXPECT_EQ(presets[0].params, Params("1 1 1; 1 1 1; 1 1 1", 9, 0, B::Zero));
    EXPECT_EQ(presets[1].params, Params("-1 0 0; 0 3 0; 0 0 0", 2, 0, B::Zero));
    // A Laplacian kernel, lifted by an offset of 127.
    EXPECT_EQ(presets[2].params, Params("0 1 0; 1 -4 1; 0 1 0", 1, 127, B::Zero));
    EXPECT_EQ(presets[3].params, Params("0 -1 0; -1 5 -1; 0 -1 0", 1, 0, B::Zero));
    EXPECT_EQ(presets[4].params, Params("0 0 0; 0 1 0; 0 0 -1", 1, 128, B::Zero));
    EXPECT_EQ(presets[9].name.en, "Gaussian 5 × 5");
    EXPECT_EQ(KernelText(presets[9].params.kernel), "1 4 6 4 1; 4 16 24 16 4; 6 24 36 24 6; 4 16 24 16 4; 1 4 6 4 1");
}

TEST(Convolution, KernelTextsReadToOneCanonicalWording)
{
    const struct {
        const char* text;
        const char* canonical;
    } cases[] = {
        {"1 2 1; 2 4 2; 1 2 1", "1 2 1; 2 4 2; 1 2 1"},
        {"1 2 1;2 4 2;1 2 1", "1 2 1; 2 4 2; 1 2 1"},
        {"  1\t2  1 ;  2 4 2;1 2 +1  ", "1 2 1; 2 4 2; 1 2 1"},
        {"-0 007 -9999", "0 7 -9999"},
        {"5", "5"},
        {"1;2;3", "1; 2; 3"},
    };
    for (const auto& [text, canonical] : cases) {
        ConvolutionKernel kernel;
        // ReadKernel returns an empty optional on success.
        ASSERT_FALSE(ReadKernel(text, kernel)) << text;
        EXPECT_EQ(KernelText(kernel), canonical) << text;
    }
    // Two spellings, one canonical line, which parses back to the same command.
    const ScriptParseResult spaced = ParseScript("convolve kernel=\"1 2 1; 2 4 2; 1 2 1\" divisor=16");
    const ScriptParseResult tight = ParseScript("convolve border=mirror kernel=\"1 2 1;2 4 2;1 2 1\" divisor=16");
    ASSERT_TRUE(spaced.ok && tight.ok) << spaced.error << tight.error;
    // The canonical line always lists kernel, divisor, offset and border in that order, with
    // defaults filled in, whatever order and spacing the script used.
    EXPECT_EQ(FormatCommandLine(spaced.commands[0].invocation),
              "convolve kernel=\"1 2 1; 2 4 2; 1 2 1\" divisor=16 offset=0 border=zero");
    EXPECT_EQ(FormatCommandLine(tight.commands[0].invocation),
              "convolve kernel=\"1 2 1; 2 4 2; 1 2 1\" divisor=16 offset=0 border=mirror");
    EXPECT_EQ(FormatCommandLine(commands::Convolve().Defaults()),
              "convolve kernel=\"1 1 1; 1 1 1; 1 1 1\" divisor=9 offset=0 border=zero");
    // A one-number kernel needs no quotes, and the canonical line keeps it bare.
    const ScriptParseResult bare = ParseScript("convolve kernel=7 divisor=-2 offset=-255");
    ASSERT_TRUE(bare.ok) << bare.error;
    // Divisor -2 and offset -255 are accepted and kept as given.
    EXPECT_EQ(FormatCommandLine(bare.commands[0].invocation), "convolve kernel=7 divisor=-2 offset=-255 border=zero");
}

// Each refusal names the line, the parameter and the reason, and no command
// of the script is kept.
TEST(Convolution, RefusesKernelsAndDivisorsWithTheirReason)
{
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"convolve kernel=\"\"", "convolve: kernel: the kernel is empty"},
        {"convolve kernel=\" ; \"", "convolve: kernel: row 1 is empty"},
        {"convolve kernel=", "convolve: kernel: the kernel is empty"},
        {"convolve kernel=\"1 2 1;\"", "convolve: kernel: row 2 is empty"},
        {"convolve kernel=\"1 1 1; 1 1; 1 1 1\"", "convolve: kernel: row 2 has 2 numbers where row 1 has 3"},
        {"convolve kernel=\"1 x 1\"", "convolve: kernel: row 1: 'x' is not an integer"},
        {"convolve kernel=\"1; 1.5; 1\"", "convolve: kernel: row 2: '1.5' is not an integer"},
        {"convolve kernel=\"1,2,1\"", "convolve: kernel: row 1: '1,2,1' is not an integer"},
        {"convolve kernel=\"1 10000 1\"", "convolve: kernel: row 1: 10000 lies outside -9999..9999"},
        {"convolve kernel=\"99999999999\"", "convolve: kernel: row 1: 99999999999 lies outside -9999..9999"},
        {"convolve kernel=\"1 1; 1 1\"", "convolve: kernel: 2 rows: a kernel's sides must be odd"},
        {"convolve kernel=\"1; 1\"", "convolve: kernel: 2 rows: a kernel's sides must be odd"},
        {"convolve kernel=\"1 1 1 1\"", "convolve: kernel: 4 columns: a kernel's sides must be odd"},
        {"convolve kernel=\"1 1 1 1 1 1 1 1 1 1 1\"", "convolve: kernel: 1 x 11 is too large: at most 9 x 9"},
        {"convolve kernel=\"1;1;1;1;1;1;1;1;1;1;1\"", "convolve: kernel: 11 x 1 is too large: at most 9 x 9"},
        {"convolve divisor=0", "convolve: the divisor must not be 0"},
        {"convolve offset=256", "convolve: offset=256: offset must lie in -255..255"},
        {"convolve border=wrap", "convolve: border=wrap: border must be zero, replicate or mirror"},
        {"convolve kernel=1 kernel=1", "convolve: parameter kernel given twice"},
    };
    for (const auto& [line, expected] : cases) {
        // The bad line sits between two valid ones: its line number must be 2, and no command is
        // kept, not even the valid "open" before it.
        const ScriptParseResult script = ParseScript(std::string("open a.bmp\n") + line + "\nsmooth");
        EXPECT_FALSE(script.ok) << line;
        EXPECT_TRUE(script.commands.empty()) << line;
        EXPECT_EQ(script.errorLine, 2) << line;
        EXPECT_EQ(script.error, expected) << line;
    }
    // The parser's refusal as a kind the workbench words in Chinese.
    const ScriptParseResult ragged = ParseScript("convolve kernel=\"1 1 1; 1 1; 1 1 1\"");
    EXPECT_EQ(ragged.reason.kind, CommandMessage::Kind::TextRefused);
    ASSERT_EQ(ragged.reason.detail.size(), 1u);
    // The detail holds the message's numbers in order: row 2, its 2 numbers, and row 1's 3.
    EXPECT_EQ(ragged.reason.detail[0], (CommandMessage{CommandMessage::Kind::KernelRowsDiffer, {2, 2, 3}, {}}));
}

// A refused kernel leaves the command as it was, and a run with divisor 0
// (which only a hand-made invocation can hold) fails without touching the store.
TEST(Convolution, ARefusedKernelOrDivisorChangesNothing)
{
    Invocation invocation = commands::Convolve().Defaults();
    // "1 2" has an even number of columns; whatever SetText returns, the invocation must still
    // equal the defaults.
    EXPECT_TRUE(invocation.SetText(0, "1 2"));
    EXPECT_EQ(invocation, commands::Convolve().Defaults());
    PictureStore store;
    store.AcceptOpenedPicture(PatternPicture(5, 4));
    const Bitmap before = store.ResultPicture();
    // A hand-built invocation skips the parser, so the divisor of 0 reaches Execute, which must
    // fail with the message and leave the result picture as it was.
    const CommandOutcome outcome = Execute(store, commands::Convolve()({BoxKernel(), 0, 0, {}}), {});
    EXPECT_EQ(outcome.kind, CommandOutcome::Kind::Failed);
    EXPECT_EQ(outcome.message, "convolve: the divisor must not be 0");
    EXPECT_EQ(store.ResultPicture(), before);
}

// A script's canonical lines, run again, give the same store byte for byte.
TEST(Convolution, ASessionReplaysByteForByte)
{
    // The script uses loose spacing, parameters out of order, and a 9 x 9 kernel that is 1 on the
    // diagonal with divisor 9.
    const std::string script = "convolve kernel=\"1 2 1;2 4 2;1 2 1\" divisor=16 border=mirror\n"
                               "convolve kernel=\" -1 -1 -1 ; -1 8 -1 ; -1 -1 -1 \" offset=128 border=replicate "
                               "divisor=1\n"
                               "convolve kernel=\"1 0 0 0 0 0 0 0 0;0 1 0 0 0 0 0 0 0;0 0 1 0 0 0 0 0 0;0 0 0 1 0 0 "
                               "0 0 0;0 0 0 0 1 0 0 0 0;0 0 0 0 0 1 0 0 0;0 0 0 0 0 0 1 0 0;0 0 0 0 0 0 0 1 0;0 0 0 0 "
                               "0 0 0 0 1\" divisor=9\n";
    const ScriptParseResult first = ParseScript(script);
    ASSERT_TRUE(first.ok) << first.error;
    std::string recorded;
    for (const ScriptCommand& command : first.commands)
        recorded += FormatCommandLine(command.invocation) + "\n";
    const ScriptParseResult again = ParseScript(recorded);
    ASSERT_TRUE(again.ok) << again.error;
    std::string replayed;
    for (const ScriptCommand& command : again.commands)
        replayed += FormatCommandLine(command.invocation) + "\n";
    // Parsing the canonical lines and formatting them again must give the same text, so the
    // canonical form does not change on replay.
    EXPECT_EQ(replayed, recorded);

    std::mt19937 random(33);
    const Bitmap picture = RandomPicture(40, 30, random);
    PictureStore original;
    PictureStore replay;
    original.AcceptOpenedPicture(picture);
    replay.AcceptOpenedPicture(picture);
    // Both stores start from the same picture and run the commands in the same order, so they are
    // compared after every step.
    for (std::size_t k = 0; k < first.commands.size(); ++k) {
        ASSERT_TRUE(Execute(original, first.commands[k].invocation, {}).IsOk());
        ASSERT_TRUE(Execute(replay, again.commands[k].invocation, {}).IsOk());
        EXPECT_EQ(original.ResultPicture(), replay.ResultPicture()) << k;
        // The whole channel array is compared, all ChannelArray::Count values, and not just the
        // visible picture.
        EXPECT_TRUE(std::equal(original.DstPixels.Data(), original.DstPixels.Data() + ChannelArray::Count,
                               replay.DstPixels.Data()))
            << k;
    }
}

} // namespace
