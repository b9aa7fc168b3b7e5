// The compare view's data: the link of the panes' pixels (held to what the
// resize samples), the difference picture and its scale, the zoom steps and
// where a pane draws its picture.
#include "TestSupport.h"
#include "engine/core/PictureStore.h"
#include "engine/neighbourhood/Neighbourhood.h"
#include "engine/views/CompareView.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

TEST(PaneLink, SameCoordinatesNamesNoPixelThatEitherPictureLacks)
{
    // A result wider and lower than its source (a resize, then an operation drawn over the source's part).
    const PaneLink link(PaneLinkRule::SameCoordinates, 4, 3, 6, 2);
    EXPECT_EQ(link.SourcePixel({3, 1}), (PixelPoint{3, 1}));
    EXPECT_EQ(link.SourcePixel({4, 1}), std::nullopt) << "beyond the source's width";
    EXPECT_EQ(link.SourcePixel({0, 2}), std::nullopt) << "beyond the pane's height";
    EXPECT_EQ(link.PanePixel({2, 2}), std::nullopt) << "beyond the pane's height";
    EXPECT_EQ(link.PanePixel({-1, 0}), std::nullopt);
    EXPECT_EQ(link.PanePixel({3, 0}), (PixelPoint{3, 0}));
    EXPECT_DOUBLE_EQ(link.PaneX(2.5), 2.5);
    EXPECT_DOUBLE_EQ(link.SourceY(1.25), 1.25);
}

// The relative link names, for every pixel of a resize's result, the source
// pixel the resize copied it from, and leads back from every source pixel to
// a result pixel taken from it or, where the resize skipped it, the one whose
// cell holds it.
TEST(PaneLink, RelativePositionFollowsTheResizeSamples)
{
    struct Case {
        int sourceWidth, sourceHeight, width, height;
    } cases[] = {{7, 5, 7, 5}, {3, 2, 4, 7}, {10, 9, 3, 4}, {1, 1, 5, 3}, {6, 4, 1, 1}, {5, 8, 9, 3}};
    for (const Case& c : cases) {
        PictureStore store;
        store.AcceptOpenedPicture(PatternPicture(c.sourceWidth, c.sourceHeight));
        ResizePicture(store, c.width, c.height);
        const Bitmap& source = store.SourcePicture();
        const Bitmap& result = store.ResultPicture();
        const PaneLink link(PaneLinkRule::RelativePosition, c.sourceWidth, c.sourceHeight, c.width, c.height);
        SCOPED_TRACE(testing::Message() << c.sourceWidth << " x " << c.sourceHeight << " to " << c.width << " x "
                                        << c.height);
        // The link is one rule per axis: which source columns and rows the resize took.
        std::vector<bool> columnTaken(static_cast<std::size_t>(c.sourceWidth));
        std::vector<bool> rowTaken(static_cast<std::size_t>(c.sourceHeight));
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const std::optional<PixelPoint> from = link.SourcePixel({x, y});
                ASSERT_TRUE(from);
                // PatternPicture's pixels all differ: the colour names the pixel.
                EXPECT_EQ(source.Pixel(from->x, from->y), result.Pixel(x, y)) << x << ", " << y;
                columnTaken[static_cast<std::size_t>(from->x)] = true;
                rowTaken[static_cast<std::size_t>(from->y)] = true;
            }
        }
        // Along one axis: `pane` is the pane index the link gives for source index `s`.
        const auto expectAlong = [](const char* axis, int s, bool taken, int pane, int paneLength,
                                    const std::function<int(int)>& sampleOf) {
            if (taken) {
                EXPECT_EQ(sampleOf(pane), s) << axis << " " << s << ": a pane pixel taken from it";
                if (pane > 0) {
                    EXPECT_NE(sampleOf(pane - 1), s) << axis << " " << s << ": the first one";
                }
            } else {
                // Skipped: the pane pixel's cell, from its sample to the next one, holds it.
                EXPECT_LT(sampleOf(pane), s) << axis << " " << s;
                if (pane + 1 < paneLength) {
                    EXPECT_GT(sampleOf(pane + 1), s) << axis << " " << s;
                }
            }
        };
        for (int y = 0; y < c.sourceHeight; ++y) {
            for (int x = 0; x < c.sourceWidth; ++x) {
                const std::optional<PixelPoint> pane = link.PanePixel({x, y});
                ASSERT_TRUE(pane) << x << ", " << y;
                expectAlong("column", x, columnTaken[static_cast<std::size_t>(x)], pane->x, c.width, [&](int p) {
                    return link.SourcePixel({p, 0})->x;
                });
                expectAlong("row", y, rowTaken[static_cast<std::size_t>(y)], pane->y, c.height, [&](int p) {
                    return link.SourcePixel({0, p})->y;
                });
            }
        }
        // The continuous link, which the zoom and pan follow, maps the pictures' extents onto each other.
        EXPECT_DOUBLE_EQ(link.PaneX(c.sourceWidth), c.width);
        EXPECT_DOUBLE_EQ(link.SourceY(c.height), c.sourceHeight);
    }
    const PaneLink empty(PaneLinkRule::RelativePosition, 4, 4, 0, 3);
    EXPECT_EQ(empty.PanePixel({1, 1}), std::nullopt) << "an empty result has no pixel";
    EXPECT_EQ(empty.SourcePixel({0, 0}), std::nullopt);
}

TEST(DifferencePicture, ScalesTheLargestDifferenceTo255)
{
    const Bitmap source = MakePicture(3, 1, [](int x, int) {
        return x == 0 ? Bitmap::Rgb(10, 20, 30) : x == 1 ? Bitmap::Rgb(200, 100, 0) : Bitmap::Rgb(5, 5, 5);
    });
    const Bitmap result = MakePicture(3, 1, [](int x, int) {
        return x == 0 ? Bitmap::Rgb(18, 18, 18) : x == 1 ? Bitmap::Rgb(119, 119, 119) : Bitmap::Rgb(5, 5, 5);
    });
    const PaneLink link(PaneLinkRule::SameCoordinates, 3, 1, 3, 1);
    const DifferencePicture difference = BuildDifference(source, result, link);
    EXPECT_EQ(difference.largest, 119);
    ASSERT_EQ(difference.image.width, 3);
    ASSERT_EQ(difference.image.channels, 3);
    // |d| 8, 2, 12 | 81, 19, 119 | 0, 0, 0, each round-half-up(255 d / 119).
    const std::vector<std::uint8_t> expected{17, 4, 26, 174, 41, 255, 0, 0, 0};
    EXPECT_EQ(difference.image.bytes, expected);
    EXPECT_EQ(DifferenceAt(source, result, link, {1, 0}), (std::array<int, 3>{81, 19, 119}));
    EXPECT_EQ(DifferenceAt(source, result, link, {3, 0}), std::nullopt);

    const DifferencePicture same = BuildDifference(source, source, link);
    EXPECT_EQ(same.largest, 0);
    EXPECT_EQ(same.image.bytes, std::vector<std::uint8_t>(9, 0)) << "equal pictures: black, no division by 0";
}

TEST(DifferencePicture, LeavesOutResultPixelsWithoutASourcePixel)
{
    // The result reaches beyond the source: those pixels show 0 and count for nothing.
    const Bitmap source(2, 2, Bitmap::Rgb(100, 100, 100));
    const Bitmap result = MakePicture(3, 2, [](int x, int) { return x < 2 ? Bitmap::Rgb(90, 100, 110) : 0xFFFFFFFFu; });
    const DifferencePicture difference =
        BuildDifference(source, result, PaneLink(PaneLinkRule::SameCoordinates, 2, 2, 3, 2));
    EXPECT_EQ(difference.largest, 10);
    EXPECT_EQ(difference.image.Pixel(0, 1)[0], 255);
    EXPECT_EQ(difference.image.Pixel(2, 1)[0], 0);

    // A resize copies its pixels: linked by relative position, nothing differs.
    PictureStore store;
    store.AcceptOpenedPicture(PatternPicture(9, 7));
    ResizePicture(store, 4, 11);
    const DifferencePicture resized = BuildDifference(store.SourcePicture(), store.ResultPicture(),
                                                      PaneLink(PaneLinkRule::RelativePosition, 9, 7, 4, 11));
    EXPECT_EQ(resized.largest, 0);
    EXPECT_EQ(BuildDifference(source, Bitmap(), PaneLink()).image.bytes.size(), 0u) << "an empty result";
}

TEST(DifferencePicture, RoundsHalfUp)
{
    struct Case {
        int difference, largest, shown;
    } cases[] = {{0, 7, 0}, {7, 7, 255}, {1, 2, 128}, {1, 3, 85}, {2, 3, 170}, {1, 255, 1}, {3, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ScaledDifference(c.difference, c.largest), c.shown) << c.difference << " / " << c.largest;
}

TEST(CompareZoom, StepsFromAnyZoomWithinOneToEightAndThirtyTwoToOne)
{
    struct Case {
        double zoom;
        int steps;
        double expected;
    } cases[] = {
        {1, 1, 2},   {1, -1, 0.5},       {1, 3, 4},      {1.37, 1, 2}, {1.37, -1, 1}, {0.3, -1, 0.25},
        {32, 1, 32}, {0.125, -1, 0.125}, {2, -9, 0.125}, {24, 5, 32},  {100, -1, 24}, {0.01, 1, 0.25},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SteppedZoom(c.zoom, c.steps), c.expected) << c.zoom << " by " << c.steps;

    EXPECT_DOUBLE_EQ(FitZoom(500, 400, 250, 100), 2.0) << "the narrower side decides";
    EXPECT_DOUBLE_EQ(FitZoom(300, 300, 1024, 512), 300.0 / 1024);
    EXPECT_DOUBLE_EQ(FitZoom(100, 100, 1024, 1024), MinimumCompareZoom);
    EXPECT_DOUBLE_EQ(FitZoom(900, 900, 4, 4), MaximumCompareZoom);
    EXPECT_DOUBLE_EQ(FitZoom(900, 900, 0, 4), MaximumCompareZoom) << "an empty picture asks for nothing";
}

TEST(PaneFrame, PutsTheCentreInTheMiddleOnWholeDevicePixels)
{
    const PaneFrame frame = CentredFrame(101, 80, 10.5, 4.0, 4, 1.0);
    // 50.5 - 42 rounds to 9 (half away from zero); 40 - 16 = 24.
    EXPECT_DOUBLE_EQ(frame.originX, 9);
    EXPECT_DOUBLE_EQ(frame.originY, 24);
    EXPECT_EQ(frame.PixelAt(9, 24, 20, 10), (PixelPoint{0, 0}));
    EXPECT_EQ(frame.PixelAt(12.99, 27.5, 20, 10), (PixelPoint{0, 0}));
    EXPECT_EQ(frame.PixelAt(13, 28, 20, 10), (PixelPoint{1, 1}));
    EXPECT_EQ(frame.PixelAt(8.9, 30, 20, 10), std::nullopt) << "left of the picture";
    EXPECT_EQ(frame.PixelAt(9 + 80, 30, 20, 10), std::nullopt) << "right of the picture";

    // At scale 2 the origin lies on a half logical pixel, a whole device pixel.
    EXPECT_DOUBLE_EQ(CentredFrame(101, 80, 10.5, 4.0, 4, 2.0).originX, 8.5);
    EXPECT_DOUBLE_EQ(CentredFrame(101, 80, 10.3, 4.0, 3, 2.0).originX, 19.5);

    // What a repaint of part of the pane draws: the pixels under it, within the picture.
    const PixelRect all = frame.VisiblePixels(0, 0, 101, 80, 20, 10);
    EXPECT_EQ(all.x0, 0);
    EXPECT_EQ(all.y0, 0);
    EXPECT_EQ(all.x1, 20);
    EXPECT_EQ(all.y1, 10);
    const PixelRect strip = frame.VisiblePixels(14, 0, 16, 80, 20, 10);
    EXPECT_EQ(strip.x0, 1);
    EXPECT_EQ(strip.x1, 2);
    EXPECT_TRUE(frame.VisiblePixels(0, 0, 9, 80, 20, 10).Empty()) << "left of the picture";
    const PaneFrame deep = CentredFrame(200, 200, 500, 500, 32, 1.0);
    const PixelRect few = deep.VisiblePixels(0, 0, 200, 200, 1024, 1024);
    EXPECT_EQ(few.x1 - few.x0, 8) << "32:1 draws only the few pixels in view";
}

} // namespace
