/*
 * Checks the neighbourhood operations, where each output pixel depends on nearby source pixels,
 * against hand-worked values and against direct evaluations of their formulas. Each test opens a
 * picture into a PictureStore, runs an operation, then reads back two things: DstPixels, the
 * per-channel values the operation stored, and ResultPicture, the bitmap it drew. ValueOrZero is
 * the reference reader and treats every position outside the picture as 0. The last tests check
 * that command invocations carry their parameters through Execute, and that MultipliedQuotient
 * agrees with integer division.
 */
#include "TestSupport.h"
#include "engine/commands/Commands.h"
#include "engine/neighbourhood/Neighbourhood.h"
#include "engine/neighbourhood/Quotients.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <type_traits>
#include <cstdlib>
#include <functional>

namespace {

using Colour = std::array<int, 3>;

// A gray picture: every channel of pixel (x, y) is value(x, y).
Bitmap GrayPicture(int width, int height, const std::function<int(int x, int y)>& value)
{
    // All three channels get the same value, so tests that read only the red channel through Shown
    // see the whole pixel.
    return MakePicture(width, height, [&](int x, int y) {
        const int v = value(x, y);
        return Bitmap::Rgb(v, v, v);
    });
}

// Holds one PictureStore per test. Open replaces the opened picture, so a test can run several
// pictures in turn.
class Neighbourhood : public testing::Test {
protected:
    void Open(const Bitmap& picture) { store.AcceptOpenedPicture(picture); }
    // DstPixels is indexed row first; k defaults to the red channel.
    int Dst(int r, int c, int k = 0) const { return store.DstPixels(r, c, k); }
    // The drawn result's red channel at row r, column c.
    int Shown(int r, int c) const { return Bitmap::Red(store.ResultPicture().Pixel(c, r)); }
    Colour ShownColour(int r, int c) const
    {
        // Bitmap::Pixel takes column then row, so the arguments are swapped here.
        const std::uint32_t pixel = store.ResultPicture().Pixel(c, r);
        return {Bitmap::Red(pixel), Bitmap::Green(pixel), Bitmap::Blue(pixel)};
    }

    PictureStore store;
};

// Channel k at row r, column c of the opened width x height picture, 0 for
// any position outside it: the reference reading of every formula below.
int ValueOrZero(const PictureStore& store, int r, int c, int k)
{
    // Any negative index, or one at or past the width or height, reads as 0 whatever SrcPixels
    // holds there.
    if (r < 0 || c < 0 || r >= store.Height() || c >= store.Width())
        return 0;
    return store.SrcPixels(r, c, k);
}

// Every operation against a direct evaluation of its formula on every pixel,
// on sizes where the frame is all or most of the picture. SrcPixels holds 99
// beyond the picture (and in the last column, which is column -1 of the next
// row), so a neighbour read past an edge instead of as 0 shows.
TEST_F(Neighbourhood, EveryOperationMatchesItsFormulaOnSmallSizes)
{
    using Reference = std::function<int(int r, int c, int k)>;
    // innerOnly marks operations that compute only pixels with all four direct neighbours inside.
    // keepsDstPixels marks an operation that draws its result without writing DstPixels.
    struct Case {
        const char* name;
        std::function<void()> run;
        Reference expected;
        bool innerOnly = false;
        bool keepsDstPixels = false;
    };
    // The formulas below read through f, so every neighbour outside the picture counts as 0.
    auto f = [&](int r, int c, int k) { return ValueOrZero(store, r, c, k); };
    auto limited = [](int v) { return std::clamp(v, 0, 255); };
    std::vector<Case> cases = {
        {"smooth", [&] { Smooth(store); },
         [&](int r, int c, int k) {
             int sum = 0;
             for (int dr = -1; dr <= 1; ++dr)
                 for (int dc = -1; dc <= 1; ++dc)
                     sum += f(r + dr, c + dc, k);
             // The sum is never negative, so integer division rounds down: a sum of 17 gives 1 and
             // a sum of 18 gives 2.
             return sum / 9;
         },
         false, true},
        {"sharpen", [&] { Sharpen(store); },
         [&](int r, int c, int k) {
             const double v = f(r, c, k);
             // The cast truncates before the limit is applied: v = 200 with an upper-left
             // neighbour of 255 gives 200 − 27.5 = 172.5, so 172.
             return limited(static_cast<int>(v + 0.5 * (v - f(r - 1, c - 1, k))));
         }},
        {"laplacian", [&] { LaplacianSharpen(store, LaplacianResult::Laplacian); },
         [&](int r, int c, int k) {
             const int s = f(r - 1, c, k) + f(r + 1, c, k) + f(r, c - 1, k) + f(r, c + 1, k) + f(r, c, k);
             // s / 5 is the truncated mean of the pixel and its four direct neighbours. A lone 100
             // among zeros: s = 100, mean 20, 5 × (20 − 100) + 127 = −273, limited to 0. Its
             // neighbour gets 5 × 20 + 127 = 227.
             return limited(5 * (s / 5 - f(r, c, k)) + 127);
         },
         true},
        {"laplacian sharpened", [&] { LaplacianSharpen(store, LaplacianResult::Sharpened); },
         [&](int r, int c, int k) {
             const int s = f(r - 1, c, k) + f(r + 1, c, k) + f(r, c - 1, k) + f(r, c + 1, k) + f(r, c, k);
             // The same mean, with the difference subtracted from the pixel. A lone 100 gives 100
             // + 400 = 500, limited to 255.
             return limited(f(r, c, k) - 5 * (s / 5 - f(r, c, k)));
         },
         true},
        {"emboss", [&] { Emboss(store); },
         [&](int r, int c, int k) { return std::min(std::abs(f(r, c, k) - f(r + 1, c + 1, k) + 128), 255); }},
    };
    // Ten gradient cases, one per operator and method, all with threshold t = 60, lg = 200 and lb
    // = 20.
    for (bool roberts : {false, true})
        for (int method = 1; method <= 5; ++method) {
            const GradientParams params{roberts ? GradientOperator::Roberts : GradientOperator::HorizontalVertical,
                                        method, 60, 200, 20};
            cases.push_back({roberts ? "gradient roberts" : "gradient",
                             [&store = store, params] { GradientSharpen(store, params); },
                             [&, params](int r, int c, int k) {
                                 const int here = f(r, c, k);
                                 // Horizontal-vertical sums the differences to the pixel below and
                                 // the pixel to the right. Roberts sums the two diagonal
                                 // differences. Both are limited to 255.
                                 const int g =
                                     std::min(params.gradientOperator == GradientOperator::Roberts
                                                  ? std::abs(here - f(r + 1, c + 1, k)) +
                                                        std::abs(f(r + 1, c, k) - f(r, c + 1, k))
                                                  : std::abs(here - f(r + 1, c, k)) + std::abs(here - f(r, c + 1, k)),
                                              255);
                                 const bool edge = g >= params.t;
                                 // Method 2 keeps the pixel off edges. Method 3 paints edges lg.
                                 // Method 4 paints non-edges lg. Method 5 gives red lg on edges
                                 // and lb elsewhere, and the other channels the reverse. Method 1,
                                 // and any other value, gives g.
                                 switch (params.method) {
                                 case 2: return edge ? g : here;
                                 case 3: return edge ? params.lg : g;
                                 case 4: return edge ? g : params.lg;
                                 case 5: return (k == 0) == edge ? params.lg : params.lb;
                                 default: return g;
                                 }
                             }});
        }
    // The draws come from a copy of the generator, taken just before the run.
    std::vector<std::pair<int, int>> draws;
    cases.push_back({"diffuse",
                     [&] {
                         // Two draws per pixel in row order, row offset first. Each draw modulo 3
                         // gives an offset from 0 to 2 below and to the right. This must follow
                         // the order in which Diffuse draws, or the expected offsets fall out of
                         // step.
                         std::minstd_rand replay = SharedRandom();
                         draws.clear();
                         for (int i = 0; i < store.Width() * store.Height(); ++i) {
                             const int dr = static_cast<int>(replay() % 3);
                             draws.emplace_back(dr, static_cast<int>(replay() % 3));
                         }
                         Diffuse(store);
                     },
                     [&](int r, int c, int k) {
                         const auto [dr, dc] = draws[static_cast<std::size_t>(r * store.Width() + c)];
                         return f(r + dr, c + dc, k);
                     }});

    // Outside 0..255, so any value that an operation writes by mistake shows.
    constexpr int Untouched = -7;
    // Width by height. The sizes of 1 and 2 leave no inner pixel, so Laplacian computes nothing on
    // them.
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 3}, {5, 4}, {17, 3}};
    for (const auto& [width, height] : sizes) {
        // The three channels follow different patterns, so reading the wrong channel shows.
        Open(MakePicture(width, height, [](int x, int y) {
            return Bitmap::Rgb((x * 97 + y * 31) % 256, (x * 13 + y * 151 + 40) % 256, (x * y * 71 + 200) % 256);
        }));
        // Rows and columns up to three past the picture cover every neighbour that an offset of up
        // to 2 can reach.
        for (int r = 0; r < height + 3; ++r)
            for (int c = 0; c < width + 3; ++c)
                for (int k = 0; k < 3; ++k)
                    if (r >= height || c >= width)
                        store.SrcPixels(r, c, k) = 99;
        for (int r = 0; r < height + 3; ++r)
            for (int k = 0; k < 3; ++k)
                store.SrcPixels(r, MaxSide - 1, k) = 99;
        for (const Case& test : cases) {
            // The sentinel is reset for each case, so a value stored by the previous case cannot
            // pass for this one.
            for (int r = 0; r < height; ++r)
                for (int c = 0; c < width; ++c)
                    for (int k = 0; k < 3; ++k)
                        store.DstPixels(r, c, k) = Untouched;
            // A previous result, drawn and shown, that only the frame may keep.
            store.BeginResult();
            for (int r = 0; r < height; ++r)
                for (int c = 0; c < width; ++c)
                    store.WorkBitmap.SetPixel(c, r, Bitmap::Rgb(1, 2, 3));
            store.PublishResult();
            test.run();
            for (int r = 0; r < height; ++r)
                for (int c = 0; c < width; ++c) {
                    // On 3 x 3 only (1, 1) is inner. On 1 x 1, 2 x 1, 1 x 2 and 2 x 2 no pixel is.
                    const bool computed = !test.innerOnly || (r > 0 && c > 0 && r < height - 1 && c < width - 1);
                    Colour expected{1, 2, 3};
                    for (int k = 0; k < 3; ++k) {
                        if (computed)
                            expected[static_cast<std::size_t>(k)] = test.expected(r, c, k);
                        // DstPixels should hold the formula value only where the operation both
                        // computes the pixel and stores it. Everywhere else it must still hold the
                        // sentinel.
                        const int stored =
                            computed && !test.keepsDstPixels ? expected[static_cast<std::size_t>(k)] : Untouched;
                        ASSERT_EQ(Dst(r, c, k), stored)
                            << test.name << " on " << width << " x " << height << " at " << r << "," << c << "," << k;
                    }
                    // Frame pixels that are not computed must still show (1, 2, 3) from the
                    // previous result.
                    ASSERT_EQ(ShownColour(r, c), expected)
                        << test.name << " on " << width << " x " << height << " at " << r << "," << c;
                }
        }
    }
}

// Each case is (pixel, upper-left neighbour, result). For example 0 against 3 gives −1.5, which
// truncates to −1 and is limited to 0.
TEST_F(Neighbourhood, SharpenPushesAwayFromTheUpperLeftNeighbour)
{
    // Pixel (1, c + 1) has the upper-left neighbour (0, c).
    const std::vector<std::tuple<int, int, int>> cases = {{3, 0, 4}, {0, 3, 0}, {255, 0, 255}, {200, 255, 172}};
    // Row 0 holds the upper-left values at columns 0 to 3. Row 1 holds the pixels at columns 1 to
    // 4, with 100 at column 0.
    Open(GrayPicture(5, 2, [&](int x, int y) {
        if (y == 0)
            return x < 4 ? std::get<1>(cases[x]) : 0;
        return x >= 1 ? std::get<0>(cases[x - 1]) : 100;
    }));
    Sharpen(store);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(Dst(1, static_cast<int>(i) + 1), std::get<2>(cases[i])) << i;
        EXPECT_EQ(Shown(1, static_cast<int>(i) + 1), std::get<2>(cases[i]));
    }
    // The pixel is 100 and its neighbour is 0: 100 + 0.5 × 100 = 150.
    EXPECT_EQ(Dst(1, 0), 150) << "the neighbour outside counts as 0";

    Open(GrayPicture(6, 6, [](int, int) { return 90; }));
    Sharpen(store);
    EXPECT_EQ(Dst(3, 3), 90) << "uniform interior unchanged";
}

TEST_F(Neighbourhood, SmoothAveragesNineAndLeavesDstPixelsAlone)
{
    // Two 3 x 3 windows: centre (1, 1) sums 18, centre (1, 4) sums 17.
    Open(GrayPicture(6, 3, [](int x, int y) {
        if (x == 1 && y == 1)
            return 10;
        if (x == 2 && y == 2)
            return 8;
        if (x == 4 && y == 1)
            return 9;
        if (x == 5 && y == 0)
            return 8;
        return 0;
    }));
    // Sharpen first, so DstPixels hold known values that Smooth must leave in place.
    Sharpen(store);
    const int sharpened = Dst(1, 1);
    Smooth(store);
    EXPECT_EQ(Shown(1, 1), 2);
    EXPECT_EQ(Shown(1, 4), 1);
    EXPECT_EQ(Dst(1, 1), sharpened) << "DstPixels keeps the previous operation's values";

    Open(GrayPicture(5, 5, [](int, int) { return 90; }));
    Smooth(store);
    EXPECT_EQ(Shown(2, 2), 90);
    // At the corner, four of nine window pixels lie inside. Along an edge, six do: 540 / 9 = 60.
    EXPECT_EQ(Shown(0, 0), 40) << "four of nine inside: 360 / 9";
    EXPECT_EQ(Shown(0, 2), 60);
}

TEST_F(Neighbourhood, GradientOfAVerticalEdgeWithBothOperators)
{
    // Column 9 is the last 0 before the 200s. Only rows 0 to 3 are checked, because row 4 meets
    // the 0 below the picture.
    Open(GrayPicture(16, 5, [](int x, int) { return x < 10 ? 0 : 200; }));
    // The last column meets the 0 beyond it: 200 from one difference with the
    // horizontal-vertical operator, 400 limited to 255 from two with Roberts.
    for (auto [gradientOperator, edge, lastColumn] : {std::tuple{GradientOperator::HorizontalVertical, 200, 200},
                                                      std::tuple{GradientOperator::Roberts, 255, 255}}) {
        // With method 1 the threshold, lg and lb do not matter; the stored value is the limited
        // gradient.
        GradientSharpen(store, {gradientOperator, 1, 0, 0, 0});
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 15; ++c)
                ASSERT_EQ(Dst(r, c), c == 9 ? edge : 0) << r << "," << c;
        EXPECT_EQ(Dst(0, 15), lastColumn) << "the neighbour beyond the last column counts as 0";
        EXPECT_EQ(Shown(2, 9), edge);
    }
}

TEST_F(Neighbourhood, GradientMethods)
{
    // Red gradient 30 at (0, 0), blue 100; green 0.
    Open(MakePicture(
        2, 2, [](int x, int y) { return x == 0 && y == 0 ? Bitmap::Rgb(50, 20, 200) : Bitmap::Rgb(35, 20, 150); }));
    auto run = [&](int method, int t, int lg, int lb) {
        GradientSharpen(store, {GradientOperator::HorizontalVertical, method, t, lg, lb});
        return Colour{Dst(0, 0, 0), Dst(0, 0, 1), Dst(0, 0, 2)};
    };
    EXPECT_EQ(run(1, 200, 9, 9), (Colour{30, 0, 100}));
    // A threshold of 0 makes every pixel an edge, so method 2 stores the gradient, just as method
    // 1 does.
    EXPECT_EQ(run(2, 0, 9, 9), run(1, 0, 0, 0));
    EXPECT_EQ(run(2, 50, 0, 0), (Colour{50, 20, 100})) << "red and green keep their values, blue its gradient";
    // Threshold 0 again makes every channel an edge, so method 3 paints all three lg.
    EXPECT_EQ(run(3, 0, 77, 0), (Colour{77, 77, 77}));
    EXPECT_EQ(run(3, 50, 77, 0), (Colour{30, 0, 77}));
    // Red at 30 and green at 0 lie below 50 and take lg = 5. Blue at 100 keeps its gradient.
    EXPECT_EQ(run(4, 50, 5, 0), (Colour{5, 5, 100}));
    // Every channel is an edge, so red takes lg and green and blue take lb.
    EXPECT_EQ(run(5, 0, 255, 0), (Colour{255, 0, 0}));
    EXPECT_EQ(run(5, 50, 200, 100), (Colour{100, 200, 100})) << "red below T takes Lb; blue on an edge Lb";
    EXPECT_EQ(ShownColour(0, 0), (Colour{100, 200, 100}));

    Open(GrayPicture(8, 8, [](int x, int y) { return (x * 37 + y * 91) % 256; }));
    // With t = 255 only a gradient that reaches the limit counts as an edge, and lg = 0 paints
    // every other pixel. So each stored value is 0 or 255.
    GradientSharpen(store, {GradientOperator::Roberts, 4, 255, 0, 0});
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            ASSERT_TRUE(Dst(r, c) == 0 || Dst(r, c) == 255) << r << "," << c;
}

TEST_F(Neighbourhood, GradientWritesExactlyThePicturesPixels)
{
    Open(PatternPicture(300, 200));
    // Green is filled with the sentinel over the picture plus a two-pixel margin. After the run,
    // the sentinel should survive exactly in that margin.
    for (int r = 0; r < 202; ++r)
        for (int c = 0; c < 302; ++c)
            store.DstPixels(r, c, 1) = -7;
    // Default-constructed parameters.
    GradientSharpen(store, {});
    for (int r = 0; r < 202; ++r)
        for (int c = 0; c < 302; ++c)
            ASSERT_EQ(Dst(r, c, 1) == -7, r >= 200 || c >= 300) << r << "," << c;
}

TEST_F(Neighbourhood, LaplacianCases)
{
    // A 7 x 5 field of 0 with one pixel of 100 at (2, 2), and at (2, 5) the
    // pixel 1 whose neighbours are 0, 0, 0 and 2.
    Open(GrayPicture(7, 5, [](int x, int y) {
        if (x == 2 && y == 2)
            return 100;
        if (x == 5 && y == 2)
            return 1;
        if (x == 5 && y == 3)
            return 2;
        return 0;
    }));
    LaplacianSharpen(store, LaplacianResult::Laplacian);
    EXPECT_EQ(Dst(2, 2), 0);
    EXPECT_EQ(Dst(1, 2), 227);
    EXPECT_EQ(Dst(2, 3), 227);
    // Pixel 1 with neighbours summing to 2: s = 3, s / 5 = 0, so 5 × (0 − 1) + 127 = 122.
    // Sharpened, the same pixel gives 1 + 5 = 6.
    EXPECT_EQ(Dst(2, 5), 122);
    EXPECT_EQ(Dst(1, 4), 127) << "a flat area";
    LaplacianSharpen(store, LaplacianResult::Sharpened);
    EXPECT_EQ(Dst(2, 2), 255);
    // A 0 beside the 100 gets 0 − 5 × 20 = −100, limited to 0.
    EXPECT_EQ(Dst(3, 2), 0);
    EXPECT_EQ(Dst(2, 5), 6);
    EXPECT_EQ(Shown(2, 5), 6);

    Open(GrayPicture(6, 6, [](int, int) { return 140; }));
    LaplacianSharpen(store, LaplacianResult::Sharpened);
    // Uniform 140: the mean equals the pixel, so nothing changes.
    EXPECT_EQ(Dst(2, 3), 140);
}

TEST_F(Neighbourhood, LaplacianLeavesTheFrameOfThePreviousResult)
{
    Open(GrayPicture(9, 7, [](int x, int y) { return (x * 40 + y * 25) % 256; }));
    // Smooth draws every pixel, including the frame that Laplacian then leaves alone.
    Smooth(store);
    const Bitmap smoothed = store.ResultPicture();
    // The sentinel is placed at a frame position, where Laplacian should not store anything.
    store.DstPixels(0, 0, 0) = -3;
    LaplacianSharpen(store, LaplacianResult::Sharpened);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            if (x == 0 || y == 0 || x == 8 || y == 6) {
                ASSERT_EQ(store.ResultPicture().Pixel(x, y), smoothed.Pixel(x, y)) << x << "," << y;
            }
        }
    EXPECT_EQ(Dst(0, 0), -3);

    // No inner pixel: nothing is written.
    Open(GrayPicture(2, 9, [](int, int) { return 50; }));
    // Width 2 leaves no column with both a left and a right neighbour.
    LaplacianSharpen(store, LaplacianResult::Laplacian);
    EXPECT_EQ(store.ResultPicture(), Bitmap(2, 9));
}

TEST_F(Neighbourhood, EmbossCases)
{
    // Pixel (0, 2i) against its lower-right neighbour (1, 2i + 1).
    const std::vector<std::tuple<int, int, int>> cases = {{255, 0, 255}, {0, 255, 127}, {0, 128, 0}, {10, 100, 38}};
    Open(GrayPicture(8, 2, [&](int x, int y) {
        const auto& [f, neighbour, result] = cases[static_cast<std::size_t>(x / 2)];
        (void)result;
        // Case i takes columns 2i and 2i + 1: the pixel sits in row 0 at the even column, its
        // neighbour in row 1 at the odd column, and everything else is 0.
        return y == 0 && x % 2 == 0 ? f : y == 1 && x % 2 == 1 ? neighbour : 0;
    }));
    Emboss(store);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(Dst(0, 2 * static_cast<int>(i)), std::get<2>(cases[i])) << i;

    Open(GrayPicture(4, 4, [](int, int) { return 201; }));
    Emboss(store);
    // Inside a uniform field the difference is 0, so every channel is 128.
    EXPECT_EQ(ShownColour(1, 1), (Colour{128, 128, 128}));
    EXPECT_EQ(Dst(3, 3), 255) << "201 + 128 against the 0 outside";
}

TEST_F(Neighbourhood, DiffuseTakesTheDrawnPixelBelowAndToTheRight)
{
    Open(PatternPicture(37, 29));
    // The second run continues from where the first left the shared generator, so it draws new
    // offsets.
    for (int run = 0; run < 2; ++run) {
        // The same draws from a copy of the generator, one call at a time.
        std::minstd_rand expected = SharedRandom();
        Diffuse(store);
        for (int r = 0; r < 29; ++r)
            for (int c = 0; c < 37; ++c) {
                const int dr = static_cast<int>(expected() % 3);
                const int dc = static_cast<int>(expected() % 3);
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(Dst(r, c, k), ValueOrZero(store, r + dr, c + dc, k))
                        << "run " << run << " at " << r << "," << c;
            }
        // Generator equality compares state, so this shows Diffuse took exactly the draws replayed
        // above, no more and no fewer.
        EXPECT_EQ(SharedRandom(), expected) << "2 x W x H values consumed";
    }
    EXPECT_EQ(RandomBelow(0), 0);
    std::minstd_rand expected = SharedRandom();
    // The copy shows that RandomBelow takes the next value modulo its bound.
    EXPECT_EQ(RandomBelow(1000), static_cast<std::int32_t>(expected() % 1000));
}

TEST_F(Neighbourhood, DiffuseOfOneColourAndTwoRunsInARow)
{
    Open(MakePicture(20, 20, [](int, int) { return Bitmap::Rgb(30, 60, 90); }));
    Diffuse(store);
    // Rows and columns 0 to 17 have every offset from 0 to 2 inside the 20 x 20 picture. The last
    // two may take the 0 beyond the edge.
    for (int r = 0; r < 18; ++r)
        for (int c = 0; c < 18; ++c)
            ASSERT_EQ(ShownColour(r, c), (Colour{30, 60, 90}));
    Open(PatternPicture(64, 64));
    Diffuse(store);
    const Bitmap first = store.ResultPicture();
    Diffuse(store);
    // The shared generator has advanced, so the second run draws different offsets.
    EXPECT_NE(store.ResultPicture(), first);
}

TEST_F(Neighbourhood, ResizeSamplesTheTopLeftPixelOfEachCell)
{
    const Bitmap picture = PatternPicture(600, 200);
    Open(picture);
    ResizePicture(store, 600, 200);
    EXPECT_EQ(store.ResultPicture(), picture);

    ResizePicture(store, 300, 100);
    ASSERT_EQ(store.ResultPicture().Width(), 300);
    ASSERT_EQ(store.ResultPicture().Height(), 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(store.ResultPicture().Pixel(x, y), picture.Pixel(2 * x, 2 * y));
    // DstPixels get the sampled values as well, and not only the drawn bitmap.
    EXPECT_EQ(Dst(99, 299, 2), Bitmap::Blue(picture.Pixel(598, 198)));

    Open(PatternPicture(50, 40));
    // Doubling repeats each source pixel in a 2 x 2 block: x / 2 and y / 2 pick it.
    ResizePicture(store, 100, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(store.ResultPicture().Pixel(x, y), store.SourcePicture().Pixel(x / 2, y / 2));

    for (auto [width, height] : {std::pair{0, 30}, std::pair{30, 0}, std::pair{0, 0}}) {
        ResizePicture(store, width, height);
        EXPECT_TRUE(store.ResultPicture().IsEmpty());
        // With a zero side the shown result is empty, but the work bitmap still takes the
        // requested width.
        EXPECT_EQ(store.WorkBitmap.Width(), width);
    }
}

TEST_F(Neighbourhood, LaterOperationsDrawIntoTheResizedBitmap)
{
    Open(GrayPicture(60, 40, [](int x, int y) { return (x * 5 + y * 3) % 256; }));
    Smooth(store);
    const Bitmap smoothed = store.ResultPicture();
    ResizePicture(store, 30, 20);
    // Smooth still reads the opened 60 x 40 source and draws into the 30 x 20 bitmap. The result
    // is therefore the top-left part of the earlier smoothing.
    Smooth(store);
    ASSERT_EQ(store.ResultPicture().Width(), 30);
    ASSERT_EQ(store.ResultPicture().Height(), 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(store.ResultPicture().Pixel(x, y), smoothed.Pixel(x, y));

    // Larger: the part beyond the opened picture keeps the scaled picture.
    ResizePicture(store, 120, 80);
    const Bitmap scaled = store.ResultPicture();
    Emboss(store);
    EXPECT_EQ(store.ResultPicture().Pixel(100, 70), scaled.Pixel(100, 70));
    // Red at (10, 10) is 80 and at (11, 11) is 88: |80 − 88 + 128| = 120.
    EXPECT_EQ(Bitmap::Red(store.ResultPicture().Pixel(10, 10)), 128 - 8);
}

TEST_F(Neighbourhood, EveryOperationOnAFullSizePicture)
{
    Open(GrayPicture(1024, 1024, [](int x, int y) { return (x ^ y) & 255; }));
    const std::function<void()> operations[] = {
        [&] { Smooth(store); },
        [&] { Sharpen(store); },
        [&] {
            GradientSharpen(store, {GradientOperator::Roberts, 1, 0, 0, 0});
        },
        [&] { LaplacianSharpen(store, LaplacianResult::Laplacian); },
        [&] { Emboss(store); },
        [&] { Diffuse(store); },
        [&] { ResizePicture(store, 1024, 1024); },
    };
    // The operations run in order on one store, each after the previous one's result.
    for (const auto& operation : operations)
        operation();
    EXPECT_EQ(store.ResultPicture(), store.SourcePicture()) << "the last one, resize to the same size";
    Emboss(store);
    // The pixel is 0 and its lower-right neighbour lies outside: 0 + 128.
    EXPECT_EQ(Dst(1023, 1023), std::min(255, (1023 ^ 1023) + 128));
    // Row 1023, column 0 holds 255, and its lower-right neighbour lies outside: 383, limited to
    // 255.
    EXPECT_EQ(Dst(1023, 0), std::min(255, (1023 & 255) + 128));
}

TEST(NeighbourhoodCommands, ParametersReachTheOperations)
{
    PictureStore store;
    store.AcceptOpenedPicture(GrayPicture(16, 5, [](int x, int) { return x < 10 ? 0 : 200; }));
    // Only the outcome kind is compared; the effect is read back from the store.
    auto run = [&](const Invocation& invocation) { return Execute(store, invocation, CommandContext{}).kind; };
    EXPECT_EQ(run(commands::Gradient()({GradientOperator::Roberts, 1, 0, 0, 0})), CommandOutcome::Kind::Ok);
    // The same 0-to-200 edge as above: two Roberts differences of 200 add up to 400, limited to
    // 255.
    EXPECT_EQ(store.DstPixels(0, 9, 0), 255) << "roberts";
    EXPECT_EQ(run(commands::Laplacian()({LaplacianResult::Laplacian})), CommandOutcome::Kind::Ok);
    // Pixel (1, 1) lies in a flat area of 0, so the Laplacian is 127.
    EXPECT_EQ(store.DstPixels(1, 1, 0), 127) << "v2f";
    EXPECT_EQ(run(commands::Resize()({7, 3})), CommandOutcome::Kind::Ok);
    EXPECT_EQ(store.ResultPicture().Width(), 7);
    // Defaults() gives the command's default parameters, read back here as the operation's
    // parameter type.
    const LaplacianParams laplacian = commands::Laplacian().Defaults().Params<LaplacianParams>();
    EXPECT_EQ(laplacian.result, LaplacianResult::Sharpened);
    const GradientParams gradient = commands::Gradient().Defaults().Params<GradientParams>();
    EXPECT_EQ(gradient.gradientOperator, GradientOperator::HorizontalVertical);
    EXPECT_EQ(gradient.method, 1);
}

} // namespace

// The multiplied quotients the WebAssembly build divides by are the
// truncating division: every value within 2^24 of 0, the ends of the range,
// each multiple of the divisor beside them, and a stride through the rest.
TEST(NeighbourhoodQuotients, MultipliedQuotientsAreTheTruncatingDivision)
{
    // The divisor arrives as an integral_constant, so it can be a template argument of
    // MultipliedQuotient.
    const auto check = [](auto divisor, std::int32_t x) {
        constexpr std::int32_t d = decltype(divisor)::value;
        ASSERT_EQ(MultipliedQuotient<d>(x), x / d) << x << " / " << d;
    };
    const auto both = [&](std::int32_t x) {
        check(std::integral_constant<std::int32_t, 5>{}, x);
        check(std::integral_constant<std::int32_t, 9>{}, x);
    };
    // That is 2^25 + 1 values for each divisor.
    for (std::int32_t x = -(1 << 24); x <= (1 << 24); ++x)
        both(x);
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    // The counter is 64-bit, so the step past the highest value ends the loop instead of
    // overflowing.
    for (std::int64_t x = lowest; x <= highest; x += 65521)
        both(static_cast<std::int32_t>(x));
    for (std::int32_t step = 0; step < 100; ++step)
        for (const std::int32_t end : {lowest + step, highest - step})
            both(end);
    // The multiples of 45 nearest the ends, and the values around them.
    for (const std::int64_t multiple : {std::int64_t{45} * 47721858, std::int64_t{-45} * 47721858})
        for (std::int64_t x = std::max<std::int64_t>(multiple - 50, lowest);
             x <= std::min<std::int64_t>(multiple + 50, highest); ++x)
            both(static_cast<std::int32_t>(x));
}
