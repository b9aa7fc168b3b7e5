#pragma once

#include <QPoint>
#include <QWidget>

class PictureStore;
class QComboBox;
class QLabel;

// One side of the magnifier: the cells around a pixel of one box.
class MagnifierPane : public QWidget {
    Q_OBJECT
public:
    enum class Box { Upper, Lower };
    MagnifierPane(const PictureStore& store, Box box, QWidget* parent = nullptr);
    void SetCentre(QPoint pixel, int zoom, bool underCursor);
    // How many cells each way the pane shows at its zoom.
    int Cells() const;
    // The text of a cell: the channel values as the store keeps them, one a line.
    QString CellText(QPoint pixel) const;

    static constexpr int Side = 264;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PictureStore& store_;
    Box box_;
    QPoint centre_;
    int zoom_ = 8;
    bool underCursor_ = false;
};

// The magnifier: the neighbourhood of the pixel under the cursor, from
// whichever box the cursor is over, with the same neighbourhood of the other
// box beside it, at 4:1 to 32:1 with a pixel grid; from 16:1 on every cell
// shows its channel values. Modeless; the main window feeds it the cursor.
class MagnifierWindow : public QWidget {
    Q_OBJECT
public:
    explicit MagnifierWindow(const PictureStore& store, QWidget* parent = nullptr);

    // The cursor is over `pixel` of the upper (source) or lower (result) box.
    void ShowAround(MagnifierPane::Box box, QPoint pixel);
    int Zoom() const;
    void SetZoom(int zoom);
    // Paints again after the pictures changed.
    void Refresh();

    QComboBox* ZoomBox;
    QLabel* PlaceLabel;
    MagnifierPane* UpperPane;
    MagnifierPane* LowerPane;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Sets every text of the window in the current language.
    void Retranslate();

    QLabel* zoomCaption_;
    QLabel* upperCaption_;
    QLabel* lowerCaption_;
    MagnifierPane::Box box_ = MagnifierPane::Box::Upper;
    QPoint pixel_;
};
