// Every command's files, written by the batch runner on a few pictures, must
// stay byte for byte what they were when the fixture was recorded: a change of
// structure or speed may not move a single output bit.
//
// The fixture holds the size and an FNV-1a hash of each file. After a change
// that is meant to move outputs, DIPWB_WRITE_GOLDEN=1 rewrites it.
#include "TestSupport.h"
#include "batch/GoldenCases.h"
#include "batch/ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

std::string FixturePath() { return std::string(GOLDEN_FIXTURE); }

TEST(GoldenOutputs, EveryCommandWritesTheRecordedBytes)
{
    TemporaryFolder folder;
    std::map<std::string, std::string> measured;
    for (const GoldenCase& golden : GoldenCases()) {
        const GoldenScript prepared = PrepareGoldenCase(golden, folder.Path());
        const std::string scriptPath = folder.File(golden.name + ".txt");
        WriteBytes(scriptPath, std::vector<std::uint8_t>(prepared.script.begin(), prepared.script.end()));
        const ProgramRun run = RunProgram({QString::fromStdString(scriptPath)});
        ASSERT_EQ(run.status, 0) << golden.name << ": " << run.err.toStdString();
        for (const std::string& path : prepared.outputs)
            measured[path.substr(folder.Path().size() + 1)] = GoldenValue(ReadBytes(path));
    }

    if (std::getenv("DIPWB_WRITE_GOLDEN") != nullptr) {
        WriteGoldenFixture(FixturePath(), measured);
        GTEST_SKIP() << "fixture rewritten: " << FixturePath();
    }
    const std::map<std::string, std::string> recorded = ReadGoldenFixture(FixturePath());
    ASSERT_FALSE(recorded.empty()) << "no fixture at " << FixturePath();
    for (const auto& [name, value] : measured) {
        const auto found = recorded.find(name);
        if (found == recorded.end())
            ADD_FAILURE() << name << " is not in the fixture";
        else
            EXPECT_EQ(value, found->second) << name << " differs from the recorded bytes";
    }
    EXPECT_EQ(measured.size(), recorded.size());
}

} // namespace
