/*
 * Explains how one pixel of the lower box's picture, or one kept spectrum entry, came to have its
 * value. ExplainResult walks the undo history back to the newest step that drew a result, then
 * takes one of two paths. ExplainEntry handles the frequency commands. ExplainPixel handles
 * everything else and sends the transforms on to ExplainTransformPixel. Past rebuilds the inputs a
 * step read from the history's kept snapshots and opened pictures. For a spectrum entry it
 * recomputes the FFT and replays the frequency commands after it. Transform values come from a
 * first pass cached in store.Scratch, tagged with the store's result number, and the cache is
 * filled from rebuilt lines only when it holds another pass.
 */
#include "engine/commands/ResultExplanation.h"

#include "engine/commands/Commands.h"
#include "engine/commands/Script.h"
#include "engine/commands/UndoHistory.h"
#include "engine/core/FrequencyDistance.h"
#include "engine/core/Saturate.h"
#include "engine/explain/ConvolutionExplanation.h"
#include "engine/explain/FrequencyExplanations.h"
#include "engine/explain/NeighbourhoodExplanations.h"
#include "engine/explain/PointExplanations.h"
#include "engine/explain/TransformExplanations.h"
#include "engine/transforms/LineKernels.h"
#include "engine/transforms/TransformEntry.h"

#include <cmath>
#include <vector>

namespace {

// The line buffers of a first pass put the values of one strip at stride S: line s of row y sits
// at re[y * S + s].
constexpr int S = LinesPerStrip;

// Commands are compared by the identity of their command objects, not by name.
bool Is(const Invocation& invocation, const Command& command) { return &invocation.command() == &command; }

// The frequency commands, whose result is explained at a spectrum entry.
bool RewritesEntries(const Invocation& invocation)
{
    return Is(invocation, commands::FrequencyFilter()) || Is(invocation, commands::FrequencyPseudoColour()) ||
           Is(invocation, commands::FrequencyMask());
}

// A command that draws a result (every one that writes the pictures and not
// the source: open and use-result change the upper box only).
bool DrawsResult(const Command& command)
{
    // Open, use-result and crop write the source too, so they are not counted as drawing a result.
    const StorePart writes = command.Writes();
    return Includes(writes, StorePart::Pictures) && !Includes(writes, StorePart::Source);
}

// The block's columns of one channel of a picture, for a first pass.
EntryLines PictureColumns(const PictureStore::Pixels& picture, int channel, int rows)
{
    // Channel 0 is bits 16 to 23, channel 1 bits 8 to 15 and channel 2 bits 0 to 7. For example,
    // 0x00AABBCC gives 0xAA for channel 0.
    const int shift = channel == 0 ? 16 : channel == 1 ? 8 : 0;
    // The Pixels view is captured by value, but its data pointer must stay valid for as long as
    // the lines are read. The imaginary buffer is left untouched.
    return [picture, shift, rows](int first, int count, double* re, double*) {
        for (int y = 0; y < rows; ++y) {
            const std::uint32_t* row = picture.data + static_cast<std::size_t>(y) * picture.width + first;
            for (int s = 0; s < count; ++s)
                re[y * S + s] = static_cast<double>((row[s] >> shift) & 0xFF);
        }
    };
}

// The kept spectrum's lines u of one channel, F(u, v) for v < h.
EntryLines SpectrumLines(const PictureStore& store, int channel, int h)
{
    // The spectrum stores F(u, v) at u * h + v, the same index ExplainEntry computes from (x, y).
    const Complex* spectrum = store.SpectrumBuf[static_cast<std::size_t>(channel)].Data();
    return [spectrum, h](int first, int count, double* re, double* im) {
        for (int s = 0; s < count; ++s) {
            const Complex* line = spectrum + static_cast<std::size_t>(first + s) * h;
            for (int v = 0; v < h; ++v) {
                re[v * S + s] = line[v].re;
                im[v * S + s] = line[v].im;
            }
        }
    };
}

// The states before the current one, as the history keeps them.
class Past {
public:
    Past(PictureStore& store, const UndoHistory& history) : store_(store), history_(history) {}

    // Step k leads from state k to state k + 1, so state Position() is the current one.
    int Position() const { return history_.UndoLevels(); }
    const Invocation& Step(int index) const { return history_.StepAt(index); }
    bool Writes(int index, StorePart part) const { return Includes(Step(index).command().Writes(), part); }

    // The opened picture in state `state`.
    std::optional<PictureStore::Pixels> SourceAt(int state) const
    {
        // If no step from `state` up to now writes the source, the current source picture is still
        // the one `state` had.
        bool changedSince = false;
        for (int k = state; k < Position(); ++k)
            changedSince = changedSince || Writes(k, StorePart::Source);
        if (!changedSince)
            return PictureOf(store_.SourcePicture());
        // Walks back to a kept snapshot, or to the step that last wrote the source. There it uses
        // the picture that step opened, if the history kept one, and gives nullopt otherwise,
        // including at state 0 with no snapshot.
        for (int s = state;; --s) {
            if (const UndoHistory::State* kept = history_.KeptState(s))
                return kept->source->View();
            if (s == 0 || Writes(s - 1, StorePart::Source)) {
                const KeptPicture* opened = s > 0 ? history_.OpenedBy(s - 1) : nullptr;
                if (opened)
                    return opened->View();
                return std::nullopt;
            }
        }
    }

    // Entry `index` of channel `channel` of the kept spectrum in state `state`:
    // from the nearest snapshot at or before it, or from the FFT that made
    // it, with the frequency commands after that FFT applied to it alone.
    std::optional<Complex> SpectrumEntryAt(int state, int channel, std::size_t index) const
    {
        // Frequency commands met on the way back, newest first, to be replayed once the base entry
        // is known.
        std::vector<int> changes;
        std::optional<Complex> entry;
        for (int s = state; !entry; --s) {
            if (const UndoHistory::State* kept = history_.KeptState(s)) {
                entry = KeptSpectrumEntry(*kept, channel, index);
                break;
            }
            if (s == 0)
                return std::nullopt;
            const int step = s - 1;
            // Steps that leave the spectrum alone are passed over.
            if (!Writes(step, StorePart::Spectrum))
                continue;
            if (RewritesEntries(Step(step))) {
                changes.push_back(step);
                continue;
            }
            // Any spectrum writer other than the FFT and the frequency commands cannot be rebuilt
            // here.
            if (!Is(Step(step), commands::Fft()))
                return std::nullopt;
            const std::optional<PictureStore::Pixels> source = SourceAt(step);
            if (!source)
                return std::nullopt;
            const TransformBlock block = TransformBlockOf(source->width, source->height);
            // The FFT writes its block's entries only.
            if (index >= static_cast<std::size_t>(block.w) * block.h)
                continue;
            // The entry's index splits as u = index / h and v = index % h. For example, with h =
            // 8, index 19 gives u = 2 and v = 3.
            const int u = static_cast<int>(index / static_cast<std::size_t>(block.h));
            const int v = static_cast<int>(index % static_cast<std::size_t>(block.h));
            entry = TransformValue(FirstPass::Fft, block, channel, u, v, PictureColumns(*source, channel, block.h));
        }
        // The collected steps are replayed oldest first, the reverse of the order they were met.
        for (auto step = changes.rbegin(); step != changes.rend(); ++step) {
            const std::optional<PictureStore::Pixels> source = SourceAt(*step);
            if (!source)
                return std::nullopt;
            entry = Changed(Step(*step), TransformBlockOf(source->width, source->height), channel, index, *entry);
        }
        return entry;
    }

    // The channel values (DstPixels) of state `state`, as the lines of a
    // first pass over `block`: from the nearest snapshot with no step that
    // writes them after it.
    std::optional<EntryLines> ValuesAt(int state, int channel, const TransformBlock& block) const
    {
        for (int s = state;; --s) {
            if (const UndoHistory::State* kept = history_.KeptState(s)) {
                // Snapshot values are interleaved: row v at RowStride, column at ChannelCount per
                // pixel, then the channel.
                return EntryLines([kept, channel, block](int first, int count, double* re, double*) {
                    for (int v = 0; v < block.h; ++v)
                        for (int k = 0; k < count; ++k) {
                            const std::size_t at = static_cast<std::size_t>(v) * ChannelArray::RowStride +
                                                   static_cast<std::size_t>(first + k) * ChannelCount +
                                                   static_cast<std::size_t>(channel);
                            re[v * S + k] = KeptValue(*kept, at);
                        }
                });
            }
            // Smoothing declares the values but leaves them as they were.
            if (s == 0 || (Writes(s - 1, StorePart::Values) && !Is(Step(s - 1), commands::Smooth())))
                return std::nullopt;
        }
    }

    // The value at (j, k) of a transform of one channel of `block`, from the
    // first pass the matrices hold for the current result, made from `lines`
    // when they hold another.
    Complex TransformValue(FirstPass pass, const TransformBlock& block, int channel, int j, int k,
                           const std::optional<EntryLines>& lines) const
    {
        // `lines` is dereferenced only when the cache misses, so callers must supply lines
        // whenever HoldsPass is false.
        if (!HoldsFirstPass(store_.Scratch, pass, block, channel, store_.ResultNumber()))
            KeepFirstPass(store_.Scratch, pass, block, channel, *lines, store_.ResultNumber());
        return EntryOfKeptPass(store_.Scratch, pass, block, channel, j, k);
    }

    // The generator state before step `index`, so diffuse can be replayed with the same random
    // numbers.
    const std::minstd_rand& RandomBefore(int index) const { return history_.FlagsBefore(index).random; }

    bool HoldsPass(FirstPass pass, const TransformBlock& block, int channel) const
    {
        return HoldsFirstPass(store_.Scratch, pass, block, channel, store_.ResultNumber());
    }

private:
    static PictureStore::Pixels PictureOf(const Bitmap& picture)
    {
        return {picture.Width(), picture.Height(), picture.Data()};
    }

    // What a frequency command did to entry `index` of channel `channel`.
    static Complex Changed(const Invocation& invocation, const TransformBlock& block, int channel, std::size_t index,
                           Complex entry)
    {
        // Entries outside the block pass through unchanged.
        if (index >= static_cast<std::size_t>(block.w) * block.h)
            return entry;
        const int u = static_cast<int>(index / static_cast<std::size_t>(block.h));
        const int v = static_cast<int>(index % static_cast<std::size_t>(block.h));
        if (Is(invocation, commands::FrequencyMask())) {
            const double m = MaskValue(invocation.Params<FrequencyMaskParams>(), CentredEntry(u, v, block.w, block.h),
                                       block.w, block.h);
            // A zero mask gives exactly 0.0, rather than a product that could be -0.0 for a
            // negative part.
            return {m == 0.0 ? 0.0 : m * entry.re, m == 0.0 ? 0.0 : m * entry.im};
        }
        if (Is(invocation, commands::FrequencyFilter())) {
            const auto& params = invocation.Params<FrequencyFilterParams>();
            const double h = TransferFactor(
                std::sqrt(static_cast<double>(SquaredDistance(u, v, block.w, block.h, params.distance))), params);
            // The filtered parts are truncated to 32-bit integers, as the stored spectrum holds
            // them.
            return {static_cast<double>(TruncateToInt32(h * entry.re)),
                    static_cast<double>(TruncateToInt32(h * entry.im))};
        }
        // Any other step reaching here is the pseudo-colour command, which uses the mask for this
        // channel.
        const auto& params = invocation.Params<FrequencyPseudoColourParams>();
        const PseudoColourZones zones(block.w, block.h, params.distance);
        const double d = std::sqrt(static_cast<double>(SquaredDistance(u, v, block.w, block.h, params.distance)));
        const PseudoColourMask mask = params.masks[static_cast<std::size_t>(channel)];
        return {PseudoColourMaskedPart(mask, entry.re, d, zones), PseudoColourMaskedPart(mask, entry.im, d, zones)};
    }

    PictureStore& store_;
    const UndoHistory& history_;
};

// Anything that is not one of the first five transforms maps to Iwalsh, so only transform steps
// may be passed.
TransformCommand TransformOf(const Invocation& invocation)
{
    using namespace commands;
    if (Is(invocation, Fft()))
        return TransformCommand::Fft;
    if (Is(invocation, Ifft()))
        return TransformCommand::Ifft;
    if (Is(invocation, Dct()))
        return TransformCommand::Dct;
    if (Is(invocation, Idct()))
        return TransformCommand::Idct;
    if (Is(invocation, Walsh()))
        return TransformCommand::Walsh;
    return TransformCommand::Iwalsh;
}

FirstPass PassOf(TransformCommand command)
{
    switch (command) {
    case TransformCommand::Fft: return FirstPass::Fft;
    case TransformCommand::Ifft: return FirstPass::InverseFft;
    case TransformCommand::Dct: return FirstPass::Dct;
    case TransformCommand::Idct: return FirstPass::Idct;
    case TransformCommand::Walsh:
    // The forward and inverse Walsh transforms share one first pass.
    case TransformCommand::Iwalsh: return FirstPass::Walsh;
    }
    return FirstPass::None;
}

BilingualText TransformInput(TransformCommand command)
{
    return command == TransformCommand::Idct || command == TransformCommand::Iwalsh
               ? BilingualText{"逆变换读取的系数", "the coefficients the inverse read"}
               : BilingualText{"变换读取的数据", "what the transform read"};
}

void ExplainTransformPixel(Explanation& out, const Past& past, PictureStore& store, int origin,
                           const TransformBlock& block)
{
    const TransformCommand command = TransformOf(past.Step(origin));
    const int c = out.channel;
    // A point beyond the block is explained from the stored channel value.
    if (out.x >= block.w || out.y >= block.h) {
        ExplainBeyondBlock(out, command, block, store.DstPixels(out.y, out.x, c));
        return;
    }
    // The FFT keeps its entry at x * h + y, so no first pass is needed.
    if (command == TransformCommand::Fft) {
        // The FFT keeps what it computed: the entry is in the spectrum.
        const Complex entry =
            store.SpectrumBuf[static_cast<std::size_t>(c)][static_cast<std::size_t>(out.x) * block.h + out.y];
        ExplainTransform(out, command, block, entry);
        return;
    }
    const FirstPass pass = PassOf(command);
    std::optional<EntryLines> lines;
    // The inputs are rebuilt only on a cache miss. IFFT reads the spectrum, DCT and Walsh read the
    // source picture, and IDCT and IWalsh read the earlier channel values.
    if (!past.HoldsPass(pass, block, c)) {
        if (command == TransformCommand::Ifft) {
            lines = SpectrumLines(store, c, block.h);
        } else if (command == TransformCommand::Dct || command == TransformCommand::Walsh) {
            if (const std::optional<PictureStore::Pixels> source = past.SourceAt(origin))
                lines = PictureColumns(*source, c, block.h);
        } else {
            lines = past.ValuesAt(origin, c, block);
        }
        // When the inputs are gone, the explanation gives the formula and the stored value, drawn
        // clamped.
        if (!lines) {
            out.formula = TransformFormula(command);
            SayInputsGone(out, TransformInput(command));
            EndWithStoredValue(out, ExplainedPlace::ChannelValues, store.DstPixels(out.y, out.x, c), DrawnAs::Clamped);
            return;
        }
    }
    ExplainTransform(out, command, block, past.TransformValue(pass, block, c, out.x, out.y, lines));
}

std::optional<CommandMessage> ExplainPixel(Explanation& out, const Past& past, PictureStore& store, int origin)
{
    using namespace commands;
    const Invocation& step = past.Step(origin);
    const Bitmap& result = store.ResultPicture();
    // Refused with the point and the result's size.
    if (out.x >= result.Width() || out.y >= result.Height())
        return CommandMessage{
            CommandMessage::Kind::PointOutsideResult, {out.x, out.y, result.Width(), result.Height()}, {"explain"}};
    const PictureStore::Pixels shown{result.Width(), result.Height(), result.Data()};
    const std::optional<PictureStore::Pixels> source = past.SourceAt(origin);
    if (!source) {
        SayInputsGone(out, {"命令读取的打开图像", "the opened picture the command read"});
        EndWithStoredValue(out, ExplainedPlace::ResultPicture, PictureValue(shown, out.x, out.y, out.channel));
        return std::nullopt;
    }
    // Every command but resize computes the W x H of the picture it read,
    // drawn where the lower box's picture covers it.
    if (!Is(step, Resize()) && (out.x >= source->width || out.y >= source->height)) {
        const std::string size = Cat(std::to_string(source->width), " x ", std::to_string(source->height));
        out.steps.push_back(MakeStep(
            Cat(PointText(out.x, out.y), " 在命令处理的图像（", size, "）之外：下方框在这里保留之前的结果画出的值"),
            Cat(PointText(out.x, out.y), " lies beyond the picture the command computed (", size,
                "): the lower box keeps what the result before drew here"),
            {}));
        EndWithStoredValue(out, ExplainedPlace::ResultPicture, PictureValue(shown, out.x, out.y, out.channel));
        return std::nullopt;
    }
    if (Is(step, Desaturate()))
        ExplainDesaturate(out, *source);
    else if (Is(step, GrayPseudoColour()))
        ExplainGrayPseudoColour(out, *source);
    else if (Is(step, Linear()))
        ExplainLinear(out, *source, step.Params<LinearGrayParams>());
    else if (Is(step, Nonlinear()))
        ExplainNonlinear(out, *source, step.Params<NonlinearGrayParams>());
    else if (Is(step, Equalize())) {
        const Workspace::KeptCounts& kept = store.Scratch.equalisationCounts;
        // The kept counts are used only if they belong to the current result; otherwise nullptr is
        // passed.
        const bool counted = kept.kept && kept.result == store.ResultNumber();
        ExplainEqualize(out, *source, counted ? &kept.counts[static_cast<std::size_t>(out.channel)] : nullptr);
    } else if (Is(step, Smooth()))
        ExplainSmooth(out, *source);
    else if (Is(step, Sharpen()))
        ExplainSharpen(out, *source);
    else if (Is(step, Gradient()))
        ExplainGradient(out, *source, step.Params<GradientParams>());
    else if (Is(step, Laplacian()))
        ExplainLaplacian(out, *source, step.Params<LaplacianParams>().result, shown);
    else if (Is(step, Emboss()))
        ExplainEmboss(out, *source);
    else if (Is(step, Diffuse()))
        ExplainDiffuse(out, *source, past.RandomBefore(origin));
    else if (Is(step, Convolve()))
        ExplainConvolve(out, *source, step.Params<ConvolveParams>());
    else if (Is(step, Resize()))
        ExplainResize(out, *source, step.Params<ResizeParams>());
    else if (Is(step, Fft()) || Is(step, Ifft()) || Is(step, Dct()) || Is(step, Idct()) || Is(step, Walsh()) ||
             Is(step, Iwalsh()))
        ExplainTransformPixel(out, past, store, origin, TransformBlockOf(source->width, source->height));
    else
        return CommandMessage{CommandMessage::Kind::NotExplainable, {}, {"explain", std::string(step.Name())}};
    return std::nullopt;
}

std::optional<CommandMessage> ExplainEntry(Explanation& out, const Past& past, PictureStore& store, int origin)
{
    const Invocation& step = past.Step(origin);
    // The block the command filtered: that of the picture it found. Should
    // that picture be gone, the spectrum's own block stands for it.
    const std::optional<PictureStore::Pixels> source = past.SourceAt(origin);
    // Falls back to the spectrum's block when the source picture is gone.
    const TransformBlock block = source ? TransformBlockOf(source->width, source->height) : store.SpectrumBlock;
    if (out.x >= block.w || out.y >= block.h)
        return CommandMessage{CommandMessage::Kind::EntryOutsideBlock,
                              {out.x, out.y, block.w, block.h},
                              {"explain", std::string(step.Name())}};
    const std::size_t index = static_cast<std::size_t>(out.x) * block.h + out.y;
    const Complex stored = store.SpectrumBuf[static_cast<std::size_t>(out.channel)][index];
    // `before` is nullopt when the entry before the step cannot be rebuilt; the explainers receive
    // that as given.
    const std::optional<Complex> before = past.SpectrumEntryAt(origin, out.channel, index);
    if (Is(step, commands::FrequencyFilter()))
        ExplainFrequencyFilter(out, step.Params<FrequencyFilterParams>(), block, before, stored);
    else if (Is(step, commands::FrequencyMask()))
        ExplainFrequencyMask(out, step.Params<FrequencyMaskParams>(), block, before, stored);
    else
        ExplainFrequencyPseudoColour(out, step.Params<FrequencyPseudoColourParams>(), block, before, stored);
    return std::nullopt;
}

} // namespace

ExplainOutcome ExplainResult(PictureStore& store, const UndoHistory& history, const ExplainRequest& request)
{
    const Past past(store, history);
    // Starts at the newest step and skips steps that draw nothing, such as open or use-result.
    int origin = past.Position() - 1;
    while (origin >= 0 && !DrawsResult(past.Step(origin).command()))
        --origin;
    // With no drawing step in the history, the request is refused as nothing to explain.
    if (origin < 0)
        return {std::nullopt, {CommandMessage::Kind::NothingToExplain, {}, {"explain"}}};
    Explanation out;
    out.commandLine = FormatCommandLine(past.Step(origin));
    out.x = request.x;
    out.y = request.y;
    out.channel = request.channel;
    const Invocation& step = past.Step(origin);
    // The frequency commands are explained at a spectrum entry and every other drawing command at
    // a pixel. A refusal from either path is returned in place of an explanation.
    const bool entry = RewritesEntries(step);
    if (std::optional<CommandMessage> refusal =
            entry ? ExplainEntry(out, past, store, origin) : ExplainPixel(out, past, store, origin))
        return {std::nullopt, std::move(*refusal)};
    return {std::move(out), {}};
}
