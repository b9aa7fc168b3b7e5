// File-system faults met by the batch runner as a separate process: each
// gives a message naming the file and the reason, leaves existing files as
// they were, and never hangs.
#include "TestSupport.h"
#include "engine/io/BmpCodec.h"
#include "batch/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Exit status and standard error of one shell run; standard output is not kept.
struct ShellRun {
    int status;
    std::string err;
};

// Runs `shell` with sh -c, where $BATCH is the batch runner and the script
// comes on standard input.
ShellRun RunShell(const std::string& shell, const std::string& script)
{
    // The script bytes go to the child's standard input, and the shell line decides what reads
    // them.
    const ProgramRun run =
        RunProcess("/bin/sh", {"-c", QString::fromStdString(shell)}, QByteArray::fromStdString(script));
    return {run.status, run.err.toStdString()};
}

// exec replaces the shell with the runner, so the status and error text are the runner's own, and
// "-" makes it read the script from standard input.
ShellRun RunBatch(const std::string& script) { return RunShell("exec \"$BATCH\" -", script); }

// Paths are wrapped in double quotes both in the scripts and in the expected messages.
std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

TEST(BatchFileFaults, OpeningWhatIsNoPicture)
{
    TemporaryFolder folder;
    const std::string fifo = folder.File("pipe.bmp");
    // A named pipe with a .bmp name: opening a FIFO for reading blocks until a writer appears, so
    // the runner must refuse it by its file type, or the run would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    WriteBytes(folder.File("empty.bmp"), {});
    // removed.bmp is never created, so its reason is the system's own text for a missing file.
    const std::pair<std::string, std::string> cases[] = {
        {folder.Path(), "it is a folder, not a file"},
        {fifo, "it is not a regular file"},
        {folder.File("empty.bmp"), "the file is empty"},
        {folder.File("removed.bmp"), "No such file or directory"},
    };
    for (const auto& [path, reason] : cases) {
        const ShellRun run = RunBatch("open " + Quoted(path) + "\nsave " + Quoted(folder.File("after.bmp")) + "\n");
        EXPECT_EQ(run.status, 1) << path;
        // The whole error stream is exactly one line: the prefix, the script line number, the
        // quoted path and the reason.
        EXPECT_EQ(run.err, "dipwb-batch: line 1: Cannot open " + Quoted(path) + ": " + reason + "\n");
        EXPECT_FALSE(FileExists(folder.File("after.bmp"))) << "the run stops at the failure";
    }
}

TEST(BatchFileFaults, OpeningAFileWithoutReadPermission)
{
    // Root can read a file even with mode 0, so the expected Permission denied would never appear.
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: permission bits do not stop root from reading";
    TemporaryFolder folder;
    const std::string path = folder.File("secret.bmp");
    WriteBytes(path, EncodeBmp24(PatternPicture(3, 3)));
    ::chmod(path.c_str(), 0);
    const ShellRun run = RunBatch("open " + Quoted(path) + "\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "dipwb-batch: line 1: Cannot open " + Quoted(path) + ": Permission denied\n");
}

TEST(BatchFileFaults, SavingIntoAMissingFolderOrOntoAFullDisk)
{
    TemporaryFolder folder;
    const std::string missing = folder.File("gone/further/out.bmp");
    ShellRun run = RunBatch("save " + Quoted(missing) + "\n");
    // With no open, the save writes the runner's starting picture, and both missing parent folders
    // are created.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(FileExists(missing)) << "the missing folders are made";
    // Removing the folders that were made leaves kept.bmp as the folder's only entry for the count
    // below.
    std::filesystem::remove_all(folder.File("gone"));

    // A file-size limit stands for a full disk: the 256 x 256 result does not fit.
    const std::string kept = folder.File("kept.bmp");
    WriteBytes(kept, {'o', 'l', 'd'});
    // The ulimit set in the shell carries through exec to the runner, so any write past the limit
    // fails with the file-size error.
    run = RunShell("ulimit -f 16 && exec \"$BATCH\" -", "save " + Quoted(kept) + "\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "dipwb-batch: line 1: Cannot save " + Quoted(kept) + ": File too large\n");
    // The old three bytes survive the failed save, so the target is left as it was.
    EXPECT_EQ(ReadBytes(kept), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    // Exactly one entry remains, so any partial output written beside the target has been removed.
    EXPECT_EQ(EntriesIn(folder.Path()), 1) << "no temporary file is left behind";
}

TEST(BatchFileFaults, SavingIntoAReadOnlyFolderAndOverAReadOnlyFile)
{
    // Permission bits do not stop root: a read-only mount, made in a private
    // mount namespace, stops everyone.
    if (RunShell("unshare -rm true", "").status != 0)
        GTEST_SKIP() << "cannot make a read-only mount here (unshare -rm is not permitted)";
    TemporaryFolder folder;
    const std::string mount = folder.File("ro");
    ASSERT_EQ(::mkdir(mount.c_str(), 0755), 0);
    const std::string file = mount + "/kept.bmp";
    const std::string fresh = mount + "/new.bmp";
    // Writes a script into the outer, writable folder and returns its quoted path for the shell
    // line.
    auto script = [&](const std::string& name, const std::string& text) {
        WriteBytes(folder.File(name), std::vector<std::uint8_t>(text.begin(), text.end()));
        return Quoted(folder.File(name));
    };
    // In the inner sh -c, $0 is the mount point and $1 to $3 are the three script files. Each
    // runner's status is echoed to standard error after that runner's own messages, and a failed
    // setup exits with 9.
    const std::string shell = "unshare -rm sh -c 'mount -t tmpfs tmpfs \"$0\" && printf old > \"$0/kept.bmp\" && "
                              "mount -o remount,ro \"$0\" || exit 9; "
                              "\"$BATCH\" \"$1\"; echo \" status $?\" >&2; \"$BATCH\" \"$2\"; echo \" status $?\" >&2; "
                              "\"$BATCH\" \"$3\"; echo \" status $?\" >&2; cat \"$0/kept.bmp\" >&2' " +
                              Quoted(mount) + " " + script("new.txt", "save " + Quoted(fresh) + "\n") + " " +
                              script("over.txt", "save " + Quoted(file) + "\n") + " " +
                              script("folder.txt", "save " + Quoted(folder.File("s.bmp")) + "\nsave " +
                                                       Quoted(mount + "/sub/new.bmp") + "\n");
    const ShellRun run = RunShell(shell, "");
    // The inner shell ends with cat, so status 0 shows that the setup succeeded and kept.bmp could
    // still be read.
    EXPECT_EQ(run.status, 0);
    // A folder that cannot be made is found before the first save runs.
    EXPECT_EQ(run.err, "dipwb-batch: line 1: Cannot save " + Quoted(fresh) + ": Read-only file system\n status 1\n" +
                           "dipwb-batch: line 1: Cannot save " + Quoted(file) + ": Read-only file system\n status 1\n" +
                           "dipwb-batch: line 2: save: cannot create the folder " + Quoted(mount + "/sub") +
                           ": Read-only file system\n status 2\nold");
    EXPECT_FALSE(FileExists(folder.File("s.bmp")));
}

#ifndef DIPWB_SANITIZED
// Peak resident memory of a child running the batch runner, in MiB.
double PeakMiB(const std::string& script)
{
    TemporaryFolder folder;
    WriteBytes(folder.File("script.txt"), std::vector<std::uint8_t>(script.begin(), script.end()));
    // The runner is started directly, with the script as a file argument, so wait4 reports the
    // runner's own resource use rather than that of a shell.
    const pid_t child = ::fork();
    // _exit(127) after a failed exec keeps the child from going on into the parent's test code.
    if (child == 0) {
        ::execl(BATCH_EXECUTABLE, BATCH_EXECUTABLE, folder.File("script.txt").c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    EXPECT_EQ(::wait4(child, &status, 0, &usage), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // On Linux ru_maxrss is counted in KiB, so dividing by 1024 gives MiB.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

TEST(BatchMemory, FilteringAFullSizePicturePeaksUnder200MiB)
{
    TemporaryFolder folder;
    // 1024 x 1024 is the largest size that the refusal message below allows.
    WriteBytes(folder.File("big.bmp"), EncodeBmp24(PatternPicture(1024, 1024)));
    const double peak = PeakMiB("open " + Quoted(folder.File("big.bmp")) +
                                "\nfft\nfrequency-filter filter=butterworth d0=40 n=2\nifft\nsave " +
                                Quoted(folder.File("out.bmp")) + "\n");
    EXPECT_LT(peak, 200.0);
    std::printf("peak resident memory: %.1f MiB\n", peak);
}

TEST(BatchMemory, AHugeHeaderIsRefusedWithoutAllocatingIt)
{
    // Absurd sizes claimed by a tiny file; a 1 GiB address-space limit would
    // turn any attempt to allocate them into a crash.
    struct Case {
        std::uint32_t width;
        std::uint32_t height;
        const char* size;
    };
    // The last case sets only the top bit of the height field.
    for (const Case& test : {Case{60000, 60000, "60000 x 60000"}, Case{100000, 100000, "100000 x 100000"},
                             Case{2147483647, 1, "2147483647 x 1"}, Case{1, 0x80000000u, "1 x 2147483648"}}) {
        // A valid 1 x 1 BMP has its header patched afterwards, so the file stays tiny while
        // claiming a huge size.
        std::vector<std::uint8_t> header = EncodeBmp24(PatternPicture(1, 1));
        // Writes the value little-endian, least significant byte first, as BMP header fields are
        // stored.
        auto put32 = [&](std::size_t at, std::uint32_t value) {
            for (int i = 0; i < 4; ++i)
                header[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        };
        // In a BMP, the width is the 32-bit field at byte offset 18 and the height is the field at
        // offset 22.
        put32(18, test.width);
        put32(22, test.height);
        TemporaryFolder folder;
        const std::string path = folder.File("huge.bmp");
        WriteBytes(path, header);
        const std::string exported = folder.File("src.csv");
        const ShellRun run = RunShell("ulimit -v 1048576 && exec \"$BATCH\" -",
                                      "open " + Quoted(path) + "\nexport src " + Quoted(exported) + "\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "dipwb-batch: line 1: Cannot open \"" + path + "\": picture too large (" + test.size +
                               " pixels; at most 1024 x 1024)\n");
        EXPECT_FALSE(std::filesystem::exists(exported)) << "the run stops at the refusal";
    }
}
#endif

} // namespace
