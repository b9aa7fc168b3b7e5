#pragma once

#include "engine/core/Complex.h"

#include <cmath>

// The angles of the FFT's twiddles, t = -i * pi * 2 / N, and of the DCT's
// weights, k * pi / 2N, written once for the tables and for their checks.
inline double FftTwiddleAngle(int i, int n) { return -i * TransformPi * 2 / n; }
inline double DctWeightAngle(int k, int n) { return k * TransformPi / (2 * n); }

// Their cosines and sines as glibc's libm gives them: the transforms' results
// are defined with these values, and an inverse that lands on a whole number
// keeps it only with them. WebAssembly's C library (musl) rounds about one in
// fifteen of them the other way; there those come from a table made from
// glibc's (scripts/make-trigonometry-corrections.sh).
#if defined(__EMSCRIPTEN__)
double TransformCos(double angle);
double TransformSin(double angle);
#else
inline double TransformCos(double angle) { return std::cos(angle); }
inline double TransformSin(double angle) { return std::sin(angle); }
#endif
