/*
 * Links the pixels of a pane's picture to those of the source picture, one axis at a time. The
 * link is either one-to-one or by relative position. On that link it builds the scaled RGB
 * difference picture and the unscaled difference at one pixel. SourceIndex and PaneIndex do the
 * work for one axis, and PaneLink applies them to both axes. BuildDifference calls SourceIndex
 * directly through a column table. The rest steps or fits the zoom through CompareZoomSteps, turns
 * pane points into picture pixels and visible ranges, and puts a centred frame's origin on a
 * device pixel.
 */
#include "engine/views/CompareView.h"

#include "engine/core/Parallel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

namespace {

// The source index along one axis of pane index `pane`, or -1 where either
// picture has none.
int SourceIndex(PaneLinkRule rule, int pane, int sourceLength, int paneLength)
{
    // Any pane index outside the pane gives -1, so when this returns an index, paneLength is
    // positive and the division below is defined.
    if (pane < 0 || pane >= paneLength)
        return -1;
    if (rule == PaneLinkRule::SameCoordinates)
        return pane < sourceLength ? pane : -1;
    // An empty source has no pixel to name; without this check the division would give 0.
    if (sourceLength <= 0)
        return -1;
    // Truncates pane * sourceLength / paneLength, computed in long long so that the product cannot
    // overflow int. For example, source 10, pane 4 and pane index 3 give 30 / 4 = 7.
    return static_cast<int>(static_cast<long long>(pane) * sourceLength / paneLength);
}

int PaneIndex(PaneLinkRule rule, int source, int sourceLength, int paneLength)
{
    if (source < 0 || source >= sourceLength || paneLength <= 0)
        return -1;
    if (rule == PaneLinkRule::SameCoordinates)
        return source < paneLength ? source : -1;
    const long long scaled = static_cast<long long>(source) * paneLength;
    // Rounds up source * paneLength / sourceLength, giving the smallest pane index whose
    // SourceIndex can be `source`.
    const long long first = (scaled + sourceLength - 1) / sourceLength;
    // When that index maps back to `source`, it is the first pane pixel sampled from it. With
    // source 4 and pane 10, source index 1 gives first 3, and 3 * 4 / 10 = 1, so the result is 3.
    if (first < paneLength && first * sourceLength / paneLength == source)
        return static_cast<int>(first);
    // When no pane pixel samples this source pixel, the pane cell that holds it is used. With
    // source 10 and pane 4, source index 6 gives first 3, but 3 maps to 7, so floor(24 / 10) = 2
    // is returned.
    return static_cast<int>(scaled / sourceLength);
}

} // namespace

// Negative sizes become 0, so the index helpers and the scale functions only ever see lengths of
// zero or more.
PaneLink::PaneLink(PaneLinkRule rule, int sourceWidth, int sourceHeight, int paneWidth, int paneHeight)
    : rule_(rule), sourceWidth_(std::max(sourceWidth, 0)), sourceHeight_(std::max(sourceHeight, 0)),
      paneWidth_(std::max(paneWidth, 0)), paneHeight_(std::max(paneHeight, 0))
{
}

double PaneLink::scaleX() const
{
    // Falls back to 1 when a size is 0, so that PaneX and SourceX neither divide by zero nor
    // return zero.
    if (rule_ == PaneLinkRule::SameCoordinates || sourceWidth_ == 0 || paneWidth_ == 0)
        return 1.0;
    return static_cast<double>(paneWidth_) / sourceWidth_;
}

double PaneLink::scaleY() const
{
    if (rule_ == PaneLinkRule::SameCoordinates || sourceHeight_ == 0 || paneHeight_ == 0)
        return 1.0;
    return static_cast<double>(paneHeight_) / sourceHeight_;
}

std::optional<PixelPoint> PaneLink::SourcePixel(PixelPoint pane) const
{
    const int x = SourceIndex(rule_, pane.x, sourceWidth_, paneWidth_);
    const int y = SourceIndex(rule_, pane.y, sourceHeight_, paneHeight_);
    if (x < 0 || y < 0)
        return std::nullopt;
    return PixelPoint{x, y};
}

std::optional<PixelPoint> PaneLink::PanePixel(PixelPoint source) const
{
    const int x = PaneIndex(rule_, source.x, sourceWidth_, paneWidth_);
    const int y = PaneIndex(rule_, source.y, sourceHeight_, paneHeight_);
    if (x < 0 || y < 0)
        return std::nullopt;
    return PixelPoint{x, y};
}

int ScaledDifference(int difference, int largest)
{
    if (largest <= 0)
        return 0;
    // (510 d + L) / (2 L) is floor(255 d / L + 1/2), rounding halves up. For d = 1 and L = 2 it
    // gives 512 / 4 = 128, which is 127.5 rounded up.
    return (510 * difference + largest) / (2 * largest);
}

DifferencePicture BuildDifference(const Bitmap& source, const Bitmap& result, const PaneLink& resultLink)
{
    DifferencePicture difference;
    const int w = result.Width();
    const int h = result.Height();
    // An empty result gives an empty image with largest 0.
    if (result.IsEmpty())
        return difference;
    difference.image = ByteImage(w, h, 3);
    const PaneLinkRule rule = resultLink.Rule();
    // Every row uses the same column mapping, so it is worked out once; -1 marks result columns
    // that have no source column.
    std::vector<int> columns(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x)
        columns[static_cast<std::size_t>(x)] = SourceIndex(rule, x, source.Width(), w);
    // The raw differences first, with the largest; then one table scales them all.
    std::mutex merging;
    // Rows are split into ranges that may run at the same time. Each range keeps its own largest
    // and merges it under the mutex, so the shared field is written only while the lock is held.
    ForEachRange(h, [&](int begin, int end) {
        int largest = 0;
        for (int y = begin; y < end; ++y) {
            std::uint8_t* out = difference.image.Pixel(0, y);
            const int sourceRow = SourceIndex(rule, y, source.Height(), h);
            // A row with no source row is black and leaves the largest unchanged, as does a column
            // with no source column.
            if (sourceRow < 0) {
                std::fill(out, out + static_cast<std::size_t>(w) * 3, std::uint8_t{0});
                continue;
            }
            const std::uint32_t* in = source.Row(sourceRow);
            const std::uint32_t* drawn = result.Row(y);
            for (int x = 0; x < w; ++x, out += 3) {
                const int column = columns[static_cast<std::size_t>(x)];
                if (column < 0) {
                    out[0] = out[1] = out[2] = 0;
                    continue;
                }
                const std::uint32_t a = in[column];
                const std::uint32_t b = drawn[x];
                const int red = std::abs(Bitmap::Red(b) - Bitmap::Red(a));
                const int green = std::abs(Bitmap::Green(b) - Bitmap::Green(a));
                const int blue = std::abs(Bitmap::Blue(b) - Bitmap::Blue(a));
                out[0] = static_cast<std::uint8_t>(red);
                out[1] = static_cast<std::uint8_t>(green);
                out[2] = static_cast<std::uint8_t>(blue);
                largest = std::max({largest, red, green, blue});
            }
        }
        const std::lock_guard lock(merging);
        difference.largest = std::max(difference.largest, largest);
    });
    // Scaling needs the largest over every range, so it runs as a second pass. A 256-entry table
    // covers every stored byte value. When largest is 0, ScaledDifference makes every entry 0.
    std::array<std::uint8_t, 256> scale{};
    for (int d = 0; d < 256; ++d)
        scale[static_cast<std::size_t>(d)] = static_cast<std::uint8_t>(ScaledDifference(d, difference.largest));
    std::vector<std::uint8_t>& bytes = difference.image.bytes;
    // Each pixel's three bytes are replaced in place by their scaled values, in ranges of pixels
    // that may run at the same time.
    ForEachRange(static_cast<int>(bytes.size() / 3), [&](int begin, int end) {
        for (std::size_t i = static_cast<std::size_t>(begin) * 3; i < static_cast<std::size_t>(end) * 3; ++i)
            bytes[i] = scale[bytes[i]];
    });
    return difference;
}

std::optional<std::array<int, 3>> DifferenceAt(const Bitmap& source, const Bitmap& result, const PaneLink& resultLink,
                                               PixelPoint pixel)
{
    if (!result.Contains(pixel.x, pixel.y))
        return std::nullopt;
    // Uses the same link as BuildDifference, but through PaneLink::SourcePixel, and returns the
    // raw differences without scaling.
    const std::optional<PixelPoint> from = resultLink.SourcePixel(pixel);
    if (!from || !source.Contains(from->x, from->y))
        return std::nullopt;
    const std::uint32_t a = source.Pixel(from->x, from->y);
    const std::uint32_t b = result.Pixel(pixel.x, pixel.y);
    return std::array<int, 3>{std::abs(Bitmap::Red(b) - Bitmap::Red(a)), std::abs(Bitmap::Green(b) - Bitmap::Green(a)),
                              std::abs(Bitmap::Blue(b) - Bitmap::Blue(a))};
}

double SteppedZoom(double zoom, int steps)
{
    // A zoom within this of a step counts as that step.
    constexpr double Slack = 1e-9;
    // Clamps first, so a zoom outside the range steps from the nearer end.
    zoom = std::clamp(zoom, MinimumCompareZoom, MaximumCompareZoom);
    const int last = static_cast<int>(CompareZoomSteps.size()) - 1;
    if (steps > 0) {
        int index = 0;
        // Finds the first step above the zoom. Slack lets a zoom that lies on a step up to
        // rounding count as that step. Zoom 1.5 stops at the step 2, and zoom 2 stops at the step
        // 3.
        while (index < last && CompareZoomSteps[static_cast<std::size_t>(index)] <= zoom * (1 + Slack))
            ++index;
        // Even the last step is not above the zoom, so the zoom is already at the top.
        if (CompareZoomSteps[static_cast<std::size_t>(index)] <= zoom * (1 + Slack))
            return CompareZoomSteps[static_cast<std::size_t>(last)];
        // The first step above already counts as one step. For zoom 1.5 and steps 1, this returns
        // the step 2; for steps 3, it returns 4.
        return CompareZoomSteps[static_cast<std::size_t>(std::min(index + steps - 1, last))];
    }
    if (steps < 0) {
        int index = last;
        // Mirrors the upward search. Zoom 1.5 stops at the step 1, and steps -1 returns that step.
        while (index > 0 && CompareZoomSteps[static_cast<std::size_t>(index)] >= zoom * (1 - Slack))
            --index;
        if (CompareZoomSteps[static_cast<std::size_t>(index)] >= zoom * (1 - Slack))
            return CompareZoomSteps[0];
        return CompareZoomSteps[static_cast<std::size_t>(std::max(index + steps + 1, 0))];
    }
    // Steps 0 leaves the clamped zoom as it is.
    return zoom;
}

double FitZoom(double paneWidth, double paneHeight, int pictureWidth, int pictureHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return MaximumCompareZoom;
    // Takes the smaller ratio so that both sides fit: a 400 x 100 picture in an 800 x 600 pane
    // gives min(2, 6) = 2.
    const double zoom = std::min(paneWidth / pictureWidth, paneHeight / pictureHeight);
    return std::clamp(zoom, MinimumCompareZoom, MaximumCompareZoom);
}

std::optional<PixelPoint> PaneFrame::PixelAt(double x, double y, int w, int h) const
{
    const double px = std::floor(PictureX(x));
    const double py = std::floor(PictureY(y));
    // Written as a negation so that a NaN coordinate is also rejected.
    if (!(px >= 0 && py >= 0 && px < w && py < h))
        return std::nullopt;
    return PixelPoint{static_cast<int>(px), static_cast<int>(py)};
}

PixelRect PaneFrame::VisiblePixels(double left, double top, double right, double bottom, int w, int h) const
{
    // The first pixel rounds down and the pixel past the end rounds up, so pixels that show only
    // in part are drawn. With origin 0 and zoom 2, the edges 3 and 9 give the pixels 1 to 5.
    const auto first = [](double value, int limit) {
        return static_cast<int>(std::clamp(std::floor(value), 0.0, static_cast<double>(limit)));
    };
    const auto past = [](double value, int limit) {
        return static_cast<int>(std::clamp(std::ceil(value), 0.0, static_cast<double>(limit)));
    };
    const PixelRect rect{first(PictureX(left), w), first(PictureY(top), h), past(PictureX(right), w),
                         past(PictureY(bottom), h)};
    // A rectangle with no pixels becomes the default one.
    return rect.Empty() ? PixelRect{} : rect;
}

PaneFrame CentredFrame(double paneWidth, double paneHeight, double centreX, double centreY, double zoom,
                       double devicePixelRatio)
{
    // A ratio of zero or less counts as 1, so the rounding below never divides by zero.
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Snaps to the device grid: with ratio 2, 10.3 becomes round(20.6) / 2 = 10.5.
    const auto onDevicePixel = [ratio](double value) { return std::round(value * ratio) / ratio; };
    return {onDevicePixel(paneWidth / 2 - centreX * zoom), onDevicePixel(paneHeight / 2 - centreY * zoom), zoom};
}
