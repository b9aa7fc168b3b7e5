/*
 * Point operations on the store's pixels. Each one reads SrcPixels, writes DstPixels, draws the
 * matching colour into WorkBitmap for the part of the picture the bitmap covers, then calls
 * PublishResult. The linear and nonlinear gray transforms first build a 256-entry ValueTable from
 * their formula and hand it to ApplyTable, while desaturation and pseudo-colour compute each pixel
 * directly. Channel values are always read by their low 8 bits.
 */
#include "point/PointOperations.h"

#include "app/PictureStore.h"
#include "app/Saturate.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Values of a mapping that depends on the channel value alone: what is stored
// and what is drawn, for each of the 256 values.
struct ValueTable {
    // stored may hold values outside 0..255; drawn is the byte the bitmap shows for each one.
    std::array<std::int32_t, 256> stored{};
    std::array<std::uint8_t, 256> drawn{};
};

// Stores table[value] for every channel of every pixel of the W x H picture
// and draws it, then publishes.
void ApplyTable(PictureStore& store, const ValueTable& table)
{
    const int width = store.Width();
    const int height = store.Height();
    // The bitmap may be smaller than the picture; rows and columns beyond it are still stored but
    // not drawn.
    const int drawnWidth = std::min(width, store.WorkBitmap.Width());
    const int drawnHeight = std::min(height, store.WorkBitmap.Height());
    for (int i = 0; i < height; ++i) {
        const std::int32_t* in = store.SrcPixels.Row(i);
        std::int32_t* out = store.DstPixels.Row(i);
        std::uint32_t* row = i < drawnHeight ? store.WorkBitmap.Row(i) : nullptr;
        const int drawn = row ? drawnWidth : 0;
        // j carries on from the drawn part of the row into the part that is only stored.
        int j = 0;
        for (; j < drawn; ++j, in += ChannelCount, out += ChannelCount) {
            const auto r = static_cast<std::size_t>(in[0] & 0xFF);
            const auto g = static_cast<std::size_t>(in[1] & 0xFF);
            const auto b = static_cast<std::size_t>(in[2] & 0xFF);
            out[0] = table.stored[r];
            out[1] = table.stored[g];
            out[2] = table.stored[b];
            row[j] = Bitmap::Rgb(table.drawn[r], table.drawn[g], table.drawn[b]);
        }
        // Past the bitmap's width, or on rows it lacks, every one of the ChannelCount channels is
        // mapped, not just the first three.
        for (; j < width; ++j, in += ChannelCount, out += ChannelCount)
            for (int c = 0; c < ChannelCount; ++c)
                out[c] = table.stored[static_cast<std::size_t>(in[c] & 0xFF)];
    }
    store.PublishResult();
}

// The single-precision luminance weights are whole multiples of 2^-27, so
// r * 0.3f + g * 0.59f + b * 0.11f + 0.5 is exactly an integer count of 2^-27:
// integer arithmetic gives exactly the weighted sum and its truncation.
constexpr double Scale = 134217728.0; // 2^27
constexpr std::int64_t RedWeight = static_cast<std::int64_t>(static_cast<double>(0.3f) * Scale);
constexpr std::int64_t GreenWeight = static_cast<std::int64_t>(static_cast<double>(0.59f) * Scale);
constexpr std::int64_t BlueWeight = static_cast<std::int64_t>(static_cast<double>(0.11f) * Scale);
static_assert(static_cast<double>(RedWeight) == static_cast<double>(0.3f) * Scale);
static_assert(static_cast<double>(GreenWeight) == static_cast<double>(0.59f) * Scale);
static_assert(static_cast<double>(BlueWeight) == static_cast<double>(0.11f) * Scale);

} // namespace

void Desaturate(PictureStore& store)
{
    const int width = store.Width();
    const int height = store.Height();
    const int drawnWidth = std::min(width, store.WorkBitmap.Width());
    const int drawnHeight = std::min(height, store.WorkBitmap.Height());
    for (int i = 0; i < height; ++i) {
        const std::int32_t* in = store.SrcPixels.Row(i);
        std::int32_t* out = store.DstPixels.Row(i);
        std::uint32_t* row = i < drawnHeight ? store.WorkBitmap.Row(i) : nullptr;
        for (int j = 0; j < width; ++j, in += ChannelCount, out += ChannelCount) {
            const std::int64_t y = (in[0] & 0xFF) * RedWeight + (in[1] & 0xFF) * GreenWeight +
                                   (in[2] & 0xFF) * BlueWeight + static_cast<std::int64_t>(Scale / 2);
            // Shifting by 27 truncates the scaled sum, so adding half of 2^27 first rounds it;
            // e.g. r = 100, g = b = 0 gives 30.0000012 + 0.5, which truncates to 30.
            const int v = ClampChannel(static_cast<std::int32_t>(y >> 27));
            out[0] = out[1] = out[2] = v;
            if (row && j < drawnWidth)
                row[j] = Bitmap::Rgb(v, v, v);
        }
    }
    store.PublishResult();
}

void GrayPseudoColour(PictureStore& store)
{
    // Built once, on the first call: a ramp over the 256 values in four bands of 64, running blue
    // to cyan, cyan to green, green to yellow, then yellow to red.
    static const auto ramp = [] {
        std::array<std::array<int, 3>, 256> colours{};
        for (int v = 0; v < 256; ++v) {
            int red = 0, green = 0, blue = 0;
            if (v < 64) {
                green = 4 * v;
                blue = 255;
            } else if (v < 128) {
                green = 255;
                blue = (128 - v) * 255 / 64;
            } else if (v < 192) {
                red = (v - 128) * 255 / 64;
                green = 255;
            } else {
                red = 255;
                green = (255 - v) * 255 / 64;
            }
            colours[static_cast<std::size_t>(v)] = {ClampChannel(red), ClampChannel(green), ClampChannel(blue)};
        }
        return colours;
    }();
    const int width = store.Width();
    const int height = store.Height();
    const int drawnWidth = std::min(width, store.WorkBitmap.Width());
    const int drawnHeight = std::min(height, store.WorkBitmap.Height());
    for (int i = 0; i < height; ++i) {
        const std::int32_t* in = store.SrcPixels.Row(i);
        std::int32_t* out = store.DstPixels.Row(i);
        std::uint32_t* row = i < drawnHeight ? store.WorkBitmap.Row(i) : nullptr;
        for (int j = 0; j < width; ++j, in += ChannelCount, out += ChannelCount) {
            // Only the first channel's value picks the colour; the other two channels are ignored.
            const std::array<int, 3>& colour = ramp[static_cast<std::size_t>(in[0] & 0xFF)];
            out[0] = colour[0];
            out[1] = colour[1];
            out[2] = colour[2];
            if (row && j < drawnWidth)
                row[j] = Bitmap::Rgb(colour[0], colour[1], colour[2]);
        }
    }
    store.PublishResult();
}

int LinearGrayValue(int x, const LinearGrayParams& p)
{
    double g;
    // Three segments through (0,0), (a,c), (b,d) and (255,255); e.g. a = 50, c = 30, b = 200, d =
    // 220, x = 100 gives 30 + 50 * 190 / 150 = 93.33, truncated to 93. An a of 0 or a b of 255
    // leaves the branch that divides by it unreached.
    if (x < p.a)
        g = static_cast<double>(x) * p.c / p.a;
    else if (x == p.a && p.a == p.b)
        g = p.c; // the middle segment has shrunk to this single value
    else if (x <= p.b)
        g = p.c + static_cast<double>(x - p.a) * (p.d - p.c) / (p.b - p.a);
    else
        g = p.d + static_cast<double>(x - p.b) * (255 - p.d) / (255 - p.b);
    return TruncateToInt32(g);
}

void LinearGrayTransform(PictureStore& store, const LinearGrayParams& params)
{
    ValueTable table;
    for (int x = 0; x < 256; ++x) {
        const int value = LinearGrayValue(x, params);
        table.stored[static_cast<std::size_t>(x)] = value;
        table.drawn[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(value & 0xFF); // its low 8 bits
    }
    ApplyTable(store, table);
}

std::int32_t NonlinearGrayValue(int x, const NonlinearGrayParams& p)
{
    const double a = p.a, b = p.b, c = p.c, d = p.d;
    double g;
    // The logarithmic curve is a + d * ln(x + 1) / (b * ln c); e.g. a = 0, b = 1, c = e, d = 40
    // gives 40 * ln(x + 1), so x = 255 maps to about 221.8.
    if (p.curve == NonlinearCurve::Logarithmic)
        g = a + ((std::log(x + 1.0) * d) / b) / std::log(c);
    else
        // b^e - 1 lies above -1, so its truncation is never negative; in double
        // a tiny b^e (x far below a) minus 1 rounds to exactly -1.
        g = std::max(std::pow(b, (x - a) * c) - 1, 0.0);
    // A result beyond the int32 range is stored as its largest value.
    return g >= 2147483647.0 ? 2147483647 : TruncateToInt32(g);
}

bool NonlinearGrayTransform(PictureStore& store, const NonlinearGrayParams& params)
{
    // Refuses, with the store untouched, unless c > 1 and b and d are positive; the check is the
    // same for both curves, and the negated form also refuses any NaN parameter.
    if (!(params.c > 1 && params.b > 0 && params.d > 0))
        return false;
    ValueTable table;
    for (int x = 0; x < 256; ++x) {
        const std::int32_t value = NonlinearGrayValue(x, params);
        table.stored[static_cast<std::size_t>(x)] = value;
        table.drawn[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(ClampChannel(value));
    }
    ApplyTable(store, table);
    return true;
}
