#pragma once

class PictureStore;

// The FFT of each channel's TransformBlock: the unscaled spectrum F(u, v) goes
// to SpectrumBuf at index u * h + v (uncentred, so the filters index it
// directly), trunc(0.02 |F|) to DstPixels[v][u], then the clamped display pass.
void Fft2D(PictureStore& store);
// The inverse of whatever SpectrumBuf holds, read with the current block size:
// trunc(|f(x, y)|) to DstPixels[y][x], then the clamped display pass.
void Ifft2D(PictureStore& store);

// Orthonormal DCT-II and Walsh-Hadamard transforms of each channel's block:
// trunc(C(u, v)) to DstPixels[v][u]. Their inverses read the coefficients from
// DstPixels[v][u] and write trunc(f(x, y)) to DstPixels[y][x]. Each ends with
// the clamped display pass.
void Dct2D(PictureStore& store);
void Idct2D(PictureStore& store);
void Walsh2D(PictureStore& store);
void Iwalsh2D(PictureStore& store);
