#pragma once

#include <QWidget>

// The small fixed line charts of the gray-level dialogs: input f(x,y) along
// the horizontal axis up to Mf, output g(x,y) up the vertical axis up to Mg,
// and the curve of the mapping, drawn with the painter so it stays sharp at
// any scale.
class MappingIllustration : public QWidget {
    Q_OBJECT
public:
    enum class Curve { Linear, Logarithmic, Exponential };
    MappingIllustration(Curve curve, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Curve curve_;
};
