#include "TestSupport.h"
#include "engine/io/BmpCodec.h"
#include "engine/commands/Commands.h"
#include "engine/io/PictureFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <thread>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `check` in a child process whose files may grow to 1 KiB at most (a
// write past that fails instead of raising SIGXFSZ): whether it held there.
bool HoldsUnderFileSizeLimit(const std::function<bool()>& check)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(PictureFiles, UnreadableFilesGiveTheReason)
{
    TemporaryFolder folder;
    const std::string fifo = folder.File("pipe.bmp");
    ASSERT_TRUE(MakeFifo(fifo));
    WriteBytes(folder.File("empty.bmp"), {});
    struct Case {
        std::string path;
        const char* reason;
    };
    for (const Case& test : {Case{folder.File("missing.bmp"), "No such file or directory"},
                             Case{folder.Path(), "it is a folder, not a file"},
                             Case{fifo, "it is not a regular file"}, // and no wait for a writer
                             Case{folder.File("empty.bmp"), "the file is empty"}}) {
        const Result<Bitmap> loaded = LoadBmpFile(test.path);
        ASSERT_FALSE(loaded.ok()) << test.path;
        EXPECT_NE(loaded.failure().reason.kind, FileReason::Kind::TooLarge) << test.path;
        EXPECT_EQ(loaded.failure().reason.Text(), test.reason) << test.path;
    }
}

TEST(PictureFiles, FileWithoutReadPermissionIsRefused)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root from reading";
    TemporaryFolder folder;
    const std::string path = folder.File("secret.bmp");
    WriteBytes(path, EncodeBmp24(PatternPicture(2, 2)));
    ::chmod(path.c_str(), 0);
    EXPECT_EQ(LoadBmpFile(path).failure().reason.Text(), "Permission denied");
}

TEST(PictureFiles, DefaultExtensionIsAddedOnlyWhenThereIsNone)
{
    const std::pair<const char*, const char*> cases[] = {
        {"out", "out.bmp"},         {"out.bmp", "out.bmp"}, {"out.png", "out.png"}, {"dir.d/out", "dir.d/out.bmp"},
        {".hidden", ".hidden.bmp"}, {"out.", "out.bmp"},
    };
    for (auto [given, expected] : cases)
        EXPECT_EQ(WithDefaultExtension(given), expected) << given;
}

// A file may hold more than fstat said when it was opened (it grows, or it is
// a /proc file, which says 0): what follows is read too, within the limit.
TEST(PictureFiles, MoreThanTheStatedSizeIsReadWithinTheLimit)
{
    const Result<std::vector<std::uint8_t>> whole = ReadWholeFile("/proc/self/status", 1 << 20);
    ASSERT_TRUE(whole.ok()) << whole.failure();
    ASSERT_GT(whole.value().size(), 100u);
    EXPECT_EQ(std::string(whole.value().begin(), whole.value().begin() + 5), "Name:");
    const Result<std::vector<std::uint8_t>> cut = ReadWholeFile("/proc/self/status", 10);
    ASSERT_TRUE(cut.ok()) << cut.failure();
    EXPECT_EQ(cut.value(), std::vector<std::uint8_t>(whole.value().begin(), whole.value().begin() + 10));
}

TEST(PictureFiles, SaveWritesTheLowerBoxAndReadsBackIdentically)
{
    TemporaryFolder folder;
    PictureStore store;
    store.AcceptOpenedPicture(PatternPicture(7, 5));
    store.ClampedDisplayPass(); // DstPixels are 0 here: a black 7 x 5 result
    store.PlotResultPixel(1, 2, 200, 100, 50);
    store.PublishResult();

    ASSERT_TRUE(Execute(store, commands::Save()({folder.File("result")}), {}).IsOk());
    const Result<Bitmap> saved = LoadBmpFile(folder.File("result.bmp"));
    ASSERT_TRUE(saved.ok()) << saved.failure();
    EXPECT_EQ(saved.value(), store.ResultPicture());

    // The extension in any case; the name is kept as it is.
    ASSERT_TRUE(Execute(store, commands::Save()({folder.File("upper.BMP")}), {}).IsOk());
    EXPECT_EQ(ReadBytes(folder.File("upper.BMP")), EncodeBmp24(store.ResultPicture()));
    EXPECT_FALSE(FileExists(folder.File("upper.BMP.bmp")));
}

// PNG and JPEG go to the writers the program passes in, with the result's
// red, green and blue bytes; any other extension is refused by name.
TEST(PictureFiles, SaveWritesTheKindItsNameSays)
{
    TemporaryFolder folder;
    PictureStore store;
    store.AcceptOpenedPicture(PatternPicture(3, 2));
    store.ClampedDisplayPass();
    store.PlotResultPixel(1, 2, 200, 100, 50); // row 1, column 2
    store.PublishResult();
    std::vector<std::string> written;
    ByteImage bytes;
    int quality = 0;
    CommandContext context;
    context.writePng = [&](const std::string& path, const ByteImage& picture) {
        written.push_back("png " + path);
        bytes = picture;
        return Result<void>();
    };
    context.writeJpeg = [&](const std::string& path, const ByteImage& picture, int level) {
        written.push_back("jpeg " + path);
        bytes = picture;
        quality = level;
        return Result<void>();
    };

    ASSERT_TRUE(Execute(store, commands::Save()({folder.File("a.Png")}), context).IsOk());
    EXPECT_EQ(bytes.width, 3);
    EXPECT_EQ(bytes.height, 2);
    ASSERT_EQ(bytes.channels, 3);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.Pixel(2, 1), bytes.Pixel(2, 1) + 3),
              (std::vector<std::uint8_t>{200, 100, 50}));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.Pixel(0, 0), bytes.Pixel(0, 0) + 3),
              (std::vector<std::uint8_t>{0, 0, 0}));
    ASSERT_TRUE(Execute(store, commands::Save()({folder.File("b.JPEG"), 30}), context).IsOk());
    EXPECT_EQ(quality, 30);
    ASSERT_TRUE(Execute(store, commands::Save()({folder.File("c.jpg")}), context).IsOk());
    EXPECT_EQ(quality, 95);
    EXPECT_EQ(written, (std::vector<std::string>{"png " + folder.File("a.Png"), "jpeg " + folder.File("b.JPEG"),
                                                 "jpeg " + folder.File("c.jpg")}));

    for (const char* name : {"d.tif", "e.bmp.gif", "f.jpe"}) {
        const CommandOutcome refused = Execute(store, commands::Save()({folder.File(name)}), context);
        EXPECT_EQ(refused.kind, CommandOutcome::Kind::Failed) << name;
        const std::string extension = std::string(name).substr(std::string(name).find_last_of('.'));
        EXPECT_EQ(refused.message, "Cannot save \"" + folder.File(name) + "\": cannot write \"" + extension +
                                       "\" files (save writes .bmp, .png, .jpg and .jpeg)");
        ASSERT_TRUE(refused.fileError.has_value());
        EXPECT_EQ(refused.fileError->reason.kind, FileReason::Kind::SaveKind);
    }
    EXPECT_EQ(written.size(), 3u);
    EXPECT_EQ(EntriesIn(folder.Path()), 0);
}

TEST(PictureFiles, SaveBeforeAnyOperationWritesTheBuiltInResultPicture)
{
    TemporaryFolder folder;
    PictureStore store;
    ASSERT_TRUE(Execute(store, commands::Save()({folder.File("start.bmp")}), {}).IsOk());
    EXPECT_EQ(LoadBmpFile(folder.File("start.bmp")).value(), store.ResultPicture());
}

// Every command that writes a file makes the missing folders of its path, so
// that a script can write out/{stem}.bmp into a folder not made yet.
TEST(PictureFiles, WritingMakesMissingFolders)
{
    TemporaryFolder folder;
    PictureStore store;
    const std::pair<const char*, std::string> writes[] = {
        {"save", "a/b/out.bmp"},
        {"export src", "c/src.csv"},
        {"histogram original", "c/d/histogram.csv"},
        {"export spectrum", "e//f/./spectrum.csv"},
    };
    for (const auto& [name, path] : writes) {
        const CommandOutcome outcome = Execute(store, FindCommand(name)->Defaults(folder.File(path)), {});
        EXPECT_TRUE(outcome.IsOk()) << name << ": " << outcome.message;
        EXPECT_TRUE(FileExists(folder.File(path))) << path;
    }
}

TEST(PictureFiles, AFolderThatCannotBeMadeIsNamed)
{
    TemporaryFolder folder;
    WriteBytes(folder.File("file"), {'x'});
    const struct {
        std::string folder;
        std::string reason;
    } cases[] = {
        {folder.File("file"),
         "cannot create the folder \"" + folder.File("file") + "\": a file of that name is in the way"},
        {folder.File("file/sub/deeper"), "cannot create the folder \"" + folder.File("file/sub/deeper") + "\": \"" +
                                             folder.File("file") + "\" is a file, not a folder"},
    };
    for (const auto& each : cases) {
        const std::optional<FileReason> problem = FolderCreationProblem(each.folder);
        ASSERT_TRUE(problem.has_value()) << each.folder;
        EXPECT_EQ(problem->Text(), each.reason);
        const Result<void> made = CreateMissingFolders(each.folder);
        ASSERT_FALSE(made.ok()) << each.folder;
        EXPECT_EQ(made.failure().reason.Text(), each.reason);
    }
    // Found before anything is made; a folder that exists or can be made is fine.
    for (const std::string& fine : {folder.Path(), folder.File("new/newer"), std::string("."), std::string("/")})
        EXPECT_FALSE(FolderCreationProblem(fine).has_value()) << fine;
    EXPECT_EQ(EntriesIn(folder.Path()), 1);

    // The save names its file and the folder in the way, and writes nothing.
    PictureStore store;
    const std::string path = folder.File("file/out.bmp");
    const CommandOutcome outcome = Execute(store, commands::Save()({path}), {});
    EXPECT_EQ(outcome.kind, CommandOutcome::Kind::Failed);
    EXPECT_EQ(outcome.message, "Cannot save \"" + path + "\": cannot create the folder \"" + folder.File("file") +
                                   "\": a file of that name is in the way");
    EXPECT_EQ(ReadBytes(folder.File("file")), std::vector<std::uint8_t>{'x'});
}

TEST(PictureFiles, AFolderWithoutWritePermissionIsNamed)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root from writing";
    TemporaryFolder folder;
    const std::string locked = folder.File("locked");
    ASSERT_EQ(::mkdir(locked.c_str(), 0500), 0);
    const std::string reason = "cannot create the folder \"" + locked + "/out\": Permission denied";
    ASSERT_TRUE(FolderCreationProblem(locked + "/out").has_value());
    EXPECT_EQ(FolderCreationProblem(locked + "/out")->Text(), reason);
    const Result<void> made = CreateMissingFolders(locked + "/out");
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.failure().reason.Text(), reason);
    ::chmod(locked.c_str(), 0700);
}

TEST(PictureFiles, SaveOntoAFolderIsRefused)
{
    TemporaryFolder folder;
    PictureStore store;
    const std::string path = folder.File("pictures.bmp");
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    const CommandOutcome outcome = Execute(store, commands::Save()({path}), {});
    EXPECT_EQ(outcome.message, "Cannot save \"" + path + "\": it is a folder, not a file");
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(PictureFiles, FailedWriteLeavesTheExistingFileIntact)
{
    SKIP_WITHOUT_PROCESS_LIMITS();
    TemporaryFolder folder;
    const std::string path = folder.File("keep.bmp");
    const std::vector<std::uint8_t> original{'o', 'l', 'd'};
    WriteBytes(path, original);
    // A child with a 1 KiB file-size limit tries to replace it with a 3 KiB picture.
    EXPECT_TRUE(HoldsUnderFileSizeLimit([&] {
        const Result<void> saved = SavePictureFile(path, PatternPicture(32, 32));
        return !saved.ok() && saved.failure().reason.Text() == "File too large";
    })) << "the write must fail with \"File too large\"";
    EXPECT_EQ(ReadBytes(path), original);
    // No temporary file is left behind.
    EXPECT_EQ(EntriesIn(folder.Path()), 1);
}

TEST(PictureFiles, SaveKeepsTheModeOfAReplacedFile)
{
    TemporaryFolder folder;
    const std::string path = folder.File("shared.bmp");
    WriteBytes(path, {1});
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(SavePictureFile(path, PatternPicture(2, 2)).ok());
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

} // namespace

namespace {

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Saving through a symbolic link writes the file it points to, in that file's
// folder, and leaves the link a link; a loop or a link into a missing folder
// is refused, naming it, and nothing is made.
TEST(PictureFiles, SavingThroughALinkWritesWhatItPointsTo)
{
    const std::vector<std::uint8_t> bytes{'n', 'e', 'w'};
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // link, what it points to
        std::string save;
        std::string written; // the file that holds the bytes after the save
    };
    const Case cases[] = {
        {"to a file", {{"a.bmp", "real.bmp"}}, "a.bmp", "real.bmp"},
        {"dangling", {{"a.bmp", "new.bmp"}}, "a.bmp", "new.bmp"},
        {"into another folder, relative", {{"a.bmp", "sub/deeper/t.bmp"}}, "a.bmp", "sub/deeper/t.bmp"},
        {"from another folder, relative to the link", {{"sub/l.bmp", "../t.bmp"}}, "sub/l.bmp", "t.bmp"},
        {"a chain ending nowhere", {{"a.bmp", "b.bmp"}, {"b.bmp", "sub/c.bmp"}}, "a.bmp", "sub/c.bmp"},
        {"through a linked folder",
         {{"linked", "sub/deeper"}, {"sub/deeper/l.bmp", "../u.bmp"}},
         "linked/l.bmp",
         "sub/u.bmp"},
    };
    std::string leftOut;
    for (const Case& test : cases) {
#if defined(__EMSCRIPTEN__)
        // Emscripten's file layer shortens "linked/.." by the path's text,
        // to the folder the link is in, not the linked folder's parent.
        if (std::string_view(test.name) == "through a linked folder") {
            leftOut = test.name;
            continue;
        }
#endif
        TemporaryFolder folder;
        ASSERT_TRUE(CreateMissingFolders(folder.File("sub/deeper")).ok());
        WriteBytes(folder.File("real.bmp"), {'o', 'l', 'd'});
        for (const auto& [link, target] : test.links)
            ASSERT_EQ(::symlink(target.c_str(), folder.File(link).c_str()), 0) << test.name;
        const Result<void> saved = WriteFileReplacing(folder.File(test.save), bytes);
        ASSERT_TRUE(saved.ok()) << test.name << ": " << saved.failure();
        EXPECT_EQ(ReadBytes(folder.File(test.written)), bytes) << test.name;
        for (const auto& [link, target] : test.links) {
            struct stat info {};
            ASSERT_EQ(::lstat(folder.File(link).c_str(), &info), 0) << test.name;
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << test.name << ": " << link << " is still a link";
        }
        // Nothing else is left in any folder: no temporary file anywhere.
        std::vector<std::string> expected{"real.bmp", "sub"};
        for (const auto& [link, target] : test.links)
            if (link.find('/') == std::string::npos)
                expected.push_back(link);
        if (std::string(test.written).find('/') == std::string::npos && test.written != "real.bmp")
            expected.push_back(test.written);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Names(folder.Path()), expected) << test.name;
        for (const std::string& inner : {folder.File("sub"), folder.File("sub/deeper")})
            for (const std::string& name : Names(inner))
                EXPECT_EQ(name.find(".bmp."), std::string::npos) << test.name << ": " << inner << "/" << name;
    }
    if (!leftOut.empty())
        GTEST_SKIP() << "the case \"" << leftOut << "\" was left out: WebAssembly under Node resolves \"..\" by the "
                     << "path's text";
}

TEST(PictureFiles, ALinkLoopOrALinkIntoAMissingFolderIsRefusedNamingIt)
{
    TemporaryFolder folder;
    const auto link = [&](const std::string& name, const std::string& target) {
        ASSERT_EQ(::symlink(target.c_str(), folder.File(name).c_str()), 0) << name;
    };
    link("self.bmp", "self.bmp");
    link("a.bmp", "b.bmp");
    link("b.bmp", "c.bmp");
    link("c.bmp", "b.bmp");
    link("away.bmp", "gone/t.bmp");
    link("out", "gone/out");
    link("loop", "loop");
    const struct {
        std::string save;
        std::string reason;
    } cases[] = {
        {"self.bmp", "the symbolic link \"" + folder.File("self.bmp") + "\" leads round in a loop"},
        {"a.bmp", "the symbolic link \"" + folder.File("b.bmp") + "\" leads round in a loop"},
        {"away.bmp", "the symbolic link \"" + folder.File("away.bmp") + "\" leads into \"" + folder.File("gone") +
                         "\", a folder that does not exist"},
        // The missing folders of the path are made, but not where a link leads.
        {"out/x.bmp", "the symbolic link \"" + folder.File("out") + "\" leads into \"" + folder.File("gone/out") +
                          "\", a folder that does not exist"},
        {"loop/x.bmp", "the symbolic link \"" + folder.File("loop") + "\" leads round in a loop"},
    };
    const std::vector<std::string> before = Names(folder.Path());
    for (const auto& test : cases) {
        const Result<void> saved = WriteFileReplacing(folder.File(test.save), std::vector<std::uint8_t>{1, 2, 3});
        ASSERT_FALSE(saved.ok()) << test.save;
        EXPECT_EQ(saved.failure().reason.Text(), test.reason) << test.save;
    }
    EXPECT_EQ(Names(folder.Path()), before) << "no link replaced, nothing made";
    // Found before anything runs, too.
    ASSERT_TRUE(FolderCreationProblem(folder.File("out/x")).has_value());
    EXPECT_EQ(FolderCreationProblem(folder.File("out/x"))->Text(), cases[3].reason);
}

} // namespace

namespace {

// A child that replaces `path` over and over, each version of `size` bytes of
// one value (from `first` on), until it is killed. It returns once the child
// is about to write its first version, so that however slowly a child starts
// (a sanitizer's build forks and fills slowly) the kills land among writes.
pid_t StartRewriting(const std::string& path, std::size_t size, bool namedTemporaries, std::uint8_t first)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child != 0) {
        ::close(ready[1]);
        char byte = 0;
        const bool started = child > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        return started ? child : -1;
    }
    ::close(ready[0]);
    UseNamedTemporaryFilesOnly(namedTemporaries);
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t version = first;; version = static_cast<std::uint8_t>(version % 250 + 1)) {
        std::fill(bytes.begin(), bytes.end(), version);
        if (ready[1] >= 0) {
            const char byte = 1;
            if (::write(ready[1], &byte, 1) != 1)
                ::_exit(1);
            ::close(ready[1]);
            ready[1] = -1;
        }
        if (!WriteFileReplacing(path, bytes).ok())
            ::_exit(1);
    }
}

bool WholeVersion(const std::vector<std::uint8_t>& bytes, std::size_t size)
{
    return bytes.size() == size && std::count(bytes.begin(), bytes.end(), bytes[0]) == std::ptrdiff_t(size);
}

// Killed at any moment of a write, two writers of one file (two workbenches
// saving it) leave one whole version of it. The temporary file has no name
// while it is written, so nothing else is left, but for a kill in the instant
// between its link and its rename over the target: then the new version lies
// whole under the one recognisable name. Where the file system has no
// unnamed files that name is written into, and a kill leaves it half
// written. Either way the next write to the file removes it.
TEST(PictureFiles, AKillDuringAWriteLeavesNoStrayFileAndNoTornTarget)
{
    SKIP_WITHOUT_PROCESS_LIMITS();
    const std::size_t size = 3u << 20; // a 1024 x 1024 bitmap
    const unsigned long kills = EnvironmentNumber("DIPWB_WRITE_KILLS", 20);
    std::minstd_rand random(7);
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporary files" : "unnamed temporary files");
        UseNamedTemporaryFilesOnly(named);
        TemporaryFolder folder;
        const std::string path = folder.File("big.bmp");
        const std::string temporary = folder.File(".big.bmp.dipwb-tmp");
        ASSERT_TRUE(WriteFileReplacing(path, std::vector<std::uint8_t>(size, 0)).ok());
        int left = 0;
        for (unsigned long kill = 0; kill < kills; ++kill) {
            const pid_t writers[] = {StartRewriting(path, size, named, 1), StartRewriting(path, size, named, 126)};
            std::this_thread::sleep_for(std::chrono::microseconds(1000 + random() % 30000));
            for (const pid_t writer : writers) {
                ASSERT_GT(writer, 0);
                ::kill(writer, SIGKILL);
                int status = 0;
                ASSERT_EQ(::waitpid(writer, &status, 0), writer);
                ASSERT_TRUE(WIFSIGNALED(status)) << "a writer failed before it was killed";
            }
            ASSERT_TRUE(WholeVersion(ReadBytes(path), size)) << "kill " << kill << ": a torn file";
            const std::vector<std::string> names = Names(folder.Path());
            if (names == std::vector<std::string>{"big.bmp"})
                continue;
            ++left;
            ASSERT_EQ(names, (std::vector<std::string>{".big.bmp.dipwb-tmp", "big.bmp"})) << "kill " << kill;
            if (!named) {
                EXPECT_TRUE(WholeVersion(ReadBytes(temporary), size)) << "kill " << kill << ": left while written";
            }
            ASSERT_TRUE(WriteFileReplacing(path, std::vector<std::uint8_t>(size, 0)).ok());
            ASSERT_EQ(Names(folder.Path()), std::vector<std::string>{"big.bmp"}) << "kill " << kill;
        }
        std::printf("%s: %d of %lu kills left the temporary name\n", named ? "named" : "unnamed", left, kills);
        if (named) {
            EXPECT_GT(left, 0) << "no kill landed during a write: the test shows nothing";
        }
    }
    UseNamedTemporaryFilesOnly(false);
}

// Where the file system has no unnamed files, a temporary left by a killed
// writer is removed by the next write to the same file, and a write that
// fails leaves none either.
TEST(PictureFiles, AStaleTemporaryIsRemovedByTheNextWrite)
{
    SKIP_WITHOUT_PROCESS_LIMITS();
    UseNamedTemporaryFilesOnly(true);
    TemporaryFolder folder;
    const std::string path = folder.File("a.bmp");
    WriteBytes(folder.File(".a.bmp.dipwb-tmp"), std::vector<std::uint8_t>(5000, 9));
    ASSERT_TRUE(WriteFileReplacing(path, std::vector<std::uint8_t>{1, 2}).ok());
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"a.bmp"});
    EXPECT_EQ(ReadBytes(path), (std::vector<std::uint8_t>{1, 2}));

    WriteBytes(folder.File(".a.bmp.dipwb-tmp"), std::vector<std::uint8_t>(5000, 9));
    EXPECT_TRUE(HoldsUnderFileSizeLimit([&] {
        return !WriteFileReplacing(path, std::vector<std::uint8_t>(3000, 4)).ok();
    })) << "the write must fail";
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"a.bmp"});
    EXPECT_EQ(ReadBytes(path), (std::vector<std::uint8_t>{1, 2}));
    UseNamedTemporaryFilesOnly(false);
}

} // namespace
