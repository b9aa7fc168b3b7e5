/*
 * Writes each recorded command to an append-only session file and keeps in memory which of the
 * recorded lines lead to the current store state. Start makes the folder and a file under a free
 * name, then writes the header through Append. Append writes text whole, or cuts the file back to
 * its last whole line and stops writing for good. Record formats each command, appends it, and
 * moves line-index groups between applied_ and undone_ the way undo and redo move the history;
 * CurrentLines, RedoLines and ScriptText read those groups. Without a successful Start, fd_ stays
 * -1, so Append writes nothing while the lines are still kept in memory.
 */
#include "engine/commands/SessionRecord.h"

#include "engine/commands/Commands.h"
#include "engine/commands/UndoHistory.h"

#include "engine/commands/Script.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

std::string DefaultSessionFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base;
    // XDG_DATA_HOME counts only when it is absolute, that is, when it starts with '/'; a relative
    // or empty value falls back to HOME.
    if (data != nullptr && data[0] == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "") + "/.local/share";
    }
    return base + "/dipwb/sessions";
}

std::string SessionFileName(std::time_t start)
{
    std::tm local{};
    // localtime_r fills `local` without touching shared static storage; the name is in local time,
    // not UTC.
    localtime_r(&start, &local);
    char name[64];
    std::strftime(name, sizeof name, "%Y-%m-%d_%H-%M-%S", &local);
    return std::string(name) + ".dipwb";
}

SessionRecord::~SessionRecord()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void SessionRecord::Start(const std::string& folder, std::time_t start, std::string_view version)
{
    std::error_code error;
    // create_directories reports no error when the folder is already there, so only a real failure
    // stops Start.
    std::filesystem::create_directories(folder, error);
    if (error) {
        SetProblem({CommandMessage::Kind::SessionFolderNotMade, {error.value()}, {folder, error.message()}});
        return;
    }
    const std::string name = SessionFileName(start);
    // Strips ".dipwb": "2026-12-16_14-03-27.dipwb" gives the stem "2026-12-16_14-03-27", so
    // attempt 2 opens "2026-12-16_14-03-27-2.dipwb".
    const std::string stem = name.substr(0, name.size() - std::string_view(".dipwb").size());
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string path = folder + "/" + (attempt == 1 ? name : stem + "-" + std::to_string(attempt) + ".dipwb");
        // O_EXCL: never write into a file that is already there.
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOCTTY, 0644);
        if (fd_ >= 0) {
            path_ = path;
            break;
        }
        // Only EEXIST (the name is taken) moves on to the next name; any other open error ends
        // Start at once.
        if (const int cause = errno; cause != EEXIST) {
            SetProblem({CommandMessage::Kind::SessionFileNotMade, {cause}, {path, std::strerror(cause)}});
            return;
        }
    }
    // Reached when all 999 names, from the plain one to "-999", already exist.
    if (fd_ < 0) {
        SetProblem({CommandMessage::Kind::SessionNoFreeName, {}, {folder}});
        return;
    }
    char when[64];
    std::tm local{};
    localtime_r(&start, &local);
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    // Both header lines begin with '#', which the script parser reads as comments, so the file
    // still replays as a script.
    Append("# DIP Workbench " + std::string(version) + " session\n# started " + when + "\n");
}

void SessionRecord::SetProblem(CommandMessage reason)
{
    // The text is taken before `reason` is moved into problemReason_.
    problem_ = reason.Text();
    problemReason_ = std::move(reason);
}

void SessionRecord::Append(const std::string& text)
{
    if (fd_ < 0)
        return;
    std::size_t written = 0;
    while (written < text.size()) {
        // write may take only part of the rest; the loop goes on from `written` until the whole
        // text is in.
        const ssize_t count = ::write(fd_, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            // A write that returns 0 is treated as a full disk.
            int cause = count < 0 ? errno : ENOSPC;
            // A full disk may have taken part of the line: cut back to the last
            // whole one, so the file replays only commands that ran. Making a
            // file shorter needs no room; if even that fails, that is the reason.
            if (written > 0 && ::ftruncate(fd_, static_cast<off_t>(wholeBytes_)) != 0)
                cause = errno;
            // After this, fd_ is -1, so every later Append returns at once; Record still keeps its
            // lines in memory.
            SetProblem({CommandMessage::Kind::SessionFileNotWritten, {cause}, {path_, std::strerror(cause)}});
            ::close(fd_);
            fd_ = -1;
            return;
        }
        written += static_cast<std::size_t>(count);
    }
    // Grows only after the whole text was written, so wholeBytes_ always ends on a line break, the
    // header's included.
    wholeBytes_ += text.size();
}

void SessionRecord::Record(const Invocation& invocation, double milliseconds)
{
    // A command that only reads the store (explain) leaves nothing to replay.
    const Command& kind = invocation.command();
    if (kind.Writes() == StorePart::Nothing && kind.Move() == HistoryMove::None && !kind.TakesPath())
        return;
    Invocation recorded = invocation;
    // The path is made absolute and normalised so the file replays from any working directory;
    // when absolute fails, the path stays as given.
    if (recorded.command().TakesPath() && !recorded.Path().empty()) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(recorded.Path(), error);
        if (!error)
            recorded.SetPath(absolute.lexically_normal().string());
    }
    lines_.push_back({FormatCommandLine(recorded), milliseconds});
    Append(lines_.back().text + "\n");
    const std::size_t index = lines_.size() - 1;
    const Command& command = invocation.command();
    if (command.Move() == HistoryMove::Back) {
        // applied_[0] holds the lines before the first step and is never undone, so undo needs at
        // least two groups; the undo line itself joins no group and so drops out of CurrentLines.
        if (applied_.size() > 1) {
            undone_.push_back(std::move(applied_.back()));
            applied_.pop_back();
        }
    } else if (command.Move() == HistoryMove::Forward) {
        if (!undone_.empty()) {
            applied_.push_back(std::move(undone_.back()));
            undone_.pop_back();
        }
    } else if (MakesUndoStep(command)) {
        // A new step makes the undone groups impossible to redo, matching the history.
        undone_.clear();
        applied_.push_back({index});
    } else {
        // A command that makes no step, such as one that writes a file, joins the last group, so
        // it is undone together with the step before it; applied_ always has at least its first
        // group here.
        applied_.back().push_back(index);
    }
}

std::vector<SessionRecord::Line> SessionRecord::CurrentLines() const
{
    std::vector<Line> lines;
    for (const auto& group : applied_)
        for (const std::size_t index : group)
            lines.push_back(lines_[index]);
    return lines;
}

std::vector<SessionRecord::Line> SessionRecord::RedoLines() const
{
    std::vector<Line> lines;
    // Walks undone_ backwards because its last group is the next one redo brings back.
    for (auto group = undone_.rbegin(); group != undone_.rend(); ++group)
        for (const std::size_t index : *group)
            lines.push_back(lines_[index]);
    return lines;
}

std::string SessionRecord::ScriptText() const
{
    std::string text;
    for (const Line& line : CurrentLines())
        text += line.text + "\n";
    return text;
}
