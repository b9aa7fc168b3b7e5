/*
 * Builds, once and on first use, the table of named commands that scripts run. Each entry gives
 * its argument kind, its allowed targets, its numeric parameters with limits and starting values,
 * a run function, an optional check, and two transform flags: one it needs and one it sets.
 * FindCommand looks entries up by name. ExecuteCommand checks the needed flag in the store before
 * running an entry and sets its own flag only when the run succeeds. The open and save commands go
 * through OpenPictureCommand and SavePictureCommand.
 */
#include "app/CommandTable.h"

#include "app/CsvExport.h"
#include "frequency/FrequencyFilter.h"
#include "frequency/FrequencyPseudoColour.h"
#include "histogram/Histogram.h"
#include "neighbourhood/Neighbourhood.h"
#include "point/PointOperations.h"
#include "transforms/Transforms2D.h"

#include <limits>

namespace {

std::vector<CommandSpec> BuildTable()
{
    std::vector<CommandSpec> table;
    auto add = [&](CommandSpec command) { table.push_back(std::move(command)); };

    // Loading goes through the context's loader, so the caller chooses how files are read.
    add({.name = "open",
         .arguments = ArgumentKind::Path,
         .run = [](PictureStore& store, const CommandArguments& arguments, const CommandContext& context) {
             return OpenPictureCommand(store, arguments.path, context.loadPicture);
         }});
    add({.name = "save",
         .arguments = ArgumentKind::Path,
         .run = [](PictureStore& store, const CommandArguments& arguments, const CommandContext&) {
             return SavePictureCommand(store, arguments.path);
         }});
    add({.name = "export",
         .arguments = ArgumentKind::TargetAndPath,
         .targets = {"src", "dst", "spectrum"},
         .run = [](PictureStore& store, const CommandArguments& arguments, const CommandContext&) {
             // Only three targets are declared. src and dst use the dimensions of their own
             // pictures, and any target that is neither src nor dst writes the spectrum.
             std::optional<std::string> failure;
             if (arguments.target == "src")
                 failure = ExportChannelCsv(arguments.path, store.SrcPixels, store.Width(), store.Height());
             else if (arguments.target == "dst")
                 failure = ExportChannelCsv(arguments.path, store.DstPixels, store.WorkBitmap.Width(),
                                            store.WorkBitmap.Height());
             else
                 failure = ExportSpectrumCsv(arguments.path, store);
             // Any failure text becomes a save error naming the requested path.
             return failure ? CommandOutcome::Failed(SaveErrorMessage(arguments.path, *failure))
                            : CommandOutcome::Ok();
         }});

    // An operation on the store alone, without parameters.
    auto operation = [](void (*routine)(PictureStore&)) {
        return [routine](PictureStore& store, const CommandArguments&, const CommandContext&) {
            routine(store);
            return CommandOutcome::Ok();
        };
    };
    // Each forward transform sets its flag, and each inverse is gated on it, so an inverse runs
    // only after its forward transform has succeeded.
    add({.name = "fft", .sets = TransformFlag::Fft, .run = operation(Fft2D)});
    add({.name = "ifft", .gate = TransformFlag::Fft, .run = operation(Ifft2D)});
    add({.name = "dct", .sets = TransformFlag::Dct, .run = operation(Dct2D)});
    add({.name = "idct", .gate = TransformFlag::Dct, .run = operation(Idct2D)});
    add({.name = "walsh", .sets = TransformFlag::Walsh, .run = operation(Walsh2D)});
    add({.name = "iwalsh", .gate = TransformFlag::Walsh, .run = operation(Iwalsh2D)});

    // The frequency-domain operations rewrite the kept spectrum, then show it
    // through the inverse FFT, as their buttons do.
    constexpr int Int32Min = std::numeric_limits<int>::min();
    constexpr int Int32Max = std::numeric_limits<int>::max();
    // Each parameter lists its name, lowest and highest value, starting value, and the words
    // naming its values in order. For filter, 0..3 maps to ideal, butterworth, exponential and
    // trapezoid, starting at ideal.
    add({.name = "frequency-filter",
         .gate = TransformFlag::Fft,
         .parameters = {{"filter", 0, 3, 0, {"ideal", "butterworth", "exponential", "trapezoid"}},
                        {"operation", 0, 1, 0, {"smooth", "sharpen"}},
                        {"d0", Int32Min, Int32Max, 0, {}},
                        {"d1", Int32Min, Int32Max, 1, {}},
                        {"n", Int32Min, Int32Max, 0, {}}},
         .run = [](PictureStore& store, const CommandArguments& arguments, const CommandContext&) {
             FrequencyFilter(store, FrequencyFilterParamsFrom(arguments));
             Ifft2D(store);
             return CommandOutcome::Ok();
         }});
    // One word list serves all three channels. The starting values 0, 2 and 1 map red to low,
    // green to high and blue to band.
    const std::vector<std::string_view> masks{"low", "band", "high"};
    add({.name = "frequency-pseudo-colour",
         .gate = TransformFlag::Fft,
         .parameters = {{"red", 0, 2, 0, masks}, {"green", 0, 2, 2, masks}, {"blue", 0, 2, 1, masks}},
         .run = [](PictureStore& store, const CommandArguments& arguments, const CommandContext&) {
             FrequencyPseudoColour(store, FrequencyPseudoColourParamsFrom(arguments));
             Ifft2D(store);
             return CommandOutcome::Ok();
         }});

    add({.name = "desaturate", .run = operation(Desaturate)});
    add({.name = "gray-pseudo-colour", .run = operation(GrayPseudoColour)});
    add({.name = "linear",
         .parameters = {{"a", 0, 255, 0, {}}, {"b", 0, 255, 0, {}}, {"c", 0, 255, 0, {}}, {"d", 0, 255, 0, {}}},
         .run = [](PictureStore& store, const CommandArguments& arguments, const CommandContext&) {
             LinearGrayTransform(store, LinearGrayParamsFrom(arguments));
             return CommandOutcome::Ok();
         },
         // The dialog's change handlers never let a rise above b.
         .validate = [](const CommandArguments& arguments) -> std::optional<std::string> {
             const LinearGrayParams params = LinearGrayParamsFrom(arguments);
             if (params.a > params.b)
                 return "a=" + std::to_string(params.a) + " lies above b=" + std::to_string(params.b);
             return std::nullopt;
         }});
    add({.name = "nonlinear",
         .parameters = {{"curve", 0, 1, 0, {"log", "exp"}},
                        {"a", 0, 255, 0, {}},
                        {"b", 1, 255, 1, {}},
                        {"c", 1, 255, 1, {}},
                        {"d", Int32Min, Int32Max, 0, {}}},
         .run = [](PictureStore& store, const CommandArguments& arguments, const CommandContext&) {
             // When the transform reports that it changed nothing, the command returns a notice
             // with the needed conditions rather than a failure.
             if (!NonlinearGrayTransform(store, NonlinearGrayParamsFrom(arguments)))
                 return CommandOutcome::Notice(
                     "nonlinear: parameters leave the picture unchanged (needs c > 1, b > 0, d > 0)");
             return CommandOutcome::Ok();
         }});

    add({.name = "equalize", .run = operation(EqualizeHistogram)});
    add({.name = "histogram",
         .arguments = ArgumentKind::TargetAndPath,
         .targets = {"original", "processed"},
         .run = [](PictureStore& store, const CommandArguments& arguments, const CommandContext&) {
             // Any target other than original fills the processed histogram. An empty result fails
             // with the result picture's size, and the CSV is written only after a fill succeeds.
             std::optional<HistogramFractions> fractions;
             if (arguments.target == "original")
                 fractions = FillOriginalHistogram(store);
             else
                 fractions = FillProcessedHistogram(store);
             if (!fractions)
                 return CommandOutcome::Failed("histogram processed: the processed picture is empty (" +
                                               std::to_string(store.ResultPicture().Width()) + " x " +
                                               std::to_string(store.ResultPicture().Height()) + " pixels)");
             if (auto failure = ExportHistogramCsv(arguments.path, *fractions))
                 return CommandOutcome::Failed(SaveErrorMessage(arguments.path, *failure));
             return CommandOutcome::Ok();
         }});

    add({.name = "smooth", .run = operation(Smooth)});
    add({.name = "sharpen", .run = operation(Sharpen)});
    add({.name = "gradient",
         .parameters = {{"operator", 0, 1, 0, {"hv", "roberts"}},
                        {"method", 1, 5, 1, {}},
                        {"t", 0, 255, 0, {}},
                        {"lg", 0, 255, 0, {}},
                        {"lb", 0, 255, 0, {}}},
         .run = [](PictureStore& store, const CommandArguments& arguments, const CommandContext&) {
             GradientSharpen(store, GradientParamsFrom(arguments));
             return CommandOutcome::Ok();
         }});
    add({.name = "laplacian",
         .parameters = {{"result", 0, 1, 1, {"v2f", "f-v2f"}}},
         .run = [](PictureStore& store, const CommandArguments& arguments, const CommandContext&) {
             LaplacianSharpen(store, LaplacianResultFrom(arguments));
             return CommandOutcome::Ok();
         }});
    add({.name = "emboss", .run = operation(Emboss)});
    add({.name = "diffuse", .run = operation(Diffuse)});
    // Both sides are checked against 0..MaxSide when parsed. values.at throws if the arguments
    // hold fewer than two values.
    add({.name = "resize",
         .parameters = {{"width", 0, MaxSide, 0, {}}, {"height", 0, MaxSide, 0, {}}},
         .run = [](PictureStore& store, const CommandArguments& arguments, const CommandContext&) {
             ResizePicture(store, arguments.values.at(0), arguments.values.at(1));
             return CommandOutcome::Ok();
         }});
    return table;
}

} // namespace

const std::vector<CommandSpec>& CommandTable()
{
    // Built once and never changed afterwards, so the pointers FindCommand returns stay valid for
    // the whole run.
    static const std::vector<CommandSpec> table = BuildTable();
    return table;
}

// A linear search in table order, so the first entry with a matching name wins. Unknown names give
// nullptr.
const CommandSpec* FindCommand(std::string_view name)
{
    for (const CommandSpec& command : CommandTable())
        if (command.name == name)
            return &command;
    return nullptr;
}

// Only the values are filled, one starting value per parameter in order. The path and target keep
// their defaults.
CommandArguments DefaultArguments(const CommandSpec& command)
{
    CommandArguments arguments;
    for (const ParameterSpec& parameter : command.parameters)
        arguments.values.push_back(parameter.startValue);
    return arguments;
}

// A command with no gate flag, for which FlagField gives null, is always open. Otherwise any
// nonzero flag opens the gate.
bool GateOpen(PictureStore& store, const CommandSpec& command)
{
    const std::int32_t* flag = store.FlagField(command.gate);
    return flag == nullptr || *flag != 0;
}

CommandOutcome ExecuteCommand(PictureStore& store, const CommandSpec& command, const CommandArguments& arguments,
                              const CommandContext& context)
{
    // A closed gate returns the warning text as a GateClosed outcome without calling run.
    if (!GateOpen(store, command))
        return {CommandOutcome::Kind::GateClosed, std::string(GateWarningText), {}};
    if (!command.run)
        return CommandOutcome::Failed(std::string(command.name) + " is not available yet");
    CommandOutcome outcome = command.run(store, arguments, context);
    // The flag is set only after an Ok outcome. Commands with no flag to set get null and leave
    // the store's flags unchanged.
    if (outcome.IsOk())
        if (std::int32_t* flag = store.FlagField(command.sets))
            *flag = 1;
    return outcome;
}

CommandOutcome OpenPictureCommand(PictureStore& store, const std::string& path, const PictureLoader& loader)
{
    // On success the store takes the loaded picture by move. On any other status it is left
    // unchanged, and the failure keeps the loader's reason with the requested path.
    LoadedPicture loaded = loader(path);
    if (loaded.status == LoadedPicture::Status::Ok) {
        store.AcceptOpenedPicture(std::move(loaded.picture));
        return CommandOutcome::Ok();
    }
    return CommandOutcome::FileFailed({PictureFileError::Action::Open, path, std::move(loaded.reason)});
}

CommandOutcome SavePictureCommand(const PictureStore& store, const std::string& path)
{
    // The error names the path with its default extension added, which is the file actually
    // written, not the path as given.
    const std::string target = WithDefaultExtension(path);
    if (auto failure = SavePictureFile(target, store.ResultPicture()))
        return CommandOutcome::FileFailed({PictureFileError::Action::Save, target, std::move(*failure)});
    return CommandOutcome::Ok();
}
