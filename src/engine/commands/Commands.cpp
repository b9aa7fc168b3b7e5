/*
 * Declares every command of the picture engine as a function-local static TypedCommand. Each is
 * built once from a declaration that gives its name, its English and Chinese descriptions, its
 * parameters and their limits, the store parts it writes, the transform flag it needs or sets, and
 * its run, look, validate and spectrumChange callbacks. Helpers in the anonymous namespaces turn
 * loader, writer, kernel, mask and measurement results into CommandOutcome values. AllCommands
 * lists the commands in a fixed order, and FindCommand looks names up in that list. Execute and
 * ExecuteLook both go through ExecuteRoutine, which checks the gate, snapshots the small store
 * fields and the shared random generator, puts them back if the command throws bad_alloc, and
 * raises the command's flag after a successful run.
 */
#include "engine/commands/Commands.h"

#include "engine/commands/ResultExplanation.h"
#include "engine/io/CsvExport.h"
#include "engine/frequency/TransferView.h"
#include "engine/histogram/Histogram.h"
#include "engine/measure/PictureDistance.h"
#include "engine/transforms/DctWeights.h"
#include "engine/transforms/FftPlan.h"
#include "engine/transforms/Transforms2D.h"
#include "engine/core/BigArray.h"
#include "engine/core/MemoryUse.h"

#include <cstdio>
#include <limits>
#include <random>

namespace {

// These bounds admit every int. The parameters that use them (d0, d1, n and the nonlinear d) take
// whatever value is typed.
constexpr int Int32Min = std::numeric_limits<int>::min();
constexpr int Int32Max = std::numeric_limits<int>::max();

// Loads the file through the context's loader and hands a loaded bitmap to the store. On failure,
// the reason's first two numbers are taken as the picture's width and height. When the reason is
// TooLarge and CanReduceToFit agrees, the message gains a hint that names the size FittedSize
// would give, so the user learns that fit=shrink would open the file.
CommandOutcome OpenPicture(PictureStore& store, const OpenParams& params, const PictureLoader& loader)
{
    Result<Bitmap> loaded = loader(params.path, params.fit);
    if (loaded.ok()) {
        store.AcceptOpenedPicture(std::move(loaded).value());
        return CommandOutcome::Ok();
    }
    FileReason reason = std::move(loaded).failure().reason;
    // The width, the height and the reducible test are read from reason here, before reason is
    // moved into the failure outcome below.
    const long long width = reason.Number(0);
    const long long height = reason.Number(1);
    const bool reducible = reason.kind == FileReason::Kind::TooLarge && CanReduceToFit(width, height);
    CommandOutcome outcome =
        CommandOutcome::FileFailed({PictureFileError::Action::Open, params.path, std::move(reason)});
    // The hint is appended to the message that is already built, so it follows the file error's
    // own text after a semicolon.
    if (reducible) {
        // FittedSize takes ints, so the long long numbers are narrowed here, and only after
        // CanReduceToFit has accepted them.
        const PictureSize fitted = FittedSize(static_cast<int>(width), static_cast<int>(height));
        outcome.message += "; open it with fit=shrink, or run dipwb-batch with --fit, to reduce it to " +
                           std::to_string(fitted.width) + " x " + std::to_string(fitted.height);
    }
    return outcome;
}

// The picture as the red, green and blue bytes the PNG and JPEG writers take.
ByteImage RgbBytes(const Bitmap& picture)
{
    // Three bytes per pixel, in red, green, blue order. Anything else the packed 32-bit pixel
    // holds is dropped.
    ByteImage bytes(picture.Width(), picture.Height(), 3);
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint32_t* in = picture.Row(y);
        // Each output row starts at Pixel(0, y), and out then steps three bytes per input pixel,
        // so a row is filled in place without a lookup per pixel.
        std::uint8_t* out = bytes.Pixel(0, y);
        for (int x = 0; x < picture.Width(); ++x, out += 3) {
            out[0] = static_cast<std::uint8_t>(Bitmap::Red(in[x]));
            out[1] = static_cast<std::uint8_t>(Bitmap::Green(in[x]));
            out[2] = static_cast<std::uint8_t>(Bitmap::Blue(in[x]));
        }
    }
    return bytes;
}

CommandOutcome SavePicture(const PictureStore& store, const SaveParams& params, const CommandContext& context)
{
    // The extension decides the format, so a name without one is given the default first. The same
    // target is then reported in every failure.
    const std::string target = WithDefaultExtension(params.path);
    const Bitmap& picture = store.ResultPicture();
    auto failed = [&](FileReason reason) {
        return CommandOutcome::FileFailed({PictureFileError::Action::Save, target, std::move(reason)});
    };
    const SavedKind kind = SavedKindOf(target);
    // An unknown extension is refused before the emptiness check, so it is reported even when
    // there is nothing to save. The message carries the extension that was found.
    if (kind == SavedKind::Other)
        return failed({FileReason::Kind::SaveKind, {}, {ExtensionOf(target)}});
    // An empty result is refused with its width and height in the message, before any writer is
    // called.
    if (picture.IsEmpty())
        return failed({FileReason::Kind::NothingToSave, {picture.Width(), picture.Height()}, {}});
    // The Other kind has already returned above, so every case that reaches the check after the
    // switch has assigned this result.
    Result<void> saved;
    switch (kind) {
    case SavedKind::Bmp: saved = SavePictureFile(target, picture); break;
    case SavedKind::Png:
        // The PNG and JPEG writers are optional entries of the context. When one is absent, the
        // command fails with WriterUnavailable, naming the action, the target and the format,
        // instead of reporting a file error.
        if (!context.writePng)
            return CommandOutcome::Failed({CommandMessage::Kind::WriterUnavailable, {}, {"save", target, "PNG"}});
        saved = context.writePng(target, RgbBytes(picture));
        break;
    case SavedKind::Jpeg:
        if (!context.writeJpeg)
            return CommandOutcome::Failed({CommandMessage::Kind::WriterUnavailable, {}, {"save", target, "JPEG"}});
        // quality, limited to 1..100 by its parameter, is passed only to the JPEG writer. The BMP
        // and PNG paths ignore it.
        saved = context.writeJpeg(target, RgbBytes(picture), params.quality);
        break;
    case SavedKind::Other: break;
    }
    if (!saved.ok())
        return failed(std::move(saved).failure().reason);
    return CommandOutcome::Ok();
}

// Turns a writer's Result<void> into a command outcome: Ok on success, otherwise a Save file
// failure carrying the path and the writer's reason. Every file-writing command in this file
// reports through it.
CommandOutcome Written(const std::string& path, const Result<void>& written)
{
    return written.ok() ? CommandOutcome::Ok()
                        : CommandOutcome::FileFailed({PictureFileError::Action::Save, path, written.failure().reason});
}

// An absent fractions value becomes a ProcessedPictureEmpty failure that carries the result
// picture's width and height. Otherwise the fractions are written as CSV and reported through
// Written.
CommandOutcome WriteHistogram(const std::string& path, const std::optional<HistogramFractions>& fractions,
                              const PictureStore& store)
{
    if (!fractions)
        return CommandOutcome::Failed({CommandMessage::Kind::ProcessedPictureEmpty,
                                       {store.ResultPicture().Width(), store.ResultPicture().Height()},
                                       {"histogram processed"}});
    return Written(path, ExportHistogramCsv(path, *fractions));
}

// Picks which of the store's two pictures a measurement reads, according to the of parameter.
const Bitmap& MeasuredBitmap(const PictureStore& store, MeasuredPicture of)
{
    return of == MeasuredPicture::Result ? store.ResultPicture() : store.SourcePicture();
}

// The word that names the measured picture in messages. It matches the words of the of parameter's
// choices.
std::string MeasuredWord(MeasuredPicture of) { return of == MeasuredPicture::Result ? "result" : "source"; }

// The refusal of a line or region, or nothing when it was measured.
std::optional<CommandMessage> MeasureRefused(std::string_view command, MeasureRefusal refusal, MeasuredPicture of,
                                             const Bitmap& picture, std::array<int, 4> numbers)
{
    using Kind = CommandMessage::Kind;
    // Whether the refusal belongs to the line profile. Only OutsidePicture uses it, to choose
    // between the line message and the region message.
    const bool line = command == "export profile";
    const std::vector<long long> given(numbers.begin(), numbers.end());
    // For OutsidePicture, the four given numbers are followed by the picture's width and height,
    // six in all, so the message shows both the request and the picture's bounds.
    std::vector<long long> withPicture = given;
    withPicture.push_back(picture.Width());
    withPicture.push_back(picture.Height());
    switch (refusal) {
    case MeasureRefusal::None: return std::nullopt;
    // NoLength reports all four given numbers; for the profile these are from.x, from.y, to.x and
    // to.y.
    case MeasureRefusal::NoLength: return CommandMessage{Kind::LineWithoutLength, given, {std::string(command)}};
    // For a region, the four numbers are x, y, width and height, so numbers[2] and numbers[3] are
    // the width and height that made it empty.
    case MeasureRefusal::Empty:
        return CommandMessage{Kind::RegionEmpty, {numbers[2], numbers[3]}, {std::string(command)}};
    case MeasureRefusal::OutsidePicture:
        return CommandMessage{line ? Kind::LineOutsidePicture : Kind::RegionOutsidePicture,
                              withPicture,
                              {std::string(command), MeasuredWord(of)}};
    }
    // Reached only for a refusal value outside the listed cases, which is then treated as no
    // refusal.
    return std::nullopt;
}

// What a measurement prints when its line or region was clipped to the picture.
std::string ClippedNote(std::string_view command, std::string_view what, MeasuredPicture of, const Bitmap& picture)
{
    // Example: export stats on a clipped region of a 640 x 480 source prints "export stats: the
    // region was clipped to the source (640 x 480 pixels)" followed by a newline.
    return std::string(command) + ": the " + std::string(what) + " was clipped to the " + MeasuredWord(of) + " (" +
           std::to_string(picture.Width()) + " x " + std::to_string(picture.Height()) + " pixels)\n";
}

// Writes the measurement's text, replacing any file already at path. The clipping note becomes the
// printed output only when the write succeeded; an empty note leaves the output empty.
CommandOutcome WrittenMeasurement(const std::string& path, const std::string& text, std::string note)
{
    CommandOutcome outcome = Written(path, WriteTextReplacing(path, text));
    if (outcome.IsOk())
        outcome.output = std::move(note);
    return outcome;
}

// The parts most commands write: the values they compute and the result
// drawn from them.
constexpr StorePart Drawing = StorePart::Values | StorePart::Pictures;

// A command that runs an operation on the store alone.
template <void (*Routine)(PictureStore&)>
CommandDeclaration<NoParams> Operation(CommandDeclaration<NoParams> declaration)
{
    // The routine is a template argument, so the lambda captures nothing. The lambda always
    // reports Ok, so these commands refuse nothing themselves; the only check before them is
    // ExecuteRoutine's gate.
    declaration.run = [](PictureStore& store, const NoParams&, const CommandContext&) {
        Routine(store);
        return CommandOutcome::Ok();
    };
    return declaration;
}

// Adapts a command that needs only a path. run is copied into the declaration's lambda and
// receives params.path, so each file command can be written as a function of store, path and
// context.
CommandDeclaration<PathParams>
FileCommand(CommandDeclaration<PathParams> declaration,
            std::function<CommandOutcome(PictureStore&, const std::string&, const CommandContext&)> run)
{
    declaration.run = [run](PictureStore& store, const PathParams& params, const CommandContext& context) {
        return run(store, params.path, context);
    };
    return declaration;
}

// The frequency filter's parameters, with its dialog's limits, for the
// filter itself and for its transfer picture.
template <class P> std::vector<Parameter<P>> FilterParameters()
{
    // frequency-filter and export transfer both use this list, so they read the same filter names,
    // operations, distances and number limits.
    return {ChoiceParameter<P, FilterKind>("filter", &P::kind, {"ideal", "butterworth", "exponential", "trapezoid"}),
            ChoiceParameter<P, FilterOperation>("operation", &P::operation, {"smooth", "sharpen"}),
            NumberParameter<P, int>("d0", &P::d0, Int32Min, Int32Max),
            NumberParameter<P, int>("d1", &P::d1, Int32Min, Int32Max),
            NumberParameter<P, int>("n", &P::n, Int32Min, Int32Max),
            ChoiceParameter<P, FilterDistance>("distance", &P::distance, {"corner", "centred"})};
}

CommandOutcome WritePng(std::string_view command, const CommandContext& context, const std::string& path,
                        const ByteImage& picture)
{
    // This is the same WriterUnavailable refusal that save gives, but with the calling command's
    // name. Export view and export transfer therefore fail alike when no PNG writer is supplied.
    if (!context.writePng)
        return CommandOutcome::Failed(
            {CommandMessage::Kind::WriterUnavailable, {}, {std::string(command), path, "PNG"}});
    return Written(path, context.writePng(path, picture));
}

// A kernel's text as the convolution's reader refuses it.
std::optional<CommandMessage> ReadKernelText(std::string_view text, ConvolutionKernel& kernel)
{
    using Kind = CommandMessage::Kind;
    // ReadKernel fills kernel and returns nothing on success. Each refusal kind becomes a message
    // carrying the row and, where it applies, the offending word, the row's counts or the
    // MaxKernelEntry and MaxKernelSide limits.
    const std::optional<KernelRefusal> refusal = ReadKernel(text, kernel);
    if (!refusal)
        return std::nullopt;
    const KernelRefusal& r = *refusal;
    switch (r.kind) {
    case KernelRefusal::Kind::Empty: return CommandMessage{Kind::KernelEmpty, {}, {}};
    case KernelRefusal::Kind::EmptyRow: return CommandMessage{Kind::KernelRowEmpty, {r.row}, {}};
    case KernelRefusal::Kind::NotAnInteger: return CommandMessage{Kind::KernelNotAnInteger, {r.row}, {r.word}};
    case KernelRefusal::Kind::EntryOutside:
        return CommandMessage{Kind::KernelEntryOutside, {r.row, MaxKernelEntry}, {r.word}};
    case KernelRefusal::Kind::RowsDiffer:
        return CommandMessage{Kind::KernelRowsDiffer, {r.row, r.count, r.firstCount}, {}};
    case KernelRefusal::Kind::EvenRows: return CommandMessage{Kind::KernelEvenRows, {r.row}, {}};
    case KernelRefusal::Kind::EvenColumns: return CommandMessage{Kind::KernelEvenColumns, {r.row}, {}};
    case KernelRefusal::Kind::TooLarge:
        return CommandMessage{Kind::KernelTooLarge, {r.row, r.count, MaxKernelSide}, {}};
    }
    // Reached only for a refusal kind outside the listed cases. It falls back to the empty-kernel
    // message, so a refusal always produces some message.
    return CommandMessage{Kind::KernelEmpty, {}, {}};
}

} // namespace

namespace commands {

// Each command is a function-local static, built on the first call and shared afterwards. The
// returned reference stays valid for the rest of the program, which AllCommands relies on when it
// keeps pointers to these objects.
const TypedCommand<OpenParams>& Open()
{
    using P = OpenParams;
    // open writes the source and the pictures. The loader is taken from the context at run time,
    // so callers with different loaders use the same command.
    static const TypedCommand<P> command({
        .name = "open",
        .description = "opens a picture file into the upper box",
        .descriptionZh = "把图像文件打开到上方的框中",
        .writes = StorePart::Source | StorePart::Pictures,
        .parameters = {ChoiceParameter("fit", &P::fit, {"no", "shrink"})},
        .run = [](PictureStore& store, const P& params,
                  const CommandContext& context) { return OpenPicture(store, params, context.loadPicture); },
    });
    return command;
}

const TypedCommand<SaveParams>& Save()
{
    using P = SaveParams;
    // save writes no store part; it only reads the result picture.
    static const TypedCommand<P> command({
        .name = "save",
        .description = "saves the lower box's picture as BMP, PNG or JPEG by the name's extension",
        .descriptionZh = "按文件扩展名把下方框中的图像保存为 BMP、PNG 或 JPEG",
        .writes = StorePart::Nothing,
        .parameters = {NumberParameter("quality", &P::quality, 1, 100)},
        .run = [](PictureStore& store, const P& params,
                  const CommandContext& context) { return SavePicture(store, params, context); },
    });
    return command;
}

const TypedCommand<PathParams>& ExportSrc()
{
    static const TypedCommand<PathParams> command(
        FileCommand({.name = "export src",
                     .description = "writes the upper box's pixels as CSV",
                     .descriptionZh = "把上方框中图像的像素写成 CSV",
                     .writes = StorePart::Nothing},
                    [](PictureStore& store, const std::string& path, const CommandContext&) {
                        // Writes the opened picture's channel values, using the store's own width
                        // and height.
                        return Written(path, ExportChannelCsv(path, store.SrcPixels, store.Width(), store.Height()));
                    }));
    return command;
}

const TypedCommand<PathParams>& ExportDst()
{
    static const TypedCommand<PathParams> command(
        FileCommand({.name = "export dst",
                     .description = "writes the last result's channel values as CSV",
                     .descriptionZh = "把上一次结果的各通道数值写成 CSV",
                     .writes = StorePart::Nothing},
                    [](PictureStore& store, const std::string& path, const CommandContext&) {
                        // The result's values are sized by the work bitmap, not by the opened
                        // picture, because a command such as resize gives the result its own size.
                        return Written(path, ExportChannelCsv(path, store.DstPixels, store.WorkBitmap.Width(),
                                                              store.WorkBitmap.Height()));
                    }));
    return command;
}

const TypedCommand<PathParams>& ExportSpectrum()
{
    static const TypedCommand<PathParams> command(
        FileCommand({.name = "export spectrum",
                     .description = "writes the kept spectrum of the current block as CSV",
                     .descriptionZh = "把当前块保留的频谱写成 CSV",
                     .writes = StorePart::Nothing},
                    [](PictureStore& store, const std::string& path, const CommandContext&) {
                        return Written(path, ExportSpectrumCsv(path, store));
                    }));
    return command;
}

const TypedCommand<ExportViewParams>& ExportView()
{
    using P = ExportViewParams;
    static const TypedCommand<P> command({
        .name = "export view",
        .description = "writes the spectrum view of the current block as a PNG",
        .descriptionZh = "把当前块的频谱视图写成 PNG",
        .writes = StorePart::Nothing,
        .parameters = {ChoiceParameter<P, ViewQuantity>("quantity", &P::quantity,
                                                        {"logmag", "magnitude", "phase", "real", "imaginary"}),
                       ChoiceParameter<P, int>("centre", &P::centre, {"yes", "no"}),
                       ChoiceParameter<P, ViewChannel>("channel", &P::channel, {"red", "green", "blue", "rgb"}),
                       ChoiceParameter<P, ViewSource>("of", &P::of, {"spectrum", "coefficients"})},
        .run =
            [](PictureStore& store, const P& params, const CommandContext& context) {
                // Readiness depends on the of parameter, so it is checked here instead of through
                // the declaration's single gate. A closed gate is still reported as GateClosed.
                if (!ViewSourceReady(store, params.of))
                    return CommandOutcome::GateClosed("export view");
                // centre holds the position of the chosen word, so 0 ("yes") turns centring on and
                // 1 ("no") turns it off.
                const ViewOptions options{params.quantity, params.centre == 0, params.channel, params.of};
                return WritePng("export view", context, params.path, BuildSpectrumView(store, options).image);
            },
    });
    return command;
}

const TypedCommand<ExportTransferParams>& ExportTransfer()
{
    using P = ExportTransferParams;
    static const TypedCommand<P> command({
        .name = "export transfer",
        .description = "writes a frequency filter's factors over the current block as a PNG",
        .descriptionZh = "把频域滤波器在当前块上的系数写成 PNG",
        .writes = StorePart::Nothing,
        .parameters = FilterParameters<P>(),
        .run =
            [](PictureStore& store, const P& params, const CommandContext& context) {
                // The transfer picture is sized to the block that TransformBlockOf takes from the
                // opened picture's size. No gate is declared, so this command can run before any
                // transform has.
                const TransformBlock block = TransformBlockOf(store.Width(), store.Height());
                return WritePng("export transfer", context, params.path, TransferPicture(params, block.w, block.h));
            },
    });
    return command;
}

const TypedCommand<NoParams>& Fft()
{
    // sets names the flag that ExecuteRoutine raises after a successful run. ifft,
    // frequency-filter, frequency-pseudo-colour and frequency-mask name that flag as their gate,
    // so each is refused until fft has succeeded.
    static const TypedCommand<NoParams> command(Operation<Fft2D>({
        .name = "fft",
        .description = "2-D FFT of the top-left power-of-two block; keeps the spectrum, shows its magnitude",
        .descriptionZh = "对左上角 2 的幂大小的块做二维 FFT；保留频谱，显示其幅度",
        .sets = TransformFlag::Fft,
        .writes = StorePart::Values | StorePart::Spectrum | StorePart::Pictures,
    }));
    return command;
}

const TypedCommand<NoParams>& Ifft()
{
    // endsInInverse is set by ifft and by the three frequency-domain commands, each of which ends
    // by showing an inverse FFT.
    static const TypedCommand<NoParams> command(Operation<Ifft2D>({
        .name = "ifft",
        .description = "inverse FFT of the kept spectrum; shows the modulus",
        .descriptionZh = "对保留的频谱做逆 FFT；显示其模",
        .gate = TransformFlag::Fft,
        .writes = Drawing,
        .endsInInverse = true,
    }));
    return command;
}

const TypedCommand<NoParams>& Dct()
{
    // dct writes only values and pictures, while fft also writes the Spectrum part.
    static const TypedCommand<NoParams> command(Operation<Dct2D>({
        .name = "dct",
        .description = "orthonormal 2-D DCT of the top-left power-of-two block",
        .descriptionZh = "对左上角 2 的幂大小的块做正交二维 DCT",
        .sets = TransformFlag::Dct,
        .writes = Drawing,
    }));
    return command;
}

const TypedCommand<NoParams>& Idct()
{
    // The gate matches dct's sets flag, so idct is refused until a dct has succeeded. iwalsh pairs
    // with walsh in the same way.
    static const TypedCommand<NoParams> command(Operation<Idct2D>({
        .name = "idct",
        .description = "inverse DCT of the block",
        .descriptionZh = "对该块做逆 DCT",
        .gate = TransformFlag::Dct,
        .writes = Drawing,
    }));
    return command;
}

const TypedCommand<NoParams>& Walsh()
{
    static const TypedCommand<NoParams> command(Operation<Walsh2D>({
        .name = "walsh",
        .description = "natural-order Walsh-Hadamard transform of the top-left power-of-two block",
        .descriptionZh = "对左上角 2 的幂大小的块做自然序沃尔什-哈达玛变换",
        .sets = TransformFlag::Walsh,
        .writes = Drawing,
    }));
    return command;
}

const TypedCommand<NoParams>& Iwalsh()
{
    static const TypedCommand<NoParams> command(Operation<Iwalsh2D>({
        .name = "iwalsh",
        .description = "inverse Walsh-Hadamard transform of the block",
        .descriptionZh = "对该块做逆沃尔什-哈达玛变换",
        .gate = TransformFlag::Walsh,
        .writes = Drawing,
    }));
    return command;
}

// The frequency-domain operations rewrite the kept spectrum, then show it
// through the inverse FFT, as their buttons do.
const TypedCommand<FrequencyFilterParams>& FrequencyFilter()
{
    using P = FrequencyFilterParams;
    // The filter has three entry points. run filters the kept spectrum and draws its inverse FFT,
    // spectrumChange only rewrites the spectrum, and look is what ExecuteLook runs. The leading ::
    // reaches the global routine, which this function's name would otherwise hide.
    static const TypedCommand<P> command({
        .name = "frequency-filter",
        .description = "multiplies the kept spectrum by a low- or high-pass filter, then shows its inverse FFT",
        .descriptionZh = "用低通或高通滤波器乘以保留的频谱，再显示其逆 FFT",
        .gate = TransformFlag::Fft,
        .writes = StorePart::Values | StorePart::Spectrum | StorePart::Pictures,
        .endsInInverse = true,
        .parameters = FilterParameters<P>(),
        .run =
            [](PictureStore& store, const P& params, const CommandContext&) {
                FrequencyFilterAndInverse(store, params);
                return CommandOutcome::Ok();
            },
        .spectrumChange = [](PictureStore& store, const P& params) { ::FrequencyFilter(store, params); },
        .look =
            [](PictureStore& store, const P& params, const CommandContext&) {
                FrequencyFilterLook(store, params);
                return CommandOutcome::Ok();
            },
    });
    return command;
}

const TypedCommand<FrequencyPseudoColourParams>& FrequencyPseudoColour()
{
    using P = FrequencyPseudoColourParams;
    // masks is an array indexed by channel, which a member-pointer parameter cannot address, so
    // each parameter is built by hand. Its range 0..2 covers the three words, and its getter and
    // setter convert between the stored position and PseudoColourMask.
    auto mask = [](std::string_view name, int channel) {
        return Parameter<P>{
            name,
            0,
            2,
            {"low", "band", "high"},
            [channel](const P& params) { return static_cast<int>(params.masks[channel]); },
            [channel](P& params, int value) { params.masks[channel] = static_cast<PseudoColourMask>(value); }};
    };
    // The red, green and blue parameters address masks[0], masks[1] and masks[2], in that order.
    static const TypedCommand<P> command({
        .name = "frequency-pseudo-colour",
        .description = "gives each channel of the kept spectrum its own mask, then shows its inverse FFT",
        .descriptionZh = "为保留频谱的每个通道各用一个掩模，再显示其逆 FFT",
        .gate = TransformFlag::Fft,
        .writes = StorePart::Values | StorePart::Spectrum | StorePart::Pictures,
        .endsInInverse = true,
        .parameters = {mask("red", 0), mask("green", 1), mask("blue", 2),
                       ChoiceParameter<P, FilterDistance>("distance", &P::distance, {"corner", "centred"})},
        .run =
            [](PictureStore& store, const P& params, const CommandContext&) {
                FrequencyPseudoColourAndInverse(store, params);
                return CommandOutcome::Ok();
            },
        .spectrumChange = [](PictureStore& store, const P& params) { ::FrequencyPseudoColour(store, params); },
        .look =
            [](PictureStore& store, const P& params, const CommandContext&) {
                FrequencyPseudoColourLook(store, params);
                return CommandOutcome::Ok();
            },
    });
    return command;
}

namespace {

// The shapes text read into the list, or the reason it is refused.
std::optional<CommandMessage> ReadMaskShapes(std::string_view text, std::vector<MaskShape>& shapes)
{
    // On a refusal, shapes is left as it was. The message carries the failing shape's number and
    // the parser's reason in both English and Chinese.
    MaskShapesParse parse = ParseMaskShapes(text);
    if (parse.error)
        return CommandMessage{CommandMessage::Kind::MaskShapesRefused,
                              {parse.error->shape},
                              {parse.error->reason.en, parse.error->reason.zh}};
    shapes = std::move(parse.shapes);
    return std::nullopt;
}

// A shape that covers no entry of the current block is refused before the
// store is touched; one partly outside is clipped to the block.
std::optional<CommandMessage> MaskOutsideBlock(const PictureStore& store, const FrequencyMaskParams& params)
{
    // FirstShapeOutsideBlock gives the 1-based number of the first shape that misses the w x h
    // block, or 0 when none does. For example, 2 means params.shapes[1] is quoted in the message
    // together with the block's size.
    const TransformBlock block = TransformBlockOf(store.Width(), store.Height());
    const int outside = FirstShapeOutsideBlock(params.shapes, block.w, block.h);
    if (outside == 0)
        return std::nullopt;
    return CommandMessage{CommandMessage::Kind::MaskShapeOutsideBlock,
                          {outside, block.w, block.h},
                          {"frequency-mask", MaskShapeText(params.shapes[static_cast<std::size_t>(outside) - 1])}};
}

} // namespace

const TypedCommand<FrequencyMaskParams>& FrequencyMask()
{
    using P = FrequencyMaskParams;
    static const TypedCommand<P> command({
        .name = "frequency-mask",
        .description = "multiplies the kept spectrum by a mask of shapes in centred coordinates that remove or "
                       "keep, then shows its inverse FFT",
        .descriptionZh = "用由去除或保留的形状（中心化坐标）组成的掩模乘以保留的频谱，再显示其逆 FFT",
        .gate = TransformFlag::Fft,
        .writes = StorePart::Values | StorePart::Spectrum | StorePart::Pictures,
        .endsInInverse = true,
        .parameters = {TextParameter<P, std::vector<MaskShape>>(
                           "shapes", &P::shapes,
                           "remove|keep circle U,V R | ring U,V INNER OUTER | rectangle U1,V1 U2,V2 | brush R "
                           "U1,V1 ...; ...",
                           ReadMaskShapes, MaskShapesText),
                       NumberParameter("soft", &P::soft, 0, MaxMaskSoftness),
                       ChoiceParameter<P, MaskSymmetry>("symmetric", &P::symmetry, {"yes", "no"})},
        .run =
            [](PictureStore& store, const P& params, const CommandContext&) {
                // Checked before FrequencyMaskAndInverse, so a refused mask leaves the spectrum
                // and the result untouched. look repeats the check for the same reason.
                if (std::optional<CommandMessage> refusal = MaskOutsideBlock(store, params))
                    return CommandOutcome::Failed(std::move(*refusal));
                FrequencyMaskAndInverse(store, params);
                return CommandOutcome::Ok();
            },
        .spectrumChange = [](PictureStore& store, const P& params) { ::FrequencyMask(store, params); },
        .look =
            [](PictureStore& store, const P& params, const CommandContext&) {
                if (std::optional<CommandMessage> refusal = MaskOutsideBlock(store, params))
                    return CommandOutcome::Failed(std::move(*refusal));
                FrequencyMaskLook(store, params);
                return CommandOutcome::Ok();
            },
    });
    return command;
}

const TypedCommand<NoParams>& Desaturate()
{
    // The :: prefix reaches the global routine that this function's name would otherwise hide. The
    // same holds for each Operation command below that names a routine of its own name.
    static const TypedCommand<NoParams> command(Operation<::Desaturate>({
        .name = "desaturate",
        .description = "every pixel becomes the gray of its luminance",
        .descriptionZh = "每个像素变为其亮度对应的灰度",
        .writes = Drawing,
    }));
    return command;
}

const TypedCommand<NoParams>& GrayPseudoColour()
{
    static const TypedCommand<NoParams> command(Operation<::GrayPseudoColour>({
        .name = "gray-pseudo-colour",
        .description = "the red channel's gray level onto a blue-to-red colour ramp",
        .descriptionZh = "把红色通道的灰度级映射到由蓝到红的彩色表",
        .writes = Drawing,
    }));
    return command;
}

const TypedCommand<LinearGrayParams>& Linear()
{
    using P = LinearGrayParams;
    static const TypedCommand<P> command({
        .name = "linear",
        .description = "three-segment gray-level mapping through (a, c) and (b, d)",
        .descriptionZh = "经过 (a, c) 和 (b, d) 的三段灰度线性变换",
        .writes = Drawing,
        .parameters = {NumberParameter("a", &P::a, 0, 255), NumberParameter("b", &P::b, 0, 255),
                       NumberParameter("c", &P::c, 0, 255), NumberParameter("d", &P::d, 0, 255)},
        .run =
            [](PictureStore& store, const P& params, const CommandContext&) {
                LinearGrayTransform(store, params);
                return CommandOutcome::Ok();
            },
        // The dialog's change handlers never let a rise above b.
        .validate = [](const P& params) -> std::optional<CommandMessage> {
            // a equal to b is allowed; only an a strictly greater than b is refused, with both
            // values in the message.
            if (params.a > params.b)
                return CommandMessage{CommandMessage::Kind::LiesAbove, {params.a, params.b}, {"linear", "a", "b"}};
            return std::nullopt;
        },
    });
    return command;
}

const TypedCommand<NonlinearGrayParams>& Nonlinear()
{
    using P = NonlinearGrayParams;
    static const TypedCommand<P> command({
        .name = "nonlinear",
        .description = "logarithmic or exponential gray-level mapping",
        .descriptionZh = "对数或指数灰度变换",
        .writes = Drawing,
        .parameters = {ChoiceParameter("curve", &P::curve, {"log", "exp"}), NumberParameter("a", &P::a, 0, 255),
                       NumberParameter("b", &P::b, 1, 255), NumberParameter("c", &P::c, 1, 255),
                       NumberParameter("d", &P::d, Int32Min, Int32Max)},
        .run =
            [](PictureStore& store, const P& params, const CommandContext&) {
                // A false return from NonlinearGrayTransform is reported as Unchanged, with the
                // NonlinearUnchanged message, instead of Ok.
                if (!NonlinearGrayTransform(store, params))
                    return CommandOutcome::Unchanged({CommandMessage::Kind::NonlinearUnchanged, {}, {"nonlinear"}});
                return CommandOutcome::Ok();
            },
    });
    return command;
}

const TypedCommand<NoParams>& Equalize()
{
    static const TypedCommand<NoParams> command({
        .name = "equalize",
        .description = "equalises the histogram of each channel of the opened picture",
        .descriptionZh = "对打开图像的每个通道做直方图均匀化",
        .writes = Drawing,
        .run =
            [](PictureStore& store, const NoParams&, const CommandContext&) {
                // Equalised is raised only after EqualizeHistogram has returned. If the run throws
                // bad_alloc, ExecuteRoutine puts back the value it had before.
                EqualizeHistogram(store);
                store.Equalised = true;
                return CommandOutcome::Ok();
            },
    });
    return command;
}

const TypedCommand<PathParams>& HistogramOriginal()
{
    static const TypedCommand<PathParams> command(
        FileCommand({.name = "histogram original",
                     .description = "writes the opened picture's histogram as CSV",
                     .descriptionZh = "把打开图像的直方图写成 CSV",
                     .writes = StorePart::Nothing},
                    [](PictureStore& store, const std::string& path, const CommandContext&) {
                        // Both histogram commands write through WriteHistogram, which turns a
                        // missing histogram into a refusal instead of an empty file.
                        return WriteHistogram(path, FillOriginalHistogram(store), store);
                    }));
    return command;
}

const TypedCommand<PathParams>& HistogramProcessed()
{
    static const TypedCommand<PathParams> command(
        FileCommand({.name = "histogram processed",
                     .description = "writes the last result's histogram as CSV",
                     .descriptionZh = "把上一次结果的直方图写成 CSV",
                     .writes = StorePart::Nothing},
                    [](PictureStore& store, const std::string& path, const CommandContext&) {
                        return WriteHistogram(path, FillProcessedHistogram(store), store);
                    }));
    return command;
}

const TypedCommand<NoParams>& Smooth()
{
    static const TypedCommand<NoParams> command(Operation<::Smooth>({
        .name = "smooth",
        .description = "3 x 3 box average",
        .descriptionZh = "3 x 3 邻域平均",
        .writes = Drawing,
    }));
    return command;
}

const TypedCommand<NoParams>& Sharpen()
{
    static const TypedCommand<NoParams> command(Operation<::Sharpen>({
        .name = "sharpen",
        .description = "sharpens against the upper-left neighbour",
        .descriptionZh = "与左上方相邻像素相比较进行锐化",
        .writes = Drawing,
    }));
    return command;
}

const TypedCommand<GradientParams>& Gradient()
{
    using P = GradientParams;
    static const TypedCommand<P> command({
        .name = "gradient",
        .description = "gradient sharpening with a threshold rule",
        .descriptionZh = "按阈值规则进行梯度锐化",
        .writes = Drawing,
        .parameters = {ChoiceParameter("operator", &P::gradientOperator, {"hv", "roberts"}),
                       NumberParameter("method", &P::method, 1, 5), NumberParameter("t", &P::t, 0, 255),
                       NumberParameter("lg", &P::lg, 0, 255), NumberParameter("lb", &P::lb, 0, 255)},
        .run =
            [](PictureStore& store, const P& params, const CommandContext&) {
                GradientSharpen(store, params);
                return CommandOutcome::Ok();
            },
    });
    return command;
}

const TypedCommand<LaplacianParams>& Laplacian()
{
    using P = LaplacianParams;
    static const TypedCommand<P> command({
        .name = "laplacian",
        .description = "Laplacian sharpening",
        .descriptionZh = "拉普拉斯锐化",
        .writes = Drawing,
        .parameters = {ChoiceParameter("result", &P::result, {"v2f", "f-v2f"})},
        .run =
            [](PictureStore& store, const P& params, const CommandContext&) {
                LaplacianSharpen(store, params.result);
                return CommandOutcome::Ok();
            },
    });
    return command;
}

const TypedCommand<NoParams>& Emboss()
{
    static const TypedCommand<NoParams> command(Operation<::Emboss>({
        .name = "emboss",
        .description = "embosses towards the lower-right neighbour",
        .descriptionZh = "朝右下方相邻像素做浮雕效果",
        .writes = Drawing,
    }));
    return command;
}

const TypedCommand<NoParams>& Diffuse()
{
    static const TypedCommand<NoParams> command(Operation<::Diffuse>({
        .name = "diffuse",
        .description = "each pixel takes the colour of a randomly drawn neighbour below and to the right",
        .descriptionZh = "每个像素取右下方随机选取的一个相邻像素的颜色",
        .writes = Drawing,
    }));
    return command;
}

const TypedCommand<ConvolveParams>& Convolve()
{
    using P = ConvolveParams;
    static const TypedCommand<P> command({
        .name = "convolve",
        .description = "convolves with a kernel of your own: trunc(sum / divisor) + offset, limited to 0..255",
        .descriptionZh = "用自定义卷积核做卷积：trunc(加权和 / 除数) + 偏移，限制在 0..255",
        .writes = Drawing,
        .parameters = {TextParameter<P>("kernel", &P::kernel, "ROW; ROW; ... (odd sides 1..9, integers)",
                                        ReadKernelText, KernelText),
                       NumberParameter("divisor", &P::divisor, -MaxDivisor, MaxDivisor),
                       NumberParameter("offset", &P::offset, -MaxOffset, MaxOffset),
                       ChoiceParameter("border", &P::border, {"zero", "replicate", "mirror"})},
        .run =
            [](PictureStore& store, const P& params, const CommandContext&) {
                // validate refuses a zero divisor too, but run checks again, so ::Convolve is
                // never called with divisor 0. The divisor's range -MaxDivisor..MaxDivisor
                // includes 0, so the parameter reader does not exclude it.
                if (params.divisor == 0)
                    return CommandOutcome::Failed({CommandMessage::Kind::ZeroDivisor, {}, {"convolve"}});
                ::Convolve(store, params);
                return CommandOutcome::Ok();
            },
        .validate = [](const P& params) -> std::optional<CommandMessage> {
            if (params.divisor == 0)
                return CommandMessage{CommandMessage::Kind::ZeroDivisor, {}, {"convolve"}};
            return std::nullopt;
        },
    });
    return command;
}

const TypedCommand<ResizeParams>& Resize()
{
    using P = ResizeParams;
    static const TypedCommand<P> command({
        .name = "resize",
        .description = "nearest-neighbour scaling of the opened picture",
        .descriptionZh = "对打开的图像做最近邻缩放",
        .writes = Drawing,
        .parameters = {NumberParameter("width", &P::width, 0, MaxSide),
                       NumberParameter("height", &P::height, 0, MaxSide)},
        .run =
            [](PictureStore& store, const P& params, const CommandContext&) {
                // Width and height may be 0 under the parameter limits; ResizePicture receives
                // them as given.
                ResizePicture(store, params.width, params.height);
                return CommandOutcome::Ok();
            },
    });
    return command;
}

// The lower box's picture becomes the opened picture, as saving it as a
// 24-bit bitmap and opening that file would make it: its size, its 0..255
// values; the flags and the kept spectrum stay, as after an open.
const TypedCommand<NoParams>& UseResult()
{
    static const TypedCommand<NoParams> command({
        .name = "use-result",
        .description = "the lower box's picture becomes the opened picture",
        .descriptionZh = "下方框中的图像成为打开的图像",
        .writes = StorePart::Source | StorePart::Pictures,
        .run =
            [](PictureStore& store, const NoParams&, const CommandContext&) {
                const Bitmap& result = store.ResultPicture();
                // An empty result is refused, with its width and height, before the store's opened
                // picture is replaced.
                if (result.IsEmpty())
                    return CommandOutcome::Failed(
                        {CommandMessage::Kind::ResultEmpty, {result.Width(), result.Height()}, {"use-result"}});
                store.AcceptOpenedPicture(result);
                return CommandOutcome::Ok();
            },
    });
    return command;
}

// A line's ends and a region's corner may lie off the picture (the
// measurement is clipped), within the limit the measurements take.
constexpr std::pair<int, int> MeasureCoordinate{-MeasureCoordinateLimit, MeasureCoordinateLimit};
// Sides start at 0, so the parameter reader does not stop an empty region; whether a region counts
// as empty is left to the measurement.
constexpr std::pair<int, int> MeasureSide{0, MeasureCoordinateLimit};

const TypedCommand<ExportProfileParams>& ExportProfile()
{
    using P = ExportProfileParams;
    // The declaration is built in a lambda that runs once, because the designated initializer
    // holds only one parameters list. The to group and the of choice are appended after from,
    // giving the order from.x, from.y, to.x, to.y, of.
    static const TypedCommand<P> command([] {
        CommandDeclaration<P> declaration{
            .name = "export profile",
            .description = "writes the red, green and blue values along the line from X,Y to X,Y as CSV (one sample "
                           "per pixel step along the longer axis, the nearest pixel; clipped to the picture)",
            .descriptionZh = "把从 X,Y 到 X,Y 的线段上的红、绿、蓝值写成 CSV（沿较长的轴每个像素取一个样本，"
                             "取最近的像素；超出图像的部分被裁去）",
            .writes = StorePart::Nothing,
            .parameters = GroupParameters<P, int, 2>("from", {"from.x", "from.y"}, {&P::fromX, &P::fromY},
                                                     {MeasureCoordinate, MeasureCoordinate}),
            .run =
                [](PictureStore& store, const P& params, const CommandContext&) {
                    // The line is measured on the chosen picture. A refusal stops the command
                    // before any file is written; a clipped line is still written, with a note
                    // saying so.
                    const Bitmap& picture = MeasuredBitmap(store, params.of);
                    const LineProfile profile =
                        MeasureLineProfile(picture, {params.fromX, params.fromY}, {params.toX, params.toY});
                    if (auto refused = MeasureRefused("export profile", profile.refusal, params.of, picture,
                                                      {params.fromX, params.fromY, params.toX, params.toY}))
                        return CommandOutcome::Failed(std::move(*refused));
                    return WrittenMeasurement(
                        params.path, LineProfileCsv(profile),
                        profile.clipped ? ClippedNote("export profile", "line", params.of, picture) : std::string());
                },
        };
        for (Parameter<P>& parameter : GroupParameters<P, int, 2>("to", {"to.x", "to.y"}, {&P::toX, &P::toY},
                                                                  {MeasureCoordinate, MeasureCoordinate}))
            declaration.parameters.push_back(std::move(parameter));
        declaration.parameters.push_back(ChoiceParameter<P, MeasuredPicture>("of", &P::of, {"source", "result"}));
        return declaration;
    }());
    return command;
}

const TypedCommand<ExportStatsParams>& ExportStats()
{
    using P = ExportStatsParams;
    // Built the same way as export profile: the region group comes first, then shape and of are
    // appended after it.
    static const TypedCommand<P> command([] {
        CommandDeclaration<P> declaration{
            .name = "export stats",
            .description = "writes the count, mean, standard deviation (population), minimum, maximum, median and "
                           "histogram of each channel in the region X,Y,W,H (a rectangle, or the pixels whose centres "
                           "lie in the ellipse inscribed in it) as CSV; clipped to the picture",
            .descriptionZh =
                "把区域 X,Y,W,H（矩形，或中心落在其内切椭圆中的像素）中各通道的像素数、均值、标准差（总体）、"
                "最小值、最大值、中位数和直方图写成 CSV；超出图像的部分被裁去",
            .writes = StorePart::Nothing,
            .parameters =
                GroupParameters<P, int, 4>("region", {"region.x", "region.y", "region.width", "region.height"},
                                           {&P::x, &P::y, &P::width, &P::height},
                                           {MeasureCoordinate, MeasureCoordinate, MeasureSide, MeasureSide}),
            .run =
                [](PictureStore& store, const P& params, const CommandContext&) {
                    const Bitmap& picture = MeasuredBitmap(store, params.of);
                    // The region's four numbers go to MeasureRefused in the same order, so an
                    // Empty refusal reports the width and height.
                    const RegionStatistics statistics = MeasureRegionStatistics(
                        picture, {params.x, params.y, params.width, params.height, params.shape});
                    if (auto refused = MeasureRefused("export stats", statistics.refusal, params.of, picture,
                                                      {params.x, params.y, params.width, params.height}))
                        return CommandOutcome::Failed(std::move(*refused));
                    return WrittenMeasurement(
                        params.path, RegionStatisticsCsv(statistics),
                        statistics.clipped ? ClippedNote("export stats", "region", params.of, picture) : std::string());
                },
        };
        declaration.parameters.push_back(ChoiceParameter<P, RegionShape>("shape", &P::shape, {"rectangle", "ellipse"}));
        declaration.parameters.push_back(ChoiceParameter<P, MeasuredPicture>("of", &P::of, {"source", "result"}));
        return declaration;
    }());
    return command;
}

const TypedCommand<PathParams>& ExportCompare()
{
    static const TypedCommand<PathParams> command(FileCommand(
        {.name = "export compare",
         .description = "writes the MSE, PSNR (peak 255) and SSIM (11 x 11 Gaussian window, sigma 1.5) of the "
                        "result against the source, per channel and overall, as CSV (n/a where not defined)",
         .descriptionZh = "把结果图像相对原图的 MSE、PSNR（峰值 255）和 SSIM（11 x 11 高斯窗口，sigma 1.5）按通道和"
                          "总体写成 CSV（无定义处写 n/a）",
         .writes = StorePart::Nothing},
        [](PictureStore& store, const std::string& path, const CommandContext&) {
            // The source is the reference and the result is measured against it. The CSV replaces
            // any file already at path.
            return Written(path, WriteTextReplacing(path, PictureDistanceCsv(MeasurePictureDistance(
                                                              store.SourcePicture(), store.ResultPicture()))));
        }));
    return command;
}

// The rectangle of the opened picture becomes the opened picture, as
// use-result makes the lower box's picture one: the flags and the kept
// spectrum stay, the result is left as it is.
const TypedCommand<CropParams>& Crop()
{
    using P = CropParams;
    static const TypedCommand<P> command({
        .name = "crop",
        .description = "the rectangle of W x H pixels at (X, Y) of the opened picture becomes the opened picture "
                       "(clipped to it)",
        .descriptionZh = "把打开的图像中位于 (X, Y) 的 W x H 像素矩形作为新的打开图像（超出图像的部分被裁去）",
        .writes = StorePart::Source | StorePart::Pictures,
        .parameters = {PositionalParameter("X", &P::x, -MeasureCoordinateLimit, MeasureCoordinateLimit),
                       PositionalParameter("Y", &P::y, -MeasureCoordinateLimit, MeasureCoordinateLimit),
                       PositionalParameter("W", &P::width, 0, MeasureCoordinateLimit),
                       PositionalParameter("H", &P::height, 0, MeasureCoordinateLimit)},
        .run =
            [](PictureStore& store, const P& params, const CommandContext&) {
                const Bitmap& source = store.SourcePicture();
                // Zero sides pass the positional limits, so they are refused here, before any
                // clipping.
                if (params.width <= 0 || params.height <= 0)
                    return CommandOutcome::Failed(
                        {CommandMessage::Kind::RegionEmpty, {params.width, params.height}, {"crop"}});
                // The rectangle is clipped to the source. For a 100 x 80 source with X=-10, Y=70,
                // W=50, H=20: x0=0, x1=min(40, 100)=40, y0=70, y1=min(90, 80)=80, giving 40 x 10
                // pixels at (0, 70).
                const int x0 = std::max(params.x, 0);
                const int y0 = std::max(params.y, 0);
                const int x1 = std::min(params.x + params.width, source.Width());
                const int y1 = std::min(params.y + params.height, source.Height());
                // Nothing is left after clipping. For example, X=120 on a 100-wide source gives
                // x0=120 and x1=100. The message carries the request and the source's size.
                if (x0 >= x1 || y0 >= y1)
                    return CommandOutcome::Failed(
                        {CommandMessage::Kind::RegionOutsidePicture,
                         {params.x, params.y, params.width, params.height, source.Width(), source.Height()},
                         {"crop", "source"}});
                // Rows are copied into a new bitmap before the store changes, because source
                // refers to the store's opened picture, which AcceptOpenedPicture then replaces.
                Bitmap cropped(x1 - x0, y1 - y0);
                for (int y = y0; y < y1; ++y)
                    std::copy(source.Row(y) + x0, source.Row(y) + x1, cropped.Row(y - y0));
                // The rectangle counts as clipped when the kept size differs from the requested
                // one. In the example above, 40 differs from 50, so the note is printed.
                const bool clipped = x1 - x0 != params.width || y1 - y0 != params.height;
                store.AcceptOpenedPicture(std::move(cropped));
                CommandOutcome outcome = CommandOutcome::Ok();
                if (clipped)
                    outcome.output = "crop: the rectangle was clipped to the source (" + std::to_string(x1 - x0) +
                                     " x " + std::to_string(y1 - y0) + " pixels at (" + std::to_string(x0) + ", " +
                                     std::to_string(y0) + "))\n";
                return outcome;
            },
    });
    return command;
}

// Undo and redo are done by the undo history of the program that runs
// them; the commands themselves only name them in scripts.
const TypedCommand<NoParams>& Undo()
{
    static const TypedCommand<NoParams> command({
        .name = "undo",
        .description = "takes back the last step",
        .descriptionZh = "撤销上一步",
        // The history, not the command, brings the store back.
        .writes = StorePart::Nothing,
        .historyMove = HistoryMove::Back,
        .run =
            [](PictureStore&, const NoParams&, const CommandContext&) {
                // historyMove tells the caller to step its history back. If run itself is reached,
                // it reports that there is nothing to undo.
                return CommandOutcome::Failed({CommandMessage::Kind::NothingToUndo, {}, {"undo"}});
            },
    });
    return command;
}

const TypedCommand<NoParams>& Redo()
{
    static const TypedCommand<NoParams> command({
        .name = "redo",
        .description = "runs again the step undo took back",
        .descriptionZh = "重做被撤销的一步",
        .writes = StorePart::Nothing,
        .historyMove = HistoryMove::Forward,
        .run =
            [](PictureStore&, const NoParams&, const CommandContext&) {
                // Like undo, run only reports a refusal; the forward step belongs to the history
                // that historyMove names.
                return CommandOutcome::Failed({CommandMessage::Kind::NothingToRedo, {}, {"redo"}});
            },
    });
    return command;
}

const TypedCommand<ExplainParams>& Explain()
{
    using P = ExplainParams;
    static const TypedCommand<P> command({
        .name = "explain",
        .description = "prints, step by step, how the current result's value at (X, Y) was computed (for the "
                       "frequency filter and pseudo-colour: the spectrum entry (X, Y)); changes nothing",
        .descriptionZh =
            "逐步列出当前结果在 (X, Y) 的值是怎样算出的（频域滤波和频域伪彩色：频谱项 (X, Y)）；不改变任何数据",
        .writes = StorePart::Nothing,
        .readsHistory = true,
        .parameters = {PositionalParameter("X", &P::x, 0, MaxSide - 1), PositionalParameter("Y", &P::y, 0, MaxSide - 1),
                       ChoiceParameter("channel", &P::channel, {"red", "green", "blue"})},
        .run =
            [](PictureStore& store, const P& params, const CommandContext& context) {
                // readsHistory asks the caller for its history. Without one in the context, there
                // is nothing to explain from.
                if (context.history == nullptr)
                    return CommandOutcome::Failed({CommandMessage::Kind::NothingToExplain, {}, {"explain"}});
                // ExplainResult gives either an explanation or a refusal. The explanation is
                // printed in English only, and nothing in the store is written.
                ExplainOutcome explained = ExplainResult(store, *context.history, {params.x, params.y, params.channel});
                if (!explained.explanation)
                    return CommandOutcome::Failed(std::move(explained.refusal));
                CommandOutcome outcome = CommandOutcome::Ok();
                outcome.output = ExplanationText(*explained.explanation, TextLanguage::English);
                return outcome;
            },
    });
    return command;
}

} // namespace commands

const std::vector<const Command*>& AllCommands()
{
    using namespace commands;
    // Built once, on the first call, from the static commands. This list's order is the order in
    // which FindCommand searches and in which callers see the commands.
    static const std::vector<const Command*> all{&Open(),
                                                 &Save(),
                                                 &ExportSrc(),
                                                 &ExportDst(),
                                                 &ExportSpectrum(),
                                                 &ExportView(),
                                                 &ExportTransfer(),
                                                 &Fft(),
                                                 &Ifft(),
                                                 &Dct(),
                                                 &Idct(),
                                                 &Walsh(),
                                                 &Iwalsh(),
                                                 &FrequencyFilter(),
                                                 &FrequencyPseudoColour(),
                                                 &FrequencyMask(),
                                                 &Desaturate(),
                                                 &GrayPseudoColour(),
                                                 &Linear(),
                                                 &Nonlinear(),
                                                 &Equalize(),
                                                 &HistogramOriginal(),
                                                 &HistogramProcessed(),
                                                 &Smooth(),
                                                 &Sharpen(),
                                                 &Gradient(),
                                                 &Laplacian(),
                                                 &Emboss(),
                                                 &Diffuse(),
                                                 &Convolve(),
                                                 &Resize(),
                                                 &UseResult(),
                                                 &Crop(),
                                                 &ExportProfile(),
                                                 &ExportStats(),
                                                 &ExportCompare(),
                                                 &Undo(),
                                                 &Redo(),
                                                 &Explain()};
    return all;
}

const Command* FindCommand(std::string_view name)
{
    // A linear search on the exact name, including names with spaces such as "export src". It
    // returns nullptr when no command matches.
    for (const Command* command : AllCommands())
        if (command->Name() == name)
            return command;
    return nullptr;
}

bool GateOpen(const PictureStore& store, const Command& command)
{
    // A command without a gate is always open. Otherwise, the flag that the matching transform
    // raised on success must be nonzero.
    switch (command.Gate()) {
    case TransformFlag::Fft: return store.FftDone != 0;
    case TransformFlag::Dct: return store.DctDone != 0;
    case TransformFlag::Walsh: return store.WalshDone != 0;
    case TransformFlag::None: break;
    }
    return true;
}

void StartWarmUp(PictureStore& store)
{
    // The work is handed to the store as a callable, so the store decides when it runs. For every
    // power from 0 to MaxFftPower inclusive, it calls PlanFor and DctWeightsFor and ignores
    // anything they return.
    store.StartWarmUp([] {
        for (int power = 0; power <= MaxFftPower; ++power) {
            PlanFor(power);
            DctWeightsFor(power);
        }
    });
}

MemoryShortage MemoryShortage::Of(const std::bad_alloc& error)
{
    // Only an OutOfMemory carries the requested byte count; a plain bad_alloc gives 0. A missing
    // address-space limit also becomes 0, and EnglishMessage reads either 0 as not known.
    const auto* known = dynamic_cast<const OutOfMemory*>(&error);
    return {known != nullptr ? known->Bytes() : 0, AddressSpaceLimit().value_or(0)};
}

std::string EnglishMessage(const MemoryShortage& shortage)
{
    char amount[32] = "";
    // Bytes become MiB by dividing by 1 << 20 = 1048576. Below 10 MiB one decimal is kept, so
    // 5242880 bytes prints "5.0 MiB" and 31457280 bytes prints "30 MiB".
    const double mebibytes = static_cast<double>(shortage.requested) / (1 << 20);
    std::snprintf(amount, sizeof amount, mebibytes < 10 ? "%.1f MiB" : "%.0f MiB", mebibytes);
    // The limit is shown in KiB by shifting right by 10; ulimit -v names the shell setting for the
    // virtual address space.
    const std::string limit =
        "the address space is limited to " + std::to_string(shortage.addressLimit >> 10) + " KiB (ulimit -v)";
    std::string reason;
    // There are four cases, by which values are known: both, only the request, only the limit, or
    // neither. The last gives "out of memory (the system has no more memory to give)".
    if (shortage.requested > 0 && shortage.addressLimit > 0)
        reason = std::string(amount) + " more could not be had; " + limit;
    else if (shortage.requested > 0)
        reason = "the system could not give " + std::string(amount) + " more";
    else if (shortage.addressLimit > 0)
        reason = limit;
    else
        reason = "the system has no more memory to give";
    return "out of memory (" + reason + ")";
}

namespace {
CommandOutcome ExecuteRoutine(PictureStore& store, const Invocation& invocation, const CommandContext& context,
                              bool look)
{
    // The gate is checked first, for runs and looks alike, so a command whose transform has not
    // run is refused before the store is touched.
    if (!GateOpen(store, invocation.command()))
        return CommandOutcome::GateClosed(invocation.Name());
    // The small fields a command may set before it has written anything
    // else, put back when it fails for lack of memory.
    const std::int32_t flags[] = {store.FftDone, store.DctDone, store.WalshDone};
    const TransformFlag coefficients = store.CoefficientsHeld;
    const TransformBlock spectrumBlock = store.SpectrumBlock;
    const bool equalised = store.Equalised;
    // The shared generator is copied too, so after a failure its sequence continues as if the
    // failed run had drawn nothing.
    const std::minstd_rand random = SharedRandom();
    CommandOutcome outcome;
    try {
        // Only bad_alloc is caught; any other exception passes to the caller without the restore
        // below.
        outcome = look ? invocation.RunLook(store, context) : invocation.RunRoutine(store, context);
    } catch (const std::bad_alloc& error) {
        // The saved fields are put back before AbandonResult is called on the store. The outcome
        // reports the shortage with the requested bytes and the address limit when they are known.
        store.FftDone = flags[0];
        store.DctDone = flags[1];
        store.WalshDone = flags[2];
        store.CoefficientsHeld = coefficients;
        store.SpectrumBlock = spectrumBlock;
        store.Equalised = equalised;
        SharedRandom() = random;
        store.AbandonResult();
        return CommandOutcome::OutOfMemory(MemoryShortage::Of(error));
    }
    // The command's flag is raised only after an Ok run, never after a look or a failure, so a
    // look cannot open the gate of an inverse command. A null FlagField result leaves every flag
    // as it was.
    if (outcome.kind == CommandOutcome::Kind::Ok && !look)
        if (std::int32_t* flag = store.FlagField(invocation.command().Sets()))
            *flag = 1;
    return outcome;
}
} // namespace

CommandOutcome Execute(PictureStore& store, const Invocation& invocation, const CommandContext& context)
{
    // Runs the command's routine and raises its flag when it succeeds.
    return ExecuteRoutine(store, invocation, context, false);
}

CommandOutcome ExecuteLook(PictureStore& store, const Invocation& invocation, const CommandContext& context)
{
    // Runs the command's look, with the same gate and memory handling as a run, but never raises a
    // flag.
    return ExecuteRoutine(store, invocation, context, true);
}
