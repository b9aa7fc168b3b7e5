/*
 * Lays out and paints the numbered steps of a pixel's explanation: each row has wrapped text and,
 * optionally, a grid of numbers, and the last row (the stored value) is bold and highlighted.
 * Places computes every row's rectangles for one width and caches them until the width changes or
 * Forget is called. heightForWidth, sizeHint and paintEvent all read that cache. When the widget
 * is laid out again, rows whose text, font and text width are unchanged keep their QTextLayout.
 */
#include "desktop/windows/ExplanationSteps.h"

#include "engine/explain/Explanation.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Gap separates a row's text from its grid; RowPadding is split half above and half below each
// row's band.
constexpr int Margin = 6;
constexpr int RowPadding = 4;
constexpr int Gap = 10;

QString CellText(double value) { return QString::fromStdString(NumberText(value)); }

// The text broken into lines of `width`, its height returned.
int LayOut(QTextLayout& layout, int width)
{
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    const int leading = QFontMetrics(layout.font()).leading();
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += leading;
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return static_cast<int>(std::ceil(height));
}

} // namespace

// The moves and destructor are defaulted in this file, which includes QTextLayout's full
// definition for the owned layout.
ExplanationSteps::RowPlace::RowPlace() = default;
ExplanationSteps::RowPlace::RowPlace(RowPlace&&) noexcept = default;
ExplanationSteps::RowPlace& ExplanationSteps::RowPlace::operator=(RowPlace&&) noexcept = default;
ExplanationSteps::RowPlace::~RowPlace() = default;

ExplanationSteps::ExplanationSteps(QWidget* parent) : QWidget(parent)
{
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets a layout give the wrapped rows as much height as they need at the
    // width it offers.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ExplanationSteps::SetRows(std::vector<ExplanationRow> rows)
{
    rows_ = std::move(rows);
    // Rows are replaced wholesale; the old layouts stay in places_, so Places can still reuse
    // those whose text recurs.
    Forget();
}

void ExplanationSteps::Forget()
{
    // No real width equals -1, so the next Places call lays out again; updateGeometry makes the
    // parent ask heightForWidth anew.
    placedWidth_ = -1;
    updateGeometry();
    update();
}

QFont ExplanationSteps::RowFont(std::size_t row) const
{
    QFont rowFont = font();
    // The stored value, where the steps end, stands out.
    if (row + 1 == rows_.size())
        rowFont.setBold(true);
    return rowFont;
}

const std::vector<ExplanationSteps::RowPlace>& ExplanationSteps::Places(int width) const
{
    if (width == placedWidth_)
        return places_;
    // A row whose text, font and width are those of a row laid out before
    // keeps its lines: the next pixel's explanation shares most of them.
    std::vector<RowPlace> before = std::move(places_);
    places_.clear();
    // The number column fits "00." plus 4 pixels, so step numbers up to two digits stay
    // right-aligned in it.
    const int numberWidth = fontMetrics().horizontalAdvance(QStringLiteral("00.")) + 4;
    int top = Margin;
    for (std::size_t k = 0; k < rows_.size(); ++k) {
        const ExplanationRow& row = rows_[k];
        const QFontMetrics metrics(RowFont(k));
        RowPlace place;
        int gridWidth = 0;
        int gridHeight = 0;
        if (row.gridColumns > 0 && !row.grid.empty()) {
            for (const double value : row.grid)
                place.cellWidth = std::max(place.cellWidth, metrics.horizontalAdvance(CellText(value)) + 10);
            place.cellHeight = metrics.height() + 4;
            // Grid rows are rounded up: 10 values in 3 columns give 4 rows, the last row holding
            // one cell.
            const int gridRows = static_cast<int>((row.grid.size() + row.gridColumns - 1) / row.gridColumns);
            gridWidth = place.cellWidth * row.gridColumns + 1;
            gridHeight = place.cellHeight * gridRows + 1;
        }
        const int textLeft = Margin + numberWidth + 6;
        // The text gets what remains after the margins, the number column and any grid, but never
        // less than 60 pixels.
        const int textWidth = std::max(60, width - textLeft - Margin - (gridWidth > 0 ? gridWidth + Gap : 0));
        const QFont rowFont = RowFont(k);
        // A layout is reused only if its old text rectangle had the same width, so its line breaks
        // are still valid.
        for (RowPlace& old : before)
            if (old.layout && old.textHeight > 0 && old.text.width() == textWidth && old.layout->text() == row.text &&
                old.layout->font() == rowFont) {
                place.layout = std::move(old.layout);
                place.textHeight = old.textHeight;
                break;
            }
        if (!place.layout) {
            place.layout = std::make_unique<QTextLayout>(row.text, rowFont, this);
            place.textHeight = LayOut(*place.layout, textWidth);
        }
        const int height = std::max(place.textHeight, gridHeight);
        // Bands of neighbouring rows meet exactly: a row at top 10 and height 20 has a band from 8
        // to 32, and the next row's top is 34, so its band starts at 32.
        place.band = QRect(0, top - RowPadding / 2, width, height + RowPadding);
        place.number = QRect(Margin, top, numberWidth, metrics.height());
        place.text = QRect(textLeft, top, textWidth, height);
        if (gridWidth > 0)
            place.grid = QRect(textLeft + textWidth + Gap, top, gridWidth, gridHeight);
        places_.push_back(std::move(place));
        top += height + RowPadding;
    }
    placedWidth_ = width;
    return places_;
}

int ExplanationSteps::heightForWidth(int width) const
{
    const std::vector<RowPlace>& places = Places(width);
    // band.bottom() is the band's last pixel row, so 1 is added before the margin; with no rows
    // the height is just the two margins, 12.
    return places.empty() ? 2 * Margin : places.back().band.bottom() + 1 + Margin;
}

QSize ExplanationSteps::sizeHint() const
{
    // At the width laid out last, so asking costs no layout at another width.
    const int width = placedWidth_ > 0 ? placedWidth_ : 480;
    return {width, heightForWidth(width)};
}

QSize ExplanationSteps::minimumSizeHint() const { return {240, 2 * Margin}; }

void ExplanationSteps::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Layout runs lazily here as well, at the widget's current width, so painting after a resize
    // lays out only once.
    const std::vector<RowPlace>& places = Places(width());
    const QPalette& colours = palette();
    for (std::size_t k = 0; k < places.size(); ++k) {
        const RowPlace& place = places[k];
        // Rows outside the exposed rectangle are skipped entirely.
        if (!place.band.intersects(event->rect()))
            continue;
        const ExplanationRow& row = rows_[k];
        const bool last = k + 1 == places.size();
        if (last) {
            QColor band = colours.color(QPalette::Highlight);
            band.setAlpha(48);
            painter.fillRect(place.band, band);
            painter.fillRect(QRect(place.band.left(), place.band.top(), 3, place.band.height()),
                             colours.color(QPalette::Highlight));
        } else if (k + 1 < places.size()) {
            painter.setPen(colours.color(QPalette::Midlight));
            painter.drawLine(place.band.left() + Margin, place.band.bottom(), place.band.right() - Margin,
                             place.band.bottom());
        }
        painter.setFont(RowFont(k));
        painter.setPen(colours.color(QPalette::PlaceholderText));
        painter.drawText(place.number, Qt::AlignRight | Qt::AlignTop, QStringLiteral("%1.").arg(k + 1));
        painter.setPen(colours.color(QPalette::Text));
        place.layout->draw(&painter, place.text.topLeft());
        if (place.grid.isEmpty())
            continue;
        // The cell of the pixel itself (the middle of a block of odd sides,
        // as a kernel's window of any size, the corner of the gradient's
        // 2 x 2) is shaded.
        const auto columns = static_cast<std::size_t>(row.gridColumns);
        const std::size_t rows = (row.grid.size() + columns - 1) / columns;
        // With odd sides the middle cell is shaded: 3 x 3 gives index 1 * 3 + 1 = 4. Any grid with
        // an even side shades cell 0, its top-left corner.
        const std::size_t own = columns % 2 == 1 && rows % 2 == 1 ? rows / 2 * columns + columns / 2 : 0;
        for (std::size_t i = 0; i < row.grid.size(); ++i) {
            const int column = static_cast<int>(i) % row.gridColumns;
            const int line = static_cast<int>(i) / row.gridColumns;
            const QRect cell(place.grid.left() + column * place.cellWidth, place.grid.top() + line * place.cellHeight,
                             place.cellWidth, place.cellHeight);
            QColor fill = colours.color(QPalette::Highlight);
            fill.setAlpha(i == own ? 40 : 0);
            // Each cell is first painted with the base colour, so the shading's alpha blends over
            // it; cells other than the pixel's own get a fully transparent fill.
            painter.fillRect(cell, colours.color(QPalette::Base));
            painter.fillRect(cell, fill);
            painter.setPen(colours.color(QPalette::Mid));
            painter.drawRect(cell);
            painter.setPen(colours.color(QPalette::Text));
            painter.drawText(cell, Qt::AlignCenter, CellText(row.grid[i]));
        }
    }
}

void ExplanationSteps::changeEvent(QEvent* event)
{
    // A new font changes every row's metrics; the cached layouts also stop matching, because the
    // row font no longer equals theirs.
    if (event->type() == QEvent::FontChange)
        Forget();
    QWidget::changeEvent(event);
}
