#include "engine/core/PictureStore.h"
#include "engine/core/Saturate.h"
#include "engine/transforms/StripPasses.h"
#include "engine/core/TransformBlock.h"
#include "engine/transforms/Transforms2D.h"
#include "engine/core/VectorClones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>
#if !defined(__EMSCRIPTEN__)
#include <emmintrin.h>
#endif

namespace {

constexpr int S = LinesPerStrip;

// trunc(0.02 |F|) of `count` values, in whatever order they lie.
DIPWB_VECTOR_CLONES void ScaledMagnitudes(const double* re, const double* im, int count, std::int32_t* out)
{
    for (int k = 0; k < count; ++k)
        out[k] = TruncateToInt32(0.02 * std::sqrt(re[k] * re[k] + im[k] * im[k]));
}

// trunc(|(re / n, -im / n)|) of `count` values, n = 2^r: the modulus after
// Ifft1D's scaling (the division through the exact reciprocal).
DIPWB_VECTOR_CLONES void ScaledModuli(const double* re, const double* im, int count, int r, std::int32_t* out)
{
    const double reciprocal = ReciprocalOfPowerOfTwo(r);
    for (int k = 0; k < count; ++k) {
        const double fr = re[k] * reciprocal;
        const double fi = im[k] * reciprocal;
        out[k] = TruncateToInt32(std::sqrt(fr * fr + fi * fi));
    }
}

// The complex matrices between the two passes, one pair per channel.
struct ChannelMatrices {
    std::array<StripMatrix, ChannelCount> re;
    std::array<StripMatrix, ChannelCount> im;
};

ChannelMatrices MakeMatrices(Workspace& workspace, int lines, int points)
{
    ChannelMatrices matrices;
    for (int c = 0; c < ChannelCount; ++c) {
        for (int part = 0; part < 2; ++part) {
            StripMatrix& matrix = part == 0 ? matrices.re[c] : matrices.im[c];
            matrix = {workspace.Matrix(2 * c + part, StripMatrix::SizeFor(lines, points)), lines, points,
                      std::max(points, S)};
        }
    }
    return matrices;
}

} // namespace

// The channels run inside each strip, so the rows a strip reads and writes
// are still in cache for the second and third channel.
void Fft2D(PictureStore& store)
{
    const TransformBlock block = TransformBlockOf(store.Width(), store.Height());
    const int w = block.w;
    const int h = block.h;
    // Column results over (x, v), for the row pass. The memory first, then
    // the store.
    ChannelMatrices columns = MakeMatrices(store.Scratch, w, h);
    PrepareStripPasses(store.Scratch, block);
    store.BeginResult(store.DrawnArea());

    ForEachStrip(store.Scratch, w, [&](StripBuffers& strip, int x0) {
        const int lanes = std::min(S, w - x0);
        for (int c = 0; c < ChannelCount; ++c) {
            ChannelColumns(store.SrcPixels, c, x0, lanes, h, strip.re);
            std::memset(strip.im, 0, sizeof(double) * h * S);
            const StripBuffers::Result out = strip.Fft(block.hp);
            columns.re[c].StoreStrip(x0, out.re, out.order);
            columns.im[c].StoreStrip(x0, out.im, out.order);
        }
    });
    ForEachStrip(store.Scratch, h, [&](StripBuffers& strip, int v0) {
        const int lanes = std::min(S, h - v0);
        const std::uint32_t* order = nullptr;
        for (int c = 0; c < ChannelCount; ++c) {
            columns.re[c].LoadStrip(v0, strip.re);
            columns.im[c].LoadStrip(v0, strip.im);
            const StripBuffers::Result out = strip.Fft(block.wp);
            order = out.order;
            Complex* spectrum = store.SpectrumBuf[static_cast<std::size_t>(c)].Data();
            for (int u = 0; u < w; ++u) {
                const double* re = out.re + static_cast<std::size_t>(out.order[u]) * S;
                const double* im = out.im + static_cast<std::size_t>(out.order[u]) * S;
                Complex* entry = spectrum + static_cast<std::size_t>(u) * h + v0;
                // Streamed past the caches: the spectrum is far larger than
                // they are, and a plain store would read every line first.
                for (int s = 0; s < lanes; ++s)
#if defined(__EMSCRIPTEN__)
                    entry[s] = {re[s], im[s]}; // WebAssembly has no store past the caches
#else
                    _mm_stream_pd(&entry[s].re, _mm_set_pd(im[s], re[s]));
#endif
            }
            ScaledMagnitudes(out.re, out.im, w * S, strip.integers[c]);
        }
#if !defined(__EMSCRIPTEN__)
        _mm_sfence(); // the streamed spectrum is visible before the pass ends
#endif
        WriteStripRows(store, v0, lanes, w, strip, order);
    });
    store.SpectrumBlock = block;
    store.ClampedDisplayPass(h);
    store.Scratch.keptFirstPass = {FirstPass::Fft, block, store.ResultNumber(), 0b111};
}

namespace {
// The lines a rewrite aside works on, one set for each worker.
struct AsideLines {
    std::vector<Complex> entries;
};
} // namespace

void Ifft2D(PictureStore& store) { Ifft2D(store, {}); }

void Ifft2D(PictureStore& store, const SpectrumLineRewrite& rewrite, RewriteTarget target)
{
    const TransformBlock block = TransformBlockOf(store.Width(), store.Height());
    const int w = block.w;
    const int h = block.h;
    // Results of the vertical pass over (u, y), for the horizontal pass. Each
    // pass is Ifft1D: conjugate, Fft1D, then (re / N, -im / N). The vertical
    // pass keeps (re / N, im / N), the conjugate of its result, which is
    // exactly what the horizontal pass starts from, so no value is negated
    // twice; the modulus does not see the sign of the last imaginary part.
    ChannelMatrices vertical = MakeMatrices(store.Scratch, w, h);
    PrepareStripPasses(store.Scratch, block);
    const bool aside = rewrite && target == RewriteTarget::Aside;
    if (aside)
        for (int worker = 0; worker < StripWorkers(w); ++worker)
            store.Scratch.WorkerScratch<AsideLines>(worker).entries.resize(static_cast<std::size_t>(S) * h);
    store.BeginResult(store.DrawnArea());

    ForEachStripOfWorker(store.Scratch, w, [&](StripBuffers& strip, int worker, int u0) {
        const int lanes = std::min(S, w - u0);
        for (int c = 0; c < ChannelCount; ++c) {
            Complex* spectrum =
                store.SpectrumBuf[static_cast<std::size_t>(c)].Data() + static_cast<std::size_t>(u0) * h;
            if (aside) {
                Complex* copy = store.Scratch.WorkerScratch<AsideLines>(worker).entries.data();
                std::copy_n(spectrum, static_cast<std::size_t>(lanes) * h, copy);
                spectrum = copy;
            }
            if (rewrite)
                rewrite(spectrum, c, u0, lanes);
            for (int s = 0; s < S; ++s) {
                const Complex* line = s < lanes ? spectrum + static_cast<std::size_t>(s) * h : nullptr;
                for (int v = 0; v < h; ++v) {
                    strip.re[v * S + s] = line ? line[v].re : 0.0;
                    strip.im[v * S + s] = line ? -line[v].im : 0.0;
                }
            }
            const StripBuffers::Result out = strip.Fft(block.hp);
            vertical.re[c].StoreStripDivided(u0, out.re, out.order, block.hp);
            vertical.im[c].StoreStripDivided(u0, out.im, out.order, block.hp);
        }
    });
    ForEachStrip(store.Scratch, h, [&](StripBuffers& strip, int y0) {
        const std::uint32_t* order = nullptr;
        for (int c = 0; c < ChannelCount; ++c) {
            vertical.re[c].LoadStrip(y0, strip.re);
            vertical.im[c].LoadStrip(y0, strip.im);
            const StripBuffers::Result out = strip.Fft(block.wp);
            order = out.order;
            ScaledModuli(out.re, out.im, w * S, block.wp, strip.integers[c]);
        }
        WriteStripRows(store, y0, std::min(S, h - y0), w, strip, order);
    });
    store.ClampedDisplayPass(h);
    store.Scratch.keptFirstPass = {FirstPass::InverseFft, block, store.ResultNumber(), 0b111};
}
