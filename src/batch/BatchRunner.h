#pragma once

#include "app/CommandTable.h"
#include "batch/ScriptParser.h"

#include <iosfwd>
#include <string>
#include <vector>

// Exit statuses of dipwb-batch.
inline constexpr int BatchSucceeded = 0;
inline constexpr int BatchCommandFailed = 1;
inline constexpr int BatchScriptError = 2;

// Runs validated commands in order on the store; the first failure stops the
// run. With timings, each command's wall time goes to `err`.
int RunScriptCommands(const std::vector<ScriptCommand>& commands, PictureStore& store, const CommandContext& context,
                      std::ostream& err, bool timings);

// The whole program: `[--timings] SCRIPT`, SCRIPT a path or "-" for `in`.
int RunBatch(const std::vector<std::string>& arguments, std::istream& in, std::ostream& err,
             const CommandContext& context);
