// dipwb-batch over many pictures: --each, --each-from, --jobs, --shard.
#include "TestSupport.h"
#include "batch/ProgramRun.h"

#include "engine/io/BmpCodec.h"

#include <QImage>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <pty.h>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Converts a UTF-8 std::string to a QString, so the std::string paths from TemporaryFolder can go
// into QStringList arguments and working folders.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// An 8 x 8 picture of its own for every k.
std::vector<std::uint8_t> SmallPicture(int k)
{
    // The picture depends on k in every channel, so different k give different bytes. At pixel
    // (0,0) the red value is k*7 mod 256, which is distinct for every k below 256. For k = 1,
    // pixel (0,0) is Rgb(7, 13, 29).
    return EncodeBmp24(MakePicture(8, 8, [k](int x, int y) {
        return Bitmap::Rgb((x * 31 + k * 7) % 256, (y * 17 + k * 13) % 256, (x * y * 5 + k * 29) % 256);
    }));
}

// Writes the text's bytes unchanged, with no line-end translation. This keeps the CRLF in the
// shard test's list intact.
void WriteText(const std::string& path, const std::string& text)
{
    WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Returns the path it was given, so a call can make a folder and name it in one expression, as in
// the loops below.
std::string MakeFolder(const std::string& path)
{
    std::filesystem::create_directories(path);
    return path;
}

// The names of the files in a folder.
std::set<std::string> FilesIn(const std::string& folder)
{
    // A folder that does not exist gives an empty set rather than an error. Only direct entries
    // are listed: a subfolder shows up as one name, and its contents are not counted.
    std::set<std::string> names;
    if (std::filesystem::exists(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
    return names;
}

// Runs the same 61 inputs once with one worker and once with three. It then checks that the error
// text, the count of outputs and every output byte agree between the runs.
TEST(BatchEach, ManyPicturesGiveTheSameOutputsWhateverTheJobsAndADamagedOneStopsNoOther)
{
    TemporaryFolder folder;
    std::vector<std::string> pictures;
    // Sixty good pictures plus the damaged one make the 61 that the summary line expects.
    for (int k = 0; k < 60; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "p%02d.bmp", k);
        pictures.push_back(folder.File(name));
        WriteBytes(pictures.back(), SmallPicture(k));
    }
    const std::string damaged = folder.File("p30-damaged.bmp");
    // Starts with the two bytes of a BMP signature but is only nine bytes long. The first line of
    // the script, open, therefore fails for this input, and it saves nothing.
    WriteBytes(damaged, {'B', 'M', 0x10, 0, 0, 0, 1, 2, 3});
    pictures.push_back(damaged);
    // diffuse draws from the generator: each picture must start it afresh,
    // whichever worker runs it and whatever that worker ran before.
    const std::string script = folder.File("script.txt");
    WriteText(script, "open {input}\ndiffuse\nsave out/{stem}-diffused.bmp\nequalize\n"
                      "save \"out/{stem} equalized.bmp\"\n");

    std::string firstErr;
    // One worker and three workers. Their results are compared with each other below, not with
    // fixed bytes.
    for (const char* jobs : {"1", "3"}) {
        const std::string run = MakeFolder(folder.File(std::string("run") + jobs));
        MakeFolder(run + "/out");
        // The script path is absolute, while the save paths in the script are relative. Each run's
        // outputs therefore land under its own run folder.
        QStringList arguments{Q(script), "--jobs", jobs, "--each"};
        for (const std::string& picture : pictures)
            arguments << Q(picture);
        const ProgramRun result = RunProgram(arguments, {}, Q(run));
        // Status 1 is a run in which some picture failed. Bad options and bad scripts give 2
        // instead, in the tests further down.
        EXPECT_EQ(result.status, 1) << jobs;
        // The failure, then the summary the progress bar would end with.
        const std::string err = result.err.toStdString();
        // The failure line names the picture, then the script line, then the open error. The cause
        // after the last colon is left unchecked.
        EXPECT_THAT(err,
                    testing::StartsWith("dipwb-batch: " + damaged + ": line 1: Cannot open \"" + damaged + "\": "));
        // Exactly two lines: the one failure and the closing summary. Nothing is printed for the
        // 60 pictures that worked.
        EXPECT_EQ(result.err.count('\n'), 2) << err;
        // Keeps only the first line, including its newline. The summary holds a time that may
        // differ between runs.
        const std::string failure = err.substr(0, err.find('\n') + 1);
        EXPECT_THAT(err.substr(failure.size()),
                    testing::MatchesRegex("\\[#{30}\\] 61/61 pictures, 1 failed, done in [0-9]+:[0-9][0-9]\n"));
        // 60 good pictures times two saves each gives 120. The damaged picture adds nothing.
        EXPECT_EQ(FilesIn(run + "/out").size(), 120u) << jobs;
        // The first pass records its failure line, and the second pass must match it word for
        // word.
        if (firstErr.empty())
            firstErr = failure;
        EXPECT_EQ(failure, firstErr);
    }
    // Byte-for-byte equality between the runs shows that diffuse restarts its random numbers for
    // each picture. The result does not depend on which worker ran the picture or what that worker
    // ran before.
    for (const std::string& name : FilesIn(folder.File("run1/out")))
        EXPECT_EQ(ReadBytes(folder.File("run1/out/" + name)), ReadBytes(folder.File("run3/out/" + name))) << name;

    // The same as the script run on its own for that picture, for the first
    // and the last picture of a worker.
    for (const std::string stem : {"p00", "p59"}) {
        const std::string single = MakeFolder(folder.File("single-" + stem));
        // "-" reads the script from the given input bytes. The relative saves write d.bmp and
        // e.bmp into the picture's own single-run folder.
        const ProgramRun alone = RunProgram(
            {"-"}, Q("open " + folder.File(stem + ".bmp") + "\ndiffuse\nsave d.bmp\nequalize\nsave e.bmp\n").toUtf8(),
            Q(single));
        ASSERT_EQ(alone.status, 0) << alone.err.toStdString();
        EXPECT_EQ(ReadBytes(single + "/d.bmp"), ReadBytes(folder.File("run1/out/" + stem + "-diffused.bmp")));
        EXPECT_EQ(ReadBytes(single + "/e.bmp"), ReadBytes(folder.File("run1/out/" + stem + " equalized.bmp")));
    }
}

// --fit reaches the open of every picture: a camera-sized picture and a small
// one go through the same script, and a saved PNG reads back as it was.
TEST(BatchEach, TheFitOptionShrinksEveryPictureThatNeedsIt)
{
    TemporaryFolder folder;
    // This picture is large enough that the run without --fit is refused. The small one needs no
    // shrinking either way.
    WriteBytes(folder.File("large.bmp"), EncodeBmp24(PatternPicture(1500, 1000)));
    WriteBytes(folder.File("small.bmp"), SmallPicture(1));
    WriteText(folder.File("script.txt"), "open {input}\nlinear a=0 b=255 c=0 d=255\nsave {stem}-out.png\n");
    const QStringList pictures{Q(folder.File("large.bmp")), Q(folder.File("small.bmp"))};
    const ProgramRun refused =
        RunProgram(QStringList{Q(folder.File("script.txt")), "--each"} + pictures, {}, Q(folder.Path()));
    // One of the two pictures fails to open, so the run ends with status 1, not the usage status
    // 2.
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err.toStdString(),
                testing::HasSubstr("open it with fit=shrink, or run dipwb-batch with --fit"));
    const ProgramRun fitted =
        RunProgram(QStringList{"--fit", Q(folder.File("script.txt")), "--each"} + pictures, {}, Q(folder.Path()));
    ASSERT_EQ(fitted.status, 0) << fitted.err.toStdString();
    const QImage large(Q(folder.File("large-out.png")));
    // The longer side becomes 1024 and the aspect ratio is kept: 1000 × 1024 / 1500 ≈ 682.7, which
    // rounds to 683.
    EXPECT_EQ(large.size(), QSize(1024, 683));
    const QImage small(Q(folder.File("small-out.png")));
    EXPECT_EQ(small.size(), QSize(8, 8));
    // The small picture went through the same --fit run unshrunk, so its PNG pixel equals the
    // decoded source pixel.
    EXPECT_EQ(small.pixel(3, 5), DecodeBmp(SmallPicture(1)).value().Pixel(3, 5));
}

TEST(BatchEach, ShardsShareOneListWithEveryPictureDoneOnce)
{
    TemporaryFolder folder;
    // Unsorted, one name twice, a Windows line end and an empty line.
    std::string list;
    // The list goes from q9 down to q0, so the program must sort it to split it the same way in
    // every shard.
    for (int k = 9; k >= 0; --k) {
        const std::string name = std::string("q").append(std::to_string(k)).append(".bmp");
        WriteBytes(folder.File(name), SmallPicture(k));
        // Only q4 gets a CRLF line end followed by an empty line. The program must strip the CR
        // and skip the blank line.
        list += "../" + name + (k == 4 ? "\r\n\n" : "\n");
    }
    // Adds q2 a second time. The multiset check at the end shows that it is still run only once.
    list += "../q2.bmp\n";
    WriteText(folder.File("list.txt"), list);
    // "out{stem}" has no extension, and the expected names end in .bmp. Each shard's outputs land
    // directly in its own folder.
    WriteText(folder.File("script.txt"), "open {input}\nsave out{stem}\n");

    std::multiset<std::string> done;
    std::vector<std::set<std::string>> shards;
    for (int shard = 1; shard <= 3; ++shard) {
        const std::string run = MakeFolder(folder.File("shard" + std::to_string(shard)));
        // The last one reads the list from standard input.
        const bool fromInput = shard == 3;
        const ProgramRun result =
            RunProgram({"../script.txt", "--jobs", "2", "--shard", Q(std::to_string(shard) + "/3"), "--each-from",
                        fromInput ? "-" : "../list.txt"},
                       fromInput ? QByteArray::fromStdString(list) : QByteArray(), Q(run));
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        // Ten pictures in three shards give either 4 or 3 per shard, which is why each count may
        // be 3 or 4.
        EXPECT_THAT(result.err.toStdString(),
                    testing::MatchesRegex("\\[#{30}\\] [34]/[34] pictures, done in [0-9]+:[0-9][0-9]\n"));
        const std::set<std::string> names = FilesIn(run);
        shards.push_back(names);
        done.insert(names.begin(), names.end());
    }
    // Every N-th picture of the sorted list, from the I-th on.
    EXPECT_EQ(shards[0], (std::set<std::string>{"outq0.bmp", "outq3.bmp", "outq6.bmp", "outq9.bmp"}));
    EXPECT_EQ(shards[1], (std::set<std::string>{"outq1.bmp", "outq4.bmp", "outq7.bmp"}));
    // Ten outputs in total, with no name repeated, means every picture ran once across the three
    // processes.
    EXPECT_EQ(done.size(), 10u);
    EXPECT_EQ(std::set<std::string>(done.begin(), done.end()).size(), 10u);
}

// A list or a script given as the shell's <(command) is a pipe named
// /dev/fd/N: it reads like standard input. A folder is still refused.
TEST(BatchEach, AListOrAScriptFromAPipeIsReadLikeStandardInput)
{
    TemporaryFolder folder;
    WriteBytes(folder.File("a.bmp"), SmallPicture(1));
    WriteBytes(folder.File("b.bmp"), SmallPicture(2));
    // Both the script and the list reach the program as /dev/fd paths made by bash's process
    // substitution. The list gives b before a, and both outputs appear.
    const ProgramRun piped = RunProcess(
        "bash",
        {"-c", R"("$BATCH" <(printf 'open {input}\nsave out/{stem}\n') --each-from <(printf 'b.bmp\na.bmp\n'))"}, {},
        Q(folder.Path()));
    EXPECT_EQ(piped.status, 0) << piped.err.toStdString();
    EXPECT_EQ(FilesIn(folder.File("out")), (std::set<std::string>{"a.bmp", "b.bmp"}));

    // A folder given to --each-from is a usage error, status 2, with the cause after the path left
    // unchecked.
    const ProgramRun notAList = RunProgram({"-", "--each-from", Q(folder.Path())}, "open {input}\nsave {stem}\n");
    EXPECT_EQ(notAList.status, 2);
    EXPECT_THAT(notAList.err.toStdString(),
                testing::StartsWith("dipwb-batch: cannot read picture list \"" + folder.Path() + "\": "));
}

TEST(BatchEach, BadOptionValuesAreUsageErrors)
{
    TemporaryFolder folder;
    WriteText(folder.File("script.txt"), "open {input}\nsave {stem}-copy\n");
    WriteBytes(folder.File("a.bmp"), SmallPicture(1));
    // Each case pairs bad option values with the prefix of the usage error. The values cover a
    // shard index of 0, one above the count, no slash, a count of 0, a trailing slash, zero jobs,
    // a word for jobs and a missing value.
    const struct {
        QStringList options;
        std::string reason;
    } cases[] = {
        {{"--shard", "0/3"}, "--shard 0/3: "},   {{"--shard", "4/3"}, "--shard 4/3: "},
        {{"--shard", "x"}, "--shard x: "},       {{"--shard", "1/0"}, "--shard 1/0: "},
        {{"--shard", "1/3/"}, "--shard 1/3/: "}, {{"--jobs", "0"}, "--jobs 0: "},
        {{"--jobs", "two"}, "--jobs two: "},     {{"--jobs"}, "--jobs needs a value"},
    };
    for (const auto& each : cases) {
        QStringList arguments{"script.txt"};
        arguments << each.options;
        // The lone "--jobs" case gets no --each after it, so --jobs really is the last argument
        // and has no value.
        if (each.options.size() > 1)
            arguments << "--each"
                      << "a.bmp";
        const ProgramRun result = RunProgram(arguments, {}, Q(folder.Path()));
        EXPECT_EQ(result.status, 2) << each.reason;
        EXPECT_THAT(result.err.toStdString(), testing::StartsWith("dipwb-batch: " + each.reason)) << each.reason;
        EXPECT_THAT(result.err.toStdString(), testing::HasSubstr("usage: dipwb-batch"));
    }
    // No case ran the script on a.bmp, because each was stopped while the options were read.
    EXPECT_FALSE(FileExists(folder.File("a-copy.bmp")));
}

TEST(BatchEach, AScriptErrorRunsNoPicture)
{
    TemporaryFolder folder;
    WriteBytes(folder.File("a.bmp"), SmallPicture(1));
    WriteBytes(folder.File("b.bmp"), SmallPicture(2));
    // An unknown parameter, a save path that every picture would share, and a script that ignores
    // the picture entirely. Each must be caught before any picture runs.
    const struct {
        std::string script;
        std::string err;
    } cases[] = {
        {"open {input}\nsave {stem}-1\nsmooth level=3\n", "dipwb-batch: line 3: smooth: unknown parameter 'level'\n"},
        {"open {input}\nsave {stem}-1\nsave everything.bmp\n",
         "dipwb-batch: line 3: save: \"everything.bmp\" would be written for every picture; put {stem} or {name} "
         "in it\n"},
        {"open a.bmp\nsmooth\n", "dipwb-batch: the script uses none of {input}, {name}, {stem} and {dir}: every "
                                 "picture would give the same run\n"},
    };
    for (const auto& each : cases) {
        const ProgramRun result =
            RunProgram({"-", "--each", "a.bmp", "b.bmp"}, QByteArray::fromStdString(each.script), Q(folder.Path()));
        EXPECT_EQ(result.status, 2) << each.script;
        EXPECT_EQ(result.err.toStdString(), each.err);
        EXPECT_EQ(FilesIn(folder.Path()), (std::set<std::string>{"a.bmp", "b.bmp"})) << each.script;
    }
}

// Pictures of one stem in different folders would write one output, and
// which one survived depended on --jobs: such a run is refused before any
// picture runs, naming both. {dir} and {name} keep their outputs apart.
TEST(BatchEach, PicturesWhoseOutputsLandOnOneFileAreRefusedBeforeAnyRuns)
{
    TemporaryFolder folder;
    // Three pictures in three folders share the stem "cat", so "{stem}" alone maps all of them to
    // one output.
    const QStringList pictures{"a/cat.bmp", "b/cat.bmp", "c/cat.bmp"};
    for (int k = 0; k < 3; ++k)
        WriteBytes(MakeFolder(folder.File(std::string(1, 'a' + k))) + "/cat.bmp", SmallPicture(k));
    WriteText(folder.File("same.txt"), "open {input}\nsmooth\nsave out/{stem}.bmp\n");
    WriteText(folder.File("apart.txt"), "open {input}\nsmooth\nsave out/{dir}/{name}\n");
    std::vector<std::vector<std::uint8_t>> firstOutputs;
    for (const char* jobs : {"1", "2"}) {
        const ProgramRun clash =
            RunProgram(QStringList{"same.txt", "--jobs", jobs, "--each"} + pictures, {}, Q(folder.Path()));
        EXPECT_EQ(clash.status, 2) << jobs;
        // Only the first two clashing pictures are named, even though c/cat.bmp clashes as well.
        EXPECT_EQ(clash.err.toStdString(),
                  "dipwb-batch: line 3: save: \"a/cat.bmp\" and \"b/cat.bmp\" would both write "
                  "\"out/cat.bmp\"; put {dir} or {name} in the path to tell them apart\n");
        // Refusal happens before the out folder is even made, for both job counts.
        EXPECT_FALSE(FileExists(folder.File("out"))) << jobs;

        const ProgramRun apart =
            RunProgram(QStringList{"apart.txt", "--jobs", jobs, "--each"} + pictures, {}, Q(folder.Path()));
        EXPECT_EQ(apart.status, 0) << apart.err.toStdString();
        std::vector<std::vector<std::uint8_t>> outputs;
        for (const char* sub : {"a", "b", "c"})
            outputs.push_back(ReadBytes(folder.File("out/" + std::string(sub) + "/cat.bmp")));
        // a/cat.bmp and b/cat.bmp came from different pictures, so their smoothed outputs must
        // differ. This shows that {dir} kept them apart rather than overwriting.
        EXPECT_NE(outputs[0], outputs[1]);
        if (firstOutputs.empty())
            firstOutputs = outputs;
        EXPECT_EQ(outputs, firstOutputs) << jobs;
        // Clears the outputs so that the second job count starts from an empty folder.
        std::filesystem::remove_all(folder.File("out"));
    }
}

// A picture's name goes into the paths of the parsed script and nowhere else:
// blanks, quotes, line breaks, "#" and braces in it are only characters of a
// path, and can never add a command.
TEST(BatchEach, PicturesNamedAnyhowAreOnlyPaths)
{
    TemporaryFolder folder;
    // A blank, non-ASCII letters, a quote with a line break and a "save" line with a "#", and a
    // literal "{stem}". None may change the parsed script.
    const std::vector<std::string> names = {"my cat.bmp", "猫 ü.bmp", "x\"\nsave injected\n# y.bmp", "{stem}.bmp"};
    // --timings makes every command report its picture and script line on standard error, which
    // the order check below reads.
    QStringList arguments{"--timings", "--jobs", "2", "-", "--each"};
    for (std::size_t k = 0; k < names.size(); ++k) {
        WriteBytes(folder.File(names[k]), SmallPicture(static_cast<int>(k)));
        arguments << Q(names[k]);
    }
    const ProgramRun result = RunProgram(arguments, "open {input}\nsmooth\nsave \"{stem} copy\"\n", Q(folder.Path()));
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_TRUE(FileExists(folder.File("my cat copy.bmp")));
    EXPECT_TRUE(FileExists(folder.File("猫 ü copy.bmp")));
    EXPECT_TRUE(FileExists(folder.File("x\"\nsave injected\n# y copy.bmp")));
    EXPECT_TRUE(FileExists(folder.File("{stem} copy.bmp")));
    EXPECT_FALSE(FileExists(folder.File("injected.bmp")));
    // Each input plus its one copy. Any extra file, such as one from an injected save, would raise
    // the count.
    EXPECT_EQ(FilesIn(folder.Path()).size(), 2 * names.size());
    EXPECT_NE(ReadBytes(folder.File("my cat copy.bmp")), ReadBytes(folder.File("猫 ü copy.bmp")));

    // Timings name the picture, in the order of the sorted list.
    std::vector<std::string> sorted = names;
    // Byte order of the UTF-8 names, which the check expects the timings to follow.
    std::sort(sorted.begin(), sorted.end());
    const std::string err = result.err.toStdString();
    std::size_t at = 0;
    for (const std::string& name : sorted)
        for (const std::string line : {": line 1: open: ", ": line 3: save: "}) {
            const std::size_t found = err.find(name + line, at);
            ASSERT_NE(found, std::string::npos) << name << line << " in\n" << err;
            at = found;
        }
}

// A worker that dies (the kernel's out-of-memory killer, a crash) costs only
// the picture it was running: a new worker does the rest.
TEST(BatchEach, AKilledWorkerCostsOnlyItsPicture)
{
    TemporaryFolder folder;
    const std::vector<std::string> names = {"a.bmp", "b.bmp", "c.bmp"};
    for (const std::string& name : names)
        WriteBytes(folder.File(name), EncodeBmp24(PatternPicture(512, 512)));
    // Eight fft/ifft pairs on 512×512 pictures keep each picture busy while the polling loop below
    // looks for the worker.
    std::string script = "open {input}\n";
    for (int k = 0; k < 8; ++k)
        script += "fft\nifft\n";
    script += "save {stem}-out\n";

    QProcess process;
    process.setWorkingDirectory(Q(folder.Path()));
    WriteText(folder.File("script.txt"), script);
    process.start(BATCH_EXECUTABLE, {"script.txt", "--jobs", "1", "--each", "a.bmp", "b.bmp", "c.bmp"});
    ASSERT_TRUE(process.waitForStarted());
    const pid_t parent = static_cast<pid_t>(process.processId());
    bool killed = false;
    // Up to 10000 passes over /proc, sleeping 1 ms after each miss, until a child of the batch
    // process is found and killed.
    for (int attempt = 0; attempt < 10000 && !killed; ++attempt) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
            const std::string number = entry.path().filename().string();
            // Only numeric entries in /proc are processes. Names such as "self" or "cpuinfo" are
            // skipped.
            if (number.find_first_not_of("0123456789") != std::string::npos)
                continue;
            const std::string stat = ReadText(entry.path().string() + "/stat");
            // The command name in stat is in parentheses and may itself hold blanks or ')'.
            // Scanning therefore starts after the last ')', skips the state letter, and reads the
            // parent's process id.
            const std::size_t close = stat.rfind(')');
            int parentOf = 0;
            if (close == std::string::npos || std::sscanf(stat.c_str() + close + 1, " %*c %d", &parentOf) != 1 ||
                parentOf != parent)
                continue;
            // With --jobs 1 there is one worker child, and the first child found is killed with
            // SIGKILL.
            killed = ::kill(std::stoi(number), SIGKILL) == 0;
            break;
        }
        if (!killed)
            ::usleep(1000);
    }
    ASSERT_TRUE(killed) << "no worker process found";
    ASSERT_TRUE(process.waitForFinished(60000));
    const std::string err = QString::fromUtf8(process.readAllStandardError()).toStdString();
    EXPECT_EQ(process.exitCode(), 1) << err;
    int lost = 0;
    for (const std::string& name : names) {
        const std::string output = folder.File(name.substr(0, 1) + "-out.bmp");
        // rfind at position 0 tests whether err starts with this picture's "killed by signal 9"
        // message.
        if (err.rfind("dipwb-batch: " + name + ": the worker running it was killed by signal 9 (Killed)\n", 0) == 0) {
            ++lost;
            EXPECT_FALSE(FileExists(output));
        } else {
            EXPECT_TRUE(FileExists(output)) << output;
        }
    }
    // Exactly one picture is lost. The other two were run by a new worker and saved their outputs.
    EXPECT_EQ(lost, 1) << err;
}

// On a terminal, standard error shows a bar of the pictures done, redrawn in
// place; elsewhere (every other test here) nothing but the messages.
TEST(BatchEach, ShowsAProgressBarOnATerminal)
{
    TemporaryFolder folder;
    for (const char* name : {"a.bmp", "b.bmp"})
        WriteBytes(folder.File(name), SmallPicture(name[0]));
    WriteText(folder.File("script.txt"), "open {input}\nsmooth\nsave " + folder.File("{stem}-out") + "\n");
    int terminal = -1;
    int device = -1;
    // terminal is the side this test reads, and device is the side the program writes to.
    ASSERT_EQ(::openpty(&terminal, &device, nullptr, nullptr, nullptr), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard error is the terminal. Standard output stays as inherited.
    posix_spawn_file_actions_adddup2(&actions, device, STDERR_FILENO);
    // The child must not hold the reading side open.
    posix_spawn_file_actions_addclose(&actions, terminal);
    const std::string program = BATCH_EXECUTABLE;
    const std::vector<std::string> arguments = {program,
                                                folder.File("script.txt"),
                                                "--each",
                                                folder.File("a.bmp"),
                                                folder.File("b.bmp"),
                                                folder.File("missing.bmp")};
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(device);
    std::string shown;
    char block[4096];
    for (;;) {
        const ssize_t got = ::read(terminal, block, sizeof block);
        if (got <= 0)
            break; // EIO once the program has closed its side
        shown.append(block, static_cast<std::size_t>(got));
    }
    ::close(terminal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // "\r\033[K" returns to the start of the line and erases it, so each bar is redrawn in place.
    // At start, 0 of 3 pictures are done.
    EXPECT_THAT(shown, testing::HasSubstr("\r\033[K[..............................] 0/3 pictures"));
    // The missing picture's error is also written from the start of a cleared line, so it replaces
    // the bar instead of running into it.
    EXPECT_THAT(shown, testing::HasSubstr("\r\033[Kdipwb-batch: " + folder.File("missing.bmp") + ": line 1: "));
    // The final bar is full, with one failure, from missing.bmp. That failure is also why the exit
    // status above is 1.
    EXPECT_THAT(shown, testing::HasSubstr("\r\033[K[##############################] 3/3 pictures, 1 failed, done in "));
    EXPECT_TRUE(FileExists(folder.File("a-out.bmp")));
}

// A folder stands for the pictures in it, told apart from other files by
// their content; options may come anywhere before the first picture.
TEST(BatchEach, AFolderGivesThePicturesInIt)
{
    TemporaryFolder folder;
    const std::string pictures = MakeFolder(folder.File("pictures"));
    MakeFolder(pictures + "/sub");
    WriteBytes(pictures + "/b.bmp", SmallPicture(1));
    // A picture with no extension is kept because it decodes, while notes.bmp has a picture's
    // extension but is skipped.
    WriteBytes(pictures + "/a picture without extension", SmallPicture(2));
    WriteBytes(pictures + "/sub/c.bmp", SmallPicture(3));
    WriteText(pictures + "/notes.bmp", "not a picture\n");
    WriteText(pictures + "/README", "");
    WriteText(folder.File("script.txt"), "open {input}\nsave out/{stem}.bmp\n");

    // Skipped files are reported in byte order, where uppercase "README" comes before "notes.bmp".
    // They come ahead of the progress line.
    const std::string skipped = "dipwb-batch: pictures/README: not a picture, skipped\n"
                                "dipwb-batch: pictures/notes.bmp: not a picture, skipped\n";
    // Without --recursive, sub/c.bmp is not picked up, so only 2 pictures run.
    const ProgramRun flat = RunProgram({"script.txt", "--each", "--jobs", "2", "pictures"}, {}, Q(folder.Path()));
    EXPECT_EQ(flat.status, 0) << flat.err.toStdString();
    EXPECT_THAT(flat.err.toStdString(), testing::StartsWith(skipped + "[##############################] 2/2 pictures"));
    EXPECT_EQ(FilesIn(folder.File("out")), (std::set<std::string>{"a picture without extension.bmp", "b.bmp"}));

    std::filesystem::remove_all(folder.File("out"));
    const ProgramRun deep = RunProgram(
        {"--recursive", "script.txt", "--jobs=2", "--each", "--shard", "1/1", "pictures/"}, {}, Q(folder.Path()));
    EXPECT_EQ(deep.status, 0) << deep.err.toStdString();
    EXPECT_THAT(deep.err.toStdString(), testing::StartsWith(skipped + "[##############################] 3/3 pictures"));
    EXPECT_EQ(FilesIn(folder.File("out")),
              (std::set<std::string>{"a picture without extension.bmp", "b.bmp", "c.bmp"}));
}

TEST(BatchEach, PicturesNamedLikeOptionsComeAfterTheFirstPictureOrAfterTheEndOfOptions)
{
    TemporaryFolder folder;
    // Files named "--jobs" and "2" exist, so the picture names below can be read as options only
    // if the program gets it wrong.
    for (const char* name : {"--jobs", "2", "a.bmp"})
        WriteBytes(folder.File(name), SmallPicture(name[0]));
    WriteText(folder.File("script.txt"), "open {input}\nsave out/{stem}-copy.bmp\n");
    // "--" after --each, a "./" path as the first picture, and "--" before the script. In each,
    // "--jobs" and "2" end up as pictures. a.bmp is never named and gives no output.
    const QStringList runs[] = {{"script.txt", "--each", "--", "--jobs", "2"},
                                {"script.txt", "--each", "./--jobs", "2"},
                                {"--each", "--", "script.txt", "--jobs", "2"}};
    for (const QStringList& arguments : runs) {
        std::filesystem::remove_all(folder.File("out"));
        const ProgramRun run = RunProgram(arguments, {}, Q(folder.Path()));
        EXPECT_EQ(run.status, 0) << arguments.join(' ').toStdString() << ": " << run.err.toStdString();
        EXPECT_EQ(FilesIn(folder.File("out")), (std::set<std::string>{"--jobs-copy.bmp", "2-copy.bmp"}))
            << arguments.join(' ').toStdString();
    }
}

// Every picture's outputs are known before the run: a folder that cannot be
// made stops it before the first picture.
TEST(BatchEach, AnOutputFolderThatCannotBeMadeStopsEveryPicture)
{
    TemporaryFolder folder;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        WriteBytes(folder.File(name), SmallPicture(name[0]));
    // A plain file called "b" sits where the save for picture b needs a folder.
    WriteText(folder.File("b"), "a file where picture b's folder would go\n");
    WriteText(folder.File("script.txt"), "open {input}\nsmooth\nsave {stem}/smooth.bmp\n");
    const ProgramRun blocked =
        RunProgram({"script.txt", "--jobs", "2", "--each", "a.bmp", "b.bmp", "c.bmp"}, {}, Q(folder.Path()));
    EXPECT_EQ(blocked.status, 2);
    EXPECT_EQ(blocked.err.toStdString(),
              "dipwb-batch: line 3: save: cannot create the folder \"b\": a file of that name is in the way\n");
    // Folder "a" would be harmless, yet it is not made: every output folder is checked before the
    // first picture runs.
    EXPECT_FALSE(FileExists(folder.File("a")));

    // With the blocking file gone, the same command makes a, b and c and saves into each.
    std::filesystem::remove(folder.File("b"));
    const ProgramRun made =
        RunProgram({"script.txt", "--jobs", "2", "--each", "a.bmp", "b.bmp", "c.bmp"}, {}, Q(folder.Path()));
    EXPECT_EQ(made.status, 0) << made.err.toStdString();
    for (const char* name : {"a", "b", "c"})
        EXPECT_TRUE(FileExists(folder.File(std::string(name) + "/smooth.bmp"))) << name;
}

TEST(BatchEach, VersionIsTheProjectsVersion)
{
    const ProgramRun version = RunProgram({"--version"});
    EXPECT_EQ(version.status, 0);
    // DIPWB_VERSION is a string macro joined to the literal. Standard error must stay empty.
    EXPECT_EQ(version.out, "dipwb-batch " DIPWB_VERSION "\n");
    EXPECT_EQ(version.err, "");
}

} // namespace
