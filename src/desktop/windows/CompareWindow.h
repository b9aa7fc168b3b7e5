#pragma once

#include "engine/commands/Command.h"
#include "engine/commands/PictureOrigins.h"
#include "engine/core/Bitmap.h"
#include "engine/measure/PictureDistance.h"
#include "engine/views/CompareView.h"
#include "engine/views/FrequencyView.h"
#include "engine/commands/Commands.h"
#include "desktop/windows/ComparePane.h"

#include <QWidget>

#include <array>
#include <optional>

class ComparePane;
class HistogramBars;
class ProfileWindow;
class RegionStatisticsWindow;
class QPushButton;
class PictureStore;
class SessionRecord;
class QAction;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QTimer;

// The compare view: the source and the result side by side (one above the
// other in a window taller than wide), and a third pane with their
// difference or the spectrum view, all at one zoom and linked pan, with a
// crosshair at the same pixel in every pane and the readout of that pixel;
// under them the histograms of both pictures. A line above each pane says
// what it shows. Modeless; the main window tells it when the store changes,
// and it catches up only while it is shown, after the command has ended.
class CompareWindow : public QWidget {
    Q_OBJECT
public:
    enum class Third { None, Difference, Spectrum };

    CompareWindow(const PictureStore& store, const SessionRecord& record, QWidget* parent = nullptr);

    // The store's source picture or result changed (its listeners call these).
    void SourceChanged();
    void ResultChanged();
    // After every command, undo, redo and command of a script: the window
    // catches up once the events of the moment are done, when it is shown.
    void FollowStore();
    // Brings the window up to the store now.
    void Refresh();
    // While a dialog's live preview shows a look in the result pane: the
    // command and its line, so the caption and the panes' link say what is
    // shown; nullopt when the result is the history's again.
    void SetPreview(std::optional<Invocation> look);

    Third ThirdShown() const;
    void ShowThird(Third third);
    // The zoom: fitted to the panes, or a step of 1:8 .. 32:1.
    bool Fitted() const { return fitted_; }
    double Zoom() const { return zoom_; }
    void SetZoom(double zoom);
    void FitToPanes();
    // Steps the zoom about the middle of the panes.
    void StepZoom(int steps);
    // The point of the source picture the panes are centred on (unless fitted).
    QPointF Centre() const { return centre_; }
    bool Presentation() const;
    void SetPresentation(bool on);
    // The readout lines: the source, the result and the third pane at the
    // crosshair's pixels.
    QString ReadoutText() const;
    const PictureOrigins& Origins() const { return origins_; }
    const DifferencePicture& Difference() const { return difference_; }
    const PaneLink& ResultLink() const { return resultLink_; }

    // The selection tools: pan and readout (as before), line, rectangle, ellipse.
    enum class Tool { Pan, Line, Rectangle, Ellipse };
    Tool CurrentTool() const;
    void SetTool(Tool tool);
    // The shape drawn last, in picture pixels, and the picture it was drawn on.
    const std::optional<PaneShape>& Selection() const { return selection_; }
    // Draws the shape in every pane and opens its window: a line's profile,
    // a rectangle's or ellipse's statistics.
    void Select(PaneShape shape, MeasuredPicture of);
    // The measurement windows, made the first time they are asked for.
    ProfileWindow* Profile();
    RegionStatisticsWindow* Statistics();
    void ShowProfile(MeasurePoint from, MeasurePoint to, MeasuredPicture of);
    // The rectangle a crop of the selection takes, when a rectangle is selected.
    std::optional<CropParams> CropSelection() const;
    // MSE, PSNR and SSIM of the result against the source, as the line under the panes says them.
    QString DistanceText() const;
    const PictureDistance& Distance() const { return distance_; }

    QComboBox* ToolBox;
    QPushButton* CropButton;
    QLabel* DistanceLabel;

    QComboBox* ThirdBox;
    QCheckBox* CentredBox;
    QComboBox* ZoomBox;
    // The window's menu: the presentation setting, full screen and the zoom's keys.
    QMenu* ViewMenu;
    QAction* PresentationAction;
    QAction* FullScreenAction;
    QAction* FitAction;
    QAction* OneToOneAction;
    QAction* ZoomInAction;
    QAction* ZoomOutAction;
    ComparePane* SourcePane;
    ComparePane* ResultPane;
    ComparePane* ThirdPane;
    QLabel* SourceCaption;
    QLabel* ResultCaption;
    QLabel* ThirdCaption;
    QLabel* LinkNote;
    QLabel* ReadoutLabel;
    QLabel* SourceHistogramCaption;
    QLabel* ResultHistogramCaption;
    HistogramBars* SourceHistogram;
    HistogramBars* ResultHistogram;

signals:
    // A pixel of the result pane was clicked (not dragged): pixel (x, y) of the result.
    void ResultPixelClicked(PixelPoint pixel);
    // The crop button: the selected rectangle is to become the source.
    void CropRequested(CropParams rectangle);
    // The selection, or the source it is cropped to, changed: CropSelection may be another.
    void SelectionChanged();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::array<ComparePane*, 3> Panes() const { return {SourcePane, ResultPane, ThirdPane}; }
    // How a pane's pixels stand for the source's.
    PaneLink LinkOf(const ComparePane* pane) const;
    void Retranslate();
    void WriteCaptions();
    void BuildThirdPicture();
    // Places every pane's picture for the zoom and the centre.
    void UpdateFrames();
    // Leaves the fitted zoom, keeping what the anchor pane shows in its middle.
    void LeaveFit(const ComparePane* anchor);
    // Keeps the centre on the pictures, so a pan cannot lose them.
    void KeepCentreOnPictures();
    // The zoom box names the zoom (or the fit).
    void ShowZoomInBox();
    void ZoomAbout(const ComparePane* pane, QPointF position, int steps);
    void PanBy(const ComparePane* pane, QPointF delta);
    void Hover(const ComparePane* pane, QPointF position);
    // Puts the crosshair of every pane at the pixel that stands for the hovered one.
    void UpdateCrosshairs();
    void ApplyPresentation(bool on);
    void ToggleFullScreen();
    ViewOptions SpectrumOptions() const;

    const PictureStore& store_;
    const SessionRecord& record_;
    QTimer* refreshTimer_;
    QBoxLayout* panesLayout_;
    QWidget* thirdColumn_;
    QLabel* thirdBoxCaption_;
    QLabel* zoomCaption_;
    QLabel* toolCaption_;
    std::optional<PaneShape> selection_;
    MeasuredPicture selectionOf_ = MeasuredPicture::Source;
    ProfileWindow* profile_ = nullptr;
    RegionStatisticsWindow* statistics_ = nullptr;
    PictureDistance distance_;
    QMenuBar* menuBar_;
    // The pictures as last shown: copies, so a command that changes the
    // store's pictures leaves the panes' pixels in place until they catch up.
    Bitmap source_;
    Bitmap result_;
    PictureOrigins origins_;
    PaneLink resultLink_;
    DifferencePicture difference_;
    std::optional<SpectrumPicture> spectrum_;
    bool sourceStale_ = true;
    bool resultStale_ = true;
    bool thirdStale_ = true;
    bool recordChanged_ = true;
    std::optional<Invocation> preview_;
    bool fitted_ = true;
    double zoom_ = 1.0;
    QPointF centre_;
    // The pane pixel the cursor was last over, which the crosshairs follow.
    const ComparePane* hoveredPane_ = nullptr;
    std::optional<PixelPoint> hoveredPixel_;
    QFont normalFont_;
    QPalette normalPalette_;
};
