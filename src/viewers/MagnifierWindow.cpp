/*
 * Shows a zoomed grid of pixels around a point, taken from the store's source and result pictures
 * side by side. The window holds the zoom choice and the cursor's box and pixel. Refresh pushes
 * them to both panes, which repaint. The centre cell is outlined in red in the pane of the box
 * under the cursor, and in blue in the other. Retranslate sets every text and ends in Refresh, so
 * a language change also repaints.
 */
#include "viewers/MagnifierWindow.h"

#include "core/PictureStore.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <array>

namespace {
// Offered in the zoom box in this order; index 1 (8:1) matches the panes' default zoom_.
constexpr std::array<int, 4> Zooms{4, 8, 16, 32};
}

MagnifierPane::MagnifierPane(const PictureStore& store, Box box, QWidget* parent)
    : QWidget(parent), store_(store), box_(box)
{
    setFixedSize(Side, Side);
}

void MagnifierPane::SetCentre(QPoint pixel, int zoom, bool underCursor)
{
    centre_ = pixel;
    zoom_ = zoom;
    underCursor_ = underCursor;
    update();
}

// Forced odd so that a centre cell exists: zooms 4, 8, 16 and 32 give 67, 33, 17 and 9 cells.
int MagnifierPane::Cells() const { return (Side / zoom_) | 1; }

QString MagnifierPane::CellText(QPoint pixel) const
{
    // The upper box reads SrcPixels and the lower reads DstPixels, one line per channel.
    QStringList values;
    for (int k = 0; k < ChannelCount; ++k)
        values << QString::number(box_ == Box::Upper ? store_.SrcPixels(pixel.y(), pixel.x(), k)
                                                     : store_.DstPixels(pixel.y(), pixel.x(), k));
    return values.join('\n');
}

void MagnifierPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const Bitmap& picture = box_ == Box::Upper ? store_.SourcePicture() : store_.ResultPicture();
    const int cells = Cells();
    const int half = cells / 2;
    // Centres the grid and may be negative: zoom 4 gives (264 - 268) / 2 = -2, zoom 8 gives 0 and
    // zoom 32 gives -12, so the outer cells are clipped at the pane's edge.
    const int origin = (Side - cells * zoom_) / 2;
    // The cells as a small picture, drawn scaled in one go; outside the
    // picture they stay the window's colour.
    // Premultiplied: what the painter draws fastest; the opaque pixels are
    // the same numbers in it.
    QImage patch(cells, cells, QImage::Format_ARGB32_Premultiplied);
    // Cells left transparent, those outside the picture, show the window colour filled above.
    patch.fill(Qt::transparent);
    for (int j = 0; j < cells; ++j) {
        const int y = centre_.y() - half + j;
        if (y < 0 || y >= picture.Height())
            continue;
        auto* line = reinterpret_cast<std::uint32_t*>(patch.scanLine(j));
        for (int i = 0; i < cells; ++i) {
            const int x = centre_.x() - half + i;
            if (x >= 0 && x < picture.Width())
                line[i] = picture.Pixel(x, y);
        }
    }
    const QRect area(origin, origin, cells * zoom_, cells * zoom_);
    painter.drawImage(area, patch);
    QVector<QLine> grid;
    grid.reserve(2 * (cells + 1));
    for (int k = 0; k <= cells; ++k) {
        grid.append(QLine(origin + k * zoom_, origin, origin + k * zoom_, origin + cells * zoom_));
        grid.append(QLine(origin, origin + k * zoom_, origin + cells * zoom_, origin + k * zoom_));
    }
    painter.setPen(QColor(128, 128, 128));
    painter.drawLines(grid);
    if (zoom_ >= 16) {
        QFont small = font();
        // At 16:1 the text is 4 pixels high, at 32:1 it is 8.
        small.setPixelSize(std::max(4, zoom_ / 4));
        painter.setFont(small);
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) {
                const QPoint pixel(centre_.x() - half + i, centre_.y() - half + j);
                // Cells outside the picture, or at or past MaxSide on either axis, get no text.
                if (!picture.Contains(pixel.x(), pixel.y()) || pixel.x() >= MaxSide || pixel.y() >= MaxSide)
                    continue;
                const std::uint32_t colour = picture.Pixel(pixel.x(), pixel.y());
                // Weighted gray of the cell (30, 59 and 11 percent); dark cells get white text and
                // light cells black.
                const int gray =
                    (Bitmap::Red(colour) * 30 + Bitmap::Green(colour) * 59 + Bitmap::Blue(colour) * 11) / 100;
                painter.setPen(gray < 128 ? Qt::white : Qt::black);
                painter.drawText(QRect(origin + i * zoom_, origin + j * zoom_, zoom_, zoom_), Qt::AlignCenter,
                                 CellText(pixel));
            }
    }
    painter.setPen(QPen(underCursor_ ? Qt::red : Qt::blue, 2));
    painter.drawRect(origin + half * zoom_, origin + half * zoom_, zoom_, zoom_);
}

MagnifierWindow::MagnifierWindow(const PictureStore& store, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("Magnifier");
    ZoomBox = new QComboBox(this);
    ZoomBox->setObjectName("ZoomBox");
    for (int zoom : Zooms)
        ZoomBox->addItem(QStringLiteral("%1:1").arg(zoom));
    // Selecting index 1 here, before the signal is connected, does not call Refresh.
    ZoomBox->setCurrentIndex(1);
    PlaceLabel = new QLabel(this);
    PlaceLabel->setObjectName("PlaceLabel");
    UpperPane = new MagnifierPane(store, MagnifierPane::Box::Upper, this);
    UpperPane->setObjectName("UpperPane");
    LowerPane = new MagnifierPane(store, MagnifierPane::Box::Lower, this);
    LowerPane->setObjectName("LowerPane");

    auto* top = new QHBoxLayout;
    zoomCaption_ = new QLabel(this);
    upperCaption_ = new QLabel(this);
    lowerCaption_ = new QLabel(this);
    top->addWidget(zoomCaption_);
    top->addWidget(ZoomBox);
    top->addWidget(PlaceLabel, 1);
    auto* panes = new QGridLayout;
    panes->addWidget(upperCaption_, 0, 0);
    panes->addWidget(lowerCaption_, 0, 1);
    panes->addWidget(UpperPane, 1, 0);
    panes->addWidget(LowerPane, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(panes);
    connect(ZoomBox, &QComboBox::currentIndexChanged, this, &MagnifierWindow::Refresh);
    // Retranslate ends in Refresh, so both panes have the zoom and centre before their first
    // paint.
    Retranslate();
}

void MagnifierWindow::Retranslate()
{
    setWindowTitle(tr("放大镜"));
    zoomCaption_->setText(tr("放大倍数"));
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

// currentIndex is -1 when nothing is selected; that case falls back to the first zoom, 4:1.
int MagnifierWindow::Zoom() const { return Zooms[static_cast<std::size_t>(std::max(0, ZoomBox->currentIndex()))]; }

void MagnifierWindow::SetZoom(int zoom)
{
    // A zoom not in the list leaves the choice as it is. A change of index goes to Refresh through
    // the signal connected in the constructor.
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
    UpperPane->SetCentre(pixel_, Zoom(), box_ == MagnifierPane::Box::Upper);
    LowerPane->SetCentre(pixel_, Zoom(), box_ == MagnifierPane::Box::Lower);
}
