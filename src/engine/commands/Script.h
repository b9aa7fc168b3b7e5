#pragma once

#include "engine/commands/Command.h"

#include <string>
#include <string_view>
#include <vector>

// The largest script read, from a file or standard input.
inline constexpr std::size_t MaxScriptBytes = 16u << 20;

struct ScriptCommand {
    int line = 0;
    Invocation invocation;
};

struct ScriptParseResult {
    bool ok = false;
    std::vector<ScriptCommand> commands;
    int errorLine = 0;
    // The English wording of the error, and the error as a kind with its arguments.
    std::string error;
    CommandMessage reason;
};

// Parses and validates a whole script: one command per line, words separated
// by blanks, "#" to the end of the line a comment, a path with blanks in double
// quotes (inside them \" \\ and \n stand for a quote, a backslash and a line
// break), parameters as name=value with decimal integers inside the limits of
// the dialog control they stand for, a choice's word, or a text its
// parameter's reader accepts (in quotes, name="1 2 1; 2 4 2", when it holds
// blanks; any value may be quoted so); a group of numbers as name=A,B,...
// ("from=3,4"). A UTF-8 byte-order
// mark at the start is skipped. The first error stops the parse.
ScriptParseResult ParseScript(std::string_view text);

// The canonical script line of a command: every parameter written out in the
// order of its declaration, choices by their word, texts in their canonical
// wording, the path and texts quoted when they need to be. Parsing the line
// gives the same invocation back.
std::string FormatCommandLine(const Invocation& invocation);

// The parts of the group that starts at parameters[first], as its word's
// form says them ("x,y" for from.x and from.y).
std::string GroupForm(const std::vector<ParameterInfo>& parameters, std::size_t first);

// A path as one script word: as it is when it can stand alone, otherwise in
// double quotes with its quotes, backslashes and line breaks escaped.
std::string ScriptWord(std::string_view path);
