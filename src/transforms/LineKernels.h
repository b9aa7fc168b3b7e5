#pragma once

#include <vector>

// The 1-D kernels applied to several lines at once. A strip holds
// LinesPerStrip lines interleaved, value k of line s at [k * LinesPerStrip + s],
// so every butterfly runs on all lines with one vector instruction. Each line
// goes through exactly the arithmetic of the single-line kernels (Fft1D,
// Dct1D, Walsh1D, ...), so the results are the same to the last bit.
inline constexpr int LinesPerStrip = 8;

class StripBuffers {
public:
    StripBuffers();
    // Complex lines of up to 2^11 points: the input goes into re/im.
    double* re;
    double* im;
    // Real lines of up to 2^10 points, for the DCT and Walsh kernels.
    double* real;
    double* realOut;

    // Each returns the arrays holding the result, in natural order.
    struct Result {
        double* re;
        double* im;
    };
    Result Fft(int r);  // input in re/im
    Result Ifft(int r); // input in re/im; (re / N, -im / N) of the conjugate's FFT
    // Real kernels: input in `real`, output in `realOut`.
    void Dct(int r);
    void Idct(int r);
    void Walsh(int r);

private:
    std::vector<double> storage_;
    double* scratchRe_;
    double* scratchIm_;
};
