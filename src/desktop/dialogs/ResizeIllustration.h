#pragma once

#include <QWidget>

// The resize dialog's picture: a rectangle with an arrow a along its top edge
// and an arrow b along its left edge, inside a larger dashed rectangle into
// which it is stretched.
class ResizeIllustration : public QWidget {
    Q_OBJECT
public:
    explicit ResizeIllustration(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
