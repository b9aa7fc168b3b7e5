#pragma once

#include <QFont>
#include <QPoint>
#include <QWidget>

#include <memory>
#include <optional>

class PictureStore;
class QComboBox;
class QLabel;

// One side of the magnifier: the cells around a pixel of one box, as many
// as the pane's size holds at the zoom.
class MagnifierPane : public QWidget {
    Q_OBJECT
public:
    enum class Box { Upper, Lower };
    // Which values a cell shows: all three channels, or one.
    enum class Values { All, Red, Green, Blue };
    MagnifierPane(const PictureStore& store, Box box, QWidget* parent = nullptr);
    ~MagnifierPane() override;
    void SetCentre(QPoint pixel, int zoom, bool underCursor);
    void SetValues(Values values);
    // How many cells the pane shows across and down at its zoom (odd, so the
    // cursor's pixel lies in the middle).
    QSize Cells() const;
    // The text of a cell: the chosen channel values as the store keeps them,
    // one a line; a cell whose three values are equal shows one.
    QString CellText(QPoint pixel) const;
    // The font the cells' values are written in from 16:1 on (none below):
    // the largest size up to 12 pixels at which every cell's values fit, but
    // never smaller than SmallestValuePixels on the screen; a cell whose
    // values do not fit at that size shows none.
    std::optional<QFont> ValueFont() const;
    // Whether every cell on the picture shows its values (true below the
    // zoom that shows them).
    bool EveryValueShown() const;

    static constexpr int SmallestSide = 264;
    // The smallest text that reads, in screen pixels, at any scale.
    static constexpr int SmallestValuePixels = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct ValueLayout;
    // The texts of the cells that lie on the picture, row by row.
    QList<std::pair<QPoint, QString>> CellTexts() const;
    // The values' texts and font for the pane as it is now, kept until the
    // centre, zoom, choice, size or the pictures change.
    const ValueLayout& Layout() const;

    const PictureStore& store_;
    Box box_;
    Values values_ = Values::All;
    QPoint centre_;
    int zoom_ = 8;
    bool underCursor_ = false;
    mutable std::unique_ptr<ValueLayout> layout_;
};

// The magnifier: the neighbourhood of the pixel under the cursor, from
// whichever box the cursor is over, with the same neighbourhood of the other
// box beside it, at 4:1 to 32:1 with a pixel grid; the panes grow with the
// window. From 16:1 on every cell shows its channel values (all three or the
// one chosen) as large as the cell allows; where that would not read, the
// window says so instead. Modeless; the main window feeds it the cursor.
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
    QComboBox* ValuesBox;
    QLabel* PlaceLabel;
    QLabel* ValuesNote;
    MagnifierPane* UpperPane;
    MagnifierPane* LowerPane;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Sets every text of the window in the current language.
    void Retranslate();
    // Says when some cells cannot show their values at the zoom.
    void ShowValuesNote();

    QLabel* zoomCaption_;
    QLabel* valuesCaption_;
    QLabel* upperCaption_;
    QLabel* lowerCaption_;
    MagnifierPane::Box box_ = MagnifierPane::Box::Upper;
    QPoint pixel_;
};
