#pragma once

#include "commands/Script.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The cores this process may run on (its CPU affinity: a cluster's share of
// the machine, not the machine), at least 1.
int AvailableCores();

// The name of a picture without folder and extension: "a/b/cat.png" -> "cat".
std::string StemOf(std::string_view picture);

// `path` with every "{input}" replaced by the picture's path and every
// "{stem}" by its stem, in one pass: the text put in is never looked at again.
std::string SubstitutePlaceholders(std::string_view path, std::string_view picture);

// Whether a path names a placeholder.
bool UsesPlaceholder(std::string_view path);

// The parsed script for one picture: the placeholders replaced inside each
// path argument, so a picture's name can never change what the script says.
std::vector<ScriptCommand> ScriptForPicture(const std::vector<ScriptCommand>& script, std::string_view picture);

// The reason a script cannot run over many pictures (no placeholder at all,
// or a path other than an open's that every picture would write), with its
// line, or nothing.
struct EachScriptError {
    int line = 0;
    std::string message;
};
std::optional<EachScriptError> CheckScriptForEach(const std::vector<ScriptCommand>& script);

// Every N-th picture of a sorted list from the I-th (1-based) on.
struct Shard {
    int index = 1;
    int count = 1;
};
// "I/N" with 1 <= I <= N, or nothing.
std::optional<Shard> ParseShard(std::string_view text);

// The pictures one run does: the list sorted, each name once, then the shard's part.
std::vector<std::string> PicturesOfShard(std::vector<std::string> pictures, Shard shard);

// A list of pictures, one a line; empty lines are skipped and a CR before the
// line break (a list written on Windows) is dropped.
std::vector<std::string> SplitPictureList(std::string_view text);

// The progress bar's line: done of total, failures, time left (after the
// first picture) or, once all are done, the time taken.
std::string ProgressLine(int done, int total, int failed, double elapsedSeconds);

struct EachRun {
    std::vector<ScriptCommand> script;
    std::vector<std::string> pictures;
    int jobs = 1;
    bool timings = false;
};

// Runs the script once per picture, each in a fresh store, in `jobs` worker
// processes started here (each doing its pictures one after another). What
// each picture says (failures, notices, timings) is written on `err` in the
// order of the list, whatever the number of workers; `progress` draws a bar on
// standard error. Returns BatchCommandFailed when any picture failed. Must be
// called before the process starts a thread: the workers are forked.
int RunEachPicture(const EachRun& run, const CommandContext& context, std::ostream& err, bool progress);
