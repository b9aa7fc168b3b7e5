#pragma once

#include "engine/point/MappingCurve.h"

#include <QPolygonF>
#include <QRectF>
#include <QWidget>

#include <vector>

// The mapping a gray-level dialog's parameters give, as the transform computes
// it: g = f(x) for x = 0..255 over 0..255, the values the lower box shows;
// where they differ from the values the transform stores (clipped), the
// curve is drawn red. When the parameters leave the picture unchanged, the
// chart says so instead. Beside the dialog's fixed illustration.
class MappingCurveView : public QWidget {
    Q_OBJECT
public:
    explicit MappingCurveView(QWidget* parent = nullptr);

    void SetCurve(const MappingCurve& curve);
    const MappingCurve& Curve() const { return curve_; }

    // Where the chart draws 0..255 across and up.
    QRectF PlotArea() const;
    // The line the chart draws through the 256 shown values.
    QPolygonF Line() const;
    // The values the drawn line stands for, read back from its points.
    std::vector<int> DrawnValues() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont SmallFont() const;

    MappingCurve curve_;
};
