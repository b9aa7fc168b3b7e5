#include "engine/transforms/LineKernels.h"

#include "engine/transforms/DctWeights.h"
#include "engine/transforms/FftPlan.h"
#include "engine/core/VectorClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr int S = LinesPerStrip;
constexpr std::size_t ComplexLine = (std::size_t{1} << MaxFftPower) * S;
constexpr std::size_t RealLine = (std::size_t{1} << (MaxFftPower - 1)) * S;

// The values of one index in all S lines, as one vector: element-wise IEEE
// arithmetic, so each line computes exactly what the scalar kernel computes.
using Lane = double __attribute__((vector_size(S * sizeof(double))));
[[gnu::always_inline]] inline Lane Load(const double* values)
{
    Lane lane;
    std::memcpy(&lane, values, sizeof lane);
    return lane;
}
[[gnu::always_inline]] inline void Store(double* values, Lane lane) { std::memcpy(values, &lane, sizeof lane); }

// Stages k and k + 1 of Fft1D's butterflies over the values [base, base + length)
// of S lines, in place. They run together on groups of four values held in
// registers: every value still goes through exactly Fft1D's additions and
// multiplications, in its order, so each line's result is the same to the bit.
[[gnu::always_inline]] inline void TwoStages(double* re, double* im, const Complex* twiddle, int n, int k, int base,
                                             int length)
{
    const int q = n >> (k + 2); // a quarter of the stage's block
    for (int p = base; p < base + length; p += 4 * q) {
        for (int i = 0; i < q; ++i) {
            const Complex w1 = twiddle[i << k];
            const Complex w2 = twiddle[(i + q) << k];
            const Complex w3 = twiddle[i << (k + 1)];
            double* ar = re + (p + i) * S;
            double* ai = im + (p + i) * S;
            double* br = ar + q * S;
            double* bi = ai + q * S;
            double* cr = br + q * S;
            double* ci = bi + q * S;
            double* dr = cr + q * S;
            double* di = ci + q * S;
            const Lane a0r = Load(ar), a0i = Load(ai), b0r = Load(br), b0i = Load(bi);
            const Lane c0r = Load(cr), c0i = Load(ci), d0r = Load(dr), d0i = Load(di);
            // Stage k: (a, c) with w1 and (b, d) with w2.
            const Lane a1r = a0r + c0r, a1i = a0i + c0i;
            const Lane acr = a0r - c0r, aci = a0i - c0i;
            const Lane c1r = acr * w1.re - aci * w1.im, c1i = aci * w1.re + acr * w1.im;
            const Lane b1r = b0r + d0r, b1i = b0i + d0i;
            const Lane bdr = b0r - d0r, bdi = b0i - d0i;
            const Lane d1r = bdr * w2.re - bdi * w2.im, d1i = bdi * w2.re + bdr * w2.im;
            // Stage k + 1: (a, b) and (c, d), both with w3.
            const Lane abr = a1r - b1r, abi = a1i - b1i;
            const Lane cdr = c1r - d1r, cdi = c1i - d1i;
            Store(ar, a1r + b1r);
            Store(ai, a1i + b1i);
            Store(br, abr * w3.re - abi * w3.im);
            Store(bi, abi * w3.re + abr * w3.im);
            Store(cr, c1r + d1r);
            Store(ci, c1i + d1i);
            Store(dr, cdr * w3.re - cdi * w3.im);
            Store(di, cdi * w3.re + cdr * w3.im);
        }
    }
}

// The last stage alone: neighbouring pairs with twiddle 0.
[[gnu::always_inline]] inline void LastStage(double* re, double* im, const Complex* twiddle, int base, int length)
{
    const Complex w = twiddle[0];
    for (int p = base; p < base + length; p += 2) {
        double* ar = re + p * S;
        double* ai = im + p * S;
        double* br = ar + S;
        double* bi = ai + S;
        const Lane xr = Load(ar), xi = Load(ai), yr = Load(br), yi = Load(bi);
        const Lane differenceRe = xr - yr, differenceIm = xi - yi;
        Store(ar, xr + yr);
        Store(ai, xi + yi);
        Store(br, differenceRe * w.re - differenceIm * w.im);
        Store(bi, differenceIm * w.re + differenceRe * w.im);
    }
}

// All stages of Walsh1D's butterflies on S lines, two at a time, from `in`
// into `values`, every result of the last stage divided by `divisor` as it is
// stored. Each butterfly reads and writes only its own places, so the first
// stage may read `in` and write `values` and the division comes out the same
// as a pass of its own after the stages.
DIPWB_VECTOR_CLONES void WalshStages(const double* in, double* values, int r, double divisor)
{
    const int n = 1 << r;
    if (r == 0) {
        for (int s = 0; s < S; ++s)
            values[s] = in[s] / divisor;
        return;
    }
    const double* from = in;
    int k = 0;
    for (; k + 1 < r; k += 2) {
        const int q = n >> (k + 2);
        const bool last = k + 2 == r;
        for (int p = 0; p < n; p += 4 * q) {
            for (int i = 0; i < q; ++i) {
                const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(p + i) * S;
                const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(q) * S;
                const Lane a0 = Load(from + at), b0 = Load(from + at + step);
                const Lane c0 = Load(from + at + 2 * step), d0 = Load(from + at + 3 * step);
                const Lane a1 = a0 + c0, c1 = a0 - c0, b1 = b0 + d0, d1 = b0 - d0;
                Lane a2 = a1 + b1, b2 = a1 - b1, c2 = c1 + d1, d2 = c1 - d1;
                if (last) {
                    a2 = a2 / divisor;
                    b2 = b2 / divisor;
                    c2 = c2 / divisor;
                    d2 = d2 / divisor;
                }
                Store(values + at, a2);
                Store(values + at + step, b2);
                Store(values + at + 2 * step, c2);
                Store(values + at + 3 * step, d2);
            }
        }
        from = values;
    }
    if (k < r) {
        for (int p = 0; p < n; p += 2) {
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(p) * S;
            const Lane x = Load(from + at), y = Load(from + at + S);
            Store(values + at, (x + y) / divisor);
            Store(values + at + S, (x - y) / divisor);
        }
    }
}

// Blocks of at most this many values (16 KiB for 8 lines) stay in the first
// cache level while all their remaining stages run.
constexpr int CacheBlock = 128;

// All stages of Fft1D's butterflies on S lines, in place; the result is in
// bit-reversed order. The first stages sweep the whole lines; once a stage's
// blocks are small, each block runs to the end on its own. Built for AVX-512
// and AVX2 too where the processor has them (without fused multiply-add,
// which would round differently).
DIPWB_VECTOR_CLONES void Stages(double* re, double* im, const FftPlan& plan)
{
    const int n = plan.length;
    const Complex* twiddle = plan.twiddle.data();
    int k = 0;
    for (; k + 1 < plan.power && (n >> k) > CacheBlock; k += 2)
        TwoStages(re, im, twiddle, n, k, 0, n);
    const int block = n >> k;
    for (int base = 0; base < n; base += block) {
        int stage = k;
        for (; stage + 1 < plan.power; stage += 2)
            TwoStages(re, im, twiddle, n, stage, base, block);
        if (stage < plan.power)
            LastStage(re, im, twiddle, base, block);
    }
}

} // namespace

StripBuffers::StripBuffers() : storage_(2 * ComplexLine + 2 * RealLine), integerStorage_(3 * RealLine)
{
    for (int c = 0; c < 3; ++c)
        integers[c] = integerStorage_.data() + c * RealLine;
    re = storage_.data();
    im = re + ComplexLine;
    real = im + ComplexLine;
    realOut = real + RealLine;
}

StripBuffers::Result StripBuffers::Fft(int r)
{
    const FftPlan& plan = PlanFor(r);
    Stages(re, im, plan);
    return {re, im, plan.reverse.data()};
}

void StripBuffers::Dct(int r)
{
    const int n = 1 << r;
    const DctWeights weights = DctWeightsFor(r);
    std::memcpy(re, real, sizeof(double) * n * S);
    std::memset(re + n * S, 0, sizeof(double) * n * S);
    std::memset(im, 0, sizeof(double) * 2 * n * S);
    const Result x = Fft(r + 1);
    double d = 1 / std::sqrt(n);
    for (int s = 0; s < S; ++s)
        realOut[s] = x.re[s] * d; // index 0 is its own bit reversal
    d = d * std::sqrt(2);
    for (int k = 1; k < n; ++k) {
        const std::size_t at = static_cast<std::size_t>(x.order[k]) * S;
        for (int s = 0; s < S; ++s)
            realOut[k * S + s] = (x.re[at + s] * weights.cosine[k] + x.im[at + s] * weights.sine[k]) * d;
    }
}

void StripBuffers::Idct(int r)
{
    const int n = 1 << r;
    const DctWeights weights = DctWeightsFor(r);
    // Ifft1D of the 2n weighted values, of which only the first n real parts
    // are read: the conjugate goes straight in (-(v sin) is v sin negated,
    // the padding -0), and only the real parts read are divided by 2n, each
    // exactly as Ifft1D divides it.
    for (int k = 0; k < n; ++k) {
        for (int s = 0; s < S; ++s) {
            re[k * S + s] = real[k * S + s] * weights.cosine[k];
            im[k * S + s] = -(real[k * S + s] * weights.sine[k]);
        }
    }
    std::fill_n(re + n * S, n * S, 0.0);
    std::fill_n(im + n * S, n * S, -0.0);
    const Result x = Fft(r + 1);
    const double perPoint = ReciprocalOfPowerOfTwo(r + 1); // x / 2n, exactly
    const double d = 1 / std::sqrt(n);
    for (int k = 0; k < n; ++k) {
        const std::size_t at = static_cast<std::size_t>(x.order[k]) * S;
        for (int s = 0; s < S; ++s)
            realOut[k * S + s] =
                (1 - std::sqrt(2)) * d * real[s] + std::sqrt(2) * d * (x.re[at + s] * perPoint) * n * 2;
    }
}

void StripBuffers::Walsh(int r)
{
    // The input survives: the butterflies are Walsh1D's (each pair reads and
    // writes only its own two places), the first reading `real`, all writing
    // `realOut`, and the last dividing by sqrt(n).
    WalshStages(real, realOut, r, std::sqrt(1 << r));
}
