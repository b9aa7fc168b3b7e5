#include "batch/EachPicture.h"

#include "batch/BatchRunner.h"
#include "engine/commands/Commands.h"
#include "engine/core/Parallel.h"
#include "engine/io/PictureFiles.h"
#include "engine/neighbourhood/Neighbourhood.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <new>
#include <ostream>
#include <poll.h>
#include <sched.h>
#include <span>
#include <thread>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <unordered_map>

namespace {

// In the order in which SubstitutePlaceholders gives their values.
constexpr std::string_view Placeholders[] = {"{input}", "{stem}", "{name}", "{dir}"};

} // namespace

int AvailableCores()
{
#if defined(__EMSCRIPTEN__)
    // WebAssembly knows no affinity: the cores the page or Node reports.
    return ThreadsAvailable ? std::max(1, static_cast<int>(std::thread::hardware_concurrency())) : 1;
#else
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
#endif
}

// The name and stem are cut from the string, as std::filesystem::path's
// filename() and stem() cut them, without building a path: a run over a
// million pictures asks for them several million times.
std::string NameOf(std::string_view picture)
{
    const std::size_t slash = picture.rfind('/');
    return std::string(slash == std::string_view::npos ? picture : picture.substr(slash + 1));
}

std::string StemOf(std::string_view picture)
{
    std::string name = NameOf(picture);
    const std::size_t dot = name.rfind('.');
    if (name != ".." && dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

std::string FolderOf(std::string_view picture) { return ParentFolder(std::string(picture)); }

std::string SubstitutePlaceholders(std::string_view path, std::string_view picture)
{
    if (!UsesPlaceholder(path))
        return std::string(path);
    std::string result;
    std::size_t at = 0;
    while (at < path.size()) {
        std::size_t placeholder = 0;
        while (placeholder < std::size(Placeholders) &&
               path.substr(at, Placeholders[placeholder].size()) != Placeholders[placeholder])
            ++placeholder;
        switch (placeholder) {
        case 0: result += picture; break;
        case 1: result += StemOf(picture); break;
        case 2: result += NameOf(picture); break;
        case 3: result += FolderOf(picture); break;
        default: result += path[at++]; continue;
        }
        at += Placeholders[placeholder].size();
    }
    return result;
}

bool WritesFile(const Command& command) { return command.TakesPath() && &command != &commands::Open(); }

std::string WrittenFile(const Command& command, const std::string& path)
{
    return &command == &commands::Save() ? WithDefaultExtension(path) : path;
}

bool UsesPlaceholder(std::string_view path)
{
    return std::any_of(std::begin(Placeholders), std::end(Placeholders),
                       [path](std::string_view placeholder) { return path.find(placeholder) != path.npos; });
}

std::vector<ScriptCommand> ScriptForPicture(const std::vector<ScriptCommand>& script, std::string_view picture)
{
    std::vector<ScriptCommand> commands = script;
    for (ScriptCommand& command : commands)
        if (command.invocation.command().TakesPath())
            command.invocation.SetPath(SubstitutePlaceholders(command.invocation.Path(), picture));
    return commands;
}

std::optional<EachScriptError> CheckScriptForEach(const std::vector<ScriptCommand>& script)
{
    bool used = false;
    for (const ScriptCommand& command : script) {
        if (!command.invocation.command().TakesPath())
            continue;
        const std::string path = command.invocation.Path();
        used = used || UsesPlaceholder(path);
        // A path that is written is written for every picture unless the
        // picture names it.
        if (WritesFile(command.invocation.command()) && !UsesPlaceholder(path))
            return EachScriptError{command.line, std::string(command.invocation.Name()) + ": \"" + path +
                                                     "\" would be written for every picture; put {stem} or {name} "
                                                     "in it"};
    }
    if (!used)
        return EachScriptError{0, "the script uses none of {input}, {name}, {stem} and {dir}: every picture would "
                                  "give the same run"};
    return std::nullopt;
}

namespace {

namespace fs = std::filesystem;

// Resolves paths as the file system will when they are written: relative to
// the working folder, ".", ".." and repeated slashes resolved, and symbolic
// links followed as far as they exist (a folder still to be made is taken as
// written). The outputs of a run share few folders, so those are kept, and a
// name in one costs a string and at most one lstat.
class PathResolver {
public:
    explicit PathResolver(const std::string& workingFolder) : working_(workingFolder) {}

    std::string Resolve(const std::string& path)
    {
        const std::size_t slash = path.rfind('/');
        const std::string_view name =
            slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
        if (name.empty() || name == "." || name == "..")
            return Followed(working_ / path); // no command writes a folder; it only has to resolve
        const ResolvedFolder& folder =
            Folder(slash == std::string::npos ? std::string() : path.substr(0, std::max<std::size_t>(slash, 1)));
        std::string full = Joined(folder.path, name);
        // Nothing in a folder still to be made can be a link.
        struct stat info {};
        if (!folder.exists || ::lstat(full.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return full;
        return Followed(full);
    }

private:
    struct ResolvedFolder {
        std::string path;
        bool exists = false;
    };

    static std::string Joined(const std::string& folder, std::string_view name)
    {
        if (folder.empty())
            return std::string(name);
        std::string full = folder;
        if (full.back() != '/')
            full += '/';
        return full += name;
    }

    static ResolvedFolder Canonical(const fs::path& folder)
    {
        std::error_code error;
        fs::path resolved = fs::weakly_canonical(folder, error);
        if (error)
            resolved = folder.lexically_normal();
        ResolvedFolder result{resolved.string(), fs::is_directory(resolved, error)};
        while (result.path.size() > 1 && result.path.back() == '/')
            result.path.pop_back();
        return result;
    }

    // A link followed to the file it leads to, as the kernel follows links:
    // a link to a link too, 40 at most.
    static std::string Followed(fs::path full)
    {
        for (int links = 0; links < 40; ++links) {
            const std::string name = full.filename().string();
            if (name.empty() || name == "." || name == "..")
                return Canonical(full).path;
            full = Joined(Canonical(full.parent_path()).path, name);
            std::error_code error;
            if (!fs::is_symlink(fs::symlink_status(full, error)))
                break;
            const fs::path target = fs::read_symlink(full, error);
            if (error)
                break;
            full = full.parent_path() / target; // an absolute target replaces the folder
        }
        return full.string();
    }

    const ResolvedFolder& Folder(const std::string& folder)
    {
        if (const auto kept = folders_.find(folder); kept != folders_.end())
            return kept->second;
        if (folders_.size() >= MaxKeptFolders)
            folders_.clear();
        return folders_.emplace(folder, Canonical(working_ / folder)).first->second;
    }

    static constexpr std::size_t MaxKeptFolders = 4096;
    fs::path working_;
    std::unordered_map<std::string, ResolvedFolder> folders_;
};

// A file a picture of the run writes (command: the writing command's index in
// the script) or is (NoCommand), known by the hash of its resolved path: a
// million pictures take 16 bytes each, not their paths.
struct Landing {
    std::size_t hash = 0;
    std::uint32_t picture = 0;
    std::int32_t command = 0;
    auto operator<=>(const Landing&) const = default;
};
constexpr std::int32_t NoCommand = -1;

// Two landings of different pictures on one file; the first is an output.
struct Clash {
    Landing first;
    Landing second;
    // The clash the message names is the one met first in the order of the
    // list: the smallest later picture, two outputs before a picture
    // overwritten, then by picture and line.
    auto Order() const
    {
        return std::make_tuple(std::max(first.picture, second.picture), second.command == NoCommand, first.picture,
                               first.command, second.command);
    }
};

class ClashFinder {
public:
    ClashFinder(const std::vector<ScriptCommand>& script, const std::vector<std::string>& pictures,
                const std::string& workingFolder)
        : script_(script), pictures_(pictures), resolver_(workingFolder)
    {
    }

    std::optional<EachScriptError> Find()
    {
        std::vector<std::int32_t> writers;
        for (std::size_t k = 0; k < script_.size(); ++k)
            if (WritesFile(script_[k].invocation.command()))
                writers.push_back(static_cast<std::int32_t>(k));
        if (writers.empty())
            return std::nullopt;
        std::vector<Landing> landings;
        landings.reserve(pictures_.size() * (writers.size() + 1));
        for (std::uint32_t picture = 0; picture < pictures_.size(); ++picture) {
            landings.push_back(Land(picture, NoCommand));
            for (std::int32_t command : writers)
                landings.push_back(Land(picture, command));
        }
        std::sort(landings.begin(), landings.end());
        for (std::size_t begin = 0, end = 0; begin < landings.size(); begin = end) {
            for (end = begin + 1; end < landings.size() && landings[end].hash == landings[begin].hash; ++end) {
            }
            // Sorted by picture within the hash: two pictures meet here.
            if (landings[begin].picture != landings[end - 1].picture)
                Compare(std::span(landings).subspan(begin, end - begin));
        }
        if (!clash_)
            return std::nullopt;
        return Describe(*clash_);
    }

private:
    std::string PathOf(const Landing& landing) const
    {
        const std::string& picture = pictures_[landing.picture];
        if (landing.command == NoCommand)
            return picture;
        const Invocation& invocation = script_[static_cast<std::size_t>(landing.command)].invocation;
        return WrittenFile(invocation.command(), SubstitutePlaceholders(invocation.Path(), picture));
    }

    Landing Land(std::uint32_t picture, std::int32_t command)
    {
        Landing landing{0, picture, command};
        landing.hash = std::hash<std::string>()(resolver_.Resolve(PathOf(landing)));
        return landing;
    }

    // Landings of one hash, told apart by their resolved paths (two paths of
    // one hash are all but unheard of), then the earliest clash on each file.
    void Compare(std::span<const Landing> landings)
    {
        std::map<std::string, std::vector<Landing>> files;
        for (const Landing& landing : landings)
            files[resolver_.Resolve(PathOf(landing))].push_back(landing);
        for (const auto& [file, onIt] : files) {
            // The first two pictures that write it, and the first two that it is.
            std::vector<Landing> writers;
            std::vector<Landing> pictures;
            for (const Landing& landing : onIt) {
                std::vector<Landing>& kind = landing.command == NoCommand ? pictures : writers;
                if (kind.size() < 2 && (kind.empty() || kind.front().picture != landing.picture))
                    kind.push_back(landing);
            }
            if (writers.size() == 2)
                Consider({writers[0], writers[1]});
            for (const Landing& writer : writers)
                for (const Landing& picture : pictures)
                    if (writer.picture != picture.picture)
                        Consider({writer, picture});
        }
    }

    void Consider(const Clash& clash)
    {
        if (!clash_ || clash.Order() < clash_->Order())
            clash_ = clash;
    }

    EachScriptError Describe(const Clash& clash)
    {
        const ScriptCommand& command = script_[static_cast<std::size_t>(clash.first.command)];
        const std::string& picture = pictures_[clash.first.picture];
        const std::string& other = pictures_[clash.second.picture];
        const std::string file = PathOf(clash.first);
        std::string message = std::string(command.invocation.Name()) + ": \"" + picture + "\"";
        if (clash.second.command == NoCommand)
            return {command.line, message + " would write \"" + file + "\", which is \"" + other +
                                      "\", another picture of this run; write the outputs into another folder"};
        message += " and \"" + other + "\" would both write \"" + file + "\"";
        const ScriptCommand& otherCommand = script_[static_cast<std::size_t>(clash.second.command)];
        const std::string otherFile = PathOf(clash.second);
        if (&otherCommand != &command || otherFile != file)
            message += " (for \"" + other + "\" through line " + std::to_string(otherCommand.line) + ": " +
                       std::string(otherCommand.invocation.Name()) + " \"" + otherFile + "\")";
        if (resolver_.Resolve(picture) == resolver_.Resolve(other))
            message += "; they are one file named twice";
        else
            message += "; put {dir} or {name} in the path to tell them apart";
        return {command.line, message};
    }

    const std::vector<ScriptCommand>& script_;
    const std::vector<std::string>& pictures_;
    PathResolver resolver_;
    std::optional<Clash> clash_;
};

} // namespace

std::optional<EachScriptError> FindOutputClash(const std::vector<ScriptCommand>& script,
                                               const std::vector<std::string>& pictures,
                                               const std::string& workingFolder)
{
    return ClashFinder(script, pictures, workingFolder).Find();
}

std::optional<Shard> ParseShard(std::string_view text)
{
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    auto number = [](std::string_view digits) -> std::optional<int> {
        int value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
            return std::nullopt;
        return value;
    };
    const std::optional<int> index = number(text.substr(0, slash));
    const std::optional<int> count = number(text.substr(slash + 1));
    if (!index || !count || *index < 1 || *index > *count)
        return std::nullopt;
    return Shard{*index, *count};
}

std::vector<std::string> PicturesOfShard(std::vector<std::string> pictures, Shard shard)
{
    std::sort(pictures.begin(), pictures.end());
    pictures.erase(std::unique(pictures.begin(), pictures.end()), pictures.end());
    std::vector<std::string> part;
    for (std::size_t k = static_cast<std::size_t>(shard.index - 1); k < pictures.size();
         k += static_cast<std::size_t>(shard.count))
        part.push_back(std::move(pictures[k]));
    return part;
}

std::optional<std::vector<std::string>> PicturesOfFolders(const std::vector<std::string>& named, bool recursive,
                                                          const PictureProbe& isPicture, std::ostream& err)
{
    namespace fs = std::filesystem;
    std::vector<std::string> pictures;
    for (const std::string& name : named) {
        std::error_code error;
        if (!fs::is_directory(name, error)) {
            pictures.push_back(name); // a file, or a name that fails as the picture it stands for
            continue;
        }
        std::vector<std::string> files;
        auto take = [&](const fs::directory_entry& entry) {
            std::error_code kindError;
            if (!entry.is_directory(kindError))
                files.push_back(entry.path().string());
        };
        if (recursive) {
            fs::recursive_directory_iterator it(name, error), end;
            for (; !error && it != end; it.increment(error))
                take(*it);
        } else {
            fs::directory_iterator it(name, error), end;
            for (; !error && it != end; it.increment(error))
                take(*it);
        }
        if (error) {
            err << "dipwb-batch: cannot read the folder \"" << name << "\": " << error.message() << '\n';
            return std::nullopt;
        }
        std::sort(files.begin(), files.end());
        for (std::string& file : files) {
            if (isPicture(file))
                pictures.push_back(std::move(file));
            else
                err << "dipwb-batch: " << file << ": not a picture, skipped\n";
        }
    }
    return pictures;
}

std::vector<std::string> SplitPictureList(std::string_view text)
{
    std::vector<std::string> pictures;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty())
            pictures.emplace_back(line);
        at = end + 1;
    }
    return pictures;
}

namespace {

std::string Duration(double seconds)
{
    const long whole = static_cast<long>(seconds + 0.5);
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

} // namespace

std::string ProgressLine(int done, int total, int failed, double elapsedSeconds)
{
    constexpr int BarWidth = 30;
    const int filled = total > 0 ? static_cast<int>(static_cast<long long>(done) * BarWidth / total) : BarWidth;
    std::string line = "[";
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(BarWidth - filled), '.');
    line += "] " + std::to_string(done) + '/' + std::to_string(total) + " pictures";
    if (failed > 0)
        line += ", " + std::to_string(failed) + " failed";
    if (done >= total)
        line += ", done in " + Duration(elapsedSeconds);
    else if (done > 0)
        line += ", " + Duration(elapsedSeconds / done * (total - done)) + " left";
    return line;
}

namespace {

// What a worker sends back for a picture: its index, whether it failed, and
// everything it had to say, as the parent will print it.
struct Report {
    std::int32_t index = 0;
    std::int32_t failed = 0;
    std::string said;
};

Report RunOnePicture(const EachRun& run, std::int32_t index, const CommandContext& context)
{
    const std::string& picture = run.pictures[static_cast<std::size_t>(index)];
    std::ostringstream said;
    Report report{index, 0, {}};
    try {
        // Every picture starts as a run of the program of its own would.
        SharedRandom().seed(std::minstd_rand::default_seed);
        PictureStore store;
        // What explain prints goes with the picture's other lines.
        report.failed = RunScriptCommands(ScriptForPicture(run.script, picture), store, context, said, said,
                                          run.timings, picture) != BatchSucceeded;
    } catch (const std::bad_alloc& error) {
        said << "dipwb-batch: " << picture << ": " << EnglishMessage(MemoryShortage::Of(error)) << '\n';
        report.failed = 1;
    } catch (const std::exception& error) {
        said << "dipwb-batch: " << picture << ": " << error.what() << '\n';
        report.failed = 1;
    }
    report.said = said.str();
    return report;
}

#if defined(__EMSCRIPTEN__)
// WebAssembly has one process: the pictures run here one after another, each
// in a store of its own as a worker would run it, with the whole of the cores.
int RunPicturesHere(const EachRun& run, const CommandContext& context, std::ostream& err, bool progress)
{
    const int total = static_cast<int>(run.pictures.size());
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    int failed = 0;
    for (int k = 0; k < total; ++k) {
        if (progress)
            err << "\r\033[K" << ProgressLine(k, total, failed, elapsed()) << std::flush;
        const Report report = RunOnePicture(run, k, context);
        failed += report.failed != 0;
        if (progress && !report.said.empty())
            err << "\r\033[K";
        err << report.said;
    }
    if (progress)
        err << "\r\033[K";
    err << ProgressLine(total, total, failed, elapsed()) << '\n';
    err.flush();
    return failed > 0 ? BatchCommandFailed : BatchSucceeded;
}

#else

bool WriteAll(int fd, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ReadExactly(int fd, void* data, std::size_t size)
{
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::read(fd, bytes, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

constexpr std::size_t ReportHeader = 3 * sizeof(std::int32_t);

bool SendReport(int fd, const Report& report)
{
    const std::uint32_t length = static_cast<std::uint32_t>(report.said.size());
    char header[ReportHeader];
    std::memcpy(header, &report.index, 4);
    std::memcpy(header + 4, &report.failed, 4);
    std::memcpy(header + 8, &length, 4);
    return WriteAll(fd, header, sizeof header) && WriteAll(fd, report.said.data(), report.said.size());
}

// Takes the complete reports off the front of what a worker has sent.
std::vector<Report> TakeReports(std::string& received)
{
    std::vector<Report> reports;
    std::size_t at = 0;
    while (received.size() - at >= ReportHeader) {
        Report report;
        std::uint32_t length = 0;
        std::memcpy(&report.index, received.data() + at, 4);
        std::memcpy(&report.failed, received.data() + at + 4, 4);
        std::memcpy(&length, received.data() + at + 8, 4);
        if (received.size() - at - ReportHeader < length)
            break;
        report.said = received.substr(at + ReportHeader, length);
        at += ReportHeader + length;
        reports.push_back(std::move(report));
    }
    received.erase(0, at);
    return reports;
}

// The loop of a worker process: a picture's index in, its report out, until
// the parent closes the pipe or goes away.
[[noreturn]] void ServePictures(const EachRun& run, const CommandContext& context, int requests, int reports)
{
    for (;;) {
        std::int32_t index = -1;
        if (!ReadExactly(requests, &index, sizeof index) || index < 0 ||
            static_cast<std::size_t>(index) >= run.pictures.size())
            break;
        if (!SendReport(reports, RunOnePicture(run, index, context)))
            break;
    }
    // No destructor of the parent's objects runs in a worker.
    ::_exit(0);
}

// Forking is only safe while this process has one thread: a lock that another
// thread held would stay locked in the worker for ever.
bool SingleThreaded()
{
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return true;
    int count = 0;
    while (const dirent* entry = ::readdir(tasks))
        if (entry->d_name[0] != '.')
            ++count;
    ::closedir(tasks);
    return count <= 1;
}

struct Worker {
    pid_t pid = -1;
    int requests = -1;         // the parent writes indices here
    int reports = -1;          // and reads reports here
    std::int32_t picture = -1; // the picture it is running
    std::string received;
};

void CloseDescriptor(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Starts a worker; the others' pipe ends are closed in it, so that each
// worker sees the end of its own requests when the parent closes them.
bool StartWorker(Worker& worker, std::vector<Worker>& workers, const EachRun& run, const CommandContext& context)
{
    int requests[2];
    int reports[2];
    if (::pipe(requests) != 0)
        return false;
    if (::pipe(reports) != 0) {
        ::close(requests[0]);
        ::close(requests[1]);
        return false;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        for (int fd : {requests[0], requests[1], reports[0], reports[1]})
            ::close(fd);
        return false;
    }
    if (pid == 0) {
        for (Worker& other : workers) {
            CloseDescriptor(other.requests);
            CloseDescriptor(other.reports);
        }
        ::close(requests[1]);
        ::close(reports[0]);
        ServePictures(run, context, requests[0], reports[1]);
    }
    ::close(requests[0]);
    ::close(reports[1]);
    worker.pid = pid;
    worker.requests = requests[1];
    worker.reports = reports[0];
    worker.picture = -1;
    worker.received.clear();
    return true;
}

std::string HowItEnded(int status)
{
    if (WIFSIGNALED(status)) {
        const char* name = ::strsignal(WTERMSIG(status));
        return "the worker running it was killed by signal " + std::to_string(WTERMSIG(status)) +
               (name ? std::string(" (") + name + ")" : std::string());
    }
    return "the worker running it ended with status " + std::to_string(WEXITSTATUS(status)) + " before reporting";
}

// The parent's side: hands out pictures, collects reports, prints them in the
// order of the list, and keeps the bar.
class PictureDealer {
public:
    PictureDealer(const EachRun& run, const CommandContext& context, std::ostream& err, bool progress)
        : run_(run), context_(context), err_(err), progress_(progress), reports_(run.pictures.size()),
          start_(std::chrono::steady_clock::now())
    {
    }
    PictureDealer(const PictureDealer&) = delete;
    PictureDealer& operator=(const PictureDealer&) = delete;

    // A run cut short (the parent out of memory): the workers see the end of
    // their requests, finish the picture they run and are waited for, so
    // none outlives the program.
    ~PictureDealer()
    {
        for (Worker& worker : workers_) {
            CloseDescriptor(worker.requests);
            CloseDescriptor(worker.reports);
        }
        for (Worker& worker : workers_)
            while (worker.pid > 0 && ::waitpid(worker.pid, nullptr, 0) < 0 && errno == EINTR) {
            }
    }

    int Run()
    {
        const int total = static_cast<int>(run_.pictures.size());
        const int jobs = std::clamp(run_.jobs, 1, std::max(1, total));
        workers_.resize(static_cast<std::size_t>(jobs));
        DrawBar();
        for (Worker& worker : workers_)
            if (next_ < total && Start(worker))
                Deal(worker);
        while (Live() > 0) {
            std::vector<pollfd> polls;
            std::vector<Worker*> polled;
            for (Worker& worker : workers_)
                if (worker.pid > 0) {
                    polls.push_back({worker.reports, POLLIN, 0});
                    polled.push_back(&worker);
                }
            const int ready = ::poll(polls.data(), polls.size(), progress_ ? 1000 : -1);
            if (ready < 0 && errno != EINTR)
                break;
            for (std::size_t k = 0; k < polls.size(); ++k)
                if (polls[k].revents != 0)
                    Receive(*polled[k]);
            DrawBar();
        }
        // Pictures never handed out (no worker could be started) fail too.
        for (int k = 0; k < total; ++k)
            if (!reports_[static_cast<std::size_t>(k)])
                Record({k, 1,
                        "dipwb-batch: " + run_.pictures[static_cast<std::size_t>(k)] +
                            ": no worker process could be started\n"});
        // The bar's last line stays on the terminal; a log gets it as the summary.
        if (progress_)
            DrawBar();
        else
            err_ << ProgressLine(done_, total, failed_, Elapsed());
        err_ << '\n';
        err_.flush();
        return failed_ > 0 ? BatchCommandFailed : BatchSucceeded;
    }

private:
    int Live() const
    {
        return static_cast<int>(
            std::count_if(workers_.begin(), workers_.end(), [](const Worker& worker) { return worker.pid > 0; }));
    }

    bool Start(Worker& worker)
    {
        if (StartWorker(worker, workers_, run_, context_))
            return true;
        worker = Worker{};
        return false;
    }

    // Gives the worker its next picture, or closes its requests when none is left.
    void Deal(Worker& worker)
    {
        const int total = static_cast<int>(run_.pictures.size());
        if (next_ < total) {
            worker.picture = next_++;
            // A failed write means the worker has gone: the end of its reports
            // comes next, and the picture is reported with how it ended.
            WriteAll(worker.requests, &worker.picture, sizeof worker.picture);
            return;
        }
        worker.picture = -1;
        CloseDescriptor(worker.requests);
    }

    void Receive(Worker& worker)
    {
        char block[65536];
        const ssize_t got = ::read(worker.reports, block, sizeof block);
        if (got < 0 && errno == EINTR)
            return;
        if (got > 0) {
            worker.received.append(block, static_cast<std::size_t>(got));
            for (Report& report : TakeReports(worker.received)) {
                Record(std::move(report));
                Deal(worker);
            }
            return;
        }
        // The worker has ended: after its last picture, or in the middle of one.
        CloseDescriptor(worker.reports);
        CloseDescriptor(worker.requests);
        int status = 0;
        while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
        }
        worker.pid = -1;
        if (worker.picture >= 0) {
            const std::string& picture = run_.pictures[static_cast<std::size_t>(worker.picture)];
            Record({worker.picture, 1, "dipwb-batch: " + picture + ": " + HowItEnded(status) + "\n"});
            worker.picture = -1;
            if (next_ < static_cast<int>(run_.pictures.size()) && Start(worker))
                Deal(worker);
        }
    }

    void Record(Report report)
    {
        std::optional<Report>& slot = reports_.at(static_cast<std::size_t>(report.index));
        if (slot)
            return;
        ++done_;
        failed_ += report.failed != 0;
        slot = std::move(report);
        bool cleared = false;
        while (printed_ < reports_.size() && reports_[printed_]) {
            if (!reports_[printed_]->said.empty()) {
                if (progress_ && !cleared)
                    err_ << "\r\033[K";
                cleared = true;
                err_ << reports_[printed_]->said;
            }
            reports_[printed_]->said.clear();
            ++printed_;
        }
    }

    double Elapsed() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

    void DrawBar()
    {
        if (!progress_)
            return;
        err_ << "\r\033[K" << ProgressLine(done_, static_cast<int>(run_.pictures.size()), failed_, Elapsed());
        err_.flush();
    }

    const EachRun& run_;
    const CommandContext& context_;
    std::ostream& err_;
    const bool progress_;
    std::vector<std::optional<Report>> reports_;
    std::vector<Worker> workers_;
    std::chrono::steady_clock::time_point start_;
    int next_ = 0;
    int done_ = 0;
    int failed_ = 0;
    std::size_t printed_ = 0;
};

#endif
} // namespace

int RunEachPicture(const EachRun& run, const CommandContext& context, std::ostream& err, bool progress)
{
#if defined(__EMSCRIPTEN__)
    return RunPicturesHere(run, context, err, progress);
#else
    if (!SingleThreaded()) {
        err << "dipwb-batch: cannot start worker processes from a process that runs threads\n";
        return BatchCommandFailed;
    }
    // The workers share the cores: a picture's own passes split over what is
    // left to each, so N workers do not each start a thread per core.
    const int jobs = std::clamp(run.jobs, 1, std::max(1, static_cast<int>(run.pictures.size())));
    SetTransformWorkers(std::max(1, AvailableCores() / jobs));
    // A worker that has gone must not take the parent with it on the next write.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    struct SignalRestored {
        decltype(previous) handler;
        ~SignalRestored() { std::signal(SIGPIPE, handler); }
    } restored{previous};
    return PictureDealer(run, context, err, progress).Run();
#endif
}
