/*
 * Checks the text forms behind the grid listings: how a spectrum entry and an integer are written,
 * and how ChannelListing and SpectrumListing lay a picture channel or the spectrum out as snapshot
 * cells, with grid column c and row r showing picture column c - 1 and row r - 1.
 */
#include "TestSupport.h"
#include "engine/core/PictureStore.h"
#include "engine/views/GridListing.h"

#include <gtest/gtest.h>

namespace {

TEST(GridListing, NumberTexts)
{
    // Each part is cut toward zero and written whole, with the imaginary sign after the plus. For
    // example, -12.99 gives -12 and 7.99 gives 7, -0.4 gives 0 without a sign, and parts beyond
    // 32-bit range are written in full.
    const std::tuple<Complex, char, const char*> entries[] = {
        {{12.7, -3.2}, 'j', "12+-3j"},   {{12.7, -3.2}, 'i', "12+-3i"},
        {{0.9, -0.9}, 'j', "0+0j"},      {{-0.0, -0.4}, 'i', "0+0i"},
        {{-12.99, 7.99}, 'j', "-12+7j"}, {{-3e20, 2147483648.5}, 'j', "-300000000000000000000+2147483648j"},
    };
    for (const auto& [value, suffix, text] : entries)
        EXPECT_EQ(SpectrumEntryText(value, suffix), text);
    EXPECT_EQ(IntegerText(-2147483648LL), "-2147483648");
    EXPECT_EQ(IntegerText(0), "0");
    EXPECT_EQ(IntegerText(255), "255");
}

TEST(GridListing, ChannelCellsFollowThePicturesOrientation)
{
    PictureStore store;
    store.AcceptOpenedPicture(PatternPicture(6, 3));
    store.DstPixels(2, 5, 1) = -17;
    const ListingFill fill = ChannelListing(store.DstPixels, 6, 3);
    // The grid is one wider and one taller than the 6 x 3 picture, and all of its cells are
    // written.
    EXPECT_EQ(fill.columns, 7);
    EXPECT_EQ(fill.rows, 4);
    EXPECT_EQ(fill.writtenColumns, 7);
    EXPECT_EQ(fill.writtenRows, 4);
    EXPECT_EQ(fill.snapshot->CellText(6, 3, 1), "-17") << "grid column 6, row 3: picture column 5, row 2";

    const ListingFill source = ChannelListing(store.SrcPixels, 6, 3);
    for (int row = 1; row <= 3; ++row)
        for (int column = 1; column <= 6; ++column)
            EXPECT_EQ(source.snapshot->CellText(column, row, 0),
                      std::to_string(Bitmap::Red(store.SourcePicture().Pixel(column - 1, row - 1))));

    // The snapshot holds what the store held when it was taken.
    store.DstPixels(2, 5, 1) = 99;
    EXPECT_EQ(fill.snapshot->CellText(6, 3, 1), "-17");
}

TEST(GridListing, SpectrumCellsRunHorizontalFrequencyAcrossTheColumns)
{
    PictureStore store;
    store.AcceptOpenedPicture(PatternPicture(10, 5)); // block 8 x 4
    for (int k = 0; k < 3; ++k)
        for (std::size_t i = 0; i < 32; ++i)
            store.SpectrumBuf[static_cast<std::size_t>(k)][i] = {static_cast<double>(i) + 0.5, -(k + 1.7)};
    const ListingFill fill = SpectrumListing(store);
    // The grid takes the picture's size plus one, 11 x 6, but only the 8 x 4 block plus one, 9 x
    // 5, is written.
    EXPECT_EQ(fill.columns, 11);
    EXPECT_EQ(fill.rows, 6);
    EXPECT_EQ(fill.writtenColumns, 9);
    EXPECT_EQ(fill.writtenRows, 5);
    // Cell (c, r): u = c - 1, v = r - 1, entry u * h + v with h = 4.
    EXPECT_EQ(fill.snapshot->CellText(8, 1, 0), "28+-1j");
    EXPECT_EQ(fill.snapshot->CellText(1, 4, 1), "3+-2j");
    // In these cases channels 0 and 1 end in j and channel 2 in i; entry 9 is u = 2, v = 1, and
    // its imaginary part -3.7 is cut to -3.
    EXPECT_EQ(fill.snapshot->CellText(3, 2, 2), "9+-3i");
}

} // namespace
