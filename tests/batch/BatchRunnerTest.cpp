/*
 * Runs RunBatch in this process, with string streams in place of standard input, output and error.
 * The tests cover command-line options, script parsing and --check, running and stopping, making
 * output folders, the --each placeholders and output-clash detection, sharding, the progress line
 * and explain. Most tests write a script into a TemporaryFolder, then compare the status with
 * BatchSucceeded, BatchScriptError or BatchCommandFailed and the exact text on standard error. A
 * script error is found before any command runs, so no output file appears. A failing command
 * stops the run at its line, after earlier commands have already written their files. One test
 * forks a child under a tight address-space limit to see memory exhaustion reported in words.
 */
#include "TestSupport.h"
#include "engine/io/BmpCodec.h"
#include "batch/BatchRunner.h"
#include "batch/EachPicture.h"
#include "engine/commands/Commands.h"
#include "engine/commands/Script.h"
#include "engine/core/AreaReduction.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <malloc.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct BatchRun {
    // -1 matches none of the batch statuses, so a run that never set the status stands out.
    int status = -1;
    std::string out;
    std::string err;
};

void WriteText(const std::string& path, const std::string& text)
{
    WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

BatchRun RunWith(std::vector<std::string> arguments, const std::string& standardInput = "")
{
    std::istringstream in(standardInput);
    std::ostringstream out;
    std::ostringstream err;
    BatchRun run;
    // A default CommandContext is used, so these runs share nothing with the GUI.
    run.status = RunBatch(arguments, in, out, err, CommandContext{});
    run.out = out.str();
    run.err = err.str();
    return run;
}

class BatchRunner : public testing::Test {
protected:
    // Every call overwrites the same script.txt in the test's folder, so a test can run several
    // scripts one after another. timings puts --timings before the script's name.
    BatchRun RunScript(const std::string& text, bool timings = false)
    {
        const std::string script = folder.File("script.txt");
        WriteBytes(script, std::vector<std::uint8_t>(text.begin(), text.end()));
        return timings ? RunWith({"--timings", script}) : RunWith({script});
    }
    TemporaryFolder folder;
};

TEST_F(BatchRunner, SucceedsSilentlyAndStartsFromTheBuiltInPicture)
{
    const BatchRun run =
        RunScript("export src \"" + folder.File("start up.csv") + "\"\nsave " + folder.File("r") + "\n");
    // The script opens nothing, so the export lists the built-in picture.
    EXPECT_EQ(run.status, BatchSucceeded);
    EXPECT_EQ(run.err, "");
    const std::string csv = ReadText(folder.File("start up.csv"));
    // One header line plus one line per pixel, so the built-in picture is 256 x 256.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 256 * 256);
    EXPECT_THAT(csv, testing::StartsWith("row,column,red,green,blue\n0,0,"));
    // save adds ".bmp" to a path that has no extension.
    EXPECT_TRUE(FileExists(folder.File("r.bmp")));
}

TEST_F(BatchRunner, OpenThenExportListsTheOpenedPicture)
{
    WriteBytes(folder.File("p.bmp"), EncodeBmp24(MakePicture(2, 1, [](int x, int) {
                   return x == 0 ? Bitmap::Rgb(1, 2, 3) : Bitmap::Rgb(250, 251, 252);
               })));
    const BatchRun run = RunScript("open " + folder.File("p.bmp") + "\nexport src " + folder.File("s.csv") +
                                   "\nexport dst " + folder.File("d.csv"));
    ASSERT_EQ(run.status, BatchSucceeded) << run.err;
    EXPECT_EQ(ReadText(folder.File("s.csv")), "row,column,red,green,blue\n0,0,1,2,3\n0,1,250,251,252\n");
    // Right after open, the destination values are all zero, while the source holds the file's
    // pixels.
    EXPECT_EQ(ReadText(folder.File("d.csv")), "row,column,red,green,blue\n0,0,0,0,0\n0,1,0,0,0\n");
}

TEST_F(BatchRunner, ScriptErrorRunsNothing)
{
    const BatchRun run = RunScript("save " + folder.File("first.bmp") + "\n# fine so far\nsave\n");
    EXPECT_EQ(run.status, BatchScriptError);
    EXPECT_EQ(run.err, "dipwb-batch: line 3: save: missing path\n");
    EXPECT_FALSE(FileExists(folder.File("first.bmp")));
}

TEST_F(BatchRunner, FailingCommandStopsTheRun)
{
    const std::string missing = folder.File("missing.bmp");
    const BatchRun run =
        RunScript("save " + folder.File("a.bmp") + "\nopen " + missing + "\nsave " + folder.File("b.bmp"));
    // Unlike a script error, the commands before the failing line have run: a.bmp exists and
    // b.bmp, after the failure, does not.
    EXPECT_EQ(run.status, BatchCommandFailed);
    EXPECT_EQ(run.err, "dipwb-batch: line 2: Cannot open \"" + missing + "\": No such file or directory\n");
    EXPECT_TRUE(FileExists(folder.File("a.bmp")));
    EXPECT_FALSE(FileExists(folder.File("b.bmp")));
}

TEST_F(BatchRunner, TooLargePictureStopsTheRun)
{
    // A blank 1025 x 1 bitmap, one pixel wider than accepted.
    WriteBytes(folder.File("wide.bmp"), EncodeBmp24(Bitmap(1025, 1)));
    const BatchRun run = RunScript("open " + folder.File("wide.bmp"));
    EXPECT_EQ(run.status, BatchCommandFailed);
    // The suggested size keeps the aspect ratio: 1025 x 1 scaled to fit within 1024 gives 1024 x
    // 1.
    EXPECT_EQ(run.err,
              "dipwb-batch: line 1: Cannot open \"" + folder.File("wide.bmp") +
                  "\": picture too large (1025 x 1 pixels; at most 1024 x 1024); open it with fit=shrink, or run "
                  "dipwb-batch with --fit, to reduce it to 1024 x 1\n");
}

TEST_F(BatchRunner, ALargerPictureComesInWithFitShrinkOrTheFitOption)
{
    // Scaling 2049 x 3 by 1024/2049 makes the height about 1.5, and the expected size is 1024 x 1.
    const Bitmap wide = PatternPicture(2049, 3);
    WriteBytes(folder.File("wide.bmp"), EncodeBmp24(wide));
    const std::string reduced = folder.File("reduced.bmp");
    for (const auto& [script, options] :
         {std::pair<std::string, std::vector<std::string>>{"open " + folder.File("wide.bmp") + " fit=shrink", {}},
          {"open " + folder.File("wide.bmp"), {"--fit"}}}) {
        const std::string path = folder.File("script.txt");
        // The identity map draws the opened picture as the result.
        const std::string text = script + "\nlinear a=0 b=255 c=0 d=255\nsave " + reduced + "\n";
        WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
        std::vector<std::string> arguments = options;
        arguments.push_back(path);
        const BatchRun run = RunWith(arguments);
        ASSERT_EQ(run.status, BatchSucceeded) << run.err;
        // fit=shrink in the script and --fit on the command line must both give exactly the test's
        // own area-average reduction.
        EXPECT_EQ(DecodeBmp(ReadBytes(reduced)).value(), ReduceByAreaAverage(wide, {1024, 1})) << script;
    }
}

TEST_F(BatchRunner, ScriptsAsEditorsSaveThem)
{
    // A UTF-8 byte-order mark, as Windows editors write it, and CRLF line ends.
    const BatchRun marked = RunScript("\xEF\xBB\xBFsave " + folder.File("marked.bmp") + "\r\n");
    EXPECT_EQ(marked.status, BatchSucceeded) << marked.err;
    EXPECT_TRUE(FileExists(folder.File("marked.bmp")));

    // A file far larger than any script is refused as a script, before it is read.
    const std::string huge = folder.File("huge.txt");
    // 16 MiB plus one byte, one past the limit; the message gives the size as 16777217 bytes.
    WriteBytes(huge, std::vector<std::uint8_t>((16u << 20) + 1, '#'));
    const BatchRun refused = RunWith({huge});
    EXPECT_EQ(refused.status, BatchScriptError);
    EXPECT_EQ(refused.err,
              "dipwb-batch: cannot read script \"" + huge + "\": script too large (16777217 bytes; at most 16 MiB)\n");
    // The same limit holds for a script piped on standard input.
    const BatchRun piped = RunWith({"-"}, std::string((16u << 20) + 1, '#'));
    EXPECT_EQ(piped.status, BatchScriptError);
    EXPECT_THAT(piped.err, testing::HasSubstr("script too large"));
}

TEST_F(BatchRunner, NoticeGoesOnWithoutFailing)
{
    const BatchRun run = RunScript("nonlinear c=1 d=5\nsave " + folder.File("after.bmp") + "\nlinear a=9 b=3\n");
    EXPECT_EQ(run.status, BatchScriptError);
    EXPECT_EQ(run.err, "dipwb-batch: line 3: linear: a=9 lies above b=3\n");
    const BatchRun noticed = RunScript("nonlinear c=1 d=5\nsave " + folder.File("after.bmp") + "\n");
    // A notice goes to standard error without changing the status, and the save after it still
    // runs.
    EXPECT_EQ(noticed.status, BatchSucceeded);
    EXPECT_EQ(noticed.err, "dipwb-batch: line 1: nonlinear: parameters leave the picture unchanged (needs c > 1, "
                           "b > 0, d > 0)\n");
    EXPECT_TRUE(FileExists(folder.File("after.bmp")));
}

TEST_F(BatchRunner, TimingsFollowEachCommand)
{
    const BatchRun run = RunScript("\nexport src " + folder.File("a.csv") + "\nsave " + folder.File("b"), true);
    EXPECT_EQ(run.status, BatchSucceeded);
    EXPECT_THAT(run.err, testing::MatchesRegex("line 2: export src: [0-9]+\\.[0-9][0-9] ms\n"
                                               "line 3: save: [0-9]+\\.[0-9][0-9] ms\n"));
}

TEST_F(BatchRunner, ReadsTheScriptFromStandardInput)
{
    const BatchRun run = RunWith({"-"}, "save " + folder.File("in.bmp") + "\n");
    EXPECT_EQ(run.status, BatchSucceeded) << run.err;
    EXPECT_TRUE(FileExists(folder.File("in.bmp")));
}

TEST_F(BatchRunner, BadCommandLinesAreUsageErrors)
{
    const struct {
        std::vector<std::string> arguments;
        std::string reason;
    } cases[] = {
        {{}, ""},
        {{"a", "b"}, "one SCRIPT only: name the pictures after --each"},
        {{"--verbose"}, "unknown option --verbose"},
        {{"a", "--fast=yes"}, "unknown option --fast"},
    };
    for (const auto& each : cases) {
        const BatchRun run = RunWith(each.arguments);
        EXPECT_EQ(run.status, BatchScriptError) << each.reason;
        // An empty reason means the usage text is all that is written.
        const std::string reason = each.reason.empty() ? "" : "dipwb-batch: " + each.reason + "\n";
        EXPECT_THAT(run.err, testing::StartsWith(reason + "usage: dipwb-batch [--timings] SCRIPT"));
    }
    // An unreadable script is a script error with the system's reason and no usage text.
    const BatchRun missing = RunWith({folder.File("nope.txt")});
    EXPECT_EQ(missing.status, BatchScriptError);
    EXPECT_EQ(missing.err,
              "dipwb-batch: cannot read script \"" + folder.File("nope.txt") + "\": No such file or directory\n");
    // After "--" a script may be named like an option.
    WriteBytes(folder.File("-s"), {'s', 'a', 'v', 'e', ' ', 'x', '\n'});
    // "--" ends the options, so a file named "-s" is read as the script. --check prints its
    // canonical line without running it, so no x.bmp is written.
    const BatchRun dashed = RunWith({"--check", "--", folder.File("-s")});
    EXPECT_EQ(dashed.status, BatchSucceeded) << dashed.err;
    // quality=95 is the default filled in by the canonical form.
    EXPECT_EQ(dashed.out, "save x quality=95\n");
}

// The gated commands' Warning text is the workbench's; the runner says it in English.
TEST_F(BatchRunner, GatedCommandsSayWhatToRunFirst)
{
    // Each gated command needs its own kind of earlier transform: dct does not unlock
    // frequency-filter, and fft does not unlock idct.
    const std::pair<const char*, const char*> cases[] = {
        {"ifft\n", "line 1: ifft: run a frequency transform first"},
        {"dct\nfrequency-filter\n", "line 2: frequency-filter: run a frequency transform first"},
        {"fft\nidct\n", "line 2: idct: run a frequency transform first"},
        {"export view v.png of=coefficients\n", "line 1: export view: run a frequency transform first"},
    };
    for (const auto& [script, message] : cases) {
        const BatchRun run = RunScript(script);
        // Gating is checked while running, so it is a command failure, not a script error.
        EXPECT_EQ(run.status, BatchCommandFailed) << script;
        EXPECT_EQ(run.err, std::string("dipwb-batch: ") + message + "\n");
    }
}

// Missing folders are made as a command writes; one that cannot be made is
// said before the first command runs.
TEST_F(BatchRunner, AFolderThatCannotBeMadeStopsTheRunBeforeItStarts)
{
    // A plain file named in-the-way stops a folder of that name from being made.
    WriteBytes(folder.File("in-the-way"), {'x'});
    const BatchRun run = RunScript("save " + folder.File("first.bmp") + "\nsave " + folder.File("new/a.bmp") +
                                   "\nhistogram original " + folder.File("in-the-way/h.csv") + "\n");
    EXPECT_EQ(run.status, BatchScriptError);
    EXPECT_EQ(run.err, "dipwb-batch: line 3: histogram original: cannot create the folder \"" +
                           folder.File("in-the-way") + "\": a file of that name is in the way\n");
    EXPECT_FALSE(FileExists(folder.File("first.bmp")));
    EXPECT_FALSE(FileExists(folder.File("new")));

    // Nested missing folders, such as new/b, are made when export writes into them.
    const BatchRun made = RunScript("save " + folder.File("new/a.bmp") + "\nexport dst " + folder.File("new/b/d.csv"));
    EXPECT_EQ(made.status, BatchSucceeded) << made.err;
    EXPECT_TRUE(FileExists(folder.File("new/a.bmp")));
    EXPECT_TRUE(FileExists(folder.File("new/b/d.csv")));
}

TEST_F(BatchRunner, CheckPrintsTheCanonicalLinesAndRunsNothing)
{
    // Covers a byte-order mark, a comment, parameters out of order, a quoted path with a space,
    // and commands that take defaults.
    const std::string script = "\xEF\xBB\xBF# from an editor that writes a byte-order mark\n"
                               "frequency-filter n=2 d0=40 filter=butterworth\n"
                               "save \"" +
                               folder.File("a b") +
                               "\"\n"
                               "export spectrum x.csv\n"
                               "linear b=200\n"
                               "open y.png\n";
    WriteBytes(folder.File("script.txt"), std::vector<std::uint8_t>(script.begin(), script.end()));
    const BatchRun checked = RunWith({"--check", folder.File("script.txt")});
    ASSERT_EQ(checked.status, BatchSucceeded) << checked.err;
    EXPECT_EQ(checked.err, "");
    // Canonical lines put parameters in declared order with every default filled in, keep quotes
    // around a path with a space, and drop comments and the byte-order mark.
    EXPECT_EQ(checked.out, "frequency-filter filter=butterworth operation=smooth d0=40 d1=1 n=2 distance=corner\n"
                           "save \"" +
                               folder.File("a b") +
                               "\" quality=95\n"
                               "export spectrum x.csv\n"
                               "linear a=0 b=200 c=0 d=0\n"
                               "open y.png fit=no\n");
    // --check runs nothing, so the export never writes its file.
    EXPECT_FALSE(FileExists(folder.File("x.csv")));
    // The canonical lines are a script whose canonical lines they are.
    EXPECT_EQ(RunWith({"--check", "-"}, checked.out).out, checked.out);

    // --fit makes every open shrink.
    const BatchRun fitted = RunWith({"--check", "--fit", "-"}, "open a.bmp\nopen b.bmp fit=no\nsmooth\n");
    // --fit overrides an explicit fit=no as well.
    EXPECT_EQ(fitted.out, "open a.bmp fit=shrink\nopen b.bmp fit=shrink\nsmooth\n");

    const BatchRun wrong = RunWith({"--check", "-"}, "fft\nsmooth x=1\n");
    EXPECT_EQ(wrong.status, BatchScriptError);
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err, "dipwb-batch: line 2: smooth: unknown parameter 'x'\n");
}

// The help is written from the declarations: every command, its path
// argument and every parameter with its limits or words and its default.
TEST(BatchHelp, ListsEveryCommandWithEachOfItsParameters)
{
    const BatchRun help = RunWith({"--help"});
    ASSERT_EQ(help.status, BatchSucceeded);
    EXPECT_EQ(help.err, "");
    EXPECT_THAT(help.out, testing::StartsWith("usage: dipwb-batch [--timings] SCRIPT"));
    for (const std::string option :
         {"--check", "--timings", "--fit", "--each PICTURE...", "--recursive", "--each-from FILE", "--jobs N",
          "--shard I/N", "--help", "--version", "{input}", "{stem}", "Options go anywhere before the first picture",
          "Missing folders of the paths a command writes (save, export, histogram) are made"})
        EXPECT_THAT(help.out, testing::HasSubstr(option));

    const std::string& text = help.out;
    // Each command's help entry is rebuilt from its declaration: two spaces, the name, " PATH" if
    // it takes a path, then the names of positional parameters.
    for (const Command* command : AllCommands()) {
        std::string heading = "\n  " + std::string(command->Name()) + (command->TakesPath() ? " PATH" : "");
        for (const ParameterInfo& parameter : command->Parameters())
            if (parameter.positional)
                heading.append(" ").append(parameter.name);
        std::size_t at = text.find(heading + "\n");
        if (at == std::string::npos)
            at = text.find(heading + "   (needs an earlier ");
        ASSERT_NE(at, std::string::npos) << command->Name();
        // Steps past the heading line to the description line.
        at = text.find('\n', at + 1) + 1;
        // The declaration's one line of description comes under the name.
        const std::string description = "    " + std::string(command->Description()) + "\n";
        ASSERT_FALSE(command->Description().empty()) << command->Name();
        ASSERT_EQ(text.compare(at, description.size(), description), 0) << command->Name();
        at += description.size();
        const std::vector<ParameterInfo> parameters = command->Parameters();
        for (std::size_t p = 0; p < parameters.size(); ++p) {
            const ParameterInfo& parameter = parameters[p];
            if (!parameter.group.empty()) {
                // A group is one line: "from=x,y (limits,limits)   default 0,0".
                std::string limits;
                std::string defaults;
                const std::size_t first = p;
                // Takes in every parameter of the same group. Example: two members with limits
                // 0..255 build "(0..255,0..255" and defaults 0 and 0 build " default 0,0".
                for (; p < parameters.size() && parameters[p].group == parameter.group; ++p) {
                    limits += (limits.empty() ? "(" : ",") + std::to_string(parameters[p].minimum) + ".." +
                              std::to_string(parameters[p].maximum);
                    defaults += (defaults.empty() ? " default " : ",") + std::to_string(parameters[p].defaultValue);
                }
                // The inner loop stopped one past the group, and the outer loop's ++p would skip
                // one more, so p steps back.
                --p;
                const std::size_t end = text.find('\n', at);
                const std::string line = text.substr(at, end - at);
                at = end + 1;
                EXPECT_THAT(line, testing::StartsWith("      " + std::string(parameter.group) + "=" +
                                                      GroupForm(parameters, first) + " " + limits + ")"));
                EXPECT_THAT(line, testing::EndsWith(defaults));
                continue;
            }
            const std::string_view name = parameter.name;
            // A positional parameter is written bare: "X 0..1023   required".
            const char separator = parameter.positional ? ' ' : '=';
            // Every parameter line starts with six spaces and the name, followed by '=' or, for a
            // positional parameter, a space.
            ASSERT_EQ(text.compare(at, 6 + name.size() + 1, "      " + std::string(name) + separator), 0)
                << command->Name() << " " << name << " at\n"
                << text.substr(at, 80);
            const std::size_t end = text.find('\n', at);
            const std::string line = text.substr(at, end - at);
            at = end + 1;
            if (parameter.kind == ParameterKind::Text) {
                // A text parameter shows its textForm in quotes, and its default written as a
                // script word.
                EXPECT_THAT(line, testing::HasSubstr("=\"" + std::string(parameter.textForm) + "\" "));
                EXPECT_THAT(line, testing::EndsWith(" default " + ScriptWord(parameter.defaultText)));
            } else if (parameter.choices.empty()) {
                // A minimum of INT_MIN marks a number with no limits, for which no range is
                // printed.
                if (parameter.minimum != std::numeric_limits<int>::min()) {
                    EXPECT_THAT(line, testing::HasSubstr(separator + std::to_string(parameter.minimum) + ".." +
                                                         std::to_string(parameter.maximum) + " "));
                }
                EXPECT_THAT(line, testing::EndsWith(parameter.positional
                                                        ? std::string(" required")
                                                        : " default " + std::to_string(parameter.defaultValue)));
            } else {
                for (std::string_view word : parameter.choices)
                    EXPECT_THAT(line, testing::HasSubstr(std::string(word))) << line;
                EXPECT_THAT(line,
                            testing::EndsWith(
                                " default " +
                                std::string(parameter.choices[static_cast<std::size_t>(parameter.defaultValue)])));
            }
        }
    }
    EXPECT_THAT(text, testing::HasSubstr("\n  ifft   (needs an earlier fft)\n"));
}

TEST(BatchEachOptions, MisusedOptionsAreUsageErrors)
{
    const struct {
        std::vector<std::string> arguments;
        std::string reason;
    } cases[] = {
        {{"s.txt", "--each"}, "--each needs at least one picture"},
        {{"s.txt", "--jobs", "2"}, "--jobs and --shard go with --each or --each-from"},
        {{"s.txt", "--each", "a.bmp", "--jobs", "2"},
         "--jobs after the first picture: put the options before the pictures (a picture of that name as ./--jobs, "
         "or after --)"},
        {{"s.txt", "a.bmp", "--each", "b.bmp"}, "--each after the first picture"},
        {{"s.txt", "--recursive", "--each-from", "l.txt"}, "--recursive goes with --each"},
        {{"s.txt", "--each-from", "l.txt", "--each", "a.bmp"}, "--each and --each-from exclude each other"},
        {{"--check", "s.txt", "--each", "a.bmp"}, "--check runs nothing"},
        {{"-", "--each-from", "-"}, "the script and the picture list cannot both come from standard input"},
        {{"s.txt", "--jobs=0", "--each", "a.bmp"}, "--jobs 0: N must be a whole number from 1 to 1024"},
        {{"s.txt", "--shard=2/1", "--each", "a.bmp"}, "--shard 2/1: must be I/N with whole numbers 1 <= I <= N"},
    };
    for (const auto& each : cases) {
        const BatchRun run = RunWith(each.arguments);
        EXPECT_EQ(run.status, BatchScriptError) << each.reason;
        // The reason comes first, and the usage text follows on the next line.
        EXPECT_THAT(run.err, testing::StartsWith("dipwb-batch: " + each.reason));
        EXPECT_THAT(run.err, testing::HasSubstr("\nusage: dipwb-batch"));
    }
}

// What was typed is quoted cut to 80 characters: a word of megabytes on the
// command line gives a line, not a message of megabytes.
TEST(BatchEachOptions, UsageErrorsQuoteAtMostEightyCharactersOfAnArgument)
{
    const std::string huge(100000, 'x');
    // kept(n) is n x's followed by "...", the cut form of a long argument.
    const auto kept = [](std::size_t characters) { return std::string(characters, 'x') + "..."; };
    const struct {
        std::vector<std::string> arguments;
        std::string reason;
    } cases[] = {
        {{"s.txt", "--" + huge + "=1"}, "unknown option --" + kept(78)},
        {{"s.txt", "--jobs", huge, "--each", "a.bmp"},
         "--jobs " + kept(80) + ": N must be a whole number from 1 to 1024"},
        {{"s.txt", "--shard=" + huge, "--each", "a.bmp"},
         "--shard " + kept(80) + ": must be I/N with whole numbers 1 <= I <= N"},
        {{"s.txt", "--each", "a.bmp", "--jobs=" + huge},
         "--jobs after the first picture: put the options before the pictures (a picture of that name as ./--jobs=" +
             kept(73) + ", or after --)"},
    };
    for (const auto& each : cases) {
        const BatchRun run = RunWith(each.arguments);
        EXPECT_EQ(run.status, BatchScriptError) << each.reason;
        // Compared whole, shown short.
        const std::string first = run.err.substr(0, run.err.find('\n'));
        // EXPECT_TRUE instead of EXPECT_EQ, so that a failure prints at most 300 characters of the
        // actual line, not 100000.
        EXPECT_TRUE(first == "dipwb-batch: " + each.reason) << first.substr(0, 300) << "\nnot\n" << each.reason;
    }
}

// The runner's own work (reading the lists, keeping track of the pictures)
// says in words when memory runs out, never as a std::bad_alloc: run in a
// child whose address space is held a little above what it has.
TEST(BatchEachOptions, RunningOutOfMemoryIsSaidInWords)
{
#ifdef DIPWB_SANITIZED
    GTEST_SKIP() << "the sanitizers' allocators abort where memory runs out, they throw nothing";
#endif
    SKIP_WITHOUT_PROCESS_LIMITS();
    // One mebibyte, the unit for the list sizes, the mmap threshold and the headroom below.
    constexpr std::size_t MiB = 1 << 20;
    TemporaryFolder folder;
    const std::string script = folder.File("script.txt");
    // Should the list be read after all, the run stops at the folder, not in a million pictures.
    WriteText(script, "open {input}\nsave blocked/{stem}\n");
    // blocked is a plain file, so the save into blocked/ cannot make its folder.
    WriteText(folder.File("blocked"), "");
    const struct {
        const char* what;
        std::string line;
        std::size_t lines;
    } cases[] = {
        {"a list larger than the memory left", "pictures/a picture of a rather long name.bmp\n", 32 * MiB / 45},
        {"more names than the memory left holds", "a\n", 4 * MiB / 2},
    };
    for (const auto& each : cases) {
        const std::string list = folder.File("list.txt");
        std::string text;
        // Reserved once, so building the text does not reallocate it again and again.
        text.reserve(each.line.size() * each.lines);
        for (std::size_t k = 0; k < each.lines; ++k)
            text += each.line;
        WriteText(list, text);
        // Emptied before the fork, since the child's limit is set from the memory the process
        // holds.
        text = {};

        // The pipe carries the child's standard-error text to the parent; the exit status carries
        // the batch status.
        int said[2];
        ASSERT_EQ(::pipe(said), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(said[0]);
#if defined(__GLIBC__)
            // Large blocks come from mmap, so that each needs address space of its own.
            mallopt(M_MMAP_THRESHOLD, static_cast<int>(MiB));
            // Returns freed memory to the system, so that the size read from statm next is as
            // small as it can be.
            malloc_trim(0);
#endif
            long pages = 0;
            // The first field of /proc/self/statm is the total program size in pages.
            std::ifstream("/proc/self/statm") >> pages;
            // The soft limit is the current address space plus 24 MiB; the hard limit stays
            // unlimited.
            const rlimit limit{static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + 24 * MiB,
                               RLIM_INFINITY};
            ::setrlimit(RLIMIT_AS, &limit);
            std::string message;
            // 99 means RunBatch threw and 98 means the message could not be written whole. Neither
            // equals BatchCommandFailed, so the parent's status check fails on both.
            int status = 99;
            try {
                std::istringstream in;
                std::ostringstream out;
                std::ostringstream err;
                status = RunBatch({script, "--each-from", list}, in, out, err, CommandContext{});
                message = err.str();
            } catch (const std::exception& escaped) {
                message = std::string("escaped: ") + escaped.what();
            }
            const ssize_t written = ::write(said[1], message.data(), message.size());
            ::_exit(written == static_cast<ssize_t>(message.size()) ? status : 98);
        }
        ::close(said[1]);
        std::string message;
        char block[4096];
        // Reads until end of file, however the message is split into blocks.
        for (ssize_t got; (got = ::read(said[0], block, sizeof block)) > 0;)
            message.append(block, static_cast<std::size_t>(got));
        ::close(said[0]);
        int status = 0;
        // waitpid reaps the child and gives its exit status.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << each.what;
        EXPECT_EQ(WEXITSTATUS(status), BatchCommandFailed) << each.what << ": " << message;
        // The message must be in words and name the list file; a std::bad_alloc escaping would
        // show as "escaped: ".
        EXPECT_THAT(message, testing::StartsWith("dipwb-batch: out of memory (")) << each.what;
        EXPECT_THAT(message, testing::HasSubstr(list)) << each.what;
    }
}

TEST(EachPicture, PlaceholdersStandInThePathsOfTheParsedScript)
{
    const struct {
        std::string path;
        std::string picture;
        std::string expected;
    } cases[] = {
        {"out/{stem}-smooth.bmp", "pictures/cat.png", "out/cat-smooth.bmp"},
        {"{input}", "a b/c.d.bmp", "a b/c.d.bmp"},
        {"{stem}/{stem}.csv", "../x", "x/x.csv"},
        {"{input}.{stem}", ".hidden", ".hidden..hidden"},
        // What a picture's name brings in is never read again.
        {"{stem}-{input}", "{input}.bmp", "{input}-{input}.bmp"},
        {"{Stem} {inp}", "cat.bmp", "{Stem} {inp}"},
        // The name keeps its extension; the folder is as given, "." for none.
        {"out/{dir}/{name}", "pictures/cat.png", "out/pictures/cat.png"},
        {"{dir}/{stem}", "cat.png", "./cat"},
        {"{dir}|{name}", "/cat.tar.gz", "/|cat.tar.gz"},
        {"{name}-{dir}", "{dir}/{name}", "{name}-{dir}"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(SubstitutePlaceholders(each.path, each.picture), each.expected) << each.path;
    // The name and stem, cut from the string, are std::filesystem's.
    for (const std::string picture : {"a/b/cat.png", "cat", ".hidden", "a/.hidden.png", ".", "..", "a/..", "x.", "..x",
                                      "a.tar.gz", "dir/", "/", "a//b.c", "./x.bmp"}) {
        // Includes ".", "..", a trailing slash, a trailing dot and a doubled slash, where filename
        // and stem have their own rules.
        EXPECT_EQ(NameOf(picture), std::filesystem::path(picture).filename().string()) << picture;
        EXPECT_EQ(StemOf(picture), std::filesystem::path(picture).stem().string()) << picture;
    }

    const ScriptParseResult script = ParseScript("open {input}   # the picture\nsmooth\nsave \"out/{stem} s\"\n");
    ASSERT_TRUE(script.ok) << script.error;
    // The name holds a quote, a newline and '#'. Because it is substituted into the parsed path,
    // it never becomes a second command or a comment.
    const std::string picture = "dir/a\"\nsave /tmp/x.bmp #.bmp";
    const std::vector<ScriptCommand> commands = ScriptForPicture(script.commands, picture);
    ASSERT_EQ(commands.size(), 3u);
    // The open path is exactly the picture's name, unchanged.
    EXPECT_EQ(commands[0].invocation.Path(), picture);
    EXPECT_EQ(commands[1].invocation, commands::Smooth()({}));
    // Its stem is the name after its last slash.
    EXPECT_EQ(commands[2].invocation.Path(), "out/x.bmp # s");
    EXPECT_EQ(commands[2].line, 3);
    // The script itself is left for the next picture.
    EXPECT_EQ(script.commands[2].invocation.Path(), "out/{stem} s");
}

// Outputs are compared as the file system resolves them, from the working
// folder: two pictures that would write one file, or a picture that another
// would overwrite, are found before the run; outputs that only look alike are
// not.
TEST(EachPicture, FindsPicturesWhoseOutputsLandOnOneFile)
{
    TemporaryFolder folder;
    // real holds x.bmp and alias is a symlink to it. links/a.bmp points to links/b.bmp, which does
    // not exist.
    std::filesystem::create_directories(folder.File("real"));
    std::filesystem::create_directory_symlink("real", folder.File("alias"));
    WriteBytes(folder.File("real/x.bmp"), {'B', 'M'});
    std::filesystem::create_directories(folder.File("links"));
    std::filesystem::create_symlink("b.bmp", folder.File("links/a.bmp")); // dangling: links/b.bmp is not made
    // here is the folder that relative paths are resolved from, both for the pictures and for the
    // outputs.
    const std::string here = folder.Path();
    const std::string apart = "; put {dir} or {name} in the path to tell them apart";
    const struct {
        std::string script; // after "open {input}" on line 1
        std::vector<std::string> pictures;
        std::string clash;
    } cases[] = {
        {"save out/{stem}.bmp",
         {"a/x.bmp", "b/x.bmp"},
         "line 2: save: \"a/x.bmp\" and \"b/x.bmp\" would both write \"out/x.bmp\"" + apart},
        {"save out/{dir}/{stem}.bmp", {"a/x.bmp", "b/x.bmp"}, ""},
        // save adds ".bmp" to a name without extension; {name} keeps it.
        {"save out/{stem}",
         {"x.bmp", "x.png"},
         "line 2: save: \"x.bmp\" and \"x.png\" would both write \"out/x.bmp\"" + apart},
        {"save out/{name}", {"x.bmp", "x.png"}, ""},
        // ".", "..", repeated slashes, and an absolute path against a relative one.
        {"save \"{dir}//{stem}.png\"",
         {"a/./x.bmp", "a/x.jpg"},
         "line 2: save: \"a/./x.bmp\" and \"a/x.jpg\" would both write \"a/.//x.png\" (for \"a/x.jpg\" through line "
         "2: save \"a//x.png\")" +
             apart},
        {"save {dir}/../out/{stem}.bmp",
         {"a/x.bmp", "b/x.bmp"},
         "line 2: save: \"a/x.bmp\" and \"b/x.bmp\" would both write \"a/../out/x.bmp\" (for \"b/x.bmp\" through "
         "line 2: save \"b/../out/x.bmp\")" +
             apart},
        {"save {dir}/{stem}-s.bmp",
         {here + "/x.bmp", "x.png"},
         "line 2: save: \"" + here + "/x.bmp\" and \"x.png\" would both write \"" + here +
             "/x-s.bmp\" (for \"x.png\" through line 2: save \"./x-s.bmp\")" + apart},
        // Links are followed: a folder's, and a dangling one in place of the file.
        {"save {dir}/r.bmp",
         {"alias/y.bmp", "real/z.bmp"},
         "line 2: save: \"alias/y.bmp\" and \"real/z.bmp\" would both write \"alias/r.bmp\" (for \"real/z.bmp\" "
         "through line 2: save \"real/r.bmp\")" +
             apart},
        {"save links/{stem}.bmp",
         {"a.bmp", "b.bmp"},
         "line 2: save: \"a.bmp\" and \"b.bmp\" would both write \"links/a.bmp\" (for \"b.bmp\" through line 2: "
         "save \"links/b.bmp\")" +
             apart},
        {"save out/{stem}.bmp",
         {"alias/x.bmp", "real/x.bmp"},
         "line 2: save: \"alias/x.bmp\" and \"real/x.bmp\" would both write \"out/x.bmp\"; they are one file named "
         "twice"},
        // Two commands.
        {"export src out/{stem}.csv\nexport dst out/{stem}-dst.csv",
         {"a-dst.bmp", "a.bmp"},
         "line 2: export src: \"a-dst.bmp\" and \"a.bmp\" would both write \"out/a-dst.csv\" (for \"a.bmp\" through "
         "line 3: export dst \"out/a-dst.csv\")" +
             apart},
        // An output that is another picture of the run.
        {"save {dir}/{stem}-s.bmp",
         {"p/a-s.bmp", "p/a.bmp"},
         "line 2: save: \"p/a.bmp\" would write \"p/a-s.bmp\", which is \"p/a-s.bmp\", another picture of this run; "
         "write the outputs into another folder"},
        // A picture written in place, one file written twice by one picture,
        // names that differ in case only.
        {"smooth\nsave {input}", {"a.bmp", "b.bmp"}, ""},
        {"save out/{stem}.bmp\nsmooth\nsave out/{stem}.bmp", {"a.bmp", "b.bmp"}, ""},
        {"save out/{stem}.bmp", {"X.bmp", "x.bmp"}, ""},
    };
    for (const auto& each : cases) {
        const ScriptParseResult script = ParseScript("open {input}\n" + each.script);
        ASSERT_TRUE(script.ok) << script.error;
        // No clash gives an empty optional; otherwise the line and message are compared with the
        // expected text.
        const std::optional<EachScriptError> clash = FindOutputClash(script.commands, each.pictures, here);
        EXPECT_EQ(clash ? "line " + std::to_string(clash->line) + ": " + clash->message : "", each.clash)
            << each.script;
    }
}

TEST(EachPicture, ListsShardsAndTheProgressLine)
{
    // Both CRLF and LF end a line, empty lines are dropped and leading spaces are kept.
    EXPECT_EQ(SplitPictureList("b.bmp\r\n\n a.bmp\nc.bmp"), (std::vector<std::string>{"b.bmp", " a.bmp", "c.bmp"}));

    const std::vector<std::string> list = {"e", "c", "a", "g", "b", "d", "f", "c"};
    EXPECT_EQ(PicturesOfShard(list, {1, 1}), (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g"}));
    EXPECT_EQ(PicturesOfShard(list, {1, 3}), (std::vector<std::string>{"a", "d", "g"}));
    EXPECT_EQ(PicturesOfShard(list, {3, 3}), (std::vector<std::string>{"c", "f"}));
    // Shard 9 of 9 starts at position 8, past the seven pictures, so it is empty.
    EXPECT_EQ(PicturesOfShard(list, {9, 9}), std::vector<std::string>{});
    for (const std::string bad : {"0/3", "4/3", "x", "3", "/3", "1/", "-1/3", "1/3/", "1 /3"})
        EXPECT_FALSE(ParseShard(bad).has_value()) << bad;
    ASSERT_TRUE(ParseShard("2/3").has_value());
    EXPECT_EQ(ParseShard("2/3")->index, 2);
    EXPECT_EQ(ParseShard("2/3")->count, 3);

    // The bar is 30 wide, and with nothing done no time is estimated.
    EXPECT_EQ(ProgressLine(0, 4, 0, 3.0), "[..............................] 0/4 pictures");
    // 1/4 of 30 gives 7 hashes. One picture took 20 s, so the 3 left take about 60 s, shown as
    // 1:00.
    EXPECT_EQ(ProgressLine(1, 4, 1, 20.0), "[#######.......................] 1/4 pictures, 1 failed, 1:00 left");
    // 3725 s is 1 hour, 2 minutes and 5 seconds.
    EXPECT_EQ(ProgressLine(4, 4, 0, 3725.0), "[##############################] 4/4 pictures, done in 1:02:05");
}

} // namespace

// explain prints its steps on standard output, one a line, the last ending in
// the value stored, exactly as the engine words them; it changes nothing, so
// a save after it writes what a save before it would have.
TEST_F(BatchRunner, ExplainPrintsTheStepsAndEndsInTheStoredValue)
{
    // Only the centre pixel has blue, 90, so the 3 × 3 smoothing there gives 90 / 9 = 10.
    WriteBytes(folder.File("p.bmp"), EncodeBmp24(MakePicture(3, 3, [](int x, int y) {
                   return Bitmap::Rgb(10 * x + y, 100, x == 1 && y == 1 ? 90 : 0);
               })));
    const BatchRun run = RunScript("open " + folder.File("p.bmp") + "\nsmooth\nsave " + folder.File("a.bmp") +
                                   "\nexplain 1 1 channel=blue\nsave " + folder.File("b.bmp") + "\n");
    ASSERT_EQ(run.status, BatchSucceeded) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "smooth: pixel (1, 1), blue\n"
                       "formula: g = (sum of the 3 × 3 neighbourhood) / 9, truncated toward zero\n"
                       "the opened picture's blue values in the 3 × 3 neighbourhood of (1, 1) (rows 0..2): "
                       "0 0 0 / 0 90 0 / 0 0 0\n"
                       "kernel (smoothing): g = weighted sum / 9, truncated toward zero (a neighbour outside the "
                       "picture counts as 0)\n"
                       "weighted sum = 90\n"
                       "90 / 9, truncated toward zero = 10\n"
                       "smoothing writes no channel values: the result is only drawn in the lower box\n"
                       "stored in the lower box's picture, blue: 10\n");
    // Equal files before and after explain show that it changed nothing.
    EXPECT_EQ(ReadBytes(folder.File("a.bmp")), ReadBytes(folder.File("b.bmp")));
}

// Refused with the line and the reason: no result of a command, a point
// outside the result, a missing coordinate (a script error, before anything
// runs); --check writes the canonical line.
TEST_F(BatchRunner, ExplainIsRefusedWithTheLineAndTheReason)
{
    struct Case {
        const char* script;
        int status;
        const char* err;
    };
    // No command has drawn the result; 256 lies outside 0..255; a frequency filter is explained at
    // a spectrum entry. The remaining cases are parse errors with status 2.
    const Case cases[] = {
        {"explain 0 0\n", BatchCommandFailed,
         "dipwb-batch: line 1: explain: the current result was drawn by no command that the undo history still "
         "holds\n"},
        {"emboss\n\nexplain 256 0\n", BatchCommandFailed,
         "dipwb-batch: line 3: explain: (256, 0) lies outside the result (256 x 256 pixels)\n"},
        {"fft\nfrequency-filter\nexplain 0 256 channel=green\n", BatchCommandFailed,
         "dipwb-batch: line 3: explain: the result of frequency-filter is explained at a spectrum entry, and (0, "
         "256) lies outside the transform block (256 x 256)\n"},
        {"smooth\nexplain 4\n", BatchScriptError, "dipwb-batch: line 2: explain: missing Y\n"},
        {"smooth\nexplain 4 x\n", BatchScriptError, "dipwb-batch: line 2: explain: Y=x: 'x' is not an integer\n"},
        {"smooth\nexplain 4 5 6\n", BatchScriptError, "dipwb-batch: line 2: explain: unexpected argument '6'\n"},
        {"smooth\nexplain 1024 5\n", BatchScriptError, "dipwb-batch: line 2: explain: X=1024: X must lie in 0..1023\n"},
    };
    for (const Case& test : cases) {
        const BatchRun run = RunScript(test.script);
        EXPECT_EQ(run.status, test.status) << test.script;
        EXPECT_EQ(run.err, test.err) << test.script;
        // Steps are printed only when explain succeeds, so standard output stays empty.
        EXPECT_EQ(run.out, "") << test.script;
    }
    const std::string script = folder.File("check.txt");
    WriteText(script, "explain channel=blue 7 8\nexplain 1 2\n");
    const BatchRun check = RunWith({"--check", script});
    // Canonical form puts the coordinates first and fills in the default channel=red.
    EXPECT_EQ(check.out, "explain 7 8 channel=blue\nexplain 1 2 channel=red\n");
}
