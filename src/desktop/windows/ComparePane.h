#pragma once

#include "engine/views/CompareView.h"

#include <QImage>
#include <QWidget>

#include <optional>

class QRegion;

// A shape drawn on the panes, in picture pixels: a line between the centres of
// two pixels, or the rectangle (or its inscribed ellipse) that covers both.
struct PaneShape {
    enum class Kind { Line, Rectangle, Ellipse };
    Kind kind = Kind::Line;
    PixelPoint from;
    PixelPoint to;
    bool operator==(const PaneShape&) const = default;
};

// One pane of the compare view: a picture drawn at the frame the window
// gives it, pixel blocks without smoothing, with a crosshair at one pixel.
// Only the part of the picture that shows is drawn, and a moved crosshair
// repaints only the strips it leaves and enters. The pane reports the mouse;
// the window links the panes.
class ComparePane : public QWidget {
    Q_OBJECT
public:
    explicit ComparePane(QWidget* parent = nullptr);

    // The picture; its pixels must stay while it is shown. Null: none.
    void SetPicture(QImage picture);
    const QImage& Picture() const { return picture_; }
    void SetFrame(const PaneFrame& frame);
    const PaneFrame& Frame() const { return frame_; }
    void SetCrosshair(std::optional<PixelPoint> pixel);
    std::optional<PixelPoint> Crosshair() const { return crosshair_; }
    // While on, a drag with the left button draws a shape (Selecting) instead of panning.
    void SetSelecting(bool on) { selecting_ = on; }
    void SetShape(std::optional<PaneShape> shape);
    const std::optional<PaneShape>& Shape() const { return shape_; }
    // The picture pixel under a point of the pane, if any.
    std::optional<PixelPoint> PixelAt(QPointF position) const;
    // The pane's rectangle of picture pixel `pixel`.
    QRectF PixelBlock(PixelPoint pixel) const;

    QSize sizeHint() const override { return {320, 320}; }
    QSize minimumSizeHint() const override { return {96, 96}; }

signals:
    void Hovered(QPointF position);
    // Dragged with the left button by `delta` pane pixels.
    void Dragged(QPointF delta);
    // Pressed and released with the left button without a drag between.
    void Clicked(QPointF position);
    // The wheel with Ctrl: steps up (> 0) or down about `position`.
    void ZoomTurned(QPointF position, int steps);
    // The wheel alone: the view to move by `delta` pane pixels.
    void Scrolled(QPointF delta);
    void Resized();
    // A shape is being drawn from `from` to `to` (points of the pane); finished on release.
    void Selecting(QPointF from, QPointF to, bool finished);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the crosshair at `pixel` covers.
    QRegion CrosshairRegion(PixelPoint pixel) const;

    QImage picture_;
    PaneFrame frame_;
    std::optional<PixelPoint> crosshair_;
    std::optional<QPointF> dragFrom_;
    // Where the left button went down, while it has not moved as far as a drag.
    std::optional<QPointF> clickFrom_;
    bool selecting_ = false;
    std::optional<QPointF> selectFrom_;
    std::optional<PaneShape> shape_;
};
