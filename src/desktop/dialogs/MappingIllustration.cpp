/*
 * Paints a small fixed chart of one mapping curve and reports where each of its texts sits. Lay
 * works out everything from the widget's current size and caption font into a Drawing: the frame
 * of the axes, the guide points, the curve's path and the caption boxes. paintEvent and Captions
 * both call Lay, so the boxes Captions returns are the ones that get painted. Nothing is cached,
 * so each paint follows the latest resize.
 */
#include "desktop/dialogs/MappingIllustration.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

// Where everything goes, worked out once for painting and for the captions.
struct MappingIllustration::Drawing {
    // The point where the two axes meet, at the lower left; right and top are the pixel ends of
    // the horizontal and vertical axes.
    QPointF origin;
    double right = 0;
    double top = 0;
    // Points from which dashed lines run down to the horizontal axis and across to the vertical
    // axis.
    std::vector<QPointF> guides;
    QPainterPath curve;
    std::vector<Caption> captions;
};

MappingIllustration::MappingIllustration(Curve curve, QWidget* parent) : QWidget(parent), curve_(curve) {}

QFont MappingIllustration::CaptionFont() const
{
    QFont small = font();
    // The text grows with the chart at one twelfth of its height, but never below 9 pixels: a
    // 129-pixel chart gives 129 / 12 = 10, a 100-pixel one gives 9 rather than 8.
    small.setPixelSize(std::max(9, height() / 12));
    return small;
}

MappingIllustration::Drawing MappingIllustration::Lay() const
{
    const QFontMetricsF metrics(CaptionFont());
    const QString axisX = QStringLiteral("f(x,y)");
    const QString axisY = QStringLiteral("g(x,y)");
    Drawing drawing;

    // The chart's frame: origin at the lower left; below the horizontal axis
    // one row for the marks (0, a, b, Mf) and, under it, one for the axis
    // name, so the name never runs into the mark at Mf.
    const double left = metrics.horizontalAdvance(QStringLiteral("Mg")) + 8;
    const double bottom = height() - 2 * metrics.height() - 4;
    // Keeps room for half of a centred mark past the right end of the axis.
    const double right = width() - metrics.horizontalAdvance(QStringLiteral("Mf")) / 2 - 6;
    const double top = metrics.height() + 4;
    drawing.origin = QPointF(left, bottom);
    drawing.right = right;
    drawing.top = top;
    // Maps unit coordinates to pixels with y turned upward: at(0, 0) is the origin and at(1, 1) is
    // (right, top).
    auto at = [&](double x, double y) { // x, y in 0..1
        return QPointF(left + x * (right - left), bottom - y * (bottom - top));
    };
    // Records a box at the given top left, as wide as the text's advance and one line high.
    auto caption = [&](const QString& text, double x, double y) { // top left
        drawing.captions.push_back({text, QRectF(x, y, metrics.horizontalAdvance(text), metrics.height())});
    };
    // Centres the text on the given x, one pixel under the horizontal axis.
    auto belowAxis = [&](const QString& text, double centre) {
        caption(text, centre - metrics.horizontalAdvance(text) / 2, bottom + 1);
    };
    // Ends the text 3 pixels left of the vertical axis, centred on the given y.
    auto leftOfAxis = [&](const QString& text, double centre) {
        caption(text, left - metrics.horizontalAdvance(text) - 3, centre - metrics.height() / 2);
    };

    caption(QStringLiteral("0"), left - metrics.horizontalAdvance(QStringLiteral("0")) - 3, bottom + 1);
    // The axis name takes the second row under the axis, at the widget's right edge, so it stays
    // clear of the marks in the first row.
    caption(axisX, width() - metrics.horizontalAdvance(axisX) - 2, bottom + 1 + metrics.height());
    caption(axisY, left + 4, 1);

    // A guide point gets its x name under the axis and its y name left of it.
    auto guide = [&](QPointF point, const QString& xName, const QString& yName) {
        drawing.guides.push_back(point);
        belowAxis(xName, point.x());
        leftOfAxis(yName, point.y());
    };
    // The curve stops at 0.92 of both spans, short of the ends of the axes.
    const QPointF end = at(0.92, 0.92);
    // Every curve starts at the origin, so the mapping sends 0 to 0.
    drawing.curve.moveTo(drawing.origin);
    switch (curve_) {
    case Curve::Linear: {
        const QPointF first = at(0.3, 0.18);
        const QPointF second = at(0.62, 0.74);
        guide(first, QStringLiteral("a"), QStringLiteral("c"));
        guide(second, QStringLiteral("b"), QStringLiteral("d"));
        drawing.curve.lineTo(first);
        drawing.curve.lineTo(second);
        drawing.curve.lineTo(end);
        break;
    }
    case Curve::Logarithmic:
    case Curve::Exponential:
        // 64 straight pieces stand in for the curve. Both formulas give 1 at x = 1, so the last
        // point lands exactly on end. At x = 0.5 the logarithm gives ln 21 / ln 41 ≈ 0.82, which
        // is steep early; the exponential gives (e² − 1) / (e⁴ − 1) ≈ 0.12, which is flat early.
        for (int step = 1; step <= 64; ++step) {
            const double x = step / 64.0;
            const double y = curve_ == Curve::Logarithmic ? std::log1p(x * 40) / std::log1p(40.0)
                                                          : std::expm1(x * 4) / std::expm1(4.0);
            drawing.curve.lineTo(at(x * 0.92, y * 0.92));
        }
        break;
    }
    // Added for every curve, so Mf and Mg label the maxima of all three charts.
    guide(end, QStringLiteral("Mf"), QStringLiteral("Mg"));
    return drawing;
}

std::vector<MappingIllustration::Caption> MappingIllustration::Captions() const { return Lay().captions; }

void MappingIllustration::paintEvent(QPaintEvent*)
{
    // The captions come before the curve, so the curve is painted over any text it crosses.
    const Drawing drawing = Lay();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    painter.setFont(CaptionFont());

    const QPen axisPen(Qt::black, 1.2);
    painter.setPen(axisPen);
    // Both axes run 4 pixels past the ends of the curve's frame.
    painter.drawLine(drawing.origin, QPointF(drawing.right + 4, drawing.origin.y()));
    painter.drawLine(drawing.origin, QPointF(drawing.origin.x(), drawing.top - 4));

    painter.setPen(QPen(Qt::gray, 1, Qt::DashLine));
    for (const QPointF& point : drawing.guides) {
        painter.drawLine(point, QPointF(point.x(), drawing.origin.y()));
        painter.drawLine(point, QPointF(drawing.origin.x(), point.y()));
    }
    painter.setPen(axisPen);
    for (const Caption& caption : drawing.captions)
        painter.drawText(caption.box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, caption.text);

    painter.setPen(QPen(QColor(0, 0, 128), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(drawing.curve);
}
