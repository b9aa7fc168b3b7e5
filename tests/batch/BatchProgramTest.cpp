// The dipwb-batch executable itself: exit statuses and where its words go.
#include "TestSupport.h"
#include "batch/ProgramRun.h"

#include <gtest/gtest.h>

namespace {

TEST(BatchProgram, ExitStatusesAndMessages)
{
    TemporaryFolder folder;
    const QString out = QString::fromStdString(folder.File("out.bmp"));
    const ProgramRun ok = RunProgram({"-"}, ("save " + out + "\nexport dst " + out + ".csv\n").toUtf8());
    EXPECT_EQ(ok.status, 0) << ok.err.toStdString();
    EXPECT_EQ(ok.out, "");
    EXPECT_EQ(ok.err, "");
    EXPECT_TRUE(FileExists(folder.File("out.bmp")));

    const ProgramRun scriptError = RunProgram({"-"}, "open\n");
    EXPECT_EQ(scriptError.status, 2);
    EXPECT_EQ(scriptError.err, "dipwb-batch: line 1: open: missing path\n");

    const ProgramRun failed = RunProgram({"-"}, "open /nonexistent/x.png\n");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, "dipwb-batch: line 1: Cannot open \"/nonexistent/x.png\": No such file or directory\n");
    EXPECT_EQ(failed.out, "");

    const ProgramRun usage = RunProgram({});
    EXPECT_EQ(usage.status, 2);
    EXPECT_TRUE(usage.err.startsWith("usage: dipwb-batch"));
}

TEST(BatchProgram, EveryRunStartsTheGeneratorAfresh)
{
    // The built-in picture, diffused once and then again, in two processes.
    TemporaryFolder folder;
    auto run = [&](const std::string& prefix) {
        const QString script = QString::fromStdString("diffuse\nsave " + folder.File(prefix + "1.bmp") +
                                                      "\ndiffuse\nsave " + folder.File(prefix + "2.bmp") + "\n");
        const ProgramRun result = RunProgram({"-"}, script.toUtf8());
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
    };
    run("a");
    run("b");
    EXPECT_EQ(ReadBytes(folder.File("a1.bmp")), ReadBytes(folder.File("b1.bmp")));
    EXPECT_EQ(ReadBytes(folder.File("a2.bmp")), ReadBytes(folder.File("b2.bmp")));
    EXPECT_NE(ReadBytes(folder.File("a1.bmp")), ReadBytes(folder.File("a2.bmp")));
}

} // namespace
