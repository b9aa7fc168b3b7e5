#pragma once

#include "core/ByteImage.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QStringList>
#include <QWidget>

#include <functional>

class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QPushButton;
class QValueAxis;

// A picture scaled to fit the widget with its aspect kept, sampled
// nearest-neighbour so single entries stay visible, centred in the widget.
class FittedPicture : public QWidget {
    Q_OBJECT
public:
    explicit FittedPicture(QWidget* parent = nullptr);

    void SetPicture(QImage picture);
    const QImage& Picture() const { return image_; }
    // Where the picture is drawn.
    QRect Target() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

// The transfer function beside a frequency dialog: the factors H against the
// distance D as curves with vertical markers, and H over the block as a
// centred picture. Below the picture, ControlArea() is left for the dialog's
// own controls.
class TransferPanel : public QWidget {
    Q_OBJECT
public:
    struct CurveStyle {
        QString name;
        QColor colour;
    };
    TransferPanel(QWidget* parent, const QSize& size, int pictureSide, const QList<CurveStyle>& curves,
                  const QStringList& markers);

    // Shows curve i with points[i] over D = 0 .. largest, marker i as a
    // vertical line at markers[i] (hidden where that is NaN or off the axis)
    // and the picture.
    void Show(const QList<QList<QPointF>>& points, double largest, const QList<double>& markers,
              const ByteImage& picture);

    // Whether the legend names each marker with its value (on at first).
    void SetMarkerValuesShown(bool shown) { markerValues_ = shown; }

    QLineSeries* Curve(int index) const { return curves_.at(index); }
    QLineSeries* Marker(int index) const { return markers_.at(index); }
    QValueAxis* AxisX() const { return axisX_; }
    QValueAxis* AxisY() const { return axisY_; }
    QChartView* ChartView() const { return view_; }
    const QImage& Picture() const { return picture_->Picture(); }
    QRect ControlArea() const { return controlArea_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    QChart* chart_;
    QChartView* view_;
    QValueAxis* axisX_;
    QValueAxis* axisY_;
    QList<QLineSeries*> curves_;
    QList<QLineSeries*> markers_;
    QStringList markerNames_;
    bool markerValues_ = true;
    FittedPicture* picture_;
    QRect controlArea_;
};

// The points (D, H(D)) of a curve over D = 0 .. largest: evenly spaced
// samples, and at each break (NaN breaks are left out) the point just below
// it and the break itself, so a step shows as a step.
QList<QPointF> SampledCurve(double largest, const QList<double>& breaks, const std::function<double(double)>& factor);

// Makes a checkable button "显示传递函数" at `geometry` that opens and closes
// the panel: open, the dialog is widened by the panel, placed to its right;
// closed, the dialog has exactly its described size again.
QPushButton* MakeTransferToggle(QWidget& dialog, TransferPanel* panel, const QSize& described, const QRect& geometry);

// The picture of a byte image, gray or colour.
QImage ToQImage(const ByteImage& picture);
