#include "batch/BatchRunner.h"

#include "commands/Commands.h"
#include "commands/UndoHistory.h"
#include "io/PictureFiles.h"

#include <algorithm>
#include <limits>
#include <memory>

#include <chrono>
#include <cstdio>
#include <istream>
#include <ostream>

namespace {
constexpr const char* Program = "dipwb-batch: ";
// Far above any script a person or a program writes; a larger file is not a
// script, and is refused before it is read.

void ReportScriptTooLarge(std::ostream& err, const std::string& path, std::size_t bytes)
{
    err << Program << "cannot read script \"" << path << "\": script too large (" << bytes
        << " bytes; at most 16 MiB)\n";
}
} // namespace

int RunScriptCommands(const std::vector<ScriptCommand>& commands, PictureStore& store, const CommandContext& context,
                      std::ostream& err, bool timings)
{
    // Only a script that undoes keeps a history: it costs snapshots.
    std::unique_ptr<UndoHistory> history;
    if (std::any_of(commands.begin(), commands.end(), [](const ScriptCommand& command) {
            return &command.invocation.command() == &commands::Undo() ||
                   &command.invocation.command() == &commands::Redo();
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
        const CommandOutcome outcome =
            history ? history->Run(command.invocation, context) : Execute(store, command.invocation, context);
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        if (timings) {
            char milliseconds[32];
            std::snprintf(milliseconds, sizeof milliseconds, "%.2f", elapsed.count());
            err << "line " << command.line << ": " << command.invocation.Name() << ": " << milliseconds << " ms\n";
        }
        if (outcome.kind == CommandOutcome::Kind::Notice)
            err << Program << "line " << command.line << ": " << outcome.message << '\n';
        if (!outcome.IsOk()) {
            err << Program << "line " << command.line << ": " << outcome.message << '\n';
            return BatchCommandFailed;
        }
    }
    return BatchSucceeded;
}

int RunBatch(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err,
             const CommandContext& context)
{
    bool timings = false;
    bool check = false;
    std::vector<std::string> positional;
    for (const std::string& argument : arguments) {
        if (argument == "--timings")
            timings = true;
        else if (argument == "--check")
            check = true;
        else
            positional.push_back(argument);
    }
    if (positional.size() != 1 || (positional[0].size() > 1 && positional[0][0] == '-') || (check && timings)) {
        err << "usage: dipwb-batch [--timings] SCRIPT   (SCRIPT is a file, or - for standard input)\n"
               "       dipwb-batch --check SCRIPT     (validates the script and prints its canonical lines)\n";
        return BatchScriptError;
    }
    const std::string& scriptPath = positional[0];
    std::string text;
    if (scriptPath == "-") {
        char block[65536];
        while (in.read(block, sizeof block) || in.gcount() > 0) {
            text.append(block, static_cast<std::size_t>(in.gcount()));
            if (text.size() > MaxScriptBytes) {
                ReportScriptTooLarge(err, scriptPath, text.size());
                return BatchScriptError;
            }
        }
    } else {
        const Result<std::vector<std::uint8_t>> file = ReadWholeFile(scriptPath, MaxScriptBytes);
        if (!file.ok() && file.failure().reason.kind == FileReason::Kind::FileTooLarge) {
            ReportScriptTooLarge(err, scriptPath, static_cast<std::size_t>(file.failure().reason.Number(0)));
            return BatchScriptError;
        }
        if (!file.ok()) {
            err << Program << "cannot read script \"" << scriptPath << "\": " << file.failure().reason.Text() << '\n';
            return BatchScriptError;
        }
        text.assign(file.value().begin(), file.value().end());
    }
    const ScriptParseResult script = ParseScript(text);
    if (!script.ok) {
        err << Program << "line " << script.errorLine << ": " << script.error << '\n';
        return BatchScriptError;
    }
    if (check) {
        for (const ScriptCommand& command : script.commands)
            out << FormatCommandLine(command.invocation) << '\n';
        return BatchSucceeded;
    }
    PictureStore store;
    StartWarmUp(store);
    return RunScriptCommands(script.commands, store, context, err, timings);
}
