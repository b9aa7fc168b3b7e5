#pragma once

// Orthonormal DCT-II over N = 2^r points through a 2N-point FFT, and its
// inverse. `output` may be `input` for Dct1D, never for Idct1D.
void Dct1D(const double* input, double* output, int r);
void Idct1D(const double* input, double* output, int r);

// The weights cos(k pi / 2N) and sin(k pi / 2N) of both, for k < N = 2^r.
struct DctWeights {
    const double* cosine;
    const double* sine;
};
DctWeights DctWeightsFor(int r);
