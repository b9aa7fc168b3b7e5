/*
 * Reduces a picture to a smaller size by averaging areas, one source row at a time. AddRow spreads
 * each source pixel over the one or two target columns it overlaps, using integer weights. It then
 * splits that row sum between the current target row and the next. A target row is divided out and
 * written by EmitRow once a later source row starts past it. AddRow must be called once for each
 * source row, in order, and then Finish once.
 */
#include "engine/core/AreaReduction.h"

#include "engine/core/PictureStore.h"

#include <algorithm>
#include <utility>

bool CanReduceToFit(long long width, long long height)
{
    // Dividing instead of multiplying keeps width × height from overflowing: for 8000 × 8000, 8000
    // <= 64,000,000 / 8000 holds.
    return width > 0 && height > 0 && width <= MaxFitPixels / height;
}

PictureSize FittedSize(int width, int height)
{
    if (width <= MaxSide && height <= MaxSide)
        return {width, height};
    const long long longer = std::max(width, height);
    const long long shorter = std::min(width, height);
    // Adding `longer` before halving rounds shorter × MaxSide / longer half up, and max(1, …)
    // keeps a very thin picture from getting a zero side.
    const int scaled = static_cast<int>(std::max(1LL, (2 * shorter * MaxSide + longer) / (2 * longer)));
    return width >= height ? PictureSize{MaxSide, scaled} : PictureSize{scaled, MaxSide};
}

AreaReduction::AreaReduction(int sourceWidth, int sourceHeight, PictureSize target, bool bottomUp)
    : sourceWidth_(sourceWidth), sourceHeight_(sourceHeight), target_(target), bottomUp_(bottomUp),
      rowSums_(static_cast<std::size_t>(target.width) * 3), currentRow_(rowSums_.size()), nextRow_(rowSums_.size()),
      result_(target.width, target.height)
{
}

void AreaReduction::AddRow(const std::uint32_t* row)
{
    // In coordinates scaled by W', source column x covers [x W', (x + 1) W')
    // and target column t covers [t W, (t + 1) W); W' <= W, so a source column
    // reaches into at most two target columns. Stepped along, not divided.
    std::fill(rowSums_.begin(), rowSums_.end(), 0);
    const std::uint64_t fittedWidth = static_cast<std::uint64_t>(target_.width);
    const std::uint64_t width = static_cast<std::uint64_t>(sourceWidth_);
    std::uint64_t* sums = rowSums_.data();
    std::uint64_t start = 0;   // x W'
    std::uint64_t end = width; // (t + 1) W
    // For example, with W = 3 and W' = 2: column 0 (0..2) falls wholly in target 0 (end 3). Column
    // 1 (2..4) gives 1 to target 0 and 1 to target 1, and end becomes 6. Column 2 (4..6) falls
    // wholly in target 1.
    for (int x = 0; x < sourceWidth_; ++x, start += fittedWidth) {
        const std::uint32_t pixel = row[x];
        const std::uint64_t red = Bitmap::Red(pixel);
        const std::uint64_t green = Bitmap::Green(pixel);
        const std::uint64_t blue = Bitmap::Blue(pixel);
        if (start + fittedWidth <= end) {
            sums[0] += fittedWidth * red;
            sums[1] += fittedWidth * green;
            sums[2] += fittedWidth * blue;
        } else {
            const std::uint64_t share = end - start;
            const std::uint64_t rest = fittedWidth - share;
            sums[0] += share * red;
            sums[1] += share * green;
            sums[2] += share * blue;
            sums[3] += rest * red;
            sums[4] += rest * green;
            sums[5] += rest * blue;
            sums += 3;
            end += width;
        }
        // A column that ends exactly on a target boundary moves to the next target column, except
        // at the last column, so `sums` never points past the buffer.
        if (start + fittedWidth == end && x + 1 < sourceWidth_) {
            sums += 3;
            end += width;
        }
    }

    // The same split down the rows, in coordinates scaled by H'.
    const long long h = sourceHeight_;
    const long long fittedHeight = target_.height;
    const long long y = nextSourceRow_++;
    // With h = 3 and H' = 2, row 1 maps to target row 0 with share min(2, 3 − 2) = 1 and rest 1
    // carried into row 1.
    const long long targetRow = y * fittedHeight / h;
    if (targetRow > currentTargetRow_) {
        EmitRow(currentTargetRow_);
        // Since H' <= h, the target row advances by at most one per source row, so two buffers are
        // enough.
        std::swap(currentRow_, nextRow_);
        std::fill(nextRow_.begin(), nextRow_.end(), 0);
        currentTargetRow_ = static_cast<int>(targetRow);
    }
    const std::uint64_t share =
        static_cast<std::uint64_t>(std::min(fittedHeight, (targetRow + 1) * h - y * fittedHeight));
    const std::uint64_t rest = static_cast<std::uint64_t>(fittedHeight) - share;
    for (std::size_t k = 0; k < rowSums_.size(); ++k)
        currentRow_[k] += share * rowSums_[k];
    if (rest != 0)
        for (std::size_t k = 0; k < rowSums_.size(); ++k)
            nextRow_[k] += rest * rowSums_[k];
}

void AreaReduction::EmitRow(int targetRow)
{
    // Every target cell covers W x H in scaled units: round(sum / (W H)),
    // half up, as floor((2 sum + W H) / (2 W H)).
    const std::uint64_t area = static_cast<std::uint64_t>(sourceWidth_) * static_cast<std::uint64_t>(sourceHeight_);
    std::uint32_t* out = result_.Row(bottomUp_ ? target_.height - 1 - targetRow : targetRow);
    for (int x = 0; x < target_.width; ++x) {
        const std::uint64_t* sums = currentRow_.data() + 3 * static_cast<std::size_t>(x);
        // Every cell's weights add up to W × H, so this is the rounded mean.
        const auto channel = [&](int c) { return static_cast<int>((2 * sums[c] + area) / (2 * area)); };
        out[x] = Bitmap::Rgb(channel(0), channel(1), channel(2));
    }
}

Bitmap AreaReduction::Finish()
{
    // The last target row is never emitted by AddRow, because no later source row passes it.
    EmitRow(currentTargetRow_);
    return std::move(result_);
}

Bitmap ReduceByAreaAverage(const Bitmap& source, PictureSize target)
{
    AreaReduction reduction(source.Width(), source.Height(), target);
    for (int y = 0; y < source.Height(); ++y)
        reduction.AddRow(source.Row(y));
    return reduction.Finish();
}
