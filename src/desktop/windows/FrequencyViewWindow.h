#pragma once

#include "engine/frequency/FrequencyMask.h"
#include "engine/frequency/SpectrumAids.h"
#include "engine/views/FrequencyView.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class PictureStore;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class MaskEditorPanel;

// What the mask editor draws over the centred spectrum: the mask as a tint
// (red where it removes, by how much), the listed shapes' outlines (their
// partners' dashed when symmetric), the selected one marked, and the shape
// being drawn.
struct MaskOverlay {
    QImage tint;
    std::vector<MaskShape> shapes;
    int selected = -1;
    std::optional<MaskShape> draft;
    bool symmetric = true;
};

// The picture of the view at a zoom, with the entry under the cursor.
class FrequencyCanvas : public QWidget {
    Q_OBJECT
public:
    explicit FrequencyCanvas(QWidget* parent = nullptr);
    void SetImage(QImage image);
    // 0: fit into `fitInto`; otherwise whole screen pixels per entry.
    void SetZoom(int zoom, QSize fitInto);
    double Scale() const { return scale_; }
    const QImage& Image() const { return image_; }
    // The view pixel under a point of the canvas, if any.
    std::optional<QPoint> PixelAt(QPointF position) const;
    // What to draw over the picture (nothing: none), for a view centred or as stored.
    void SetAids(std::optional<SpectrumAids> aids, bool centredView);
    // The circles drawn at the zoom, and the zones' colours (one pixel per entry).
    std::vector<DistanceArc> Arcs() const;
    const QImage& ZoneOverlay() const { return zones_; }
    void SetMaskOverlay(std::optional<MaskOverlay> overlay);
    const std::optional<MaskOverlay>& CurrentMaskOverlay() const { return mask_; }

signals:
    void PixelHovered(QPoint pixel);
    // The left button pressed, dragged and let go over view pixel `pixel`
    // (kept within the picture).
    void PixelPressed(QPoint pixel);
    void PixelDragged(QPoint pixel);
    void PixelReleased(QPoint pixel);
    // The wheel turned over `position`, up (+1) or down (-1).
    void WheelTurned(QPointF position, int steps);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QPoint ClampedPixel(QPointF position) const;
    void PaintMask(QPainter& painter) const;

    std::optional<MaskOverlay> mask_;
    bool dragging_ = false;
    QImage image_;
    double scale_ = 1.0;
    std::optional<SpectrumAids> aids_;
    bool centredView_ = true;
    QImage zones_;
};

// The spectrum view window: the kept spectrum (or the last DCT or Walsh
// coefficients) as a picture, one pixel per entry, with its quantity,
// centring, channel and zoom chosen in the window, a colour bar with the two
// end values and a readout of the entry under the cursor. Modeless; the main
// window calls Refresh after every command so it follows the store.
class FrequencyViewWindow : public QWidget {
    Q_OBJECT
public:
    explicit FrequencyViewWindow(const PictureStore& store, QWidget* parent = nullptr);

    // Builds the view again from the store.
    void Refresh();
    ViewOptions Options() const;
    // The zoom steps: 0 fit, then 1:1 .. 16:1.
    static constexpr int MaxZoom = 16;
    int Zoom() const;
    void SetZoom(int zoom);
    // The readout of view pixel (x, y), as the lines under the picture show it.
    QString ReadoutText(QPoint pixel) const;
    // What a frequency dialog open now draws over the spectrum: the circles of
    // its distances and the pseudo-colour's zones (nothing: none is open).
    // Drawn over the kept spectrum only, for its centring and zoom.
    void SetAids(std::optional<SpectrumAids> aids);

    // The file dialog of "保存视图…"; tests replace it.
    std::function<QString()> ChooseSavePath;
    // How a failed save reaches the user; tests replace it.
    std::function<void(const QString&)> ShowMessage;

    QComboBox* SourceBox;
    QComboBox* QuantityBox;
    QCheckBox* CentredBox;
    QComboBox* ChannelBox;
    QComboBox* ZoomBox;
    QPushButton* SaveButton;
    // Ctrl+C, and the picture's context menu: the view, as "保存视图…" writes it, to the clipboard.
    QAction* CopyAction;
    QLabel* StateLabel;
    QLabel* RangeLabel;
    QLabel* ReadoutLabel;
    // What the circles and colours over the spectrum stand for, while a dialog draws them.
    QLabel* AidsLabel;
    FrequencyCanvas* Canvas;
    // The painted mask's tools and shapes; its "应用" asks the main window
    // to run frequency-mask.
    MaskEditorPanel* MaskPanel;
    // Whether the mask tools draw now: the FFT spectrum, centred, is shown.
    bool MaskEditable() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Sets the texts of the controls in the current language; Refresh writes
    // the title and the lines about the view.
    void Retranslate();
    void SaveView();
    void ShowReadout(QPoint pixel);
    void ZoomAbout(QPointF position, int steps);
    void ApplyZoom();
    // The store has what the chosen source needs, and a spectrum made from
    // a picture of the current block.
    bool SourceShown() const;
    void FollowAids();
    void FollowMask();
    MaskPoint CentredPoint(QPoint pixel) const;
    void PressMask(QPoint pixel);
    void DragMask(QPoint pixel);
    void ReleaseMask(QPoint pixel);

    const PictureStore& store_;
    // The view pixel the readout describes: it follows the store and the
    // language until the cursor moves elsewhere.
    std::optional<QPoint> readoutPixel_;
    QScrollArea* scroll_;
    QWidget* colourBar_;
    std::optional<SpectrumPicture> picture_;
    std::optional<SpectrumAids> aids_;
    // The drag under way on the spectrum: where it began, the shape being
    // drawn or moved, and which listed shape moves (-1: a new one).
    std::optional<MaskPoint> dragFrom_;
    std::optional<MaskShape> draft_;
    int moving_ = -1;
    MaskShape movingOriginal_;
    // The tint of the listed shapes, kept with what it was made for, so that
    // drawing a new shape does not make the mask again at every move.
    QImage maskTint_;
    std::optional<FrequencyMaskParams> maskTintParams_;
    QSize maskTintSize_;
};
