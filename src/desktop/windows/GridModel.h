#pragma once

#include "engine/views/GridListing.h"

#include <QAbstractTableModel>

#include <vector>

// One grid of the grid window as a virtual table over the engine's
// ListingGrid: the cell texts come from the snapshots of the fills, made when
// the view asks for them.
//
// Grid coordinates count the fixed header row and column as 0; the model's
// own rows and columns are the body cells (grid row r is model row r - 1),
// and the header row and column are its header data.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    GridModel(int channel, QObject* parent = nullptr);

    void Show(const ListingFill& fill);

    int GridColumns() const { return grid_.Columns(); }
    int GridRows() const { return grid_.Rows(); }
    // The text of grid cell (column, row); "" where no fill has written.
    QString CellText(int column, int row) const;
    // Texts among which the widest cell of the grid is, body and headers.
    QStringList WidestCandidates() const;
    // How many fills still show somewhere.
    int Layers() const { return grid_.Layers(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ListingGrid grid_;
};
