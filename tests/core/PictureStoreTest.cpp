/*
 * Checks PictureStore, which keeps the source as per-channel integers read through SrcPixels,
 * result arrays written through DstPixels, per-channel spectra, and a shown result picture.
 * AcceptOpenedPicture replaces the source and WorkBitmap and leaves the result arrays, flags,
 * spectra and shown result as they were. PlotResultPixel reaches the shown picture only through
 * PublishResult, while ClampedDisplayPass draws the result arrays clamped. The arrays are read up
 * to index 1023 in each direction. A store that trades bitmaps on publishing must show what one
 * that copies shows. Bitmap::Resize is checked at the end.
 */
#include "TestSupport.h"
#include "engine/core/BuiltinPictures.h"
#include "engine/core/PictureStore.h"
#include "engine/neighbourhood/Neighbourhood.h"
#include "engine/transforms/Transforms2D.h"

#include <gtest/gtest.h>

namespace {

void ExpectSourceMatches(const PictureStore& store, const Bitmap& picture, int x, int y)
{
    // SrcPixels takes row then column, the reverse of Bitmap::Pixel, and channels 0, 1, 2 hold
    // red, green, blue.
    const std::uint32_t pixel = picture.Pixel(x, y);
    EXPECT_EQ(store.SrcPixels(y, x, 0), Bitmap::Red(pixel)) << x << "," << y;
    EXPECT_EQ(store.SrcPixels(y, x, 1), Bitmap::Green(pixel)) << x << "," << y;
    EXPECT_EQ(store.SrcPixels(y, x, 2), Bitmap::Blue(pixel)) << x << "," << y;
}

TEST(PictureStore, StartsFromTheBuiltInPictures)
{
    PictureStore store;
    const Bitmap& builtin = BuiltinSourcePicture();
    ASSERT_EQ(builtin.Width(), 256);
    ASSERT_EQ(builtin.Height(), 256);
    EXPECT_EQ(store.SourcePicture(), builtin);
    EXPECT_EQ(store.ResultPicture(), BuiltinResultPicture());
    EXPECT_NE(BuiltinSourcePicture(), BuiltinResultPicture());
    EXPECT_EQ(store.Width(), 256);
    EXPECT_EQ(store.Height(), 256);
    // Every row and column of the built-in picture, the last ones included.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ExpectSourceMatches(store, builtin, x, y);
    // Positions beyond the 256 x 256 picture but inside the arrays read 0 in every channel.
    for (auto [row, column] : {std::pair{0, 256}, {256, 0}, {255, 1023}, {1023, 1023}})
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(store.SrcPixels(row, column, c), 0);
    // Bitmap(w, h) with no colour is all white, as the message at the end of the next test says.
    EXPECT_EQ(store.WorkBitmap, Bitmap(256, 256));
    EXPECT_EQ(store.FftDone + store.DctDone + store.WalshDone, 0);
    EXPECT_EQ(store.DstPixels(512, 512, 1), 0);
    EXPECT_EQ(store.SpectrumBuf[2][SpectrumCapacity - 1].im, 0.0);
}

TEST(PictureStore, OpenRefillsTheSourceAndKeepsEverythingElse)
{
    PictureStore store;
    int sourceChanges = 0;
    store.OnSourceChanged = [&] { ++sourceChanges; };
    store.AcceptOpenedPicture(PatternPicture(300, 200));
    store.DstPixels(150, 250, 0) = -7;
    store.DstPixels(10, 10, 2) = 999;
    store.FftDone = store.DctDone = store.WalshDone = 1;
    store.SpectrumBuf[1][1000] = {1.5, -2.5};
    store.PlotResultPixel(0, 0, 1, 2, 3);
    store.PublishResult();
    // The shown result after one publish, to check that the next open leaves it alone.
    const Bitmap published = store.ResultPicture();

    const Bitmap smaller = PatternPicture(100, 80);
    store.AcceptOpenedPicture(smaller);

    // OnSourceChanged fires once for each accepted open.
    EXPECT_EQ(sourceChanges, 2);
    EXPECT_EQ(store.Width(), 100);
    EXPECT_EQ(store.Height(), 80);
    ExpectSourceMatches(store, smaller, 99, 79);
    for (int c = 0; c < 3; ++c) {
        // The 100 x 80 picture replaces a 300 x 200 one, so every place the older picture covered
        // beyond the new size must read 0 again.
        EXPECT_EQ(store.SrcPixels(80, 50, c), 0) << "rows at and below 80 are cleared";
        EXPECT_EQ(store.SrcPixels(50, 100, c), 0) << "columns at and right of 100 are cleared";
        EXPECT_EQ(store.SrcPixels(199, 299, c), 0);
    }
    EXPECT_EQ(store.DstPixels(150, 250, 0), -7);
    EXPECT_EQ(store.DstPixels(10, 10, 2), 999);
    EXPECT_EQ(store.FftDone + store.DctDone + store.WalshDone, 3);
    EXPECT_EQ(store.SpectrumBuf[1][1000].re, 1.5);
    EXPECT_EQ(store.SpectrumBuf[1][1000].im, -2.5);
    EXPECT_EQ(store.ResultPicture(), published);
    EXPECT_EQ(store.WorkBitmap, Bitmap(100, 80)) << "a fresh white bitmap of the new size";
}

TEST(PictureStore, OpenRefusesWhatTheStoreCannotHold)
{
    PictureStore store;
    // A side of 1025 is refused whichever side it is, and a refused open changes nothing. 1024 x
    // 1024 is accepted, and its white pixels read 255.
    store.AcceptOpenedPicture(Bitmap(1025, 1));
    store.AcceptOpenedPicture(Bitmap(1, 1025));
    EXPECT_EQ(store.SourcePicture(), BuiltinSourcePicture());
    store.AcceptOpenedPicture(Bitmap(1024, 1024));
    EXPECT_EQ(store.Width(), 1024);
    EXPECT_EQ(store.SrcPixels(1023, 1023, 0), 255);
}

TEST(PictureStore, ResultsReachTheLowerBoxOnlyWhenPublished)
{
    PictureStore store;
    store.AcceptOpenedPicture(Bitmap(4, 3));
    int publications = 0;
    store.OnResultPublished = [&] { ++publications; };
    // PlotResultPixel takes row, column, then red, green, blue, so row 2, column 3 shows at
    // Pixel(3, 2).
    store.PlotResultPixel(2, 3, 10, 20, 30);
    store.PlotResultPixel(3, 0, 1, 1, 1);  // row 3 lies outside a 3-row bitmap
    store.PlotResultPixel(0, -1, 1, 1, 1); // and column -1 too
    // Plotting alone leaves the shown picture as it was, here still the built-in one even after
    // the open.
    EXPECT_EQ(store.ResultPicture(), BuiltinResultPicture());
    store.PublishResult();
    EXPECT_EQ(publications, 1);
    EXPECT_EQ(store.ResultPicture().Pixel(3, 2), Bitmap::Rgb(10, 20, 30));
    store.PlotResultPixel(0, 0, 5, 5, 5);
    EXPECT_EQ(store.ResultPicture().Pixel(0, 0), Bitmap::White) << "the box shows a copy";
}

TEST(PictureStore, ClampedDisplayPassClampsAndKeepsTheValues)
{
    PictureStore store;
    store.AcceptOpenedPicture(Bitmap(3, 2));
    // Laid out as [row][column][channel]. The pass maps anything below 0 to 0 and anything above
    // 255 to 255, including both int extremes.
    const int values[2][3][3] = {{{-5, 0, 255}, {256, 128, 1}, {2147483647, -2147483647 - 1, 7}},
                                 {{1, 2, 3}, {300, -1, 0}, {0, 0, 0}}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 3; ++c)
                store.DstPixels(y, x, c) = values[y][x][c];
    store.ClampedDisplayPass();
    const Bitmap& shown = store.ResultPicture();
    EXPECT_EQ(shown.Pixel(0, 0), Bitmap::Rgb(0, 0, 255));
    EXPECT_EQ(shown.Pixel(1, 0), Bitmap::Rgb(255, 128, 1));
    EXPECT_EQ(shown.Pixel(2, 0), Bitmap::Rgb(255, 0, 7));
    EXPECT_EQ(shown.Pixel(1, 1), Bitmap::Rgb(255, 0, 0));
    // The clamping touches only what is shown: DstPixels keep -5 and 300.
    EXPECT_EQ(store.DstPixels(0, 0, 0), -5);
    EXPECT_EQ(store.DstPixels(1, 1, 0), 300);
}

TEST(PictureStore, DisplayPassDrawsOnlyInsideASmallerWorkBitmap)
{
    PictureStore store;
    store.AcceptOpenedPicture(Bitmap(4, 4));
    // After the open the working bitmap shrinks to 2 x 3, and the pass draws a result of that
    // size, taking the array entry at row 2, column 1 for Pixel(1, 2).
    store.WorkBitmap.Resize(2, 3);
    store.DstPixels(2, 1, 0) = 9;
    store.ClampedDisplayPass();
    EXPECT_EQ(store.ResultPicture().Width(), 2);
    EXPECT_EQ(store.ResultPicture().Height(), 3);
    EXPECT_EQ(store.ResultPicture().Pixel(1, 2), Bitmap::Rgb(9, 0, 0));
}

// The frame a Laplacian keeps is what the drawing surface holds: white after
// an open and at start, the previous result after another operation. A store
// that trades the two bitmaps on publishing must show what one that copies
// shows, for every such order.
TEST(PictureStore, TradingBitmapsShowsWhatCopyingShows)
{
    // Each string names one operation applied to both stores in turn. Open always loads the same 9
    // x 7 pattern.
    const std::vector<std::vector<std::string>> orders{
        {"laplacian", "laplacian"}, {"open", "laplacian", "laplacian"}, {"fft", "laplacian", "open", "laplacian"},
        {"laplacian", "fft", "laplacian"}, {"smooth", "open", "laplacian", "smooth", "laplacian"}};
    for (const auto& order : orders) {
        PictureStore trading;
        PictureStore copying;
        // Only this flag tells the two stores apart.
        copying.TradeOnPublish = false;
        std::string steps;
        for (const std::string& step : order) {
            steps += step + " ";
            for (PictureStore* store : {&trading, &copying}) {
                if (step == "open")
                    store->AcceptOpenedPicture(PatternPicture(9, 7));
                else if (step == "laplacian")
                    LaplacianSharpen(*store, LaplacianResult::Sharpened);
                else if (step == "fft")
                    Fft2D(*store);
                else
                    Smooth(*store);
            }
            // Compared after every step, with the steps so far in the message.
            ASSERT_EQ(trading.ResultPicture(), copying.ResultPicture()) << steps;
        }
    }
}

TEST(Bitmap, ResizeKeepsTheSharedAreaAndWhitensTheRest)
{
    Bitmap picture = PatternPicture(3, 2);
    const Bitmap original = picture;
    // Growing the width to 4 keeps columns 0 to 2 of row 0 and whitens column 3. A zero side then
    // empties the bitmap, and growing from empty gives plain white.
    picture.Resize(4, 1);
    EXPECT_EQ(picture.Pixel(2, 0), original.Pixel(2, 0));
    EXPECT_EQ(picture.Pixel(3, 0), Bitmap::White);
    picture.Resize(0, 5);
    EXPECT_TRUE(picture.IsEmpty());
    picture.Resize(2, 2);
    EXPECT_EQ(picture, Bitmap(2, 2));
}

} // namespace
