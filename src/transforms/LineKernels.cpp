/*
 * Implements StripBuffers, which runs radix-2 transforms on S lines at once, value k of line s
 * stored at k*S + s. One allocation is cut into the re/im pair, a scratch pair for alternating
 * butterfly stages, and the real input and output lines. Fft leaves its result in whichever pair
 * the last stage did not write, and Ifft wraps Fft by conjugation. Dct and Idct zero-pad real
 * lines to twice their length in re/im, and Walsh uses only re and its scratch. Callers fill re/im
 * or real before each call and read the returned pointers, or realOut, afterwards.
 */
#include "transforms/LineKernels.h"

#include "transforms/Dct1D.h"
#include "transforms/Fft1D.h"

#include <cmath>
#include <utility>

namespace {

constexpr int S = LinesPerStrip;
// Sized for the longest transform: complex lines of 2^MaxFftPower points, real lines half that,
// since a DCT pads them to double length.
constexpr std::size_t ComplexLine = (std::size_t{1} << MaxFftPower) * S;
constexpr std::size_t RealLine = (std::size_t{1} << (MaxFftPower - 1)) * S;

// The butterflies of Fft1D, on S lines at once; returns the arrays that hold
// the last stage (bit-reversed order).
std::pair<double*, double*> Stages(double* ar, double* ai, double* br, double* bi, const FftPlan& plan)
{
    const int n = plan.length;
    // Each stage halves the butterfly span and steps through the twiddles at stride 2^k; for N = 8
    // the spans are 4, 2 and 1, with twiddles 0..3, then 0 and 2, then 0.
    for (int k = 0; k < plan.power; ++k) {
        const int half = n >> (k + 1);
        for (int p = 0; p < n; p += 2 * half) {
            for (int i = 0; i < half; ++i) {
                const double wr = plan.twiddle[static_cast<std::size_t>(i << k)].re;
                const double wi = plan.twiddle[static_cast<std::size_t>(i << k)].im;
                const double* xr = ar + (p + i) * S;
                const double* xi = ai + (p + i) * S;
                const double* yr = ar + (p + i + half) * S;
                const double* yi = ai + (p + i + half) * S;
                double* sr = br + (p + i) * S;
                double* si = bi + (p + i) * S;
                double* dr = br + (p + i + half) * S;
                double* di = bi + (p + i + half) * S;
                for (int s = 0; s < S; ++s) {
                    sr[s] = xr[s] + yr[s];
                    si[s] = xi[s] + yi[s];
                    const double differenceRe = xr[s] - yr[s];
                    const double differenceIm = xi[s] - yi[s];
                    dr[s] = differenceRe * wr - differenceIm * wi;
                    di[s] = differenceIm * wr + differenceRe * wi;
                }
            }
        }
        // The output of this stage becomes the input of the next, so after the loop ar/ai name the
        // last stage's output.
        std::swap(ar, br);
        std::swap(ai, bi);
    }
    return {ar, ai};
}

} // namespace

StripBuffers::StripBuffers() : storage_(4 * ComplexLine + 2 * RealLine)
{
    re = storage_.data();
    im = re + ComplexLine;
    scratchRe_ = im + ComplexLine;
    scratchIm_ = scratchRe_ + ComplexLine;
    real = scratchIm_ + ComplexLine;
    realOut = real + RealLine;
}

StripBuffers::Result StripBuffers::Fft(int r)
{
    const FftPlan& plan = PlanFor(r);
    auto [ar, ai] = Stages(re, im, scratchRe_, scratchIm_, plan);
    // Reorder into the other pair of arrays.
    double* outRe = ar == re ? scratchRe_ : re;
    double* outIm = ai == im ? scratchIm_ : im;
    for (int j = 0; j < plan.length; ++j) {
        // Output j takes the value at the bit-reversed position, restoring natural order.
        const std::size_t from = static_cast<std::size_t>(plan.reverse[static_cast<std::size_t>(j)]) * S;
        for (int s = 0; s < S; ++s) {
            outRe[j * S + s] = ar[from + s];
            outIm[j * S + s] = ai[from + s];
        }
    }
    return {outRe, outIm};
}

StripBuffers::Result StripBuffers::Ifft(int r)
{
    const int n = 1 << r;
    // Conjugating the input, transforming, then conjugating and dividing by n gives the inverse;
    // im is overwritten, and the result may lie in either pair.
    for (int k = 0; k < n * S; ++k)
        im[k] = -im[k];
    const Result out = Fft(r);
    for (int k = 0; k < n * S; ++k) {
        out.re[k] = out.re[k] / n;
        out.im[k] = -out.im[k] / n;
    }
    return out;
}

void StripBuffers::Dct(int r)
{
    const int n = 1 << r;
    const DctWeights weights = DctWeightsFor(r);
    // Real lines fill the first N points of each of the S lines and the other N are zeroed; r+1
    // may be at most MaxFftPower, so r is at most MaxFftPower − 1, which RealLine allows for.
    for (int k = 0; k < n * S; ++k) {
        re[k] = real[k];
        im[k] = 0.0;
    }
    for (int k = n * S; k < 2 * n * S; ++k) {
        re[k] = 0.0;
        im[k] = 0.0;
    }
    const Result x = Fft(r + 1);
    double d = 1 / std::sqrt(n);
    // Coefficient 0 of every line is scaled by 1/√N, the others by √(2/N) once the weights combine
    // re and im.
    for (int s = 0; s < S; ++s)
        realOut[s] = x.re[s] * d;
    d = d * std::sqrt(2);
    for (int k = 1; k < n; ++k)
        for (int s = 0; s < S; ++s)
            realOut[k * S + s] = (x.re[k * S + s] * weights.cosine[k] + x.im[k * S + s] * weights.sine[k]) * d;
}

void StripBuffers::Idct(int r)
{
    const int n = 1 << r;
    const DctWeights weights = DctWeightsFor(r);
    // Each coefficient, weighted by cos and sin, fills the first N points before an inverse FFT of
    // 2N points.
    for (int k = 0; k < n; ++k) {
        for (int s = 0; s < S; ++s) {
            re[k * S + s] = real[k * S + s] * weights.cosine[k];
            im[k * S + s] = real[k * S + s] * weights.sine[k];
        }
    }
    for (int k = n * S; k < 2 * n * S; ++k) {
        re[k] = 0.0;
        im[k] = 0.0;
    }
    const Result x = Ifft(r + 1);
    const double d = 1 / std::sqrt(n);
    for (int k = 0; k < n; ++k)
        for (int s = 0; s < S; ++s)
            realOut[k * S + s] = (1 - std::sqrt(2)) * d * real[s] + std::sqrt(2) * d * x.re[k * S + s] * n * 2;
}

void StripBuffers::Walsh(int r)
{
    const int n = 1 << r;
    // Work in re and its scratch so the input survives; the butterflies are Walsh1D's.
    double* a = re;
    double* b = scratchRe_;
    for (int k = 0; k < n * S; ++k)
        a[k] = real[k];
    // Each stage adds and subtracts pairs half a span apart with no twiddles; for N = 2, [a, b]
    // becomes [a+b, a−b].
    for (int k = 0; k < r; ++k) {
        const int half = n >> (k + 1);
        for (int p = 0; p < n; p += 2 * half) {
            for (int i = 0; i < half; ++i) {
                const double* x = a + (p + i) * S;
                const double* y = a + (p + i + half) * S;
                double* sum = b + (p + i) * S;
                double* difference = b + (p + i + half) * S;
                for (int s = 0; s < S; ++s) {
                    sum[s] = x[s] + y[s];
                    difference[s] = x[s] - y[s];
                }
            }
        }
        std::swap(a, b);
    }
    // Dividing by √N makes the transform orthonormal; for N = 4 every value is halved.
    for (int k = 0; k < n * S; ++k)
        realOut[k] = a[k] / std::sqrt(n);
}
