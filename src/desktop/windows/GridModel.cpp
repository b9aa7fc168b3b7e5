/*
 * Adapts a ListingGrid to Qt's table model. Show resets the model around the grid's refill, so
 * attached views query every count and cell again. The counts leave out the fixed header row and
 * column, and data and headerData add 1 back to turn model coordinates into grid coordinates.
 */
#include "desktop/windows/GridModel.h"

#include <algorithm>

GridModel::GridModel(int channel, QObject* parent) : QAbstractTableModel(parent), grid_(channel) {}

void GridModel::Show(const ListingFill& fill)
{
    beginResetModel();
    grid_.Show(fill);
    endResetModel();
}

QString GridModel::CellText(int column, int row) const { return QString::fromStdString(grid_.CellText(column, row)); }

QStringList GridModel::WidestCandidates() const
{
    QStringList texts;
    for (const std::string& text : grid_.WidestCandidates())
        texts << QString::fromStdString(text);
    return texts;
}

// The grid's count includes its header row, so a grid of 5 rows gives 4 model rows. A valid parent
// has no children, which keeps the table flat.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.Rows() - 1; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.Columns() - 1; }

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
    // Header section 0 reads grid cell (1, 0) across the top, or (0, 1) down the side.
    return orientation == Qt::Horizontal ? CellText(section + 1, 0) : CellText(0, section + 1);
}
