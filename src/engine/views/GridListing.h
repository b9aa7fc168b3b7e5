#pragma once

#include "engine/core/Complex.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ChannelArray;
class PictureStore;

// The numbers behind the pictures, as the grid window lists them. A listing
// is a snapshot of the store taken when its button was pressed; the grids
// make each cell's text from it only when the cell is shown.

// Decimal, a leading minus for negative values, nothing else.
std::string IntegerText(std::int64_t value);
// Both parts truncated toward zero, "+", the imaginary part with its own
// sign, then the suffix: (12.7, -3.2) gives "12+-3j".
std::string SpectrumEntryText(Complex value, char suffix);

// What one fill copied from the store, shared by the three grids of a page.
class ListingSnapshot {
public:
    virtual ~ListingSnapshot();
    // The text of body cell (column, row), both counted from 1 inside the
    // range the fill wrote, for channel 0 red, 1 green or 2 blue.
    virtual std::string CellText(int column, int row, int channel) const = 0;
    // Texts among which the widest body cell of a channel is, found without
    // writing every cell: those of the extreme values.
    virtual std::vector<std::string> WidestCandidates(int channel) const = 0;

protected:
    explicit ListingSnapshot(std::size_t bytes);

private:
    std::size_t bytes_;
};

// The bytes that the listings still shown hold, over all grids.
std::size_t ListingSnapshotBytes();

// One fill of a page of three grids: the grids' new size (W + 1 columns by
// H + 1 rows, the fixed header row and column included), the range of cells
// it writes (columns 0..writtenColumns-1, rows 0..writtenRows-1), and the
// snapshot behind the body cells of that range.
struct ListingFill {
    int columns = 1;
    int rows = 1;
    int writtenColumns = 1;
    int writtenRows = 1;
    std::shared_ptr<const ListingSnapshot> snapshot;
};

// Channel values over the width x height of the result bitmap: grid column c
// lists picture column c - 1 and grid row r picture row r - 1.
ListingFill ChannelListing(const ChannelArray& pixels, int width, int height);
// The kept spectrum of the opened picture's transform block (w x h): grid
// column c lists horizontal frequency u = c - 1 and grid row r vertical
// frequency v = r - 1, for columns 0..w and rows 0..h; the grids take the
// size of the result bitmap. The blue channel's entries end in "i", the
// others in "j".
ListingFill SpectrumListing(const PictureStore& store);

// One grid of the grid window, channel 0 red, 1 green or 2 blue: the fills
// laid one over another. A fill lays its range of cells over what earlier
// fills wrote; cells outside it keep the earlier texts, and a fill no longer
// seen anywhere is let go. Grid coordinates count the fixed header row and
// column as 0.
class ListingGrid {
public:
    explicit ListingGrid(int channel) : channel_(channel) {}

    void Show(const ListingFill& fill);

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    // The text of grid cell (column, row): a header its number, "" where no
    // fill has written.
    std::string CellText(int column, int row) const;
    // Texts among which the widest cell of the grid is, body and headers.
    std::vector<std::string> WidestCandidates() const;
    // How many fills still show somewhere.
    int Layers() const { return static_cast<int>(layers_.size()); }

private:
    struct Layer {
        int columns;
        int rows;
        std::shared_ptr<const ListingSnapshot> snapshot;
    };
    int channel_;
    int columns_ = 1;
    int rows_ = 1;
    std::vector<Layer> layers_; // oldest first
};
