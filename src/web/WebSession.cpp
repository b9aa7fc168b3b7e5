/*
 * Serves the web page's calls on one picture session and answers each with JSON. A WebSession owns
 * a PictureStore with its UndoHistory and SessionRecord, plus files_, the files the page handed
 * in, keyed by absolute path and looked up before the file system. A command goes through
 * RunAnswered to RunRecorded, which runs it through the history and keeps the spectrum mark, the
 * source name and the record current, then to Answer, which writes the outcome, the changed parts
 * and the whole state. Scripts keep a ScriptRun between calls. Mistakes of the page throw
 * std::invalid_argument; refusals of the engine come back as answers with ok false.
 */
#include "web/WebSession.h"

#include "engine/commands/CommandWording.h"
#include "engine/commands/LivePreview.h"
#include "engine/commands/Commands.h"
#include "engine/commands/MainButtons.h"
#include "engine/core/AreaReduction.h"
#include "engine/core/TransformBlock.h"
#include "engine/frequency/TransferView.h"
#include "engine/io/FileWording.h"
#include "engine/io/BmpCodec.h"
#include "engine/io/PictureFiles.h"
#include "engine/neighbourhood/Neighbourhood.h"
#include "engine/views/FrequencyView.h"
#include "web/DeclarationsJson.h"
#include "web/Json.h"
#include "web/MessageKinds.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>

namespace {

// A message as the page shows it: its kind, the desktop's words in both
// languages and the batch runner's line.
void WriteMessage(JsonWriter& json, std::string_view kind, const std::string& zh, const std::string& en,
                  const std::string& batch)
{
    // Writes the message as the next value, so the caller gives its key first.
    json.BeginObject().Member("kind", kind).Member("zh", zh).Member("en", en).Member("batch", batch).EndObject();
}

// The kind an outcome is shown under: a memory shortage comes before a file error, and a file
// error before the command's own reason.
std::string_view OutcomeKind(const CommandOutcome& outcome)
{
    if (outcome.memoryShortage)
        return "OutOfMemory";
    if (outcome.fileError)
        return KindName(outcome.fileError->reason.kind);
    return KindName(outcome.reason.kind);
}

// The batch line is the outcome's own message, while both languages come from OutcomeText.
void WriteOutcomeMessage(JsonWriter& json, const CommandOutcome& outcome)
{
    WriteMessage(json, OutcomeKind(outcome), OutcomeText(outcome, TextLanguage::Chinese),
                 OutcomeText(outcome, TextLanguage::English), outcome.message);
}

// The outcome words the page reads; a value no case names is reported as failed.
std::string_view OutcomeName(CommandOutcome::Kind kind)
{
    switch (kind) {
    case CommandOutcome::Kind::Ok: return "ok";
    case CommandOutcome::Kind::Unchanged: return "unchanged";
    case CommandOutcome::Kind::GateClosed: return "gateClosed";
    case CommandOutcome::Kind::Failed: return "failed";
    }
    return "failed";
}

// Flags in the same words the declarations give them.
std::string_view FlagName(TransformFlag flag)
{
    switch (flag) {
    case TransformFlag::None: return "none";
    case TransformFlag::Fft: return "fft";
    case TransformFlag::Dct: return "dct";
    case TransformFlag::Walsh: return "walsh";
    }
    return "none";
}

// The file name of a path, as the title shows it.
std::string FileNameOf(const std::string& path)
{
    // Only / counts as a separator: /work/a.bmp gives a.bmp, and a path without one is returned
    // whole.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The lower box (the result) or the upper one (the opened picture).
bool IsLower(const std::string& box)
{
    // Any word but upper or lower is the page's mistake and throws.
    if (box != "upper" && box != "lower")
        throw std::invalid_argument("no box " + box + " (upper or lower)");
    return box == "lower";
}

// Every command that takes a path writes the file it names, except open, which reads it.
bool WritesFile(const Command& command) { return command.TakesPath() && &command != &commands::Open(); }

// An empty word counts as no; any word other than no or shrink gives nothing, which Open refuses
// as a bad choice.
std::optional<OpenFit> FitOf(const std::string& fit)
{
    if (fit.empty() || fit == "no")
        return OpenFit::No;
    if (fit == "shrink")
        return OpenFit::Shrink;
    return std::nullopt;
}

// Four bytes per pixel, row by row from the top; the size is reckoned in size_t and alpha is
// always 255.
std::vector<std::uint8_t> RgbaOf(const Bitmap& picture)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(picture.Width()) * picture.Height() * 4);
    std::uint8_t* out = rgba.data();
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint32_t* row = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x, out += 4) {
            out[0] = static_cast<std::uint8_t>(Bitmap::Red(row[x]));
            out[1] = static_cast<std::uint8_t>(Bitmap::Green(row[x]));
            out[2] = static_cast<std::uint8_t>(Bitmap::Blue(row[x]));
            out[3] = 255;
        }
    }
    return rgba;
}

std::vector<std::uint8_t> RgbaOf(const ByteImage& picture)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(picture.width) * picture.height * 4);
    std::uint8_t* out = rgba.data();
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x, out += 4) {
            const std::uint8_t* in = picture.Pixel(x, y);
            out[0] = in[0];
            // A picture with other than three channels is taken as grey, its first byte copied
            // into red, green and blue.
            out[1] = picture.channels == 3 ? in[1] : in[0];
            out[2] = picture.channels == 3 ? in[2] : in[0];
            out[3] = 255;
        }
    return rgba;
}

// The picture's pixels as the desktop's loader keeps them: red, green and
// blue, the alpha dropped (not applied over a background).
Bitmap BitmapOfRgba(int width, int height, std::span<const std::uint8_t> rgba)
{
    // rgba must hold width * height * 4 bytes; ProvideRgba checks that before calling.
    Bitmap picture(width, height);
    const std::uint8_t* in = rgba.data();
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = picture.Row(y);
        for (int x = 0; x < width; ++x, in += 4)
            row[x] = Bitmap::Rgb(in[0], in[1], in[2]);
    }
    return picture;
}

// A failure carrying a file reason and its numbers, the reason's last part left empty.
Failure Refused(FileReason::Kind kind, std::vector<long long> numbers = {}) { return {{kind, std::move(numbers), {}}}; }

// A decoded picture as an open takes it: refused when larger than the store,
// or reduced to fit as the loader reduces it.
Result<Bitmap> Fitted(const Bitmap& picture, OpenFit fit)
{
    // Within MaxSide both ways a picture is kept as it is unless empty. A larger one is refused
    // with its size when fit is No, refused with its size and MaxFitPixels when too large to
    // reduce, and otherwise area-averaged down to FittedSize.
    const int width = picture.Width();
    const int height = picture.Height();
    if (width <= MaxSide && height <= MaxSide) {
        if (picture.IsEmpty())
            return Refused(FileReason::Kind::PictureEmpty);
        return picture;
    }
    if (fit == OpenFit::No)
        return Refused(FileReason::Kind::TooLarge, {width, height});
    if (!CanReduceToFit(width, height))
        return Refused(FileReason::Kind::TooLargeToReduce, {width, height, MaxFitPixels});
    return ReduceByAreaAverage(picture, FittedSize(width, height));
}

// The command with parameters given as a flat JSON object, as a dialog's
// params() gives them: numbers as they are, a choice by its word or its
// number; those not given keep their defaults. A parameter the command has
// not, a word that is no choice or a value beyond the 32-bit range is refused
// as the script parser words it. The object itself is the page's to get right.
std::variant<Invocation, CommandMessage> InvocationOf(const Command& command, const std::string& paramsJson,
                                                      const std::string& path)
{
    std::string error;
    // An empty text stands for {}, so every parameter keeps its default.
    const auto members = ParseFlatObject(paramsJson.empty() ? std::string("{}") : paramsJson, &error);
    // Text that is no flat object is the page's error, not the user's, and throws.
    if (!members)
        throw std::invalid_argument("the parameters of " + std::string(command.Name()) + ": " + error);
    // Defaults first, so each member only overrides the parameter it names.
    Invocation invocation = command.Defaults(path);
    const std::vector<ParameterInfo> parameters = command.Parameters();
    const std::string name(command.Name());
    // The members come in the map's key order, so when several are wrong the refusal names the
    // first by key, not the first in the text.
    for (const auto& member : *members) {
        // Named, not bound: older compilers capture no structured binding.
        const std::string& key = member.first;
        const JsonScalar& value = member.second;
        const auto parameter = std::find_if(parameters.begin(), parameters.end(),
                                            [&key](const ParameterInfo& info) { return info.name == key; });
        if (parameter == parameters.end())
            return CommandMessage{CommandMessage::Kind::UnknownParameter, {}, {name, QuotedWord(key)}};
        // k is the parameter's position, the index SetText and SetValue take.
        const std::size_t k = static_cast<std::size_t>(parameter - parameters.begin());
        if (parameter->kind == ParameterKind::Text) {
            // A text parameter takes a JSON string, read as the script reads it.
            const std::string text = value.kind == JsonScalar::Kind::Text     ? value.text
                                     : value.kind == JsonScalar::Kind::Number ? JsonWriter().Number(value.number).Take()
                                                                              : std::string();
            // A number given to a text parameter is written back as JsonWriter writes it, 3 as 3;
            // true, false and null become the empty text. A refusal from SetText comes back as
            // TextRefused, with SetText's reason as its detail.
            if (auto refusal = invocation.SetText(k, text)) {
                CommandMessage message{CommandMessage::Kind::TextRefused, {}, {name, key}};
                message.detail.push_back(std::move(*refusal));
                return message;
            }
            continue;
        }
        const std::vector<std::string_view>& choices = parameter->choices;
        // true picks the first word and false the second, whatever the words are; a bool for any
        // other parameter falls through and is refused below.
        if (value.kind == JsonScalar::Kind::Bool && choices.size() == 2) {
            // A yes/no choice (centre=yes|no) as true or false: yes comes first.
            invocation.SetValue(k, value.truth ? 0 : 1);
            continue;
        }
        // How a refused value is quoted back: a text as given, a number as JsonWriter writes it,
        // anything else as ?.
        const std::string shown = value.kind == JsonScalar::Kind::Text     ? value.text
                                  : value.kind == JsonScalar::Kind::Number ? JsonWriter().Number(value.number).Take()
                                                                           : std::string("?");
        // A word found among the choices sets its index; a text that is no word falls through and,
        // not being a number, is refused below.
        if (value.kind == JsonScalar::Kind::Text && !choices.empty()) {
            const auto word = std::find(choices.begin(), choices.end(), value.text);
            if (word != choices.end()) {
                invocation.SetValue(k, static_cast<int>(word - choices.begin()));
                continue;
            }
        }
        // whole holds only for numbers without a fraction: 4 and -3 are whole, 2.5 is not.
        const bool whole = value.kind == JsonScalar::Kind::Number && value.number == std::trunc(value.number);
        // Checked before any choice test, so 3000000000 is refused as BeyondInt32 even for a
        // choice parameter.
        if (whole && (value.number < std::numeric_limits<int>::min() || value.number > std::numeric_limits<int>::max()))
            return CommandMessage{CommandMessage::Kind::BeyondInt32, {}, {name, QuotedWord(key + "=" + shown)}};
        // A whole number sets a numeric parameter as it is, and a choice parameter only when it
        // indexes a word: with choices yes and no, 1 picks no and 2 goes on to NotAChoice.
        if (whole && (choices.empty() || (value.number >= 0 && value.number < static_cast<double>(choices.size())))) {
            invocation.SetValue(k, static_cast<int>(value.number));
            continue;
        }
        // A choice parameter refuses what is left, with its words listed after the key.
        if (!choices.empty()) {
            CommandMessage message{CommandMessage::Kind::NotAChoice, {}, {name, QuotedWord(key + "=" + shown), key}};
            message.texts.insert(message.texts.end(), choices.begin(), choices.end());
            return message;
        }
        // A numeric parameter refuses what is left as no integer: 2.5, a text, or true or false.
        return CommandMessage{CommandMessage::Kind::NotAnInteger, {}, {name, QuotedWord(key + "=" + shown), shown}};
    }
    return invocation;
}

// The invocation, or std::invalid_argument for parameters the page got wrong.
Invocation ValidInvocation(const Command& command, const std::string& paramsJson)
{
    // Checks parameters for a view rather than a run, so no path is given, and any refusal is the
    // page's error.
    auto invocation = InvocationOf(command, paramsJson, {});
    if (const auto* message = std::get_if<CommandMessage>(&invocation))
        throw std::invalid_argument(message->Text());
    return std::get<Invocation>(std::move(invocation));
}

// The spectrum view's options from the page's JSON, with the zoom and the
// room the picture is fitted into.
struct ViewRequest {
    // The view's own options, read from the words of export view.
    ViewOptions options;
    // The magnification; 0 asks SpectrumView to fit the view into fitWidth by fitHeight.
    int zoom = 1;
    // The room to fit into; when zoom is 0 and either side is 0 the scale stays 1.
    int fitWidth = 0;
    int fitHeight = 0;
};

// zoom, fitWidth and fitHeight must be numbers and are truncated to int. Every other member goes
// through export view's parameter reading, so its words and refusals are the command's. Any
// refusal gives nothing, which each caller turns into an exception.
std::optional<ViewRequest> ViewRequestOf(const std::string& json)
{
    const auto members = ParseFlatObject(json.empty() ? std::string("{}") : json);
    if (!members)
        return std::nullopt;
    const Command& exportView = commands::ExportView();
    std::map<std::string, JsonScalar> choices;
    ViewRequest request;
    for (const auto& [name, value] : *members) {
        if (name == "zoom" || name == "fitWidth" || name == "fitHeight") {
            if (value.kind != JsonScalar::Kind::Number)
                return std::nullopt;
            (name == "zoom"       ? request.zoom
             : name == "fitWidth" ? request.fitWidth
                                  : request.fitHeight) = static_cast<int>(value.number);
        } else {
            choices[name] = value;
        }
    }
    // The other options are the words of `export view`.
    JsonWriter params;
    params.BeginObject();
    for (const auto& [name, value] : choices) {
        params.Key(name);
        // A null member falls to the last branch and is written as 0, the number JsonScalar starts
        // with.
        if (value.kind == JsonScalar::Kind::Text)
            params.String(value.text);
        else if (value.kind == JsonScalar::Kind::Bool)
            params.Bool(value.truth);
        else
            params.Number(value.number);
    }
    params.EndObject();
    // The rebuilt object goes through InvocationOf, so the options are checked exactly as export
    // view's parameters are.
    const auto invocation = InvocationOf(exportView, params.Text(), {});
    if (!std::holds_alternative<Invocation>(invocation))
        return std::nullopt;
    const ExportViewParams& p = std::get<Invocation>(invocation).Params<ExportViewParams>();
    // centre is a yes/no choice with yes first, so index 0 means centred.
    request.options = {p.quantity, p.centre == 0, p.channel, p.of};
    // Zoom is kept within 0..16: -2 becomes 0, a fit to the room, and 40 becomes 16.
    request.zoom = std::clamp(request.zoom, 0, 16);
    return request;
}

} // namespace

// A script run kept between the page's calls, from BeginScript until the next BeginScript or Start
// replaces it.
struct WebSession::ScriptRun {
    std::string name;
    ScriptParseResult script;
    // The index of the next command to run, which is also how many have run.
    std::size_t next = 0;
    bool done = false;
    // Cleared by the first refusal or failure and not set again within the run.
    bool ok = true;
    // The desktop's closing message: where the run stopped, then the notes.
    std::optional<BilingualText> stop;
    std::vector<BilingualText> notes;
    // The Answer of the last command run, embedded as it is in each ScriptAnswer.
    std::string lastAnswer;
};

WebSession::WebSession(std::string folder) : folder_(std::move(folder))
{
    // An empty folder means the current directory, or / when that cannot be had.
    if (folder_.empty()) {
        std::error_code error;
        folder_ = std::filesystem::current_path(error).string();
        if (error || folder_.empty())
            folder_ = "/";
    }
    // Opens go through LoadPicture, so files the page provided are found before the file system.
    context_.loadPicture = [this](const std::string& path, OpenFit fit) { return LoadPicture(path, fit); };
    Start();
}

WebSession::~WebSession()
{
    // The preview goes first; the store's hook, which captures this, is cleared before
    // FinishWarmUp is called on the store.
    preview_.reset();
    if (store_) {
        store_->OnResultPublished = nullptr;
        store_->FinishWarmUp();
    }
}

void WebSession::Start()
{
    // What refers to the old store goes before it: the preview is ended and the history, made from
    // the store, is dropped.
    EndPreview();
    undo_.reset();
    // The diffuse generator starts from the seed every run of a program starts from.
    SharedRandom().seed(std::minstd_rand::default_seed);
    // A new record, so the history lines and the script start empty.
    record_ = std::make_unique<SessionRecord>();
    // The old store goes first: a WebAssembly memory that grew never shrinks.
    store_.reset();
    store_ = std::make_unique<PictureStore>();
    // RunRecorded sets fftRunning_ only while fft runs, so a result published then marks the lower
    // box as a spectrum and any other result clears the mark.
    store_->OnResultPublished = [this] { resultIsSpectrum_ = fftRunning_; };
    // The history is made after the store it works on, from that store.
    undo_ = std::make_unique<UndoHistory>(*store_);
    // The snapshot falls due after the answer, as the desktop takes it once the result is shown.
    undo_->DeferCapture = true;
    resultIsSpectrum_ = false;
    fftRunning_ = false;
    namesAfterStep_.clear();
    nameBeforeSteps_.clear();
    undoNotice_.reset();
    originalFills_.clear();
    processedFills_.clear();
    // One grid per channel 0 to 2 for each box, in the order GridCells indexes them by.
    upperGrids_ = {ListingGrid(0), ListingGrid(1), ListingGrid(2)};
    lowerGrids_ = {ListingGrid(0), ListingGrid(1), ListingGrid(2)};
    // Dialog forms and any script run belong to the old session and go with it.
    forms_.clear();
    script_.reset();
}

std::string WebSession::Reset()
{
    Start();
    return State();
}

// The snapshot DeferCapture held back is taken here, once the page has shown the answer.
void WebSession::Idle() { undo_->CaptureDue(); }

void WebSession::WarmUp() { StartWarmUp(*store_); }

std::string WebSession::Declarations() { return DeclarationsJson(); }

void WebSession::SetWriters(PngWriter png, JpegWriter jpeg)
{
    context_.writePng = std::move(png);
    context_.writeJpeg = std::move(jpeg);
}

std::string WebSession::Absolute(const std::string& name) const
{
    std::filesystem::path path(name);
    if (path.is_relative())
        path = std::filesystem::path(folder_) / path;
    return path.lexically_normal().string();
}

Result<Bitmap> WebSession::LoadPicture(const std::string& path, OpenFit fit) const
{
    // Provided files are keyed by absolute path; a path not provided is read from the file system
    // as given.
    const auto given = files_.find(Absolute(path));
    if (given == files_.end())
        return LoadBmpFile(path, fit);
    if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&given->second.content)) {
        // Provided bytes are checked as a file from disk would be: empty, then larger than
        // MaxPictureFileBytes, then decoded.
        if (bytes->empty())
            return Refused(FileReason::Kind::Empty);
        if (bytes->size() > MaxPictureFileBytes)
            return Refused(FileReason::Kind::FileTooLarge, {static_cast<long long>(bytes->size())});
        return DecodeBmpBytes(*bytes, fit);
    }
    // A provided RGBA picture needs no decoding, only the size checks an open makes.
    return Fitted(std::get<Bitmap>(given->second.content), fit);
}

std::string WebSession::ProvideBmp(const std::string& name, std::vector<std::uint8_t> bytes)
{
    const std::string path = Absolute(name);
    // A second file of the same path replaces the first; nothing is checked until an open reads
    // it.
    files_[path] = {std::move(bytes)};
    return JsonWriter().BeginObject().Member("ok", true).Member("path", path).EndObject().Take();
}

std::string WebSession::ProvideRgba(const std::string& name, int width, int height, std::span<const std::uint8_t> rgba)
{
    // The byte count must be exactly width * height * 4: a 2 x 3 picture needs 24 bytes.
    if (width < 0 || height < 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        throw std::invalid_argument("the RGBA bytes do not hold a " + std::to_string(width) + " x " +
                                    std::to_string(height) + " picture");
    const std::string path = Absolute(name);
    files_[path] = {BitmapOfRgba(width, height, rgba)};
    return JsonWriter().BeginObject().Member("ok", true).Member("path", path).EndObject().Take();
}

// Later reads of that path go to the file system again.
void WebSession::ForgetFile(const std::string& name) { files_.erase(Absolute(name)); }

std::string WebSession::OpenBmp(const std::string& name, std::vector<std::uint8_t> bytes, const std::string& fit)
{
    // The answer of providing is dropped; the open's answer is the one returned.
    ProvideBmp(name, std::move(bytes));
    return Open(name, fit);
}

std::string WebSession::OpenRgba(const std::string& name, int width, int height, std::span<const std::uint8_t> rgba,
                                 const std::string& fit)
{
    ProvideRgba(name, width, height, rgba);
    return Open(name, fit);
}

std::string WebSession::Open(const std::string& name, const std::string& fit)
{
    const std::optional<OpenFit> how = FitOf(fit);
    // A bad fit word is refused before the open runs, naming no and shrink as the words allowed.
    if (!how)
        return MessageAnswer({CommandMessage::Kind::NotAChoice, {}, {"open", "fit=" + fit, "fit", "no", "shrink"}});
    return RunAnswered(commands::Open()({Absolute(name), *how}));
}

std::string WebSession::Save(const std::string& name) { return RunAnswered(commands::Save()({Absolute(name)})); }

std::optional<std::vector<std::uint8_t>> WebSession::ResultBmp() const
{
    // An empty result gives nothing; any other is encoded as a 24-bit BMP.
    if (store_->ResultPicture().IsEmpty())
        return std::nullopt;
    return EncodeBmp24(store_->ResultPicture());
}

std::optional<std::vector<std::uint8_t>> WebSession::ReadFile(const std::string& name) const
{
    const std::string path = Absolute(name);
    const auto given = files_.find(path);
    // Provided bytes come first; a provided RGBA picture has no bytes, so its path is read from
    // the file system like any other.
    if (given != files_.end())
        if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&given->second.content))
            return *bytes;
    // Reading stops at MaxPictureFileBytes, and any failure gives nothing.
    Result<std::vector<std::uint8_t>> file = ReadWholeFile(path, MaxPictureFileBytes);
    if (!file.ok())
        return std::nullopt;
    return std::move(file).value();
}

std::string WebSession::ErrorAnswer(const std::string& kind, const std::string& zh, const std::string& en,
                                    const std::string& batch)
{
    JsonWriter json;
    json.BeginObject().Member("ok", false).Member("outcome", "failed").Key("message");
    // An empty batch line falls back to the English words.
    WriteMessage(json, kind, zh, en, batch.empty() ? en : batch);
    // Even a refusal carries the whole state, so the page can redraw from any answer.
    json.Key("state").Raw(StateJson()).EndObject();
    return json.Take();
}

std::string WebSession::MessageAnswer(const CommandMessage& message)
{
    return ErrorAnswer(std::string(KindName(message.kind)), CommandMessageText(message, TextLanguage::Chinese),
                       CommandMessageText(message, TextLanguage::English), message.Text());
}

std::string WebSession::RunCommand(const std::string& name, const std::string& paramsJson, const std::string& path)
{
    // An unknown command and a missing path are refused before the parameters are read.
    const Command* command = FindCommand(name);
    if (command == nullptr)
        return MessageAnswer({CommandMessage::Kind::UnknownCommand, {}, {QuotedWord(name)}});
    if (command->TakesPath() && path.empty())
        return MessageAnswer({CommandMessage::Kind::MissingPath, {}, {name}});
    // Only a command that takes a path gets one, made absolute; for any other the path is ignored.
    auto invocation = InvocationOf(*command, paramsJson, command->TakesPath() ? Absolute(path) : std::string());
    if (const auto* message = std::get_if<CommandMessage>(&invocation))
        return MessageAnswer(*message);
    return RunAnswered(std::get<Invocation>(std::move(invocation)));
}

std::variant<Invocation, std::string> WebSession::ParseOneLine(const std::string& line)
{
    const ScriptParseResult parsed = ParseScript(line);
    if (!parsed.ok)
        return MessageAnswer(parsed.reason);
    // A line with no command or with several is refused, since one call runs one step.
    if (parsed.commands.size() != 1) {
        const std::string count = std::to_string(parsed.commands.size());
        return ErrorAnswer("NotOneCommand", WithArguments("一次运行一条命令（这里有 %1 条）", {count}),
                           WithArguments("one command at a time (this text holds %1)", {count}));
    }
    Invocation invocation = parsed.commands.front().invocation;
    // A path in the line is taken from folder_, as paths from the page are.
    if (invocation.command().TakesPath())
        invocation.SetPath(Absolute(invocation.Path()));
    return invocation;
}

std::string WebSession::Run(const std::string& line)
{
    std::variant<Invocation, std::string> parsed = ParseOneLine(line);
    if (auto* refusal = std::get_if<std::string>(&parsed))
        return std::move(*refusal);
    return RunAnswered(std::move(std::get<Invocation>(parsed)));
}

std::string WebSession::Undo() { return RunAnswered(commands::Undo()({})); }

std::string WebSession::Redo() { return RunAnswered(commands::Redo()({})); }

std::string WebSession::JumpTo(int position)
{
    std::string answer;
    // Negative positions count as 0, the state before every kept step.
    position = std::max(position, 0);
    // Undoes while above the position, and redoes while below it and a redo remains: with 5 levels
    // and position 2 this undoes three times.
    while (position < undo_->UndoLevels() || (position > undo_->UndoLevels() && undo_->CanRedo())) {
        const bool back = position < undo_->UndoLevels();
        const Invocation step = back ? commands::Undo()({}) : commands::Redo()({});
        const CommandOutcome outcome = RunRecorded(step);
        answer = Answer(step, outcome);
        // The first failing step ends the jump, answered as it failed.
        if (!outcome.IsOk())
            return answer;
    }
    // With no step needed, the answer is a plain ok with the state.
    return answer.empty() ? JsonWriter()
                                .BeginObject()
                                .Member("ok", true)
                                .Member("outcome", "ok")
                                .Key("state")
                                .Raw(StateJson())
                                .EndObject()
                                .Take()
                          : answer;
}

std::string WebSession::RunAnswered(Invocation invocation)
{
    const CommandOutcome outcome = RunRecorded(invocation);
    return Answer(invocation, outcome);
}

CommandOutcome WebSession::RunRecorded(const Invocation& invocation)
{
    // The flag the published-result hook reads, true only while fft runs.
    fftRunning_ = &invocation.command() == &commands::Fft();
    // Taken before the run; SourceName also lets go of the names of steps the history has dropped.
    const std::string nameBefore = SourceName();
    const int levelsBefore = undo_->UndoLevels();
    // The time recorded covers only the run through the history.
    const auto start = std::chrono::steady_clock::now();
    const CommandOutcome outcome = undo_->Run(invocation, context_);
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    fftRunning_ = false;
    const Command& command = invocation.command();
    // An undo or redo can bring back any earlier result, so the spectrum mark is found again from
    // the kept steps, newest first: open, use-result and crop are passed over and the first other
    // step decides. With no such step the lower box shows no spectrum.
    if (outcome.IsOk() && command.Move() != HistoryMove::None) {
        // The lower box shows a spectrum when the last step that drew was fft.
        resultIsSpectrum_ = false;
        for (int k = 0; const Invocation* step = undo_->StepBack(k); ++k) {
            if (&step->command() == &commands::Open() || &step->command() == &commands::UseResult() ||
                &step->command() == &commands::Crop())
                continue;
            resultIsSpectrum_ = &step->command() == &commands::Fft();
            break;
        }
    }
    // The source name follows the step that ran, or is trimmed after a step that dropped later
    // ones.
    FollowSourceName(invocation, outcome, levelsBefore, nameBefore);
    // What ran is recorded; a closed gate, a failure or a press that left the
    // store unchanged did nothing to replay.
    if (outcome.kind == CommandOutcome::Kind::Ok)
        record_->Record(invocation, milliseconds);
    // The shortage notice is taken from the history once and held until the next Answer writes it.
    if (undo_->TakeShortageNotice())
        undoNotice_ = UndoShortageMessage(TextLanguage::Chinese);
    return outcome;
}

std::string WebSession::Answer(const Invocation& invocation, const CommandOutcome& outcome)
{
    const Command& command = invocation.command();
    JsonWriter json;
    json.BeginObject()
        .Member("ok", outcome.IsOk())
        .Member("outcome", OutcomeName(outcome.kind))
        .Member("command", command.Name())
        .Member("line", FormatCommandLine(invocation));
    // Every outcome other than Ok carries a message, an unchanged one included.
    if (outcome.kind != CommandOutcome::Kind::Ok) {
        json.Key("message");
        WriteOutcomeMessage(json, outcome);
    }
    // A closed gate is also marked as a warning.
    if (outcome.kind == CommandOutcome::Kind::GateClosed)
        json.Member("warning", true);
    // A picture too large to open carries its size, read from the reason's first two numbers as
    // Fitted records them. When it can be reduced, the fitted size and the question in both
    // languages come too, so the page can ask and open again with shrink.
    if (outcome.fileError && outcome.fileError->reason.kind == FileReason::Kind::TooLarge) {
        const FileReason& reason = outcome.fileError->reason;
        const long long width = reason.Number(0);
        const long long height = reason.Number(1);
        const bool reducible = CanReduceToFit(width, height);
        json.Key("tooLarge")
            .BeginObject()
            .Member("width", width)
            .Member("height", height)
            .Member("canReduce", reducible);
        if (reducible) {
            const PictureSize fitted = FittedSize(static_cast<int>(width), static_cast<int>(height));
            const std::string name = FileNameOf(outcome.fileError->path);
            json.Key("fitted").BeginObject().Member("width", fitted.width).Member("height", fitted.height).EndObject();
            json.Key("question")
                .BeginObject()
                .Member("zh", ReduceQuestion(name, width, height, fitted.width, fitted.height, TextLanguage::Chinese))
                .Member("en", ReduceQuestion(name, width, height, fitted.width, fitted.height, TextLanguage::English))
                .EndObject();
        }
        json.EndObject();
    }
    const bool ran = outcome.kind == CommandOutcome::Kind::Ok;
    // Nothing changed unless the command ran; an undo or redo may have changed any part, so all
    // are marked; any other command marks what it declares it writes.
    const StorePart parts = !ran                                  ? StorePart::Nothing
                            : command.Move() != HistoryMove::None ? StorePart::All
                                                                  : command.Writes();
    json.Key("changed")
        .BeginObject()
        .Member("source", Includes(parts, StorePart::Source))
        .Member("values", Includes(parts, StorePart::Values))
        .Member("spectrum", Includes(parts, StorePart::Spectrum))
        .Member("result", Includes(parts, StorePart::Pictures))
        .Member("history", ran)
        .EndObject();
    json.Key("files").BeginArray();
    // Only a command that ran and writes a file lists it; save lists the path with the default
    // extension it saves under.
    if (ran && WritesFile(command))
        json.String(&command == &commands::Save() ? WithDefaultExtension(invocation.Path()) : invocation.Path());
    json.EndArray();
    // The notice is written once and then cleared.
    if (undoNotice_) {
        json.Key("notice");
        WriteMessage(json, "UndoShortage", UndoShortageMessage(TextLanguage::Chinese),
                     UndoShortageMessage(TextLanguage::English), "");
        undoNotice_.reset();
    }
    // Every answer ends with the whole state.
    json.Key("state").Raw(StateJson()).EndObject();
    return json.Take();
}

std::string WebSession::LookAnswer(const CommandOutcome& outcome)
{
    // A look is no step: the history, the record and the upper box stay; the
    // lower box shows the look, or again the state before it.
    JsonWriter json;
    json.BeginObject()
        .Member("ok", outcome.IsOk())
        .Member("outcome", OutcomeName(outcome.kind))
        .Member("showing", preview_ != nullptr && preview_->Showing());
    if (outcome.kind != CommandOutcome::Kind::Ok) {
        json.Key("message");
        WriteOutcomeMessage(json, outcome);
    }
    json.Key("state").Raw(StateJson()).EndObject();
    return json.Take();
}

std::string WebSession::SourceName()
{
    // Steps the history let go of are the oldest: their names go with them.
    const std::size_t kept = static_cast<std::size_t>(undo_->UndoLevels() + undo_->RedoLevels());
    // namesAfterStep_ holds the name after each kept step. When the history has let go of its
    // oldest steps, the names in front go and the last of them becomes the name before all steps:
    // 5 names with 3 kept drop two and keep the second as nameBeforeSteps_.
    if (namesAfterStep_.size() > kept) {
        const std::size_t gone = namesAfterStep_.size() - kept;
        nameBeforeSteps_ = namesAfterStep_[gone - 1];
        namesAfterStep_.erase(namesAfterStep_.begin(), namesAfterStep_.begin() + static_cast<std::ptrdiff_t>(gone));
    }
    const int level = undo_->UndoLevels();
    // The name after the current step, or the name before any step at level 0.
    return level > 0 ? namesAfterStep_[static_cast<std::size_t>(level - 1)] : nameBeforeSteps_;
}

void WebSession::FollowSourceName(const Invocation& invocation, const CommandOutcome& outcome, int levelsBefore,
                                  const std::string& nameBefore)
{
    const Command& command = invocation.command();
    const std::size_t kept = static_cast<std::size_t>(undo_->UndoLevels() + undo_->RedoLevels());
    // A step that made an undo level drops the names of redo steps beyond levelsBefore and adds
    // its own: open names the file, use-result clears the name, and any other step keeps the name
    // it had.
    if (outcome.kind == CommandOutcome::Kind::Ok && MakesUndoStep(command)) {
        std::string name = nameBefore;
        if (&command == &commands::Open())
            name = FileNameOf(invocation.Path());
        else if (&command == &commands::UseResult())
            name.clear();
        namesAfterStep_.resize(static_cast<std::size_t>(levelsBefore));
        namesAfterStep_.push_back(name);
    } else if (namesAfterStep_.size() > kept) {
        // An undo that could not run a step again dropped the steps after it.
        namesAfterStep_.resize(kept);
    }
}

std::string WebSession::State() const { return StateJson(); }

std::string WebSession::CurrentName() const
{
    // As SourceName gives it, without letting go of the names of the steps
    // the history no longer keeps.
    const std::size_t kept = static_cast<std::size_t>(undo_->UndoLevels() + undo_->RedoLevels());
    // The gone names are skipped in place instead of dropped: 5 names with 3 kept and level 2 give
    // namesAfterStep_[3].
    const std::size_t gone = namesAfterStep_.size() > kept ? namesAfterStep_.size() - kept : 0;
    const std::size_t level = static_cast<std::size_t>(undo_->UndoLevels());
    if (level > 0)
        return namesAfterStep_[gone + level - 1];
    // With no current step, the last skipped name stands for the state before the kept steps.
    return gone > 0 ? namesAfterStep_[gone - 1] : nameBeforeSteps_;
}

std::string WebSession::StateJson() const
{
    const PictureStore& store = *store_;
    // The transform block for the store's present size.
    const TransformBlock block = TransformBlockOf(store.Width(), store.Height());
    const std::string name = CurrentName();
    JsonWriter json;
    json.BeginObject();
    json.Key("source")
        .BeginObject()
        .Member("width", store.Width())
        .Member("height", store.Height())
        .Member("name", name)
        .EndObject();
    json.Key("result")
        .BeginObject()
        .Member("width", store.ResultPicture().Width())
        .Member("height", store.ResultPicture().Height())
        .Member("empty", store.ResultPicture().IsEmpty())
        .Member("isSpectrum", resultIsSpectrum_)
        .EndObject();
    json.Key("work")
        .BeginObject()
        .Member("width", store.WorkBitmap.Width())
        .Member("height", store.WorkBitmap.Height())
        .EndObject();
    json.Key("block").BeginObject().Member("w", block.w).Member("h", block.h).EndObject();
    // The done flags count as set when non-zero, and spectrumStale is false whenever no fft is
    // done.
    json.Key("flags")
        .BeginObject()
        .Member("fft", store.FftDone != 0)
        .Member("dct", store.DctDone != 0)
        .Member("walsh", store.WalshDone != 0)
        .Member("equalised", store.Equalised)
        .Member("coefficients", FlagName(store.CoefficientsHeld))
        .Key("spectrumBlock")
        .BeginObject()
        .Member("w", store.SpectrumBlock.w)
        .Member("h", store.SpectrumBlock.h)
        .EndObject()
        .Member("spectrumStale", store.FftDone != 0 && SpectrumIsStale(store))
        .EndObject();
    json.Key("buttons").BeginObject();
    // Each main button by name, enabled as MainButtonEnabled judges it from the store.
    for (const MainButton& button : MainButtons())
        json.Member(button.name, MainButtonEnabled(button, store));
    json.EndObject();
    // Use-result is always offered; copy-result only when there is a result.
    json.Key("menu")
        .BeginObject()
        .Member("UNDO", undo_->CanUndo())
        .Member("REDO", undo_->CanRedo())
        .Member("COPYRESULT", !store.ResultPicture().IsEmpty())
        .Member("USERESULT", true)
        .EndObject();
    json.Key("gates").BeginObject();
    // Only commands with a gate are listed, each with whether its gate is open.
    for (const Command* command : AllCommands())
        if (command->Gate() != TransformFlag::None)
            json.Member(command->Name(), GateOpen(store, *command));
    json.EndObject();
    // Each record line with its time in milliseconds.
    const auto lines = [&json](std::string_view key, const std::vector<SessionRecord::Line>& list) {
        json.Key(key).BeginArray();
        for (const SessionRecord::Line& line : list)
            json.BeginObject().Member("text", line.text).Member("ms", line.milliseconds).EndObject();
        json.EndArray();
    };
    json.Key("history")
        .BeginObject()
        .Member("undoLevels", undo_->UndoLevels())
        .Member("redoLevels", undo_->RedoLevels())
        .Member("canUndo", undo_->CanUndo())
        .Member("canRedo", undo_->CanRedo());
    // The record's lines as a whole, those of the current position, and those a redo would bring
    // back.
    lines("lines", record_->Lines());
    lines("current", record_->CurrentLines());
    lines("redo", record_->RedoLines());
    json.EndObject();
    json.Member("script", record_->ScriptText());
    json.EndObject();
    return json.Take();
}

// ---------------------------------------------------------------- scripts

std::string WebSession::BeginScript(const std::string& text, const std::string& name)
{
    // A new run replaces any run before it, done or not.
    script_ = std::make_unique<ScriptRun>();
    ScriptRun& run = *script_;
    run.name = name;
    const auto lineMessage = [&run](int line, const std::string& zh, const std::string& en) {
        return BilingualText{ScriptLineMessage(run.name, line, zh, TextLanguage::Chinese),
                             ScriptLineMessage(run.name, line, en, TextLanguage::English)};
    };
    // A script longer than MaxScriptBytes runs nothing and ends at once, with a stop message
    // giving its size.
    if (text.size() > MaxScriptBytes) {
        run.done = true;
        run.ok = false;
        const auto bytes = static_cast<long long>(text.size());
        run.stop = BilingualText{ScriptTooLargeMessage(name, bytes, TextLanguage::Chinese),
                                 ScriptTooLargeMessage(name, bytes, TextLanguage::English)};
        return ScriptAnswer(true);
    }
    // Checked as a whole first, as the batch runner does: a script error runs nothing.
    run.script = ParseScript(text);
    // A parse error ends the run before any command, its message placed at the failing line.
    if (!run.script.ok) {
        run.done = true;
        run.ok = false;
        run.stop = lineMessage(run.script.errorLine, CommandMessageText(run.script.reason, TextLanguage::Chinese),
                               CommandMessageText(run.script.reason, TextLanguage::English));
        return ScriptAnswer(true);
    }
    // Paths are made absolute once, before the first step.
    for (ScriptCommand& command : run.script.commands)
        if (command.invocation.command().TakesPath())
            command.invocation.SetPath(Absolute(command.invocation.Path()));
    // A script with no commands is done at once, ok and with nothing to say.
    run.done = run.script.commands.empty();
    return ScriptAnswer(run.done);
}

std::string WebSession::StepScript()
{
    // Stepping with no run is answered as a failure rather than thrown.
    if (!script_)
        return ErrorAnswer("NoScript", "没有正在运行的脚本", "no script is running");
    ScriptRun& run = *script_;
    // A finished run answers again as it ended and runs nothing.
    if (run.done)
        return ScriptAnswer(true);
    // While the run is not done, next lies within the commands.
    const ScriptCommand& command = run.script.commands[run.next];
    const CommandOutcome outcome = RunRecorded(command.invocation);
    run.lastAnswer = Answer(command.invocation, outcome);
    ++run.next;
    const auto lineMessage = [&](TextLanguage language) {
        return ScriptLineMessage(run.name, command.line, OutcomeText(outcome, language), language);
    };
    // An unchanged command is noted and the run goes on.
    if (outcome.kind == CommandOutcome::Kind::Unchanged)
        run.notes.push_back({lineMessage(TextLanguage::Chinese), lineMessage(TextLanguage::English)});
    // Any outcome that is not ok ends the run, its line message becoming the stop.
    if (!outcome.IsOk()) {
        run.ok = false;
        run.stop = BilingualText{lineMessage(TextLanguage::Chinese), lineMessage(TextLanguage::English)};
    }
    // Done once a command fails or the last one has run.
    run.done = !outcome.IsOk() || run.next == run.script.commands.size();
    return ScriptAnswer(run.done);
}

std::string WebSession::CancelScript()
{
    if (!script_)
        return ErrorAnswer("NoScript", "没有正在运行的脚本", "no script is running");
    ScriptRun& run = *script_;
    // A run already done keeps its own stop; cancelling it only answers again.
    if (!run.done) {
        // Between commands, never inside one.
        run.done = true;
        const int ran = static_cast<int>(run.next);
        // The stop names the last command run and how many of the count ran, or says that none
        // ran.
        if (ran == 0) {
            run.stop = BilingualText{ScriptStoppedBeforeFirstMessage(run.name, TextLanguage::Chinese),
                                     ScriptStoppedBeforeFirstMessage(run.name, TextLanguage::English)};
        } else {
            const ScriptCommand& last = run.script.commands[run.next - 1];
            const int count = static_cast<int>(run.script.commands.size());
            run.stop = BilingualText{
                ScriptStoppedMessage(run.name, last.line, last.invocation.Name(), ran, count, TextLanguage::Chinese),
                ScriptStoppedMessage(run.name, last.line, last.invocation.Name(), ran, count, TextLanguage::English)};
        }
    }
    return ScriptAnswer(true);
}

std::string WebSession::RunScript(const std::string& text, const std::string& name,
                                  const std::function<bool(const std::string& progressJson)>& onProgress)
{
    std::string answer = BeginScript(text, name);
    // done is tested before each step, so a script refused by BeginScript runs nothing.
    while (!script_->done) {
        const ScriptCommand& next = script_->script.commands[script_->next];
        // Progress names the command about to run: its index from 0, the count, its line and its
        // name.
        const std::string progress = JsonWriter()
                                         .BeginObject()
                                         .Member("index", static_cast<long long>(script_->next))
                                         .Member("count", static_cast<long long>(script_->script.commands.size()))
                                         .Member("line", next.line)
                                         .Member("command", next.invocation.Name())
                                         .EndObject()
                                         .Take();
        // A callback answering false cancels between commands; with no callback every command
        // runs.
        if (onProgress && !onProgress(progress))
            return CancelScript();
        answer = StepScript();
    }
    return answer;
}

std::string WebSession::ScriptAnswer(bool done)
{
    const ScriptRun& run = *script_;
    JsonWriter json;
    // index is how many commands have run.
    json.BeginObject()
        .Member("ok", run.ok)
        .Member("done", done)
        .Member("index", static_cast<long long>(run.next))
        .Member("count", static_cast<long long>(run.script.commands.size()));
    // The line and name of the last command run, once one has.
    if (run.next > 0) {
        const ScriptCommand& last = run.script.commands[run.next - 1];
        json.Member("line", last.line).Member("command", last.invocation.Name());
    }
    if (done) {
        // What the desktop shows once the run ends: where it stopped, then
        // what the commands that changed nothing said, one a line.
        std::vector<BilingualText> shown;
        if (run.stop)
            shown.push_back(*run.stop);
        shown.insert(shown.end(), run.notes.begin(), run.notes.end());
        // The stop comes first, then each note, one a line; ScriptStopped is used when the run
        // failed and ScriptNotes when it has only notes.
        if (!shown.empty()) {
            BilingualText joined;
            for (const BilingualText& text : shown) {
                joined.zh += (joined.zh.empty() ? "" : "\n") + text.zh;
                joined.en += (joined.en.empty() ? "" : "\n") + text.en;
            }
            json.Key("message");
            WriteMessage(json, run.ok ? "ScriptNotes" : "ScriptStopped", joined.zh, joined.en, joined.en);
        }
        // The notes are listed again one by one, so the page can show them apart from the stop.
        json.Key("notes").BeginArray();
        for (const BilingualText& note : run.notes) {
            json.BeginObject().Member("zh", note.zh).Member("en", note.en).EndObject();
        }
        json.EndArray();
    }
    // The last command's own answer is embedded whole.
    if (!run.lastAnswer.empty())
        json.Key("answer").Raw(run.lastAnswer);
    json.Key("state").Raw(StateJson()).EndObject();
    return json.Take();
}

// ---------------------------------------------------------------- pictures

std::vector<std::uint8_t> WebSession::Picture(const std::string& box) const
{
    // The lower box reads the result picture and the upper the opened one.
    return RgbaOf(IsLower(box) ? store_->ResultPicture() : store_->SourcePicture());
}

std::vector<std::int32_t> WebSession::ChannelValues(const std::string& box) const
{
    const bool lower = IsLower(box);
    // The lower values are sized by the work bitmap, the upper by the store.
    const ChannelArray& values = lower ? store_->DstPixels : store_->SrcPixels;
    const int width = lower ? store_->WorkBitmap.Width() : store_->Width();
    const int height = lower ? store_->WorkBitmap.Height() : store_->Height();
    std::vector<std::int32_t> listed;
    listed.reserve(static_cast<std::size_t>(width) * height * ChannelCount);
    for (int y = 0; y < height; ++y)
        listed.insert(listed.end(), values.Row(y), values.Row(y) + static_cast<std::size_t>(width) * ChannelCount);
    return listed;
}

std::string WebSession::PixelReadout(const std::string& box, int x, int y) const
{
    const PictureStore& store = *store_;
    JsonWriter json;
    json.BeginObject();
    // Writes the position and each channel's value at row y, column x.
    const auto values = [&](const ChannelArray& channels) {
        json.Member("x", x).Member("y", y).Key("values").BeginArray();
        for (int k = 0; k < ChannelCount; ++k)
            json.Integer(channels(y, x, k));
        json.EndArray();
    };
    // An upper point outside the picture gives an empty object.
    if (!IsLower(box)) {
        if (store.SourcePicture().Contains(x, y))
            values(store.SrcPixels);
        return json.EndObject().Take();
    }
    // A point outside the result, or at MaxSide or beyond, gives an empty object.
    if (!store.ResultPicture().Contains(x, y) || x >= MaxSide || y >= MaxSide)
        return json.EndObject().Take();
    const TransformBlock block = TransformBlockOf(store.Width(), store.Height());
    // Inside the transform block of a spectrum, the readout gives the spectrum entry instead of
    // the pixel values.
    if (resultIsSpectrum_ && x < block.w && y < block.h) {
        // The lower box shows trunc(0.02 |F|) of entry (u, v) = (x, y).
        json.Member("x", x).Member("y", y).Member("u", x).Member("v", y).Key("spectrum").BeginArray();
        for (int k = 0; k < ChannelCount; ++k) {
            // SpectrumBuf keeps each channel column by column: entry (u, v) lies at u * h + v, so
            // with h = 256 entry (2, 3) is at 515.
            const Complex entry =
                store.SpectrumBuf[static_cast<std::size_t>(k)][static_cast<std::size_t>(x) * block.h + y];
            // Each entry as [re, im].
            json.BeginArray().Number(entry.re).Number(entry.im).EndArray();
        }
        json.EndArray();
        return json.EndObject().Take();
    }
    values(store.DstPixels);
    return json.EndObject().Take();
}

std::string WebSession::Magnifier(const std::string& box, int x, int y, int columns, int rows) const
{
    // An odd number of cells each way, so the pixel lies in the middle.
    const auto odd = [](int count) { return std::max(1, count % 2 == 0 ? count - 1 : count); };
    // Counts are made odd and at least 1, then at most 255: 4 gives 3, 0 gives 1.
    columns = std::min(odd(columns), 255);
    rows = std::min(odd(rows), 255);
    JsonWriter json;
    json.BeginObject()
        .Member("box", IsLower(box) ? "lower" : "upper")
        .Member("x", x)
        .Member("y", y)
        .Member("columns", columns)
        .Member("rows", rows);
    // Both boxes are written at the same cells whichever box was asked for; box is only named
    // back.
    for (const bool lower : {false, true}) {
        const Bitmap& picture = lower ? store_->ResultPicture() : store_->SourcePicture();
        const ChannelArray& values = lower ? store_->DstPixels : store_->SrcPixels;
        json.Key(lower ? "lower" : "upper").BeginArray();
        for (int j = 0; j < rows; ++j) {
            json.BeginArray();
            for (int i = 0; i < columns; ++i) {
                // Cells centre on the pixel: with 3 columns, px runs from x - 1 to x + 1.
                const int px = x - columns / 2 + i;
                const int py = y - rows / 2 + j;
                // A cell outside the picture, or at MaxSide or beyond, is null.
                if (!picture.Contains(px, py) || px >= MaxSide || py >= MaxSide) {
                    json.Null();
                    continue;
                }
                const std::uint32_t colour = picture.Pixel(px, py);
                json.BeginObject().Key("rgb").BeginArray();
                json.Integer(Bitmap::Red(colour)).Integer(Bitmap::Green(colour)).Integer(Bitmap::Blue(colour));
                json.EndArray().Key("values").BeginArray();
                for (int k = 0; k < ChannelCount; ++k)
                    json.Integer(values(py, px, k));
                json.EndArray().EndObject();
            }
            json.EndArray();
        }
        json.EndArray();
    }
    return json.EndObject().Take();
}

// ---------------------------------------------------------------- views

std::string WebSession::SpectrumView(const std::string& optionsJson)
{
    const std::optional<ViewRequest> request = ViewRequestOf(optionsJson);
    if (!request)
        throw std::invalid_argument("not the spectrum view's options: " + optionsJson);
    const PictureStore& store = *store_;
    const ViewOptions& options = request->options;
    const bool coefficients = options.source == ViewSource::Coefficients;
    JsonWriter json;
    json.BeginObject();
    // Shown when the source is ready, and for a spectrum only when it is not stale.
    const bool shown = ViewSourceReady(store, options.source) && !(!coefficients && SpectrumIsStale(store));
    json.Member("shown", shown);
    if (!shown) {
        const TransformBlock kept = store.SpectrumBlock;
        const TransformBlock now = ViewBlock(store);
        // Why nothing is shown: no coefficients, no fft yet, or a stale spectrum; kept and now
        // give the spectrum's block and the block the store's size gives now.
        json.Member("reason", coefficients ? "noCoefficients" : store.FftDone == 0 ? "noSpectrum" : "stale");
        json.Key("kept").BeginObject().Member("w", kept.w).Member("h", kept.h).EndObject();
        json.Key("now").BeginObject().Member("w", now.w).Member("h", now.h).EndObject();
        return json.EndObject().Take();
    }
    const SpectrumPicture picture = BuildSpectrumView(store, options);
    // A zoom of 1 to 16 is the scale. Zoom 0 fits the view into the room, but not below 1/64: a
    // 512 x 512 view in 400 x 300 gets min(0.78125, 0.5859375) = 0.5859375. Without room the scale
    // is 1.
    double scale = request->zoom;
    if (request->zoom == 0)
        scale = request->fitWidth > 0 && request->fitHeight > 0
                    ? std::max(std::min(static_cast<double>(request->fitWidth) / picture.image.width,
                                        static_cast<double>(request->fitHeight) / picture.image.height),
                               1.0 / 64)
                    : 1.0;
    json.Member("width", picture.image.width)
        .Member("height", picture.image.height)
        .Member("channels", picture.image.channels)
        .Member("kind", !coefficients                                  ? "spectrum"
                        : store.CoefficientsHeld == TransformFlag::Dct ? "dct"
                                                                       : "walsh")
        .Member("centred", ViewCentred(options))
        .Member("scale", scale);
    // The low and high bounds of each channel the view holds.
    json.Key("low").BeginArray();
    for (int k = 0; k < picture.image.channels; ++k)
        json.Number(picture.low[static_cast<std::size_t>(k)]);
    json.EndArray().Key("high").BeginArray();
    for (int k = 0; k < picture.image.channels; ++k)
        json.Number(picture.high[static_cast<std::size_t>(k)]);
    json.EndArray();
    return json.EndObject().Take();
}

std::vector<std::uint8_t> WebSession::SpectrumViewPicture(const std::string& optionsJson)
{
    const std::optional<ViewRequest> request = ViewRequestOf(optionsJson);
    if (!request)
        throw std::invalid_argument("not the spectrum view's options: " + optionsJson);
    const PictureStore& store = *store_;
    const ViewOptions& options = request->options;
    // Nothing is built for a source not ready or a stale spectrum; the page gets an empty vector.
    if (!ViewSourceReady(store, options.source) || (options.source == ViewSource::Spectrum && SpectrumIsStale(store)))
        return {};
    return RgbaOf(BuildSpectrumView(store, options).image);
}

std::string WebSession::SpectrumReadout(const std::string& optionsJson, int x, int y)
{
    const std::optional<ViewRequest> request = ViewRequestOf(optionsJson);
    if (!request)
        throw std::invalid_argument("not the spectrum view's options: " + optionsJson);
    const PictureStore& store = *store_;
    const ViewOptions& options = request->options;
    JsonWriter json;
    json.BeginObject();
    const TransformBlock block = ViewBlock(store);
    // Nothing is read when the view is not shown or the point lies outside the view's block.
    if (!ViewSourceReady(store, options.source) || (options.source == ViewSource::Spectrum && SpectrumIsStale(store)) ||
        x < 0 || y < 0 || x >= block.w || y >= block.h)
        return json.EndObject().Take();
    // RGB reads channels 0 to 2; a single channel reads only its own number.
    const int first = options.channel == ViewChannel::Rgb ? 0 : static_cast<int>(options.channel);
    const int last = options.channel == ViewChannel::Rgb ? 2 : first;
    for (int channel = first; channel <= last; ++channel) {
        const Readout r = ReadoutAt(store, options, channel, x, y);
        // u, v and the distances are written once, from the first channel.
        if (channel == first)
            json.Member("u", r.u)
                .Member("v", r.v)
                .Member("cornerDistance", r.cornerDistance)
                .Member("centredDistance", r.centredDistance)
                .Key("channels")
                .BeginArray();
        json.BeginObject()
            .Member("channel", channel)
            .Member("re", r.entry.re)
            .Member("im", r.entry.im)
            .Member("magnitude", r.magnitude)
            .Member("phaseDegrees", r.phaseDegrees)
            .EndObject();
    }
    json.EndArray();
    return json.EndObject().Take();
}

std::string WebSession::TransferView(const std::string& command, const std::string& paramsJson)
{
    // Curves are drawn over the block for the store's present size.
    const TransformBlock block = TransformBlockOf(store_->Width(), store_->Height());
    TransferCurves shown;
    JsonWriter json;
    json.BeginObject().Member("w", block.w).Member("h", block.h);
    if (command == "frequency-filter") {
        // The parameters are checked as the command's own; a mistake throws.
        const Invocation invocation = ValidInvocation(commands::FrequencyFilter(), paramsJson);
        shown = FilterTransferCurves(invocation.Params<FrequencyFilterParams>(), block.w, block.h);
    } else if (command == "frequency-pseudo-colour") {
        const Invocation invocation = ValidInvocation(commands::FrequencyPseudoColour(), paramsJson);
        const auto& params = invocation.Params<FrequencyPseudoColourParams>();
        shown = PseudoColourTransferCurves(params, block.w, block.h);
        // The pseudo-colour filter also shows the zones its distance parameter sets for this
        // block.
        const PseudoColourZones zones(block.w, block.h, params.distance);
        json.Key("zones")
            .BeginObject()
            .Member("m", zones.m)
            .Member("nearLimit", zones.nearLimit)
            .Member("farLimit", zones.farLimit)
            .EndObject();
    } else {
        throw std::invalid_argument("no transfer function for " + command);
    }
    // Each curve as [d, h] points, with the largest value and the markers beside.
    json.Member("largest", shown.largest).Key("curves").BeginArray();
    for (const std::vector<CurvePoint>& curve : shown.curves) {
        json.BeginArray();
        for (const CurvePoint& point : curve)
            json.BeginArray().Number(point.d).Number(point.h).EndArray();
        json.EndArray();
    }
    json.EndArray().Key("markers").BeginArray();
    for (const double marker : shown.markers)
        json.Number(marker);
    json.EndArray();
    return json.EndObject().Take();
}

std::vector<std::uint8_t> WebSession::TransferPicture(const std::string& command, const std::string& paramsJson)
{
    const TransformBlock block = TransformBlockOf(store_->Width(), store_->Height());
    if (command == "frequency-filter") {
        const Invocation invocation = ValidInvocation(commands::FrequencyFilter(), paramsJson);
        // The picture is built by the global TransferPicture, not by this member.
        return RgbaOf(::TransferPicture(invocation.Params<FrequencyFilterParams>(), block.w, block.h));
    }
    if (command == "frequency-pseudo-colour") {
        const Invocation invocation = ValidInvocation(commands::FrequencyPseudoColour(), paramsJson);
        return RgbaOf(PseudoColourPicture(invocation.Params<FrequencyPseudoColourParams>(), block.w, block.h));
    }
    throw std::invalid_argument("no transfer function for " + command);
}

std::string WebSession::Histogram(const std::string& which)
{
    if (which != "original" && which != "processed")
        throw std::invalid_argument("no histogram button for " + which);
    // Each press adds a fill of the original histogram, whichever button it was.
    originalFills_.push_back(FillOriginalHistogram(*store_));
    // An empty processed picture adds nothing; the chart stays as it was.
    if (which == "processed")
        if (const std::optional<HistogramFractions> fractions = FillProcessedHistogram(*store_))
            processedFills_.push_back(*fractions);
    // The answer holds every fill so far.
    return Histograms();
}

std::string WebSession::Histograms() const
{
    JsonWriter json;
    json.BeginObject();
    for (const bool processed : {false, true}) {
        json.Key(processed ? "processed" : "original").BeginArray();
        // Each fill as its red, green and blue fractions.
        for (const HistogramFractions& fill : processed ? processedFills_ : originalFills_) {
            json.BeginObject();
            for (std::size_t k = 0; k < 3; ++k) {
                json.Key(k == 0 ? "red" : k == 1 ? "green" : "blue").BeginArray();
                // The single-precision fractions the charts draw, read back exactly.
                for (const float p : fill.p[k])
                    json.Number(p);
                json.EndArray();
            }
            json.EndObject();
        }
        json.EndArray();
    }
    return json.EndObject().Take();
}

std::string WebSession::FillGrids(const std::string& kind)
{
    const PictureStore& store = *store_;
    // The lower grids show channel values or the spectrum, by the button; the upper grids always
    // show the source values.
    if (kind == "spatial") {
        const ListingFill lower = ChannelListing(store.DstPixels, store.WorkBitmap.Width(), store.WorkBitmap.Height());
        for (ListingGrid& grid : lowerGrids_)
            grid.Show(lower);
    } else if (kind == "frequency") {
        const ListingFill lower = SpectrumListing(store);
        for (ListingGrid& grid : lowerGrids_)
            grid.Show(lower);
    } else {
        throw std::invalid_argument("no grid button for " + kind);
    }
    // The source values are listed over the work bitmap's size.
    const ListingFill upper = ChannelListing(store.SrcPixels, store.WorkBitmap.Width(), store.WorkBitmap.Height());
    for (ListingGrid& grid : upperGrids_)
        grid.Show(upper);
    JsonWriter json;
    json.BeginObject();
    for (const bool lower : {false, true}) {
        // Channel 0's grid gives the size for each box.
        const ListingGrid& grid = (lower ? lowerGrids_ : upperGrids_)[0];
        json.Key(lower ? "lower" : "upper")
            .BeginObject()
            .Member("columns", grid.Columns())
            .Member("rows", grid.Rows())
            .EndObject();
    }
    return json.EndObject().Take();
}

std::string WebSession::GridCells(const std::string& page, int channel, int r0, int r1, int c0, int c1) const
{
    // Only channels 0 to 2 have grids.
    if (channel < 0 || channel > 2)
        throw std::invalid_argument("no channel " + std::to_string(channel));
    const ListingGrid& grid = (IsLower(page) ? lowerGrids_ : upperGrids_)[static_cast<std::size_t>(channel)];
    // The bounds are inclusive and clamped to the grid; a range wholly outside gives an empty
    // array.
    r0 = std::max(r0, 0);
    c0 = std::max(c0, 0);
    r1 = std::min(r1, grid.Rows() - 1);
    c1 = std::min(c1, grid.Columns() - 1);
    JsonWriter json;
    json.BeginArray();
    for (int row = r0; row <= r1; ++row) {
        json.BeginArray();
        for (int column = c0; column <= c1; ++column)
            json.String(grid.CellText(column, row));
        json.EndArray();
    }
    return json.EndArray().Take();
}

// ---------------------------------------------------------------- dialogs

ParameterForm* WebSession::FormFor(const std::string& command)
{
    // A form is made once per command and kept until Start, so what was typed stays when the
    // dialog opens again.
    auto kept = forms_.find(command);
    if (kept != forms_.end())
        return kept->second.get();
    // A command with no form gives null, and callers throw.
    const FormSpec* spec = FormOf(command);
    if (spec == nullptr)
        return nullptr;
    return forms_.emplace(command, std::make_unique<ParameterForm>(*spec)).first->second.get();
}

std::string WebSession::DialogJson(const ParameterForm& form) const
{
    const FormSpec& spec = form.Spec();
    JsonWriter json;
    json.BeginObject().Member("command", spec.command).Member("form", spec.form).Key("controls").BeginArray();
    for (const ParameterForm::Control& control : form.Controls()) {
        json.BeginObject().Member("name", control.spec->name).Member("parameter", control.spec->parameter);
        // Spin edits show their text, value and present limits; radio groups their selected index
        // and item count.
        if (control.spec->kind == FormControlSpec::Kind::Spin)
            json.Member("kind", "spin")
                .Member("text", control.text)
                .Member("value", control.Value())
                .Member("min", control.minimum)
                .Member("max", control.maximum);
        else
            json.Member("kind", "radio").Member("index", control.index).Member("items", control.spec->items);
        json.EndObject();
    }
    json.EndArray();
    // The line the confirm button would run.
    json.Member("line", FormatCommandLine(form.Params()));
    return json.EndObject().Take();
}

std::string WebSession::Dialog(const std::string& command)
{
    ParameterForm* form = FormFor(command);
    if (form == nullptr)
        throw std::invalid_argument("no dialog for " + command);
    return DialogJson(*form);
}

std::string WebSession::DialogType(const std::string& command, const std::string& control, const std::string& text)
{
    ParameterForm* form = FormFor(command);
    // When the form refuses the typing, or the command has no form, the call throws.
    if (form == nullptr || !form->Type(control, text))
        throw std::invalid_argument("no spin edit " + control + " in the dialog of " + command);
    return DialogJson(*form);
}

std::string WebSession::DialogStep(const std::string& command, const std::string& control, int steps)
{
    ParameterForm* form = FormFor(command);
    if (form == nullptr || !form->Step(control, steps))
        throw std::invalid_argument("no spin edit " + control + " in the dialog of " + command);
    return DialogJson(*form);
}

std::string WebSession::DialogChoose(const std::string& command, const std::string& control, int index)
{
    ParameterForm* form = FormFor(command);
    if (form == nullptr || !form->Choose(control, index))
        throw std::invalid_argument("no item " + std::to_string(index) + " of " + control + " in the dialog of " +
                                    command);
    return DialogJson(*form);
}

std::string WebSession::DialogConfirm(const std::string& command)
{
    ParameterForm* form = FormFor(command);
    if (form == nullptr)
        throw std::invalid_argument("no dialog for " + command);
    // CommitAll runs before Params is read, so the command runs with what the form holds once
    // committed.
    form->CommitAll();
    return RunAnswered(form->Params());
}
