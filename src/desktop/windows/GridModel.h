#pragma once

#include "engine/views/GridListing.h"

#include <QAbstractTableModel>

#include <vector>

// One grid of the grid window as a virtual table: the cell texts come from
// the snapshots of the fills, made when the view asks for them. A fill lays
// its range of cells over what earlier fills wrote; cells outside it keep
// the earlier texts, and a fill no longer seen anywhere is let go.
//
// Grid coordinates count the fixed header row and column as 0; the model's
// own rows and columns are the body cells (grid row r is model row r - 1),
// and the header row and column are its header data.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    GridModel(int channel, QObject* parent = nullptr);

    void Show(const ListingFill& fill);

    int GridColumns() const { return columns_; }
    int GridRows() const { return rows_; }
    // The text of grid cell (column, row); "" where no fill has written.
    QString CellText(int column, int row) const;
    // Texts among which the widest cell of the grid is, body and headers.
    QStringList WidestCandidates() const;
    // How many fills still show somewhere.
    int Layers() const { return static_cast<int>(layers_.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Layer {
        int columns;
        int rows;
        std::shared_ptr<const ListingSnapshot> snapshot;
    };
    int channel_;
    int columns_ = 1;
    int rows_ = 1;
    std::vector<Layer> layers_; // oldest first
};
