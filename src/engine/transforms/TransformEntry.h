#pragma once

#include "engine/core/Complex.h"
#include "engine/core/TransformBlock.h"
#include "engine/core/Workspace.h"

#include <cstdint>
#include <functional>

// One value of a 2-D transform or of its inverse, with exactly the arithmetic
// the 2-D passes use for it (the same butterflies, twiddles, weights and
// scalings, in the same order), so that it equals the value the transform
// computes to the last bit. The first pass is the one the store's matrices
// hold: a transform leaves its own there (Workspace::keptFirstPass), and
// KeepFirstPass makes it again for one channel when they hold another. Of
// the second pass only the one output is computed: the stages of the FFT
// (or Walsh) butterflies each keep the half of the line that leads to it, so
// a line of n points costs n - 1 butterflies instead of a whole transform.

// The lines of a first pass, LinesPerStrip at a time: load(first, count, re,
// im) writes point k of line first + s (s < count) to re[k * LinesPerStrip +
// s], and to im for a complex input; the rest is 0 when it is called.
using EntryLines = std::function<void(int first, int count, double* re, double* im)>;

// Whether the matrices hold `pass` over `block` of `channel`, made for the
// result numbered `result`.
bool HoldsFirstPass(const Workspace& workspace, FirstPass pass, const TransformBlock& block, int channel,
                    std::uint64_t result);

// Makes the first pass of one channel into the matrices, as the 2-D transform
// makes it, and notes it kept for `result`. The lines are the block's columns
// (picture values, or the coefficients with u across and v down); for
// InverseFft they are the kept spectrum's lines u, F(u, v) for v < h, as the
// spectrum holds them (the pass takes their conjugate and divides by h).
void KeepFirstPass(Workspace& workspace, FirstPass pass, const TransformBlock& block, int channel,
                   const EntryLines& lines, std::uint64_t result);

// The value at (j, k) of the 2-D transform whose first pass of `channel` the
// matrices hold:
// - Fft: F(u = j, v = k) as Fft2D keeps it;
// - InverseFft: the value Ifft2D takes the modulus of at pixel (x = j, y = k),
//   scaled as it is; its pass leaves the conjugate, so the inverse's own value
//   is (re, -im);
// - Dct and Walsh: C(u = j, v = k) before Dct2D (Walsh2D) truncates it;
// - Idct (and Walsh as its own inverse): f(x = j, y = k) before the truncation.
// The real transforms give their value in re.
Complex EntryOfKeptPass(const Workspace& workspace, FirstPass pass, const TransformBlock& block, int channel, int j,
                        int k);
