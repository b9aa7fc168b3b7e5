#pragma once

#include "engine/histogram/Histogram.h"

#include <QWidget>

#include <optional>

// The histogram of one picture as bars over 0..255, a panel for each channel
// (red, green, blue) side by side, each scaled to its tallest bar. The
// counts are replaced by each SetCounts; the tip names a bar's counts.
class HistogramBars : public QWidget {
    Q_OBJECT
public:
    explicit HistogramBars(QWidget* parent = nullptr);

    void SetCounts(std::optional<HistogramCounts> counts);
    const std::optional<HistogramCounts>& Counts() const { return counts_; }
    // The value (0..255) and channel under a point, if any.
    std::optional<std::pair<int, int>> BarAt(QPoint position) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The panel of channel k.
    QRect Panel(int channel) const;

    std::optional<HistogramCounts> counts_;
};
