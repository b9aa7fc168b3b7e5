#pragma once

// Custom convolution: a kernel of integers the user writes, laid over the
// opened picture, with a divisor, an offset and a rule for the frame. It
// offers the kernel's text (read and written in one canonical wording), the
// operation on the store, and the value of one pixel for explanations.
//
// The arithmetic, for every pixel (x, y) and channel of the W x H opened
// picture (SrcPixels, values 0..255):
//   sum = Σ k[i][j] × f(x + j − C, y + i − R), i over the kernel's rows, j
//         over its columns, R and C half its height and width: the kernel is
//         laid on the picture as it is written (not flipped), its first row
//         over the row above. The sum is exact: with entries within ±9999
//         and values within 0..255 it never leaves 32 bits.
//   q   = sum / divisor, truncated toward zero (divisor ≠ 0, of either sign);
//   g   = q + offset, limited to 0..255.
// g is stored in DstPixels and drawn; like the other neighbourhood
// operations it reads the opened picture, never a previous result.
//
// Where the kernel reaches past the picture, `border` says what it reads:
// zero: 0 (as the smoothing and the other neighbourhood operations do);
// replicate: the nearest pixel of the edge;
// mirror: the picture reflected about its edges with the edge pixel repeated
//         (… c b a | a b c … x y z | z y x …), repeated as often as needed, so
//         a kernel larger than the picture (9 x 9 over 1 x 1) reads it too.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PictureStore;

// The largest side of a kernel, and the limits of an entry.
inline constexpr int MaxKernelSide = 9;
inline constexpr int MaxKernelEntry = 9999;

struct ConvolutionKernel {
    int rows = 0;
    int columns = 0;
    // Row by row, the row above first, the column to the left first.
    std::vector<std::int32_t> weights;

    std::int32_t At(int row, int column) const { return weights[static_cast<std::size_t>(row * columns + column)]; }
    bool operator==(const ConvolutionKernel&) const = default;
};

// Why a kernel's text is refused; rows count from 1.
struct KernelRefusal {
    enum class Kind {
        Empty,        //
        EmptyRow,     // row
        NotAnInteger, // row, word
        EntryOutside, // row, word
        RowsDiffer,   // row, its count, the first row's count
        EvenRows,     // rows
        EvenColumns,  // columns
        TooLarge,     // rows, columns
    };
    Kind kind = Kind::Empty;
    int row = 0;
    int count = 0;
    int firstCount = 0;
    std::string word;
};

// Reads a kernel: rows separated by ";", integers by blanks, every row as
// long as the first, both sides odd and at most 9, every entry within
// ±9999; otherwise the reason it is refused, and `kernel` as it was.
std::optional<KernelRefusal> ReadKernel(std::string_view text, ConvolutionKernel& kernel);
// The canonical wording: one blank between numbers, "; " between rows.
std::string KernelText(const ConvolutionKernel& kernel);

// The 3 x 3 box of ones: the default, and the smoothing.
ConvolutionKernel BoxKernel();

enum class ConvolutionBorder { Zero, Replicate, Mirror };

struct ConvolveParams {
    ConvolutionKernel kernel = BoxKernel();
    int divisor = 9;
    int offset = 0;
    ConvolutionBorder border = ConvolutionBorder::Zero;
    bool operator==(const ConvolveParams&) const = default;
};

// The limits of the divisor and the offset.
inline constexpr int MaxDivisor = 1 << 20;
inline constexpr int MaxOffset = 255;

// Runs the convolution over the opened picture; the divisor must not be 0.
void Convolve(PictureStore& store, const ConvolveParams& params);

// Where column (or row) `at` of a side of `size` pixels reads under a
// border rule: an index 0..size-1, or -1 for a zero outside the picture.
int BorderIndex(int at, int size, ConvolutionBorder border);

// The sum of products, quotient and result of one value, as Convolve
// computes it, reading `value(x, y)` for a pixel inside the picture.
struct ConvolvedValue {
    std::int64_t sum = 0;
    std::int64_t quotient = 0;
    std::int64_t shifted = 0; // quotient + offset
    int result = 0;           // limited to 0..255
};
ConvolvedValue ConvolveOne(const ConvolveParams& params, std::int64_t sum);
