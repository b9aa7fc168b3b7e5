#pragma once

#include "core/Bitmap.h"

#include <QImage>
#include <QWidget>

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};
