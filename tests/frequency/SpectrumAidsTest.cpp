// What the spectrum view draws while a frequency dialog is open: each circle
// separates, in every view, the entries the operation finds nearer than its
// distance from the others; the zones are the pseudo-colour's; the lower
// box's centred log display of an FFT.
#include "TestSupport.h"
#include "engine/commands/Commands.h"
#include "engine/frequency/SpectrumAids.h"
#include "engine/views/FrequencyView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string Where(int w, int h, FilterDistance distance, bool centredView, double scale, double d)
{
    return std::to_string(w) + " x " + std::to_string(h) +
           (distance == FilterDistance::Centred ? " from the centre" : " from the corner") +
           (centredView ? ", centred view" : ", stored view") + " at " + std::to_string(scale) + ":1, D " +
           std::to_string(d);
}

// Every view pixel's centre lies within exactly one arc's clip, inside that
// arc's circle exactly when its entry's distance, as the operation measures
// it, is below the circle's.
TEST(SpectrumAids, EachCircleSeparatesTheEntriesNearerThanItsDistance)
{
    const int sizes[][2] = {{8, 4}, {16, 16}, {2, 1}, {1, 1}, {1, 8}};
    for (const auto& [w, h] : sizes)
        for (const FilterDistance distance : {FilterDistance::Corner, FilterDistance::Centred})
            for (const bool centredView : {false, true})
                for (const double scale : {1.0, 3.0, 0.5})
                    // Distances between those of entries, so no entry lies on a circle.
                    for (const double d : {0.5, 1.2, 2.5, 3.7, 6.1, 30.0}) {
                        const std::string where = Where(w, h, distance, centredView, scale, d);
                        const std::vector<DistanceArc> arcs = DistanceArcs(d, w, h, distance, centredView, scale);
                        ASSERT_FALSE(arcs.empty()) << where;
                        for (int y = 0; y < h; ++y)
                            for (int x = 0; x < w; ++x) {
                                const Entry e = EntryOfViewPixel(x, y, w, h, centredView);
                                const bool nearer =
                                    std::sqrt(static_cast<double>(SquaredDistance(e.u, e.v, w, h, distance))) < d;
                                const double px = (x + 0.5) * scale;
                                const double py = (y + 0.5) * scale;
                                int holders = 0;
                                for (const DistanceArc& arc : arcs) {
                                    if (px < arc.clipLeft || px >= arc.clipRight || py < arc.clipTop ||
                                        py >= arc.clipBottom)
                                        continue;
                                    ++holders;
                                    EXPECT_EQ(std::hypot(px - arc.centreX, py - arc.centreY) < arc.radius, nearer)
                                        << where << " at view pixel " << x << ", " << y;
                                }
                                EXPECT_EQ(holders, 1) << where << " at view pixel " << x << ", " << y;
                            }
                    }
    EXPECT_TRUE(DistanceArcs(0.0, 8, 8, FilterDistance::Corner, true, 1.0).empty()) << "no circle of radius 0";
    EXPECT_TRUE(DistanceArcs(-4.0, 8, 8, FilterDistance::Corner, true, 1.0).empty());
}

TEST(SpectrumAids, TheDialogsDistancesAndZones)
{
    FrequencyFilterParams filter{FilterKind::Butterworth, FilterOperation::Smooth, 30, 40, 2, FilterDistance::Centred};
    EXPECT_EQ(FilterSpectrumAids(filter), (SpectrumAids{FilterDistance::Centred, {30.0}, false}));
    filter.kind = FilterKind::Trapezoid;
    EXPECT_EQ(FilterSpectrumAids(filter), (SpectrumAids{FilterDistance::Centred, {30.0, 40.0}, false}))
        << "D1 where the filter uses it";

    FrequencyPseudoColourParams colours;
    for (const FilterDistance distance : {FilterDistance::Corner, FilterDistance::Centred})
        for (const bool centredView : {false, true}) {
            colours.distance = distance;
            const int w = 16;
            const int h = 8;
            const PseudoColourZones zones(w, h, distance);
            const SpectrumAids aids = PseudoColourSpectrumAids(colours, w, h);
            EXPECT_EQ(aids, (SpectrumAids{distance, {zones.nearLimit, zones.farLimit}, true}));
            EXPECT_EQ(SpectrumAidArcs(aids, w, h, centredView, 2.0).size(),
                      DistanceArcs(zones.nearLimit, w, h, distance, centredView, 2.0).size() * 2);
            // Each pixel in its entry's zone, which the masks give: the low
            // pass keeps the near zone whole and nothing of the far one.
            const std::vector<std::uint8_t> map = ZoneMap(w, h, distance, centredView);
            const std::vector<double> low = PseudoColourFactors(PseudoColourMask::LowPass, w, h, distance);
            int seen[3] = {};
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const Entry e = EntryOfViewPixel(x, y, w, h, centredView);
                    const int zone = map[static_cast<std::size_t>(y) * w + x];
                    const double factor = low[static_cast<std::size_t>(e.u) * h + e.v];
                    ++seen[zone];
                    if (zone == 0)
                        EXPECT_EQ(factor, 1.0) << x << ", " << y;
                    else if (zone == 2)
                        EXPECT_EQ(factor, 0.0) << x << ", " << y;
                    else
                        EXPECT_LE(factor, 1.0) << x << ", " << y;
                    EXPECT_EQ(zone,
                              zones.ZoneOf(std::sqrt(static_cast<double>(SquaredDistance(e.u, e.v, w, h, distance)))));
                }
            EXPECT_GT(seen[0] * seen[1], 0);
        }
}

// The lower box's centred log display: over the block of the last FFT the
// spectrum view's centred ln(1 + |F|) picture, elsewhere the result as it
// is; the result itself stays trunc(0.02 |F|).
TEST(CentredLogDisplay, ShowsTheBlockAsTheSpectrumViewDoesAndLeavesTheResult)
{
    PictureStore store;
    store.AcceptOpenedPicture(PatternPicture(37, 23));
    ASSERT_TRUE(Execute(store, commands::Fft()({}), {}).IsOk());
    const Bitmap result = store.ResultPicture();
    const Bitmap shown = CentredLogDisplay(store);
    const SpectrumPicture view =
        BuildSpectrumView(store, {ViewQuantity::LogMagnitude, true, ViewChannel::Rgb, ViewSource::Spectrum});
    ASSERT_EQ(shown.Width(), 37);
    ASSERT_EQ(shown.Height(), 23);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) {
            if (x < 32 && y < 16) {
                const std::uint8_t* rgb = view.image.Pixel(x, y);
                EXPECT_EQ(shown.Pixel(x, y), Bitmap::Rgb(rgb[0], rgb[1], rgb[2])) << x << ", " << y;
            } else {
                EXPECT_EQ(shown.Pixel(x, y), result.Pixel(x, y)) << x << ", " << y;
            }
        }
    EXPECT_EQ(store.ResultPicture(), result);
    // After an open of another size the box still shows the FFT of the block it was made from.
    store.AcceptOpenedPicture(PatternPicture(9, 9));
    EXPECT_EQ(CentredLogDisplay(store), shown);
}

} // namespace
