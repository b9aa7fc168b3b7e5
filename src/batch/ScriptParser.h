#pragma once

#include "app/CommandTable.h"

#include <string>
#include <string_view>
#include <vector>

struct ScriptCommand {
    int line = 0;
    const CommandSpec* command = nullptr;
    CommandArguments arguments;
};

struct ScriptParseResult {
    bool ok = false;
    std::vector<ScriptCommand> commands;
    int errorLine = 0;
    std::string error;
};

// Parses and validates a whole script: one command per line, words separated
// by blanks, "#" to the end of the line a comment, paths with blanks in double
// quotes, parameters as name=value with decimal integers inside the limits of
// the dialog control they stand for. The first error stops the parse.
// The table is the workbench's own unless a test passes another.
ScriptParseResult ParseScript(std::string_view text, const std::vector<CommandSpec>& table = CommandTable());
