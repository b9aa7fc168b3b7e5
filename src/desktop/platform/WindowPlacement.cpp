/*
 * Places top-level windows on screen: PlaceBeside tries four spots around an anchor window and
 * keeps the one that overlaps it least once pushed inside the available area, and KeepOnScreen
 * shrinks a resizable window and moves it so its frame lies within that area. A Placer, owned by
 * the window and installed as its event filter, runs this on each Show, again on the native
 * window's first exposure when the frame margins become known, and after a language change.
 * Margins come from the window itself or, before it is framed, from its parent's window.
 */
#include "desktop/platform/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <limits>

namespace {

int PlaceAlong(int start, int length, int availableStart, int availableLength)
{
    // Start 900, length 300, area 0 to 1000: overshoot 200, start 700. When the length exceeds the
    // area, the start ends at the area's start, keeping that edge visible.
    const int overshoot = start + length - (availableStart + availableLength);
    if (overshoot > 0)
        start -= overshoot;
    return std::max(start, availableStart);
}

long long DistanceSquared(const QPoint& point, const QRect& area)
{
    const long long dx = point.x() < area.left()    ? area.left() - point.x()
                         : point.x() > area.right() ? point.x() - area.right()
                                                    : 0;
    const long long dy = point.y() < area.top()      ? area.top() - point.y()
                         : point.y() > area.bottom() ? point.y() - area.bottom()
                                                     : 0;
    return dx * dx + dy * dy;
}

QScreen* ScreenOf(const QRect& frame)
{
    // Screens are ranked by the distance from the frame's top-left corner to their geometry, a
    // corner inside a screen giving 0; the primary screen is kept when no screen is listed.
    QScreen* nearest = QGuiApplication::primaryScreen();
    long long best = std::numeric_limits<long long>::max();
    for (QScreen* screen : QGuiApplication::screens()) {
        const long long distance = DistanceSquared(frame.topLeft(), screen->geometry());
        if (distance < best) {
            best = distance;
            nearest = screen;
        }
    }
    return nearest;
}

// An empty rectangle counts as 0, so a place that does not touch the anchor counts as covering
// none of it.
long long Area(const QRect& rect) { return rect.isEmpty() ? 0 : static_cast<long long>(rect.width()) * rect.height(); }

QMargins OwnFrameMargins(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    // All four margins are zero until the window manager has framed the window.
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// Moves the window's frame, with `margins` around the window, to `place`. A
// created window not yet framed is moved by its inside, which the frame
// will then surround.
void MoveFrameTo(QWidget& window, const QPoint& place, const QMargins& margins)
{
    // A created native window whose geometry and frame still coincide is taken as not yet framed.
    const bool unframed = window.testAttribute(Qt::WA_WState_Created) && OwnFrameMargins(window).isNull();
    const QPoint target = unframed ? place + QPoint(margins.left(), margins.top()) : place;
    if (target != window.pos())
        window.move(target);
}

// The window the placed one opens beside: its parent's window, while shown.
QWidget* AnchorOf(const QWidget& window)
{
    QWidget* parent = window.parentWidget();
    QWidget* anchor = parent ? parent->window() : nullptr;
    return anchor && anchor->isVisible() ? anchor : nullptr;
}

// Places the window at its showings, and checks it again once its first
// exposure after a showing tells that the window manager has framed it.
class Placer : public QObject {
public:
    Placer(QWidget& window, bool besideParent) : QObject(&window), window_(window), besideParent_(besideParent) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Show) {
            Place();
            // The native window exists once the widget is shown.
            if (QWindow* native = window_.windowHandle(); native && native != watchedNative_) {
                native->installEventFilter(this);
                watchedNative_ = native;
            }
            framePending_ = true;
        } else if (watched == watchedNative_ && event->type() == QEvent::Expose && framePending_ &&
                   watchedNative_->isExposed()) {
            framePending_ = false;
            KeepOnScreen(window_);
        } else if (watched == &window_ && event->type() == QEvent::LanguageChange && window_.isVisible()) {
            // Once the window has set its texts and its layout has measured them.
            QTimer::singleShot(0, &window_, [this] { KeepOnScreen(window_); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Place()
    {
        QWidget* anchor = besideParent_ ? AnchorOf(window_) : nullptr;
        // A window the user has moved stays where it is, as long as it is on the anchor's screen.
        const bool besideAnchor =
            anchor && (!placed_ || ScreenOf(window_.frameGeometry()) != ScreenOf(anchor->frameGeometry()));
        if (besideAnchor) {
            const QRect available = AvailableArea(window_);
            const QMargins margins = FrameMargins(window_);
            // A fixed-size window is never resized, only moved.
            if (window_.minimumSize() != window_.maximumSize())
                window_.resize(FitWithin(window_.size(), margins, available.size(), window_.minimumSize()));
            const QSize frame = window_.size().grownBy(margins);
            MoveFrameTo(window_, PlaceBeside(frame, anchor->frameGeometry(), available), margins);
            placed_ = true;
        }
        KeepOnScreen(window_);
    }

    QWidget& window_;
    const bool besideParent_;
    // QPointer turns null when the native window is destroyed, so a stale pointer is never
    // compared with a new handle.
    QPointer<QWindow> watchedNative_;
    bool placed_ = false;
    bool framePending_ = false;
};

} // namespace

QPoint PlaceWithin(const QRect& frame, const QRect& available)
{
    return {PlaceAlong(frame.left(), frame.width(), available.left(), available.width()),
            PlaceAlong(frame.top(), frame.height(), available.top(), available.height())};
}

QPoint PlaceBeside(const QSize& size, const QRect& anchor, const QRect& available)
{
    // The sides are tried as right, left, below, above; a tie keeps the earlier, so the right wins
    // whenever several touch the anchor nowhere. An anchor at (100, 100) of 400 x 300 puts the
    // right-hand spot at (500, 100).
    const std::array<QPoint, 4> sides{
        QPoint(anchor.right() + 1, anchor.top()), QPoint(anchor.left() - size.width(), anchor.top()),
        QPoint(anchor.left(), anchor.bottom() + 1), QPoint(anchor.left(), anchor.top() - size.height())};
    QPoint best;
    long long leastCovered = std::numeric_limits<long long>::max();
    for (const QPoint& side : sides) {
        const QPoint place = PlaceWithin(QRect(side, size), available);
        const long long covered = Area(QRect(place, size).intersected(anchor));
        if (covered < leastCovered) {
            leastCovered = covered;
            best = place;
        }
    }
    return best;
}

QSize FitWithin(const QSize& size, const QMargins& margins, const QSize& available, const QSize& minimum)
{
    const QSize room = available.shrunkBy(margins);
    // The minimum wins over the room: a window whose minimum exceeds the available area keeps its
    // minimum size.
    return size.boundedTo(room).expandedTo(minimum);
}

QMargins FrameMargins(const QWidget& window)
{
    const QMargins own = OwnFrameMargins(window);
    // A window that is framed, or a widget that is no window, gives its own margins; an unframed
    // window borrows its parent window's while that one is visible.
    if (!own.isNull() || !window.isWindow())
        return own;
    const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    return parent && parent->isVisible() ? OwnFrameMargins(*parent) : own;
}

QRect AvailableArea(const QWidget& window)
{
    const QWidget* anchor = AnchorOf(window);
    const QScreen* screen = ScreenOf((anchor ? anchor : &window)->frameGeometry());
    // No screen yields an empty rectangle, on which KeepOnScreen does nothing.
    return screen ? screen->availableGeometry() : QRect();
}

void KeepOnScreen(QWidget& window)
{
    const QRect available = AvailableArea(window);
    if (available.isEmpty())
        return;
    const QMargins margins = FrameMargins(window);
    if (window.minimumSize() != window.maximumSize()) {
        const QSize fitted = FitWithin(window.size(), margins, available.size(), window.minimumSize());
        if (fitted != window.size())
            window.resize(fitted);
    }
    // Until the window is framed, its frame is where it will be drawn around the inside.
    const bool unframed = window.testAttribute(Qt::WA_WState_Created) && OwnFrameMargins(window).isNull();
    // Until the window is framed, pos() is its inside, so the frame corner is taken that far up
    // and left.
    const QPoint frameCorner = unframed ? window.pos() - QPoint(margins.left(), margins.top()) : window.pos();
    const QRect frame(frameCorner, window.size().grownBy(margins));
    const QPoint place = PlaceWithin(frame, available);
    if (place != frame.topLeft())
        MoveFrameTo(window, place, margins);
}

// The Placer is the window's child, so it is destroyed with the window.
void PlaceWhenShown(QWidget& window) { window.installEventFilter(new Placer(window, true)); }

void KeepOnScreenWhenShown(QWidget& window) { window.installEventFilter(new Placer(window, false)); }
