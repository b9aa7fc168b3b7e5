#pragma once

// Statistics of a region of a picture: a rectangle, or the ellipse inscribed
// in it (the pixels whose centres lie inside the ellipse or on its edge).
// Per channel: the pixel count, mean, population standard deviation,
// minimum, maximum, median (the mean of the two middle values when the count
// is even) and the region's histogram. A region that leaves the picture
// keeps only its pixels on the picture.

#include "engine/measure/LineProfile.h"

#include <array>
#include <cstdint>
#include <string>

enum class RegionShape { Rectangle, Ellipse };

// Columns [x, x + width) of rows [y, y + height); x and y within
// +-MeasureCoordinateLimit, width and height at most MeasureCoordinateLimit.
struct MeasureRegion {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    RegionShape shape = RegionShape::Rectangle;
    bool operator==(const MeasureRegion&) const = default;
};

struct ChannelStatistics {
    double mean = 0;
    double standardDeviation = 0; // population: divided by the count
    int minimum = 0;
    int maximum = 0;
    double median = 0;
    std::array<std::int64_t, 256> histogram{};
};

struct RegionStatistics {
    MeasureRegion region;
    std::int64_t count = 0;
    std::array<ChannelStatistics, 3> channels; // red, green, blue
    // Part of the region lay outside the picture and was left out.
    bool clipped = false;
    MeasureRefusal refusal = MeasureRefusal::None;
    bool IsMeasured() const { return refusal == MeasureRefusal::None; }
};

RegionStatistics MeasureRegionStatistics(const Bitmap& picture, const MeasureRegion& region);

// Whether pixel (x, y) belongs to the region, wherever the picture is.
bool RegionHolds(const MeasureRegion& region, int x, int y);

// "channel,count,mean,standard_deviation,minimum,maximum,median", one line
// per channel, a blank line, then "value,red,green,blue" and the counts of
// values 0..255.
std::string RegionStatisticsCsv(const RegionStatistics& statistics);

// A measured number as the CSV files and the windows print it: at most six
// decimals, trailing zeros dropped ("12.5", "3", "0.333333").
std::string MeasureNumber(double value);
