/*
 * Builds the compare window, with panes for the source and the result and an optional third pane
 * for the difference or spectrum, plus captions, zoom and tool controls, a readout, a distance
 * line and two histograms, and keeps them all in step. Changes from the store only set stale
 * flags, and Refresh rebuilds pictures, origins, the result link, the distance and the third
 * picture later through a zero-interval timer, or when the window is next shown. The view is
 * shared: zoom_, a centre_ in source coordinates and fitted_, which UpdateFrames turns into each
 * pane's frame through that pane's PaneLink. UpdateCrosshairs maps the hovered pixel through the
 * links to every pane, and a finished drag shape becomes the selection, which opens a measurement
 * window and enables cropping.
 */
#include "desktop/windows/CompareWindow.h"

#include "desktop/platform/WindowPlacement.h"
#include "desktop/windows/ComparePane.h"
#include "desktop/windows/HistogramBars.h"
#include "desktop/windows/MeasureWindows.h"
#include "engine/commands/SessionRecord.h"
#include "engine/core/PictureStore.h"
#include "engine/histogram/Histogram.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Read at construction and written by SetPresentation, so the presentation mode is kept from one
// run to the next.
const QString PresentationKey = QStringLiteral("compareView/presentation");

// A one-line caption that gives up its width to the pane under it: the text
// is cut with an ellipsis where the column is narrower, and shows whole in
// the tip.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    // fullText_ keeps the whole text, since text() holds only the cut one.
    void SetFullText(const QString& text)
    {
        fullText_ = text;
        setToolTip(text);
        Elide();
    }
    // The width it asks for is only its minimum, so the column's width is set by the pane and not
    // by a long caption.
    QSize sizeHint() const override { return {minimumSizeHint().width(), QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override
    {
        // Room for about eight average characters.
        return {fontMetrics().averageCharWidth() * 8, QLabel::minimumSizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        Elide();
    }
    // The font changes with presentation mode, and with it the width the text needs.
    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            Elide();
    }

private:
    void Elide()
    {
        const QString shown = fontMetrics().elidedText(fullText_, Qt::ElideRight, contentsRect().width());
        // setText only when the cut text differs, sparing a relayout and repaint on each resize.
        if (shown != text())
            setText(shown);
    }
    QString fullText_;
};

// The pixels of a picture the window keeps, without a copy.
QImage ImageOf(const Bitmap& picture)
{
    // An empty bitmap gives a null image, for which the pane draws only its background.
    if (picture.IsEmpty())
        return {};
    // The image wraps the bitmap's buffer, with 4 bytes a pixel and rows width × 4 bytes, so the
    // bitmap must outlive the pane's image; this is why Refresh gives the panes null images before
    // it resets source_ and result_.
    return QImage(reinterpret_cast<const uchar*>(picture.Data()), picture.Width(), picture.Height(),
                  picture.Width() * 4, QImage::Format_RGB32);
}

// An 8-bit picture as the panes draw fastest: one 32-bit word a pixel, as the
// boxes' pictures are, so a pan or zoom converts nothing.
QImage ImageOf(const ByteImage& picture)
{
    if (picture.width <= 0 || picture.height <= 0)
        return {};
    // Rows are width × channels bytes: 3 channels are read as RGB, others as grey. The conversion
    // makes an image that owns its pixels, so the ByteImage need not stay.
    return QImage(picture.bytes.data(), picture.width, picture.height, picture.width * picture.channels,
                  picture.channels == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8)
        .convertToFormat(QImage::Format_RGB32);
}

QString ZoomName(double zoom)
{
    // Example: zoom 0.25 gives 1:4 and zoom 3 gives 3:1.
    if (zoom < 1)
        return QStringLiteral("1:%1").arg(std::lround(1 / zoom));
    return QStringLiteral("%1:1").arg(std::lround(zoom));
}

QPalette DarkPalette()
{
    QPalette dark;
    const QColor text(235, 235, 235);
    const QColor muted(130, 130, 130);
    // All three groups get the same colours; only the disabled group greys out its text.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        dark.setColor(group, QPalette::Window, QColor(30, 30, 30));
        dark.setColor(group, QPalette::WindowText, disabled ? muted : text);
        dark.setColor(group, QPalette::Base, QColor(44, 44, 44));
        dark.setColor(group, QPalette::AlternateBase, QColor(52, 52, 52));
        dark.setColor(group, QPalette::Text, disabled ? muted : text);
        dark.setColor(group, QPalette::Button, QColor(50, 50, 50));
        dark.setColor(group, QPalette::ButtonText, disabled ? muted : text);
        dark.setColor(group, QPalette::BrightText, Qt::white);
        dark.setColor(group, QPalette::Light, QColor(80, 80, 80));
        dark.setColor(group, QPalette::Midlight, QColor(64, 64, 64));
        // Mid is the colour ComparePane fills around its picture, so in presentation mode that
        // fill is almost black.
        dark.setColor(group, QPalette::Mid, QColor(16, 16, 16));
        dark.setColor(group, QPalette::Dark, QColor(12, 12, 12));
        dark.setColor(group, QPalette::Shadow, Qt::black);
        dark.setColor(group, QPalette::Highlight, QColor(58, 110, 200));
        dark.setColor(group, QPalette::HighlightedText, Qt::white);
        dark.setColor(group, QPalette::ToolTipBase, QColor(50, 50, 50));
        dark.setColor(group, QPalette::ToolTipText, text);
        dark.setColor(group, QPalette::PlaceholderText, muted);
    }
    return dark;
}

} // namespace

CompareWindow::CompareWindow(const PictureStore& store, const SessionRecord& record, QWidget* parent)
    : QWidget(parent, Qt::Window), store_(store), record_(record)
{
    setObjectName("CompareView");
    // Per its contract, this places the window beside its parent at the first showing and keeps it
    // on screen at every showing.
    PlaceWhenShown(*this);

    thirdBoxCaption_ = new QLabel(this);
    thirdBoxCaption_->setObjectName("ThirdBoxCaption");
    ThirdBox = new QComboBox(this);
    ThirdBox->setObjectName("ThirdBox");
    // Three empty items for Retranslate to name; their order is that of the Third values, as
    // ThirdShown casts the index.
    ThirdBox->addItems(QStringList(3));
    CentredBox = new QCheckBox(this);
    CentredBox->setObjectName("CentredBox");
    CentredBox->setChecked(true);
    // Shown only while the spectrum is the third pane.
    CentredBox->setVisible(false);
    zoomCaption_ = new QLabel(this);
    zoomCaption_->setObjectName("ZoomCaption");
    ZoomBox = new QComboBox(this);
    ZoomBox->setObjectName("ZoomBox");
    // Item 0 means fit; item k + 1 is CompareZoomSteps[k], which the activated handler and
    // ShowZoomInBox both rely on.
    ZoomBox->addItem(QString());
    for (const double zoom : CompareZoomSteps)
        ZoomBox->addItem(ZoomName(zoom));
    toolCaption_ = new QLabel(this);
    toolCaption_->setObjectName("ToolCaption");
    ToolBox = new QComboBox(this);
    ToolBox->setObjectName("ToolBox");
    // Four items in the order of the Tool values, which CurrentTool casts and the table of shape
    // kinds below follows.
    ToolBox->addItems(QStringList(4));
    CropButton = new QPushButton(this);
    CropButton->setObjectName("CropButton");
    // Enabled only once a rectangle selection clips to part of the source.
    CropButton->setEnabled(false);
    for (QComboBox* box : {ThirdBox, ZoomBox, ToolBox})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Each column is a caption over its pane, the pane taking all spare height; the captions are
    // ElidedLabels, which WriteCaptions relies on when it casts them.
    const auto column = [this](const char* name, QLabel*& caption, const char* captionName, ComparePane*& pane,
                               const char* paneName) {
        auto* holder = new QWidget(this);
        holder->setObjectName(name);
        caption = new ElidedLabel(holder);
        caption->setObjectName(captionName);
        pane = new ComparePane(holder);
        pane->setObjectName(paneName);
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(caption);
        layout->addWidget(pane, 1);
        return holder;
    };
    QWidget* sourceColumn = column("SourceColumn", SourceCaption, "SourceCaption", SourcePane, "SourcePane");
    QWidget* resultColumn = column("ResultColumn", ResultCaption, "ResultCaption", ResultPane, "ResultPane");
    thirdColumn_ = column("ThirdColumn", ThirdCaption, "ThirdCaption", ThirdPane, "ThirdPane");
    // Hidden until ThirdBox chooses a third pane.
    thirdColumn_->setVisible(false);

    LinkNote = new QLabel(this);
    LinkNote->setObjectName("LinkNote");
    LinkNote->setWordWrap(true);
    LinkNote->setVisible(false);
    ReadoutLabel = new QLabel(this);
    ReadoutLabel->setObjectName("ReadoutLabel");
    ReadoutLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ReadoutLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Three lines always, so the panes do not move as the cursor does; a line
    // longer than the window is cut rather than widening it.
    ReadoutLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    DistanceLabel = new QLabel(this);
    DistanceLabel->setObjectName("DistanceLabel");
    DistanceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    SourceHistogramCaption = new QLabel(this);
    SourceHistogramCaption->setObjectName("SourceHistogramCaption");
    ResultHistogramCaption = new QLabel(this);
    ResultHistogramCaption->setObjectName("ResultHistogramCaption");
    SourceHistogram = new HistogramBars(this);
    SourceHistogram->setObjectName("SourceHistogram");
    ResultHistogram = new HistogramBars(this);
    ResultHistogram->setObjectName("ResultHistogram");

    auto* controls = new QHBoxLayout;
    controls->addWidget(thirdBoxCaption_);
    controls->addWidget(ThirdBox);
    controls->addWidget(CentredBox);
    controls->addSpacing(12);
    controls->addWidget(zoomCaption_);
    controls->addWidget(ZoomBox);
    controls->addSpacing(12);
    controls->addWidget(toolCaption_);
    controls->addWidget(ToolBox);
    controls->addWidget(CropButton);
    controls->addStretch();
    // Its direction follows the window's shape in resizeEvent.
    panesLayout_ = new QBoxLayout(QBoxLayout::LeftToRight);
    for (QWidget* holder : {sourceColumn, resultColumn, thirdColumn_})
        panesLayout_->addWidget(holder, 1);
    auto* histograms = new QGridLayout;
    histograms->addWidget(SourceHistogramCaption, 0, 0);
    histograms->addWidget(ResultHistogramCaption, 0, 1);
    histograms->addWidget(SourceHistogram, 1, 0);
    histograms->addWidget(ResultHistogram, 1, 1);
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName("CompareMenuBar");
    ViewMenu = menuBar_->addMenu(QString());
    ViewMenu->setObjectName("ViewMenu");
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar_);
    layout->addLayout(controls);
    layout->addLayout(panesLayout_, 1);
    layout->addWidget(LinkNote);
    // The distance beside the readout: both change with what the panes show.
    auto* readouts = new QHBoxLayout;
    readouts->addWidget(ReadoutLabel, 1);
    readouts->addWidget(DistanceLabel, 0, Qt::AlignTop);
    layout->addLayout(readouts);
    layout->addLayout(histograms);
    // A starting size, which PlaceWhenShown later fits to the screen.
    resize(1000, 760);

    refreshTimer_ = new QTimer(this);
    refreshTimer_->setSingleShot(true);
    // Single shot at zero delay: several FollowStore calls in one pass of the event loop end in a
    // single Refresh, and Refresh stops the timer so that a direct call cancels a pending one.
    refreshTimer_->setInterval(0);
    connect(refreshTimer_, &QTimer::timeout, this, &CompareWindow::Refresh);

    // A new choice rebuilds the third picture at once.
    connect(ThirdBox, &QComboBox::currentIndexChanged, this, [this] {
        thirdColumn_->setVisible(ThirdShown() != Third::None);
        CentredBox->setVisible(ThirdShown() == Third::Spectrum);
        thirdStale_ = true;
        Refresh();
    });
    connect(CentredBox, &QCheckBox::toggled, this, [this] {
        thirdStale_ = true;
        Refresh();
    });
    // activated comes only from the user, so ShowZoomInBox's own changes of index, which are also
    // blocked, never re-enter here.
    connect(ZoomBox, &QComboBox::activated, this, [this](int index) {
        if (index <= 0)
            FitToPanes();
        else
            SetZoom(CompareZoomSteps[static_cast<std::size_t>(index - 1)]);
    });
    // The menu's actions work from the keyboard wherever the focus is in the window.
    const auto menuAction = [this](const char* name, const QList<QKeySequence>& keys, auto act) {
        QAction* action = ViewMenu->addAction(QString());
        action->setObjectName(name);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, act);
        return action;
    };
    // Saved to the settings through SetPresentation.
    PresentationAction = menuAction("PresentationAction", {}, [this](bool on) { SetPresentation(on); });
    PresentationAction->setCheckable(true);
    FullScreenAction = menuAction("FullScreenAction", {QKeySequence(Qt::Key_F11)}, [this] { ToggleFullScreen(); });
    FullScreenAction->setCheckable(true);
    ViewMenu->addSeparator();
    FitAction = menuAction("FitAction", {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { FitToPanes(); });
    OneToOneAction = menuAction("OneToOneAction", {QKeySequence(Qt::CTRL | Qt::Key_1)}, [this] { SetZoom(1); });
    ZoomInAction =
        menuAction("ZoomInAction", {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal), QKeySequence::ZoomIn},
                   [this] { StepZoom(1); });
    ZoomOutAction =
        menuAction("ZoomOutAction", {QKeySequence(Qt::Key_Minus), QKeySequence::ZoomOut}, [this] { StepZoom(-1); });
    // Escape leaves full screen, as in every viewer.
    auto* leaveFullScreen = new QAction(this);
    leaveFullScreen->setShortcut(QKeySequence(Qt::Key_Escape));
    // Escape does nothing outside full screen.
    connect(leaveFullScreen, &QAction::triggered, this, [this] {
        if (isFullScreen())
            ToggleFullScreen();
    });
    addAction(leaveFullScreen);

    // Each pane's signals reach the window with that pane as the anchor the view moves about.
    for (ComparePane* pane : Panes()) {
        connect(pane, &ComparePane::Hovered, this, [this, pane](QPointF position) { Hover(pane, position); });
        connect(pane, &ComparePane::Dragged, this, [this, pane](QPointF delta) { PanBy(pane, delta); });
        connect(pane, &ComparePane::Scrolled, this, [this, pane](QPointF delta) { PanBy(pane, delta); });
        connect(pane, &ComparePane::ZoomTurned, this,
                [this, pane](QPointF position, int steps) { ZoomAbout(pane, position, steps); });
        // A resized pane changes the fit zoom and where each picture must sit.
        connect(pane, &ComparePane::Resized, this, &CompareWindow::UpdateFrames);
    }
    // Every tool but Pan makes a left drag draw a shape on all panes.
    connect(ToolBox, &QComboBox::currentIndexChanged, this, [this] {
        for (ComparePane* pane : Panes())
            pane->SetSelecting(CurrentTool() != Tool::Pan);
    });
    connect(CropButton, &QPushButton::clicked, this, [this] {
        if (const std::optional<CropParams> rectangle = CropSelection())
            emit CropRequested(*rectangle);
    });
    for (ComparePane* pane : Panes()) {
        // The pane's points become picture pixels in that pane's coordinates; floor rather than
        // truncation puts a point just left of or above the picture at -1, not 0.
        connect(pane, &ComparePane::Selecting, this, [this, pane](QPointF from, QPointF to, bool finished) {
            const auto pixel = [pane](QPointF point) {
                return PixelPoint{static_cast<int>(std::floor(pane->Frame().PictureX(point.x()))),
                                  static_cast<int>(std::floor(pane->Frame().PictureY(point.y())))};
            };
            // Indexed by the tool; Pan maps to Line only to fill its slot, as panes send no
            // Selecting while Pan is chosen.
            const PaneShape::Kind kinds[] = {PaneShape::Kind::Line, PaneShape::Kind::Line, PaneShape::Kind::Rectangle,
                                             PaneShape::Kind::Ellipse};
            const PaneShape shape{kinds[static_cast<int>(CurrentTool())], pixel(from), pixel(to)};
            // A shape drawn on the result pane measures the result; one drawn on the source or
            // third pane measures the source.
            const MeasuredPicture of = pane == ResultPane ? MeasuredPicture::Result : MeasuredPicture::Source;
            if (finished) {
                Select(shape, of);
            } else {
                // During the drag the shape is shown on every pane without becoming the selection.
                for (ComparePane* each : Panes())
                    each->SetShape(shape);
            }
        });
    }
    // Only the result pane reports clicks, which come only in Pan mode, and only on a pixel of the
    // picture.
    connect(ResultPane, &ComparePane::Clicked, this, [this](QPointF position) {
        if (const std::optional<PixelPoint> pixel = ResultPane->PixelAt(position))
            emit ResultPixelClicked(*pixel);
    });

    // Names every control before the presentation font is applied, so the sizes it sets are
    // measured from the real texts.
    Retranslate();
    const bool presentation = QSettings().value(PresentationKey, false).toBool();
    // setChecked sends toggled, not triggered, so the menu's handler does not run and nothing is
    // written back; ApplyPresentation alone applies the stored choice.
    PresentationAction->setChecked(presentation);
    ApplyPresentation(presentation);
}

CompareWindow::Third CompareWindow::ThirdShown() const
{
    // An index of -1 (no current item) counts as None.
    return static_cast<Third>(std::max(0, ThirdBox->currentIndex()));
}

void CompareWindow::ShowThird(Third third) { ThirdBox->setCurrentIndex(static_cast<int>(third)); }

bool CompareWindow::Presentation() const { return PresentationAction->isChecked(); }

void CompareWindow::SetPresentation(bool on)
{
    PresentationAction->setChecked(on);
    QSettings().setValue(PresentationKey, on);
    ApplyPresentation(on);
}

// Off, a default font and palette follow the application's again; on, the application font is
// enlarged by 1.6, in integer pixels where it is set in pixels (12 px gives 19 px) and in points
// otherwise.
void CompareWindow::ApplyPresentation(bool on)
{
    // An unset font and palette follow the application's again.
    QFont font;
    QPalette palette;
    if (on) {
        font = QApplication::font(this);
        if (font.pixelSize() > 0)
            font.setPixelSize(font.pixelSize() * 8 / 5);
        else
            font.setPointSizeF(font.pointSizeF() * 1.6);
        palette = DarkPalette();
    }
    setFont(font);
    setPalette(palette);
    // The menu opens as a window of its own, which takes neither from this one.
    ViewMenu->setFont(font);
    ViewMenu->setPalette(palette);
    setAutoFillBackground(on);
    // Three lines of the current font plus a little, so the panes do not shift when the readout's
    // text changes.
    ReadoutLabel->setMinimumHeight(ReadoutLabel->fontMetrics().lineSpacing() * 3 + 2);
}

void CompareWindow::ToggleFullScreen()
{
    // The XOR flips only the full-screen bit, so a maximized state underneath is kept for the way
    // back.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
    FullScreenAction->setChecked(isFullScreen());
}

void CompareWindow::Retranslate()
{
    setWindowTitle(tr("对比视图"));
    thirdBoxCaption_->setText(tr("第三窗格"));
    const QStringList thirds{tr("无"), tr("差值"), tr("频谱")};
    // The items keep their indices, so the choice stays as it was.
    for (int i = 0; i < thirds.size(); ++i)
        ThirdBox->setItemText(i, thirds[i]);
    CentredBox->setText(tr("居中"));
    zoomCaption_->setText(tr("缩放"));
    ZoomBox->setItemText(0, tr("适应窗口"));
    ZoomBox->setToolTip(tr("Ctrl + 滚轮、+ 和 − 缩放；拖动平移"));
    ViewMenu->setTitle(tr("视图"));
    PresentationAction->setText(tr("演示模式（大字、深色背景）"));
    FullScreenAction->setText(tr("全屏"));
    FitAction->setText(tr("适应窗口"));
    OneToOneAction->setText(QStringLiteral("1:1"));
    ZoomInAction->setText(tr("放大"));
    ZoomOutAction->setText(tr("缩小"));
    LinkNote->setText(tr("结果由缩放得到：各窗格按相对位置对应，十字线标在结果像素取自的原图像素上；各图仍以相同倍数、"
                         "正方形像素显示。"));
    toolCaption_->setText(tr("工具"));
    const QStringList tools{tr("平移"), tr("线段"), tr("矩形"), tr("椭圆")};
    for (int i = 0; i < tools.size(); ++i)
        ToolBox->setItemText(i, tools[i]);
    ToolBox->setToolTip(
        tr("在任一窗格中拖动，画出的形状在所有窗格的同一位置显示：线段给出剖面图，矩形和椭圆给出区域统计"));
    CropButton->setText(tr("裁剪为原图"));
    CropButton->setToolTip(tr("所选矩形成为新的原图（crop）"));
    DistanceLabel->setText(DistanceText());
    DistanceLabel->setToolTip(
        tr("总体，括号中依次为红、绿、蓝通道；PSNR 的峰值为 255；SSIM 用 11 × 11 高斯窗口（σ = 1.5）"));
    SourceHistogramCaption->setText(tr("原图直方图"));
    ResultHistogramCaption->setText(tr("结果直方图"));
    // The captions and readout are built from translated texts as well.
    WriteCaptions();
    ReadoutLabel->setText(ReadoutText());
}

// A window manager may enter or leave full screen itself; the action's check follows that.
void CompareWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    else if (event->type() == QEvent::WindowStateChange)
        FullScreenAction->setChecked(isFullScreen());
    QWidget::changeEvent(event);
}

void CompareWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // While hidden, changes only set flags; the work is done here once, when the window shows
    // again.
    if (recordChanged_ || sourceStale_ || resultStale_ || thirdStale_)
        Refresh();
}

void CompareWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Taller than wide, the panes stack from top to bottom.
    panesLayout_->setDirection(height() > width() ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

// Only marks the picture; it is read again at the next Refresh.
void CompareWindow::SourceChanged() { sourceStale_ = true; }

void CompareWindow::ResultChanged() { resultStale_ = true; }

// Measurement windows are remeasured only while visible, and the compare window itself refreshes
// only when visible, otherwise at its next showing.
void CompareWindow::FollowStore()
{
    // The measurement windows measure the same line or region anew.
    if (profile_ && profile_->isVisible())
        profile_->Remeasure();
    if (statistics_ && statistics_->isVisible())
        statistics_->Remeasure();
    // The captions read the session record, which changes with every command.
    recordChanged_ = true;
    if (isVisible())
        refreshTimer_->start();
}

// The previewed command changes the result caption and the traced origins, so it takes the same
// path as a store change.
void CompareWindow::SetPreview(std::optional<Invocation> look)
{
    preview_ = std::move(look);
    FollowStore();
}

void CompareWindow::Refresh()
{
    // A direct call cancels any pending timer, so the work is not done twice.
    refreshTimer_->stop();
    try {
        if (sourceStale_) {
            const Bitmap& picture = store_.SourcePicture();
            // The window keeps its own copy of each picture; the panes' images point into source_
            // and result_.
            source_.Assign(picture.Width(), picture.Height(), picture.Data());
            SourcePane->SetPicture(ImageOf(source_));
            SourceHistogram->SetCounts(CountPictureHistogram(source_));
        }
        if (resultStale_) {
            const Bitmap& picture = store_.ResultPicture();
            result_.Assign(picture.Width(), picture.Height(), picture.Data());
            ResultPane->SetPicture(ImageOf(result_));
            // An empty result has no histogram.
            ResultHistogram->SetCounts(result_.IsEmpty() ? std::nullopt
                                                         : std::optional(CountPictureHistogram(result_)));
        }
        // Traced on every Refresh, as the record changes with each command; a previewed command is
        // shown on top.
        origins_ = TracePictureOrigins(record_);
        if (preview_)
            origins_.ShowLook(*preview_);
        recordChanged_ = false;
        // The link is compared with the previous one before it replaces it: changed pictures or a
        // changed link make the third picture stale.
        const PaneLink link(origins_.ResultLinkRule(), source_.Width(), source_.Height(), result_.Width(),
                            result_.Height());
        // The spectrum follows every command that changes a picture.
        thirdStale_ |= sourceStale_ || resultStale_ || !(link == resultLink_);
        resultLink_ = link;
        // The distance is measured again only when a picture changed.
        if (sourceStale_ || resultStale_)
            distance_ = MeasurePictureDistance(source_, result_);
        sourceStale_ = false;
        resultStale_ = false;
        if (thirdStale_)
            BuildThirdPicture();
    } catch (const std::bad_alloc&) {
        // Shown again at the next change, when memory may have come back.
        sourceStale_ = resultStale_ = thirdStale_ = true;
        // The panes drop their images before source_ and result_, whose buffers those images point
        // into, are reset; all flags stay set so the next Refresh tries everything again.
        for (ComparePane* pane : Panes())
            pane->SetPicture({});
        source_ = Bitmap();
        result_ = Bitmap();
        difference_ = {};
        spectrum_.reset();
    }
    // Run after success and failure alike, so captions, distance and crop match whatever is held
    // now.
    WriteCaptions();
    DistanceLabel->setText(DistanceText());
    // A new source size changes how the selection clips.
    CropButton->setEnabled(CropSelection().has_value());
    emit SelectionChanged();
    // Picture sizes may have changed, and with them the fit zoom and frames.
    UpdateFrames();
}

CompareWindow::Tool CompareWindow::CurrentTool() const
{
    return static_cast<Tool>(std::max(0, ToolBox->currentIndex()));
}

void CompareWindow::SetTool(Tool tool) { ToolBox->setCurrentIndex(static_cast<int>(tool)); }

// Made once and kept; its parent is this window's parent when there is one, else this window.
ProfileWindow* CompareWindow::Profile()
{
    // Beside the main window, as its other windows open, not over this one.
    if (!profile_)
        profile_ = new ProfileWindow(store_, parentWidget() ? parentWidget() : this);
    return profile_;
}

RegionStatisticsWindow* CompareWindow::Statistics()
{
    if (!statistics_)
        statistics_ = new RegionStatisticsWindow(store_, parentWidget() ? parentWidget() : this);
    return statistics_;
}

void CompareWindow::ShowProfile(MeasurePoint from, MeasurePoint to, MeasuredPicture of)
{
    Profile()->Measure(from, to, of);
    profile_->show();
    profile_->raise();
}

// The shape stays on every pane as the selection until another one is drawn.
void CompareWindow::Select(PaneShape shape, MeasuredPicture of)
{
    selection_ = shape;
    selectionOf_ = of;
    for (ComparePane* pane : Panes())
        pane->SetShape(shape);
    CropButton->setEnabled(CropSelection().has_value());
    emit SelectionChanged();
    // A line opens the profile; a rectangle or ellipse opens region statistics.
    if (shape.kind == PaneShape::Kind::Line) {
        // A click without a drag draws no line: nothing to measure.
        if (!(shape.from == shape.to))
            ShowProfile({shape.from.x, shape.from.y}, {shape.to.x, shape.to.y}, of);
        return;
    }
    // Corners are inclusive, so width and height add one. Example: from (5, 2) to (1, 7) gives x
    // 1, y 2, width 5, height 6.
    const MeasureRegion region{std::min(shape.from.x, shape.to.x), std::min(shape.from.y, shape.to.y),
                               std::abs(shape.to.x - shape.from.x) + 1, std::abs(shape.to.y - shape.from.y) + 1,
                               shape.kind == PaneShape::Kind::Ellipse ? RegionShape::Ellipse : RegionShape::Rectangle};
    Statistics()->Measure(region, of);
    statistics_->show();
    statistics_->raise();
}

std::optional<CropParams> CompareWindow::CropSelection() const
{
    // Only a rectangle can be cropped.
    if (!selection_ || selection_->kind != PaneShape::Kind::Rectangle)
        return std::nullopt;
    // Clipped to the source here, so the crop's line says what it keeps.
    const int x0 = std::max(0, std::min(selection_->from.x, selection_->to.x));
    const int y0 = std::max(0, std::min(selection_->from.y, selection_->to.y));
    // The corners are inclusive, so the right and bottom limits are one past them. Example: (-3,
    // 4) to (10, 9) on an 8-wide source gives x 0 to 8 and y 4 to 10, so a crop of 8 × 6; a
    // rectangle wholly off the source gives none.
    const int x1 = std::min(source_.Width(), std::max(selection_->from.x, selection_->to.x) + 1);
    const int y1 = std::min(source_.Height(), std::max(selection_->from.y, selection_->to.y) + 1);
    if (x0 >= x1 || y0 >= y1)
        return std::nullopt;
    return CropParams{x0, y0, x1 - x0, y1 - y0};
}

QString CompareWindow::DistanceText() const
{
    // Pictures that cannot be compared show dashes in every value.
    if (!distance_.comparable)
        return tr("结果与原图：大小不同\nMSE -\nPSNR -\nSSIM -");
    // Rounded to 1/scale before formatting. Example: an MSE of 12.3456 at scale 100 gives 12.35.
    const auto rounded = [](double value, double scale) {
        return QString::fromStdString(MeasureNumber(std::round(value * scale) / scale));
    };
    // An infinite PSNR shows as ∞, and a missing SSIM as a dash.
    const auto psnr = [&](double value) { return std::isinf(value) ? QStringLiteral("∞") : rounded(value, 100); };
    const auto ssim = [&](const std::optional<double>& value) {
        return value ? rounded(*value, 10000) : QStringLiteral("-");
    };
    // Each arg fills the lowest-numbered placeholder left, so the order of the calls below decides
    // where each value goes: overall MSE, then each channel's, then PSNR, then SSIM in the same
    // order.
    QString text = tr("结果与原图\nMSE %1（%2、%3、%4）\nPSNR %5 dB（%6、%7、%8）\nSSIM %9（%10、%11、%12）");
    text = text.arg(rounded(distance_.overall.mse, 100));
    for (const DistanceValues& channel : distance_.channels)
        text = text.arg(rounded(channel.mse, 100));
    text = text.arg(psnr(distance_.overall.psnr));
    for (const DistanceValues& channel : distance_.channels)
        text = text.arg(psnr(channel.psnr));
    text = text.arg(ssim(distance_.overall.ssim));
    for (const DistanceValues& channel : distance_.channels)
        text = text.arg(ssim(channel.ssim));
    return text;
}

ViewOptions CompareWindow::SpectrumOptions() const
{
    // Centred or stored order follows the checkbox.
    ViewOptions options;
    options.centred = CentredBox->isChecked();
    // The coefficients while the result holds them, else the kept spectrum.
    options.source =
        ViewSourceReady(store_, ViewSource::Coefficients) ? ViewSource::Coefficients : ViewSource::Spectrum;
    return options;
}

void CompareWindow::BuildThirdPicture()
{
    // The flag and both kept pictures are cleared first, so only the chosen kind holds data
    // afterwards.
    thirdStale_ = false;
    difference_ = {};
    spectrum_.reset();
    switch (ThirdShown()) {
    case Third::None: ThirdPane->SetPicture({}); break;
    case Third::Difference:
        difference_ = BuildDifference(source_, result_, resultLink_);
        ThirdPane->SetPicture(ImageOf(difference_.image));
        break;
    case Third::Spectrum: {
        const ViewOptions options = SpectrumOptions();
        // A stale kept spectrum is not drawn; the pane stays empty and the caption says why.
        if (ViewSourceReady(store_, options.source) &&
            !(options.source == ViewSource::Spectrum && SpectrumIsStale(store_)))
            spectrum_ = BuildSpectrumView(store_, options);
        ThirdPane->SetPicture(spectrum_ ? ImageOf(spectrum_->image) : QImage());
        break;
    }
    }
}

void CompareWindow::WriteCaptions()
{
    QString source;
    switch (origins_.source) {
    case PictureOrigins::Source::BuiltIn:
        source = tr("原图：内置起始图像，%1 × %2").arg(source_.Width()).arg(source_.Height());
        break;
    case PictureOrigins::Source::Opened:
        source = tr("原图：%1，%2 × %3")
                     .arg(QFileInfo(QString::fromStdString(origins_.openedPath)).fileName())
                     .arg(source_.Width())
                     .arg(source_.Height());
        break;
    case PictureOrigins::Source::TakenOver:
        source = origins_.takenOverLine.empty()
                     ? tr("原图：接收的内置起始结果图像，%1 × %2").arg(source_.Width()).arg(source_.Height())
                     : tr("原图：接收的结果（%1），%2 × %3")
                           .arg(QString::fromStdString(origins_.takenOverLine))
                           .arg(source_.Width())
                           .arg(source_.Height());
        break;
    case PictureOrigins::Source::Cropped:
        source = tr("原图：裁剪（%1），%2 × %3")
                     .arg(QString::fromStdString(origins_.croppedLine))
                     .arg(source_.Width())
                     .arg(source_.Height());
        break;
    }
    // The captions are ElidedLabels, as the constructor makes them.
    static_cast<ElidedLabel*>(SourceCaption)->SetFullText(source);

    QString result;
    const QString line = QString::fromStdString(origins_.resultLine);
    // A preview takes precedence over every other result caption.
    if (preview_)
        result = tr("预览：%1").arg(line);
    else if (origins_.resultLine.empty())
        result = tr("结果：内置起始图像，%1 × %2").arg(result_.Width()).arg(result_.Height());
    else if (result_.IsEmpty())
        result = tr("结果来自：%1（空图像）").arg(line);
    else if (origins_.resultFromEarlierSource)
        result = tr("结果来自：%1（之前的原图）").arg(line);
    else
        result = tr("结果来自：%1").arg(line);
    static_cast<ElidedLabel*>(ResultCaption)->SetFullText(result);

    QString third;
    if (ThirdShown() == Third::Difference) {
        // The difference is scaled so that its largest value shows as 255. Example: a largest
        // difference of 51 is shown × 5.
        if (result_.IsEmpty())
            third = tr("差值：没有结果图像");
        else if (difference_.largest == 0)
            third = tr("差值 |结果 − 原图|：两图处处相同");
        else
            third = tr("差值 |结果 − 原图| × 255/%1（最大差值 %1）").arg(difference_.largest);
    } else if (ThirdShown() == Third::Spectrum) {
        const ViewOptions options = SpectrumOptions();
        const int w = spectrum_ ? spectrum_->image.width : 0;
        const int h = spectrum_ ? spectrum_->image.height : 0;
        // With no spectrum the caption tells whether an FFT is missing or belongs to an earlier
        // picture.
        if (!spectrum_)
            third =
                store_.FftDone == 0 ? tr("没有频谱：请先进行 FFT。") : tr("保存的频谱属于先前的图像：请重新进行 FFT。");
        else if (options.source == ViewSource::Coefficients)
            third = (store_.CoefficientsHeld == TransformFlag::Dct ? tr("DCT 系数 ln(1+|c|)，%1 × %2")
                                                                   : tr("Walsh 系数 ln(1+|c|)，%1 × %2"))
                        .arg(w)
                        .arg(h);
        else
            third = (options.centred ? tr("FFT 频谱 ln(1+|F|)，居中，%1 × %2")
                                     : tr("FFT 频谱 ln(1+|F|)，按存储顺序，%1 × %2"))
                        .arg(w)
                        .arg(h);
    }
    static_cast<ElidedLabel*>(ThirdCaption)->SetFullText(third);
    // The note is shown only when the panes are linked by relative position.
    LinkNote->setVisible(resultLink_.Rule() == PaneLinkRule::RelativePosition);
}

PaneLink CompareWindow::LinkOf(const ComparePane* pane) const
{
    const int w = source_.Width();
    const int h = source_.Height();
    // The difference pane is linked to the source as the result is; it is built with resultLink_
    // as well.
    if (pane == ResultPane || (pane == ThirdPane && ThirdShown() == Third::Difference))
        return resultLink_;
    // The spectrum pane shares the source's coordinates, scaled by nothing but its own size.
    if (pane == ThirdPane) {
        const QImage& picture = ThirdPane->Picture();
        return PaneLink(PaneLinkRule::SameCoordinates, w, h, picture.width(), picture.height());
    }
    // The source pane is its own coordinates.
    return PaneLink(PaneLinkRule::SameCoordinates, w, h, w, h);
}

void CompareWindow::UpdateFrames()
{
    const auto shown = [this](const ComparePane* pane) { return pane != ThirdPane || ThirdShown() != Third::None; };
    // Fitted, the zoom is the smallest fit zoom of the shown panes that have pictures, capped at
    // MaximumCompareZoom, and 1 when none has a picture.
    if (fitted_) {
        double zoom = MaximumCompareZoom;
        bool any = false;
        for (const ComparePane* pane : Panes()) {
            const QImage& picture = pane->Picture();
            if (!shown(pane) || picture.isNull())
                continue;
            zoom = std::min(zoom, FitZoom(pane->width(), pane->height(), picture.width(), picture.height()));
            any = true;
        }
        zoom_ = any ? zoom : 1.0;
    }
    // Fitted, each picture sits in its pane's middle; otherwise centre_, in source coordinates, is
    // mapped through each pane's link so that all panes show the same place.
    for (ComparePane* pane : Panes()) {
        const QImage& picture = pane->Picture();
        const PaneLink link = LinkOf(pane);
        // Fitted, every picture sits in the middle of its pane.
        const double x = fitted_ ? picture.width() / 2.0 : link.PaneX(centre_.x());
        const double y = fitted_ ? picture.height() / 2.0 : link.PaneY(centre_.y());
        // The device pixel ratio is passed on to CentredFrame with the pane's size, centre and
        // zoom.
        pane->SetFrame(CentredFrame(pane->width(), pane->height(), x, y, zoom_, pane->devicePixelRatioF()));
    }
    // New frames move every crosshair on the pane.
    UpdateCrosshairs();
}

void CompareWindow::LeaveFit(const ComparePane* anchor)
{
    // Only the first step away from fit sets the centre; later steps keep it.
    if (!fitted_)
        return;
    fitted_ = false;
    // What the anchor pane shows in its middle stays there.
    const PaneLink link = LinkOf(anchor);
    const QImage& picture = anchor->Picture();
    // The anchor pane's middle becomes the centre, so the view does not jump as it leaves fit.
    centre_ = {link.SourceX(picture.width() / 2.0), link.SourceY(picture.height() / 2.0)};
}

void CompareWindow::KeepCentreOnPictures()
{
    // The largest extent of the pictures in source coordinates, starting from the source's own
    // size.
    double right = source_.Width();
    double bottom = source_.Height();
    for (const ComparePane* pane : Panes()) {
        const PaneLink link = LinkOf(pane);
        right = std::max(right, link.SourceX(pane->Picture().width()));
        bottom = std::max(bottom, link.SourceY(pane->Picture().height()));
    }
    // The centre can reach a picture's edge but not beyond it, so a pan or zoom always leaves some
    // picture in view.
    centre_ = {std::clamp(centre_.x(), 0.0, right), std::clamp(centre_.y(), 0.0, bottom)};
}

void CompareWindow::ShowZoomInBox()
{
    int index = 0;
    // Fitted, or at a zoom that is not exactly a step, the box shows item 0.
    if (!fitted_)
        for (std::size_t k = 0; k < CompareZoomSteps.size(); ++k)
            if (CompareZoomSteps[k] == zoom_)
                index = static_cast<int>(k) + 1;
    // Blocked, so setting the index sends no signal back.
    const QSignalBlocker blocker(ZoomBox);
    ZoomBox->setCurrentIndex(index);
}

void CompareWindow::SetZoom(double zoom)
{
    // The nearest step: the box names every zoom the panes can have.
    double nearest = CompareZoomSteps.front();
    // Nearest by ratio, not by difference. Example: for zoom 3 between steps 2 and 4, |ln 1.5| ≈
    // 0.41 and |ln 4/3| ≈ 0.29, so 4 is chosen; on a tie the earlier step stays.
    for (const double step : CompareZoomSteps)
        if (std::abs(std::log(step / zoom)) < std::abs(std::log(nearest / zoom)))
            nearest = step;
    // Leaves fit about the source pane's middle.
    LeaveFit(SourcePane);
    zoom_ = nearest;
    ShowZoomInBox();
    UpdateFrames();
}

void CompareWindow::FitToPanes()
{
    fitted_ = true;
    ShowZoomInBox();
    UpdateFrames();
}

void CompareWindow::StepZoom(int steps)
{
    // Keys zoom about the middle of the source pane.
    ZoomAbout(SourcePane, QPointF(SourcePane->width() / 2.0, SourcePane->height() / 2.0), steps);
}

void CompareWindow::ZoomAbout(const ComparePane* pane, QPointF position, int steps)
{
    // The cursor's picture point is read from the frame before the zoom changes.
    const PaneFrame before = pane->Frame();
    const double x = before.PictureX(position.x());
    const double y = before.PictureY(position.y());
    LeaveFit(pane);
    // Starting from zoom_, which while fitted holds the fit zoom.
    zoom_ = SteppedZoom(zoom_, steps);
    // The picture point under the cursor stays under it.
    const PaneLink link = LinkOf(pane);
    // The new centre is the cursor's picture point plus its offset from the pane's middle at the
    // new zoom. Example: pane width 400, cursor x 100 over picture x 50, new zoom 2: centre x is
    // 50 + (200 − 100) / 2 = 100.
    centre_ = {link.SourceX(x + (pane->width() / 2.0 - position.x()) / zoom_),
               link.SourceY(y + (pane->height() / 2.0 - position.y()) / zoom_)};
    KeepCentreOnPictures();
    ShowZoomInBox();
    UpdateFrames();
}

void CompareWindow::PanBy(const ComparePane* pane, QPointF delta)
{
    // Leaving fit here switches the zoom box away from its fit item.
    LeaveFit(pane);
    ShowZoomInBox();
    const PaneLink link = LinkOf(pane);
    // The drag is divided by the zoom to give picture pixels in that pane's coordinates, then
    // mapped back to the source. Example: at zoom 4 a drag of 40 to the right moves the centre 10
    // pixels left.
    centre_ = {link.SourceX(link.PaneX(centre_.x()) - delta.x() / zoom_),
               link.SourceY(link.PaneY(centre_.y()) - delta.y() / zoom_)};
    KeepCentreOnPictures();
    UpdateFrames();
}

void CompareWindow::Hover(const ComparePane* pane, QPointF position)
{
    // Both are kept so that UpdateCrosshairs can redraw them when frames or pictures change under
    // a resting cursor.
    hoveredPane_ = pane;
    hoveredPixel_ = pane->PixelAt(position);
    UpdateCrosshairs();
}

void CompareWindow::UpdateCrosshairs()
{
    const PaneLink from = hoveredPane_ ? LinkOf(hoveredPane_) : PaneLink();
    // A pixel off its picture (the pictures changed under a resting cursor) has no crosshair.
    const bool onPicture = hoveredPane_ && hoveredPixel_ && hoveredPixel_->x < hoveredPane_->Picture().width() &&
                           hoveredPixel_->y < hoveredPane_->Picture().height();
    // The hovered pixel in source coordinates, through which every other pane finds its own.
    const std::optional<PixelPoint> source = onPicture ? from.SourcePixel(*hoveredPixel_) : std::nullopt;
    for (ComparePane* pane : Panes()) {
        std::optional<PixelPoint> pixel;
        const PaneLink link = LinkOf(pane);
        // A pane linked like the hovered one takes the hovered pixel as it is; the others get it
        // mapped from the source.
        if (onPicture && (pane == hoveredPane_ || link == from))
            pixel = hoveredPixel_;
        else if (source)
            pixel = link.PanePixel(*source);
        pane->SetCrosshair(pixel);
    }
    // The readout follows the crosshairs.
    ReadoutLabel->setText(ReadoutText());
}

QString CompareWindow::ReadoutText() const
{
    const auto values = [](const QString& format, PixelPoint pixel, std::uint32_t colour) {
        return format.arg(pixel.x)
            .arg(pixel.y)
            .arg(Bitmap::Red(colour))
            .arg(Bitmap::Green(colour))
            .arg(Bitmap::Blue(colour));
    };
    // Always three lines; the third is empty when there is no third pane.
    QStringList lines;
    const std::optional<PixelPoint> source = SourcePane->Crosshair();
    // Each line checks that the crosshair lies inside its picture before reading a pixel.
    lines << (source && source_.Contains(source->x, source->y)
                  ? values(tr("原图 (%1, %2)  红 %3  绿 %4  蓝 %5"), *source, source_.Pixel(source->x, source->y))
                  : tr("原图 —"));
    const std::optional<PixelPoint> result = ResultPane->Crosshair();
    lines << (result && result_.Contains(result->x, result->y)
                  ? values(tr("结果 (%1, %2)  红 %3  绿 %4  蓝 %5"), *result, result_.Pixel(result->x, result->y))
                  : tr("结果 —"));
    const std::optional<PixelPoint> third = ThirdPane->Crosshair();
    if (ThirdShown() == Third::Difference) {
        // The difference is read afresh at the crosshair, not taken from the scaled picture.
        const std::optional<std::array<int, 3>> d =
            third ? DifferenceAt(source_, result_, resultLink_, *third) : std::nullopt;
        lines << (d ? tr("差值 (%1, %2)  红 %3  绿 %4  蓝 %5")
                          .arg(third->x)
                          .arg(third->y)
                          .arg((*d)[0])
                          .arg((*d)[1])
                          .arg((*d)[2])
                    : tr("差值 —"));
    } else if (ThirdShown() == Third::Spectrum) {
        if (third && spectrum_ && third->x < spectrum_->image.width && third->y < spectrum_->image.height) {
            const ViewOptions options = SpectrumOptions();
            std::array<double, 3> magnitudes{};
            Readout readout;
            // Read for each of the three channels; u and v are taken from the last channel's
            // readout.
            for (int k = 0; k < 3; ++k) {
                readout = ReadoutAt(store_, options, k, third->x, third->y);
                magnitudes[static_cast<std::size_t>(k)] = readout.magnitude;
            }
            lines << tr("频谱 (%1, %2)  u = %3, v = %4  |F| 红 %5  绿 %6  蓝 %7")
                         .arg(third->x)
                         .arg(third->y)
                         .arg(readout.u)
                         .arg(readout.v)
                         .arg(QString::number(magnitudes[0], 'g', 6), QString::number(magnitudes[1], 'g', 6),
                              QString::number(magnitudes[2], 'g', 6));
        } else {
            lines << tr("频谱 —");
        }
    } else {
        lines << QString();
    }
    return lines.join('\n');
}
