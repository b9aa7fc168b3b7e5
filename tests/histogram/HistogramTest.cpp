/*
 * Tests the histogram engine on pictures built in a PictureStore. FillOriginalHistogram turns the
 * opened picture into per-level fractions for each channel. FillProcessedHistogram does the same
 * for the result in DstPixels, but only after WorkBitmap has been sized and PublishResult called.
 * CountPictureHistogram counts a bitmap's 8-bit channels, and EqualizeHistogram writes its curve
 * into both DstPixels and the result picture. EqualisedMap lays the chosen levels out as a one-row
 * strip so the curve can be read level by level. The last test checks that the histogram commands
 * write CSV that reads back to the same floats, and that they fail on an empty result.
 */
#include "TestSupport.h"
#include "engine/commands/Commands.h"
#include "engine/histogram/Histogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace {

// Channel 0 is red and 1 is green; any other index reads blue, which fits the loops over k = 0..2.
int ChannelOf(std::uint32_t pixel, int channel)
{
    return channel == 0 ? Bitmap::Red(pixel) : channel == 1 ? Bitmap::Green(pixel) : Bitmap::Blue(pixel);
}


// The value each gray level of channel k maps to, read off an equalised strip
// that holds every level in `levels`.
std::map<int, int> EqualisedMap(const std::vector<int>& levels, int channel)
{
    std::vector<std::array<int, 3>> colours;
    for (int v : levels) {
        // The other two channels stay at 7, so only the chosen channel spreads over several
        // levels.
        std::array<int, 3> colour{7, 7, 7};
        colour[static_cast<std::size_t>(channel)] = v;
        colours.push_back(colour);
    }
    PictureStore store;
    // A strip one pixel high with one pixel per entry, so a level listed n times counts n times in
    // the cumulative sum.
    store.AcceptOpenedPicture(MakePicture(static_cast<int>(colours.size()), 1, [&](int x, int) {
        return Bitmap::Rgb(colours[x][0], colours[x][1], colours[x][2]);
    }));
    EqualizeHistogram(store);
    std::map<int, int> map;
    for (std::size_t x = 0; x < levels.size(); ++x) {
        // DstPixels takes (row, column, channel), so row 0 and column x is the pixel that held
        // levels[x].
        const int mapped = store.DstPixels(0, static_cast<int>(x), channel);
        // On a duplicate level, emplace keeps the first entry, so this checks that every pixel of
        // one level maps to the same value.
        EXPECT_EQ(map.emplace(levels[x], mapped).first->second, mapped) << "level " << levels[x];
        // The lower box shows the same values.
        EXPECT_EQ(ChannelOf(store.ResultPicture().Pixel(static_cast<int>(x), 0), channel), mapped);
    }
    return map;
}

TEST(HistogramFill, ChannelOfOneValueIsOneAtThatValue)
{
    PictureStore store;
    // Red is 0 everywhere, so its whole mass sits in bin 0. Blue equals the row index, so it takes
    // the values 0..22.
    store.AcceptOpenedPicture(MakePicture(37, 23, [](int x, int y) { return Bitmap::Rgb(0, x * 7 % 256, y); }));
    const HistogramFractions fractions = FillOriginalHistogram(store);
    EXPECT_EQ(fractions.pixels, 37 * 23);
    EXPECT_EQ(fractions.p[0][0], 1.0f);
    for (int v = 1; v < 256; ++v)
        ASSERT_EQ(fractions.p[0][v], 0.0f) << v;
    // One row of 37 pixels per blue value 0..22.
    EXPECT_EQ(fractions.p[2][22], static_cast<float>(37.0 / (37 * 23)));
    // The picture has no row 23, so this bin stays empty.
    EXPECT_EQ(fractions.p[2][23], 0.0f);
}

TEST(HistogramFill, FractionsOfEachChannelAddUpToOne)
{
    PictureStore store;
    store.AcceptOpenedPicture(PatternPicture(301, 217));
    const HistogramFractions fractions = FillOriginalHistogram(store);
    for (int k = 0; k < 3; ++k) {
        double sum = 0;
        for (float p : fractions.p[static_cast<std::size_t>(k)])
            sum += p;
        // Allows roughly half a float epsilon (about 6e-8) of rounding for each of the 256 summed
        // terms.
        EXPECT_NEAR(sum, 1.0, 256 * 6e-8) << "channel " << k;
    }
}

TEST(HistogramFill, ProcessedCountsTheLowerBoxPictureAndClampsToTheEndBins)
{
    PictureStore store;
    store.AcceptOpenedPicture(PatternPicture(400, 300));
    // A 300 x 200 result; DstPixels beyond it hold values that must not count.
    for (int i = 0; i < 300; ++i)
        for (int j = 0; j < 400; ++j) {
            const bool inside = i < 200 && j < 300;
            // Within the 300 x 200 result, the columns fall into thirds. -5 clamps to bin 0, 300
            // clamps to 255 and 17 is counted as it is, each in 20000 of the 60000 pixels. The 99
            // written outside must never show up.
            store.DstPixels(i, j, 0) = inside ? (j < 100 ? -5 : j < 200 ? 300 : 17) : 99;
            // The int extremes must clamp to 255 and 0 without overflowing.
            store.DstPixels(i, j, 1) = inside ? 2147483647 : 99;
            store.DstPixels(i, j, 2) = inside ? -2147483647 - 1 : 99;
        }
    // WorkBitmap sets the result size, and PublishResult makes it the picture of the lower box.
    store.WorkBitmap = Bitmap(300, 200);
    store.PublishResult();
    const std::optional<HistogramFractions> fractions = FillProcessedHistogram(store);
    ASSERT_TRUE(fractions);
    EXPECT_EQ(fractions->pixels, 60000);
    EXPECT_EQ(fractions->p[0][0], static_cast<float>(1.0 / 3));
    EXPECT_EQ(fractions->p[0][255], static_cast<float>(1.0 / 3));
    EXPECT_EQ(fractions->p[0][17], static_cast<float>(1.0 / 3));
    EXPECT_EQ(fractions->p[0][99], 0.0f);
    EXPECT_EQ(fractions->p[1][255], 1.0f);
    EXPECT_EQ(fractions->p[2][0], 1.0f);

    // A width of 0 gives no pixels even with 5 rows, so the fill returns an empty optional.
    store.WorkBitmap = Bitmap(0, 5);
    store.PublishResult();
    EXPECT_FALSE(FillProcessedHistogram(store));
}

// The compare view's bars count the picture a box shows, 8-bit values as drawn.
TEST(HistogramFill, CountsAPictureAsShown)
{
    const Bitmap picture = PatternPicture(37, 11);
    const HistogramCounts histogram = CountPictureHistogram(picture);
    EXPECT_EQ(histogram.pixels, 37 * 11);
    HistogramCounts::Table expected{};
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 37; ++x)
            for (int k = 0; k < 3; ++k)
                ++expected[static_cast<std::size_t>(k)][static_cast<std::size_t>(ChannelOf(picture.Pixel(x, y), k))];
    EXPECT_EQ(histogram.counts, expected);
    // An empty bitmap counts zero pixels.
    EXPECT_EQ(CountPictureHistogram(Bitmap()).pixels, 0);
}

TEST(Equalisation, MapsOfTheTellingDistributions)
{
    // One value everywhere: the running sum reaches exactly 1 there.
    EXPECT_EQ(EqualisedMap(std::vector<int>(50, 93), 0), (std::map<int, int>{{93, 255}}));
    // Half 0, half 255: 0.5 x 255 = 127.5 truncates to 127.
    std::vector<int> halves(40, 0);
    halves.resize(80, 255);
    EXPECT_EQ(EqualisedMap(halves, 1), (std::map<int, int>{{0, 127}, {255, 255}}));
    // Every value equally often: v maps to trunc(255 (v + 1) / 256).
    std::vector<int> all;
    for (int round = 0; round < 3; ++round)
        for (int v = 0; v < 256; ++v)
            all.push_back(v);
    const std::map<int, int> spread = EqualisedMap(all, 2);
    for (int v = 0; v < 256; ++v)
        ASSERT_EQ(spread.at(v), 255 * (v + 1) / 256) << v;
    // Twelve pixels: the single-precision sum of the twelfths ends at
    // 0.99999994, so the largest value maps to 254.
    EXPECT_EQ(EqualisedMap({0, 0, 1, 1, 2, 2, 3, 3, 4, 5, 6, 7}, 0),
              (std::map<int, int>{{0, 42}, {1, 85}, {2, 127}, {3, 170}, {4, 191}, {5, 212}, {6, 233}, {7, 254}}));
}

TEST(Equalisation, ReadsTheOpenedPictureSoTwiceEqualsOnce)
{
    PictureStore store;
    store.AcceptOpenedPicture(PatternPicture(64, 48));
    // A second pass must read the opened picture, not the first result; otherwise the second
    // result would differ.
    EqualizeHistogram(store);
    const Bitmap once = store.ResultPicture();
    EqualizeHistogram(store);
    EXPECT_EQ(store.ResultPicture(), once);
    EXPECT_EQ(store.ResultPicture().Width(), 64);
    EXPECT_EQ(store.ResultPicture().Height(), 48);
}

TEST(HistogramCommand, WritesTheFractionsOfOneFillSoTheyReadBack)
{
    TemporaryFolder folder;
    PictureStore store;
    store.AcceptOpenedPicture(PatternPicture(33, 21));
    const HistogramFractions expected = FillOriginalHistogram(store);
    // The command takes the CSV path as its argument. It must report Ok before the file is read.
    ASSERT_EQ(Execute(store, commands::HistogramOriginal()({folder.File("h.csv")}), {}).kind,
              CommandOutcome::Kind::Ok);
    std::istringstream text(ReadText(folder.File("h.csv")));
    std::string line;
    std::getline(text, line);
    EXPECT_EQ(line, "value,red,green,blue");
    int rows = 0;
    while (std::getline(text, line)) {
        std::istringstream fields(line);
        std::string field;
        std::getline(fields, field, ',');
        ASSERT_EQ(std::stoi(field), rows);
        for (int k = 0; k < 3; ++k) {
            std::getline(fields, field, ',');
            // Each written value must parse back to the identical float, so the CSV must carry
            // enough digits to round-trip.
            ASSERT_EQ(std::strtof(field.c_str(), nullptr), expected.p[static_cast<std::size_t>(k)][rows]) << line;
        }
        ++rows;
    }
    // One row per level, 0..255, after the header.
    EXPECT_EQ(rows, 256);

    // The processed histogram of an empty lower box fails and writes nothing.
    store.WorkBitmap = Bitmap(0, 0);
    store.PublishResult();
    const CommandOutcome outcome =
        Execute(store, commands::HistogramProcessed()({folder.File("p.csv")}), {});
    EXPECT_EQ(outcome.kind, CommandOutcome::Kind::Failed);
    EXPECT_NE(outcome.message.find("empty"), std::string::npos) << outcome.message;
    EXPECT_FALSE(FileExists(folder.File("p.csv")));
}

} // namespace
