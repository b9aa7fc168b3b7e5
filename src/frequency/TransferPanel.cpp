/*
 * Shows transfer-function curves H(D) on a chart beside a picture scaled to fit a square.
 * SampledCurve turns a factor function into points. TransferPanel::Show puts the curves, the
 * dashed vertical markers and the picture on screen and rescales the axes to fit them.
 * MakeTransferToggle adds a checkable button that widens its dialog to reveal the panel and
 * shrinks it back when unchecked.
 */
#include "frequency/TransferPanel.h"

#include "platform/WindowPlacement.h"

#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
// Evenly spaced samples of a curve: enough for a smooth line at the chart's size.
constexpr int Samples = 1024;
} // namespace

FittedPicture::FittedPicture(QWidget* parent) : QWidget(parent) {}

void FittedPicture::SetPicture(QImage picture)
{
    image_ = std::move(picture);
    update();
}

QRect FittedPicture::Target() const
{
    if (image_.isNull())
        return {};
    // Fits the picture inside the widget at its aspect ratio and centres it: a 256 x 128 picture
    // in a 200 x 200 widget is drawn 200 x 100 at (0, 50).
    const QSize size = image_.size().scaled(this->size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void FittedPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // Smoothing is off, so an enlarged picture shows each pixel as a sharp block.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (!image_.isNull())
        painter.drawImage(Target(), image_);
}

QImage ToQImage(const ByteImage& picture)
{
    QImage image(picture.width, picture.height,
                 picture.channels == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    // Copied one row at a time because QImage pads each scan line to a multiple of 4 bytes: an RGB
    // row 3 pixels wide holds 9 bytes in a 12-byte line. Any channel count other than 1 is read as
    // three.
    const std::size_t row = static_cast<std::size_t>(picture.width) * picture.channels;
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(image.scanLine(y), picture.Pixel(0, y), row);
    return image;
}

QList<QPointF> SampledCurve(double largest, const QList<double>& breaks, const std::function<double(double)>& factor)
{
    QList<double> distances;
    distances.reserve(Samples + 1 + 2 * breaks.size());
    for (int i = 0; i <= Samples; ++i)
        distances.append(largest * i / Samples);
    for (double d : breaks) {
        // Breaks outside 0..largest, and NaN, are skipped. Each kept break also adds the double
        // just below it, so a jump there draws as a near-vertical step; for a break at 0 that
        // neighbour is negative and is left out.
        if (!(d >= 0 && d <= largest))
            continue;
        const double below = std::nextafter(d, -std::numeric_limits<double>::infinity());
        if (below >= 0)
            distances.append(below);
        distances.append(d);
    }
    std::sort(distances.begin(), distances.end());
    distances.erase(std::unique(distances.begin(), distances.end()), distances.end());
    QList<QPointF> points;
    points.reserve(distances.size());
    for (double d : distances)
        points.append(QPointF(d, factor(d)));
    return points;
}

TransferPanel::TransferPanel(QWidget* parent, const QSize& size, int pictureSide, const QList<CurveStyle>& curves,
                             const QStringList& markers)
    : QWidget(parent), markerNames_(markers)
{
    setObjectName(QStringLiteral("TransferPanel"));
    resize(size);
    chart_ = new QChart();
    chart_->setBackgroundRoundness(0);
    chart_->setMargins(QMargins(2, 2, 2, 2));
    QFont small = font();
    small.setPixelSize(10);
    chart_->setTitleFont(font());
    chart_->legend()->setFont(small);
    chart_->legend()->setAlignment(Qt::AlignBottom);
    chart_->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    axisX_ = new QValueAxis(chart_);
    axisY_ = new QValueAxis(chart_);
    axisX_->setTitleText(QStringLiteral("D"));
    axisY_->setTitleText(QStringLiteral("H"));
    for (QValueAxis* axis : {axisX_, axisY_}) {
        axis->setLabelsFont(small);
        axis->setTitleFont(small);
    }
    axisX_->setLabelFormat(QStringLiteral("%.0f"));
    axisY_->setLabelFormat(QStringLiteral("%.2f"));
    axisY_->setTickType(QValueAxis::TicksDynamic);
    axisY_->setTickAnchor(0);
    axisY_->setTickInterval(0.25);
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);
    auto add = [&](QLineSeries* series) {
        chart_->addSeries(series);
        series->attachAxis(axisX_);
        series->attachAxis(axisY_);
    };
    for (const CurveStyle& style : curves) {
        auto* series = new QLineSeries(chart_);
        series->setName(style.name);
        series->setPen(QPen(style.colour, 2));
        add(series);
        curves_.append(series);
    }
    for (int i = 0; i < markers.size(); ++i) {
        auto* series = new QLineSeries(chart_);
        series->setName(markers[i]);
        series->setPen(QPen(i == 0 ? QColor(128, 0, 128) : QColor(0, 128, 128), 1, Qt::DashLine));
        add(series);
        markers_.append(series);
    }
    // QChartView takes ownership of the chart, which is the parent of the axes and series, so all
    // of them go with the view.
    view_ = new QChartView(chart_, this);
    view_->setObjectName(QStringLiteral("TransferChart"));
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setGeometry(8, 8, size.width() - pictureSide - 24, size.height() - 16);
    picture_ = new FittedPicture(this);
    picture_->setObjectName(QStringLiteral("TransferPicture"));
    picture_->setGeometry(size.width() - pictureSide - 8, 8, pictureSide, pictureSide);
    controlArea_ =
        QRect(picture_->x(), picture_->geometry().bottom() + 9, pictureSide, size.height() - pictureSide - 25);
    Retranslate();
}

void TransferPanel::Retranslate() { chart_->setTitle(tr("传递函数 H(D)")); }

void TransferPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}

void TransferPanel::Show(const QList<QList<QPointF>>& points, double largest, const QList<double>& markers,
                         const ByteImage& picture)
{
    double low = 0;
    double high = 1;
    // The y range starts at 0..1 and only widens to take in every point, so flat or small curves
    // still get a span. A largest of 0 or less gives the x axis 0..1.
    for (const QList<QPointF>& curve : points)
        for (const QPointF& point : curve) {
            low = std::min(low, point.y());
            high = std::max(high, point.y());
        }
    const double right = largest > 0 ? largest : 1.0;
    axisX_->setRange(0, right);
    axisY_->setRange(low, high);
    // Surplus point lists are ignored, and a curve with no matching list keeps its earlier line.
    for (int i = 0; i < curves_.size() && i < points.size(); ++i)
        curves_[i]->replace(points[i]);
    for (int i = 0; i < markers_.size(); ++i) {
        // A missing marker value becomes NaN, which fails the range test and hides that marker. A
        // shown marker is a vertical line spanning the whole y range; when markerValues_ is set,
        // its name carries the value to 4 significant digits.
        const double d = i < markers.size() ? markers[i] : std::nan("");
        const bool shown = d >= 0 && d <= right;
        markers_[i]->setVisible(shown);
        if (shown) {
            markers_[i]->setName(markerValues_ ? QStringLiteral("%1 = %2").arg(markerNames_[i]).arg(d, 0, 'g', 4)
                                               : markerNames_[i]);
            markers_[i]->replace({QPointF(d, low), QPointF(d, high)});
        } else {
            markers_[i]->clear();
        }
    }
    picture_->SetPicture(ToQImage(picture));
}

QPushButton* MakeTransferToggle(QWidget& dialog, TransferPanel* panel, const QSize& described, const QRect& geometry)
{
    auto* toggle = new QPushButton(TransferPanel::tr("显示传递函数"), &dialog);
    toggle->setObjectName(QStringLiteral("TransferButton"));
    toggle->setCheckable(true);
    // Not auto-default, so the toggle does not become the dialog's default button when it has
    // focus.
    toggle->setAutoDefault(false);
    toggle->setGeometry(geometry);
    panel->move(described.width(), 0);
    panel->hide();
    // The dialog is the connection's context, so the connection goes with the dialog and the
    // captured reference is never used after it. Opening widens the fixed size by the panel's
    // width.
    QObject::connect(toggle, &QPushButton::toggled, &dialog, [&dialog, panel, described](bool open) {
        panel->setVisible(open);
        dialog.setFixedSize(open ? QSize(described.width() + panel->width(), described.height()) : described);
        if (open && dialog.isVisible())
            KeepOnScreen(dialog);
    });
    return toggle;
}
