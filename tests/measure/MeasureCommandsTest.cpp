// The measuring commands and crop as scripts write them: their words, their
// CSV files, their refusals (which leave the store as it was) and crop's step.
#include "engine/commands/Commands.h"
#include "engine/commands/Script.h"
#include "engine/commands/UndoHistory.h"
#include "engine/io/PictureFiles.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Only the first command of the line is used. A parse failure is reported through the expectation,
// and an Fft invocation is returned so the caller still gets an Invocation.
Invocation Parsed(const std::string& line)
{
    ScriptParseResult parsed = ParseScript(line);
    EXPECT_TRUE(parsed.ok) << line << ": " << parsed.error;
    return parsed.ok ? parsed.commands.front().invocation : commands::Fft()({});
}

// A store whose source is a 6 x 4 picture: red x, green y, blue 40.
class MeasureCommands : public ::testing::Test {
protected:
    // Writes p.bmp and opens it through the Open command. An assertion failing in SetUp stops the
    // test before its body runs.
    void SetUp() override
    {
        ASSERT_TRUE(
            SavePictureFile(picture_, MakePicture(6, 4, [](int x, int y) { return Bitmap::Rgb(x, y, 40); })).ok());
        ASSERT_TRUE(Execute(store_, commands::Open()({picture_}), {}).IsOk());
    }
    // Runs with an empty CommandContext.
    CommandOutcome Run(const std::string& line) { return Execute(store_, Parsed(line), {}); }

    // folder_ is declared before picture_, so it already exists when picture_ is built from it,
    // since members initialize in declaration order.
    TemporaryFolder folder_;
    std::string picture_ = folder_.File("p.bmp");
    PictureStore store_;
};

TEST(MeasureScripts, GroupsOfNumbersAreOneWordAndLinesReplayCanonically)
{
    // The parameters may come in any order, and +1 reads as 1.
    const Invocation profile = Parsed("export profile a.csv to=5,-2 of=result from=+1,2");
    const auto& params = profile.Params<ExportProfileParams>();
    EXPECT_EQ((std::array{params.fromX, params.fromY, params.toX, params.toY}), (std::array{1, 2, 5, -2}));
    // Formatting writes the canonical order from, to, of and keeps the explicit of=result.
    EXPECT_EQ(FormatCommandLine(profile), "export profile a.csv from=1,2 to=5,-2 of=result");
    EXPECT_EQ(FormatCommandLine(Parsed("export stats s.csv region=-3,4,10,20 shape=ellipse")),
              "export stats s.csv region=-3,4,10,20 shape=ellipse of=source");
    EXPECT_EQ(FormatCommandLine(Parsed("crop 1 2 3 4")), "crop 1 2 3 4");
    // Canonical lines must reproduce themselves exactly.
    for (const char* line : {"export profile a.csv from=1,2 to=5,-2 of=result",
                             "export stats s.csv region=-3,4,10,20 shape=ellipse of=source", "export compare c.csv"})
        EXPECT_EQ(FormatCommandLine(Parsed(line)), line);

    struct Refused {
        const char* line;
        const char* error;
    };
    for (const Refused& refused : {
             Refused{"export profile a.csv from=1", "export: from=1: from must be written from=x,y"},
             Refused{"export profile a.csv from=1,2,3", "export: from=1,2,3: from must be written from=x,y"},
             Refused{"export profile a.csv from=1,y", "export: from=1,y: 'y' is not an integer"},
             Refused{"export profile a.csv from=1,", "export: from=1,: '' is not an integer"},
             Refused{"export profile a.csv from=1,2 from=3,4", "export: parameter from given twice"},
             Refused{"export profile a.csv from.x=1", "export: unknown parameter 'from.x'"},
             Refused{"export stats a.csv region=0,0,-1,2",
                     "export: region=0,0,-1,2: region.width must lie in 0..16384"},
             Refused{"export stats a.csv region=0,0,99999999999,2", "export: region=0,0,99999999999,2: beyond the "
                                                                    "32-bit range"},
             Refused{"crop 1 2 3", "crop: missing H"},
         }) {
        // Every case is refused at parse time with exactly this message. Numbers must fit 32 bits,
        // and a region width must lie in 0..16384.
        const ScriptParseResult parsed = ParseScript(refused.line);
        EXPECT_FALSE(parsed.ok) << refused.line;
        EXPECT_EQ(parsed.error, refused.error);
    }
}

TEST_F(MeasureCommands, ExportsWriteTheMeasurementsAndSayWhenTheyWereClipped)
{
    const std::string profile = folder_.File("profile.csv");
    // On the 6-pixel-wide source, x = 6 and 7 fall outside, so only steps x = 4 and 5 remain. They
    // read red = x, green = 1, blue = 40.
    CommandOutcome outcome = Run("export profile " + profile + " from=4,1 to=7,1");
    ASSERT_TRUE(outcome.IsOk()) << outcome.message;
    EXPECT_EQ(ReadText(profile), "step,x,y,red,green,blue\n0,4,1,4,1,40\n1,5,1,5,1,40\n");
    EXPECT_EQ(outcome.output, "export profile: the line was clipped to the source (6 x 4 pixels)\n");

    const std::string stats = folder_.File("stats.csv");
    // Over the whole 6 x 4 picture, red takes 0..5 four times each: mean 2.5, population deviation
    // sqrt(35/12) = 1.707825, and median 2.5 as the average of the two middle values. Green takes
    // 0..3 six times each, giving a deviation of sqrt(1.25) = 1.118034.
    outcome = Run("export stats " + stats + " region=0,0,6,4");
    ASSERT_TRUE(outcome.IsOk()) << outcome.message;
    EXPECT_EQ(outcome.output, "");
    const std::string text = ReadText(stats);
    // Only the text up to the first blank line is compared.
    EXPECT_EQ(text.substr(0, text.find("\n\n")), "channel,count,mean,standard_deviation,minimum,maximum,median\n"
                                                 "red,24,2.5,1.707825,0,5,2.5\ngreen,24,1.5,1.118034,0,3,1.5\n"
                                                 "blue,24,40,0,40,40,40");

    // The lower box still shows the start's result, of another size: no distance.
    const std::string compare = folder_.File("compare.csv");
    ASSERT_NE(store_.ResultPicture().Width(), 6);
    ASSERT_TRUE(Run("export compare " + compare).IsOk());
    EXPECT_EQ(ReadText(compare), "channel,mse,psnr,ssim\nred,n/a,n/a,n/a\ngreen,n/a,n/a,n/a\nblue,n/a,n/a,n/a\n"
                                 "overall,n/a,n/a,n/a\n");
    // After Smooth the result has the source's size, so the 3 x 2 region of the result holds 6
    // pixels.
    ASSERT_TRUE(Execute(store_, commands::Smooth()({}), {}).IsOk());
    ASSERT_TRUE(Run("export stats " + stats + " region=1,1,3,2 of=result").IsOk());
    EXPECT_NE(ReadText(stats).find("\nred,6,"), std::string::npos);
    ASSERT_TRUE(Run("export compare " + compare).IsOk());
    // The first n/a must be the one just before a line end, so MSE and PSNR are numbers while SSIM
    // is not.
    EXPECT_EQ(ReadText(compare).find("n/a"), ReadText(compare).find(",n/a\n") + 1); // only SSIM, under 11 x 11
}

TEST_F(MeasureCommands, RefusalsNameTheReasonAndLeaveTheStoreAsItWas)
{
    // Copies are taken before any refusal so that later states can be compared with them.
    const Bitmap source = store_.SourcePicture();
    const Bitmap result = store_.ResultPicture();
    struct Case {
        std::string line;
        const char* message;
    };
    const std::string csv = folder_.File("x.csv");
    for (const Case& c : {
             Case{"export profile " + csv + " from=2,2 to=2,2",
                  "export profile: the line from (2, 2) to (2, 2) has no length"},
             Case{"export profile " + csv + " from=-5,-1 to=10,-1",
                  "export profile: the line from (-5, -1) to (10, -1) lies wholly outside the source (6 x 4 pixels)"},
             Case{"export stats " + csv + " region=1,1,0,3", "export stats: the region is empty (0 x 3 pixels)"},
             Case{"export stats " + csv + " region=6,0,2,2 of=source",
                  "export stats: the region 2 x 2 at (6, 0) lies wholly outside the source (6 x 4 pixels)"},
             Case{"crop 0 0 0 2", "crop: the region is empty (0 x 2 pixels)"},
             Case{"crop -4 1 4 9", "crop: the region 4 x 9 at (-4, 1) lies wholly outside the source (6 x 4 pixels)"},
         }) {
        const CommandOutcome outcome = Run(c.line);
        EXPECT_EQ(outcome.kind, CommandOutcome::Kind::Failed) << c.line;
        EXPECT_EQ(outcome.message, c.message);
        // A refused export creates no CSV file.
        EXPECT_FALSE(FileExists(csv)) << c.line;
        EXPECT_EQ(store_.SourcePicture(), source) << c.line;
        EXPECT_EQ(store_.ResultPicture(), result) << c.line;
    }
}

TEST_F(MeasureCommands, CropIsOneStepThatUndoTakesBackAndThatReplays)
{
    // Running Fft first makes the result and FftDone differ from the freshly opened state, so the
    // test can show that crop leaves them alone.
    ASSERT_TRUE(Execute(store_, commands::Fft()({}), {}).IsOk());
    const Bitmap source = store_.SourcePicture();
    const Bitmap result = store_.ResultPicture();
    UndoHistory history(store_);
    // Going through UndoHistory makes the crop one step that can be undone.
    const CommandOutcome outcome = history.Run(Parsed("crop 4 1 5 2"), {});
    ASSERT_TRUE(outcome.IsOk()) << outcome.message;
    // A width of 5 from x = 4 is clipped to x = 4..5. Rows 1..2 fit within the 4 rows.
    EXPECT_EQ(outcome.output, "crop: the rectangle was clipped to the source (2 x 2 pixels at (4, 1))\n");
    const Bitmap cropped = store_.SourcePicture();
    EXPECT_EQ(cropped, MakePicture(2, 2, [](int x, int y) { return Bitmap::Rgb(x + 4, y + 1, 40); }));
    // As use-result: the source's values follow, the lower box and the flags stay.
    EXPECT_EQ(store_.SrcPixels(1, 1, 0), 5);
    // SrcPixels takes row, column, channel. Row 1, column 1 reads red 1 + 4 = 5. Column 2 is past
    // the 2-pixel width and reads 0, where the uncropped source held red 2.
    EXPECT_EQ(store_.SrcPixels(0, 2, 0), 0);
    EXPECT_EQ(store_.ResultPicture(), result);
    EXPECT_EQ(store_.FftDone, 1);

    ASSERT_TRUE(history.Undo().IsOk());
    EXPECT_EQ(store_.SourcePicture(), source);
    // After undo, row 1, column 5 reads red 5 again.
    EXPECT_EQ(store_.SrcPixels(1, 5, 0), 5);
    ASSERT_TRUE(history.Redo().IsOk());
    EXPECT_EQ(store_.SourcePicture(), cropped);

    // A replay of the session's lines gives the same picture.
    PictureStore replayed;
    ASSERT_TRUE(Execute(replayed, commands::Open()({picture_}), {}).IsOk());
    // The crop line is formatted and parsed again, then applied to a fresh store opened from the
    // same file.
    ASSERT_TRUE(Execute(replayed, Parsed(FormatCommandLine(Parsed("crop 4 1 5 2"))), {}).IsOk());
    EXPECT_EQ(replayed.SourcePicture(), cropped);
}

} // namespace
