#include "app/PictureStore.h"
#include "app/Saturate.h"
#include "transforms/StripPasses.h"
#include "transforms/TransformBlock.h"
#include "transforms/Transforms2D.h"

namespace {

constexpr int S = LinesPerStrip;

using StripKernel = void (StripBuffers::*)(int r);

// The driver of the DCT and Walsh transforms and their inverses: a vertical
// pass over the block's columns, then a horizontal pass over its rows, then
// trunc of every result into DstPixels. The whole channel is read before any
// of its values is overwritten.
void RealTransform2D(PictureStore& store, const ChannelArray& input, StripKernel kernel)
{
    const TransformBlock block = TransformBlockOf(store.Width(), store.Height());
    const int w = block.w;
    const int h = block.h;
    // Column results over (x, v), x-major, for the row pass.
    double* columns = ScratchMatrix(0, static_cast<std::size_t>(w) * h);

    for (int c = 0; c < ChannelCount; ++c) {
        ForEachStrip(w, [&](StripBuffers& strip, int x0) {
            for (int y = 0; y < h; ++y) {
                const std::int32_t* row = input.Row(y);
                for (int s = 0; s < S; ++s)
                    strip.real[y * S + s] = x0 + s < w ? row[(x0 + s) * ChannelCount + c] : 0.0;
            }
            (strip.*kernel)(block.hp);
            for (int s = 0; s < S && x0 + s < w; ++s) {
                double* column = columns + static_cast<std::size_t>(x0 + s) * h;
                for (int v = 0; v < h; ++v)
                    column[v] = strip.realOut[v * S + s];
            }
        });
        ForEachStrip(h, [&](StripBuffers& strip, int v0) {
            for (int x = 0; x < w; ++x) {
                const double* column = columns + static_cast<std::size_t>(x) * h + v0;
                for (int s = 0; s < S; ++s)
                    strip.real[x * S + s] = v0 + s < h ? column[s] : 0.0;
            }
            (strip.*kernel)(block.wp);
            for (int s = 0; s < S && v0 + s < h; ++s) {
                std::int32_t* row = store.DstPixels.Row(v0 + s);
                for (int u = 0; u < w; ++u)
                    row[u * ChannelCount + c] = TruncateToInt32(strip.realOut[u * S + s]);
            }
        });
    }
    store.ClampedDisplayPass();
}

} // namespace

void Dct2D(PictureStore& store) { RealTransform2D(store, store.SrcPixels, &StripBuffers::Dct); }
void Idct2D(PictureStore& store) { RealTransform2D(store, store.DstPixels, &StripBuffers::Idct); }
void Walsh2D(PictureStore& store) { RealTransform2D(store, store.SrcPixels, &StripBuffers::Walsh); }
void Iwalsh2D(PictureStore& store) { RealTransform2D(store, store.DstPixels, &StripBuffers::Walsh); }
