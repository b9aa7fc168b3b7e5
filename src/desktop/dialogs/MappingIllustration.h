#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

// The small fixed line charts of the gray-level dialogs: input f(x,y) along
// the horizontal axis up to Mf, output g(x,y) up the vertical axis up to Mg,
// and the curve of the mapping, drawn with the painter so it stays sharp at
// any scale.
class MappingIllustration : public QWidget {
    Q_OBJECT
public:
    enum class Curve { Linear, Logarithmic, Exponential };
    MappingIllustration(Curve curve, QWidget* parent = nullptr);

    // A text of the chart and the box it is drawn in.
    struct Caption {
        QString text;
        QRectF box;
    };
    std::vector<Caption> Captions() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Drawing;
    Drawing Lay() const;
    QFont CaptionFont() const;

    Curve curve_;
};
