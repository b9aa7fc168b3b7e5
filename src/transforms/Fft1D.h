#pragma once

#include "transforms/Complex.h"

#include <cstdint>
#include <vector>

// Everything an FFT of 2^r points needs that depends only on r: the twiddle
// table W[i] = (cos t, sin t), t = -i * pi * 2 / N, and the bit-reversal of
// every index. Built once per length and kept.
struct FftPlan {
    int power = 0;
    int length = 1;
    std::vector<Complex> twiddle;       // length / 2 entries
    std::vector<std::uint32_t> reverse; // length entries
};
const FftPlan& PlanFor(int power); // power 0..MaxFftPower
inline constexpr int MaxFftPower = 11;

// Radix-2 decimation in frequency over N = 2^r points, natural order in and
// out, no scaling: X[k] = sum x[n] e^(-j 2 pi k n / N). `output` may be `input`.
void Fft1D(const Complex* input, Complex* output, int r);
// The inverse by conjugation: conjugate, Fft1D, then (re / N, -im / N).
void Ifft1D(const Complex* input, Complex* output, int r);
