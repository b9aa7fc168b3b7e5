// The batch runner under a limit of its address space (`ulimit -v`, set
// with setrlimit(RLIMIT_AS) in the child before it starts): 300000 KiB carry
// a full-size frequency-domain script to the end every time (the README
// states the least limit that works, a little lower), scripts that undo run
// to the end at every limit from 300 to 600 MB
// (the history keeps less, never aborts), and a command that cannot get
// memory stops the run with its line and "out of memory". Each case runs
// several times: a thread racing for the last memory failed 3 to 9 runs of
// 10 before. The sanitizers reserve address space far beyond these limits,
// so their builds leave the tests out.
#include "TestSupport.h"
#include "batch/ProgramRun.h"
#include "engine/io/BmpCodec.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <sys/resource.h>

namespace {

// The limit under which a 1024 x 1024 open, fft, frequency filter, ifft and
// save must run to the end, in KiB as `ulimit -v` takes it.
constexpr rlim_t LimitKiB = 300000;

// Runs the batch runner on `script` (a file in `folder`) with at most
// `kibibytes` of address space.
ProgramRun RunLimited(rlim_t kibibytes, const TemporaryFolder& folder, const std::string& script)
{
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(folder.Path()));
    process.setChildProcessModifier([kibibytes] {
        const rlimit limit{kibibytes << 10, kibibytes << 10};
        setrlimit(RLIMIT_AS, &limit);
    });
    process.start(BATCH_EXECUTABLE, {QString::fromStdString(folder.File(script))});
    const bool finished = process.waitForFinished(60000);
    EXPECT_TRUE(finished) << script << " hangs under " << kibibytes << " KiB";
    if (!finished)
        process.kill();
    const int status = process.exitStatus() == QProcess::CrashExit ? -1 : process.exitCode();
    return {status, QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

class BatchMemoryLimit : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteBytes(folder_.File("a.bmp"), EncodeBmp24(PatternPicture(1024, 1024)));
        WriteBytes(folder_.File("b.bmp"), EncodeBmp24(MakePicture(1024, 1024, [](int x, int y) {
                       return 0xFF000000u | static_cast<std::uint32_t>((x * 7) ^ (y * 13));
                   })));
    }
    void Write(const std::string& name, const std::string& text)
    {
        WriteBytes(folder_.File(name), std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    // The same script without a limit: the files it saves.
    std::vector<std::uint8_t> Unlimited(const std::string& script, const std::string& saved)
    {
        EXPECT_EQ(RunProgram({QString::fromStdString(folder_.File(script))}, {}, QString::fromStdString(folder_.Path()))
                      .status,
                  0);
        return ReadBytes(folder_.File(saved));
    }
    TemporaryFolder folder_;
};

TEST_F(BatchMemoryLimit, AFullSizeFrequencyScriptRunsToTheEndUnder300000KiB)
{
    SKIP_UNDER_SANITIZERS();
    Write("filter.dipwb", "open a.bmp\nfft\nfrequency-filter filter=butterworth d0=40 n=2\nifft\nsave out.bmp\n");
    const std::vector<std::uint8_t> expected = Unlimited("filter.dipwb", "out.bmp");
    for (int run = 0; run < 8; ++run) {
        std::remove(folder_.File("out.bmp").c_str());
        const ProgramRun limited = RunLimited(LimitKiB, folder_, "filter.dipwb");
        ASSERT_EQ(limited.status, 0) << "run " << run << ": " << limited.err.toStdString();
        EXPECT_TRUE(limited.err.isEmpty()) << limited.err.toStdString();
        EXPECT_EQ(ReadBytes(folder_.File("out.bmp")), expected) << "run " << run;
    }
}

TEST_F(BatchMemoryLimit, ScriptsThatUndoRunToTheEndUnderEveryLimit)
{
    SKIP_UNDER_SANITIZERS();
    Write("undo.dipwb", "open a.bmp\nfft\nfrequency-filter filter=butterworth d0=40 n=2\n"
                        "frequency-filter filter=exponential operation=sharpen d0=20 n=1\nundo\nifft\nundo\nundo\n"
                        "smooth\nundo\nopen b.bmp\nfft\nfrequency-filter filter=ideal d0=80\nifft\nundo\nredo\n"
                        "save out.bmp\n");
    const std::vector<std::uint8_t> expected = Unlimited("undo.dipwb", "out.bmp");
    for (const rlim_t kibibytes : {LimitKiB, rlim_t{400000}, rlim_t{600000}}) {
        for (int run = 0; run < 5; ++run) {
            std::remove(folder_.File("out.bmp").c_str());
            const ProgramRun limited = RunLimited(kibibytes, folder_, "undo.dipwb");
            ASSERT_EQ(limited.status, 0) << kibibytes << " KiB, run " << run << ": " << limited.err.toStdString();
            EXPECT_EQ(ReadBytes(folder_.File("out.bmp")), expected) << kibibytes << " KiB, run " << run;
        }
    }
}

// Every open keeps its picture for undo; far more of them than the limit
// holds: the history starts again from a later step and says so once, and
// the undo at the end still works.
TEST_F(BatchMemoryLimit, TheHistoryKeepsFewerLevelsAndSaysSoOnce)
{
    SKIP_UNDER_SANITIZERS();
    std::string script;
    for (int k = 0; k < 40; ++k)
        script += k % 2 ? "open b.bmp\n" : "open a.bmp\n";
    Write("opens.dipwb", script + "undo\nexport src out.csv\n");
    const ProgramRun limited = RunLimited(LimitKiB, folder_, "opens.dipwb");
    ASSERT_EQ(limited.status, 0) << limited.err.toStdString();
    const QRegularExpression notice(
        "^dipwb-batch: line [0-9]+: out of memory for the undo history: the steps up to this line can no "
        "longer be undone\n$");
    EXPECT_TRUE(notice.match(limited.err).hasMatch()) << limited.err.toStdString();
    // The undo goes back to the picture before the last open.
    Write("reference.dipwb", "open a.bmp\nexport src reference.csv\n");
    EXPECT_EQ(ReadBytes(folder_.File("out.csv")), Unlimited("reference.dipwb", "reference.csv"));
}

TEST_F(BatchMemoryLimit, ACommandWithoutMemoryStopsTheRunWithItsLine)
{
    SKIP_UNDER_SANITIZERS();
    Write("fft.dipwb", "open a.bmp\nfft\nsave out.bmp\n");
    // Room for the program and an open, not for the transform's matrices.
    for (int run = 0; run < 3; ++run) {
        const ProgramRun limited = RunLimited(195000, folder_, "fft.dipwb");
        EXPECT_EQ(limited.status, 1);
        const QRegularExpression line("^dipwb-batch: line 2: out of memory \\([^\n]*the address space is limited "
                                      "to 195000 KiB \\(ulimit -v\\)\\)\n$");
        EXPECT_TRUE(line.match(limited.err).hasMatch()) << limited.err.toStdString();
        EXPECT_FALSE(FileExists(folder_.File("out.bmp")));
    }
}

} // namespace
