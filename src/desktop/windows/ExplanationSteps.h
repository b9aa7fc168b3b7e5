#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QTextLayout;

// One row of the steps: its text, and the block of numbers it lays out as a
// grid where it has one (the 3 x 3 neighbourhood, a kernel), row by row.
struct ExplanationRow {
    QString text;
    int gridColumns = 0;
    std::vector<double> grid;
};

// The steps of an explanation one per row, numbered, each grid drawn as a
// small table beside its text, the last row (the stored value) set apart.
// Painted by itself rather than built of a label per step, so a new
// explanation costs one layout of its texts (each shaped once, for both its
// height and its paint) and one paint.
class ExplanationSteps : public QWidget {
    Q_OBJECT
public:
    explicit ExplanationSteps(QWidget* parent = nullptr);

    void SetRows(std::vector<ExplanationRow> rows);
    const std::vector<ExplanationRow>& Rows() const { return rows_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Where a row's number, text and grid go at a width, and the row's whole band.
    struct RowPlace {
        RowPlace();
        RowPlace(RowPlace&&) noexcept;
        RowPlace& operator=(RowPlace&&) noexcept;
        ~RowPlace();
        // The text shaped and broken into lines once, drawn as it is.
        std::unique_ptr<QTextLayout> layout;
        QRect band;
        QRect number;
        QRect text;
        QRect grid;
        int textHeight = 0;
        int cellWidth = 0;
        int cellHeight = 0;
    };
    const std::vector<RowPlace>& Places(int width) const;
    QFont RowFont(std::size_t row) const;
    void Forget();

    std::vector<ExplanationRow> rows_;
    // The places for the width they were worked out at.
    mutable int placedWidth_ = -1;
    mutable std::vector<RowPlace> places_;
};
