/*
 * Samples a picture along a straight line and prints the samples as CSV. MeasureLineProfile takes
 * one step per pixel along the line's longer axis and rounds each exact fractional position to the
 * nearest pixel. It keeps only the samples that land on the picture and marks the profile clipped
 * when any fall off. LineProfileCsv prints whichever samples were kept, one row each.
 */
#include "engine/measure/LineProfile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// numerator / denominator (denominator > 0) rounded half away from zero.
std::int64_t RoundedQuotient(std::int64_t numerator, std::int64_t denominator)
{
    // Halves round the same way on both sides of zero: 7/2 gives (14 + 2) / 4 = 4, and -7/2 gives
    // magnitude 4 and so -4, which keeps a line and its reverse on the same pixels.
    const std::int64_t magnitude = (2 * std::llabs(numerator) + denominator) / (2 * denominator);
    return numerator < 0 ? -magnitude : magnitude;
}

} // namespace

LineProfile MeasureLineProfile(const Bitmap& picture, MeasurePoint from, MeasurePoint to)
{
    LineProfile profile;
    profile.from = from;
    profile.to = to;
    const std::int64_t dx = static_cast<std::int64_t>(to.x) - from.x;
    const std::int64_t dy = static_cast<std::int64_t>(to.y) - from.y;
    // The longer axis sets the step count, so each step moves exactly one pixel along it: (0,0) to
    // (3,1) gives 3 steps and 4 samples.
    const std::int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
    if (steps == 0) {
        profile.refusal = MeasureRefusal::NoLength;
        return profile;
    }
    profile.steps = static_cast<int>(steps);
    // The positions from + k d / steps are rounded as exact fractions, the
    // whole coordinate at once, so that a line and its reverse sample the
    // same pixels.
    for (std::int64_t k = 0; k <= steps; ++k) {
        const auto x = static_cast<int>(RoundedQuotient(from.x * steps + k * dx, steps));
        const auto y = static_cast<int>(RoundedQuotient(from.y * steps + k * dy, steps));
        if (!picture.Contains(x, y)) {
            profile.clipped = true;
            continue;
        }
        const std::uint32_t pixel = picture.Pixel(x, y);
        profile.samples.push_back(
            {static_cast<int>(k), x, y, {Bitmap::Red(pixel), Bitmap::Green(pixel), Bitmap::Blue(pixel)}});
    }
    if (profile.samples.empty())
        profile.refusal = MeasureRefusal::OutsidePicture;
    return profile;
}

std::string LineProfileCsv(const LineProfile& profile)
{
    std::string text = "step,x,y,red,green,blue\n";
    for (const ProfileSample& sample : profile.samples) {
        text += std::to_string(sample.step) + ',' + std::to_string(sample.x) + ',' + std::to_string(sample.y);
        for (int value : sample.rgb)
            text += ',' + std::to_string(value);
        text += '\n';
    }
    return text;
}
