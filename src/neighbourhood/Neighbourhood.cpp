#include "neighbourhood/Neighbourhood.h"

#include "app/PictureStore.h"
#include "transforms/StripPasses.h"
#include "transforms/VectorClones.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

using Colour = std::array<std::int32_t, 3>;

// Reads through NeighbourValue: for pixels whose neighbourhood reaches past
// the picture's edge.
struct CheckedReader {
    const ChannelArray& pixels;
    int width;
    int height;
    std::int32_t operator()(int r, int c, int k) const { return NeighbourValue(pixels, width, height, r, c, k); }
};

// How far a pixel's neighbourhood reaches from it, in each direction.
struct Reach {
    int up = 0;
    int left = 0;
    int down = 0;
    int right = 0;
};

enum class Store { DstPixels, BitmapOnly };

// Draws the values of pixels [begin, end) of a row of channel values (0..255).
DIPWB_VECTOR_CLONES void DrawRow(const std::int32_t* __restrict values, std::uint32_t* __restrict row, int begin,
                                 int end)
{
    for (int c = begin; c < end; ++c)
        row[c] = 0xFF000000u | static_cast<std::uint32_t>(values[c * ChannelCount]) << 16 |
                 static_cast<std::uint32_t>(values[c * ChannelCount + 1]) << 8 |
                 static_cast<std::uint32_t>(values[c * ChannelCount + 2]);
}

// Computes every pixel of the opened picture, rows split between the workers,
// into DstPixels (or, for an operation that keeps DstPixels, a scratch row),
// draws it, then publishes. Where the neighbourhood reaches outside the
// picture, pixel(read, r, c) computes one pixel through the checked reader;
// the interior runs row(r, f, out, begin, end) over the channel values
// [begin, end) of row r, with f = SrcPixels.Row(r) and the neighbours at
// fixed offsets from it, without bounds tests. Values lie in 0..255.
template <Store Target, typename PixelKernel, typename RowKernel>
void ForEachPixel(PictureStore& store, Reach reach, const PixelKernel& pixel, const RowKernel& rowKernel)
{
    const int width = store.Width();
    const int height = store.Height();
    const int drawnWidth = std::min(width, store.WorkBitmap.Width());
    const int drawnHeight = std::min(height, store.WorkBitmap.Height());
    const CheckedReader checked{store.SrcPixels, width, height};
    ForEachRange(height, [&](int begin, int end) {
        std::vector<std::int32_t> scratch(Target == Store::BitmapOnly ? ChannelArray::RowStride : 0);
        for (int r = begin; r < end; ++r) {
            std::int32_t* out = Target == Store::DstPixels ? store.DstPixels.Row(r) : scratch.data();
            auto border = [&](int first, int last) {
                for (int c = first; c < last; ++c) {
                    const Colour v = pixel(checked, r, c);
                    std::copy(v.begin(), v.end(), out + c * ChannelCount);
                }
            };
            const bool innerRow = r >= reach.up && r < height - reach.down;
            const int firstInner = innerRow ? std::min(reach.left, width) : width;
            const int endInner = innerRow ? std::max(firstInner, width - reach.right) : width;
            border(0, firstInner);
            if (firstInner < endInner)
                rowKernel(r, store.SrcPixels.Row(r), out, firstInner * ChannelCount, endInner * ChannelCount);
            border(endInner, width);
            if (r < drawnHeight)
                DrawRow(out, store.WorkBitmap.Row(r), 0, drawnWidth);
        }
    });
    store.PublishResult();
}

// The offsets of a value's neighbours in SrcPixels.
constexpr std::ptrdiff_t Down = static_cast<std::ptrdiff_t>(ChannelArray::RowStride);
constexpr std::ptrdiff_t Right = ChannelCount;

// The formulas of the operations for one channel value, shared by the row
// loops of the interior and the pixels of the frame.

// f + 0.5 (f - u) = (3 f - u) / 2 exactly; integer division truncates toward
// zero as the conversion would.
inline std::int32_t Sharpened(std::int32_t f, std::int32_t upperLeft) { return ClampChannel((3 * f - upperLeft) / 2); }

inline std::int32_t Smoothed(std::int32_t sumOfNine) { return (sumOfNine / 9) & 0xFF; }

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

// Turns the gradients in out[begin, end) into the method's results; the
// method is fixed per loop so that each loop runs without branches.
template <int Method>
[[gnu::always_inline]] inline void ThresholdValues(const std::int32_t* __restrict f, std::int32_t* __restrict out,
                                                   int begin, int end, const GradientParams& params)
{
    for (int at = begin; at < end; at += ChannelCount)
        for (int k = 0; k < ChannelCount; ++k)
            out[at + k] = Threshold(Method, out[at + k], f[at + k], k, params);
}

// V = 5 (s / 5 - f), s the cross of five values; the result V + 127 or f - V.
inline std::int32_t Laplacian(bool sharpened, std::int32_t f, std::int32_t crossSum)
{
    const std::int32_t v = 5 * (crossSum / 5 - f);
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

// The interior rows of the operations: `at` runs over the channel values of
// one row, its neighbours lie at the offsets Down and Right.

DIPWB_VECTOR_CLONES void SmoothRow(const std::int32_t* __restrict f, std::int32_t* __restrict out, int begin, int end)
{
    for (int at = begin; at < end; ++at)
        out[at] = Smoothed(f[at - Down - Right] + f[at - Down] + f[at - Down + Right] + f[at - Right] + f[at] +
                           f[at + Right] + f[at + Down - Right] + f[at + Down] + f[at + Down + Right]);
}

DIPWB_VECTOR_CLONES void SharpenRow(const std::int32_t* __restrict f, std::int32_t* __restrict out, int begin, int end)
{
    for (int at = begin; at < end; ++at)
        out[at] = Sharpened(f[at], f[at - Down - Right]);
}

DIPWB_VECTOR_CLONES void GradientRow(const std::int32_t* __restrict f, std::int32_t* __restrict out, int begin, int end,
                                     const GradientParams& params)
{
    const bool roberts = params.gradientOperator == GradientOperator::Roberts;
    if (roberts) {
        for (int at = begin; at < end; ++at)
            out[at] = Gradient(true, f[at], f[at + Down], f[at + Right], f[at + Down + Right]);
    } else {
        for (int at = begin; at < end; ++at)
            out[at] = Gradient(false, f[at], f[at + Down], f[at + Right], f[at + Down + Right]);
    }
    // Method one keeps the gradients; the others compare each with T.
    const GradientParams rule = params;
    switch (rule.method) {
    case 2: ThresholdValues<2>(f, out, begin, end, rule); break;
    case 3: ThresholdValues<3>(f, out, begin, end, rule); break;
    case 4: ThresholdValues<4>(f, out, begin, end, rule); break;
    case 5: ThresholdValues<5>(f, out, begin, end, rule); break;
    default: break;
    }
}

DIPWB_VECTOR_CLONES void LaplacianRow(const std::int32_t* __restrict f, std::int32_t* __restrict out, int begin,
                                      int end, bool sharpened)
{
    if (sharpened) {
        for (int at = begin; at < end; ++at)
            out[at] = Laplacian(true, f[at], f[at + Down] + f[at - Down] + f[at + Right] + f[at - Right] + f[at]);
    } else {
        for (int at = begin; at < end; ++at)
            out[at] = Laplacian(false, f[at], f[at + Down] + f[at - Down] + f[at + Right] + f[at - Right] + f[at]);
    }
}

DIPWB_VECTOR_CLONES void EmbossRow(const std::int32_t* __restrict f, std::int32_t* __restrict out, int begin, int end)
{
    for (int at = begin; at < end; ++at)
        out[at] = Embossed(f[at], f[at + Down + Right]);
}

} // namespace

std::int32_t NeighbourValue(const ChannelArray& pixels, int width, int height, int r, int c, int k)
{
    if (r < 0 || c < 0 || r >= height || c >= width)
        return 0;
    return pixels(r, c, k);
}

void Smooth(PictureStore& store)
{
    ForEachPixel<Store::BitmapOnly>(
        store, {1, 1, 1, 1},
        [](const auto& f, int r, int c) {
            Colour v;
            for (int k = 0; k < 3; ++k) {
                std::int32_t sum = 0;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc)
                        sum += f(r + dr, c + dc, k);
                v[k] = Smoothed(sum);
            }
            return v;
        },
        [](int, const std::int32_t* f, std::int32_t* out, int begin, int end) { SmoothRow(f, out, begin, end); });
}

void Sharpen(PictureStore& store)
{
    ForEachPixel<Store::DstPixels>(
        store, {1, 1, 0, 0},
        [](const auto& f, int r, int c) {
            Colour v;
            for (int k = 0; k < 3; ++k)
                v[k] = Sharpened(f(r, c, k), f(r - 1, c - 1, k));
            return v;
        },
        [](int, const std::int32_t* f, std::int32_t* out, int begin, int end) { SharpenRow(f, out, begin, end); });
}

void GradientSharpen(PictureStore& store, const GradientParams& params)
{
    const bool roberts = params.gradientOperator == GradientOperator::Roberts;
    ForEachPixel<Store::DstPixels>(
        store, {0, 0, 1, 1},
        [&](const auto& f, int r, int c) {
            Colour v;
            for (int k = 0; k < 3; ++k) {
                const std::int32_t here = f(r, c, k);
                const std::int32_t g = Gradient(roberts, here, f(r + 1, c, k), f(r, c + 1, k), f(r + 1, c + 1, k));
                v[k] = Threshold(params.method, g, here, k, params);
            }
            return v;
        },
        [&](int, const std::int32_t* f, std::int32_t* out, int begin, int end) {
            GradientRow(f, out, begin, end, params);
        });
}

void LaplacianSharpen(PictureStore& store, LaplacianResult result)
{
    const int width = store.Width();
    const int height = store.Height();
    const int drawnWidth = std::min(width, store.WorkBitmap.Width());
    const int drawnHeight = std::min(height, store.WorkBitmap.Height());
    const bool sharpened = result == LaplacianResult::Sharpened;
    // Only the inner pixels: every neighbour of rows 1..H-2 and columns
    // 1..W-2 lies inside the picture, and the frame keeps what was drawn.
    if (height >= 3 && width >= 3) {
        ForEachRange(height - 2, [&](int begin, int end) {
            for (int r = begin + 1; r < end + 1; ++r) {
                std::int32_t* out = store.DstPixels.Row(r);
                LaplacianRow(store.SrcPixels.Row(r), out, ChannelCount, (width - 1) * ChannelCount, sharpened);
                if (r < drawnHeight)
                    DrawRow(out, store.WorkBitmap.Row(r), 1, std::min(drawnWidth, width - 1));
            }
        });
    }
    store.PublishResult();
}

void Emboss(PictureStore& store)
{
    ForEachPixel<Store::DstPixels>(
        store, {0, 0, 1, 1},
        [](const auto& f, int r, int c) {
            Colour v;
            for (int k = 0; k < 3; ++k)
                v[k] = Embossed(f(r, c, k), f(r + 1, c + 1, k));
            return v;
        },
        [](int, const std::int32_t* f, std::int32_t* out, int begin, int end) { EmbossRow(f, out, begin, end); });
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
    const std::uint8_t* displacement = draws.data();
    auto drawsOf = [=](int r) {
        return displacement + 2 * static_cast<std::size_t>(r) * static_cast<std::size_t>(width);
    };
    ForEachPixel<Store::DstPixels>(
        store, {0, 0, 2, 2},
        [=](const auto& f, int r, int c) {
            const int fromRow = r + drawsOf(r)[2 * c];
            const int fromColumn = c + drawsOf(r)[2 * c + 1];
            return Colour{f(fromRow, fromColumn, 0), f(fromRow, fromColumn, 1), f(fromRow, fromColumn, 2)};
        },
        [=](int r, const std::int32_t* f, std::int32_t* out, int begin, int end) {
            const std::uint8_t* rowDraws = drawsOf(r);
            for (int at = begin; at < end; at += ChannelCount) {
                const int c = at / ChannelCount;
                const std::int32_t* from = f + at + rowDraws[2 * c] * Down + rowDraws[2 * c + 1] * Right;
                out[at] = from[0];
                out[at + 1] = from[1];
                out[at + 2] = from[2];
            }
        });
}

void ResizePicture(PictureStore& store, int width, int height)
{
    width = std::clamp(width, 0, MaxSide);
    height = std::clamp(height, 0, MaxSide);
    const long long sourceWidth = store.Width();
    const long long sourceHeight = store.Height();
    store.WorkBitmap.Resize(width, height);
    ForEachRange(height, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            // i H / B and j W / A are exact in double precision; their
            // truncation is the integer quotient.
            const std::int32_t* in = store.SrcPixels.Row(static_cast<int>(i * sourceHeight / height));
            std::int32_t* out = store.DstPixels.Row(i);
            std::uint32_t* row = store.WorkBitmap.Row(i);
            for (int j = 0; j < width; ++j, out += ChannelCount) {
                const std::int32_t* pixel = in + (j * sourceWidth / width) * ChannelCount;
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

CommandArguments GradientArguments(const GradientParams& params)
{
    CommandArguments arguments;
    arguments.values = {params.gradientOperator == GradientOperator::Roberts ? 1 : 0, params.method, params.t,
                        params.lg, params.lb};
    return arguments;
}

GradientParams GradientParamsFrom(const CommandArguments& arguments)
{
    const std::vector<int>& v = arguments.values;
    return {v.at(0) == 1 ? GradientOperator::Roberts : GradientOperator::HorizontalVertical, v.at(1), v.at(2), v.at(3),
            v.at(4)};
}

CommandArguments LaplacianArguments(LaplacianResult result)
{
    CommandArguments arguments;
    arguments.values = {result == LaplacianResult::Sharpened ? 1 : 0};
    return arguments;
}

LaplacianResult LaplacianResultFrom(const CommandArguments& arguments)
{
    return arguments.values.at(0) == 1 ? LaplacianResult::Sharpened : LaplacianResult::Laplacian;
}

CommandArguments ResizeArguments(int width, int height)
{
    CommandArguments arguments;
    arguments.values = {width, height};
    return arguments;
}
