/*
 * Shows the spectrum or transform coefficients kept in the store as a zoomable picture, with its
 * value range, a readout of the entry under the cursor, optional filter aids and a frequency-mask
 * editor. FrequencyViewWindow reads the view options from its boxes, builds the picture with
 * BuildSpectrumView in Refresh and gives FrequencyCanvas a copy; ApplyZoom then sizes the canvas
 * and lays the aids and the mask overlay over it again. The canvas turns mouse positions into
 * entry pixels and emits them. The window turns those into centred mask points, keeps a draft
 * shape while a drag lasts and hands it to MaskPanel on release. The mask's tint is cached by its
 * parameters and size.
 */
#include "desktop/windows/FrequencyViewWindow.h"

#include "desktop/windows/MaskEditorPanel.h"

#include "desktop/messages/FileMessages.h"
#include "engine/core/PictureStore.h"
#include "qtio/PictureLoader.h"
#include "desktop/platform/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Three channels become RGB888, anything else gray; each row is width × channels bytes with no
// padding, e.g. 5 entries of RGB take 15 bytes.
QImage ToQImage(const ByteImage& picture)
{
    const QImage::Format format = picture.channels == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8;
    // A deep copy: the view keeps its own pixels.
    return QImage(picture.bytes.data(), picture.width, picture.height, picture.width * picture.channels, format).copy();
}

// Six significant digits, e.g. 1234567 reads 1.23457e+06.
QString Number(double value) { return QString::number(value, 'g', 6); }

// The vertical bar from the low end (bottom, black) to the high end (top).
class ColourBar : public QWidget {
public:
    explicit ColourBar(QWidget* parent) : QWidget(parent) { setFixedWidth(18); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The gradient runs from the bottom edge (stop 0, black) up to the top (stop 1, white).
        // The fill is inset 2 px on each side, and the outline takes one more pixel off the right
        // and bottom so its 1-px pen stays inside the widget.
        QLinearGradient gradient(0, height(), 0, 0);
        gradient.setColorAt(0, Qt::black);
        gradient.setColorAt(1, Qt::white);
        painter.fillRect(rect().adjusted(2, 0, -2, 0), gradient);
        painter.setPen(Qt::gray);
        painter.drawRect(rect().adjusted(2, 0, -3, -1));
    }
};

} // namespace

// Tracking is on so plain moves, without a button held, report the entry under the cursor.
FrequencyCanvas::FrequencyCanvas(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void FrequencyCanvas::SetImage(QImage image)
{
    image_ = std::move(image);
    update();
}

// Zoom 0 fits the picture: it takes the smaller of the two ratios, never below 1/64. E.g. 512 ×
// 256 into 300 × 300 gives min(0.586, 1.17) = 0.586 and a 300 × 150 canvas. A positive zoom is a
// whole scale. Without an image the canvas just fills the room given.
void FrequencyCanvas::SetZoom(int zoom, QSize fitInto)
{
    if (image_.isNull()) {
        resize(fitInto);
        return;
    }
    if (zoom > 0)
        scale_ = zoom;
    else
        scale_ = std::max(std::min(static_cast<double>(fitInto.width()) / image_.width(),
                                   static_cast<double>(fitInto.height()) / image_.height()),
                          1.0 / 64);
    resize(std::max(1, static_cast<int>(std::ceil(image_.width() * scale_))),
           std::max(1, static_cast<int>(std::ceil(image_.height() * scale_))));
    update();
}

std::optional<QPoint> FrequencyCanvas::PixelAt(QPointF position) const
{
    // Negatives are turned away before the cast, since truncation toward zero would turn -0.5 into
    // entry 0.
    if (image_.isNull() || position.x() < 0 || position.y() < 0)
        return std::nullopt;
    const int x = static_cast<int>(position.x() / scale_);
    const int y = static_cast<int>(position.y() / scale_);
    if (x >= image_.width() || y >= image_.height())
        return std::nullopt;
    return QPoint(x, y);
}

// The zone picture is rebuilt only when it is turned on or off or, while wanted, when the aids,
// the centring or the image size change; otherwise the last one is kept.
void FrequencyCanvas::SetAids(std::optional<SpectrumAids> aids, bool centredView)
{
    const bool zonesWanted = aids && aids->zones && !image_.isNull();
    const bool zonesChanged =
        zonesWanted != !zones_.isNull() ||
        (zonesWanted && (aids_ != aids || centredView_ != centredView || zones_.size() != image_.size()));
    aids_ = std::move(aids);
    centredView_ = centredView;
    if (zonesChanged) {
        zones_ = QImage();
        if (zonesWanted) {
            // Near, middle and far, each a light tint over the picture.
            const QRgb tints[] = {qRgba(0, 120, 255, 70), qRgba(255, 200, 0, 60), qRgba(255, 0, 96, 70)};
            const int w = image_.width();
            const int h = image_.height();
            // Each value of the map indexes the three tints, so it must be 0, 1 or 2, laid out row
            // by row.
            const std::vector<std::uint8_t> map = ZoneMap(w, h, aids_->distance, centredView_);
            zones_ = QImage(w, h, QImage::Format_ARGB32);
            for (int y = 0; y < h; ++y) {
                // ARGB32 keeps one 32-bit QRgb per pixel, so a scan line can be written as an
                // array of them.
                auto* row = reinterpret_cast<QRgb*>(zones_.scanLine(y));
                for (int x = 0; x < w; ++x)
                    row[x] = tints[map[static_cast<std::size_t>(y) * w + x]];
            }
        }
    }
    update();
}

// Empty without aids or a picture; otherwise the arcs at the canvas's current scale.
std::vector<DistanceArc> FrequencyCanvas::Arcs() const
{
    if (!aids_ || image_.isNull())
        return {};
    return SpectrumAidArcs(*aids_, image_.width(), image_.height(), centredView_, scale_);
}

void FrequencyCanvas::paintEvent(QPaintEvent*)
{
    if (image_.isNull())
        return;
    QPainter painter(this);
    // Without smoothing, each entry is enlarged as a sharp block.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRectF whole(0, 0, image_.width() * scale_, image_.height() * scale_);
    painter.drawImage(whole, image_);
    if (mask_)
        PaintMask(painter);
    // The mask overlay above is drawn even when there are no aids.
    if (!aids_)
        return;
    if (!zones_.isNull())
        painter.drawImage(whole, zones_);
    painter.setRenderHint(QPainter::Antialiasing);
    // The first distance (D0, M/4) yellow, the second (D1, 3M/4) cyan, over a
    // dark edge that shows on white.
    for (std::size_t i = 0; i < aids_->radii.size(); ++i) {
        const QColor colour = i == 0 ? QColor(255, 230, 0) : QColor(0, 230, 255);
        for (const DistanceArc& arc :
             DistanceArcs(aids_->radii[i], image_.width(), image_.height(), aids_->distance, centredView_, scale_)) {
            // The clip is saved and restored for each arc, so one arc's clip never cuts the next.
            painter.save();
            painter.setClipRect(QRectF(QPointF(arc.clipLeft, arc.clipTop), QPointF(arc.clipRight, arc.clipBottom)));
            // The dark 3-px pen goes first, then the coloured line over it.
            for (const QPen& pen : {QPen(QColor(0, 0, 0, 160), 3), QPen(colour, 1.5)}) {
                painter.setPen(pen);
                painter.drawEllipse(QPointF(arc.centreX, arc.centreY), arc.radius, arc.radius);
            }
            painter.restore();
        }
    }
}

void FrequencyCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (const std::optional<QPoint> pixel = PixelAt(event->position()))
        emit PixelHovered(*pixel);
    // A drag keeps reporting outside the picture, clamped to its edge, while hovering reports only
    // inside it.
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        emit PixelDragged(ClampedPixel(event->position()));
}

void FrequencyCanvas::mousePressEvent(QMouseEvent* event)
{
    // Other buttons, or a press with no picture, go to the base class and start no drag.
    if (event->button() != Qt::LeftButton || image_.isNull())
        return QWidget::mousePressEvent(event);
    dragging_ = true;
    emit PixelPressed(ClampedPixel(event->position()));
}

void FrequencyCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left release ending a drag started here is reported.
    if (event->button() != Qt::LeftButton || !dragging_)
        return QWidget::mouseReleaseEvent(event);
    dragging_ = false;
    emit PixelReleased(ClampedPixel(event->position()));
}

QPoint FrequencyCanvas::ClampedPixel(QPointF position) const
{
    // Floor rather than truncation, then clamped. At scale 2, x = -3 gives floor(-1.5) = -2 and
    // then 0; x = 1000 on a 100-wide picture gives 99.
    const int x = static_cast<int>(std::floor(position.x() / scale_));
    const int y = static_cast<int>(std::floor(position.y() / scale_));
    return QPoint(std::clamp(x, 0, std::max(0, image_.width() - 1)),
                  std::clamp(y, 0, std::max(0, image_.height() - 1)));
}

void FrequencyCanvas::SetMaskOverlay(std::optional<MaskOverlay> overlay)
{
    mask_ = std::move(overlay);
    update();
}

// Called only while mask_ is set: the tint first, then each shape's outline, clipped to the
// picture.
void FrequencyCanvas::PaintMask(QPainter& painter) const
{
    const QRectF whole(0, 0, image_.width() * scale_, image_.height() * scale_);
    if (!mask_->tint.isNull())
        painter.drawImage(whole, mask_->tint);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(whole);
    const int w = image_.width();
    const int h = image_.height();
    // The centre of centred entry (u, v) on the canvas.
    const auto at = [&](MaskPoint p) { return QPointF((p.u + w / 2 + 0.5) * scale_, (p.v + h / 2 + 0.5) * scale_); };
    const auto outline = [&](const MaskShape& shape, const QPen& pen) {
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        switch (shape.kind) {
        case MaskShapeKind::Circle:
            painter.drawEllipse(at(shape.points[0]), shape.radius * scale_, shape.radius * scale_);
            break;
        case MaskShapeKind::Ring:
            painter.drawEllipse(at(shape.points[0]), shape.radius * scale_, shape.radius * scale_);
            painter.drawEllipse(at(shape.points[0]), shape.innerRadius * scale_, shape.innerRadius * scale_);
            break;
        case MaskShapeKind::Rectangle: {
            // The rectangle runs from cell centre to cell centre, widened by half a cell each way
            // so both corner entries lie wholly inside.
            const QPointF half(0.5 * scale_, 0.5 * scale_);
            const QPointF a = at(shape.points[0]);
            const QPointF b = at(shape.points[1]);
            painter.drawRect(QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())) - half,
                                    QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())) + half));
            break;
        }
        case MaskShapeKind::Brush: {
            QPolygonF stroke;
            for (MaskPoint p : shape.points)
                stroke << at(p);
            QPen wide = pen;
            // The stroke is as wide as the brush's diameter on screen (at least 1 px) and
            // translucent, so the picture shows through.
            wide.setWidthF(std::max(1.0, 2 * shape.radius * scale_));
            wide.setCapStyle(Qt::RoundCap);
            wide.setJoinStyle(Qt::RoundJoin);
            QColor colour = pen.color();
            colour.setAlpha(90);
            wide.setColor(colour);
            painter.setPen(wide);
            painter.drawPolyline(stroke);
            break;
        }
        }
    };
    // Negates every point, reflecting the shape through (0, 0); the radii stay as they are.
    const auto mirrored = [](MaskShape shape) {
        for (MaskPoint& p : shape.points)
            p = {-p.u, -p.v};
        return shape;
    };
    for (std::size_t i = 0; i < mask_->shapes.size(); ++i) {
        const MaskShape& shape = mask_->shapes[i];
        // The selected shape gets the wider pens; removing shapes are red, the others green.
        const bool selected = static_cast<int>(i) == mask_->selected;
        const QColor colour = shape.action == MaskAction::Remove ? QColor(255, 80, 80) : QColor(80, 255, 120);
        for (const QPen& pen : {QPen(QColor(0, 0, 0, 160), selected ? 4 : 3), QPen(colour, selected ? 2.5 : 1.5)})
            outline(shape, pen);
        if (mask_->symmetric) {
            QPen dashed(colour, 1.2, Qt::DashLine);
            outline(mirrored(shape), dashed);
        }
    }
    // The shape being drawn is dashed white, and its mirror dotted.
    if (mask_->draft) {
        outline(*mask_->draft, QPen(QColor(255, 255, 255), 1.5, Qt::DashLine));
        if (mask_->symmetric)
            outline(mirrored(*mask_->draft), QPen(QColor(255, 255, 255, 160), 1, Qt::DotLine));
    }
    painter.restore();
}

void FrequencyCanvas::wheelEvent(QWheelEvent* event)
{
    // Only the sign of the turn counts: one step per event, however far the wheel turned.
    const int steps = event->angleDelta().y() > 0 ? 1 : event->angleDelta().y() < 0 ? -1 : 0;
    if (steps != 0)
        emit WheelTurned(event->position(), steps);
    // Accepted even when there is no step, so the scroll area does not scroll as well.
    event->accept();
}

FrequencyViewWindow::FrequencyViewWindow(const PictureStore& store, QWidget* parent)
    : QWidget(parent, Qt::Window), store_(store)
{
    setObjectName("SpectrumView");
    PlaceWhenShown(*this);
    ChooseSavePath = [this] {
        return QFileDialog::getSaveFileName(this, tr("保存视图"), QString(), tr("PNG 图像 (*.png)"));
    };
    ShowMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };

    SourceBox = new QComboBox(this);
    SourceBox->setObjectName("SourceBox");
    // Empty items that Retranslate names by index; Options casts each index straight to its enum,
    // so the order must match ViewSource, ViewQuantity and ViewChannel.
    SourceBox->addItems(QStringList(2));
    QuantityBox = new QComboBox(this);
    QuantityBox->setObjectName("QuantityBox");
    QuantityBox->addItems(QStringList(5));
    CentredBox = new QCheckBox(this);
    CentredBox->setObjectName("CentredBox");
    CentredBox->setChecked(true);
    ChannelBox = new QComboBox(this);
    ChannelBox->setObjectName("ChannelBox");
    ChannelBox->addItems(QStringList(4));
    // Index 3 shows all three channels at once.
    ChannelBox->setCurrentIndex(3);
    ZoomBox = new QComboBox(this);
    ZoomBox->setObjectName("ZoomBox");
    // Item 0 fits the window and item n is n:1, so the index is the zoom Zoom() returns.
    ZoomBox->addItem(QString());
    for (int zoom = 1; zoom <= MaxZoom; ++zoom)
        ZoomBox->addItem(QStringLiteral("%1:1").arg(zoom));
    // Each box is as wide as its longest item in the current language.
    for (QComboBox* box : {SourceBox, QuantityBox, ChannelBox, ZoomBox})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    SaveButton = new QPushButton(this);
    SaveButton->setObjectName("SaveButton");

    StateLabel = new QLabel(this);
    StateLabel->setObjectName("StateLabel");
    RangeLabel = new QLabel(this);
    RangeLabel->setObjectName("RangeLabel");
    ReadoutLabel = new QLabel(this);
    ReadoutLabel->setObjectName("ReadoutLabel");
    ReadoutLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The entry's line and one line for each of the three channels.
    ReadoutLabel->setMinimumHeight(fontMetrics().lineSpacing() * 4 + 2);
    ReadoutLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    AidsLabel = new QLabel(this);
    AidsLabel->setObjectName("AidsLabel");
    AidsLabel->setWordWrap(true);
    AidsLabel->hide();

    Canvas = new FrequencyCanvas;
    Canvas->setObjectName("Canvas");
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(Canvas);
    // Not resizable: the canvas keeps the size SetZoom gives it, and scroll bars appear when it is
    // larger than the viewport.
    scroll_->setWidgetResizable(false);
    scroll_->setAlignment(Qt::AlignCenter);
    colourBar_ = new ColourBar(this);
    // "Fit" follows the room the picture has.
    scroll_->viewport()->installEventFilter(this);

    auto* controls = new QHBoxLayout;
    for (QWidget* widget :
         {static_cast<QWidget*>(SourceBox), static_cast<QWidget*>(QuantityBox), static_cast<QWidget*>(CentredBox),
          static_cast<QWidget*>(ChannelBox), static_cast<QWidget*>(ZoomBox), static_cast<QWidget*>(SaveButton)})
        controls->addWidget(widget);
    controls->addStretch();
    MaskPanel = new MaskEditorPanel(this);
    auto* picture = new QHBoxLayout;
    picture->addWidget(scroll_, 1);
    auto* bar = new QVBoxLayout;
    bar->addWidget(colourBar_, 1);
    picture->addLayout(bar);
    picture->addWidget(RangeLabel);
    picture->addWidget(MaskPanel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(StateLabel);
    layout->addWidget(AidsLabel);
    layout->addLayout(picture, 1);
    layout->addWidget(ReadoutLabel);
    resize(900, 600);

    for (QComboBox* box : {SourceBox, QuantityBox, ChannelBox})
        connect(box, &QComboBox::currentIndexChanged, this, &FrequencyViewWindow::Refresh);
    connect(CentredBox, &QCheckBox::toggled, this, &FrequencyViewWindow::Refresh);
    connect(ZoomBox, &QComboBox::currentIndexChanged, this, &FrequencyViewWindow::ApplyZoom);
    connect(SaveButton, &QPushButton::clicked, this, &FrequencyViewWindow::SaveView);
    // Added to the window for its shortcut and to the canvas for its context menu.
    CopyAction = new QAction(this);
    CopyAction->setObjectName("CopyAction");
    CopyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    CopyAction->setShortcutContext(Qt::WindowShortcut);
    addAction(CopyAction);
    Canvas->addAction(CopyAction);
    Canvas->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(CopyAction, &QAction::triggered, this, [this] {
        // Copies the view's own picture, not the screen at its current zoom.
        if (picture_)
            QApplication::clipboard()->setImage(ToQImage(picture_->image));
    });
    connect(Canvas, &FrequencyCanvas::PixelHovered, this, &FrequencyViewWindow::ShowReadout);
    connect(Canvas, &FrequencyCanvas::WheelTurned, this, &FrequencyViewWindow::ZoomAbout);
    connect(Canvas, &FrequencyCanvas::PixelPressed, this, &FrequencyViewWindow::PressMask);
    connect(Canvas, &FrequencyCanvas::PixelDragged, this, &FrequencyViewWindow::DragMask);
    connect(Canvas, &FrequencyCanvas::PixelReleased, this, &FrequencyViewWindow::ReleaseMask);
    connect(MaskPanel, &MaskEditorPanel::MaskChanged, this, &FrequencyViewWindow::FollowMask);
    // The tools draw on the centred spectrum: choosing one shows it so.
    connect(MaskPanel->ToolBox, &QComboBox::currentIndexChanged, this, [this](int tool) {
        // Index 0 leaves the view as it is.
        if (tool == 0)
            return;
        SourceBox->setCurrentIndex(static_cast<int>(ViewSource::Spectrum));
        CentredBox->setChecked(true);
    });
    // The items get their texts before the first Refresh builds the view.
    Retranslate();
    Refresh();
}

void FrequencyViewWindow::Retranslate()
{
    setWindowTitle(tr("频谱视图"));
    // Setting texts by index keeps each box's current choice and so triggers no Refresh.
    const auto setItems = [](QComboBox* box, const QStringList& texts) {
        for (int i = 0; i < texts.size(); ++i)
            box->setItemText(i, texts[i]);
    };
    setItems(SourceBox, {tr("FFT 频谱"), tr("DCT / Walsh 系数")});
    setItems(QuantityBox, {tr("对数幅度 ln(1+|F|)"), tr("幅度 |F|"), tr("相位"), tr("实部"), tr("虚部")});
    setItems(ChannelBox, {tr("红"), tr("绿"), tr("蓝"), tr("三通道")});
    ZoomBox->setItemText(0, tr("适应窗口"));
    CentredBox->setText(tr("居中"));
    SaveButton->setText(tr("保存视图…"));
    CopyAction->setText(tr("复制图像"));
}

void FrequencyViewWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
        // Refresh runs again because the state, range and readout texts are built there.
        Refresh();
    }
    QWidget::changeEvent(event);
}

ViewOptions FrequencyViewWindow::Options() const
{
    return {static_cast<ViewQuantity>(QuantityBox->currentIndex()), CentredBox->isChecked(),
            static_cast<ViewChannel>(ChannelBox->currentIndex()), static_cast<ViewSource>(SourceBox->currentIndex())};
}

bool FrequencyViewWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only the fit zoom depends on the viewport's size.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize && Zoom() == 0)
        ApplyZoom();
    return QWidget::eventFilter(watched, event);
}

int FrequencyViewWindow::Zoom() const { return ZoomBox->currentIndex(); }

// Clamped to 0 … MaxZoom; a new index reaches ApplyZoom through currentIndexChanged.
void FrequencyViewWindow::SetZoom(int zoom) { ZoomBox->setCurrentIndex(std::clamp(zoom, 0, MaxZoom)); }

bool FrequencyViewWindow::SourceShown() const
{
    const ViewSource source = Options().source;
    // The spectrum also needs to match the current image's block; the coefficients only need to be
    // ready.
    return ViewSourceReady(store_, source) && !(source == ViewSource::Spectrum && SpectrumIsStale(store_));
}

void FrequencyViewWindow::Refresh()
{
    const ViewOptions options = Options();
    const bool coefficients = options.source == ViewSource::Coefficients;
    CentredBox->setEnabled(!coefficients);
    SaveButton->setEnabled(SourceShown());
    CopyAction->setEnabled(SourceShown());
    if (!SourceShown()) {
        picture_.reset();
        Canvas->SetImage(QImage());
        QString state;
        if (coefficients) {
            state = tr("没有系数：请先进行 DCT 或 Walsh 变换（之后未执行其他操作）。");
        } else if (store_.FftDone == 0) {
            state = tr("没有频谱：请先进行 FFT。");
        } else {
            const TransformBlock kept = store_.SpectrumBlock;
            const TransformBlock now = ViewBlock(store_);
            state = tr("保存的频谱属于先前的图像（%1 × %2 块），当前图像的块是 %3 × %4：请重新进行 FFT。")
                        .arg(kept.w)
                        .arg(kept.h)
                        .arg(now.w)
                        .arg(now.h);
        }
        StateLabel->setText(state);
        setWindowTitle(tr("频谱视图"));
        RangeLabel->clear();
        readoutPixel_.reset();
        ReadoutLabel->clear();
        // Still run without a picture, so the canvas fills the viewport and the aids and mask are
        // taken off.
        ApplyZoom();
        return;
    }
    picture_ = BuildSpectrumView(store_, options);
    Canvas->SetImage(ToQImage(picture_->image));
    const TransformBlock block = ViewBlock(store_);
    QString state = coefficients ? (store_.CoefficientsHeld == TransformFlag::Dct ? tr("DCT 系数") : tr("Walsh 系数"))
                                 : tr("FFT 频谱");
    state += tr("，%1 × %2，").arg(block.w).arg(block.h);
    state += ViewCentred(options) ? tr("居中：(0, 0) 在中间") : tr("按存储顺序：(0, 0) 在左上角");
    StateLabel->setText(state);
    setWindowTitle(tr("频谱视图") + QStringLiteral(" — ") + (ViewCentred(options) ? tr("居中") : tr("按存储顺序")));
    const QStringList names{tr("红"), tr("绿"), tr("蓝")};
    QStringList ranges;
    const int count = picture_->image.channels;
    for (int k = 0; k < count; ++k) {
        // A one-channel view is named after the channel the box chose.
        const QString name = count == 3 ? names[k] : names[static_cast<int>(options.channel)];
        ranges << tr("%1\n上端 %2\n下端 %3").arg(name, Number(picture_->high[k]), Number(picture_->low[k]));
    }
    RangeLabel->setText(ranges.join("\n\n"));
    // The readout shows the new numbers of the same entry, or nothing once the view has no such pixel.
    const QSize size = Canvas->Image().size();
    // The readout keeps its entry only while the new picture still has it, e.g. (200, 10) is
    // dropped when 256 × 256 becomes 128 × 128.
    if (readoutPixel_ && !(readoutPixel_->x() < size.width() && readoutPixel_->y() < size.height()))
        readoutPixel_.reset();
    ReadoutLabel->setText(readoutPixel_ ? ReadoutText(*readoutPixel_) : QString());
    ApplyZoom();
}

void FrequencyViewWindow::ApplyZoom()
{
    // The fit leaves 2 px spare in each direction within the viewport.
    Canvas->SetZoom(Zoom(), scroll_->viewport()->size() - QSize(2, 2));
    FollowAids();
    FollowMask();
}

bool FrequencyViewWindow::MaskEditable() const
{
    // Shapes are drawn only on the centred FFT spectrum, the same view the tool choice above
    // switches to.
    return picture_ && Options().source == ViewSource::Spectrum && ViewCentred(Options());
}

MaskPoint FrequencyViewWindow::CentredPoint(QPoint pixel) const
{
    const QSize size = Canvas->Image().size();
    // E.g. 256 wide: pixel 128 is u = 0 and pixel 0 is u = -128; for 5 wide, pixel 2 is u = 0.
    return {pixel.x() - size.width() / 2, pixel.y() - size.height() / 2};
}

void FrequencyViewWindow::FollowMask()
{
    const std::vector<MaskShape>& shapes = MaskPanel->Shapes();
    // Nothing is laid over the picture when it cannot be edited or there is neither a shape nor a
    // draft.
    if (!MaskEditable() || (shapes.empty() && !draft_)) {
        Canvas->SetMaskOverlay(std::nullopt);
        return;
    }
    MaskOverlay overlay;
    overlay.shapes = shapes;
    overlay.selected = MaskPanel->Selected();
    overlay.draft = draft_;
    overlay.symmetric = MaskPanel->SymmetricBox->isChecked();
    const int w = Canvas->Image().width();
    const int h = Canvas->Image().height();
    // The mask the command would apply, red by how much it takes away.
    const FrequencyMaskParams params = MaskPanel->Params();
    // Rebuilt only when the parameters or the size change, so drags that leave both alone reuse
    // the cached tint.
    if (!shapes.empty() && (maskTintParams_ != params || maskTintSize_ != QSize(w, h))) {
        const std::vector<double> mask = MaskValues(params, w, h);
        maskTint_ = QImage(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(maskTint_.scanLine(y));
            for (int x = 0; x < w; ++x) {
                // Each pixel's centred point is turned into its kept entry, whose mask value is
                // stored at u × h + v. Alpha is 170 × (1 − m): m = 1 is clear, m = 0.5 gives 85, m
                // = 0 gives 170.
                const MaskPoint kept = KeptEntry({x - w / 2, y - h / 2}, w, h);
                const double m = mask[static_cast<std::size_t>(kept.u) * h + kept.v];
                row[x] = qRgba(200, 0, 40, static_cast<int>(std::lround(170 * (1 - m))));
            }
        }
        maskTintParams_ = params;
        maskTintSize_ = QSize(w, h);
    }
    if (!shapes.empty())
        overlay.tint = maskTint_;
    Canvas->SetMaskOverlay(std::move(overlay));
}

void FrequencyViewWindow::PressMask(QPoint pixel)
{
    if (!MaskEditable())
        return;
    const MaskPoint p = CentredPoint(pixel);
    dragFrom_ = p;
    // With the select tool, a press picks the shape under the point (or −1) and keeps its original
    // for moving; with no shape there, dragFrom_ is dropped so no drag follows.
    if (MaskPanel->CurrentTool() == MaskEditorPanel::Tool::Select) {
        moving_ = MaskPanel->ShapeAt(p);
        MaskPanel->Select(moving_);
        if (moving_ >= 0)
            movingOriginal_ = MaskPanel->Shapes()[static_cast<std::size_t>(moving_)];
        else
            dragFrom_.reset();
        return;
    }
    moving_ = -1;
    // Other tools start a draft from a drag of zero length.
    draft_ = MaskPanel->ShapeOfDrag(p, p);
    FollowMask();
}

void FrequencyViewWindow::DragMask(QPoint pixel)
{
    if (!dragFrom_ || !MaskEditable())
        return;
    const MaskPoint p = CentredPoint(pixel);
    if (moving_ >= 0) {
        // Each move shifts the original by the whole drag so far, so steps do not add up: from (2,
        // 3) to (5, 1) shifts every point by (+3, −2).
        MaskShape moved = movingOriginal_;
        for (MaskPoint& point : moved.points)
            point = {point.u + p.u - dragFrom_->u, point.v + p.v - dragFrom_->v};
        draft_ = moved;
    } else if (draft_ && draft_->kind == MaskShapeKind::Brush) {
        // When the stroke does not grow there is nothing new to draw.
        if (!MaskPanel->ExtendStroke(*draft_, p))
            return;
    } else {
        // Other shapes are rebuilt from the press point to here.
        draft_ = MaskPanel->ShapeOfDrag(*dragFrom_, p);
    }
    FollowMask();
}

void FrequencyViewWindow::ReleaseMask(QPoint pixel)
{
    if (!dragFrom_)
        return;
    // The release point is applied as a last drag before the draft is committed.
    DragMask(pixel);
    // The draft and drag are cleared before the panel is changed, so the overlay drawn next has no
    // leftover draft.
    std::optional<MaskShape> done = std::move(draft_);
    draft_.reset();
    dragFrom_.reset();
    if (done && moving_ >= 0)
        MaskPanel->ReplaceShape(moving_, std::move(*done));
    else if (done)
        MaskPanel->AddShape(std::move(*done));
    moving_ = -1;
    FollowMask();
}

void FrequencyViewWindow::SetAids(std::optional<SpectrumAids> aids)
{
    aids_ = std::move(aids);
    FollowAids();
}

void FrequencyViewWindow::FollowAids()
{
    // Over the kept spectrum only: the coefficients are no filter's business.
    const bool shown = aids_ && picture_ && Options().source == ViewSource::Spectrum;
    // Without shown aids the canvas gets none, and its zones are dropped.
    Canvas->SetAids(shown ? aids_ : std::nullopt, ViewCentred(Options()));
    AidsLabel->setVisible(shown);
    if (!shown)
        return;
    const QStringList names = aids_->zones ? QStringList{QStringLiteral("M/4"), QStringLiteral("3M/4")}
                                           : QStringList{QStringLiteral("D0"), QStringLiteral("D1")};
    const QStringList colours{tr("黄"), tr("青")};
    QStringList circles;
    // At most two circles are named, yellow then cyan, in the same order as the canvas colours
    // them.
    for (std::size_t i = 0; i < aids_->radii.size() && i < 2; ++i)
        circles << tr("%1圈 %2 = %3")
                       .arg(colours[static_cast<int>(i)], names[static_cast<int>(i)], Number(aids_->radii[i]));
    QString text = (aids_->distance == FilterDistance::Centred ? tr("D 自中心量起：") : tr("D 自角点量起：")) +
                   circles.join(tr("，"));
    if (aids_->zones)
        text += tr("；蓝：D < M/4，黄：M/4 ≤ D ≤ 3M/4，红：D > 3M/4");
    AidsLabel->setText(text);
}

void FrequencyViewWindow::ZoomAbout(QPointF position, int steps)
{
    // The entry under the cursor stays under it.
    const double before = Canvas->Scale();
    const QPointF entry = position / before;
    const QPoint onScreen = Canvas->mapTo(scroll_->viewport(), position.toPoint());
    // From the fit view, stepping starts at the whole part of the fit scale, at least 1: 0.6
    // becomes 1, then 2 after one step up.
    int zoom = Zoom() == 0 ? std::max(1, static_cast<int>(std::floor(before))) : Zoom();
    zoom = std::clamp(zoom + steps, 1, MaxZoom);
    SetZoom(zoom);
    const QPointF after = entry * Canvas->Scale();
    scroll_->horizontalScrollBar()->setValue(static_cast<int>(after.x()) - onScreen.x());
    scroll_->verticalScrollBar()->setValue(static_cast<int>(after.y()) - onScreen.y());
}

QString FrequencyViewWindow::ReadoutText(QPoint pixel) const
{
    if (!picture_)
        return {};
    const ViewOptions options = Options();
    const QStringList names{tr("红"), tr("绿"), tr("蓝")};
    QStringList lines;
    // A single channel reads only itself; all three read 0 to 2, one line each, under one line of
    // coordinates taken from the first.
    const int first = options.channel == ViewChannel::Rgb ? 0 : static_cast<int>(options.channel);
    const int last = options.channel == ViewChannel::Rgb ? 2 : first;
    for (int channel = first; channel <= last; ++channel) {
        const Readout r = ReadoutAt(store_, options, channel, pixel.x(), pixel.y());
        // The spectrum's filters measure D either way; the coefficients have no negative frequencies.
        if (lines.isEmpty() && options.source == ViewSource::Spectrum)
            lines << tr("u = %1, v = %2, D 自角点 = %3, D 自中心 = %4")
                         .arg(r.u)
                         .arg(r.v)
                         .arg(Number(r.cornerDistance), Number(r.centredDistance));
        else if (lines.isEmpty())
            lines << tr("u = %1, v = %2, D = %3").arg(r.u).arg(r.v).arg(Number(r.cornerDistance));
        lines << tr("%1：实部 %2，虚部 %3，|F| %4，相位 %5°")
                     .arg(names[channel], Number(r.entry.re), Number(r.entry.im), Number(r.magnitude),
                          Number(r.phaseDegrees));
    }
    return lines.join('\n');
}

void FrequencyViewWindow::ShowReadout(QPoint pixel)
{
    // Remembered so Refresh can show the same entry's new numbers.
    readoutPixel_ = pixel;
    ReadoutLabel->setText(ReadoutText(pixel));
}

void FrequencyViewWindow::SaveView()
{
    if (!picture_)
        return;
    QString path = ChooseSavePath();
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // Adds the extension when it is missing, e.g. "view" becomes "view.png"; "A.PNG" is kept as it
    // is.
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".png");
    const Result<void> saved = SavePngFile(path.toStdString(), picture_->image);
    if (!saved.ok())
        ShowMessage(FileErrorMessage({PictureFileError::Action::Save, path.toStdString(), saved.failure().reason}));
}
