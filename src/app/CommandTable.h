#pragma once

#include "app/PictureFiles.h"
#include "app/PictureStore.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text of the Warning window, shown when a command runs before the
// forward transform it needs.
inline constexpr std::string_view GateWarningText = "请先进行频域变换！";

// One name=value parameter of a command: the dialog control it stands for
// gives its limits and its starting value. A parameter with choices takes one
// of those words and holds its index.
struct ParameterSpec {
    std::string_view name;
    int minimum = 0;
    int maximum = 0;
    int startValue = 0;
    std::vector<std::string_view> choices;
};

// The words before the parameters: none, a path, or a target word and a path.
enum class ArgumentKind { None, Path, TargetAndPath };

struct CommandArguments {
    std::string target; // the target word, for TargetAndPath
    std::string path;
    std::vector<int> values; // one per parameter, in the order of the command's parameters
};

struct CommandOutcome {
    // Notice: the command did its part (perhaps nothing) and has something to
    // say that does not stop a script; the workbench stays silent about it.
    enum class Kind { Ok, Notice, GateClosed, Failed };
    Kind kind = Kind::Ok;
    std::string message;
    // A file that could not be opened or saved, for front ends that word the
    // message themselves; `message` holds its English wording.
    std::optional<PictureFileError> fileError;

    static CommandOutcome Ok() { return {}; }
    static CommandOutcome Notice(std::string message) { return {Kind::Notice, std::move(message), {}}; }
    static CommandOutcome Failed(std::string message) { return {Kind::Failed, std::move(message), {}}; }
    static CommandOutcome FileFailed(PictureFileError error)
    {
        std::string message = EnglishMessage(error);
        return {Kind::Failed, std::move(message), std::move(error)};
    }
    bool IsOk() const { return kind == Kind::Ok || kind == Kind::Notice; }
};

// What a command may need beyond the store.
struct CommandContext {
    PictureLoader loadPicture = LoadBmpFile;
};

using CommandRoutine =
    std::function<CommandOutcome(PictureStore&, const CommandArguments&, const CommandContext&)>;

struct CommandSpec {
    std::string_view name;
    TransformFlag gate = TransformFlag::None; // must be set before the command runs
    TransformFlag sets = TransformFlag::None; // set once the command has run
    ArgumentKind arguments = ArgumentKind::None;
    std::vector<std::string_view> targets; // the target words, for TargetAndPath
    std::vector<ParameterSpec> parameters;
    CommandRoutine run; // empty while the command is only a reserved name
    // A check across parameters, beyond their own limits: the reason a
    // combination is refused, or nothing.
    std::function<std::optional<std::string>(const CommandArguments&)> validate;
};

// Every command of the workbench, shared by the buttons and the batch runner.
const std::vector<CommandSpec>& CommandTable();
const CommandSpec* FindCommand(std::string_view name);

// The starting values of a command's parameters.
CommandArguments DefaultArguments(const CommandSpec& command);

bool GateOpen(PictureStore& store, const CommandSpec& command);

// Checks the gate, runs the command and sets its flag after it has run.
CommandOutcome ExecuteCommand(PictureStore& store, const CommandSpec& command, const CommandArguments& arguments,
                              const CommandContext& context);

// The routines of open and save, for the workbench's file dialogs.
CommandOutcome OpenPictureCommand(PictureStore& store, const std::string& path, const PictureLoader& loader);
CommandOutcome SavePictureCommand(const PictureStore& store, const std::string& path);
