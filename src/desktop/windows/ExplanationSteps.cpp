#include "desktop/windows/ExplanationSteps.h"

#include "engine/explain/Explanation.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

constexpr int Margin = 6;
constexpr int RowPadding = 4;
constexpr int Gap = 10;

QString CellText(double value) { return QString::fromStdString(NumberText(value)); }

} // namespace

ExplanationSteps::ExplanationSteps(QWidget* parent) : QWidget(parent)
{
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ExplanationSteps::SetRows(std::vector<ExplanationRow> rows)
{
    rows_ = std::move(rows);
    Forget();
}

void ExplanationSteps::Forget()
{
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
    places_.clear();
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
            const int gridRows = static_cast<int>((row.grid.size() + row.gridColumns - 1) / row.gridColumns);
            gridWidth = place.cellWidth * row.gridColumns + 1;
            gridHeight = place.cellHeight * gridRows + 1;
        }
        const int textLeft = Margin + numberWidth;
        const int textWidth = std::max(60, width - textLeft - Margin - (gridWidth > 0 ? gridWidth + Gap : 0));
        const QRect wrapped =
            metrics.boundingRect(QRect(0, 0, textWidth, INT_MAX), Qt::TextWordWrap | Qt::AlignLeft, row.text);
        const int height = std::max(wrapped.height(), gridHeight);
        place.band = QRect(0, top - RowPadding / 2, width, height + RowPadding);
        place.number = QRect(Margin, top, numberWidth, metrics.height());
        place.text = QRect(textLeft, top, textWidth, height);
        if (gridWidth > 0)
            place.grid = QRect(textLeft + textWidth + Gap, top, gridWidth, gridHeight);
        places_.push_back(place);
        top += height + RowPadding;
    }
    placedWidth_ = width;
    return places_;
}

int ExplanationSteps::heightForWidth(int width) const
{
    const std::vector<RowPlace>& places = Places(width);
    return places.empty() ? 2 * Margin : places.back().band.bottom() + 1 + Margin;
}

QSize ExplanationSteps::sizeHint() const { return {480, heightForWidth(480)}; }

QSize ExplanationSteps::minimumSizeHint() const { return {240, 2 * Margin}; }

void ExplanationSteps::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const std::vector<RowPlace>& places = Places(width());
    const QPalette& colours = palette();
    for (std::size_t k = 0; k < places.size(); ++k) {
        const RowPlace& place = places[k];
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
        painter.drawText(place.text, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, row.text);
        if (place.grid.isEmpty())
            continue;
        // The cell of the pixel itself (the middle of a 3 x 3 block, the
        // corner of the gradient's 2 x 2) is shaded.
        const std::size_t own = row.gridColumns == 3 ? 4 : 0;
        for (std::size_t i = 0; i < row.grid.size(); ++i) {
            const int column = static_cast<int>(i) % row.gridColumns;
            const int line = static_cast<int>(i) / row.gridColumns;
            const QRect cell(place.grid.left() + column * place.cellWidth, place.grid.top() + line * place.cellHeight,
                             place.cellWidth, place.cellHeight);
            painter.fillRect(cell, colours.color(i == own ? QPalette::AlternateBase : QPalette::Base));
            painter.setPen(colours.color(QPalette::Mid));
            painter.drawRect(cell);
            painter.setPen(colours.color(QPalette::Text));
            painter.drawText(cell, Qt::AlignCenter, CellText(row.grid[i]));
        }
    }
}

void ExplanationSteps::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        Forget();
    QWidget::changeEvent(event);
}
