/*
 * Checks the three measurements: line profiles along a segment, statistics over a rectangle or
 * ellipse, and the distance between two pictures as MSE, PSNR and SSIM. Most pictures are built so
 * that each pixel's colour gives its own position, so a sample's colour shows which pixel was
 * really read. SampledPixels does that check and turns a profile into a list of positions. SSIM is
 * compared with a direct per-window evaluation written here, with fixed reference numbers, and
 * across worker counts; that last test changes the global worker count and puts it back before
 * asserting.
 */
#include "engine/core/Parallel.h"
#include "engine/measure/LineProfile.h"
#include "engine/measure/PictureDistance.h"
#include "engine/measure/RegionStatistics.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Each pixel's channels say where it is: red x, green y, blue 7x + 3y.
Bitmap CoordinatePicture(int width, int height)
{
    // Red and green equal x and y only while the sides stay below 256, which every picture here
    // does; blue is reduced mod 256, so (3, 2) gives 27.
    return MakePicture(width, height, [](int x, int y) { return Bitmap::Rgb(x, y, (7 * x + 3 * y) % 256); });
}

// Checks every sample's red against its x and its green against its y, which holds only on a
// CoordinatePicture, so a profile that reports one pixel but reads another fails here; returns the
// positions in sample order.
std::vector<MeasurePoint> SampledPixels(const LineProfile& profile)
{
    std::vector<MeasurePoint> pixels;
    for (const ProfileSample& sample : profile.samples) {
        EXPECT_EQ(sample.rgb[0], sample.x);
        EXPECT_EQ(sample.rgb[1], sample.y);
        pixels.push_back({sample.x, sample.y});
    }
    return pixels;
}

TEST(LineProfile, SamplesOnePixelPerStepOfTheLongerAxisRoundedHalfAwayFromZero)
{
    const Bitmap picture = CoordinatePicture(10, 8);
    struct Case {
        MeasurePoint from, to;
        std::vector<MeasurePoint> pixels;
    };
    // Each case lists every expected pixel in order, so the sample count is checked along with the
    // positions.
    const Case cases[] = {
        // Horizontal, both ends included.
        {{1, 2}, {4, 2}, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        // Steep: one sample per row; x = 1 + k/2 at k = 1 is 1.5, rounded away from zero to 2.
        {{1, 0}, {2, 2}, {{1, 0}, {2, 1}, {2, 2}}},
        // Shallow with thirds: y = 1 + k/3 rounds to 1, 1, 2, 2.
        {{0, 1}, {3, 2}, {{0, 1}, {1, 1}, {2, 2}, {3, 2}}},
        // Reversed: the same positions from the other end, so the same pixels.
        {{2, 2}, {1, 0}, {{2, 2}, {2, 1}, {1, 0}}},
        // Diagonal up and left.
        {{3, 3}, {0, 0}, {{3, 3}, {2, 2}, {1, 1}, {0, 0}}},
    };
    for (const Case& c : cases) {
        const LineProfile profile = MeasureLineProfile(picture, c.from, c.to);
        ASSERT_TRUE(profile.IsMeasured());
        EXPECT_FALSE(profile.clipped);
        EXPECT_EQ(SampledPixels(profile), c.pixels) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
        // The last sample must be the far endpoint: for the case to (2, 2), blue is 7·2 + 3·2 =
        // 20.
        EXPECT_EQ(profile.samples.back().rgb[2], (7 * c.to.x + 3 * c.to.y) % 256);
    }
}

TEST(LineProfile, ReversedLinesSampleTheSamePixelsBackwards)
{
    const Bitmap picture = CoordinatePicture(40, 30);
    std::minstd_rand random(7);
    std::uniform_int_distribution<int> column(0, 39), row(0, 29);
    for (int k = 0; k < 200; ++k) {
        const MeasurePoint a{column(random), row(random)}, b{column(random), row(random)};
        // Equal endpoints are skipped because they give a NoLength refusal with no samples to
        // compare.
        if (a == b)
            continue;
        std::vector<MeasurePoint> forward = SampledPixels(MeasureLineProfile(picture, a, b));
        const std::vector<MeasurePoint> backward = SampledPixels(MeasureLineProfile(picture, b, a));
        std::reverse(forward.begin(), forward.end());
        // The reversed forward list must match exactly, which requires the rounding of half steps
        // to give the same pixel from either end.
        ASSERT_EQ(forward, backward);
    }
}

TEST(LineProfile, ClipsToThePictureAndRefusesLinesOffItOrWithoutLength)
{
    const Bitmap picture = CoordinatePicture(4, 3);
    // The line runs from x = -2 to 5, so it has 7 steps, but only x = 0..3 lie on the 4-pixel-wide
    // picture.
    const LineProfile clipped = MeasureLineProfile(picture, {-2, 1}, {5, 1});
    ASSERT_TRUE(clipped.IsMeasured());
    EXPECT_TRUE(clipped.clipped);
    EXPECT_EQ(clipped.steps, 7);
    EXPECT_EQ(SampledPixels(clipped), (std::vector<MeasurePoint>{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
    // The first kept pixel, x = 0, is 2 steps from the start at x = -2.
    EXPECT_EQ(clipped.samples.front().step, 2); // steps count from the line's own start

    // Row -1 lies wholly above the picture, so no pixel is left after clipping.
    EXPECT_EQ(MeasureLineProfile(picture, {-5, -1}, {10, -1}).refusal, MeasureRefusal::OutsidePicture);
    EXPECT_EQ(MeasureLineProfile(picture, {2, 2}, {2, 2}).refusal, MeasureRefusal::NoLength);
    // A default Bitmap has no pixels, so every line falls outside it.
    EXPECT_EQ(MeasureLineProfile(Bitmap(), {0, 0}, {3, 0}).refusal, MeasureRefusal::OutsidePicture);
    // The CSV has a header and then one row per sample; at (1, 0) blue is 7·1 = 7.
    EXPECT_EQ(LineProfileCsv(MeasureLineProfile(picture, {0, 0}, {1, 0})),
              "step,x,y,red,green,blue\n0,0,0,0,0,0\n1,1,0,1,0,7\n");
}

// The ellipse inscribed in the rectangle, tested in doubles at each pixel centre.
bool InEllipse(const MeasureRegion& r, int x, int y)
{
    // u and v place the pixel centre relative to the ellipse's centre, in units of the half-axes;
    // for {0, 0, 5, 3} at pixel (0, 0), u = -2/2.5 = -0.8 and v = -1/1.5, so u² + v² ≈ 1.08 and
    // the corner lies outside.
    const double u = (x + 0.5 - (r.x + r.width / 2.0)) / (r.width / 2.0);
    const double v = (y + 0.5 - (r.y + r.height / 2.0)) / (r.height / 2.0);
    // The small tolerance keeps centres that lie exactly on the boundary inside despite rounding.
    return u * u + v * v <= 1.0 + 1e-12;
}

TEST(RegionStatistics, EllipseHoldsThePixelsWhoseCentresLieInTheInscribedEllipse)
{
    const Bitmap picture = CoordinatePicture(12, 10);
    for (const MeasureRegion region :
         {MeasureRegion{1, 1, 5, 3, RegionShape::Ellipse}, MeasureRegion{0, 0, 12, 10, RegionShape::Ellipse},
          MeasureRegion{2, 3, 1, 6, RegionShape::Ellipse}, MeasureRegion{-3, -2, 8, 7, RegionShape::Ellipse},
          MeasureRegion{4, 1, 2, 2, RegionShape::Ellipse}, MeasureRegion{3, 0, 7, 9, RegionShape::Ellipse}}) {
        std::int64_t expected = 0;
        // Red equals x, so counting inside pixels per column gives the expected red histogram
        // directly.
        std::array<std::int64_t, 256> reds{};
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x) {
                const bool inside = x >= region.x && y >= region.y && x < region.x + region.width &&
                                    y < region.y + region.height && InEllipse(region, x, y);
                // RegionHolds is checked pixel by pixel against the box-and-ellipse test before
                // the statistics are compared.
                EXPECT_EQ(RegionHolds(region, x, y), inside) << x << "," << y;
                expected += inside;
                reds[static_cast<std::size_t>(x)] += inside;
            }
        const RegionStatistics statistics = MeasureRegionStatistics(picture, region);
        ASSERT_TRUE(statistics.IsMeasured());
        EXPECT_EQ(statistics.count, expected)
            << region.x << "," << region.y << " " << region.width << "x" << region.height;
        EXPECT_EQ(statistics.channels[0].histogram, reds);
        // Only {-3, -2, 8, 7} crosses an edge; {0, 0, 12, 10} and {3, 0, 7, 9} end exactly at or
        // inside the right and bottom edges, which must not count as clipping.
        EXPECT_EQ(statistics.clipped, region.x < 0);
    }
    // A 5 x 3 ellipse: rows of 3, 5 and 3 pixels (the corners' centres lie outside).
    EXPECT_EQ(MeasureRegionStatistics(picture, {0, 0, 5, 3, RegionShape::Ellipse}).count, 11);
}

TEST(RegionStatistics, CountsMeanSpreadExtremesAndMedianPerChannel)
{
    // Red 0, 1, 2, 3 along x; green 0, 1 along y; blue 10 * x * y.
    const Bitmap picture = MakePicture(4, 2, [](int x, int y) { return Bitmap::Rgb(x, y, 10 * x * y); });
    const RegionStatistics statistics = MeasureRegionStatistics(picture, {0, 0, 4, 2, RegionShape::Rectangle});
    ASSERT_TRUE(statistics.IsMeasured());
    EXPECT_EQ(statistics.count, 8);
    const ChannelStatistics& red = statistics.channels[0];
    // Red takes 0, 1, 2 and 3 twice each, so the mean is 1.5 and the variance is (2.25 + 0.25 +
    // 0.25 + 2.25) / 4 = 1.25.
    EXPECT_DOUBLE_EQ(red.mean, 1.5);
    EXPECT_DOUBLE_EQ(red.standardDeviation, std::sqrt(1.25)); // population, not n - 1
    EXPECT_EQ(red.minimum, 0);
    EXPECT_EQ(red.maximum, 3);
    EXPECT_DOUBLE_EQ(red.median, 1.5); // even count: the mean of 1 and 2
    EXPECT_EQ(red.histogram[3], 2);
    // Blue 0, 0, 0, 0, 0, 10, 20, 30: the two middle values are both 0.
    EXPECT_DOUBLE_EQ(statistics.channels[2].median, 0);
    // Blue sums to 0 + 10 + 20 + 30 = 60 over 8 pixels.
    EXPECT_DOUBLE_EQ(statistics.channels[2].mean, 7.5);
    // An odd count takes the middle value.
    const RegionStatistics odd = MeasureRegionStatistics(picture, {1, 1, 3, 1, RegionShape::Rectangle});
    // The 3 x 1 region holds blue 10, 20 and 30: the median is 20, and the variance is (100 + 0 +
    // 100) / 3.
    EXPECT_DOUBLE_EQ(odd.channels[2].median, 20);
    EXPECT_DOUBLE_EQ(odd.channels[2].standardDeviation, std::sqrt(200.0 / 3));

    const std::string csv = RegionStatisticsCsv(statistics);
    // The CSV holds the statistics table, a blank line, then the histogram table, so the text is
    // cut at the blank line; deviations print with six decimals.
    EXPECT_EQ(csv.substr(0, csv.find("\n\n")),
              "channel,count,mean,standard_deviation,minimum,maximum,median\nred,8,1.5,1.118034,0,3,1.5\n"
              "green,8,0.5,0.5,0,1,0.5\nblue,8,7.5,10.897247,0,30,0");
    // Value 0 occurs in red twice (column 0), in green four times (row 0) and in blue five times;
    // value 1 occurs in red twice and in green four times.
    EXPECT_NE(csv.find("\nvalue,red,green,blue\n0,2,4,5\n1,2,4,0\n"), std::string::npos);
}

TEST(RegionStatistics, ClipsToThePictureAndRefusesEmptyRegionsOrRegionsOffIt)
{
    const Bitmap picture = CoordinatePicture(4, 3);
    // Clipped to the 4 x 3 picture, the region keeps columns 2..3 and rows 1..2, which is 4
    // pixels.
    const RegionStatistics clipped = MeasureRegionStatistics(picture, {2, 1, 10, 10, RegionShape::Rectangle});
    ASSERT_TRUE(clipped.IsMeasured());
    EXPECT_TRUE(clipped.clipped);
    EXPECT_EQ(clipped.count, 4);
    EXPECT_EQ(MeasureRegionStatistics(picture, {1, 1, 0, 2, RegionShape::Rectangle}).refusal, MeasureRefusal::Empty);
    // A negative height counts as Empty, not as OutsidePicture.
    EXPECT_EQ(MeasureRegionStatistics(picture, {1, 1, 2, -1, RegionShape::Ellipse}).refusal, MeasureRefusal::Empty);
    // x = 4 equals the width, so the region starts just past the right edge.
    EXPECT_EQ(MeasureRegionStatistics(picture, {4, 0, 3, 3, RegionShape::Rectangle}).refusal,
              MeasureRefusal::OutsidePicture);
    // The ellipse's box reaches the picture's corner, but no pixel centre of the ellipse does.
    EXPECT_EQ(MeasureRegionStatistics(picture, {-4, -4, 5, 5, RegionShape::Ellipse}).refusal,
              MeasureRefusal::OutsidePicture);
    // An ellipse whose box is exactly the picture is not clipped.
    EXPECT_FALSE(MeasureRegionStatistics(picture, {0, 0, 4, 3, RegionShape::Ellipse}).clipped);
}

// SSIM of one channel, window by window, straight from the definition: the
// weighted means, variances and covariance of each 11 x 11 window.
double DirectSsim(const Bitmap& a, const Bitmap& b, int channel)
{
    const auto value = [channel](const Bitmap& picture, int x, int y) {
        // Channel 0 shifts by 16, 1 by 8 and 2 by 0, so red is read from bits 16..23 and blue from
        // the low byte.
        return static_cast<double>((picture.Pixel(x, y) >> (16 - 8 * channel)) & 0xFF);
    };
    // Gaussian weights with sigma 1.5 (2·1.5² = 4.5), divided by total² below so that the 121
    // weights of a window sum to 1.
    double g[11];
    double total = 0;
    for (int k = 0; k < 11; ++k)
        total += g[k] = std::exp(-((k - 5) * (k - 5)) / 4.5);
    // These are (0.01·255)² and (0.03·255)², the stabilising constants for a data range of 255.
    const double c1 = 2.55 * 2.55, c2 = 7.65 * 7.65;
    double sum = 0;
    int windows = 0;
    // Only windows lying wholly inside the picture are counted: one for 11 x 11, 2 · 7 = 14 for 12
    // x 17; callers pass pictures of at least 11 x 11.
    for (int top = 0; top + 11 <= a.Height(); ++top)
        for (int left = 0; left + 11 <= a.Width(); ++left) {
            double ma = 0, mb = 0;
            for (int i = 0; i < 11; ++i)
                for (int j = 0; j < 11; ++j) {
                    const double w = g[i] * g[j] / (total * total);
                    ma += w * value(a, left + j, top + i);
                    mb += w * value(b, left + j, top + i);
                }
            double va = 0, vb = 0, cab = 0;
            for (int i = 0; i < 11; ++i)
                for (int j = 0; j < 11; ++j) {
                    const double w = g[i] * g[j] / (total * total);
                    const double da = value(a, left + j, top + i) - ma, db = value(b, left + j, top + i) - mb;
                    va += w * da * da;
                    vb += w * db * db;
                    cab += w * da * db;
                }
            // Variances and covariance are weighted population values without a sample correction,
            // and the mean of these per-window values is the channel's SSIM.
            sum += (2 * ma * mb + c1) * (2 * cab + c2) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
            ++windows;
        }
    return sum / windows;
}

Bitmap RandomPicture(int width, int height, unsigned seed)
{
    std::minstd_rand random(seed);
    // The alpha byte is always set, and the low 24 random bits give the three channels.
    return MakePicture(width, height, [&random](int, int) { return 0xFF000000u | (random() & 0xFFFFFFu); });
}

TEST(PictureDistance, SsimAgreesWithTheDirectEvaluationOfEachWindow)
{
    // 11 x 11 is the smallest size with a window and has exactly one.
    for (const auto& [width, height] : {std::pair{11, 11}, std::pair{12, 17}, std::pair{23, 13}}) {
        const Bitmap a = RandomPicture(width, height, 1);
        // b: a blurred, brightened copy of a, so the windows' structure is related but not equal.
        const Bitmap b = MakePicture(width, height, [&a](int x, int y) {
            // q is the left neighbour, clamped to column 0 on the first column.
            const std::uint32_t p = a.Pixel(x, y), q = a.Pixel(std::max(x - 1, 0), y);
            // Red is averaged with its neighbour and raised by 20, capped at 255; green comes from
            // the neighbour; blue is inverted.
            return Bitmap::Rgb(std::min(255, (Bitmap::Red(p) + Bitmap::Red(q)) / 2 + 20), Bitmap::Green(q),
                               255 - Bitmap::Blue(p));
        });
        const PictureDistance distance = MeasurePictureDistance(a, b);
        ASSERT_TRUE(distance.comparable);
        double total = 0;
        for (int c = 0; c < 3; ++c) {
            const double direct = DirectSsim(a, b, c);
            EXPECT_NEAR(*distance.channels[static_cast<std::size_t>(c)].ssim, direct, 1e-9)
                << width << "x" << height << " channel " << c;
            total += direct;
        }
        // The overall SSIM is the plain mean of the three channel values.
        EXPECT_NEAR(*distance.overall.ssim, total / 3, 1e-9);
    }
}

TEST(PictureDistance, SsimMatchesAnIndependentlyComputedValue)
{
    // The pictures below, given to scikit-image 0.19 (Debian's python3-skimage)
    // once to obtain the number, as
    //   structural_similarity(a, b, gaussian_weights=True, sigma=1.5,
    //                         use_sample_covariance=False, data_range=255)
    // per channel on float64 arrays, with y, x = np.mgrid[0:20, 0:24] and
    //   a = (x * 13 + y * 7) % 256, (x * x + y * 3) % 256, (x * y * 5) % 256
    //   b = (x * 13 + y * 7 + (x + y) % 5 * 9) % 256, (x * x + y * 3) // 2, 255 - (x * y * 5) % 256
    const auto a = MakePicture(24, 20, [](int x, int y) {
        return Bitmap::Rgb((x * 13 + y * 7) % 256, (x * x + y * 3) % 256, (x * y * 5) % 256);
    });
    const auto b = MakePicture(24, 20, [](int x, int y) {
        return Bitmap::Rgb((x * 13 + y * 7 + (x + y) % 5 * 9) % 256, ((x * x + y * 3) % 256) / 2,
                           255 - (x * y * 5) % 256);
    });
    const PictureDistance distance = MeasurePictureDistance(a, b);
    EXPECT_NEAR(*distance.channels[0].ssim, 0.4649435004132201, 1e-9);
    EXPECT_NEAR(*distance.channels[1].ssim, 0.6457756039426022, 1e-9);
    // b's blue is 255 minus a's, which makes their covariance negative in every window, hence the
    // negative SSIM.
    EXPECT_NEAR(*distance.channels[2].ssim, -0.9788848187306526, 1e-9);
}

TEST(PictureDistance, EqualPicturesDifferentSizesAndSmallPictures)
{
    const Bitmap a = RandomPicture(16, 12, 3);
    const PictureDistance same = MeasurePictureDistance(a, a);
    ASSERT_TRUE(same.comparable);
    EXPECT_EQ(same.overall.mse, 0);
    // Zero MSE makes PSNR infinite, which the CSV prints as inf.
    EXPECT_TRUE(std::isinf(same.overall.psnr));
    EXPECT_DOUBLE_EQ(*same.overall.ssim, 1.0);
    EXPECT_EQ(PictureDistanceCsv(same), "channel,mse,psnr,ssim\nred,0,inf,1\ngreen,0,inf,1\nblue,0,inf,1\n"
                                        "overall,0,inf,1\n");

    // Pictures of different sizes are not comparable, and the CSV then prints n/a for every value.
    EXPECT_FALSE(MeasurePictureDistance(a, RandomPicture(16, 13, 3)).comparable);
    EXPECT_EQ(PictureDistanceCsv(MeasurePictureDistance(a, RandomPicture(15, 12, 3))),
              "channel,mse,psnr,ssim\nred,n/a,n/a,n/a\ngreen,n/a,n/a,n/a\nblue,n/a,n/a,n/a\noverall,n/a,n/a,n/a\n");

    // Under 11 x 11: MSE and PSNR, no SSIM. Red differs by 3 at one pixel of 10 x 4.
    const Bitmap small = MakePicture(10, 4, [](int x, int y) { return Bitmap::Rgb(x, y, 9); });
    const Bitmap changed =
        MakePicture(10, 4, [](int x, int y) { return Bitmap::Rgb(x + (x == 2 && y == 1) * 3, y, 9); });
    const PictureDistance distance = MeasurePictureDistance(small, changed);
    // One pixel differs by 3 out of 40: 3² / 40 = 0.225.
    EXPECT_DOUBLE_EQ(distance.channels[0].mse, 9.0 / 40);
    EXPECT_DOUBLE_EQ(distance.channels[0].psnr, 10 * std::log10(255.0 * 255 / (9.0 / 40)));
    // The overall MSE averages over all three channels: 9 / (40 · 3).
    EXPECT_DOUBLE_EQ(distance.overall.mse, 9.0 / 120);
    EXPECT_TRUE(std::isinf(distance.channels[1].psnr));
    EXPECT_FALSE(distance.overall.ssim.has_value());
    // The header "channel,mse,psnr,ssim\n" is 22 characters long, so the cut starts at the red
    // row; 10·log10(255² / 0.225) ≈ 54.608978.
    EXPECT_EQ(PictureDistanceCsv(distance).substr(22, 32), "red,0.225,54.608978,n/a\ngreen,0,");
}

TEST(PictureDistance, SsimIsTheSameOnOneThreadAndOnTwo)
{
    const Bitmap a = RandomPicture(64, 48, 5), b = RandomPicture(64, 48, 6);
    // The worker count is global: it is saved here and restored before the comparison, so a
    // failure does not leave other tests on one or two workers.
    const int workers = TransformWorkers();
    SetTransformWorkers(1);
    const double one = ChannelSsim(a, b, 1);
    SetTransformWorkers(2);
    const double two = ChannelSsim(a, b, 1);
    SetTransformWorkers(workers);
    // Exact equality is required, so how the work is split between workers must not change the
    // value even in its last bit.
    EXPECT_EQ(one, two);
}

} // namespace
