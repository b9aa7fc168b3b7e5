/*
 * Draws three side-by-side panels of 256 bars, one for each colour channel, from the counts last
 * given to SetCounts. A tooltip shows the three counts of the value under the cursor. Panel
 * divides the width into three equal panels with PanelGap between them. BarAt maps a point back
 * through the same Panel geometry, so painted bars and tooltips always agree. Each SetCounts
 * replaces the counts and schedules a repaint; with no counts the panels are drawn empty and any
 * tooltip is hidden.
 */
#include "desktop/windows/HistogramBars.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int PanelGap = 8;

} // namespace

HistogramBars::HistogramBars(QWidget* parent) : QWidget(parent)
{
    // The height is fixed at the size hint, which follows the font through minimumSizeHint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The preferred width gives each value one pixel in each panel: 3 * 256 + 2 * 8 = 784.
QSize HistogramBars::sizeHint() const { return {3 * 256 + 2 * PanelGap, minimumSizeHint().height()}; }

// As tall as five lines of the window's text, so it grows with the presentation's font.
QSize HistogramBars::minimumSizeHint() const { return {3 * 48 + 2 * PanelGap, fontMetrics().height() * 5}; }

void HistogramBars::SetCounts(std::optional<HistogramCounts> counts)
{
    counts_ = std::move(counts);
    update();
}

QRect HistogramBars::Panel(int channel) const
{
    // Integer division leaves up to two spare pixels at the right. The floor of 1 keeps BarAt from
    // dividing by zero on a very narrow widget. For example, width 784 gives panels 256 wide at x
    // 0, 264 and 528.
    const int width = std::max(1, (this->width() - 2 * PanelGap) / 3);
    return {channel * (width + PanelGap), 0, width, height()};
}

std::optional<std::pair<int, int>> HistogramBars::BarAt(QPoint position) const
{
    for (int k = 0; k < 3; ++k) {
        const QRect panel = Panel(k);
        // The offset into the panel is scaled to 0..255; for example, offset 100 in a 200-wide
        // panel gives value 128. Points in the gaps belong to no panel and give nullopt.
        if (panel.contains(position))
            return std::pair{k, std::clamp((position.x() - panel.left()) * 256 / panel.width(), 0, 255)};
    }
    return std::nullopt;
}

bool HistogramBars::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<std::pair<int, int>> bar = BarAt(help->pos());
        // Over a gap, or before any counts are set, an existing tip is hidden instead.
        if (bar && counts_) {
            const auto& counts = counts_->counts;
            const auto v = static_cast<std::size_t>(bar->second);
            QToolTip::showText(
                help->globalPos(),
                tr("值 %1：红 %2  绿 %3  蓝 %4").arg(bar->second).arg(counts[0][v]).arg(counts[1][v]).arg(counts[2][v]),
                this);
        } else {
            QToolTip::hideText();
        }
        // The tooltip event is consumed, so the base class never shows a tip of its own.
        return true;
    }
    return QWidget::event(event);
}

void HistogramBars::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor colours[] = {QColor(220, 40, 40), QColor(30, 170, 60), QColor(40, 90, 230)};
    for (int k = 0; k < 3; ++k) {
        const QRect panel = Panel(k);
        painter.fillRect(panel, palette().color(QPalette::Base));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(panel.adjusted(0, 0, -1, -1));
        if (!counts_)
            continue;
        const auto& bins = counts_->counts[static_cast<std::size_t>(k)];
        // Each channel is scaled to its own tallest bin, not to the tallest of all three.
        const std::int32_t tallest = *std::max_element(bins.begin(), bins.end());
        // An all-zero channel leaves its panel empty, which also keeps tallest from being a zero
        // divisor below.
        if (tallest == 0)
            continue;
        // Whole-pixel bars, each from its value's left edge to the next one's
        // (one pixel at least), filled as plain rectangles: quick at any size.
        const QRect inside = panel.adjusted(1, 1, -1, -1);
        for (int v = 0; v < 256; ++v) {
            const std::int32_t count = bins[static_cast<std::size_t>(v)];
            if (count == 0)
                continue;
            // Edges come from integer division of the inner width. For example, with an inner
            // width of 512, each value gets two pixels.
            const int left = inside.left() + v * inside.width() / 256;
            const int right = std::max(left + 1, inside.left() + (v + 1) * inside.width() / 256);
            // A bar of one pixel at least, so a lone value shows.
            const int height = std::max(1, static_cast<int>(static_cast<long long>(inside.height()) * count / tallest));
            // The top is chosen so every bar ends on the inner area's last row, just above the
            // border.
            painter.fillRect(QRect(left, inside.bottom() + 1 - height, right - left, height), colours[k]);
        }
    }
}
