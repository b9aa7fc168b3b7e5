#include "desktop/windows/GridModel.h"

#include <algorithm>

GridModel::GridModel(int channel, QObject* parent) : QAbstractTableModel(parent), channel_(channel) {}

void GridModel::Show(const ListingFill& fill)
{
    beginResetModel();
    columns_ = std::max(1, fill.columns);
    rows_ = std::max(1, fill.rows);
    // Every fill writes a range anchored at cell (0, 0): an earlier one that
    // the new range covers is no longer seen anywhere.
    std::erase_if(layers_, [&](const Layer& layer) {
        return layer.columns <= fill.writtenColumns && layer.rows <= fill.writtenRows;
    });
    layers_.push_back({fill.writtenColumns, fill.writtenRows, fill.snapshot});
    endResetModel();
}

QString GridModel::CellText(int column, int row) const
{
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_)
        return {};
    for (auto layer = layers_.crbegin(); layer != layers_.crend(); ++layer) {
        if (column >= layer->columns || row >= layer->rows)
            continue;
        if (column == 0 || row == 0)
            return QString::number(column + row);
        return QString::fromStdString(layer->snapshot->CellText(column, row, channel_));
    }
    return {};
}

QStringList GridModel::WidestCandidates() const
{
    QStringList texts{QString::number(columns_ - 1), QString::number(rows_ - 1)};
    for (const Layer& layer : layers_)
        for (const std::string& text : layer.snapshot->WidestCandidates(channel_))
            texts << QString::fromStdString(text);
    return texts;
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_ - 1; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_ - 1; }

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    // The tip shows the whole text where the 64-pixel cell cuts it short.
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return CellText(index.column() + 1, index.row() + 1);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return {};
    return orientation == Qt::Horizontal ? CellText(section + 1, 0) : CellText(0, section + 1);
}
