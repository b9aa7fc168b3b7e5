#pragma once

#include "engine/core/Complex.h"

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
