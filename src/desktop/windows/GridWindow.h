#pragma once

#include <QDialog>

#include <array>

class GridModel;
struct ListingFill;
class PictureStore;
class QLabel;
class QTabWidget;
class StringGrid;

// The grid window: the opened picture's channel values on the upper page,
// the result's values or the kept spectrum on the lower one, one tab per
// channel. Shown modally after a fill; the grids keep their texts and the
// chosen tabs between showings.
class GridWindow : public QDialog {
    Q_OBJECT
public:
    explicit GridWindow(QWidget* parent = nullptr);

    // The result's channel values below, the opened picture's above.
    void FillSpatialGrids(const PictureStore& store);
    // The kept spectrum below, the opened picture's channel values above.
    void FillFrequencyGrids(const PictureStore& store);

    GridModel* ModelOf(const StringGrid* grid) const;

    QLabel* Label1;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    StringGrid* StringGridr;
    QWidget* TabSheet2;
    StringGrid* StringGridg;
    QWidget* TabSheet3;
    StringGrid* StringGridb;
    QLabel* Label2;
    QTabWidget* PageControl2;
    QWidget* TabSheet4;
    StringGrid* StringGrid1;
    QWidget* TabSheet5;
    StringGrid* StringGrid3;
    QWidget* TabSheet6;
    StringGrid* StringGrid2;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Sets every text of the window in the current language.
    void Retranslate();
    // Red, green, blue of each page.
    std::array<StringGrid*, 3> Upper() const { return {StringGridr, StringGridg, StringGridb}; }
    std::array<StringGrid*, 3> Lower() const { return {StringGrid1, StringGrid3, StringGrid2}; }
    void ShowPage(const std::array<StringGrid*, 3>& grids, const ListingFill& fill);
};
