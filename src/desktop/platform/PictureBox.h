#pragma once

#include "engine/core/Bitmap.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

// A picture box that stretches its picture to fill the box, aspect ratio not
// kept, sampled nearest-neighbour so single pixels stay visible.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // Shows the bitmap without copying it: the owner calls this again whenever
    // the bitmap changes or is replaced.
    void SetPicture(const Bitmap& picture);
    const QImage& Picture() const { return image_; }

    // The picture pixel under a point of the box, through the stretching:
    // column floor(x W / box width), row floor(y H / box height); nothing
    // outside the box or with no picture.
    std::optional<QPoint> PixelAt(QPoint position) const;
    // The tooltip over a pixel; nothing shown when it gives an empty text.
    std::function<QString(QPoint pixel)> ToolTipText;

signals:
    // The cursor moved over pixel `pixel` of the picture.
    void PixelHovered(QPoint pixel);
    // The left button went down over pixel `pixel`, with these keys held.
    void PixelPressed(QPoint pixel, Qt::KeyboardModifiers modifiers);
    // A line was dragged with Shift held, between these pixels (the end
    // taken at the box's edge when the button came up outside it).
    void LineDragged(QPoint from, QPoint to);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage image_;
    std::optional<QPoint> lineFrom_;
    std::optional<QPoint> lineTo_;
};
