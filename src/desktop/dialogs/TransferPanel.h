#pragma once

#include "engine/core/ByteImage.h"
#include "engine/frequency/TransferView.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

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
// centred picture. Below the picture, ControlArea() holds the dialog's own
// notes. The panel lays itself out for any size it is given from its
// minimum up: the picture keeps its side where the height allows, the chart
// takes the rest.
class TransferPanel : public QWidget {
    Q_OBJECT
public:
    struct CurveStyle {
        QString name;
        QColor colour;
    };
    // `preferred` is the panel's size where the dialog has room for it;
    // `controlAreaHeight` the height of the area below the picture (0: none).
    TransferPanel(QWidget* parent, const QSize& preferred, int pictureSide, const QList<CurveStyle>& curves,
                  const QStringList& markers, int controlAreaHeight = 0);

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
    QWidget* ControlArea() const { return controlArea_; }
    QSize PreferredSize() const { return preferred_; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Retranslate();
    void LayOut();

    QChart* chart_;
    QChartView* view_;
    QValueAxis* axisX_;
    QValueAxis* axisY_;
    QList<QLineSeries*> curves_;
    QList<QLineSeries*> markers_;
    QStringList markerNames_;
    bool markerValues_ = true;
    FittedPicture* picture_;
    QWidget* controlArea_;
    QSize preferred_;
    int pictureSide_;
    int controlAreaHeight_;
};

// The engine's curves as the panel's chart takes them.
QList<QList<QPointF>> CurvesOf(const TransferCurves& shown);

// Where the panel goes in a dialog of the `described` size whose client area
// may grow to `room`: to the right of the controls at its preferred size
// where that fits; else below them, as wide as the dialog or the panel's
// preferred width and as tall as the room leaves (down to its minimum); else
// to the right, as wide as the room leaves.
QRect TransferPanelPlace(const QSize& described, const QSize& preferred, const QSize& minimum, const QSize& room);

// Makes a checkable button "显示传递函数" at `geometry` that opens and closes
// the panel: open, the dialog grows by the panel, placed where it keeps the
// dialog inside the available area of its screen (TransferPanelPlace, again
// at every showing); closed, the dialog has exactly its described size again.
QPushButton* MakeTransferToggle(QWidget& dialog, TransferPanel* panel, const QSize& described, const QRect& geometry);

// The picture of a byte image, gray or colour.
QImage ToQImage(const ByteImage& picture);

// What a dialog's transfer panel shows: the dialog's parameters over a block.
template <class Params> struct TransferShown {
    Params params;
    int w = 0;
    int h = 0;
    bool operator==(const TransferShown&) const = default;
};

// Redraws a dialog's transfer panel once the events of a change are done, so
// that a change that moves several controls redraws it once, and only when
// what the controls choose differs from what the panel shows.
template <class Params> class TransferRefresh {
public:
    using Shown = TransferShown<Params>;
    // `wanted` is what the panel should show now, or nothing while it is
    // closed; `draw` draws it. A pending redraw ends with `owner`.
    TransferRefresh(QObject* owner, std::function<std::optional<Shown>()> wanted,
                    std::function<void(const Shown&)> draw)
        : owner_(owner), wanted_(std::move(wanted)), draw_(std::move(draw))
    {
    }
    TransferRefresh(const TransferRefresh&) = delete;
    TransferRefresh& operator=(const TransferRefresh&) = delete;

    void Schedule()
    {
        if (pending_)
            return;
        pending_ = true;
        QTimer::singleShot(0, owner_, [this] { Refresh(); });
    }
    // The next refresh draws even what the panel shows already (its texts
    // changed language).
    void Invalidate() { shown_.reset(); }

private:
    void Refresh()
    {
        pending_ = false;
        const std::optional<Shown> now = wanted_();
        if (!now || shown_ == now)
            return;
        draw_(*now);
        shown_ = now;
    }

    QObject* owner_;
    std::function<std::optional<Shown>()> wanted_;
    std::function<void(const Shown&)> draw_;
    bool pending_ = false;
    std::optional<Shown> shown_;
};
