#pragma once

#include "engine/commands/Script.h"

#include <functional>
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
// Its file name with the extension: "a/b/cat.png" -> "cat.png".
std::string NameOf(std::string_view picture);
// Its folder as given: "a/b/cat.png" -> "a/b", "cat.png" -> ".".
std::string FolderOf(std::string_view picture);

// `path` with every "{input}" replaced by the picture's path, "{stem}" by its
// stem, "{name}" by its name and "{dir}" by its folder, in one pass: the text
// put in is never looked at again.
std::string SubstitutePlaceholders(std::string_view path, std::string_view picture);

// Whether a command writes the file its path names (every path command but open).
bool WritesFile(const Command& command);
// The file a writing command writes for a path: the path, with the ".bmp"
// that save adds to a name without extension.
std::string WrittenFile(const Command& command, const std::string& path);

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

// The first two pictures of a run (`pictures` sorted, each once) whose
// outputs would land on one file, or a picture's output that is another
// picture of the run: either makes the results depend on the order in which
// the pictures are done, and so on --jobs. Paths are compared as the file
// system resolves them, relative to `workingFolder`, "." and ".." and
// repeated slashes resolved, and symbolic links followed as far as they exist.
std::optional<EachScriptError> FindOutputClash(const std::vector<ScriptCommand>& script,
                                               const std::vector<std::string>& pictures,
                                               const std::string& workingFolder);

// Every N-th picture of a sorted list from the I-th (1-based) on.
struct Shard {
    int index = 1;
    int count = 1;
};
// "I/N" with 1 <= I <= N, or nothing.
std::optional<Shard> ParseShard(std::string_view text);

// The pictures one run does: the list sorted, each name once, then the shard's part.
std::vector<std::string> PicturesOfShard(std::vector<std::string> pictures, Shard shard);

// Whether a file holds a picture, judged from its content: how the files of a
// folder given to --each are told apart.
using PictureProbe = std::function<bool(const std::string& path)>;

// The pictures named for --each, each folder among them replaced by the
// pictures in it (its subfolders' too when `recursive`; folders reached through
// a symbolic link are not entered). A file that is not a picture is skipped
// with a line on `err`. Nothing when a folder cannot be read (said on `err`).
std::optional<std::vector<std::string>> PicturesOfFolders(const std::vector<std::string>& named, bool recursive,
                                                          const PictureProbe& isPicture, std::ostream& err);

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
// standard error, and without it the bar's last line ends the run. Returns BatchCommandFailed when any picture failed.
// Must be called before the process starts a thread: the workers are forked.
int RunEachPicture(const EachRun& run, const CommandContext& context, std::ostream& err, bool progress);
