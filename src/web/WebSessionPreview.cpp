// The parts of the web session that serve a parameter dialog while it is open:
// its live preview, the curve of a point map and the spectrum view's aids,
// and the centred log display of the lower box's FFT.
#include "engine/commands/Commands.h"
#include "engine/commands/LivePreview.h"
#include "engine/core/TransformBlock.h"
#include "engine/explain/ConvolutionExplanation.h"
#include "engine/frequency/SpectrumAids.h"
#include "engine/point/MappingCurve.h"
#include "engine/views/FrequencyView.h"
#include "web/Json.h"
#include "web/WebSession.h"

#include <stdexcept>

// Throws invalid_argument when the command has no parameter dialog, so every dialog-driven call
// below refuses unknown commands the same way.
ParameterForm& WebSession::DialogForm(const std::string& command)
{
    ParameterForm* form = FormFor(command);
    if (form == nullptr)
        throw std::invalid_argument("no dialog for " + command);
    return *form;
}

// Does nothing without a preview. Whether a look was showing is read before the reset, because
// only a shown look changed resultIsSpectrum_, and only then is the flag put back to what it was
// before the look.
void WebSession::EndPreview()
{
    if (!preview_)
        return;
    const bool showing = preview_->Showing();
    // Destroying it takes the look back.
    preview_.reset();
    // Clearing the command makes the next look by any command start a new preview.
    previewCommand_.clear();
    if (showing)
        resultIsSpectrum_ = previewFromSpectrum_;
}

// The command is checked for preview before the current preview is ended, so a refused command
// leaves a running preview untouched. The new preview works over the undo history and remembers
// whether the box was showing a spectrum when it began.
std::string WebSession::PreviewBegin(const std::string& command)
{
    const ParameterForm& form = DialogForm(command);
    if (!LivePreview::CanPreview(form.Params().command()))
        throw std::invalid_argument("no live preview of " + command);
    EndPreview();
    preview_ = std::make_unique<LivePreview>(*undo_);
    previewCommand_ = command;
    previewFromSpectrum_ = resultIsSpectrum_;
    return JsonWriter().BeginObject().Member("ok", true).Key("state").Raw(StateJson()).EndObject().Take();
}

std::string WebSession::PreviewLook(const std::string& command)
{
    // A look for another command, or with no preview yet, starts a fresh preview first;
    // PreviewBegin's answer is not used here.
    if (!preview_ || previewCommand_ != command)
        PreviewBegin(command);
    // A command, undo or redo run since the last look took it back and moved
    // the store on: the next look starts from there.
    if (!preview_->Showing())
        previewFromSpectrum_ = resultIsSpectrum_;
    // Shows the dialog's current parameters over the store as it now stands.
    const CommandOutcome outcome = preview_->Show(DialogForm(command).Params(), context_);
    // A look is never the spectrum of an fft; without one the box shows again what it showed.
    resultIsSpectrum_ = preview_->Showing() ? false : previewFromSpectrum_;
    // The answer is LookAnswer's account of the look's outcome, not StateJson.
    return LookAnswer(outcome);
}

std::string WebSession::PreviewCancel()
{
    // Ends any preview and answers the state it leaves behind.
    EndPreview();
    return JsonWriter().BeginObject().Member("ok", true).Key("state").Raw(StateJson()).EndObject().Take();
}

std::string WebSession::PreviewCommit(const std::string& command)
{
    // The state before the dialog first, then the command as without a preview.
    EndPreview();
    // Because the preview is ended first, the confirmed command runs on the state the dialog
    // opened on, not on top of its own look.
    return DialogConfirm(command);
}

// Works as PreviewLook does, but takes its command and parameters from a command line instead of a
// dialog. A line that does not parse returns its refusal text before any preview is touched.
std::string WebSession::PreviewLookLine(const std::string& line)
{
    std::variant<Invocation, std::string> parsed = ParseOneLine(line);
    if (auto* refusal = std::get_if<std::string>(&parsed))
        return std::move(*refusal);
    const Invocation& invocation = std::get<Invocation>(parsed);
    const std::string command(invocation.command().Name());
    // The preview check comes before the running preview is ended, so a refused line leaves it in
    // place.
    if (!LivePreview::CanPreview(invocation.command()))
        throw std::invalid_argument("no live preview of " + command);
    if (!preview_ || previewCommand_ != command) {
        EndPreview();
        preview_ = std::make_unique<LivePreview>(*undo_);
        previewCommand_ = command;
        previewFromSpectrum_ = resultIsSpectrum_;
    }
    if (!preview_->Showing())
        previewFromSpectrum_ = resultIsSpectrum_;
    const CommandOutcome outcome = preview_->Show(invocation, context_);
    resultIsSpectrum_ = preview_->Showing() ? false : previewFromSpectrum_;
    return LookAnswer(outcome);
}

// Takes the look back, then runs the line exactly as an ordinary run of it would.
std::string WebSession::PreviewCommitLine(const std::string& line)
{
    EndPreview();
    return Run(line);
}

// Only parses the line; nothing is run and the store is unchanged. It answers the command's name
// and the line as the engine formats it, or the parse refusal text.
std::string WebSession::CheckLine(const std::string& line)
{
    std::variant<Invocation, std::string> parsed = ParseOneLine(line);
    if (auto* refusal = std::get_if<std::string>(&parsed))
        return std::move(*refusal);
    const Invocation& invocation = std::get<Invocation>(parsed);
    return JsonWriter()
        .BeginObject()
        .Member("ok", true)
        .Member("command", invocation.command().Name())
        .Member("line", FormatCommandLine(invocation))
        .EndObject()
        .Take();
}

// Each preset gives its two names, its kernel as text, its divisor, its offset and its border as
// the enum's integer value. Then follow the names of the three border kinds, in the order Zero,
// Replicate, Mirror.
std::string WebSession::ConvolutionPresetsJson()
{
    JsonWriter json;
    json.BeginObject().Key("presets").BeginArray();
    for (const ConvolutionPreset& preset : ConvolutionPresets())
        json.BeginObject()
            .Member("zh", preset.name.zh)
            .Member("en", preset.name.en)
            .Member("kernel", KernelText(preset.params.kernel))
            .Member("divisor", preset.params.divisor)
            .Member("offset", preset.params.offset)
            .Member("border", static_cast<int>(preset.params.border))
            .EndObject();
    json.EndArray().Key("borders").BeginArray();
    for (const ConvolutionBorder border :
         {ConvolutionBorder::Zero, ConvolutionBorder::Replicate, ConvolutionBorder::Mirror}) {
        const BilingualText name = BorderName(border);
        json.BeginObject().Member("zh", name.zh).Member("en", name.en).EndObject();
    }
    return json.EndArray().EndObject().Take();
}

std::string WebSession::MappingCurveJson(const std::string& command)
{
    // The command is recognised by the identity of its Command object, so only the linear and
    // nonlinear point maps have a curve; any other dialog throws.
    const Invocation params = DialogForm(command).Params();
    const Command& which = params.command();
    MappingCurve curve;
    if (&which == &commands::Linear())
        curve = LinearMappingCurve(params.Params<LinearGrayParams>());
    else if (&which == &commands::Nonlinear())
        curve = NonlinearMappingCurve(params.Params<NonlinearGrayParams>());
    else
        throw std::invalid_argument("no mapping curve of " + command);
    JsonWriter json;
    json.BeginObject().Member("runs", curve.runs).Key("stored").BeginArray();
    for (const std::int32_t value : curve.stored)
        json.Integer(value);
    json.EndArray().Key("shown").BeginArray();
    for (const int value : curve.shown)
        json.Integer(value);
    json.EndArray().Key("clipped").BeginArray();
    // "clipped" lists every input value from 0 to 255 that the curve clips.
    for (int x = 0; x < 256; ++x)
        if (curve.Clipped(x))
            json.Integer(x);
    return json.EndArray().EndObject().Take();
}

namespace {

// The filter's aids depend on its parameters alone. The pseudo-colour aids also need the transform
// block sized for the current store picture. Any other command throws.
SpectrumAids AidsOf(const Invocation& params, const PictureStore& store)
{
    const Command& which = params.command();
    if (&which == &commands::FrequencyFilter())
        return FilterSpectrumAids(params.Params<FrequencyFilterParams>());
    if (&which == &commands::FrequencyPseudoColour()) {
        const TransformBlock block = TransformBlockOf(store.Width(), store.Height());
        return PseudoColourSpectrumAids(params.Params<FrequencyPseudoColourParams>(), block.w, block.h);
    }
    throw std::invalid_argument("no spectrum aids of " + std::string(which.Name()));
}

} // namespace

// The distance rule, zones and radii are always written. The arcs are computed only for a positive
// view size and scale; otherwise "arcs" is an empty array.
std::string WebSession::SpectrumAidsJson(const std::string& command, int width, int height, bool centred, double scale)
{
    const SpectrumAids aids = AidsOf(DialogForm(command).Params(), *store_);
    JsonWriter json;
    json.BeginObject()
        .Member("distance", aids.distance == FilterDistance::Centred ? "centred" : "corner")
        .Member("zones", aids.zones)
        .Key("radii")
        .BeginArray();
    for (const double radius : aids.radii)
        json.Number(radius);
    json.EndArray().Key("arcs").BeginArray();
    // Each arc carries the index of the radius in "radii" that it draws, so the page can group a
    // circle's pieces.
    if (width > 0 && height > 0 && scale > 0)
        for (std::size_t circle = 0; circle < aids.radii.size(); ++circle)
            for (const DistanceArc& arc :
                 DistanceArcs(aids.radii[circle], width, height, aids.distance, centred, scale))
                json.BeginObject()
                    .Member("circle", static_cast<int>(circle))
                    .Member("x", arc.centreX)
                    .Member("y", arc.centreY)
                    .Member("r", arc.radius)
                    .Member("left", arc.clipLeft)
                    .Member("top", arc.clipTop)
                    .Member("right", arc.clipRight)
                    .Member("bottom", arc.clipBottom)
                    .EndObject();
    return json.EndArray().EndObject().Take();
}

std::vector<std::uint8_t> WebSession::SpectrumZoneMap(const std::string& command, int width, int height, bool centred)
{
    const SpectrumAids aids = AidsOf(DialogForm(command).Params(), *store_);
    // Answers no bytes when the aids have no zones or the view size is not positive.
    if (!aids.zones || width <= 0 || height <= 0)
        return {};
    return ZoneMap(width, height, aids.distance, centred);
}

// Turns the store's centred log display into RGBA bytes, with every alpha set to 255. The size is
// computed in size_t before the multiply by 4.
std::vector<std::uint8_t> WebSession::CentredLogResult() const
{
    const Bitmap display = CentredLogDisplay(*store_);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(display.Width()) * display.Height() * 4);
    std::uint8_t* out = rgba.data();
    for (int y = 0; y < display.Height(); ++y) {
        const std::uint32_t* row = display.Row(y);
        for (int x = 0; x < display.Width(); ++x, out += 4) {
            out[0] = static_cast<std::uint8_t>(Bitmap::Red(row[x]));
            out[1] = static_cast<std::uint8_t>(Bitmap::Green(row[x]));
            out[2] = static_cast<std::uint8_t>(Bitmap::Blue(row[x]));
            out[3] = 255;
        }
    }
    return rgba;
}
