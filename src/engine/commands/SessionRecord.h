#pragma once

#include "engine/commands/Command.h"

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// The folder of the session files: $XDG_DATA_HOME/dipwb/sessions, or
// ~/.local/share/dipwb/sessions when XDG_DATA_HOME is not set (or not absolute).
std::string DefaultSessionFolder();
// The file name of a session started at `start` (local time), as
// 2026-12-16_14-03-27.dipwb.
std::string SessionFileName(std::time_t start);

// The record of one run of the workbench: every command that changed the
// store or wrote a file, as its canonical script line with its path made
// absolute, and the time it took. The lines are appended to the session file
// as they come, each written out at once, so the file survives a crash of
// the workbench; the file is a script that dipwb-batch replays. It never ends
// in part of a line: a line the disk has no room for is taken back whole, and
// the file is written no further (Problem() says why), while the record in
// memory goes on.
class SessionRecord {
public:
    struct Line {
        std::string text;
        double milliseconds = 0.0;
    };

    SessionRecord() = default;
    SessionRecord(const SessionRecord&) = delete;
    SessionRecord& operator=(const SessionRecord&) = delete;
    ~SessionRecord();

    // Creates the session file in `folder` (made if missing), named by the
    // start time with -2, -3, ... added when the name is taken, and writes
    // the comment lines at its head. Failing, the record stays in memory and
    // Problem() says why.
    void Start(const std::string& folder, std::time_t start, std::string_view version);

    // Records a command that ran: undo and redo as well, which take back
    // (bring back) the last step with the lines that wrote files after it.
    void Record(const Invocation& invocation, double milliseconds);

    // Every line, as the session file has them, undo and redo included.
    const std::vector<Line>& Lines() const { return lines_; }
    // The lines that lead to the current state: the steps undone and the
    // files written after them left out, undo and redo too.
    std::vector<Line> CurrentLines() const;
    // The lines that redo would bring back, the next one first.
    std::vector<Line> RedoLines() const;
    // The current lines as a script.
    std::string ScriptText() const;
    const std::string& FilePath() const { return path_; }
    // Why the session file is not (or no longer) written; empty while it is.
    const std::string& Problem() const { return problem_; }
    // The same as a kind with its arguments (None while the file is written).
    const CommandMessage& ProblemReason() const { return problemReason_; }

private:
    void Append(const std::string& text);
    void SetProblem(CommandMessage reason);

    std::vector<Line> lines_;
    // Indexes into lines_: the lines before the first step, then one group
    // per step in effect (the step and the lines after it that only wrote
    // files); the groups undone, the last one to be redone first.
    std::vector<std::vector<std::size_t>> applied_{{}};
    std::vector<std::vector<std::size_t>> undone_;
    std::string path_;
    std::string problem_;
    CommandMessage problemReason_;
    int fd_ = -1;
    // The length of the file's whole lines: what a failed write is cut back to.
    std::size_t wholeBytes_ = 0;
};
