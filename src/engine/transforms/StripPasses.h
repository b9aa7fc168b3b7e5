#pragma once

#include "engine/core/Parallel.h"
#include "engine/core/Workspace.h"
#include "engine/transforms/LineKernels.h"

#include <cstddef>
#include <cstdint>
#include <functional>

// Runs `pass` over the strips of `lines` lines (LinesPerStrip at a time),
// splitting them between the workers. Every worker has its own StripBuffers
// from `workspace`, kept between calls; the lines are independent, so the
// result does not depend on the number of workers.
void ForEachStrip(Workspace& workspace, int lines,
                  const std::function<void(StripBuffers& buffers, int firstLine)>& pass);
// The same, telling each pass its worker's number (0 .. StripWorkers(lines) - 1)
// for scratch memory of its own beside the strip buffers.
void ForEachStripOfWorker(Workspace& workspace, int lines,
                          const std::function<void(StripBuffers& buffers, int worker, int firstLine)>& pass);
// How many workers share the strips of `lines` lines.
int StripWorkers(int lines);

class PictureStore;
class ChannelArray;
struct TransformBlock;

// Takes what the passes of a transform of `block` ask for on their way: each
// worker's buffers and the tables of both lengths. Called before the
// transform writes anything, so that one short of memory fails with the
// store as it was.
void PrepareStripPasses(Workspace& workspace, const TransformBlock& block);

// Channel c of the `lanes` pixels from column x0 on, in rows 0 .. rows - 1,
// as doubles into a strip: value s of row y at strip[y * LinesPerStrip + s],
// the lanes beyond `lanes` 0.
void ChannelColumns(const ChannelArray& values, int c, int x0, int lanes, int rows, double* strip);

// Writes the three channels' integer results of a strip of picture rows into
// the store's DstPixels (value x of row s at strip.integers[c][order[x] * S + s],
// or at [x * S + s] when `order` is nullptr), then draws those rows, clamped,
// while they are still in cache. A transform that has written every row of
// its block this way finishes with store.ClampedDisplayPass(h): the rows below
// the block are drawn and the result published.
void WriteStripRows(PictureStore& store, int firstRow, int rows, int width, const StripBuffers& strip,
                    const std::uint32_t* order);

// The matrix between a transform's two passes, in strip layout: the result of
// first-pass line l at point k lies at [(l / S) * P * S + k * S + l % S], with
// P = max(points, S). The second pass then finds the values of S of its lines
// as contiguous S x S blocks.
struct StripMatrix {
    double* values;
    int lines;  // first-pass lines
    int points; // points per first-pass line
    int paddedPoints;

    static std::size_t SizeFor(int lines, int points);
    // Stores a first-pass strip result; `order` maps point k to its place in
    // `strip` (nullptr: natural order).
    void StoreStrip(int firstLine, const double* strip, const std::uint32_t* order);
    // The same, every value divided by 2^r on the way.
    void StoreStripDivided(int firstLine, const double* strip, const std::uint32_t* order, int r);
    // Loads second-pass lines k0 .. k0 + S - 1 into `strip`, value l of line s
    // at [l * S + s] for every l < lines (rounded up to S).
    void LoadStrip(int k0, double* strip) const;
};

// Point `point` of first-pass line `line` in a matrix of that layout.
inline double StripMatrixAt(const double* values, int points, int line, int point)
{
    const int padded = points > LinesPerStrip ? points : LinesPerStrip;
    return values[(static_cast<std::size_t>(line / LinesPerStrip) * padded + static_cast<std::size_t>(point)) *
                      LinesPerStrip +
                  static_cast<std::size_t>(line % LinesPerStrip)];
}
