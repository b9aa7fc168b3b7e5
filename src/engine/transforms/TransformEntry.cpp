#include "engine/transforms/TransformEntry.h"

#include "engine/core/VectorClones.h"
#include "engine/transforms/DctWeights.h"
#include "engine/transforms/FftPlan.h"
#include "engine/transforms/LineKernels.h"
#include "engine/transforms/StripPasses.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int S = LinesPerStrip;

// The values of one point in all S lines, as one vector: element-wise IEEE
// arithmetic, each line computing what the kernels compute for it.
using Lane = double __attribute__((vector_size(S * sizeof(double))));
[[gnu::always_inline]] inline Lane Load(const double* values)
{
    Lane lane;
    std::memcpy(&lane, values, sizeof lane);
    return lane;
}
[[gnu::always_inline]] inline void Store(double* values, Lane lane) { std::memcpy(values, &lane, sizeof lane); }

// The value at `position` of Fft1D's bit-reversed output over n points, for
// S lines at once, in place: each stage halves the block that holds the
// position with the butterflies of that stage (the sums for the upper half,
// the twiddled differences for the lower), so every value on the way is the
// one the whole transform computes. The result is left at point 0.
DIPWB_VECTOR_CLONES void FftPoint(double* re, double* im, const Complex* twiddle, int n, int position)
{
    int offset = position;
    for (int length = n, stage = 0; length > 1; length /= 2, ++stage) {
        const int half = length / 2;
        if (offset < half) {
            for (int i = 0; i < half; ++i) {
                double* ar = re + i * S;
                double* ai = im + i * S;
                Store(ar, Load(ar) + Load(ar + half * S));
                Store(ai, Load(ai) + Load(ai + half * S));
            }
        } else {
            for (int i = 0; i < half; ++i) {
                double* ar = re + i * S;
                double* ai = im + i * S;
                const Lane dr = Load(ar) - Load(ar + half * S);
                const Lane di = Load(ai) - Load(ai + half * S);
                const Complex w = twiddle[i << stage];
                Store(ar, dr * w.re - di * w.im);
                Store(ai, di * w.re + dr * w.im);
            }
            offset -= half;
        }
    }
}

// The same for Walsh1D's butterflies (sums and differences, output in
// natural order), the result divided as the last stage divides it.
DIPWB_VECTOR_CLONES void WalshPoint(double* values, int n, int position, double divisor)
{
    int offset = position;
    for (int length = n; length > 1; length /= 2) {
        const int half = length / 2;
        if (offset < half) {
            for (int i = 0; i < half; ++i)
                Store(values + i * S, Load(values + i * S) + Load(values + (i + half) * S));
        } else {
            for (int i = 0; i < half; ++i)
                Store(values + i * S, Load(values + i * S) - Load(values + (i + half) * S));
            offset -= half;
        }
    }
    Store(values, Load(values) / divisor);
}

// What one pass computes at one point of each of its lines, from the values
// the loader wrote into the first `points` points of re (and im); the result
// of lane s is left in re[s] (and im[s]).
struct PointKernel {
    // The points the buffers need (an FFT of twice the length for the DCTs).
    int bufferPoints;
    std::function<void(double* re, double* im)> run;
};

PointKernel FftKernel(int r, int position)
{
    const FftPlan& plan = PlanFor(r);
    return {1 << r, [&plan, position](double* re, double* im) {
                FftPoint(re, im, plan.twiddle.data(), plan.length, plan.reverse[static_cast<std::size_t>(position)]);
            }};
}

// StripBuffers::Dct at output k: an FFT of the 2n points (the n values, then
// zeros), its entry k weighted.
PointKernel DctKernel(int r, int k)
{
    const int n = 1 << r;
    const FftPlan& plan = PlanFor(r + 1);
    const DctWeights weights = DctWeightsFor(r);
    return {2 * n, [&plan, weights, n, k](double* re, double* im) {
                std::fill(re + n * S, re + 2 * n * S, 0.0);
                std::fill(im, im + 2 * n * S, 0.0);
                FftPoint(re, im, plan.twiddle.data(), plan.length, plan.reverse[static_cast<std::size_t>(k)]);
                const double first = 1 / std::sqrt(n);
                const double other = first * std::sqrt(2);
                for (int s = 0; s < S; ++s)
                    re[s] = k == 0 ? re[s] * first : (re[s] * weights.cosine[k] + im[s] * weights.sine[k]) * other;
            }};
}

// StripBuffers::Idct at output k: the weighted values and their conjugate
// padding through the FFT of 2n points, its real part at k scaled.
PointKernel IdctKernel(int r, int k)
{
    const int n = 1 << r;
    const FftPlan& plan = PlanFor(r + 1);
    const DctWeights weights = DctWeightsFor(r);
    return {2 * n, [&plan, weights, n, r, k](double* re, double* im) {
                double first[S];
                std::copy(re, re + S, first);
                for (int j = 0; j < n; ++j)
                    for (int s = 0; s < S; ++s) {
                        const double value = re[j * S + s];
                        re[j * S + s] = value * weights.cosine[j];
                        im[j * S + s] = -(value * weights.sine[j]);
                    }
                std::fill(re + n * S, re + 2 * n * S, 0.0);
                std::fill(im + n * S, im + 2 * n * S, -0.0);
                FftPoint(re, im, plan.twiddle.data(), plan.length, plan.reverse[static_cast<std::size_t>(k)]);
                const double perPoint = ReciprocalOfPowerOfTwo(r + 1);
                const double d = 1 / std::sqrt(n);
                for (int s = 0; s < S; ++s)
                    re[s] = (1 - std::sqrt(2)) * d * first[s] + std::sqrt(2) * d * (re[s] * perPoint) * n * 2;
            }};
}

PointKernel WalshKernel(int r, int k)
{
    return {1 << r, [r, k](double* re, double*) { WalshPoint(re, 1 << r, k, std::sqrt(1 << r)); }};
}

struct PointBuffers {
    explicit PointBuffers(int points)
        : re(static_cast<std::size_t>(points) * S), im(static_cast<std::size_t>(points) * S)
    {
    }
    std::vector<double> re;
    std::vector<double> im;
};

// The second pass: `kernel` at its point of the one line of the first pass.
Complex SecondPass(const std::vector<Complex>& line, const PointKernel& kernel)
{
    PointBuffers buffers(kernel.bufferPoints);
    for (std::size_t k = 0; k < line.size(); ++k) {
        buffers.re[k * S] = line[k].re;
        buffers.im[k * S] = line[k].im;
    }
    kernel.run(buffers.re.data(), buffers.im.data());
    return {buffers.re[0], buffers.im[0]};
}

bool IsComplex(FirstPass pass) { return pass == FirstPass::Fft || pass == FirstPass::InverseFft; }

// The matrices of a channel: the real and imaginary parts of a complex pass,
// as Fft2D and Ifft2D place them, or the one of a real pass.
int RealMatrix(FirstPass pass, int channel) { return IsComplex(pass) ? 2 * channel : channel; }
int ImaginaryMatrix(int channel) { return 2 * channel + 1; }

PointKernel KernelOf(FirstPass pass, int r, int position)
{
    switch (pass) {
    case FirstPass::Dct: return DctKernel(r, position);
    case FirstPass::Idct: return IdctKernel(r, position);
    case FirstPass::Walsh: return WalshKernel(r, position);
    case FirstPass::Fft:
    case FirstPass::InverseFft:
    case FirstPass::None: break;
    }
    return FftKernel(r, position);
}

} // namespace

bool HoldsFirstPass(const Workspace& workspace, FirstPass pass, const TransformBlock& block, int channel,
                    std::uint64_t result)
{
    const KeptFirstPass& kept = workspace.keptFirstPass;
    return pass != FirstPass::None && kept.pass == pass && kept.block == block && kept.result == result &&
           (kept.channels & (1u << channel)) != 0;
}

void KeepFirstPass(Workspace& workspace, FirstPass pass, const TransformBlock& block, int channel,
                   const EntryLines& lines, std::uint64_t result)
{
    const int w = block.w;
    const int h = block.h;
    const std::size_t size = StripMatrix::SizeFor(w, h);
    // The memory first; the note last, so a pass that fails is never taken for kept.
    StripMatrix re{workspace.Matrix(RealMatrix(pass, channel), size), w, h, std::max(h, S)};
    StripMatrix im{IsComplex(pass) ? workspace.Matrix(ImaginaryMatrix(channel), size) : nullptr, w, h, std::max(h, S)};
    PrepareStripPasses(workspace, block);
    KeptFirstPass& kept = workspace.keptFirstPass;
    const bool sameKept = kept.pass == pass && kept.block == block && kept.result == result;
    kept.channels &= sameKept ? ~(1u << channel) : 0u;
    ForEachStrip(workspace, w, [&](StripBuffers& strip, int first) {
        const int count = std::min(S, w - first);
        if (IsComplex(pass)) {
            std::fill_n(strip.re, h * S, 0.0);
            std::fill_n(strip.im, h * S, 0.0);
            lines(first, count, strip.re, strip.im);
            if (pass == FirstPass::Fft) {
                const StripBuffers::Result out = strip.Fft(block.hp);
                re.StoreStrip(first, out.re, out.order);
                im.StoreStrip(first, out.im, out.order);
                return;
            }
            for (int k = 0; k < h * S; ++k)
                strip.im[k] = -strip.im[k];
            const StripBuffers::Result out = strip.Fft(block.hp);
            re.StoreStripDivided(first, out.re, out.order, block.hp);
            im.StoreStripDivided(first, out.im, out.order, block.hp);
            return;
        }
        std::fill_n(strip.real, h * S, 0.0);
        lines(first, count, strip.real, nullptr);
        switch (pass) {
        case FirstPass::Dct: strip.Dct(block.hp); break;
        case FirstPass::Idct: strip.Idct(block.hp); break;
        default: strip.Walsh(block.hp); break;
        }
        re.StoreStrip(first, strip.realOut, nullptr);
    });
    kept = {pass, block, result, (sameKept ? kept.channels : 0u) | (1u << channel)};
}

Complex EntryOfKeptPass(const Workspace& workspace, FirstPass pass, const TransformBlock& block, int channel, int j,
                        int k)
{
    const double* re = workspace.MadeMatrix(RealMatrix(pass, channel));
    const double* im = IsComplex(pass) ? workspace.MadeMatrix(ImaginaryMatrix(channel)) : nullptr;
    std::vector<Complex> line(static_cast<std::size_t>(block.w));
    for (int l = 0; l < block.w; ++l)
        line[static_cast<std::size_t>(l)] = {StripMatrixAt(re, block.h, l, k),
                                             im ? StripMatrixAt(im, block.h, l, k) : 0.0};
    const Complex value = SecondPass(line, KernelOf(pass, block.wp, j));
    if (!IsComplex(pass))
        return {value.re, 0.0};
    if (pass == FirstPass::Fft)
        return value;
    // Ifft1D's division by the length, through the exact reciprocal.
    const double across = ReciprocalOfPowerOfTwo(block.wp);
    return {value.re * across, value.im * across};
}
