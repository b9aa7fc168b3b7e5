#pragma once

#include "engine/core/Complex.h"
#include "engine/core/TransformBlock.h"
#include "engine/explain/Explanation.h"

#include <cstdint>

enum class TransformCommand { Fft, Ifft, Dct, Idct, Walsh, Iwalsh };

// A value of a transform's result at out.x, out.y inside its block:
// `computed` is the transform's own value there, as the 2-D passes computed
// it (F(u, v) for the FFT; the value the inverse FFT takes the modulus of, as
// EntryOfKeptPass gives it; the value before the truncation for the others).
void ExplainTransform(Explanation& out, TransformCommand command, const TransformBlock& block, Complex computed);
// A pixel of a transform's result beyond its block: the value an earlier
// command left there, which the transform drew again.
void ExplainBeyondBlock(Explanation& out, TransformCommand command, const TransformBlock& block, std::int32_t kept);
// The formula of the transform, in one line.
BilingualText TransformFormula(TransformCommand command);
