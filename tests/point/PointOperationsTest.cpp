/*
 * Checks the point operations, where each output pixel depends only on the same source pixel:
 * desaturate, gray pseudo colour, and the linear and nonlinear gray transforms. Row opens a
 * one-row picture so that a list of colours, or a ramp of values, can run in a single call. Most
 * tests compare both the stored DstPixels and the drawn result. The mapping-curve test ties each
 * dialog curve to what its transform stores and shows, and the last test checks command validation
 * and the notice for parameters that change nothing.
 */
#include "TestSupport.h"
#include "engine/commands/Commands.h"
#include "engine/point/MappingCurve.h"
#include "engine/point/PointOperations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// Opens a one-row picture of the given colours and returns the store.
struct Row {
    // Column x of the single row gets colours[x].
    explicit Row(const std::vector<std::array<int, 3>>& colours)
    {
        store.AcceptOpenedPicture(MakePicture(static_cast<int>(colours.size()), 1, [&](int x, int) {
            return Bitmap::Rgb(colours[x][0], colours[x][1], colours[x][2]);
        }));
    }
    // The three stored channels of row 0, column x.
    std::array<int, 3> Result(int x) const
    {
        return {store.DstPixels(0, x, 0), store.DstPixels(0, x, 1), store.DstPixels(0, x, 2)};
    }
    PictureStore store;
};

TEST(Desaturate, LuminanceWithSinglePrecisionWeights)
{
    const std::vector<std::pair<std::array<int, 3>, int>> cases = {
        {{255, 0, 0}, 77},   {{0, 255, 0}, 150},   {{0, 0, 255}, 28},  {{255, 255, 255}, 255},
        {{0, 0, 0}, 0},      {{128, 64, 32}, 80},  {{200, 100, 50}, 124},
        {{0, 0, 50}, 5},     {{0, 2, 12}, 2}, // exactly k + 0.5 with decimal weights
    };
    std::vector<std::array<int, 3>> colours;
    for (const auto& [colour, gray] : cases)
        colours.push_back(colour);
    Row row(colours);
    Desaturate(row.store);
    for (std::size_t x = 0; x < cases.size(); ++x) {
        const int gray = cases[x].second;
        EXPECT_EQ(row.Result(static_cast<int>(x)), (std::array<int, 3>{gray, gray, gray})) << x;
        EXPECT_EQ(row.store.ResultPicture().Pixel(static_cast<int>(x), 0), Bitmap::Rgb(gray, gray, gray));
    }
}

TEST(Desaturate, LeavesEveryGrayAsItIs)
{
    std::vector<std::array<int, 3>> grays;
    for (int v = 0; v < 256; ++v)
        grays.push_back({v, v, v});
    Row row(grays);
    Desaturate(row.store);
    // Every gray from 0 to 255 sits in its own column, so one run covers them all.
    for (int v = 0; v < 256; ++v)
        ASSERT_EQ(row.store.DstPixels(0, v, 0), v);
}

TEST(GrayPseudoColour, RampOfTheRedChannel)
{
    // The telling points run from blue through cyan, green and yellow to red as the red channel
    // rises.
    const std::vector<std::pair<int, std::array<int, 3>>> telling = {
        {0, {0, 0, 255}},    {63, {0, 252, 255}},  {64, {0, 255, 255}}, {100, {0, 255, 111}},
        {127, {0, 255, 3}},  {128, {0, 255, 0}},   {160, {127, 255, 0}}, {191, {251, 255, 0}},
        {192, {255, 251, 0}}, {224, {255, 123, 0}}, {255, {255, 0, 0}}};
    std::vector<std::array<int, 3>> colours;
    for (int v = 0; v < 256; ++v)
        colours.push_back({v, 255 - v, 17}); // green and blue are not read
    Row row(colours);
    GrayPseudoColour(row.store);
    for (const auto& [v, rgb] : telling)
        EXPECT_EQ(row.Result(v), rgb) << v;
    // No channel jumps by more than 4 between neighbouring values, so the ramp has no breaks.
    for (int v = 1; v < 256; ++v)
        for (int c = 0; c < 3; ++c)
            ASSERT_LE(std::abs(row.store.DstPixels(0, v, c) - row.store.DstPixels(0, v - 1, c)), 4) << v;

    Row blueAndGreen({{0, 0, 255}, {0, 255, 0}});
    GrayPseudoColour(blueAndGreen.store);
    // Pure blue and pure green both have red 0, so both map to the start of the ramp.
    EXPECT_EQ(blueAndGreen.Result(0), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(blueAndGreen.Result(1), (std::array<int, 3>{0, 0, 255}));
}

TEST(PointOperations, ReadTheSourceNeverAnEarlierResult)
{
    Row row({{200, 10, 10}});
    Desaturate(row.store);
    GrayPseudoColour(row.store);
    // 200 lies in the last quarter of the ramp, between yellow and red.
    EXPECT_EQ(row.Result(0), (std::array<int, 3>{255, 219, 0}))
        << "200 from the source's red channel, not the desaturated 67";
}

TEST(LinearGrayValue, SegmentsAndBreakpoints)
{
    struct Case {
        LinearGrayParams p;
        int x;
        int g;
    };
    const LinearGrayParams rising{50, 150, 30, 200}, falling{50, 150, 200, 30};
    const Case cases[] = {
        {rising, 25, 15},   {rising, 50, 30},    {rising, 100, 115}, {rising, 150, 200}, {rising, 200, 226},
        {rising, 255, 255}, {falling, 100, 115}, {falling, 150, 30}, {falling, 151, 32},
        {{100, 200, 0, 200}, 99, 0},             {{100, 200, 0, 200}, 1, 0},
        {{0, 255, 0, 255}, 0, 0},                {{0, 255, 0, 255}, 77, 77},   {{0, 255, 0, 255}, 255, 255},
        // a = b: the value a itself maps to c, the others as usual.
        {{100, 100, 40, 200}, 100, 40},          {{100, 100, 40, 200}, 99, 39}, {{100, 100, 40, 200}, 101, 200},
        {{0, 0, 0, 0}, 0, 0},                    {{0, 0, 0, 0}, 1, 1},          {{0, 0, 0, 0}, 255, 255},
        {{255, 255, 9, 9}, 255, 9},
    };
    for (const Case& test : cases)
        EXPECT_EQ(LinearGrayValue(test.x, test.p), test.g)
            << test.p.a << " " << test.p.b << " " << test.p.c << " " << test.p.d << " at " << test.x;
}

TEST(LinearGrayTransform, SameMappingForEachChannel)
{
    Row row({{40, 120, 220}});
    LinearGrayTransform(row.store, {50, 150, 30, 200});
    // The second segment gives 30 + 70 × 170 / 100 = 149 for green, and the last gives 200 + 70 ×
    // 55 / 105 = 236.67, kept as 236, for blue.
    EXPECT_EQ(row.Result(0), (std::array<int, 3>{24, 149, 236}));
    EXPECT_EQ(row.store.ResultPicture().Pixel(0, 0), Bitmap::Rgb(24, 149, 236));
}

TEST(NonlinearGrayValue, CurvesOfThePart)
{
    using C = NonlinearCurve;
    struct Case {
        NonlinearGrayParams p;
        int x;
        std::int32_t g;
    };
    const NonlinearGrayParams log2Scaled{C::Logarithmic, 0, 1, 2, 32}, log10{C::Logarithmic, 10, 4, 10, 100};
    const NonlinearGrayParams steep{C::Exponential, 250, 2, 2, 1}, three{C::Exponential, 0, 3, 2, 1};
    const Case cases[] = {
        {log2Scaled, 0, 0},   {log2Scaled, 30, 158}, {log2Scaled, 100, 213}, {log2Scaled, 200, 244},
        {log2Scaled, 250, 255}, {log2Scaled, 254, 255}, {log10, 0, 10},       {log10, 255, 70},
        {steep, 249, 0},      {steep, 250, 0},       {steep, 251, 3},        {steep, 253, 63},
        {steep, 255, 1023},   {three, 1, 8},         {three, 2, 80},         {three, 5, 59048},
        {three, 10, 2147483647}, // 3,486,784,400 is beyond the int32 range
        {steep, 0, 0},           // 2^-500 - 1 is -1 in double, but lies above -1
        {{C::Exponential, 7, 1, 200, 1}, 255, 0},
        {{C::Logarithmic, 0, 1, 2, 2147483647}, 255, 2147483647},
    };
    for (const Case& test : cases)
        EXPECT_EQ(NonlinearGrayValue(test.x, test.p), test.g) << static_cast<int>(test.p.curve) << " at " << test.x;
}

TEST(NonlinearGrayTransform, StoresUnlimitedDrawsLimited)
{
    Row row({{255, 253, 0}});
    // The true return shows the parameters led to a run.
    ASSERT_TRUE(NonlinearGrayTransform(row.store, {NonlinearCurve::Exponential, 250, 2, 2, 1}));
    EXPECT_EQ(row.Result(0), (std::array<int, 3>{1023, 63, 0}));
    // The stored 1023 is drawn limited to 255.
    EXPECT_EQ(row.store.ResultPicture().Pixel(0, 0), Bitmap::Rgb(255, 63, 0));
}

TEST(NonlinearGrayTransform, ParametersThatDoNothing)
{
    for (const NonlinearGrayParams& p :
         {NonlinearGrayParams{}, NonlinearGrayParams{NonlinearCurve::Logarithmic, 0, 1, 1, 5},
          NonlinearGrayParams{NonlinearCurve::Exponential, 0, 2, 1, 5},
          NonlinearGrayParams{NonlinearCurve::Exponential, 0, 2, 2, 0},
          NonlinearGrayParams{NonlinearCurve::Logarithmic, 0, 2, 2, -3}}) {
        Row row({{10, 20, 30}});
        // The sentinel, the unchanged result and the still blank 1 x 1 work bitmap together show
        // that nothing was written or drawn.
        row.store.DstPixels(0, 0, 0) = -9;
        const Bitmap shown = row.store.ResultPicture();
        EXPECT_FALSE(NonlinearGrayTransform(row.store, p));
        EXPECT_EQ(row.store.DstPixels(0, 0, 0), -9);
        EXPECT_EQ(row.store.ResultPicture(), shown);
        EXPECT_EQ(row.store.WorkBitmap, Bitmap(1, 1));
    }
}

// The curve a dialog draws is the mapping the transform applies: for every
// source value 0..255 of a picture, the value it stores and the one the
// lower box shows (clipped, or the low byte), and whether it runs at all.
TEST(MappingCurve, IsWhatTheTransformDoesToEveryValue)
{
    std::vector<std::array<int, 3>> ramp;
    for (int x = 0; x < 256; ++x)
        ramp.push_back({x, x, 255 - x});
    struct Case {
        const char* what;
        std::function<MappingCurve()> curve;
        std::function<bool(PictureStore&)> transform;
    };
    auto linear = [](LinearGrayParams p) {
        return Case{"linear", [p] { return LinearMappingCurve(p); },
                    [p](PictureStore& store) {
                        LinearGrayTransform(store, p);
                        return true;
                    }};
    };
    auto nonlinear = [](NonlinearGrayParams p) {
        return Case{"nonlinear", [p] { return NonlinearMappingCurve(p); },
                    [p](PictureStore& store) { return NonlinearGrayTransform(store, p); }};
    };
    const Case cases[] = {
        linear({0, 0, 0, 0}),
        linear({10, 200, 30, 220}),
        linear({100, 100, 50, 50}),
        linear({255, 255, 0, 255}),
        linear({0, 255, 255, 0}),
        nonlinear({NonlinearCurve::Logarithmic, 5, 2, 3, 40}),
        nonlinear({NonlinearCurve::Logarithmic, 0, 1, 2, 255}),
        nonlinear({NonlinearCurve::Exponential, 100, 2, 2, 1}),
        nonlinear({NonlinearCurve::Exponential, 0, 255, 255, 1}),
        nonlinear({NonlinearCurve::Exponential, 0, 2, 1, 1}),
        nonlinear({NonlinearCurve::Logarithmic, 0, 2, 2, -3}),
    };
    int clippedCases = 0;
    for (const Case& c : cases) {
        Row row(ramp);
        const MappingCurve curve = c.curve();
        const bool ran = c.transform(row.store);
        // A dialog curve's runs flag must agree with whether the transform ran.
        EXPECT_EQ(curve.runs, ran) << c.what;
        // For parameters that do nothing, the curve's values are not compared.
        if (!ran)
            continue;
        bool clipped = false;
        for (int x = 0; x < 256; ++x) {
            const std::size_t i = static_cast<std::size_t>(x);
            EXPECT_EQ(curve.stored[i], row.Result(x)[0]) << c.what << " at " << x;
            EXPECT_EQ(curve.stored[i], row.Result(255 - x)[2]) << c.what << " at " << x;
            EXPECT_EQ(curve.shown[i], Bitmap::Red(row.store.ResultPicture().Pixel(x, 0))) << c.what << " at " << x;
            // Clipped is true exactly where the drawn value differs from the stored one.
            EXPECT_EQ(curve.Clipped(x), curve.shown[i] != curve.stored[i]);
            clipped |= curve.Clipped(x);
        }
        clippedCases += clipped;
    }
    // Counts the cases in which at least one value is clipped.
    EXPECT_EQ(clippedCases, 3) << "the cases clip where the values leave 0..255";
}

TEST(PointCommands, BatchChecksAndNotice)
{
    const std::optional<CommandMessage> above = commands::Linear()({200, 100, 0, 0}).Validate();
    ASSERT_TRUE(above.has_value());
    EXPECT_EQ(*above, (CommandMessage{CommandMessage::Kind::LiesAbove, {200, 100}, {"linear", "a", "b"}}));
    // Text renders the message kind, its two values and its three names.
    EXPECT_EQ(above->Text(), "linear: a=200 lies above b=100");
    // a = b is accepted.
    EXPECT_FALSE(commands::Linear()({100, 100, 0, 0}).Validate().has_value());
    PictureStore store;
    // Default parameters on an empty store give Unchanged, with its reason and notice text.
    const CommandOutcome outcome = Execute(store, commands::Nonlinear()({}), {});
    EXPECT_EQ(outcome.kind, CommandOutcome::Kind::Unchanged);
    EXPECT_EQ(outcome.reason.kind, CommandMessage::Kind::NonlinearUnchanged);
    EXPECT_EQ(outcome.message, "nonlinear: parameters leave the picture unchanged (needs c > 1, b > 0, d > 0)");
}

} // namespace
