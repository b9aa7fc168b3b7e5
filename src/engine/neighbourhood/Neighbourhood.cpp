#include "engine/neighbourhood/Neighbourhood.h"

#include "engine/core/PictureStore.h"
#include "engine/core/Parallel.h"
#include "engine/core/VectorClones.h"
#include "engine/neighbourhood/Quotients.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

// The values a pixel's formula reads: the channel values of rows r - 1 to
// r + 2 from column 0 on. A row outside the picture is a row of zeros, and
// so is every column outside it (see Framed), so the formulas read their
// neighbours without a bounds test.
struct Rows {
    const std::int32_t* above;
    const std::int32_t* here;
    const std::int32_t* below;
    const std::int32_t* twoBelow;
};

// Zeros for a whole row and the columns just beyond it on either side.
constexpr std::ptrdiff_t ZeroMargin = 4 * ChannelCount;
alignas(64) constinit const std::array<std::int32_t, ChannelArray::RowStride + 2 * ZeroMargin> ZeroRow{};

Rows RowsAround(const ChannelArray& pixels, int r, int height)
{
    auto row = [&](int at) { return at >= 0 && at < height ? pixels.Row(at) : ZeroRow.data() + ZeroMargin; };
    return {row(r - 1), row(r), row(r + 1), row(r + 2)};
}

// The neighbourhood of column c of `rows` copied into `cells`, columns c - 1
// to c + 2, a column outside the picture's width as zeros; the rows returned
// hold column c at index 0. For the pixels whose neighbourhood reaches past
// the left or right edge.
using FrameCells = std::array<std::array<std::int32_t, 4 * ChannelCount>, 4>;
Rows Framed(const Rows& rows, int c, int width, FrameCells& cells)
{
    const std::array<const std::int32_t*, 4> from{rows.above, rows.here, rows.below, rows.twoBelow};
    for (std::size_t d = 0; d < cells.size(); ++d)
        for (int dc = -1; dc <= 2; ++dc)
            for (int k = 0; k < ChannelCount; ++k) {
                const int column = c + dc;
                cells[d][static_cast<std::size_t>((dc + 1) * ChannelCount + k)] =
                    column >= 0 && column < width ? from[d][column * ChannelCount + k] : 0;
            }
    return {cells[0].data() + ChannelCount, cells[1].data() + ChannelCount, cells[2].data() + ChannelCount,
            cells[3].data() + ChannelCount};
}

// How far a pixel's neighbourhood reaches from it to the left and right.
struct Reach {
    int left = 0;
    int right = 0;
};

enum class Store { DstPixels, BitmapOnly };

// Computes every pixel of the opened picture, rows split between the
// workers, into DstPixels (or, for an operation that keeps DstPixels, a
// scratch row), draws it, then publishes. formula(rows, at, r, c, k) gives
// channel k of pixel (r, c) with its value at rows.here[at]; the columns
// whose neighbourhood stays inside the width run through
// interior(rows, out, r, beginColumn, endColumn), a loop over the same
// formula, the others one by one over their framed neighbourhood.
template <Store Target, typename Formula, typename Interior>
void ForEachPixel(PictureStore& store, Reach reach, const Formula& formula, const Interior& interior)
{
    const int width = store.Width();
    const int height = store.Height();
    const int firstInner = std::min(reach.left, width);
    const int endInner = std::max(firstInner, width - reach.right);
    store.BeginResult(store.DrawnArea());
    ForEachRange(height, [&](int begin, int end) {
        // On the stack: a worker that has begun to draw asks for no memory.
        std::array<std::int32_t, Target == Store::BitmapOnly ? ChannelArray::RowStride : 1> scratch;
        for (int r = begin; r < end; ++r) {
            std::int32_t* out = Target == Store::DstPixels ? store.DstPixels.Row(r) : scratch.data();
            const Rows rows = RowsAround(store.SrcPixels, r, height);
            auto frame = [&](int first, int last) {
                FrameCells cells;
                for (int c = first; c < last; ++c) {
                    const Rows framed = Framed(rows, c, width, cells);
                    for (int k = 0; k < ChannelCount; ++k)
                        out[c * ChannelCount + k] = formula(framed, k, r, c, k);
                }
            };
            frame(0, firstInner);
            if (firstInner < endInner)
                interior(rows, out, r, firstInner, endInner);
            frame(endInner, width);
            store.DrawResultRow(r, out);
        }
    });
    store.PublishResult();
}

// Runs a formula that reads no row or column number over the channel values
// of columns [begin, end) in one flat loop.
template <typename Formula>
[[gnu::always_inline]] inline void FlatLoop(const Formula& formula, const Rows& rows, std::int32_t* __restrict out,
                                            int begin, int end)
{
    const Rows n = rows;
    for (std::ptrdiff_t at = begin * ChannelCount; at < end * ChannelCount; ++at)
        out[at] = formula(n, at, 0, 0, 0);
}

// Runs a formula pixel by pixel, with its row, column and channel.
template <typename Formula>
[[gnu::always_inline]] inline void PixelLoop(const Formula& formula, const Rows& rows, std::int32_t* __restrict out,
                                             int r, int begin, int end)
{
    const Rows n = rows;
    for (int c = begin; c < end; ++c)
        for (int k = 0; k < ChannelCount; ++k)
            out[c * ChannelCount + k] = formula(n, c * ChannelCount + k, r, c, k);
}

// The offset of the right-hand neighbour of a channel value.
constexpr std::ptrdiff_t Right = ChannelCount;

// The formulas of the operations for one channel value, shared by the row
// loops of the interior and the pixels of the frame.

// f + 0.5 (f - u) = (3 f - u) / 2 exactly; integer division truncates toward
// zero as the conversion would.
inline std::int32_t Sharpened(std::int32_t f, std::int32_t upperLeft) { return ClampChannel((3 * f - upperLeft) / 2); }

inline std::int32_t Smoothed(std::int32_t sumOfNine) { return TruncatedQuotient<9>(sumOfNine) & 0xFF; }

inline std::int32_t Embossed(std::int32_t f, std::int32_t lowerRight)
{
    return std::min(std::abs(f - lowerRight + 128), 255);
}

// The gradient limited to 255, from the value, its neighbours below, to the
// right and below right.
inline std::int32_t Gradient(bool roberts, std::int32_t f, std::int32_t below, std::int32_t right,
                             std::int32_t belowRight)
{
    return std::min(
        roberts ? std::abs(f - belowRight) + std::abs(below - right) : std::abs(f - below) + std::abs(f - right), 255);
}

// One method's result for channel k, from its gradient g and its value f.
inline std::int32_t Threshold(int method, std::int32_t g, std::int32_t f, int k, const GradientParams& params)
{
    const bool edge = g >= params.t;
    switch (method) {
    case 2: return edge ? g : f;
    case 3: return edge ? params.lg : g;
    case 4: return edge ? g : params.lg;
    // Red takes Lg on edges and Lb elsewhere, green and blue the other way.
    case 5: return k == 0 ? (edge ? params.lg : params.lb) : (edge ? params.lb : params.lg);
    default: return g;
    }
}

// V = 5 (s / 5 - f), s the cross of five values; the result V + 127 or f - V.
inline std::int32_t Laplacian(bool sharpened, std::int32_t f, std::int32_t crossSum)
{
    const std::int32_t v = 5 * (TruncatedQuotient<5>(crossSum) - f);
    return ClampChannel(sharpened ? f - v : v + 127);
}

// The minimal-standard engine: x' = 48271 x mod (2^31 - 1), its state being
// its last output.
constexpr std::uint64_t Modulus = 2147483647;
constexpr std::uint64_t Multiplier = 48271;
static_assert(std::minstd_rand::modulus == Modulus && std::minstd_rand::multiplier == Multiplier &&
              std::minstd_rand::increment == 0);

std::uint64_t MulMod(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t product = a * b; // both below 2^31
    std::uint64_t v = (product & Modulus) + (product >> 31);
    return v >= Modulus ? v - Modulus : v;
}

std::uint64_t PowMod(std::uint64_t base, std::uint64_t exponent)
{
    std::uint64_t result = 1;
    for (; exponent > 0; exponent >>= 1, base = MulMod(base, base))
        if (exponent & 1)
            result = MulMod(result, base);
    return result;
}

// draws[i] = RandomBelow(3) for i = 0..count-1, exactly as `count` calls in a
// row would give them, and the generator moved past them. Output i is
// a^i x1 (x1 the generator's next value), so the workers jump to their share
// and run eight interleaved sequences to keep the multiplier busy.
void DrawBelowThree(std::vector<std::uint8_t>& draws, std::size_t count)
{
    draws.resize(count);
    if (count == 0)
        return;
    std::minstd_rand& engine = SharedRandom();
    std::minstd_rand probe = engine;
    const std::uint64_t first = probe();
    constexpr int Lanes = 8;
    const std::uint64_t laneStep = PowMod(Multiplier, Lanes);
    std::uint8_t* out = draws.data();
    ForEachRange(static_cast<int>(count / Lanes + 1), [&](int beginBlock, int endBlock) {
        const std::size_t begin = static_cast<std::size_t>(beginBlock) * Lanes;
        const std::size_t end = std::min(count, static_cast<std::size_t>(endBlock) * Lanes);
        if (begin >= end)
            return;
        std::array<std::uint64_t, Lanes> lane{};
        lane[0] = MulMod(PowMod(Multiplier, begin), first);
        for (int l = 1; l < Lanes; ++l)
            lane[l] = MulMod(lane[l - 1], Multiplier);
        std::size_t i = begin;
        for (; i + Lanes <= end; i += Lanes)
            for (int l = 0; l < Lanes; ++l) {
                out[i + l] = static_cast<std::uint8_t>(lane[l] % 3);
                lane[l] = MulMod(lane[l], laneStep);
            }
        for (int l = 0; i < end; ++i, ++l)
            out[i] = static_cast<std::uint8_t>(lane[l] % 3);
    });
    // The state is the last value handed out.
    engine.seed(static_cast<std::minstd_rand::result_type>(MulMod(PowMod(Multiplier, count - 1), first)));
}

// The operations' formulas over the neighbourhood rows, each called the same
// way for the interior and the frame.

struct SmoothFormula {
    std::int32_t operator()(const Rows& n, std::ptrdiff_t at, int, int, int) const
    {
        return Smoothed(n.above[at - Right] + n.above[at] + n.above[at + Right] + n.here[at - Right] + n.here[at] +
                        n.here[at + Right] + n.below[at - Right] + n.below[at] + n.below[at + Right]);
    }
};

struct SharpenFormula {
    std::int32_t operator()(const Rows& n, std::ptrdiff_t at, int, int, int) const
    {
        return Sharpened(n.here[at], n.above[at - Right]);
    }
};

// Only method 5 reads the channel number, so the others run as flat loops.
template <bool Roberts, int Method> struct GradientFormula {
    GradientParams params;
    std::int32_t operator()(const Rows& n, std::ptrdiff_t at, int, int, int k) const
    {
        const std::int32_t f = n.here[at];
        const std::int32_t g = Gradient(Roberts, f, n.below[at], n.here[at + Right], n.below[at + Right]);
        return Threshold(Method, g, f, k, params);
    }
};

template <bool SharpenedResult> struct LaplacianFormula {
    std::int32_t operator()(const Rows& n, std::ptrdiff_t at, int, int, int) const
    {
        const std::int32_t f = n.here[at];
        return Laplacian(SharpenedResult, f, n.below[at] + n.above[at] + n.here[at + Right] + n.here[at - Right] + f);
    }
};

struct EmbossFormula {
    std::int32_t operator()(const Rows& n, std::ptrdiff_t at, int, int, int) const
    {
        return Embossed(n.here[at], n.below[at + Right]);
    }
};

// The value dr rows below and dc columns to the right, dr and dc drawn for
// the pixel; `draws` holds them row by row, pixel by pixel.
struct DiffuseFormula {
    const std::uint8_t* draws;
    std::size_t width;
    // The first channel of the pixel whose colour pixel (r, c) takes; `at`
    // indexes the pixel's first channel in the rows.
    const std::int32_t* Source(const Rows& n, std::ptrdiff_t at, int r, int c) const
    {
        const std::uint8_t* d = draws + 2 * (static_cast<std::size_t>(r) * width + static_cast<std::size_t>(c));
        // Indexed, not chosen by branches: the draws are random.
        const std::int32_t* const from[3] = {n.here, n.below, n.twoBelow};
        return from[d[0]] + at + d[1] * Right;
    }
    std::int32_t operator()(const Rows& n, std::ptrdiff_t at, int r, int c, int k) const
    {
        return Source(n, at - k, r, c)[k];
    }
};

void DiffuseInterior(const DiffuseFormula& formula, const Rows& rows, std::int32_t* __restrict out, int r, int begin,
                     int end)
{
    constexpr auto Down = static_cast<std::ptrdiff_t>(ChannelArray::RowStride);
    if (rows.below != rows.here + Down || rows.twoBelow != rows.below + Down) {
        // The last two rows: the rows below them are the zero row.
        for (int c = begin; c < end; ++c)
            std::copy_n(formula.Source(rows, c * ChannelCount, r, c), ChannelCount, out + c * ChannelCount);
        return;
    }
    // The three rows lie one stride apart in the source: one base pointer
    // and the drawn offsets.
    const std::int32_t* __restrict here = rows.here;
    const std::uint8_t* __restrict d = formula.draws + 2 * static_cast<std::size_t>(r) * formula.width;
    for (int c = begin; c < end; ++c) {
        const std::int32_t* from = here + c * ChannelCount + d[2 * c] * Down + d[2 * c + 1] * Right;
        std::int32_t* to = out + c * ChannelCount;
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
    }
}

DIPWB_VECTOR_CLONES void SmoothInterior(const Rows& rows, std::int32_t* out, int begin, int end)
{
    FlatLoop(SmoothFormula{}, rows, out, begin, end);
}

DIPWB_VECTOR_CLONES void SharpenInterior(const Rows& rows, std::int32_t* out, int begin, int end)
{
    FlatLoop(SharpenFormula{}, rows, out, begin, end);
}

template <int Method>
[[gnu::always_inline]] inline void GradientLoop(const GradientParams& params, const Rows& rows, std::int32_t* out,
                                                int begin, int end)
{
    const bool roberts = params.gradientOperator == GradientOperator::Roberts;
    if constexpr (Method == 5) {
        if (roberts)
            PixelLoop(GradientFormula<true, 5>{params}, rows, out, 0, begin, end);
        else
            PixelLoop(GradientFormula<false, 5>{params}, rows, out, 0, begin, end);
    } else {
        if (roberts)
            FlatLoop(GradientFormula<true, Method>{params}, rows, out, begin, end);
        else
            FlatLoop(GradientFormula<false, Method>{params}, rows, out, begin, end);
    }
}

DIPWB_VECTOR_CLONES void GradientInterior(const GradientParams& params, const Rows& rows, std::int32_t* out, int begin,
                                          int end)
{
    switch (params.method) {
    case 2: GradientLoop<2>(params, rows, out, begin, end); break;
    case 3: GradientLoop<3>(params, rows, out, begin, end); break;
    case 4: GradientLoop<4>(params, rows, out, begin, end); break;
    case 5: GradientLoop<5>(params, rows, out, begin, end); break;
    default: GradientLoop<1>(params, rows, out, begin, end); break;
    }
}

DIPWB_VECTOR_CLONES void LaplacianInterior(bool sharpened, const Rows& rows, std::int32_t* out, int begin, int end)
{
    if (sharpened)
        FlatLoop(LaplacianFormula<true>{}, rows, out, begin, end);
    else
        FlatLoop(LaplacianFormula<false>{}, rows, out, begin, end);
}

DIPWB_VECTOR_CLONES void EmbossInterior(const Rows& rows, std::int32_t* out, int begin, int end)
{
    FlatLoop(EmbossFormula{}, rows, out, begin, end);
}

} // namespace

void Smooth(PictureStore& store)
{
    ForEachPixel<Store::BitmapOnly>(
        store, {1, 1}, SmoothFormula{},
        [](const Rows& rows, std::int32_t* out, int, int begin, int end) { SmoothInterior(rows, out, begin, end); });
}

void Sharpen(PictureStore& store)
{
    ForEachPixel<Store::DstPixels>(
        store, {1, 0}, SharpenFormula{},
        [](const Rows& rows, std::int32_t* out, int, int begin, int end) { SharpenInterior(rows, out, begin, end); });
}

namespace {

template <int Method> void GradientWith(PictureStore& store, const GradientParams& params)
{
    auto interior = [&](const Rows& rows, std::int32_t* out, int, int begin, int end) {
        GradientInterior(params, rows, out, begin, end);
    };
    if (params.gradientOperator == GradientOperator::Roberts)
        ForEachPixel<Store::DstPixels>(store, {0, 1}, GradientFormula<true, Method>{params}, interior);
    else
        ForEachPixel<Store::DstPixels>(store, {0, 1}, GradientFormula<false, Method>{params}, interior);
}

} // namespace

void GradientSharpen(PictureStore& store, const GradientParams& params)
{
    switch (params.method) {
    case 2: GradientWith<2>(store, params); break;
    case 3: GradientWith<3>(store, params); break;
    case 4: GradientWith<4>(store, params); break;
    case 5: GradientWith<5>(store, params); break;
    default: GradientWith<1>(store, params); break;
    }
}

void LaplacianSharpen(PictureStore& store, LaplacianResult result)
{
    const int width = store.Width();
    const int height = store.Height();
    const bool sharpened = result == LaplacianResult::Sharpened;
    // Only the inner pixels: every neighbour of rows 1..H-2 and columns
    // 1..W-2 lies inside the picture, and the frame keeps what was drawn.
    store.BeginResult(height >= 3 && width >= 3 ? PixelRect{1, 1, width - 1, height - 1} : PixelRect{});
    if (height >= 3 && width >= 3) {
        ForEachRange(height - 2, [&](int begin, int end) {
            for (int r = begin + 1; r < end + 1; ++r) {
                std::int32_t* out = store.DstPixels.Row(r);
                LaplacianInterior(sharpened, RowsAround(store.SrcPixels, r, height), out, 1, width - 1);
                store.DrawResultRow(r, out, PictureStore::DrawRule::Clamped, 1, width - 1);
            }
        });
    }
    store.PublishResult();
}

void Emboss(PictureStore& store)
{
    ForEachPixel<Store::DstPixels>(
        store, {0, 1}, EmbossFormula{},
        [](const Rows& rows, std::int32_t* out, int, int begin, int end) { EmbossInterior(rows, out, begin, end); });
}

std::minstd_rand& SharedRandom()
{
    thread_local std::minstd_rand engine(std::minstd_rand::default_seed);
    return engine;
}

std::int32_t RandomBelow(std::int32_t n)
{
    if (n == 0)
        return 0;
    return static_cast<std::int32_t>(SharedRandom()()) % n;
}

void Diffuse(PictureStore& store)
{
    const int width = store.Width();
    std::vector<std::uint8_t>& draws = store.Scratch.diffuseDraws;
    DrawBelowThree(draws, 2 * static_cast<std::size_t>(width) * static_cast<std::size_t>(store.Height()));
    const DiffuseFormula formula{draws.data(), static_cast<std::size_t>(width)};
    ForEachPixel<Store::DstPixels>(store, {0, 2}, formula,
                                   [&](const Rows& rows, std::int32_t* out, int r, int begin, int end) {
                                       DiffuseInterior(formula, rows, out, r, begin, end);
                                   });
}

void ResizePicture(PictureStore& store, int width, int height)
{
    width = std::clamp(width, 0, MaxSide);
    height = std::clamp(height, 0, MaxSide);
    const long long sourceWidth = store.Width();
    const long long sourceHeight = store.Height();
    // i H / B and j W / A are exact in double precision; their truncation is
    // the integer quotient. The columns' quotients are the same for every row.
    std::vector<std::int32_t>& offsets = store.Scratch.resizeOffsets;
    offsets.resize(static_cast<std::size_t>(width));
    for (int j = 0; j < width; ++j)
        offsets[static_cast<std::size_t>(j)] = static_cast<std::int32_t>(j * sourceWidth / width) * ChannelCount;
    store.BeginResult({0, 0, width, height});
    store.WorkBitmap.Resize(width, height);
    ForEachRange(height, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const std::int32_t* in = store.SrcPixels.Row(static_cast<int>(i * sourceHeight / height));
            std::int32_t* out = store.DstPixels.Row(i);
            std::uint32_t* row = store.WorkBitmap.Row(i);
            for (int j = 0; j < width; ++j, out += ChannelCount) {
                const std::int32_t* pixel = in + offsets[static_cast<std::size_t>(j)];
                const std::int32_t r = ClampChannel(pixel[0]);
                const std::int32_t g = ClampChannel(pixel[1]);
                const std::int32_t b = ClampChannel(pixel[2]);
                out[0] = r;
                out[1] = g;
                out[2] = b;
                row[j] = Bitmap::Rgb(r, g, b);
            }
        }
    });
    store.PublishResult();
}
