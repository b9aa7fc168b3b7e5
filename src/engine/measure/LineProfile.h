#pragma once

// The line profile: the red, green and blue values of a picture along a
// straight line, one sample per pixel step along the line's longer axis, each
// the nearest pixel (positions rounded half away from zero), both ends
// included. A line that leaves the picture keeps only the samples inside it.

#include "engine/core/Bitmap.h"

#include <array>
#include <string>
#include <vector>

// A pixel position on a picture (or off it, for a line or region that is
// clipped): column x, row y.
struct MeasurePoint {
    int x = 0;
    int y = 0;
    bool operator==(const MeasurePoint&) const = default;
};

struct ProfileSample {
    int step = 0; // the sample's number along the whole line, from 0 at `from`
    int x = 0;
    int y = 0;
    std::array<int, 3> rgb{};
    bool operator==(const ProfileSample&) const = default;
};

// Why a line or a region gives no measurement.
enum class MeasureRefusal {
    None,
    NoLength,       // a line whose ends are the same pixel
    Empty,          // a region of no width or no height, or an ellipse with no pixel centre in it
    OutsidePicture, // no sample or pixel of it lies on the picture
};

struct LineProfile {
    MeasurePoint from;
    MeasurePoint to;
    // The steps of the whole line, including those outside the picture.
    int steps = 0;
    // Only the samples on the picture, in order from `from` to `to`.
    std::vector<ProfileSample> samples;
    // Some samples of the line fell outside the picture and were left out.
    bool clipped = false;
    MeasureRefusal refusal = MeasureRefusal::None;
    bool IsMeasured() const { return refusal == MeasureRefusal::None; }
};

// Coordinates of lines and regions a script or a selection may give: far
// enough off any picture to be clipped, near enough that every product the
// measurement forms fits a 64-bit integer.
inline constexpr int MeasureCoordinateLimit = 1 << 14;

LineProfile MeasureLineProfile(const Bitmap& picture, MeasurePoint from, MeasurePoint to);

// "step,x,y,red,green,blue" and one line per sample.
std::string LineProfileCsv(const LineProfile& profile);
