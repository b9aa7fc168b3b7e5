#pragma once

// The one-line kernels: the plain definition of each 1-D transform, line by
// line and stage by stage. The workbench runs the strip kernels, which must
// give the same bits; these are what they are held to.
#include "engine/transforms/FftPlan.h"

// Radix-2 decimation in frequency over N = 2^r points, natural order in and
// out, no scaling: X[k] = sum x[n] e^(-j 2 pi k n / N). `output` may be `input`.
void Fft1D(const Complex* input, Complex* output, int r);
// The inverse by conjugation: conjugate, Fft1D, then (re / N, -im / N).
void Ifft1D(const Complex* input, Complex* output, int r);

// Orthonormal DCT-II over N = 2^r points through a 2N-point FFT, and its
// inverse. `output` may be `input` for Dct1D, never for Idct1D.
void Dct1D(const double* input, double* output, int r);
void Idct1D(const double* input, double* output, int r);

// Walsh-Hadamard transform in natural (Sylvester) order over N = 2^r points,
// scaled by 1/sqrt(N), so it is its own inverse. `output` may be `input`.
void Walsh1D(const double* input, double* output, int r);
// The inverse: exactly the computation of Walsh1D.
void Iwalsh1D(const double* input, double* output, int r);
