#pragma once

#include "engine/core/Bitmap.h"
#include "engine/core/ByteImage.h"
#include "engine/core/PictureStore.h"

#include <array>
#include <optional>

// The data behind the compare view: how the panes' pixels stand for each
// other, where a pane draws its picture at a zoom, and the difference picture.
// Shells only paint what these give.

// A pixel of a picture: column x, row y.
struct PixelPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// How the pixels of a pane's picture stand for those of the source picture.
enum class PaneLinkRule {
    // Pane pixel (x, y) is source pixel (x, y): every operation but the resize
    // computes the result's pixel (x, y) from the source around (x, y), and
    // the transforms lay their entries out from the top-left corner.
    SameCoordinates,
    // By relative position, as the resize samples: pane pixel (x, y) is
    // source pixel (trunc(x Ws / Wp), trunc(y Hs / Hp)).
    RelativePosition,
};

class PaneLink {
public:
    PaneLink() = default;
    PaneLink(PaneLinkRule rule, int sourceWidth, int sourceHeight, int paneWidth, int paneHeight);

    PaneLinkRule Rule() const { return rule_; }
    int PaneWidth() const { return paneWidth_; }
    int PaneHeight() const { return paneHeight_; }
    bool operator==(const PaneLink&) const = default;

    // A point of the source picture, in pixels and fractions of them, in the
    // pane's picture, and back: what links the panes' zoom and pan.
    double PaneX(double sourceX) const { return sourceX * scaleX(); }
    double PaneY(double sourceY) const { return sourceY * scaleY(); }
    double SourceX(double paneX) const { return paneX / scaleX(); }
    double SourceY(double paneY) const { return paneY / scaleY(); }

    // The source pixel a pane pixel was computed from; none when either
    // picture lacks it.
    std::optional<PixelPoint> SourcePixel(PixelPoint pane) const;
    // The pane pixel that stands for a source pixel: for a relative link the
    // first pane pixel sampled from it, or where no pane pixel was, the one
    // whose cell holds it; none when either picture lacks it.
    std::optional<PixelPoint> PanePixel(PixelPoint source) const;

private:
    double scaleX() const;
    double scaleY() const;

    PaneLinkRule rule_ = PaneLinkRule::SameCoordinates;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    int paneWidth_ = 0;
    int paneHeight_ = 0;
};

// |result - source| of each channel at every result pixel, the result pixel
// compared with the source pixel its link names, scaled so the largest
// difference shows as 255: shown = round-half-up(255 d / largest). A result
// pixel without a source pixel shows 0 and is left out of the largest.
struct DifferencePicture {
    ByteImage image; // RGB, the result's size
    int largest = 0; // 0: the pictures agree wherever both have a pixel
};
DifferencePicture BuildDifference(const Bitmap& source, const Bitmap& result, const PaneLink& resultLink);
// The differences at one result pixel, unscaled; none without a source pixel.
std::optional<std::array<int, 3>> DifferenceAt(const Bitmap& source, const Bitmap& result, const PaneLink& resultLink,
                                               PixelPoint pixel);
// round-half-up(255 d / largest), 0 when largest is 0.
int ScaledDifference(int difference, int largest);

// The zoom steps, screen pixels per picture pixel: 1:8 to 32:1.
inline constexpr std::array<double, 13> CompareZoomSteps{0.125, 0.25, 0.5, 1, 2, 3, 4, 6, 8, 12, 16, 24, 32};
inline constexpr double MinimumCompareZoom = CompareZoomSteps.front();
inline constexpr double MaximumCompareZoom = CompareZoomSteps.back();

// The next step above (steps > 0) or below (steps < 0) a zoom that may lie
// between steps (a fitted one), `steps` steps away, within the range.
double SteppedZoom(double zoom, int steps);
// The largest zoom, within the range, at which a picture shows whole in a
// pane; the largest zoom for an empty picture.
double FitZoom(double paneWidth, double paneHeight, int pictureWidth, int pictureHeight);

// Where a pane draws its picture: picture point (px, py) lies at pane point
// (originX + px zoom, originY + py zoom), in the pane's (logical) pixels.
struct PaneFrame {
    double originX = 0.0;
    double originY = 0.0;
    double zoom = 1.0;

    // The pixel of a w x h picture under a pane point; none off the picture.
    std::optional<PixelPoint> PixelAt(double x, double y, int w, int h) const;
    // The picture point (in pixels and fractions) under a pane point.
    double PictureX(double x) const { return (x - originX) / zoom; }
    double PictureY(double y) const { return (y - originY) / zoom; }
    // The pixels of a w x h picture that show, whole or in part, in the
    // pane's rectangle [left, right) x [top, bottom): what a repaint draws.
    PixelRect VisiblePixels(double left, double top, double right, double bottom, int w, int h) const;
};
// The frame that puts picture point (centreX, centreY) in the middle of a
// paneWidth x paneHeight pane, its origin on a whole device pixel, so that at
// a whole zoom every picture pixel is a block of the same size.
PaneFrame CentredFrame(double paneWidth, double paneHeight, double centreX, double centreY, double zoom,
                       double devicePixelRatio);
