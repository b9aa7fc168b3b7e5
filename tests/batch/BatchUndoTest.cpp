// Scripts that undo: dipwb-batch keeps the workbench's history, so its
// undo takes back the same steps and its saves write the same files.
#include "TestSupport.h"
#include "batch/BatchRunner.h"
#include "engine/neighbourhood/Neighbourhood.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

TEST(BatchUndo, AnUndoAfterACommandThatChangesNothingTakesBackTheStepBefore)
{
    // The undo after the no-change takes back smooth, as the workbench's does.
    TemporaryFolder folder;
    const std::string script = "desaturate\nsave " + folder.File("a.bmp") + "\nsmooth\nnonlinear c=1 d=5\nundo\nsave " +
                               folder.File("b.bmp") + "\n";
    WriteBytes(folder.File("s.dipwb"), std::vector<std::uint8_t>(script.begin(), script.end()));
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunBatch({folder.File("s.dipwb")}, in, out, err, {}), BatchSucceeded);
    EXPECT_EQ(err.str(), "dipwb-batch: line 4: nonlinear: parameters leave the picture unchanged (needs c > 1, b > 0, "
                         "d > 0)\n");
    EXPECT_EQ(ReadBytes(folder.File("a.bmp")), ReadBytes(folder.File("b.bmp")));
}

// A script with undo in it writes the files the workbench wrote: the save
// after an undo is the one before the step undone, and diffuse after an undo
// draws the numbers it drew the first time.
TEST(BatchUndo, ScriptsUndoAsTheWorkbenchDoes)
{
    TemporaryFolder folder;
    const std::string script = "fft\nifft\nsave " + folder.File("a.bmp") + "\nundo\nsave " + folder.File("b.bmp") +
                               "\nredo\nsave " + folder.File("c.bmp") + "\ndiffuse\nsave " + folder.File("d.bmp") +
                               "\nundo\ndiffuse\nsave " + folder.File("e.bmp") + "\nundo\nundo\nundo\nundo\n";
    WriteBytes(folder.File("s.dipwb"), std::vector<std::uint8_t>(script.begin(), script.end()));
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunBatch({folder.File("s.dipwb")}, in, out, err, {}), BatchCommandFailed);
    EXPECT_EQ(err.str(), "dipwb-batch: line 16: undo: nothing to undo\n");
    EXPECT_EQ(ReadBytes(folder.File("a.bmp")), ReadBytes(folder.File("c.bmp")));
    EXPECT_NE(ReadBytes(folder.File("a.bmp")), ReadBytes(folder.File("b.bmp")));
    EXPECT_EQ(ReadBytes(folder.File("d.bmp")), ReadBytes(folder.File("e.bmp")));

    // The same without undo, as reference: b is the spectrum after fft.
    const std::string reference = "fft\nsave " + folder.File("b2.bmp") + "\n";
    WriteBytes(folder.File("r.dipwb"), std::vector<std::uint8_t>(reference.begin(), reference.end()));
    SharedRandom().seed(std::minstd_rand::default_seed);
    EXPECT_EQ(RunBatch({folder.File("r.dipwb")}, in, out, err, {}), BatchSucceeded);
    EXPECT_EQ(ReadBytes(folder.File("b.bmp")), ReadBytes(folder.File("b2.bmp")));
}

} // namespace
