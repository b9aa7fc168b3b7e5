#include "TestSupport.h"
#include "io/BmpCodec.h"
#include "commands/Commands.h"
#include "io/PictureFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(PictureFiles, UnreadableFilesGiveTheReason)
{
    TemporaryFolder folder;
    const std::string fifo = folder.File("pipe.bmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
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
        {"out", "out.bmp"},         {"out.bmp", "out.bmp"},   {"out.png", "out.png"},
        {"dir.d/out", "dir.d/out.bmp"}, {".hidden", ".hidden.bmp"}, {"out.", "out.bmp"},
    };
    for (auto [given, expected] : cases)
        EXPECT_EQ(WithDefaultExtension(given), expected) << given;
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

    // Another extension still gets a Windows bitmap under exactly that name.
    ASSERT_TRUE(Execute(store, commands::Save()({folder.File("result.png")}), {}).IsOk());
    EXPECT_EQ(ReadBytes(folder.File("result.png")), EncodeBmp24(store.ResultPicture()));
    EXPECT_FALSE(FileExists(folder.File("result.png.bmp")));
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
    TemporaryFolder folder;
    const std::string path = folder.File("keep.bmp");
    const std::vector<std::uint8_t> original{'o', 'l', 'd'};
    WriteBytes(path, original);
    // A child with a 1 KiB file-size limit tries to replace it with a 3 KiB picture.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const Result<void> saved = SavePictureFile(path, PatternPicture(32, 32));
        ::_exit(!saved.ok() && saved.failure().reason.Text() == "File too large" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must fail with \"File too large\"";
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
