#pragma once

#include <functional>

class PictureStore;
struct Complex;

// The FFT of each channel's TransformBlock: the unscaled spectrum F(u, v) goes
// to SpectrumBuf at index u * h + v (uncentred, so the filters index it
// directly), trunc(0.02 |F|) to DstPixels[v][u], then the clamped display pass.
void Fft2D(PictureStore& store);
// The inverse of whatever SpectrumBuf holds, read with the current block size:
// trunc(|f(x, y)|) to DstPixels[y][x], then the clamped display pass.
void Ifft2D(PictureStore& store);
// The same after rewriting the kept spectrum: rewrite(lines, c, u0, count)
// changes channel c's lines u0 .. u0 + count - 1 (`lines` holds them one after
// the other, h entries each, line u0 first) just before the inverse reads
// them, so each line is read from memory once for both. In place, the kept
// spectrum is rewritten, and the result is what the rewrite over the whole
// spectrum followed by Ifft2D gives. Aside, the rewrite works on a copy of
// the lines and the kept spectrum stays as it is: the same result, for a look
// at an operation before it is applied.
using SpectrumLineRewrite = std::function<void(Complex* lines, int channel, int firstLine, int count)>;
enum class RewriteTarget { InPlace, Aside };
void Ifft2D(PictureStore& store, const SpectrumLineRewrite& rewrite, RewriteTarget target = RewriteTarget::InPlace);

// Orthonormal DCT-II and Walsh-Hadamard transforms of each channel's block:
// trunc(C(u, v)) to DstPixels[v][u]. Their inverses read the coefficients from
// DstPixels[v][u] and write trunc(f(x, y)) to DstPixels[y][x]. Each ends with
// the clamped display pass.
void Dct2D(PictureStore& store);
void Idct2D(PictureStore& store);
void Walsh2D(PictureStore& store);
void Iwalsh2D(PictureStore& store);
