#include "engine/measure/RegionStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The ellipse's test in integers, doubled so that pixel centres and the
// ellipse's centre fall on whole numbers: with u = 2x + 1 - (2X + W) and
// v = 2y + 1 - (2Y + H), the centre is inside when u²H² + v²W² <= W²H².
struct EllipseTest {
    std::int64_t centreX2 = 0;
    std::int64_t centreY2 = 0;
    std::int64_t width2 = 0;  // W²
    std::int64_t height2 = 0; // H²
    explicit EllipseTest(const MeasureRegion& region)
        : centreX2(2LL * region.x + region.width), centreY2(2LL * region.y + region.height),
          width2(static_cast<std::int64_t>(region.width) * region.width),
          height2(static_cast<std::int64_t>(region.height) * region.height)
    {
    }
    bool Holds(int x, int y) const
    {
        const std::int64_t u = 2LL * x + 1 - centreX2;
        const std::int64_t v = 2LL * y + 1 - centreY2;
        return u * u * height2 + v * v * width2 <= width2 * height2;
    }
    // The columns [begin, end) of row y inside the ellipse (empty when none).
    std::pair<int, int> Span(int y, int x0, int x1) const
    {
        const std::int64_t v = 2LL * y + 1 - centreY2;
        const std::int64_t room = width2 * height2 - v * v * width2; // u²H² may reach this
        if (room < 0 || height2 == 0)
            return {0, 0};
        // The largest |u| with u²H² <= room, then the columns whose u lies in [-limit, limit].
        auto limit = static_cast<std::int64_t>(std::sqrt(static_cast<double>(room) / static_cast<double>(height2)));
        while (limit > 0 && limit * limit * height2 > room)
            --limit;
        while ((limit + 1) * (limit + 1) * height2 <= room)
            ++limit;
        // 2x + 1 - c in [-limit, limit]  <=>  x in [ceil((c - limit - 1) / 2), floor((c + limit - 1) / 2)].
        const auto floorHalf = [](std::int64_t n) { return n >= 0 ? n / 2 : -((-n + 1) / 2); };
        const std::int64_t first = -floorHalf(-(centreX2 - limit - 1));
        const std::int64_t last = floorHalf(centreX2 + limit - 1);
        const auto begin = static_cast<int>(std::max<std::int64_t>(first, x0));
        const auto end = static_cast<int>(std::min<std::int64_t>(last + 1, x1));
        return begin < end ? std::pair{begin, end} : std::pair{0, 0};
    }
};

// The median of the values counted in `histogram`, `count` of them.
double MedianOf(const std::array<std::int64_t, 256>& histogram, std::int64_t count)
{
    // The values of ranks (count - 1) / 2 and count / 2, from 0.
    const std::int64_t lowRank = (count - 1) / 2;
    const std::int64_t highRank = count / 2;
    int low = -1;
    int high = -1;
    std::int64_t seen = 0;
    for (int value = 0; value < 256 && high < 0; ++value) {
        seen += histogram[static_cast<std::size_t>(value)];
        if (low < 0 && seen > lowRank)
            low = value;
        if (seen > highRank)
            high = value;
    }
    return (low + high) / 2.0;
}

} // namespace

bool RegionHolds(const MeasureRegion& region, int x, int y)
{
    if (x < region.x || y < region.y || x >= static_cast<std::int64_t>(region.x) + region.width ||
        y >= static_cast<std::int64_t>(region.y) + region.height)
        return false;
    return region.shape == RegionShape::Rectangle || EllipseTest(region).Holds(x, y);
}

RegionStatistics MeasureRegionStatistics(const Bitmap& picture, const MeasureRegion& region)
{
    RegionStatistics statistics;
    statistics.region = region;
    if (region.width <= 0 || region.height <= 0) {
        statistics.refusal = MeasureRefusal::Empty;
        return statistics;
    }
    const std::int64_t right = static_cast<std::int64_t>(region.x) + region.width;
    const std::int64_t bottom = static_cast<std::int64_t>(region.y) + region.height;
    const int x0 = std::max(region.x, 0);
    const int y0 = std::max(region.y, 0);
    const auto x1 = static_cast<int>(std::min<std::int64_t>(right, picture.Width()));
    const auto y1 = static_cast<int>(std::min<std::int64_t>(bottom, picture.Height()));
    if (x0 >= x1 || y0 >= y1) {
        statistics.refusal = MeasureRefusal::OutsidePicture;
        return statistics;
    }
    const EllipseTest ellipse(region);
    std::array<std::array<std::int64_t, 256>, 3> histograms{};
    for (int y = y0; y < y1; ++y) {
        auto [begin, end] = region.shape == RegionShape::Ellipse ? ellipse.Span(y, x0, x1) : std::pair{x0, x1};
        const std::uint32_t* row = picture.Row(y);
        for (int x = begin; x < end; ++x) {
            const std::uint32_t pixel = row[x];
            ++histograms[0][static_cast<std::size_t>(Bitmap::Red(pixel))];
            ++histograms[1][static_cast<std::size_t>(Bitmap::Green(pixel))];
            ++histograms[2][static_cast<std::size_t>(Bitmap::Blue(pixel))];
        }
        statistics.count += end - begin;
    }
    // Clipped when the whole shape holds pixels the picture lacks: for a
    // rectangle any part past an edge; for an ellipse a pixel centre past one.
    if (region.shape == RegionShape::Rectangle) {
        statistics.clipped = region.x < 0 || region.y < 0 || right > picture.Width() || bottom > picture.Height();
    } else {
        for (std::int64_t y = region.y; y < bottom && !statistics.clipped; ++y) {
            const auto [begin, end] = ellipse.Span(static_cast<int>(y), region.x, static_cast<int>(right));
            statistics.clipped = begin < end && (y < 0 || y >= picture.Height() || begin < 0 || end > picture.Width());
        }
    }
    if (statistics.count == 0) {
        statistics.refusal = region.shape == RegionShape::Ellipse && !statistics.clipped
                                 ? MeasureRefusal::Empty
                                 : MeasureRefusal::OutsidePicture;
        return statistics;
    }
    const auto count = static_cast<double>(statistics.count);
    for (std::size_t c = 0; c < 3; ++c) {
        ChannelStatistics& channel = statistics.channels[c];
        channel.histogram = histograms[c];
        std::int64_t sum = 0;
        std::int64_t squares = 0;
        channel.minimum = -1;
        for (int value = 0; value < 256; ++value) {
            const std::int64_t n = histograms[c][static_cast<std::size_t>(value)];
            if (n == 0)
                continue;
            if (channel.minimum < 0)
                channel.minimum = value;
            channel.maximum = value;
            sum += n * value;
            squares += n * value * value;
        }
        channel.mean = static_cast<double>(sum) / count;
        // The sums are exact integers, so the variance is count·Σv² − (Σv)²
        // over count², computed without cancellation in the integers.
        const std::int64_t spread = statistics.count * squares - sum * sum;
        channel.standardDeviation = std::sqrt(static_cast<double>(spread)) / count;
        channel.median = MedianOf(histograms[c], statistics.count);
    }
    return statistics;
}

std::string MeasureNumber(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    std::string number(text);
    while (!number.empty() && number.back() == '0')
        number.pop_back();
    if (!number.empty() && number.back() == '.')
        number.pop_back();
    return number == "-0" ? "0" : number;
}

std::string RegionStatisticsCsv(const RegionStatistics& statistics)
{
    static constexpr const char* Names[] = {"red", "green", "blue"};
    std::string text = "channel,count,mean,standard_deviation,minimum,maximum,median\n";
    for (std::size_t c = 0; c < 3; ++c) {
        const ChannelStatistics& channel = statistics.channels[c];
        text += std::string(Names[c]) + ',' + std::to_string(statistics.count) + ',' + MeasureNumber(channel.mean) +
                ',' + MeasureNumber(channel.standardDeviation) + ',' + std::to_string(channel.minimum) + ',' +
                std::to_string(channel.maximum) + ',' + MeasureNumber(channel.median) + '\n';
    }
    text += "\nvalue,red,green,blue\n";
    for (std::size_t value = 0; value < 256; ++value) {
        text += std::to_string(value);
        for (const ChannelStatistics& channel : statistics.channels)
            text += ',' + std::to_string(channel.histogram[value]);
        text += '\n';
    }
    return text;
}
