#pragma once

#include "batch/EachPicture.h"
#include "engine/commands/Script.h"
#include "engine/io/PictureFiles.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// Exit statuses of dipwb-batch.
inline constexpr int BatchSucceeded = 0;
inline constexpr int BatchCommandFailed = 1;
inline constexpr int BatchScriptError = 2;

// Runs validated commands in order on the store; the first failure stops the
// run. What a command prints (explain) goes to `out`; with timings, each
// command's wall time goes to `err`. A run for one picture of many names it
// at the start of every line it writes.
int RunScriptCommands(const std::vector<ScriptCommand>& commands, PictureStore& store, const CommandContext& context,
                      std::ostream& out, std::ostream& err, bool timings, std::string_view picture = {});

// The whole program: `[--timings] SCRIPT` runs the script, `--check SCRIPT`
// only parses and validates it and prints each command's canonical line on
// `out`; `--each`/`--each-from` run it once per picture (see BatchHelp()).
// SCRIPT is a path or "-" for `in`. `errIsTerminal` turns on the progress bar
// of a run over many pictures. The probe given here knows bitmaps only; the
// program passes the loader's, which knows every kind it opens.
int RunBatch(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err,
             const CommandContext& context, bool errIsTerminal = false,
             const PictureProbe& isPicture = PictureProbe(IsBmpFile));
