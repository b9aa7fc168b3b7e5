/*
 * Copies store data into listing snapshots and stacks those snapshots as layers in a grid that
 * makes each cell's text only when asked. ChannelListing and SpectrumListing copy the numbers at
 * fill time into a snapshot; its byte size is added to a shared counter when it is built and taken
 * off when it is destroyed. ListingGrid::Show puts each fill's snapshot above the older ones and
 * drops every layer the new range fully covers. A snapshot is therefore freed, and its bytes
 * uncounted, once no grid still holds it.
 */
#include "engine/views/GridListing.h"

#include "engine/core/PictureStore.h"
#include "engine/core/TransformBlock.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>

namespace {

std::atomic<std::size_t> snapshotBytes{0};

#if defined(__EMSCRIPTEN__)
// Emscripten's C++ library has no make_unique_for_overwrite; new[] leaves the
// values uninitialised in the same way.
template <typename Array> std::unique_ptr<Array> MakeUniqueForOverwrite(std::size_t count)
{
    // The values may start uninitialised because each snapshot constructor overwrites, with
    // memcpy, every value it later reads, right after allocating.
    return std::unique_ptr<Array>(new std::remove_extent_t<Array>[count]);
}
#else
template <typename Array> std::unique_ptr<Array> MakeUniqueForOverwrite(std::size_t count)
{
    return std::make_unique_for_overwrite<Array>(count);
}
#endif

// The integer part of a double as text, whatever its size; -0 reads 0.
void AppendTruncated(std::string& text, double value)
{
    const double whole = std::trunc(value);
    // Any value in (-1, 1), and -0 itself, truncates to a zero that compares equal to 0, so it
    // prints as a bare 0 with no sign: -0.7 gives "0".
    if (whole == 0) {
        text += '0';
        return;
    }
    char number[400];
    // Below 9.2e18 the whole value fits a long long and prints exactly. Larger ones go through
    // %.0f, which writes every integer digit, and 400 chars hold the 309 digits and the sign of
    // the largest double. NaN fails the comparison and prints as printf's nan text.
    const int length = std::fabs(whole) < 9.2e18
                           ? std::snprintf(number, sizeof number, "%lld", static_cast<long long>(whole))
                           : std::snprintf(number, sizeof number, "%.0f", whole);
    text.append(number, static_cast<std::size_t>(length));
}

class ChannelSnapshot final : public ListingSnapshot {
public:
    // Lays the rows end to end, so value k of pixel (x, y) lands at (y * width + x) * ChannelCount
    // + k.
    ChannelSnapshot(const ChannelArray& pixels, int width, int height)
        : ListingSnapshot(Size(width, height) * sizeof(std::int32_t)), width_(width), height_(height),
          values_(MakeUniqueForOverwrite<std::int32_t[]>(Size(width, height)))
    {
        const std::size_t rowValues = static_cast<std::size_t>(width) * ChannelCount;
        for (int row = 0; row < height; ++row)
            std::memcpy(values_.get() + static_cast<std::size_t>(row) * rowValues, pixels.Row(row),
                        rowValues * sizeof(std::int32_t));
    }

    std::string CellText(int column, int row, int channel) const override
    {
        // Grid column and row count from 1 inside the body, so 1 is taken off each. With three
        // channels and width 4, cell (2, 3) of channel 1 reads index (2 * 4 + 1) * 3 + 1 = 28.
        const std::size_t at = (static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(width_) +
                                static_cast<std::size_t>(column - 1)) *
                                   ChannelCount +
                               static_cast<std::size_t>(channel);
        return IntegerText(values_[at]);
    }

    std::vector<std::string> WidestCandidates(int channel) const override
    {
        const std::size_t count = Size(width_, height_) / ChannelCount;
        if (count == 0)
            return {};
        std::int32_t lowest = values_[static_cast<std::size_t>(channel)];
        std::int32_t highest = lowest;
        // Decimal text is widest at the extremes: the most digits belong to the largest magnitude
        // and the minus sign to the lowest value, so the channel's min and max suffice.
        for (std::size_t i = 0; i < count; ++i) {
            const std::int32_t value = values_[i * ChannelCount + static_cast<std::size_t>(channel)];
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        return {IntegerText(lowest), IntegerText(highest)};
    }

private:
    static std::size_t Size(int width, int height)
    {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * ChannelCount;
    }
    int width_;
    int height_;
    std::unique_ptr<std::int32_t[]> values_;
};

class SpectrumSnapshot final : public ListingSnapshot {
public:
    SpectrumSnapshot(const PictureStore& store, int w, int h)
        : ListingSnapshot(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * ChannelCount * sizeof(Complex)),
          count_(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)), h_(h)
    {
        const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
        for (int k = 0; k < ChannelCount; ++k) {
            entries_[k] = MakeUniqueForOverwrite<Complex[]>(count);
            std::memcpy(entries_[k].get(), store.SpectrumBuf[static_cast<std::size_t>(k)].Data(),
                        count * sizeof(Complex));
        }
    }

    std::string CellText(int column, int row, int channel) const override
    {
        // Columns run along u and rows along v, entry (u, v) at u * h + v: with h 8, cell (3, 2)
        // reads index 2 * 8 + 1 = 17, which is u 2, v 1.
        const std::size_t at =
            static_cast<std::size_t>(column - 1) * static_cast<std::size_t>(h_) + static_cast<std::size_t>(row - 1);
        return SpectrumEntryText(entries_[channel][at], channel == 2 ? 'i' : 'j');
    }

    // Each part's text is widest at its smallest or its largest value; the
    // widest entry is among the four pairings.
    std::vector<std::string> WidestCandidates(int channel) const override
    {
        if (count_ == 0)
            return {};
        const Complex* entries = entries_[channel].get();
        Complex lowest = entries[0];
        Complex highest = entries[0];
        // When one argument is NaN, fmin and fmax return the other, so NaN entries do not spread
        // into the extremes, even when entries[0] is one.
        for (std::size_t i = 0; i < count_; ++i) {
            lowest.re = std::fmin(lowest.re, entries[i].re);
            lowest.im = std::fmin(lowest.im, entries[i].im);
            highest.re = std::fmax(highest.re, entries[i].re);
            highest.im = std::fmax(highest.im, entries[i].im);
        }
        const char suffix = channel == 2 ? 'i' : 'j';
        std::vector<std::string> texts;
        for (double re : {lowest.re, highest.re})
            for (double im : {lowest.im, highest.im})
                texts.push_back(SpectrumEntryText(Complex{re, im}, suffix));
        return texts;
    }

private:
    std::size_t count_;
    int h_;
    std::unique_ptr<Complex[]> entries_[ChannelCount];
};

} // namespace

ListingSnapshot::ListingSnapshot(std::size_t bytes) : bytes_(bytes) { snapshotBytes += bytes; }

ListingSnapshot::~ListingSnapshot() { snapshotBytes -= bytes_; }

std::size_t ListingSnapshotBytes() { return snapshotBytes; }

std::string IntegerText(std::int64_t value) { return std::to_string(value); }

std::string SpectrumEntryText(Complex value, char suffix)
{
    std::string text;
    AppendTruncated(text, value.re);
    text += '+';
    AppendTruncated(text, value.im);
    text += suffix;
    return text;
}

ListingFill ChannelListing(const ChannelArray& pixels, int width, int height)
{
    ListingFill fill;
    fill.columns = fill.writtenColumns = width + 1;
    fill.rows = fill.writtenRows = height + 1;
    fill.snapshot = std::make_shared<ChannelSnapshot>(pixels, width, height);
    return fill;
}

ListingFill SpectrumListing(const PictureStore& store)
{
    const TransformBlock block = TransformBlockOf(store.Width(), store.Height());
    ListingFill fill;
    // The grid takes the result bitmap's size, but only the transform block's cells are written;
    // cells beyond the block keep what earlier fills wrote there, or stay empty.
    fill.columns = store.WorkBitmap.Width() + 1;
    fill.rows = store.WorkBitmap.Height() + 1;
    fill.writtenColumns = block.w + 1;
    fill.writtenRows = block.h + 1;
    fill.snapshot = std::make_shared<SpectrumSnapshot>(store, block.w, block.h);
    return fill;
}

void ListingGrid::Show(const ListingFill& fill)
{
    columns_ = std::max(1, fill.columns);
    rows_ = std::max(1, fill.rows);
    // Every fill writes a range anchored at cell (0, 0): an earlier one that
    // the new range covers is no longer seen anywhere.
    std::erase_if(layers_, [&](const Layer& layer) {
        return layer.columns <= fill.writtenColumns && layer.rows <= fill.writtenRows;
    });
    layers_.push_back({fill.writtenColumns, fill.writtenRows, fill.snapshot});
}

std::string ListingGrid::CellText(int column, int row) const
{
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_)
        return {};
    for (auto layer = layers_.crbegin(); layer != layers_.crend(); ++layer) {
        if (column >= layer->columns || row >= layer->rows)
            continue;
        // Header cells show their own number: (0, 5) gives "5", (3, 0) gives "3" and the corner
        // gives "0". They only show once some layer covers them.
        if (column == 0 || row == 0)
            return std::to_string(column + row);
        return layer->snapshot->CellText(column, row, channel_);
    }
    return {};
}

std::vector<std::string> ListingGrid::WidestCandidates() const
{
    // The widest headers are the last column and row numbers. Every layer's candidates are added
    // whole, even where newer layers hide part of it, so the set can overstate the width but never
    // understate it.
    std::vector<std::string> texts{std::to_string(columns_ - 1), std::to_string(rows_ - 1)};
    for (const Layer& layer : layers_)
        for (std::string& text : layer.snapshot->WidestCandidates(channel_))
            texts.push_back(std::move(text));
    return texts;
}
