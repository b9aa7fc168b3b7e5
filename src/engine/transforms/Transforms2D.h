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
// The same after rewriting the kept spectrum in place: rewrite(lines, c, u0,
// count) changes channel c's lines u0 .. u0 + count - 1 (line u the h entries
// u * h .. u * h + h - 1 of `lines`) just before the inverse reads them, so
// each line is read from memory once for both. Gives what the rewrite over
// the whole spectrum followed by Ifft2D gives.
using SpectrumLineRewrite = std::function<void(Complex* lines, int channel, int firstLine, int count)>;
void Ifft2D(PictureStore& store, const SpectrumLineRewrite& rewrite);

// Orthonormal DCT-II and Walsh-Hadamard transforms of each channel's block:
// trunc(C(u, v)) to DstPixels[v][u]. Their inverses read the coefficients from
// DstPixels[v][u] and write trunc(f(x, y)) to DstPixels[y][x]. Each ends with
// the clamped display pass.
void Dct2D(PictureStore& store);
void Idct2D(PictureStore& store);
void Walsh2D(PictureStore& store);
void Iwalsh2D(PictureStore& store);
