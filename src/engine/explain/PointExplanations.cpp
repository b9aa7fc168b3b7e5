/*
 * Builds the step-by-step explanation of one point operation at out.x, out.y, out.channel,
 * covering desaturation, gray pseudo-colour, linear and nonlinear gray mapping, and equalization.
 * Each function sets out.formula, appends worked steps with MakeStep, and ends with
 * EndWithStoredValue, passing the value the operation stores there. The steps repeat the
 * operation's own arithmetic: integer division, float weights and sums, and truncation toward
 * zero. SourceStep reads and records the source value for the linear, nonlinear and equalize
 * explanations. Equalize uses the command's kept histogram, or counts the channel again in
 * parallel.
 */
#include "engine/explain/PointExplanations.h"

#include "engine/core/Parallel.h"
#include "engine/core/Saturate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>

namespace {

// The value a point operation reads: the low eight bits of the channel.
double SourceStep(Explanation& out, const PictureStore::Pixels& source)
{
    // The mask keeps f in 0..255 whatever lies above the channel's low byte.
    const int f = PictureValue(source, out.x, out.y, out.channel) & 0xFF;
    const BilingualText channel = ChannelName(out.channel);
    out.steps.push_back(
        MakeStep(Cat("打开的图像在 ", PointText(out.x, out.y), " 的", channel.zh, "色值 f = %1"),
                 Cat("the opened picture's ", channel.en, " value at ", PointText(out.x, out.y), ": f = %1"),
                 {{"f", static_cast<double>(f)}}));
    // Returned as double, and every caller casts it back to int.
    return f;
}

} // namespace

void ExplainDesaturate(Explanation& out, const PictureStore::Pixels& source)
{
    out.formula = {"g = trunc(0.3 r + 0.59 g + 0.11 b + 0.5)（单精度权重），三个通道相同",
                   "g = trunc(0.3 r + 0.59 g + 0.11 b + 0.5) with single-precision weights, the same in every "
                   "channel"};
    const int r = PictureValue(source, out.x, out.y, 0);
    const int g = PictureValue(source, out.x, out.y, 1);
    const int b = PictureValue(source, out.x, out.y, 2);
    out.steps.push_back(
        MakeStep(Cat("打开的图像在 ", PointText(out.x, out.y), "：红 %1，绿 %2，蓝 %3"),
                 Cat("the opened picture at ", PointText(out.x, out.y), ": red %1, green %2, blue %3"),
                 {{"r", static_cast<double>(r)}, {"g", static_cast<double>(g)}, {"b", static_cast<double>(b)}}));
    // The weights are whole multiples of 2^-27: the weighted sum, and its
    // truncation, are exact in integers of that unit.
    constexpr double Unit = 134217728.0; // 2^27
    // The float weights are converted to integer multiples of 2^-27, so the sum of products can be
    // formed exactly in 64 bits.
    std::array<std::int64_t, 3> weights{};
    for (std::size_t k = 0; k < 3; ++k)
        weights[k] = static_cast<std::int64_t>(static_cast<double>(LuminanceWeights[k]) * Unit);
    const std::int64_t sum = r * weights[0] + g * weights[1] + b * weights[2];
    const double luminance = static_cast<double>(sum) / Unit;
    out.steps.push_back(MakeStep("亮度 = %1 r + %2 g + %3 b = %4（0.3、0.59、0.11 的单精度值）",
                                 "luminance = %1 r + %2 g + %3 b = %4 (the single-precision values of 0.3, 0.59, "
                                 "0.11)",
                                 {{"red weight", static_cast<double>(LuminanceWeights[0])},
                                  {"green weight", static_cast<double>(LuminanceWeights[1])},
                                  {"blue weight", static_cast<double>(LuminanceWeights[2])},
                                  {"luminance", luminance}}));
    // Adding 2^26 is the + 0.5, and shifting right by 27 divides by 2^27; because the sum is not
    // negative, the shift truncates toward zero. For example, red 200 with green and blue 0 gives
    // a luminance just above 60, plus 0.5 is 60.5, so gray is 60.
    const auto gray = static_cast<std::int32_t>((sum + static_cast<std::int64_t>(Unit / 2)) >> 27);
    out.steps.push_back(MakeStep("加 0.5 后向零取整：trunc(%1) = %2", "plus 0.5, truncated toward zero: trunc(%1) = %2",
                                 {{"luminance + 0.5", luminance + 0.5}, {"gray", static_cast<double>(gray)}}));
    EndWithStoredValue(out, ExplainedPlace::ChannelValues, ClampChannel(gray));
}

void ExplainGrayPseudoColour(Explanation& out, const PictureStore::Pixels& source)
{
    out.formula = {"由红色值 v 查色表：v < 64 蓝到青，< 128 青到绿，< 192 绿到黄，其余黄到红（整数运算）",
                   "the red value v looks up a ramp: below 64 blue to cyan, below 128 cyan to green, below 192 "
                   "green to yellow, then yellow to red (integer arithmetic)"};
    // Only red is read, and masked to 0..255; the green and blue of the source play no part.
    const int v = PictureValue(source, out.x, out.y, 0) & 0xFF;
    out.steps.push_back(
        MakeStep(Cat("打开的图像在 ", PointText(out.x, out.y), " 的红色值 v = %1（结果的三个通道都由它决定）"),
                 Cat("the opened picture's red value at ", PointText(out.x, out.y),
                     ": v = %1 (every channel of the result is read from it)"),
                 {{"v", static_cast<double>(v)}}));
    // Each range: which channel rises or falls, and which stand at 0 or 255.
    int value = 0;
    const int channel = out.channel;
    // Used for the channels that a range holds fixed, so that value and the recorded step both
    // come from one place.
    auto constant = [&](int level) {
        value = level;
        out.steps.push_back(MakeStep("此区间中该通道固定为 %1", "in this range the channel stands at %1",
                                     {{"level", static_cast<double>(level)}}));
    };
    // Channel 0 is red, 1 green and 2 blue. In each of the four ranges, exactly one channel is
    // computed and the other two are fixed at 0 or 255.
    if (v < 64) {
        out.steps.push_back(MakeStep("v < 64：红 0，绿 4 v，蓝 255", "v < 64: red 0, green 4 v, blue 255", {}));
        if (channel == 1) {
            value = 4 * v;
            out.steps.push_back(MakeStep("绿 = 4 × %1 = %2", "green = 4 × %1 = %2",
                                         {{"v", static_cast<double>(v)}, {"green", static_cast<double>(value)}}));
        } else {
            constant(channel == 2 ? 255 : 0);
        }
    } else if (v < 128) {
        out.steps.push_back(MakeStep("64 ≤ v < 128：红 0，绿 255，蓝 (128 − v) × 255 / 64",
                                     "64 ≤ v < 128: red 0, green 255, blue (128 − v) × 255 / 64", {}));
        if (channel == 2) {
            // The division is integer division: v = 100 gives 28 × 255 = 7140, and 7140 / 64 = 111
            // (111.5625 truncated).
            value = (128 - v) * 255 / 64;
            out.steps.push_back(MakeStep("蓝 = %1 × 255 / 64 = %2 / 64 = %3（整数除法）",
                                         "blue = %1 × 255 / 64 = %2 / 64 = %3 (integer division)",
                                         {{"128 - v", static_cast<double>(128 - v)},
                                          {"product", static_cast<double>((128 - v) * 255)},
                                          {"blue", static_cast<double>(value)}}));
        } else {
            constant(channel == 1 ? 255 : 0);
        }
    } else if (v < 192) {
        out.steps.push_back(MakeStep("128 ≤ v < 192：红 (v − 128) × 255 / 64，绿 255，蓝 0",
                                     "128 ≤ v < 192: red (v − 128) × 255 / 64, green 255, blue 0", {}));
        if (channel == 0) {
            value = (v - 128) * 255 / 64;
            out.steps.push_back(MakeStep("红 = %1 × 255 / 64 = %2 / 64 = %3（整数除法）",
                                         "red = %1 × 255 / 64 = %2 / 64 = %3 (integer division)",
                                         {{"v - 128", static_cast<double>(v - 128)},
                                          {"product", static_cast<double>((v - 128) * 255)},
                                          {"red", static_cast<double>(value)}}));
        } else {
            constant(channel == 1 ? 255 : 0);
        }
    } else {
        out.steps.push_back(MakeStep("v ≥ 192：红 255，绿 (255 − v) × 255 / 64，蓝 0",
                                     "v ≥ 192: red 255, green (255 − v) × 255 / 64, blue 0", {}));
        if (channel == 1) {
            // For example, v = 200 gives 55 × 255 = 14025, and 14025 / 64 = 219.
            value = (255 - v) * 255 / 64;
            out.steps.push_back(MakeStep("绿 = %1 × 255 / 64 = %2 / 64 = %3（整数除法）",
                                         "green = %1 × 255 / 64 = %2 / 64 = %3 (integer division)",
                                         {{"255 - v", static_cast<double>(255 - v)},
                                          {"product", static_cast<double>((255 - v) * 255)},
                                          {"green", static_cast<double>(value)}}));
        } else {
            constant(channel == 0 ? 255 : 0);
        }
    }
    EndWithStoredValue(out, ExplainedPlace::ChannelValues, value);
}

void ExplainLinear(Explanation& out, const PictureStore::Pixels& source, const LinearGrayParams& p)
{
    out.formula = {"经过 (0, 0)、(a, c)、(b, d)、(255, 255) 的三段折线，向零取整",
                   "three segments through (0, 0), (a, c), (b, d) and (255, 255), truncated toward zero"};
    const int x = static_cast<int>(SourceStep(out, source));
    const double a = p.a, b = p.b, c = p.c, d = p.d;
    double g = 0.0;
    // For example, a = 50 and c = 30 with f = 20 give g = 20 × 30 / 50 = 12.
    if (x < p.a) {
        g = static_cast<double>(x) * p.c / p.a;
        out.steps.push_back(MakeStep("f < a = %1：g = f × c / a = %2 × %3 / %1 = %4",
                                     "f < a = %1: g = f × c / a = %2 × %3 / %1 = %4",
                                     {{"a", a}, {"f", static_cast<double>(x)}, {"c", c}, {"g", g}}));
    } else if (x == p.a && p.a == p.b) {
        g = p.c;
        out.steps.push_back(MakeStep("f = a = b = %1：中间一段缩成一点，g = c = %2",
                                     "f = a = b = %1: the middle segment has shrunk to this value, g = c = %2",
                                     {{"a", a}, {"g", g}}));
    } else if (x <= p.b) {
        g = p.c + static_cast<double>(x - p.a) * (p.d - p.c) / (p.b - p.a);
        out.steps.push_back(MakeStep(
            "a ≤ f ≤ b：g = c + (f − a)(d − c) / (b − a) = %1 + %2 × %3 / %4 = %5",
            "a ≤ f ≤ b: g = c + (f − a)(d − c) / (b − a) = %1 + %2 × %3 / %4 = %5",
            {{"c", c}, {"f - a", static_cast<double>(x - p.a)}, {"d - c", d - c}, {"b - a", b - a}, {"g", g}}));
    } else {
        g = p.d + static_cast<double>(x - p.b) * (255 - p.d) / (255 - p.b);
        out.steps.push_back(MakeStep(
            "f > b：g = d + (f − b)(255 − d) / (255 − b) = %1 + %2 × %3 / %4 = %5",
            "f > b: g = d + (f − b)(255 − d) / (255 − b) = %1 + %2 × %3 / %4 = %5",
            {{"d", d}, {"f - b", static_cast<double>(x - p.b)}, {"255 - d", 255 - d}, {"255 - b", 255 - b}, {"g", g}}));
    }
    const std::int32_t value = TruncateToInt32(g);
    out.steps.push_back(
        MakeStep("向零取整：%1", "truncated toward zero: %1", {{"truncated", static_cast<double>(value)}}));
    EndWithStoredValue(out, ExplainedPlace::ChannelValues, value, DrawnAs::LowByte);
}

void ExplainNonlinear(Explanation& out, const PictureStore::Pixels& source, const NonlinearGrayParams& p)
{
    const int x = static_cast<int>(SourceStep(out, source));
    const double a = p.a, b = p.b, c = p.c, d = p.d;
    double g = 0.0;
    if (p.curve == NonlinearCurve::Logarithmic) {
        // The operations are in the order the formula is written: multiply by d, then divide by b,
        // then divide by ln c.
        out.formula = {"g = a + ln(f + 1) × d / b / ln c", "g = a + ln(f + 1) × d / b / ln c"};
        const double logF = std::log(x + 1.0);
        const double logC = std::log(c);
        g = a + ((logF * d) / b) / logC;
        out.steps.push_back(
            MakeStep("ln(f + 1) = %1，ln c = %2", "ln(f + 1) = %1, ln c = %2", {{"ln(f + 1)", logF}, {"ln c", logC}}));
        out.steps.push_back(MakeStep("g = %1 + %2 × %3 / %4 / %5 = %6", "g = %1 + %2 × %3 / %4 / %5 = %6",
                                     {{"a", a}, {"ln(f + 1)", logF}, {"d", d}, {"b", b}, {"ln c", logC}, {"g", g}}));
    } else {
        out.formula = {"g = b^(c (f − a)) − 1，小于 0 时为 0", "g = b^(c (f − a)) − 1, 0 where that is below 0"};
        // For example, b = 2, c = 0.5 and a = 0 with f = 10 give exponent 5, power 32, and g = 31.
        const double exponent = (x - a) * c;
        const double power = std::pow(b, exponent);
        // b^e - 1 lies above -1: in double a tiny power minus 1 is exactly -1.
        g = std::max(power - 1, 0.0);
        out.steps.push_back(MakeStep("c (f − a) = %1 × (%2 − %3) = %4", "c (f − a) = %1 × (%2 − %3) = %4",
                                     {{"c", c}, {"f", static_cast<double>(x)}, {"a", a}, {"exponent", exponent}}));
        out.steps.push_back(
            MakeStep("g = %1^%2 − 1 = %3", "g = %1^%2 − 1 = %3", {{"b", b}, {"exponent", exponent}, {"g", g}}));
    }
    std::int32_t value = 0;
    // A g at or above 2147483647 is stored as that largest 32-bit value, so TruncateToInt32 only
    // sees smaller values.
    if (g >= 2147483647.0) {
        value = 2147483647;
        out.steps.push_back(MakeStep("超出 32 位整数的范围：保存为 %1", "beyond the 32-bit range: stored as %1",
                                     {{"truncated", static_cast<double>(value)}}));
    } else {
        value = TruncateToInt32(g);
        out.steps.push_back(
            MakeStep("向零取整：%1", "truncated toward zero: %1", {{"truncated", static_cast<double>(value)}}));
    }
    EndWithStoredValue(out, ExplainedPlace::ChannelValues, value, DrawnAs::Clamped);
}

void ExplainEqualize(Explanation& out, const PictureStore::Pixels& source, const std::array<std::int32_t, 256>* kept)
{
    out.formula = {"g = trunc(255 × (0..f 各值所占比例的累加和))，比例与累加都用单精度",
                   "g = trunc(255 × the running sum of the fractions of values 0..f), fractions and sums in "
                   "single precision"};
    const int f = static_cast<int>(SourceStep(out, source));
    // The channel's histogram: the one the command counted, or counted again
    // with the rows split between the workers.
    std::array<std::int64_t, 256> counts{};
    // The kept histogram holds 32-bit counts, which are widened into the 64-bit array.
    if (kept) {
        std::copy(kept->begin(), kept->end(), counts.begin());
    } else {
        std::mutex adding;
        // The shift selects the channel's byte in the packed pixel: bits 16..23 for channel 0,
        // 8..15 for channel 1, and 0..7 for channel 2.
        const int shift = out.channel == 0 ? 16 : out.channel == 1 ? 8 : 0;
        ForEachRange(source.height, [&](int begin, int end) {
            // Each worker counts into its own array and takes the lock once per range to add it,
            // rather than once per pixel.
            std::array<std::int64_t, 256> part{};
            for (int y = begin; y < end; ++y) {
                const std::uint32_t* row = source.data + static_cast<std::size_t>(y) * source.width;
                for (int x = 0; x < source.width; ++x)
                    ++part[(row[x] >> shift) & 0xFF];
            }
            const std::lock_guard lock(adding);
            for (std::size_t v = 0; v < part.size(); ++v)
                counts[v] += part[v];
        });
    }
    const auto pixels = static_cast<double>(static_cast<std::int64_t>(source.width) * source.height);
    // Each count is divided in double and then narrowed to float, so every fraction carries the
    // single precision of the operation.
    auto fraction = [&](int v) {
        return static_cast<float>(static_cast<double>(counts[static_cast<std::size_t>(v)]) / pixels);
    };
    out.steps.push_back(MakeStep("值为 %1 的像素有 %2 个，共 %3 个：比例 %4（单精度）",
                                 "%2 of the %3 pixels have the value %1: fraction %4 (single precision)",
                                 {{"f", static_cast<double>(f)},
                                  {"count", static_cast<double>(counts[static_cast<std::size_t>(f)])},
                                  {"pixels", pixels},
                                  {"fraction", static_cast<double>(fraction(f))}}));
    float sum = 0;
    std::int64_t below = 0;
    for (int v = 0; v <= f; ++v) {
        // The sum stays a float and is rounded after each addition. For f = 255, it can fall just
        // short of 1 and scale to 254 rather than 255.
        sum = sum + fraction(v);
        // below counts the pixels up to f, and is used only in the displayed step.
        below += counts[static_cast<std::size_t>(v)];
    }
    out.steps.push_back(MakeStep("值 0..%1 的比例逐个累加（每次加后取单精度）：%2（值不大于 f 的像素共 %3 个）",
                                 "the fractions of the values 0..%1 added in turn, each sum in single precision: %2 "
                                 "(%3 pixels have a value up to f)",
                                 {{"f", static_cast<double>(f)},
                                  {"cumulative fraction", static_cast<double>(sum)},
                                  {"pixels up to f", static_cast<double>(below)}}));
    const double scaled = static_cast<double>(sum) * 255;
    out.steps.push_back(MakeStep("× 255 = %1", "× 255 = %1", {{"scaled", scaled}}));
    // The cast truncates toward zero: 3 of 4 pixels up to f gives 0.75 × 255 = 191.25, which
    // becomes 191.
    const auto value = static_cast<std::int32_t>(scaled);
    out.steps.push_back(
        MakeStep("向零取整：%1", "truncated toward zero: %1", {{"truncated", static_cast<double>(value)}}));
    EndWithStoredValue(out, ExplainedPlace::ChannelValues, value);
}
