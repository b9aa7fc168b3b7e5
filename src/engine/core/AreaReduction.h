#pragma once

#include "engine/core/Bitmap.h"

#include <cstdint>
#include <vector>

// What an open does with a picture wider or higher than the store holds:
// refuse it, or reduce it to fit.
enum class OpenFit { No, Shrink };

// The most pixels a picture may have to be reduced on opening: 64 megapixels
// (8000 x 8000), room for a 50-megapixel camera photo while a picture decoded
// in the widest form a reader uses (8 bytes a pixel) stays within 512 MB.
inline constexpr long long MaxFitPixels = 64'000'000;

struct PictureSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// Whether a picture of that size can be reduced on opening.
bool CanReduceToFit(long long width, long long height);

// The size a picture gets to fit MaxSide x MaxSide keeping its shape: the
// same when it fits already; otherwise the longer side becomes MaxSide and
// the shorter round-half-up(shorter x MaxSide / longer), at least 1. Both
// sides must be positive.
PictureSize FittedSize(int width, int height);

// Reduces a picture by area averaging, fed one source row at a time so that
// a decoder never has to hold the full-size picture. Target pixel x covers
// the source interval [x W / W', (x + 1) W / W') (rows alike); each source
// pixel counts with the area it shares with that cell. The sums are kept in
// integers (coordinates scaled by W' and H'), and each channel is rounded half
// up once: round(sum / (W H)). The target must not be larger than the source
// in either direction.
class AreaReduction {
public:
    // `bottomUp`: the rows come bottom to top, as a bitmap file stores them.
    // The cells are symmetric, so reducing the rows in that order and turning
    // the result upside down gives the same picture.
    AreaReduction(int sourceWidth, int sourceHeight, PictureSize target, bool bottomUp = false);

    // The next source row (0xFFRRGGBB pixels; alpha is ignored).
    void AddRow(const std::uint32_t* row);
    // The reduced picture, once every source row has been added.
    Bitmap Finish();

private:
    void EmitRow(int targetRow);

    int sourceWidth_;
    int sourceHeight_;
    PictureSize target_;
    bool bottomUp_;
    int nextSourceRow_ = 0;
    int currentTargetRow_ = 0;
    // One source row summed into target columns, and the two target rows a
    // source row can reach, red, green and blue side by side.
    std::vector<std::uint64_t> rowSums_;
    std::vector<std::uint64_t> currentRow_;
    std::vector<std::uint64_t> nextRow_;
    Bitmap result_;
};

// The reduction of a whole picture to `target`.
Bitmap ReduceByAreaAverage(const Bitmap& source, PictureSize target);
