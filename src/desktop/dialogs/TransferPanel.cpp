/*
 * Shows the transfer curves H(D) in a chart beside a picture, and fits that panel into a dialog.
 * TransferPanel puts the chart on the left and the picture on the right, with an optional control
 * area under the picture, and lays them out again on each resize. Show fills in the curves, the
 * vertical markers and the picture. TransferPanelPlace decides whether the panel goes right of or
 * below the dialog's described area. TransferArrangement, made by MakeTransferToggle, applies that
 * place whenever the toggle changes and whenever the dialog is shown.
 */
#include "desktop/dialogs/TransferPanel.h"

#include "desktop/platform/WindowPlacement.h"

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
    // The largest size with the picture's proportions that fits: a 200 × 100 picture in a 150 ×
    // 150 widget becomes 150 × 75, centred at y = 37.
    const QSize size = image_.size().scaled(this->size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void FittedPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // With no smoothing, enlarged pixels stay sharp blocks.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (!image_.isNull())
        painter.drawImage(Target(), image_);
}

QImage ToQImage(const ByteImage& picture)
{
    QImage image(picture.width, picture.height,
                 picture.channels == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    const std::size_t row = static_cast<std::size_t>(picture.width) * picture.channels;
    // Rows are copied one by one because QImage pads each scanline to 4 bytes: a 3-pixel RGB row
    // holds 9 bytes of data but takes 12.
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(image.scanLine(y), picture.Pixel(0, y), row);
    return image;
}

// Puts D on x and H on y and keeps the curves' order, since Show gives list i to series i.
QList<QList<QPointF>> CurvesOf(const TransferCurves& shown)
{
    QList<QList<QPointF>> curves;
    for (const std::vector<CurvePoint>& curve : shown.curves) {
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(curve.size()));
        for (const CurvePoint& point : curve)
            points.append(QPointF(point.d, point.h));
        curves.append(points);
    }
    return curves;
}

TransferPanel::TransferPanel(QWidget* parent, const QSize& preferred, int pictureSide, const QList<CurveStyle>& curves,
                             const QStringList& markers, int controlAreaHeight)
    : QWidget(parent), markerNames_(markers), preferred_(preferred), pictureSide_(pictureSide),
      controlAreaHeight_(controlAreaHeight)
{
    setObjectName(QStringLiteral("TransferPanel"));
    // Below this the chart's axes and legend no longer read.
    setMinimumSize(QSize(320, std::max(160, controlAreaHeight + 120)));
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
    // Ticks are anchored at 0 and spaced every 0.25, whatever the y range.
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
    // One solid series for each style, in the given order; Show fills them by index.
    for (const CurveStyle& style : curves) {
        auto* series = new QLineSeries(chart_);
        series->setName(style.name);
        series->setPen(QPen(style.colour, 2));
        add(series);
        curves_.append(series);
    }
    // Markers are thin dashed lines: the first is purple and any later ones teal.
    for (int i = 0; i < markers.size(); ++i) {
        auto* series = new QLineSeries(chart_);
        series->setName(markers[i]);
        series->setPen(QPen(i == 0 ? QColor(128, 0, 128) : QColor(0, 128, 128), 1, Qt::DashLine));
        add(series);
        markers_.append(series);
    }
    view_ = new QChartView(chart_, this);
    view_->setObjectName(QStringLiteral("TransferChart"));
    view_->setRenderHint(QPainter::Antialiasing);
    picture_ = new FittedPicture(this);
    picture_->setObjectName(QStringLiteral("TransferPicture"));
    controlArea_ = new QWidget(this);
    controlArea_->setObjectName(QStringLiteral("TransferControls"));
    // A control area with height 0 is never shown, and LayOut then gives the picture its whole
    // column.
    controlArea_->setVisible(controlAreaHeight > 0);
    resize(preferred);
    // Lays out at the preferred size at once, without waiting for a resize event.
    LayOut();
    Retranslate();
}

void TransferPanel::resizeEvent(QResizeEvent* event)
{
    LayOut();
    QWidget::resizeEvent(event);
}

void TransferPanel::LayOut()
{
    constexpr int Margin = 8;
    const int below = controlAreaHeight_ > 0 ? controlAreaHeight_ + Margin : 0;
    // The picture keeps its side where the height allows; the notes under it keep theirs.
    const int side = std::max(16, std::min(pictureSide_, height() - 2 * Margin - below));
    const int column = controlAreaHeight_ > 0 ? std::max(side, pictureSide_) : side;
    const int left = width() - column - Margin;
    picture_->setGeometry(left + (column - side) / 2, Margin, side, side);
    controlArea_->setGeometry(left, Margin + side + Margin, column, controlAreaHeight_);
    // The chart takes what is left on the left, never a negative width.
    view_->setGeometry(Margin, Margin, std::max(0, left - 2 * Margin), height() - 2 * Margin);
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
    // The y range always covers 0..1 and widens to fit every point.
    double low = 0;
    double high = 1;
    for (const QList<QPointF>& curve : points)
        for (const QPointF& point : curve) {
            low = std::min(low, point.y());
            high = std::max(high, point.y());
        }
    // A largest value of 0 or less gives an x range of 0..1.
    const double right = largest > 0 ? largest : 1.0;
    axisX_->setRange(0, right);
    axisY_->setRange(low, high);
    // Surplus lists or surplus series are left unchanged.
    for (int i = 0; i < curves_.size() && i < points.size(); ++i)
        curves_[i]->replace(points[i]);
    for (int i = 0; i < markers_.size(); ++i) {
        // A missing value becomes NaN, which fails both comparisons, so that marker is hidden.
        const double d = i < markers.size() ? markers[i] : std::nan("");
        const bool shown = d >= 0 && d <= right;
        markers_[i]->setVisible(shown);
        if (shown) {
            // With markerValues_ set, the legend reads "name = value" to 4 significant digits.
            markers_[i]->setName(markerValues_ ? QStringLiteral("%1 = %2").arg(markerNames_[i]).arg(d, 0, 'g', 4)
                                               : markerNames_[i]);
            // A vertical line across the whole y range at D = d.
            markers_[i]->replace({QPointF(d, low), QPointF(d, high)});
        } else {
            markers_[i]->clear();
        }
    }
    picture_->SetPicture(ToQImage(picture));
}

QRect TransferPanelPlace(const QSize& described, const QSize& preferred, const QSize& minimum, const QSize& room)
{
    // Right of the described area when the preferred width fits beside it.
    if (described.width() + preferred.width() <= room.width())
        return {described.width(), 0, preferred.width(), described.height()};
    const int belowHeight = room.height() - described.height();
    // Below when the room under the dialog reaches the minimum height, or when the side cannot
    // take even the minimum width. Example: described 400 × 300, preferred 500 × 350, minimum 320
    // × 200 and room 800 × 700 give (0, 300, 500, 350).
    if (belowHeight >= minimum.height() || room.width() - described.width() < minimum.width()) {
        const int width =
            std::max(std::min(std::max(described.width(), preferred.width()), room.width()), minimum.width());
        return {0, described.height(), width, std::clamp(belowHeight, minimum.height(), preferred.height())};
    }
    // Otherwise to the right again, in whatever width is left.
    return {described.width(), 0, room.width() - described.width(), described.height()};
}

namespace {

// Opens or closes the panel in the dialog, and again at every showing of the
// dialog, whose screen may have changed.
class TransferArrangement : public QObject {
public:
    TransferArrangement(QWidget& dialog, TransferPanel& panel, const QSize& described, const QPushButton& toggle)
        : QObject(&dialog), dialog_(dialog), panel_(panel), described_(described), toggle_(toggle)
    {
        // Watches the dialog's own events so that each Show calls Arrange.
        dialog.installEventFilter(this);
    }

    void Arrange()
    {
        // With the panel off, the dialog goes back to exactly its described size.
        if (!toggle_.isChecked()) {
            panel_.hide();
            dialog_.setFixedSize(described_);
            return;
        }
        // The screen area less the window frame, so the framed dialog fits.
        const QSize room = AvailableArea(dialog_).size().shrunkBy(FrameMargins(dialog_));
        const QRect place = TransferPanelPlace(described_, panel_.PreferredSize(), panel_.minimumSize(), room);
        panel_.setGeometry(place);
        panel_.show();
        // right() and bottom() of a QRect are inclusive, hence the + 1; the dialog grows to take
        // in the panel and never shrinks below its described size.
        dialog_.setFixedSize(described_.expandedTo(QSize(place.right() + 1, place.bottom() + 1)));
        if (dialog_.isVisible())
            KeepOnScreen(dialog_);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Before the window placement sees the showing, so it places the dialog at its new size.
        if (watched == &dialog_ && event->type() == QEvent::Show)
            Arrange();
        // Passes every event on; the filter only reacts and consumes nothing.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& dialog_;
    TransferPanel& panel_;
    const QSize described_;
    const QPushButton& toggle_;
};

} // namespace

QPushButton* MakeTransferToggle(QWidget& dialog, TransferPanel* panel, const QSize& described, const QRect& geometry)
{
    auto* toggle = new QPushButton(TransferPanel::tr("显示传递函数"), &dialog);
    toggle->setObjectName(QStringLiteral("TransferButton"));
    toggle->setCheckable(true);
    // Not auto-default, so Enter still confirms the dialog instead of switching the panel.
    toggle->setAutoDefault(false);
    toggle->setGeometry(geometry);
    // Starts hidden to match the unchecked toggle.
    panel->hide();
    // Parented to the dialog, so it lives as long as the dialog does.
    auto* arrangement = new TransferArrangement(dialog, *panel, described, *toggle);
    // Both checking and unchecking call Arrange, which reads the toggle's state itself.
    QObject::connect(toggle, &QPushButton::toggled, arrangement, &TransferArrangement::Arrange);
    return toggle;
}
