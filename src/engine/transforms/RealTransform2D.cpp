#include "engine/core/PictureStore.h"
#include "engine/core/Saturate.h"
#include "engine/transforms/StripPasses.h"
#include "engine/core/TransformBlock.h"
#include "engine/transforms/Transforms2D.h"

#include <algorithm>
#include <array>

namespace {

constexpr int S = LinesPerStrip;

using StripKernel = void (StripBuffers::*)(int r);

// The driver of the DCT and Walsh transforms and their inverses: a vertical
// pass over the block's columns, then a horizontal pass over its rows, then
// trunc of every result into DstPixels. Every channel is read completely
// before any value is overwritten. The channels run inside each strip, so the
// rows a strip reads and writes stay in cache for all three.
void RealTransform2D(PictureStore& store, const ChannelArray& input, StripKernel kernel, FirstPass pass)
{
    const TransformBlock block = TransformBlockOf(store.Width(), store.Height());
    const int w = block.w;
    const int h = block.h;
    // Column results over (x, v), for the row pass. The memory first, then
    // the store.
    std::array<StripMatrix, ChannelCount> columns;
    for (int c = 0; c < ChannelCount; ++c)
        columns[c] = {store.Scratch.Matrix(c, StripMatrix::SizeFor(w, h)), w, h, std::max(h, S)};
    PrepareStripPasses(store.Scratch, block);
    store.BeginResult(store.DrawnArea());

    ForEachStrip(store.Scratch, w, [&](StripBuffers& strip, int x0) {
        const int lanes = std::min(S, w - x0);
        for (int c = 0; c < ChannelCount; ++c) {
            ChannelColumns(input, c, x0, lanes, h, strip.real);
            (strip.*kernel)(block.hp);
            columns[c].StoreStrip(x0, strip.realOut, nullptr);
        }
    });
    ForEachStrip(store.Scratch, h, [&](StripBuffers& strip, int v0) {
        for (int c = 0; c < ChannelCount; ++c) {
            columns[c].LoadStrip(v0, strip.real);
            (strip.*kernel)(block.wp);
            for (int k = 0; k < w * S; ++k)
                strip.integers[c][k] = TruncateToInt32(strip.realOut[k]);
        }
        WriteStripRows(store, v0, std::min(S, h - v0), w, strip, nullptr);
    });
    store.ClampedDisplayPass(h);
    store.Scratch.keptFirstPass = {pass, block, store.ResultNumber(), 0b111};
}

} // namespace

void Dct2D(PictureStore& store)
{
    RealTransform2D(store, store.SrcPixels, &StripBuffers::Dct, FirstPass::Dct);
    store.CoefficientsHeld = TransformFlag::Dct;
}
void Idct2D(PictureStore& store) { RealTransform2D(store, store.DstPixels, &StripBuffers::Idct, FirstPass::Idct); }
void Walsh2D(PictureStore& store)
{
    RealTransform2D(store, store.SrcPixels, &StripBuffers::Walsh, FirstPass::Walsh);
    store.CoefficientsHeld = TransformFlag::Walsh;
}
void Iwalsh2D(PictureStore& store) { RealTransform2D(store, store.DstPixels, &StripBuffers::Walsh, FirstPass::Walsh); }
