/*
 * Runs the forward and inverse 2-D Fourier transforms of a PictureStore, channel by channel, each
 * as a column pass then a row pass over strips of S lines that StripBuffers transforms together.
 * Fft2D reads SrcPixels, keeps each channel's complex result in SpectrumBuf (u-major, h values per
 * frequency column) and shows its scaled magnitude in DstPixels. Ifft2D reads that same
 * SpectrumBuf back and writes the magnitude of its result to DstPixels, so it relies on a spectrum
 * already stored for this block. Both hand results between passes through two scratch matrices and
 * end with ClampedDisplayPass.
 */
#include "app/PictureStore.h"
#include "app/Saturate.h"
#include "transforms/StripPasses.h"
#include "transforms/TransformBlock.h"
#include "transforms/Transforms2D.h"

#include <cmath>

namespace {
constexpr int S = LinesPerStrip;
} // namespace

void Fft2D(PictureStore& store)
{
    const TransformBlock block = TransformBlockOf(store.Width(), store.Height());
    const int w = block.w;
    const int h = block.h;
    const std::size_t size = static_cast<std::size_t>(w) * h;
    // The column pass leaves F over (x, v) here, x-major, so the row pass
    // reads each frequency's values for S rows at once.
    double* columnsRe = ScratchMatrix(0, size);
    double* columnsIm = ScratchMatrix(1, size);

    for (int c = 0; c < ChannelCount; ++c) {
        // Each strip takes S adjacent columns; lines past the right edge are filled with zeros so
        // the last strip carries no stale values.
        ForEachStrip(w, [&](StripBuffers& strip, int x0) {
            for (int y = 0; y < h; ++y) {
                const std::int32_t* row = store.SrcPixels.Row(y);
                for (int s = 0; s < S; ++s) {
                    // Strip data is interleaved: value y of line s sits at y*S + s, so each
                    // butterfly step updates all S lines together.
                    strip.re[y * S + s] = x0 + s < w ? row[(x0 + s) * ChannelCount + c] : 0.0;
                    strip.im[y * S + s] = 0.0;
                }
            }
            const StripBuffers::Result out = strip.Fft(block.hp);
            // Only real columns are copied back, each transposed into a contiguous run of h
            // values.
            for (int s = 0; s < S && x0 + s < w; ++s) {
                double* re = columnsRe + static_cast<std::size_t>(x0 + s) * h;
                double* im = columnsIm + static_cast<std::size_t>(x0 + s) * h;
                for (int v = 0; v < h; ++v) {
                    re[v] = out.re[v * S + s];
                    im[v] = out.im[v * S + s];
                }
            }
        });
        Complex* spectrum = store.SpectrumBuf[static_cast<std::size_t>(c)].Data();
        ForEachStrip(h, [&](StripBuffers& strip, int v0) {
            for (int x = 0; x < w; ++x) {
                // Column x holds its h frequencies contiguously; the strip takes frequencies
                // v0..v0+S−1 from each column.
                const std::size_t from = static_cast<std::size_t>(x) * h + v0;
                for (int s = 0; s < S; ++s) {
                    strip.re[x * S + s] = v0 + s < h ? columnsRe[from + s] : 0.0;
                    strip.im[x * S + s] = v0 + s < h ? columnsIm[from + s] : 0.0;
                }
            }
            const StripBuffers::Result out = strip.Fft(block.wp);
            for (int u = 0; u < w; ++u) {
                for (int s = 0; s < S && v0 + s < h; ++s) {
                    const double re = out.re[u * S + s];
                    const double im = out.im[u * S + s];
                    // Spectrum index u*h + v, the layout Ifft2D reads back.
                    spectrum[static_cast<std::size_t>(u) * h + v0 + s] = {re, im};
                    // The display value is the magnitude times 0.02, converted by TruncateToInt32;
                    // e.g. a magnitude of 5000 shows as 100.
                    store.DstPixels(v0 + s, u, c) = TruncateToInt32(0.02 * std::sqrt(re * re + im * im));
                }
            }
        });
    }
    // Runs once, after every channel has been written.
    store.ClampedDisplayPass();
}

void Ifft2D(PictureStore& store)
{
    const TransformBlock block = TransformBlockOf(store.Width(), store.Height());
    const int w = block.w;
    const int h = block.h;
    const std::size_t size = static_cast<std::size_t>(w) * h;
    // The vertical pass leaves f over (u, y), u-major, for the horizontal pass.
    double* verticalRe = ScratchMatrix(0, size);
    double* verticalIm = ScratchMatrix(1, size);

    for (int c = 0; c < ChannelCount; ++c) {
        const Complex* spectrum = store.SpectrumBuf[static_cast<std::size_t>(c)].Data();
        ForEachStrip(w, [&](StripBuffers& strip, int u0) {
            for (int s = 0; s < S; ++s) {
                // Lines beyond the right edge are zeroed rather than read, as the spectrum holds
                // no column for them.
                if (u0 + s >= w) {
                    for (int v = 0; v < h; ++v)
                        strip.re[v * S + s] = strip.im[v * S + s] = 0.0;
                    continue;
                }
                const Complex* line = spectrum + static_cast<std::size_t>(u0 + s) * h;
                for (int v = 0; v < h; ++v) {
                    strip.re[v * S + s] = line[v].re;
                    strip.im[v * S + s] = line[v].im;
                }
            }
            const StripBuffers::Result out = strip.Ifft(block.hp);
            for (int s = 0; s < S && u0 + s < w; ++s) {
                double* re = verticalRe + static_cast<std::size_t>(u0 + s) * h;
                double* im = verticalIm + static_cast<std::size_t>(u0 + s) * h;
                for (int y = 0; y < h; ++y) {
                    re[y] = out.re[y * S + s];
                    im[y] = out.im[y * S + s];
                }
            }
        });
        ForEachStrip(h, [&](StripBuffers& strip, int y0) {
            for (int u = 0; u < w; ++u) {
                const std::size_t from = static_cast<std::size_t>(u) * h + y0;
                for (int s = 0; s < S; ++s) {
                    strip.re[u * S + s] = y0 + s < h ? verticalRe[from + s] : 0.0;
                    strip.im[u * S + s] = y0 + s < h ? verticalIm[from + s] : 0.0;
                }
            }
            const StripBuffers::Result out = strip.Ifft(block.wp);
            for (int s = 0; s < S && y0 + s < h; ++s) {
                std::int32_t* row = store.DstPixels.Row(y0 + s);
                for (int x = 0; x < w; ++x) {
                    const double re = out.re[x * S + s];
                    const double im = out.im[x * S + s];
                    // Only the magnitude of each complex result is kept, so (−3, 4) writes 5 and a
                    // negative real value comes back positive.
                    row[x * ChannelCount + c] = TruncateToInt32(std::sqrt(re * re + im * im));
                }
            }
        });
    }
    store.ClampedDisplayPass();
}
