/*
 * Computes one-line transforms of 2^r values: the FFT and its inverse, the orthonormal DCT and its
 * inverse, and the Walsh–Hadamard transform. The FFT is the building block for the inverse FFT and
 * for both DCTs. Fft1D, Ifft1D and Walsh1D copy their input before writing, so for these three the
 * input and output may be the same array.
 */
#include "transforms/LineReference.h"

#include "engine/transforms/DctWeights.h"

#include <cmath>
#include <vector>

void Fft1D(const Complex* input, Complex* output, int r)
{
    const FftPlan& plan = PlanFor(r);
    const int n = plan.length;
    std::vector<Complex> a(input, input + n);
    std::vector<Complex> b(static_cast<std::size_t>(n));
    // Decimation in frequency: stage k splits the line into 2^k blocks of 2·half. Each pair's sum
    // goes to the top half, and its difference, times twiddle[i << k], goes to the bottom. For n =
    // 8, stage 0 uses twiddles 0 to 3, stage 1 uses 0 and 2, and stage 2 uses only 0.
    for (int k = 0; k < r; ++k) {
        const int half = n >> (k + 1);
        for (int j = 0; j < (1 << k); ++j) {
            const int p = j * 2 * half;
            for (int i = 0; i < half; ++i) {
                b[p + i] = ComplexAdd(a[p + i], a[p + i + half]);
                b[p + i + half] = ComplexMul(ComplexSub(a[p + i], a[p + i + half]), plan.twiddle[i << k]);
            }
        }
        a.swap(b);
    }
    // The stages leave the values in bit-reversed order, and plan.reverse reads them back into
    // natural order.
    for (int j = 0; j < n; ++j)
        output[j] = a[plan.reverse[j]];
}

void Ifft1D(const Complex* input, Complex* output, int r)
{
    const int n = 1 << r;
    // The inverse comes from the forward kernel: conjugate, transform, then conjugate and divide
    // by n.
    std::vector<Complex> conjugated(input, input + n);
    for (Complex& value : conjugated)
        value.im = -value.im;
    Fft1D(conjugated.data(), output, r);
    for (int i = 0; i < n; ++i) {
        output[i].re = output[i].re / n;
        output[i].im = -output[i].im / n;
    }
}

void Dct1D(const double* input, double* output, int r)
{
    const int n = 1 << r;
    const DctWeights weights = DctWeightsFor(r);
    // The input is zero-padded to 2n and transformed at length 2n (r + 1). The weights then fold
    // the real and imaginary parts into coefficient k, scaled by 1/sqrt(n) for k = 0 and sqrt(2/n)
    // for the rest.
    std::vector<Complex> x(static_cast<std::size_t>(2 * n));
    for (int i = 0; i < n; ++i)
        x[i] = {input[i], 0.0};
    Fft1D(x.data(), x.data(), r + 1);
    double d = 1 / std::sqrt(n);
    output[0] = x[0].re * d;
    d = d * std::sqrt(2);
    for (int k = 1; k < n; ++k)
        output[k] = (x[k].re * weights.cosine[k] + x[k].im * weights.sine[k]) * d;
}

void Idct1D(const double* input, double* output, int r)
{
    const int n = 1 << r;
    const DctWeights weights = DctWeightsFor(r);
    std::vector<Complex> x(static_cast<std::size_t>(2 * n));
    for (int k = 0; k < n; ++k)
        x[k] = {input[k] * weights.cosine[k], input[k] * weights.sine[k]};
    Ifft1D(x.data(), x.data(), r + 1);
    const double d = 1 / std::sqrt(n);
    for (int i = 0; i < n; ++i)
        output[i] = (1 - std::sqrt(2)) * d * input[0] + std::sqrt(2) * d * x[i].re * n * 2;
}

void Walsh1D(const double* input, double* output, int r)
{
    const int n = 1 << r;
    std::vector<double> a(input, input + n);
    std::vector<double> b(static_cast<std::size_t>(n));
    // The same butterflies as the FFT but without twiddles or a final reordering; dividing by
    // sqrt(n) makes the transform its own inverse.
    for (int k = 0; k < r; ++k) {
        const int half = n >> (k + 1);
        for (int j = 0; j < (1 << k); ++j) {
            const int p = j * 2 * half;
            for (int i = 0; i < half; ++i) {
                b[p + i] = a[p + i] + a[p + i + half];
                b[p + i + half] = a[p + i] - a[p + i + half];
            }
        }
        a.swap(b);
    }
    for (int u = 0; u < n; ++u)
        output[u] = a[u] / std::sqrt(n);
}

void Iwalsh1D(const double* input, double* output, int r) { Walsh1D(input, output, r); }
