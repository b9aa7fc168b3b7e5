// Where the boxes' pictures came from, read from the session record: the
// compare view's captions and the link of its panes.
#include "engine/commands/Commands.h"
#include "engine/commands/PictureOrigins.h"

#include <gtest/gtest.h>

namespace {

// Steps one record through every kind of entry and traces it after each. An empty record gives the
// built-in source and no result. An open changes the source and leaves the result line empty. A
// filter then becomes the result, and later save and export entries leave it as the result. Undo
// and redo change which command counts as the result. Opening another picture keeps that result
// but flags it as drawn from the earlier source, until smoothing draws a new one.
TEST(PictureOrigins, FollowsOpensResultsUndoAndRedo)
{
    SessionRecord record;
    PictureOrigins origins = TracePictureOrigins(record);
    EXPECT_EQ(origins.source, PictureOrigins::Source::BuiltIn);
    EXPECT_EQ(origins.resultLine, "");
    EXPECT_EQ(origins.resultCommand, nullptr);

    record.Record(commands::Open()({"/pictures/camera.png"}), 1);
    origins = TracePictureOrigins(record);
    EXPECT_EQ(origins.source, PictureOrigins::Source::Opened);
    EXPECT_EQ(origins.openedPath, "/pictures/camera.png");
    EXPECT_EQ(origins.resultLine, "") << "an open leaves the lower box as it was";

    record.Record(
        commands::FrequencyFilter()({FilterKind::Ideal, FilterOperation::Smooth, 30, 1, 0, FilterDistance::Centred}),
        1);
    // Files written after a result leave it the result.
    record.Record(commands::Save()({"/out/a.bmp"}), 1);
    record.Record(commands::ExportDst()({"/out/a.csv"}), 1);
    origins = TracePictureOrigins(record);
    EXPECT_EQ(origins.resultLine, "frequency-filter filter=ideal operation=smooth d0=30 d1=1 n=0 distance=centred");
    EXPECT_EQ(origins.resultCommand, &commands::FrequencyFilter());
    EXPECT_FALSE(origins.resultFromEarlierSource);
    // The filter keeps the picture's size, so the panes link at the same coordinates. The resize
    // recorded next changes the size, so the link rule becomes relative position.
    EXPECT_EQ(origins.ResultLinkRule(), PaneLinkRule::SameCoordinates);

    record.Record(commands::Resize()({300, 200}), 1);
    EXPECT_EQ(TracePictureOrigins(record).ResultLinkRule(), PaneLinkRule::RelativePosition);
    // Undo does not remove the resize entry. The trace must treat it as taken back, so the filter
    // counts as the result again until the redo below.
    record.Record(commands::Undo()({}), 1);
    origins = TracePictureOrigins(record);
    EXPECT_EQ(origins.resultCommand, &commands::FrequencyFilter()) << "undo takes the resize back";
    record.Record(commands::Redo()({}), 1);
    EXPECT_EQ(TracePictureOrigins(record).resultCommand, &commands::Resize());

    // Another picture opened over the result: the result came from the earlier one.
    record.Record(commands::Open()({"/pictures/lena.bmp"}), 1);
    origins = TracePictureOrigins(record);
    EXPECT_EQ(origins.openedPath, "/pictures/lena.bmp");
    EXPECT_EQ(origins.resultCommand, &commands::Resize());
    EXPECT_TRUE(origins.resultFromEarlierSource);
    record.Record(commands::Smooth()({}), 1);
    // Smoothing draws a result from the picture just opened, so the result no longer comes from an
    // earlier source.
    EXPECT_FALSE(TracePictureOrigins(record).resultFromEarlierSource);
}

// Taking over a result makes it the source. With nothing drawn yet, the taken-over line is empty.
// After emboss, it names emboss, while the sharpen drawn afterwards is the result. A crop then
// becomes the source, and sharpen stays as a result from the picture before it.
TEST(PictureOrigins, NamesTheResultASourceWasTakenOverFrom)
{
    SessionRecord record;
    record.Record(commands::UseResult()({}), 1);
    PictureOrigins origins = TracePictureOrigins(record);
    EXPECT_EQ(origins.source, PictureOrigins::Source::TakenOver);
    EXPECT_EQ(origins.takenOverLine, "") << "the built-in result picture";

    record.Record(commands::Emboss()({}), 1);
    record.Record(commands::UseResult()({}), 1);
    record.Record(commands::Sharpen()({}), 1);
    origins = TracePictureOrigins(record);
    EXPECT_EQ(origins.source, PictureOrigins::Source::TakenOver);
    EXPECT_EQ(origins.takenOverLine, "emboss");
    EXPECT_EQ(origins.resultLine, "sharpen");

    // A crop keeps the result, which then came from the picture before it.
    record.Record(commands::Crop()({2, 3, 40, 30}), 1);
    origins = TracePictureOrigins(record);
    EXPECT_EQ(origins.source, PictureOrigins::Source::Cropped);
    EXPECT_EQ(origins.croppedLine, "crop 2 3 40 30");
    EXPECT_EQ(origins.resultLine, "sharpen");
    EXPECT_TRUE(origins.resultFromEarlierSource);
}

} // namespace
