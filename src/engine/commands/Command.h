#pragma once

#include "engine/commands/CommandMessage.h"
#include "engine/io/FileReason.h"
#include "engine/io/PictureFiles.h"
#include "engine/core/ByteImage.h"
#include "engine/core/PictureStore.h"

#include <any>
#include <array>
#include <cstddef>
#include <new>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

// The text of the Warning window, shown when a command runs before the
// forward transform it needs.
inline constexpr std::string_view GateWarningText = "请先进行频域变换！";

// Memory a command could not get: how much it asked for (0 when not known)
// and the limit of the address space (`ulimit -v`; 0 when there is none).
struct MemoryShortage {
    std::size_t requested = 0;
    std::size_t addressLimit = 0;
    // The shortage of the memory error `error` in this process.
    static MemoryShortage Of(const std::bad_alloc& error);
};
// "out of memory (...)", in the batch runner's English.
std::string EnglishMessage(const MemoryShortage& shortage);

struct CommandOutcome {
    // Unchanged: the command ran and left the store exactly as it was, for
    // the reason it gives; it is no step of the undo history and no line of
    // the session record, and a script goes on after it.
    enum class Kind { Ok, Unchanged, GateClosed, Failed };
    Kind kind = Kind::Ok;
    // The English wording, as the batch runner prints it.
    std::string message;
    // The same message as a kind with its arguments, for front ends that
    // word it themselves; kind File for a file error.
    CommandMessage reason;
    // A file that could not be opened or saved.
    std::optional<PictureFileError> fileError;
    // What failed beneath this failure: a step that undo ran again.
    std::vector<CommandOutcome> cause;
    // Set when the command failed for lack of memory, with the store as it was.
    std::optional<MemoryShortage> memoryShortage;
    // What the command prints on standard output in the batch runner (the
    // explanation of a value), in English.
    std::string output;

    static CommandOutcome Ok() { return {}; }
    static CommandOutcome Unchanged(CommandMessage reason) { return Said(Kind::Unchanged, std::move(reason)); }
    static CommandOutcome GateClosed(std::string_view command)
    {
        return Said(Kind::GateClosed, {CommandMessage::Kind::GateClosed, {}, {std::string(command)}});
    }
    static CommandOutcome Failed(CommandMessage reason) { return Said(Kind::Failed, std::move(reason)); }
    static CommandOutcome FileFailed(PictureFileError error)
    {
        CommandOutcome outcome{Kind::Failed, EnglishMessage(error), {CommandMessage::Kind::File, {}, {}}};
        outcome.fileError = std::move(error);
        return outcome;
    }
    // A failure because of another one, whose wording follows its own.
    static CommandOutcome FailedBecause(CommandMessage reason, CommandOutcome cause)
    {
        CommandOutcome outcome = Failed(std::move(reason));
        outcome.message += ": " + cause.message;
        outcome.cause.push_back(std::move(cause));
        return outcome;
    }
    // A failure for lack of memory, the store as it was.
    static CommandOutcome OutOfMemory(MemoryShortage shortage)
    {
        CommandOutcome outcome{Kind::Failed, EnglishMessage(shortage), {}};
        outcome.memoryShortage = shortage;
        return outcome;
    }
    bool IsOk() const { return kind == Kind::Ok || kind == Kind::Unchanged; }
    bool IsOutOfMemory() const { return memoryShortage.has_value(); }

private:
    static CommandOutcome Said(Kind kind, CommandMessage reason)
    {
        std::string message = reason.Text();
        return {kind, std::move(message), std::move(reason)};
    }
};

// Writes an 8-bit picture as a PNG file (the programs give Qt's writer).
using PngWriter = std::function<Result<void>(const std::string& path, const ByteImage& picture)>;
// Writes an RGB picture as a JPEG file of quality 1..100 (Qt's writer too).
using JpegWriter = std::function<Result<void>(const std::string& path, const ByteImage& picture, int quality)>;

class UndoHistory;

// What a command may need beyond the store.
struct CommandContext {
    PictureLoader loadPicture = LoadBmpFile;
    PngWriter writePng;
    JpegWriter writeJpeg;
    // The history of the store, for a command that reads the states before
    // (see CommandDeclaration::readsHistory); the history that runs such a
    // command gives itself.
    const UndoHistory* history = nullptr;
};

// The parameters of a command without any.
struct NoParams {
    bool operator==(const NoParams&) const = default;
};
// The parameters of a command that reads or writes one file.
struct PathParams {
    std::string path;
    bool operator==(const PathParams&) const = default;
};

// What a parameter takes: an integer within limits, one of a choice's words,
// or a text that its own reader checks and rewrites in its canonical form.
enum class ParameterKind { Number, Choice, Text };

// What a text parameter's reader makes of a text: its canonical wording, or
// the reason it is refused (worded without the command and parameter, which
// the caller puts before it).
struct TextReading {
    std::optional<std::string> canonical;
    CommandMessage refusal;
};

// One name=value parameter, bound to a field of the command's parameter
// struct P. A choice takes one of its words, which stand for the field's
// values 0, 1, 2, ...; a number any integer within the limits (the limits of
// the dialog control it stands for); a text whatever its reader accepts (see
// TextParameter). The default is the field's value in P{}: the struct's
// initialisers are the dialog's starting values. A positional parameter is a
// number written bare, in its place after the command (and its path), and
// must be given: "explain 10 20".
template <class P> struct Parameter {
    std::string_view name;
    int minimum = 0;
    int maximum = 0;
    std::vector<std::string_view> choices;
    std::function<int(const P&)> get;
    std::function<void(P&, int)> set;
    bool positional = false;
    // A text parameter's canonical wording of its field, and its reader,
    // which sets the field from a text or says why it cannot.
    std::function<std::string(const P&)> getText;
    std::function<std::optional<CommandMessage>(P&, std::string_view)> setText;
    // How --help shows what a text parameter takes ("ROW; ROW; ...").
    std::string_view textForm;

    ParameterKind Kind() const
    {
        return setText ? ParameterKind::Text : choices.empty() ? ParameterKind::Number : ParameterKind::Choice;
    }
    // Set on numbers written together as one word of comma-separated values
    // ("from=X,Y", "region=X,Y,W,H"): that word's name, on each of them in order.
    std::string_view group;
};

template <class P, class Field>
Parameter<P> NumberParameter(std::string_view name, Field P::*field, int minimum, int maximum)
{
    return {name,
            minimum,
            maximum,
            {},
            [field](const P& params) { return static_cast<int>(params.*field); },
            [field](P& params, int value) { params.*field = static_cast<Field>(value); }};
}

template <class P, class Field>
Parameter<P> PositionalParameter(std::string_view name, Field P::*field, int minimum, int maximum)
{
    Parameter<P> parameter = NumberParameter(name, field, minimum, maximum);
    parameter.positional = true;
    return parameter;
}

// Numbers written as one word, "name=A,B,...": one parameter per field, named
// `name.part` where the web page and the desktop set them one by one.
template <class P, class Field, std::size_t N>
std::vector<Parameter<P>> GroupParameters(std::string_view name, const std::array<std::string_view, N>& partNames,
                                          const std::array<Field P::*, N>& fields,
                                          const std::array<std::pair<int, int>, N>& limits)
{
    std::vector<Parameter<P>> parameters;
    for (std::size_t k = 0; k < N; ++k) {
        Parameter<P> parameter = NumberParameter(partNames[k], fields[k], limits[k].first, limits[k].second);
        parameter.group = name;
        parameters.push_back(std::move(parameter));
    }
    return parameters;
}

template <class P, class Field>
Parameter<P> ChoiceParameter(std::string_view name, Field P::*field, std::vector<std::string_view> words)
{
    Parameter<P> parameter = NumberParameter(name, field, 0, static_cast<int>(words.size()) - 1);
    parameter.choices = std::move(words);
    return parameter;
}

// A parameter written as text (name="..."), bound to a field of any type:
// `read` makes the field's value of a text or says why it refuses it (a
// message worded without the command and parameter), `write` gives the
// value's canonical text, which `read` takes back to the same value. Two
// texts that read as the same value write the same canonical line. Its
// number face (Invocation::Value) is always 0.
template <class P, class Field>
Parameter<P>
TextParameter(std::string_view name, Field P::*field, std::string_view form,
              std::type_identity_t<std::function<std::optional<CommandMessage>(std::string_view, Field&)>> read,
              std::type_identity_t<std::function<std::string(const Field&)>> write)
{
    Parameter<P> parameter{name, 0, 0, {}, [](const P&) { return 0; }, [](P&, int) {}};
    parameter.getText = [field, write](const P& params) { return write(params.*field); };
    parameter.setText = [field, read](P& params, std::string_view text) -> std::optional<CommandMessage> {
        Field value{};
        if (auto refusal = read(text, value))
            return refusal;
        params.*field = std::move(value);
        return std::nullopt;
    };
    parameter.textForm = form;
    return parameter;
}

// The parts of the store a command writes, so that the undo history keeps
// and restores only those and shares the others between its snapshots.
enum class StorePart : unsigned {
    Nothing = 0,
    Source = 1,   // the upper box's picture and SrcPixels
    Values = 2,   // DstPixels
    Spectrum = 4, // the kept spectrum
    Pictures = 8, // the lower box's picture and WorkBitmap
    All = 15,
};
constexpr StorePart operator|(StorePart a, StorePart b)
{
    return static_cast<StorePart>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool Includes(StorePart parts, StorePart part)
{
    return (static_cast<unsigned>(parts) & static_cast<unsigned>(part)) != 0;
}

// What a declaration says its command writes. It has no default, so a
// declaration that leaves it out does not compile.
class StoreWrites {
public:
    constexpr StoreWrites(StorePart parts) : parts_(parts) {}
    constexpr StorePart Parts() const { return parts_; }

private:
    StorePart parts_;
};

// Undo and redo move between the steps of the history instead of making one.
enum class HistoryMove { None, Back, Forward };

// A command whose parameter struct has a `path` takes a path argument.
template <class P> constexpr bool TakesPathArgument = requires(P params) { params.path = std::string(); };

// A command declared once: everything the parser, the formatter, the batch
// help, the buttons and the history know of it.
template <class P> struct CommandDeclaration {
    // One word, or two for a command with a target ("export src").
    std::string_view name;
    // One line for --help and the button's tip: what the command does, in
    // English and in Chinese. Every shell reads both from here.
    std::string_view description;
    std::string_view descriptionZh;
    // The transform whose spectrum or coefficients the command needs: its
    // flag must be set before the command runs.
    TransformFlag gate = TransformFlag::None;
    TransformFlag sets = TransformFlag::None; // set once the command has run
    StoreWrites writes;
    // The command ends in the inverse FFT of the block, which writes the
    // block's values and draws the whole result from them.
    bool endsInInverse = false;
    HistoryMove historyMove = HistoryMove::None;
    // The command reads the states before the current one from the undo
    // history (CommandContext::history): a script with it keeps a history.
    bool readsHistory = false;
    std::vector<Parameter<P>> parameters;
    std::function<CommandOutcome(PictureStore&, const P&, const CommandContext&)> run;
    // For a command that ends in the inverse: its change to the kept
    // spectrum alone, without the inverse that draws it (none: no change).
    std::function<void(PictureStore&, const P&)> spectrumChange;
    // A check across parameters, beyond their own limits: the reason a
    // combination is refused, or nothing.
    std::function<std::optional<CommandMessage>(const P&)> validate;
    // For a command that writes the kept spectrum: the result it shows, with
    // the spectrum left as it is, for a look at it before it is applied (none:
    // a look runs the command itself).
    std::function<CommandOutcome(PictureStore&, const P&, const CommandContext&)> look;
};

// A parameter as the parser and the help see it, whatever struct it fills.
struct ParameterInfo {
    std::string_view name;
    int minimum = 0;
    int maximum = 0;
    int defaultValue = 0;
    std::vector<std::string_view> choices;
    bool positional = false;
    ParameterKind kind = ParameterKind::Number;
    // A text parameter's default in its canonical wording, how --help shows
    // what it takes, and its reader: a form checks and rewrites a text with
    // it before it runs anything.
    std::string defaultText;
    std::string_view textForm;
    std::function<TextReading(std::string_view)> readText;
    // The word of a group of numbers written together (see Parameter::group).
    std::string_view group;
};

class Invocation;

// The type-erased face of a declared command.
class Command {
public:
    virtual ~Command() = default;
    virtual std::string_view Name() const = 0;
    virtual TransformFlag Gate() const = 0;
    virtual TransformFlag Sets() const = 0;
    virtual std::string_view Description() const = 0;
    virtual std::string_view DescriptionZh() const = 0;
    virtual StorePart Writes() const = 0;
    virtual bool EndsInInverse() const = 0;
    // What a look at the command's result writes: what the command writes,
    // but the kept spectrum when it has a look of its own.
    virtual StorePart LookWrites() const = 0;
    virtual HistoryMove Move() const = 0;
    virtual bool ReadsHistory() const = 0;
    virtual bool TakesPath() const = 0;
    virtual std::vector<ParameterInfo> Parameters() const = 0;
    // The command with its default parameters (and the given path).
    virtual Invocation Defaults(std::string path = {}) const = 0;

protected:
    friend class Invocation;
    friend struct InvocationBuilder;
    virtual CommandOutcome RunAny(PictureStore& store, const std::any& params, const CommandContext& context) const = 0;
    virtual CommandOutcome LookAny(PictureStore& store, const std::any& params,
                                   const CommandContext& context) const = 0;
    virtual bool EqualAny(const std::any& a, const std::any& b) const = 0;
    virtual std::string PathOf(const std::any& params) const = 0;
    virtual void SetPath(std::any& params, std::string path) const = 0;
    virtual int ValueOf(const std::any& params, std::size_t parameter) const = 0;
    virtual void SetValue(std::any& params, std::size_t parameter, int value) const = 0;
    virtual std::string TextOf(const std::any& params, std::size_t parameter) const = 0;
    virtual std::optional<CommandMessage> SetTextOf(std::any& params, std::size_t parameter,
                                                    std::string_view text) const = 0;
    virtual std::optional<CommandMessage> ValidateAny(const std::any& params) const = 0;
    virtual void ChangeSpectrumAny(PictureStore& store, const std::any& params) const = 0;
};

// A command with its parameters, ready to run, to print as a script line and
// to compare.
class Invocation {
public:
    Invocation(const Command& command, std::any params) : command_(&command), params_(std::move(params)) {}

    const Command& command() const { return *command_; }
    std::string_view Name() const { return command_->Name(); }
    std::string Path() const { return command_->PathOf(params_); }
    // The value of parameter k, in declaration order (a choice as its index).
    int Value(std::size_t k) const { return command_->ValueOf(params_, k); }
    void SetPath(std::string path) { command_->SetPath(params_, std::move(path)); }
    void SetValue(std::size_t k, int value) { command_->SetValue(params_, k, value); }
    // The canonical text of text parameter k (see TextParameter).
    std::string Text(std::size_t k) const { return command_->TextOf(params_, k); }
    // Reads `text` into text parameter k, or leaves it as it was and says why
    // the text is refused (worded without the command and parameter).
    std::optional<CommandMessage> SetText(std::size_t k, std::string_view text)
    {
        return command_->SetTextOf(params_, k, text);
    }
    // The reason the parameters are refused together, or nothing.
    std::optional<CommandMessage> Validate() const { return command_->ValidateAny(params_); }

    template <class P> const P& Params() const { return std::any_cast<const P&>(params_); }

    // Runs the routine without looking at the gate or setting a flag; see Execute.
    CommandOutcome RunRoutine(PictureStore& store, const CommandContext& context) const
    {
        return command_->RunAny(store, params_, context);
    }

    // Runs the routine of a look at the result (see CommandDeclaration::look).
    CommandOutcome RunLook(PictureStore& store, const CommandContext& context) const
    {
        return command_->LookAny(store, params_, context);
    }

    // The command's change to the kept spectrum alone (see
    // CommandDeclaration::spectrumChange).
    void ChangeSpectrum(PictureStore& store) const { command_->ChangeSpectrumAny(store, params_); }

    bool operator==(const Invocation& other) const
    {
        return command_ == other.command_ && command_->EqualAny(params_, other.params_);
    }

private:
    const Command* command_;
    std::any params_;
};

// The handle of one declared command, typed by its parameter struct: the
// buttons call it with their dialog's params().
template <class P> class TypedCommand final : public Command {
public:
    explicit TypedCommand(CommandDeclaration<P> declaration) : declaration_(std::move(declaration)) {}

    Invocation operator()(P params) const { return Invocation(*this, std::move(params)); }

    std::string_view Name() const override { return declaration_.name; }
    TransformFlag Gate() const override { return declaration_.gate; }
    TransformFlag Sets() const override { return declaration_.sets; }
    std::string_view Description() const override { return declaration_.description; }
    std::string_view DescriptionZh() const override { return declaration_.descriptionZh; }
    StorePart Writes() const override { return declaration_.writes.Parts(); }
    bool EndsInInverse() const override { return declaration_.endsInInverse; }
    StorePart LookWrites() const override
    {
        const unsigned parts = static_cast<unsigned>(Writes());
        return declaration_.look ? static_cast<StorePart>(parts & ~static_cast<unsigned>(StorePart::Spectrum))
                                 : Writes();
    }
    HistoryMove Move() const override { return declaration_.historyMove; }
    bool ReadsHistory() const override { return declaration_.readsHistory; }
    bool TakesPath() const override { return TakesPathArgument<P>; }
    std::vector<ParameterInfo> Parameters() const override
    {
        std::vector<ParameterInfo> infos;
        const P defaults{};
        for (const Parameter<P>& parameter : declaration_.parameters) {
            ParameterInfo info{parameter.name,    parameter.minimum,    parameter.maximum, parameter.get(defaults),
                               parameter.choices, parameter.positional, parameter.Kind()};
            info.group = parameter.group;
            if (info.kind == ParameterKind::Text) {
                info.defaultText = parameter.getText(defaults);
                info.textForm = parameter.textForm;
                info.readText = [getText = parameter.getText, setText = parameter.setText](std::string_view text) {
                    P params{};
                    if (auto refusal = setText(params, text))
                        return TextReading{std::nullopt, std::move(*refusal)};
                    return TextReading{getText(params), {}};
                };
            }
            infos.push_back(std::move(info));
        }
        return infos;
    }
    Invocation Defaults(std::string path = {}) const override
    {
        P params{};
        if constexpr (TakesPathArgument<P>)
            params.path = std::move(path);
        return Invocation(*this, std::move(params));
    }

private:
    static const P& Cast(const std::any& params) { return std::any_cast<const P&>(params); }
    static P& Cast(std::any& params) { return std::any_cast<P&>(params); }

    CommandOutcome RunAny(PictureStore& store, const std::any& params, const CommandContext& context) const override
    {
        return declaration_.run(store, Cast(params), context);
    }
    CommandOutcome LookAny(PictureStore& store, const std::any& params, const CommandContext& context) const override
    {
        return (declaration_.look ? declaration_.look : declaration_.run)(store, Cast(params), context);
    }
    bool EqualAny(const std::any& a, const std::any& b) const override { return Cast(a) == Cast(b); }
    std::string PathOf(const std::any& params) const override
    {
        if constexpr (TakesPathArgument<P>)
            return Cast(params).path;
        return {};
    }
    void SetPath(std::any& params, std::string path) const override
    {
        if constexpr (TakesPathArgument<P>)
            Cast(params).path = std::move(path);
    }
    int ValueOf(const std::any& params, std::size_t k) const override
    {
        return declaration_.parameters.at(k).get(Cast(params));
    }
    void SetValue(std::any& params, std::size_t k, int value) const override
    {
        declaration_.parameters.at(k).set(Cast(params), value);
    }
    std::string TextOf(const std::any& params, std::size_t k) const override
    {
        const Parameter<P>& parameter = declaration_.parameters.at(k);
        return parameter.getText ? parameter.getText(Cast(params)) : std::string();
    }
    std::optional<CommandMessage> SetTextOf(std::any& params, std::size_t k, std::string_view text) const override
    {
        const Parameter<P>& parameter = declaration_.parameters.at(k);
        if (!parameter.setText)
            throw std::logic_error("parameter " + std::string(parameter.name) + " takes no text");
        return parameter.setText(Cast(params), text);
    }
    std::optional<CommandMessage> ValidateAny(const std::any& params) const override
    {
        return declaration_.validate ? declaration_.validate(Cast(params)) : std::nullopt;
    }
    void ChangeSpectrumAny(PictureStore& store, const std::any& params) const override
    {
        if (declaration_.spectrumChange)
            declaration_.spectrumChange(store, Cast(params));
    }

    CommandDeclaration<P> declaration_;
};

bool GateOpen(const PictureStore& store, const Command& command);

// Whether a command is a step that undo takes back: one that writes the
// store. Save, the exports and the histograms only read it, and undo and
// redo move between the steps.
inline bool MakesUndoStep(const Command& command)
{
    return command.Writes() != StorePart::Nothing && command.Move() == HistoryMove::None;
}

// Starts the store's warm-up (see PictureStore::StartWarmUp) with the
// transforms' tables of every length: the program does it at start-up.
void StartWarmUp(PictureStore& store);

// Checks the gate, runs the command and sets its flag after it has run. A
// command that cannot get the memory it needs fails (IsOutOfMemory) with the
// store as it was: every command takes its working memory before it writes
// the store, and the small fields it may have set on its way are put back.
CommandOutcome Execute(PictureStore& store, const Invocation& invocation, const CommandContext& context);
// The same for a look at the command's result (Invocation::RunLook), which
// sets no flag: it is no step and is taken back (see LivePreview).
CommandOutcome ExecuteLook(PictureStore& store, const Invocation& invocation, const CommandContext& context);
