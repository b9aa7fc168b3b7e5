// The session file: its name, its head, a line per recorded command with
// the path made absolute, and a disk that fills up while it is written.
#include "TestSupport.h"
#include "engine/commands/Commands.h"
#include "engine/commands/Script.h"
#include "engine/commands/SessionRecord.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include <sys/resource.h>
#include <unistd.h>

namespace {

TEST(SessionRecord, NamesTheFileByTheStartTimeAndNeverReusesOne)
{
    TemporaryFolder folder;
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 16;
    local.tm_hour = 14;
    local.tm_min = 3;
    local.tm_sec = 27;
    local.tm_isdst = -1;
    const std::time_t start = std::mktime(&local);
    EXPECT_EQ(SessionFileName(start), "2026-12-16_14-03-27.dipwb");

    const std::string sessions = folder.File("dipwb/sessions");
    SessionRecord first;
    first.Start(sessions, start, "1.2.3");
    EXPECT_EQ(first.FilePath(), sessions + "/2026-12-16_14-03-27.dipwb");
    SessionRecord second;
    second.Start(sessions, start, "1.2.3");
    EXPECT_EQ(second.FilePath(), sessions + "/2026-12-16_14-03-27-2.dipwb");
    EXPECT_TRUE(second.Problem().empty());

    // Paths are written absolute, every parameter written out; an
    // explanation, which only reads the store, is nothing to replay.
    const std::string here = std::filesystem::current_path().string();
    first.Record(commands::Open()({"pictures/a b.bmp"}), 1.5);
    first.Record(commands::Linear()({10, 20, 30, 40}), 0.5);
    first.Record(commands::Explain()({3, 4, 1}), 0.1);
    const std::string text = ReadText(first.FilePath());
    EXPECT_EQ(text, "# DIP Workbench 1.2.3 session\n# started 2026-12-16 14:03:27\n"
                    "open \"" +
                        here + "/pictures/a b.bmp\" fit=no\nlinear a=10 b=20 c=30 d=40\n");
    EXPECT_TRUE(ParseScript(text).ok);
    EXPECT_EQ(first.ScriptText(), "open \"" + here + "/pictures/a b.bmp\" fit=no\nlinear a=10 b=20 c=30 d=40\n");
    EXPECT_EQ(first.Lines()[0].milliseconds, 1.5);
}

TEST(SessionRecord, AFullDiskStopsTheFileButNotTheRecord)
{
    SKIP_WITHOUT_PROCESS_LIMITS();
    TemporaryFolder folder;
    SessionRecord record;
    record.Start(folder.File("sessions"), std::time(nullptr), "1");
    ASSERT_TRUE(record.Problem().empty());
    const std::uintmax_t head = std::filesystem::file_size(record.FilePath());
    // A file-size limit just above the head: the next line no longer fits,
    // as on a full disk.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = head + 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    record.Record(commands::Fft()({}), 3.0);
    record.Record(commands::Desaturate()({}), 1.0);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_NE(record.Problem().find("cannot write"), std::string::npos) << record.Problem();
    // The same as a kind with its arguments, which the workbench words: the
    // file and the system's reason by its number.
    EXPECT_EQ(record.ProblemReason().kind, CommandMessage::Kind::SessionFileNotWritten);
    EXPECT_EQ(record.ProblemReason().TextAt(0), record.FilePath());
    EXPECT_EQ(record.ProblemReason().Number(0), EFBIG);
    EXPECT_EQ(record.Lines().size(), 2u);
    EXPECT_EQ(record.ScriptText(), "fft\ndesaturate\n");

    SessionRecord nowhere;
    nowhere.Start("/proc/no-such-folder/sessions", std::time(nullptr), "1");
    EXPECT_FALSE(nowhere.Problem().empty());
    EXPECT_EQ(nowhere.ProblemReason().kind, CommandMessage::Kind::SessionFolderNotMade);
    nowhere.Record(commands::Fft()({}), 1.0);
    EXPECT_EQ(nowhere.Lines().size(), 1u);
}

// A full disk can take part of a line: the file is cut back to the last whole
// line, so a replay never runs a shortened command (d0=1000 for d0=100041),
// and nothing more is written to it.
TEST(SessionRecord, AFullDiskCutsTheFileBackToTheLastWholeLine)
{
    SKIP_WITHOUT_PROCESS_LIMITS();
    TemporaryFolder folder;
    const std::time_t start = std::time(nullptr);
    const std::vector<Invocation> commands = {
        commands::FrequencyFilter()({FilterKind::Butterworth, FilterOperation::Smooth, 100041, 100060, 2}),
        commands::Fft()({}),
        commands::Linear()({10, 20, 30, 40}),
    };
    std::string whole;
    {
        SessionRecord record;
        record.Start(folder.File("whole"), start, "1");
        for (const Invocation& command : commands)
            record.Record(command, 1.0);
        whole = ReadText(record.FilePath());
    }
    const std::size_t head = whole.find('\n', whole.find('\n') + 1) + 1;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    for (std::size_t cut = head; cut < whole.size(); ++cut) {
        SessionRecord record;
        record.Start(folder.File("cut-" + std::to_string(cut)), start, "1");
        ASSERT_TRUE(record.Problem().empty());
        rlimit limited = saved;
        limited.rlim_cur = cut;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        for (const Invocation& command : commands)
            record.Record(command, 1.0);
        setrlimit(RLIMIT_FSIZE, &saved);
        // Room again, but the file stays stopped: a line after a gap would
        // replay without the commands before it.
        record.Record(commands::Desaturate()({}), 1.0);
        const std::string text = ReadText(record.FilePath());
        EXPECT_EQ(text, whole.substr(0, whole.rfind('\n', cut - 1) + 1)) << "cut at " << cut;
        EXPECT_TRUE(ParseScript(text).ok) << "cut at " << cut;
        EXPECT_EQ(record.ProblemReason().kind, CommandMessage::Kind::SessionFileNotWritten) << "cut at " << cut;
        EXPECT_EQ(record.Lines().size(), commands.size() + 1) << "the record in memory goes on";
    }
    std::signal(SIGXFSZ, previous);
}

TEST(UseResult, IsSavingTheResultAndOpeningIt)
{
    TemporaryFolder folder;
    PictureStore used;
    PictureStore reopened;
    for (PictureStore* store : {&used, &reopened}) {
        store->AcceptOpenedPicture(PatternPicture(30, 12));
        ASSERT_TRUE(Execute(*store, commands::Fft()({}), CommandContext{}).IsOk());
        ASSERT_TRUE(Execute(*store, commands::Resize()({17, 9}), CommandContext{}).IsOk());
    }
    ASSERT_TRUE(Execute(used, commands::UseResult()({}), CommandContext{}).IsOk());
    const std::string path = folder.File("r.bmp");
    ASSERT_TRUE(Execute(reopened, commands::Save()({path}), CommandContext{}).IsOk());
    ASSERT_TRUE(Execute(reopened, commands::Open()({path}), CommandContext{}).IsOk());
    EXPECT_EQ(used.SourcePicture(), reopened.SourcePicture());
    EXPECT_EQ(used.SourcePicture().Width(), 17);
    EXPECT_EQ(used.WorkBitmap, reopened.WorkBitmap);
    EXPECT_EQ(used.ResultPicture(), reopened.ResultPicture());
    EXPECT_EQ(used.FftDone, 1);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 18; ++c)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(used.SrcPixels(r, c, k), reopened.SrcPixels(r, c, k)) << r << "," << c;

    PictureStore empty;
    ASSERT_TRUE(Execute(empty, commands::Resize()({0, 5}), CommandContext{}).IsOk());
    const CommandOutcome refused = Execute(empty, commands::UseResult()({}), CommandContext{});
    EXPECT_EQ(refused.kind, CommandOutcome::Kind::Failed);
    EXPECT_NE(refused.message.find("empty"), std::string::npos);
}

} // namespace
