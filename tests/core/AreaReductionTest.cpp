/*
 * Checks the area-averaging reduction that brings a picture wider or taller than 1024 down to the
 * store's size. FittedSize picks the target and CanReduceToFit bounds what may be reduced.
 * ReduceByAreaAverage, and an AreaReduction fed one row at a time and closed with Finish, must
 * both match the slow cell-by-cell reference bit for bit on random noise pictures.
 */
#include "TestSupport.h"
#include "engine/core/AreaReduction.h"
#include "core/AreaReductionReference.h"
#include "engine/core/PictureStore.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Pixels that differ from their neighbours in every channel, so a wrong
// weight or a cell off by one shows.
Bitmap NoisePicture(int width, int height, unsigned seed)
{
    // A fixed seed per picture makes each noise picture, and so each failure, the same on every
    // run.
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> value(0, 255);
    return MakePicture(width, height,
                       [&](int, int) { return Bitmap::Rgb(value(generator), value(generator), value(generator)); });
}

TEST(AreaReduction, FittedSizeKeepsTheShapeAndNeverASideOfZero)
{
    struct Case {
        int width, height;
        PictureSize fitted;
    };
    // The fitted side rounds to nearest with halves going up, then is raised to at least 1. For
    // 1536 x 1024 the short side becomes 1024 x 1024 / 1536 = 682.7, so 683. For 2048 x 3 it is
    // 1.5, so 2. For 2049 x 3 it is 1.499, so 1. For 100000 x 1 it is 0.01, kept at 1.
    const Case cases[] = {
        {1024, 1024, {1024, 1024}}, {300, 1024, {300, 1024}},  {1025, 1025, {1024, 1024}}, {2049, 3, {1024, 1}},
        {3, 2049, {1, 1024}},       {4096, 1, {1024, 1}},      {1, 5000, {1, 1024}},       {100000, 1, {1024, 1}},
        {4000, 3000, {1024, 768}},  {3000, 4000, {768, 1024}}, {1536, 1024, {1024, 683}},  {2048, 3, {1024, 2}},
        {2047, 1023, {1024, 512}},  {1025, 1, {1024, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FittedSize(c.width, c.height), c.fitted) << c.width << " x " << c.height;
}

TEST(AreaReduction, TheLimitOfWhatCanBeReduced)
{
    // 8000 x 8000 = 64,000,000 pixels passes while 8000 x 8001 = 64,008,000 fails, so the limit
    // lies between. A zero side is refused, and the last product lies far beyond 32 bits.
    EXPECT_TRUE(CanReduceToFit(8000, 8000));
    EXPECT_TRUE(CanReduceToFit(8660, 5773)); // a 50-megapixel camera photo
    EXPECT_FALSE(CanReduceToFit(8000, 8001));
    EXPECT_TRUE(CanReduceToFit(MaxFitPixels, 1));
    EXPECT_FALSE(CanReduceToFit(2147483647, 1));
    EXPECT_FALSE(CanReduceToFit(2147483647, 2147483648LL));
    EXPECT_FALSE(CanReduceToFit(0, 5));
}

// Pictures larger than the store to their fitted size, and a few reductions
// to other sizes, against the cell-by-cell reference.
TEST(AreaReduction, AgreesWithTheDirectComputation)
{
    struct Case {
        int width, height, targetWidth, targetHeight;
    };
    std::vector<Case> cases = {{2049, 3, 1024, 1}, {3, 2049, 1, 1024}, {1025, 1025, 1024, 1024},
                               {4096, 1, 1024, 1}, {1, 4096, 1, 1024}, {2048, 3, 1024, 2},
                               {7, 5, 3, 2},       {5, 5, 5, 1},       {9, 4, 4, 4},
                               {1, 1, 1, 1}};
    std::mt19937 generator(25);
    // Sides drawn from 1025 up make every random case need a reduction. Even k makes the long side
    // the width, odd k the height.
    std::uniform_int_distribution<int> side(1025, 2600);
    std::uniform_int_distribution<int> shorter(1, 2600);
    for (int k = 0; k < 4; ++k) {
        const int a = side(generator);
        const int b = shorter(generator);
        const auto [width, height] = k % 2 == 0 ? std::pair{a, b} : std::pair{b, a};
        const PictureSize fitted = FittedSize(width, height);
        cases.push_back({width, height, fitted.width, fitted.height});
    }
    unsigned seed = 1;
    for (const Case& c : cases) {
        const Bitmap source = NoisePicture(c.width, c.height, seed++);
        const Bitmap reduced = ReduceByAreaAverage(source, {c.targetWidth, c.targetHeight});
        ASSERT_EQ(reduced, ReferenceAreaReduction(source, c.targetWidth, c.targetHeight))
            << c.width << " x " << c.height << " to " << c.targetWidth << " x " << c.targetHeight;
    }
}

TEST(AreaReduction, AConstantPictureStaysConstant)
{
    const std::uint32_t colour = Bitmap::Rgb(17, 200, 255);
    for (const auto& [width, height] : {std::pair{3001, 2999}, {2049, 3}, {1031, 1030}}) {
        const PictureSize fitted = FittedSize(width, height);
        EXPECT_EQ(ReduceByAreaAverage(Bitmap(width, height, colour), fitted),
                  Bitmap(fitted.width, fitted.height, colour))
            << width << " x " << height;
    }
}

// A bitmap file stores its rows bottom to top; fed in that order the
// reduction gives the same picture.
TEST(AreaReduction, RowsFromTheBottomGiveTheSamePicture)
{
    const Bitmap source = NoisePicture(2500, 1337, 7);
    const PictureSize fitted = FittedSize(source.Width(), source.Height());
    // The last argument goes with rows arriving from the bottom up, as the loop below feeds them.
    AreaReduction reduction(source.Width(), source.Height(), fitted, true);
    for (int y = source.Height() - 1; y >= 0; --y)
        reduction.AddRow(source.Row(y));
    EXPECT_EQ(reduction.Finish(), ReduceByAreaAverage(source, fitted));
}

} // namespace
