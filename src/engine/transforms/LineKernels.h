#pragma once

#include <cstdint>
#include <vector>

// The 1-D kernels applied to several lines at once. A strip holds
// LinesPerStrip lines interleaved, value k of line s at [k * LinesPerStrip + s],
// so every butterfly runs on all lines with one vector instruction. Each line
// goes through exactly the arithmetic of the single-line kernels (Fft1D,
// Dct1D, Walsh1D, ...), so the results are the same to the last bit.
inline constexpr int LinesPerStrip = 8;

// 1 / 2^r. A division by a power of two and a multiplication by its
// reciprocal (exact in double precision) are both the correctly rounded value
// of the same real number, so they give the same bits for every operand; the
// multiplication is the faster of the two.
constexpr double ReciprocalOfPowerOfTwo(int r)
{
    double value = 1.0;
    for (int i = 0; i < r; ++i)
        value /= 2;
    return value;
}

class StripBuffers {
public:
    StripBuffers();
    // Complex lines of up to 2^11 points: the input goes into re/im.
    double* re;
    double* im;
    // Real lines of up to 2^10 points, for the DCT and Walsh kernels.
    double* real;
    double* realOut;
    // Integer results of up to 2^10 points for each of three channels.
    std::int32_t* integers[3];

    // Where a complex result lies: value k of line s at re/im[order[k] * S + s]
    // (the bit-reversed order the butterflies leave; the caller reorders while
    // it copies the values out).
    struct Result {
        double* re;
        double* im;
        const std::uint32_t* order;
    };
    Result Fft(int r);  // input in re/im, transformed in place
    // Real kernels: input in `real`, output in `realOut`.
    void Dct(int r);
    void Idct(int r);
    void Walsh(int r);

private:
    std::vector<double> storage_;
    std::vector<std::int32_t> integerStorage_;
};
