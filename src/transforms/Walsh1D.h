#pragma once

// Walsh-Hadamard transform in natural (Sylvester) order over N = 2^r points,
// scaled by 1/sqrt(N), so it is its own inverse. `output` may be `input`.
void Walsh1D(const double* input, double* output, int r);
// The inverse: exactly the computation of Walsh1D.
void Iwalsh1D(const double* input, double* output, int r);
