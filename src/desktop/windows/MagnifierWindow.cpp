/*
 * Shows two magnified panes around one pixel, one from the source picture of a PictureStore and
 * one from the result. Each is a grid of cells zoom screen pixels wide, with the cells' channel
 * values written in them from zoom 16 on. MagnifierWindow holds the zoom and values choices and
 * the centre set by ShowAround; Refresh passes them to both panes and updates a note shown when
 * some value does not fit. Each pane caches a ValueLayout with its cell texts and font. SetCentre,
 * SetValues and a resize drop the cache, and Layout rebuilds it on the next paint or query, or
 * when the screen's pixel ratio has changed.
 */
#include "desktop/windows/MagnifierWindow.h"

#include "engine/core/PictureStore.h"
#include "desktop/platform/WindowPlacement.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr std::array<int, 4> Zooms{4, 8, 16, 32};
// The cells show their values from this zoom on.
constexpr int ValuesFromZoom = 16;
// The largest size the values are written in.
constexpr int LargestValuePixels = 12;

// Whether `text`, one value a line, fits a cell of `side` (its grid line
// left out) in the font of `metrics`.
bool FitsCell(const QString& text, const QFontMetrics& metrics, int side)
{
    const QStringList lines = text.split('\n');
    // One pixel of the side is left for the grid line; for example, with side 16, three lines of
    // height 6 need 18 pixels and do not fit in 15.
    if (static_cast<int>(lines.size()) * metrics.height() > side - 1)
        return false;
    for (const QString& line : lines)
        if (metrics.horizontalAdvance(line) > side - 1)
            return false;
    return true;
}
} // namespace

// The values of the cells on the picture and the font they are written in,
// worked out once for a centre, zoom, choice and size of the pane.
struct MagnifierPane::ValueLayout {
    // The font is empty below ValuesFromZoom, and then no values are drawn at all.
    std::optional<QFont> font;
    QList<std::pair<QPoint, QString>> texts;
    // This stays true when no values are drawn, so below zoom 16 the window's note stays clear.
    bool everyValueShown = true;
    // The pixel ratio the layout was built for; a different current ratio makes Layout rebuild.
    qreal devicePixelRatio = 1.0;
};

// Defaulted here, where ValueLayout is a complete type, as the unique_ptr that holds it requires.
MagnifierPane::~MagnifierPane() = default;

MagnifierPane::MagnifierPane(const PictureStore& store, Box box, QWidget* parent)
    : QWidget(parent), store_(store), box_(box)
{
    setMinimumSize(SmallestSide, SmallestSide);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void MagnifierPane::SetCentre(QPoint pixel, int zoom, bool underCursor)
{
    centre_ = pixel;
    zoom_ = zoom;
    underCursor_ = underCursor;
    // The pictures may have changed too.
    layout_.reset();
    update();
}

void MagnifierPane::SetValues(Values values)
{
    values_ = values;
    layout_.reset();
    update();
}

void MagnifierPane::resizeEvent(QResizeEvent* event)
{
    layout_.reset();
    QWidget::resizeEvent(event);
}

QSize MagnifierPane::Cells() const
{
    // Whole cells only, an odd number each way: a cell cut at the edge would show part of its values.
    const auto odd = [](int count) { return std::max(1, count % 2 == 0 ? count - 1 : count); };
    // For example, width 300 at zoom 16 gives 18 cells, reduced to 17; a pane narrower than one
    // cell still gets one cell.
    return {odd(width() / zoom_), odd(height() / zoom_)};
}

QString MagnifierPane::CellText(QPoint pixel) const
{
    // The upper box reads SrcPixels and the lower box DstPixels, indexed by row, column, then
    // channel.
    const ChannelArray& channels = box_ == Box::Upper ? store_.SrcPixels : store_.DstPixels;
    if (values_ != Values::All)
        return QString::number(channels(pixel.y(), pixel.x(), static_cast<int>(values_) - 1));
    const int red = channels(pixel.y(), pixel.x(), 0);
    const int green = channels(pixel.y(), pixel.x(), 1);
    const int blue = channels(pixel.y(), pixel.x(), 2);
    // A grey pixel is written once; for example, (128, 128, 128) gives "128", while any other
    // pixel gives three lines.
    if (red == green && green == blue)
        return QString::number(red);
    return QStringLiteral("%1\n%2\n%3").arg(red).arg(green).arg(blue);
}

QList<std::pair<QPoint, QString>> MagnifierPane::CellTexts() const
{
    QList<std::pair<QPoint, QString>> texts;
    const Bitmap& picture = box_ == Box::Upper ? store_.SourcePicture() : store_.ResultPicture();
    const QSize cells = Cells();
    for (int j = 0; j < cells.height(); ++j)
        for (int i = 0; i < cells.width(); ++i) {
            // The centre sits in the middle cell; for example, 17 cells wide around x 100 makes
            // cell 0 pixel 92.
            const QPoint pixel(centre_.x() - cells.width() / 2 + i, centre_.y() - cells.height() / 2 + j);
            // Cells off the picture, or at MaxSide and beyond, get no text.
            if (picture.Contains(pixel.x(), pixel.y()) && pixel.x() < MaxSide && pixel.y() < MaxSide)
                texts.append({QPoint(i, j), CellText(pixel)});
        }
    return texts;
}

const MagnifierPane::ValueLayout& MagnifierPane::Layout() const
{
    // The cached layout is reused until it is reset or the pixel ratio changes, for example after
    // the window moves to another screen.
    if (layout_ && layout_->devicePixelRatio == devicePixelRatioF())
        return *layout_;
    layout_ = std::make_unique<ValueLayout>();
    ValueLayout& layout = *layout_;
    layout.devicePixelRatio = devicePixelRatioF();
    // Below zoom 16 the layout holds no texts and no font.
    if (zoom_ < ValuesFromZoom)
        return layout;
    layout.texts = CellTexts();
    // The widest value and the most lines decide the size; each value is measured once.
    QSet<QString> values;
    qsizetype lines = 1;
    for (const auto& cell : layout.texts) {
        const QStringList cellLines = cell.second.split('\n');
        lines = std::max(lines, cellLines.size());
        for (const QString& line : cellLines)
            values.insert(line);
    }
    // The smallest logical size that is still SmallestValuePixels on the screen.
    const int smallest = static_cast<int>(std::ceil(SmallestValuePixels / layout.devicePixelRatio));
    QFont font = this->font();
    // Narrow digits where the font family has them: more of a value fits a cell.
    font.setStretch(QFont::SemiCondensed);
    // Sizes are tried from 12 down. The first size at which the most lines and the widest value
    // fit in zoom - 1 is kept. If none fits, the smallest size is kept with everyValueShown false,
    // and painting then skips the cells that do not fit.
    for (int size = LargestValuePixels; size >= smallest; --size) {
        font.setPixelSize(size);
        const QFontMetrics metrics(font);
        const bool fits = static_cast<int>(lines) * metrics.height() <= zoom_ - 1 &&
                          std::all_of(values.begin(), values.end(), [&](const QString& value) {
                              return metrics.horizontalAdvance(value) <= zoom_ - 1;
                          });
        if (fits || size <= smallest) {
            layout.font = font;
            layout.everyValueShown = fits;
            break;
        }
    }
    return layout;
}

std::optional<QFont> MagnifierPane::ValueFont() const { return Layout().font; }

bool MagnifierPane::EveryValueShown() const { return Layout().everyValueShown; }

void MagnifierPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const Bitmap& picture = box_ == Box::Upper ? store_.SourcePicture() : store_.ResultPicture();
    const QSize cells = Cells();
    // The middle cell's offset from the grid's top-left cell.
    const QPoint half(cells.width() / 2, cells.height() / 2);
    // The grid is centred in the pane; for example, width 300 with 17 cells at zoom 16 (272
    // pixels) gives x 14.
    const QPoint origin((width() - cells.width() * zoom_) / 2, (height() - cells.height() * zoom_) / 2);
    // The cells as a small picture, drawn scaled in one go; outside the
    // picture they stay the window's colour.
    // Premultiplied: what the painter draws fastest; the opaque pixels are
    // the same numbers in it.
    QImage patch(cells, QImage::Format_ARGB32_Premultiplied);
    // Transparent, so cells outside the picture let the window fill painted above show through.
    patch.fill(Qt::transparent);
    for (int j = 0; j < cells.height(); ++j) {
        const int y = centre_.y() - half.y() + j;
        // Rows outside the picture are skipped, leaving those cells transparent.
        if (y < 0 || y >= picture.Height())
            continue;
        auto* line = reinterpret_cast<std::uint32_t*>(patch.scanLine(j));
        for (int i = 0; i < cells.width(); ++i) {
            const int x = centre_.x() - half.x() + i;
            if (x >= 0 && x < picture.Width())
                line[i] = picture.Pixel(x, y);
        }
    }
    const QRect area(origin, cells * zoom_);
    // Without smooth transformation set, the painter scales by repeating pixels, so each cell
    // stays one solid colour.
    painter.drawImage(area, patch);
    QVector<QLine> grid;
    // A grid of n cells needs n + 1 lines each way.
    grid.reserve(cells.width() + cells.height() + 2);
    for (int k = 0; k <= cells.width(); ++k)
        grid.append(QLine(area.left() + k * zoom_, area.top(), area.left() + k * zoom_, area.top() + area.height()));
    for (int k = 0; k <= cells.height(); ++k)
        grid.append(QLine(area.left(), area.top() + k * zoom_, area.left() + area.width(), area.top() + k * zoom_));
    painter.setPen(QColor(128, 128, 128));
    painter.drawLines(grid);
    const ValueLayout& values = Layout();
    if (values.font) {
        painter.setFont(*values.font);
        const QFontMetrics metrics(*values.font);
        for (const auto& [cell, text] : values.texts) {
            // A value that does not fit at the smallest size that reads is left out, not shrunk.
            if (!values.everyValueShown && !FitsCell(text, metrics, zoom_))
                continue;
            const QPoint pixel = centre_ - half + cell;
            const std::uint32_t colour = picture.Pixel(pixel.x(), pixel.y());
            // A weighted grey (30/59/11) picks the text colour; for example, (200, 50, 50) gives
            // 95, so the text is white.
            const int gray = (Bitmap::Red(colour) * 30 + Bitmap::Green(colour) * 59 + Bitmap::Blue(colour) * 11) / 100;
            painter.setPen(gray < 128 ? Qt::white : Qt::black);
            painter.drawText(QRect(origin + cell * zoom_, QSize(zoom_, zoom_)), Qt::AlignCenter, text);
        }
    }
    painter.setPen(QPen(underCursor_ ? Qt::red : Qt::blue, 2));
    // The centre cell is framed in red in the pane of the box under the cursor and in blue in the
    // other pane.
    painter.drawRect(QRect(origin + half * zoom_, QSize(zoom_, zoom_)));
}

MagnifierWindow::MagnifierWindow(const PictureStore& store, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("Magnifier");
    PlaceWhenShown(*this);
    ZoomBox = new QComboBox(this);
    ZoomBox->setObjectName("ZoomBox");
    for (int zoom : Zooms)
        ZoomBox->addItem(QStringLiteral("%1:1").arg(zoom));
    // Index 1 selects 8:1 at start.
    ZoomBox->setCurrentIndex(1);
    PlaceLabel = new QLabel(this);
    PlaceLabel->setObjectName("PlaceLabel");
    ValuesBox = new QComboBox(this);
    ValuesBox->setObjectName("ValuesBox");
    // Four empty items; Retranslate gives them their texts.
    ValuesBox->addItems(QStringList(4));
    ValuesBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ValuesNote = new QLabel(this);
    ValuesNote->setObjectName("ValuesNote");
    ValuesNote->setWordWrap(true);
    UpperPane = new MagnifierPane(store, MagnifierPane::Box::Upper, this);
    UpperPane->setObjectName("UpperPane");
    LowerPane = new MagnifierPane(store, MagnifierPane::Box::Lower, this);
    LowerPane->setObjectName("LowerPane");

    auto* top = new QHBoxLayout;
    zoomCaption_ = new QLabel(this);
    valuesCaption_ = new QLabel(this);
    upperCaption_ = new QLabel(this);
    lowerCaption_ = new QLabel(this);
    top->addWidget(zoomCaption_);
    top->addWidget(ZoomBox);
    top->addWidget(valuesCaption_);
    top->addWidget(ValuesBox);
    top->addWidget(PlaceLabel, 1);
    auto* panes = new QGridLayout;
    panes->addWidget(upperCaption_, 0, 0);
    panes->addWidget(lowerCaption_, 0, 1);
    panes->addWidget(UpperPane, 1, 0);
    panes->addWidget(LowerPane, 1, 1);
    panes->setRowStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(panes, 1);
    layout->addWidget(ValuesNote);
    // A zoom change only needs Refresh, which re-centres both panes at the new zoom.
    connect(ZoomBox, &QComboBox::currentIndexChanged, this, &MagnifierWindow::Refresh);
    connect(ValuesBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        for (MagnifierPane* pane : {UpperPane, LowerPane})
            pane->SetValues(static_cast<MagnifierPane::Values>(std::max(index, 0)));
        Refresh();
    });
    Retranslate();
}

void MagnifierWindow::Retranslate()
{
    setWindowTitle(tr("放大镜"));
    zoomCaption_->setText(tr("放大倍数"));
    valuesCaption_->setText(tr("数值"));
    const QStringList values{tr("三通道"), tr("红"), tr("绿"), tr("蓝")};
    for (int i = 0; i < values.size(); ++i)
        ValuesBox->setItemText(i, values[i]);
    upperCaption_->setText(tr("原图（上方图框）"));
    lowerCaption_->setText(tr("结果（下方图框）"));
    Refresh();
}

void MagnifierWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}

// The same guard maps a current index of -1 to 4:1.
int MagnifierWindow::Zoom() const { return Zooms[static_cast<std::size_t>(std::max(0, ZoomBox->currentIndex()))]; }

void MagnifierWindow::SetZoom(int zoom)
{
    // A zoom not in the list leaves the box as it is. A new index emits currentIndexChanged, which
    // runs Refresh.
    for (std::size_t k = 0; k < Zooms.size(); ++k)
        if (Zooms[k] == zoom)
            ZoomBox->setCurrentIndex(static_cast<int>(k));
}

void MagnifierWindow::ShowAround(MagnifierPane::Box box, QPoint pixel)
{
    box_ = box;
    pixel_ = pixel;
    Refresh();
}

void MagnifierWindow::Refresh()
{
    PlaceLabel->setText(tr("%1 的像素 (%2, %3)")
                            .arg(box_ == MagnifierPane::Box::Upper ? tr("上方图框") : tr("下方图框"))
                            .arg(pixel_.x())
                            .arg(pixel_.y()));
    // Both panes centre on the same pixel; the last argument decides which of them frames it in
    // red.
    UpperPane->SetCentre(pixel_, Zoom(), box_ == MagnifierPane::Box::Upper);
    LowerPane->SetCentre(pixel_, Zoom(), box_ == MagnifierPane::Box::Lower);
    // The note is checked after SetCentre, so the layouts it builds reflect the new centre and
    // zoom.
    ShowValuesNote();
}

void MagnifierWindow::ShowValuesNote()
{
    // EveryValueShown may build a pane's layout here, before that pane has painted.
    if (UpperPane->EveryValueShown() && LowerPane->EveryValueShown())
        ValuesNote->clear();
    else
        ValuesNote->setText(tr("有的格子在此倍数下写不下它的数值：请在“数值”中选一个通道，或选更大的倍数。"));
}

void MagnifierWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Larger panes hold more cells, whose values may not all fit.
    ShowValuesNote();
}
