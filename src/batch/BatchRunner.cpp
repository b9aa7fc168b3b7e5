/*
 * Drives the dipwb-batch program. RunBatch guards the whole run against running out of memory;
 * RunSteps reads the command line, checks the options against each other, reads and parses the
 * script, and either runs it once on one fresh store or hands the pictures to RunEachPicture;
 * RunScriptCommands runs a script's commands in order on one store. Before anything runs, the
 * output folders are checked, and with --each the clashes of outputs too, so such a problem ends
 * with BatchScriptError and nothing written. Step records what RunSteps is doing for the
 * out-of-memory message.
 */
#include "batch/BatchRunner.h"

#include "batch/BatchHelp.h"
#include "batch/EachPicture.h"
#include "engine/commands/Commands.h"
#include "engine/commands/UndoHistory.h"
#include "engine/io/PictureFiles.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <istream>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

#ifndef DIPWB_VERSION
#define DIPWB_VERSION "unknown"
#endif

namespace {
// The prefix of every message the runner writes on the error stream.
constexpr const char* Program = "dipwb-batch: ";
// Far above any list of pictures a person or a program writes: a million
// paths of 64 bytes.
constexpr std::size_t MaxPictureListBytes = 64u << 20;
// The highest --jobs value ParseJobs takes.
constexpr int MaxJobs = 1024;

// A descriptor closed when it goes out of scope.
struct OpenDescriptor {
    explicit OpenDescriptor(int open) : fd(open) {}
    // Not copyable, so one descriptor is never closed twice.
    OpenDescriptor(const OpenDescriptor&) = delete;
    OpenDescriptor& operator=(const OpenDescriptor&) = delete;
    ~OpenDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    const int fd;
};

// Reads a whole file, or `in` for "-", refusing more than `limit` bytes
// (a larger file is refused before it is read). `what` names it in messages.
std::optional<std::string> ReadInput(const std::string& path, std::istream& in, std::size_t limit,
                                     const std::string& what, std::ostream& err)
{
    // limit >> 20 gives the limit in MiB: 64 for MaxPictureListBytes.
    auto tooLarge = [&](std::size_t bytes) {
        err << Program << "cannot read " << what << " \"" << path << "\": " << what << " too large (" << bytes
            << " bytes; at most " << (limit >> 20) << " MiB)\n";
    };
    auto cannotRead = [&](int error) {
        err << Program << "cannot read " << what << " \"" << path << "\": " << std::strerror(error) << '\n';
    };
    std::string text;
    if (path == "-") {
        char block[65536];
        // The read fails on the last short block but still leaves its bytes in gcount, so the
        // second test takes them in.
        while (in.read(block, sizeof block) || in.gcount() > 0) {
            text.append(block, static_cast<std::size_t>(in.gcount()));
            // Checked after each block, so a refused input is read at most one block past the
            // limit, and the size reported is what was read so far.
            if (text.size() > limit) {
                tooLarge(text.size());
                return std::nullopt;
            }
        }
        return text;
    }
    // A pipe (the shell's <(command) is one, named /dev/fd/N) or a terminal is
    // read to its end as standard input is; it has no size to check first.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode))) {
        // O_CLOEXEC keeps the descriptor out of any process started later, and O_NOCTTY keeps a
        // terminal from becoming the controlling one.
        const OpenDescriptor stream(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
        if (stream.fd < 0) {
            cannotRead(errno);
            return std::nullopt;
        }
        char block[65536];
        for (;;) {
            const ssize_t got = ::read(stream.fd, block, sizeof block);
            // A read interrupted by a signal is tried again.
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                cannotRead(errno);
                return std::nullopt;
            }
            if (got == 0)
                return text;
            text.append(block, static_cast<std::size_t>(got));
            if (text.size() > limit) {
                tooLarge(text.size());
                return std::nullopt;
            }
        }
    }
    // Other paths go through ReadWholeFile; its FileTooLarge is worded as the stream case is, with
    // the size it carries as Number(0).
    const Result<std::vector<std::uint8_t>> file = ReadWholeFile(path, limit);
    if (!file.ok() && file.failure().reason.kind == FileReason::Kind::FileTooLarge) {
        tooLarge(static_cast<std::size_t>(file.failure().reason.Number(0)));
        return std::nullopt;
    }
    if (!file.ok()) {
        err << Program << "cannot read " << what << " \"" << path << "\": " << file.failure().reason.Text() << '\n';
        return std::nullopt;
    }
    return std::string(file.value().begin(), file.value().end());
}

// The options of a run over many pictures, as given on the command line.
struct EachOptions {
    bool each = false; // --each: pictures are named on the command line
    bool recursive = false;
    std::optional<std::string> listPath; // --each-from
    std::optional<std::string> jobs;
    std::optional<std::string> shard;
    // True if any option of a many-picture run is given, which RunSteps then checks for
    // consistency.
    bool Given() const { return each || recursive || listPath || jobs || shard; }
};

bool IsOption(const std::string& argument)
{
    // An option matches alone or followed by "=value": "--jobs=4" is one, "--jobsx" is not.
    for (std::string_view option :
         {"--timings", "--check", "--help", "--version", "--fit", "--each", "--recursive", "--each-from", "--jobs",
          "--shard"})
        if (argument == option || (argument.size() > option.size() && argument.compare(0, option.size(), option) == 0 &&
                                   argument[option.size()] == '='))
            return true;
    return false;
}

std::optional<int> ParseJobs(const std::string& text)
{
    int jobs = 0;
    // The whole text must be the number: "4x", "" and "0" are refused, as is anything above
    // MaxJobs.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || jobs < 1 || jobs > MaxJobs)
        return std::nullopt;
    return jobs;
}

// --fit: every open of the run reduces a picture larger than the store.
void ShrinkEveryOpen(std::vector<ScriptCommand>& script)
{
    for (ScriptCommand& command : script) {
        // The open command is recognised by the address of its command object.
        if (&command.invocation.command() != &commands::Open())
            continue;
        OpenParams params = command.invocation.Params<OpenParams>();
        params.fit = OpenFit::Shrink;
        // The other open parameters are kept; only the fit is changed to Shrink.
        command.invocation = commands::Open()(std::move(params));
    }
}

int UsageError(std::ostream& err, const std::string& reason)
{
    if (!reason.empty())
        err << Program << reason << '\n';
    err << BatchUsage();
    // The status of a usage or script error.
    return BatchScriptError;
}


// Says, once for each, which folders of the outputs cannot be made, with the
// first line that writes into it. `pictures` empty: the script's own paths.
bool OutputFoldersCanBeMade(const std::vector<ScriptCommand>& script, const std::vector<std::string>& pictures,
                            std::ostream& err)
{
    // A sorted map keyed by folder, so each folder is checked and reported once, in name order.
    std::map<std::string, const ScriptCommand*> folders;
    auto note = [&](const ScriptCommand& command, const std::string& path) {
        folders.emplace(ParentFolder(path), &command); // the first command that needs it stays
    };
    for (const ScriptCommand& command : script) {
        if (!WritesFile(command.invocation.command()))
            continue;
        // Without pictures the script's paths are used as written; with them, every picture's
        // substituted paths are.
        if (pictures.empty())
            note(command, command.invocation.Path());
        for (const std::string& picture : pictures)
            note(command, SubstitutePlaceholders(command.invocation.Path(), picture));
    }
    bool fine = true;
    // Every folder is checked, not just those up to the first problem, so one run names them all.
    for (const auto& [folder, command] : folders)
        if (const std::optional<FileReason> problem = FolderCreationProblem(folder)) {
            err << Program << "line " << command->line << ": " << command->invocation.Name() << ": " << problem->Text()
                << '\n';
            fine = false;
        }
    return fine;
}

} // namespace

int RunScriptCommands(const std::vector<ScriptCommand>& commands, PictureStore& store, const CommandContext& context,
                      std::ostream& out, std::ostream& err, bool timings, std::string_view picture)
{
    // where prefixes each line with the picture's name in a run over many pictures, and is empty
    // for one.
    const std::string where = picture.empty() ? std::string() : std::string(picture) + ": ";
    // Only a script that undoes, or explains a result, keeps a history: it
    // costs snapshots.
    std::unique_ptr<UndoHistory> history;
    if (std::any_of(commands.begin(), commands.end(), [](const ScriptCommand& command) {
            return command.invocation.command().Move() != HistoryMove::None ||
                   command.invocation.command().ReadsHistory();
        })) {
        // Every step stays undoable, whatever the memory: a session file
        // replays every undo that the workbench did.
        UndoHistory::Limits limits;
        limits.minimumLevels = std::numeric_limits<int>::max();
        limits.maximumLevels = std::numeric_limits<int>::max();
        history = std::make_unique<UndoHistory>(store, limits);
    }
    for (const ScriptCommand& command : commands) {
        const auto start = std::chrono::steady_clock::now();
        // With a history each command goes through it, so it can be undone; otherwise it goes
        // straight to Execute.
        const CommandOutcome outcome =
            history ? history->Run(command.invocation, context) : Execute(store, command.invocation, context);
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        if (timings) {
            char milliseconds[32];
            std::snprintf(milliseconds, sizeof milliseconds, "%.2f", elapsed.count());
            err << where << "line " << command.line << ": " << command.invocation.Name() << ": " << milliseconds
                << " ms\n";
        }
        // An Unchanged outcome is reported but does not stop the script.
        if (outcome.kind == CommandOutcome::Kind::Unchanged)
            err << Program << where << "line " << command.line << ": " << outcome.message << '\n';
        // Output is written a line at a time, each with the picture's prefix: "a\nb" and "a\nb\n"
        // both give the lines a and b, and an empty output gives none.
        for (std::size_t at = 0; at < outcome.output.size();) {
            const std::size_t end = outcome.output.find('\n', at);
            out << where << outcome.output.substr(at, end - at) << '\n';
            at = end == std::string::npos ? outcome.output.size() : end + 1;
        }
        // A shortage notice is written with the line it came at, and the script goes on.
        if (history && history->TakeShortageNotice())
            err << Program << where << "line " << command.line
                << ": out of memory for the undo history: the steps up to this line can no longer be undone\n";
        // The first failing command ends the script; the ones after it do not run.
        if (!outcome.IsOk()) {
            err << Program << where << "line " << command.line << ": " << outcome.message << '\n';
            return BatchCommandFailed;
        }
    }
    return BatchSucceeded;
}

namespace {

// What the runner itself is doing, so that running out of memory there is
// said in words: "out of memory (reading the picture list "list.txt")".
struct Step {
    // The starting value covers the time before RunSteps names its first step.
    const char* doing = "reading the command line";
    std::string file; // the file it concerns, or ""
    void Now(const char* what, const std::string& about = {})
    {
        doing = what;
        file = about;
    }
};

int RunSteps(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err,
             const CommandContext& context, bool errIsTerminal, const PictureProbe& isPicture, Step& step)
{
    bool timings = false;
    bool check = false;
    bool help = false;
    bool version = false;
    bool fit = false;
    EachOptions each;
    std::string problem;
    auto complain = [&](const std::string& text) {
        if (problem.empty())
            problem = text;
    };
    // The script, then the pictures. Options are taken anywhere before the
    // first picture; from there on, or after "--", every argument is a name.
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const std::string& argument = arguments[k];
        // positional holds the script first, so a second entry means the first picture has been
        // seen.
        const bool picturesBegun = positional.size() >= 2;
        if (optionsEnded || picturesBegun) {
            // An option among the pictures is an option in the wrong place far
            // more often than a picture's name.
            if (!optionsEnded && IsOption(argument))
                complain(argument.substr(0, argument.find('=')) +
                         " after the first picture: put the options before the pictures (a picture of that name "
                         "as ./" +
                         QuotedWord(argument) + ", or after --)");
            positional.push_back(argument);
            continue;
        }
        // An option with a value: "--jobs 4" or "--jobs=4".
        auto valueOf = [&](std::string_view option) -> std::optional<std::string> {
            if (argument == option) {
                // The next argument becomes the value and k moves past it, so "--jobs --fit" takes
                // "--fit" as the job count.
                if (k + 1 < arguments.size())
                    return arguments[++k];
                complain(std::string(option) + " needs a value");
                // A missing value gives an empty string after the complaint, so later checks see
                // the option as given.
                return std::string();
            }
            // Reached only for "--option=value", as hasValue has checked: the text after '=' is
            // the value.
            return argument.substr(option.size() + 1);
        };
        auto hasValue = [&](std::string_view option) {
            return argument == option ||
                   (argument.size() > option.size() && argument.compare(0, option.size(), option) == 0 &&
                    argument[option.size()] == '=');
        };
        if (argument == "--")
            optionsEnded = true;
        else if (argument == "--timings")
            timings = true;
        else if (argument == "--check")
            check = true;
        else if (argument == "--help")
            help = true;
        else if (argument == "--version")
            version = true;
        else if (argument == "--fit")
            fit = true;
        else if (argument == "--each")
            each.each = true;
        else if (argument == "--recursive")
            each.recursive = true;
        else if (hasValue("--each-from"))
            each.listPath = valueOf("--each-from");
        else if (hasValue("--jobs"))
            each.jobs = valueOf("--jobs");
        else if (hasValue("--shard"))
            each.shard = valueOf("--shard");
        else if (argument.size() > 1 && argument[0] == '-')
            complain("unknown option " + QuotedWord(argument.substr(0, argument.find('='))));
        else
            positional.push_back(argument);
    }
    // --help and --version are answered even when the line has other problems.
    if (help) {
        out << BatchHelp();
        return BatchSucceeded;
    }
    if (version) {
        out << "dipwb-batch " << DIPWB_VERSION << '\n';
        return BatchSucceeded;
    }
    if (!problem.empty())
        return UsageError(err, problem);
    // No script, or --check with --timings, gives the usage alone.
    if (positional.empty() || (check && timings))
        return UsageError(err, "");
    if (positional.size() > 1 && !each.each)
        return UsageError(err, "one SCRIPT only: name the pictures after --each");
    // Everything after the script is a picture named on the line.
    std::vector<std::string> named(positional.begin() + 1, positional.end());
    // Defaults for a run over many pictures: one job per core and a default-constructed Shard.
    std::optional<int> jobs = AvailableCores();
    std::optional<Shard> shard = Shard{};
    if (each.Given()) {
        if (check)
            return UsageError(err,
                              "--check runs nothing: it takes no --each, --each-from, --recursive, --jobs or --shard");
        if (each.each && each.listPath)
            return UsageError(err, "--each and --each-from exclude each other");
        if (!each.each && !each.listPath)
            return UsageError(err, "--jobs and --shard go with --each or --each-from");
        if (each.recursive && !each.each)
            return UsageError(err, "--recursive goes with --each: it takes the pictures of the folders named");
        if (each.each && named.empty())
            return UsageError(err, "--each needs at least one picture");
        if (each.listPath && each.listPath->empty())
            return UsageError(err, "--each-from needs a file (- for standard input)");
        // An empty optional compares unequal to "-", so this needs --each-from - given.
        if (each.listPath == "-" && positional[0] == "-")
            return UsageError(err, "the script and the picture list cannot both come from standard input");
        // jobs keeps the parsed value; a failed parse leaves it empty and ends the run.
        if (each.jobs && !(jobs = ParseJobs(*each.jobs)))
            return UsageError(err, "--jobs " + QuotedWord(*each.jobs) + ": N must be a whole number from 1 to " +
                                       std::to_string(MaxJobs));
        if (each.shard && !(shard = ParseShard(*each.shard)))
            return UsageError(err,
                              "--shard " + QuotedWord(*each.shard) + ": must be I/N with whole numbers 1 <= I <= N");
    }

    const std::string& scriptPath = positional[0];
    step.Now("reading the script", scriptPath);
    const std::optional<std::string> text = ReadInput(scriptPath, in, MaxScriptBytes, "script", err);
    if (!text)
        return BatchScriptError;
    step.Now("parsing the script", scriptPath);
    ScriptParseResult script = ParseScript(*text);
    if (!script.ok) {
        // A parse error names its line, and nothing runs.
        err << Program << "line " << script.errorLine << ": " << script.error << '\n';
        return BatchScriptError;
    }
    if (fit)
        ShrinkEveryOpen(script.commands);
    // --check prints the script as parsed, with --fit already applied, and checks no folders.
    if (check) {
        for (const ScriptCommand& command : script.commands)
            out << FormatCommandLine(command.invocation) << '\n';
        return BatchSucceeded;
    }
    if (!each.Given()) {
        if (!OutputFoldersCanBeMade(script.commands, {}, err))
            return BatchScriptError;
        step.Now("making the picture store");
        // One store for the whole script; StartWarmUp is called on it before the first command.
        PictureStore store;
        StartWarmUp(store);
        step.Now("running the script", scriptPath);
        return RunScriptCommands(script.commands, store, context, out, err, timings);
    }

    // The --each rules of the script are checked before any picture is listed; an error without a
    // line number is written without the line prefix.
    if (const std::optional<EachScriptError> error = CheckScriptForEach(script.commands)) {
        err << Program;
        if (error->line > 0)
            err << "line " << error->line << ": ";
        err << error->message << '\n';
        return BatchScriptError;
    }
    // EachRun starts with no pictures; they are filled in below.
    EachRun run{script.commands, {}, *jobs, timings};
    if (each.listPath) {
        step.Now("reading the picture list", *each.listPath);
        const std::optional<std::string> list = ReadInput(*each.listPath, in, MaxPictureListBytes, "picture list", err);
        if (!list)
            return BatchScriptError;
        run.pictures = SplitPictureList(*list);
    } else {
        step.Now("listing the pictures");
        // Folders are expanded with isPicture deciding which files count; an empty result ends the
        // run as a script error.
        std::optional<std::vector<std::string>> pictures = PicturesOfFolders(named, each.recursive, isPicture, err);
        if (!pictures)
            return BatchScriptError;
        run.pictures = std::move(*pictures);
    }
    // Outputs are compared over the whole list, so that every shard of a
    // cluster's run refuses a clash between pictures of two shards.
    step.Now("comparing the pictures' outputs");
    // The list passes through PicturesOfShard with a default Shard first, and through the given
    // shard only after the clash check.
    run.pictures = PicturesOfShard(std::move(run.pictures), Shard{});
    std::error_code noWorkingFolder;
    // If the working folder cannot be read, the error is dropped and the folder is an empty
    // string.
    const std::string workingFolder = std::filesystem::current_path(noWorkingFolder).string();
    if (const std::optional<EachScriptError> clash = FindOutputClash(run.script, run.pictures, workingFolder)) {
        err << Program << "line " << clash->line << ": " << clash->message << '\n';
        return BatchScriptError;
    }
    // Only now is the list cut to this shard.
    run.pictures = PicturesOfShard(std::move(run.pictures), *shard);
    // Every picture's outputs are known now: a folder that cannot be made
    // is said before any picture runs.
    if (!OutputFoldersCanBeMade(run.script, run.pictures, err))
        return BatchScriptError;
    step.Now("keeping track of the pictures");
    return RunEachPicture(run, context, err, errIsTerminal);
}

} // namespace

int RunBatch(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err,
             const CommandContext& context, bool errIsTerminal, const PictureProbe& isPicture)
{
    Step step;
    try {
        // step is passed by reference, so the catch below sees the last step named before memory
        // ran out.
        return RunSteps(arguments, in, out, err, context, errIsTerminal, isPicture, step);
    } catch (const std::bad_alloc&) {
        // Said piece by piece: saying it needs no more memory.
        err << Program << "out of memory (" << step.doing;
        if (!step.file.empty())
            err << " \"" << step.file << '"';
        err << ")\n";
        // Running out of memory ends with the status of a failed command, not of a script error.
        return BatchCommandFailed;
    }
}
