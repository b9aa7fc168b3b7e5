#pragma once

#include <QTableView>

class QMenu;

// A grid of text cells with a fixed first row and column: the model's header
// data fill them, and the corner cell shows its own text. Cells are 64 x 24
// pixels. The selected cells copy as tab-separated lines (Ctrl+C or the
// context menu's "复制"), ready to paste into a spreadsheet.
class StringGrid : public QTableView {
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr);

    void SetCornerText(const QString& text);
    // Widens every column to the widest of `texts`, never below the 64-pixel
    // default, and the fixed column to the largest row number, so each cell
    // shows its whole text.
    void FitColumnsTo(const QStringList& texts);
    QString CornerText() const { return cornerText_; }

    // The selected cells' texts: the rows and columns of the selection's
    // bounding box, tab-separated, one line per row; cells in the box that
    // are not selected are empty.
    QString SelectedText() const;
    void CopySelection() const;
    // The context menu: "复制", enabled when cells are selected.
    QMenu* CreateContextMenu(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString cornerText_;
};
