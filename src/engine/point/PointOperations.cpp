/*
 * Per-pixel operations: luminance desaturation in exact integer arithmetic, a fixed pseudo-colour
 * ramp, and linear and nonlinear gray transforms built as 256-entry tables. All of them go through
 * MapRows or MapChannels, so rows are split between workers and drawn and published the same way.
 * The curve charts call the same table builders.
 */
#include "engine/point/PointOperations.h"

#include "engine/core/PictureStore.h"
#include "engine/core/Saturate.h"
#include "engine/point/ChannelMap.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The single-precision luminance weights are whole multiples of 2^-27, so
// r * 0.3f + g * 0.59f + b * 0.11f + 0.5 is exactly an integer count of 2^-27:
// integer arithmetic gives exactly the weighted sum and its truncation.
constexpr double Scale = 134217728.0; // 2^27
// Each weight times 2^27 as an integer; the static_asserts stop the build if any product has a
// fractional part.
constexpr std::int64_t RedWeight = static_cast<std::int64_t>(static_cast<double>(LuminanceWeights[0]) * Scale);
constexpr std::int64_t GreenWeight = static_cast<std::int64_t>(static_cast<double>(LuminanceWeights[1]) * Scale);
constexpr std::int64_t BlueWeight = static_cast<std::int64_t>(static_cast<double>(LuminanceWeights[2]) * Scale);
static_assert(static_cast<double>(RedWeight) == static_cast<double>(LuminanceWeights[0]) * Scale);
static_assert(static_cast<double>(GreenWeight) == static_cast<double>(LuminanceWeights[1]) * Scale);
static_assert(static_cast<double>(BlueWeight) == static_cast<double>(LuminanceWeights[2]) * Scale);

} // namespace

void Desaturate(PictureStore& store)
{
    MapRows(store, PictureStore::DrawRule::Clamped,
            [](const std::int32_t* __restrict in, std::int32_t* __restrict out, int width) {
                for (int j = 0; j < width; ++j, in += ChannelCount, out += ChannelCount) {
                    // y counts units of 2^-27 and is never negative, so the shift truncates. For
                    // example, r = 100 and g = b = 0 gives just over 30.5, and the stored value is
                    // 30.
                    const std::int64_t y = (in[0] & 0xFF) * RedWeight + (in[1] & 0xFF) * GreenWeight +
                                           (in[2] & 0xFF) * BlueWeight + static_cast<std::int64_t>(Scale / 2);
                    out[0] = out[1] = out[2] = ClampChannel(static_cast<std::int32_t>(y >> 27));
                }
            });
}

void GrayPseudoColour(PictureStore& store)
{
    // Every result channel looks up the red value.
    static const ChannelTables ramp = [] {
        ChannelTables tables;
        tables.sources = {0, 0, 0};
        for (int v = 0; v < 256; ++v) {
            int red = 0, green = 0, blue = 0;
            // Integer division truncates. For v = 200: red = 255 and green = 55 * 255 / 64 = 219.
            // For v = 127: blue = 255 / 64 = 3.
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
            const auto at = static_cast<std::size_t>(v);
            tables.values[0][at] = ClampChannel(red);
            tables.values[1][at] = ClampChannel(green);
            tables.values[2][at] = ClampChannel(blue);
        }
        return tables;
    }();
    MapChannels(store, ramp);
}

int LinearGrayValue(int x, const LinearGrayParams& p)
{
    double g;
    // When a = 0 this branch never runs, because x is never negative.
    if (x < p.a)
        g = static_cast<double>(x) * p.c / p.a;
    else if (x == p.a && p.a == p.b)
        g = p.c; // the middle segment has shrunk to this single value
    else if (x <= p.b)
        g = p.c + (static_cast<double>(x) - p.a) * (static_cast<double>(p.d) - p.c) / (static_cast<double>(p.b) - p.a);
    else
        g = p.d + (static_cast<double>(x) - p.b) * (255.0 - p.d) / (255.0 - p.b);
    // For a = 50, b = 200, c = 30, d = 220 and x = 100, the middle segment gives 30 + 50 * 190 /
    // 150 = 93.33, stored as 93.
    return TruncateToInt32(g);
}

std::array<std::int32_t, 256> LinearGrayTable(const LinearGrayParams& params)
{
    std::array<std::int32_t, 256> table{};
    for (int x = 0; x < 256; ++x)
        table[static_cast<std::size_t>(x)] = LinearGrayValue(x, params);
    return table;
}

void LinearGrayTransform(PictureStore& store, const LinearGrayParams& params)
{
    // LowByte draws a stored 256 as 0, so a c or d above 255 wraps instead of saturating.
    MapChannels(store, SameTableForEachChannel(LinearGrayTable(params), PictureStore::DrawRule::LowByte));
}

std::int32_t NonlinearGrayValue(int x, const NonlinearGrayParams& p)
{
    const double a = p.a, b = p.b, c = p.c, d = p.d;
    double g;
    if (p.curve == NonlinearCurve::Logarithmic)
        g = a + ((std::log(x + 1.0) * d) / b) / std::log(c);
    else
        // b^e - 1 lies above -1, so its truncation is never negative; in double
        // a tiny b^e (x far below a) minus 1 rounds to exactly -1.
        g = std::max(std::pow(b, (x - a) * c) - 1, 0.0);
    // A result beyond the int32 range is stored as its largest value.
    return g >= 2147483647.0 ? 2147483647 : TruncateToInt32(g);
}

// c > 1 keeps ln(c) positive, so it is never the zero divisor of the logarithmic formula.
bool NonlinearGrayRuns(const NonlinearGrayParams& params) { return params.c > 1 && params.b > 0 && params.d > 0; }

std::array<std::int32_t, 256> NonlinearGrayTable(const NonlinearGrayParams& params)
{
    std::array<std::int32_t, 256> table{};
    for (int x = 0; x < 256; ++x)
        table[static_cast<std::size_t>(x)] = NonlinearGrayValue(x, params);
    return table;
}

bool NonlinearGrayTransform(PictureStore& store, const NonlinearGrayParams& params)
{
    // Refused parameters leave the store untouched and nothing is published.
    if (!NonlinearGrayRuns(params))
        return false;
    MapChannels(store, SameTableForEachChannel(NonlinearGrayTable(params), PictureStore::DrawRule::Clamped));
    return true;
}
