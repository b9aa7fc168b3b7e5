/*
 * Moves a window's frame onto the available area of the screen nearest its top left corner. This
 * happens either once through KeepOnScreen or on every Show event through an event filter parented
 * to the window. PlaceWithin treats each axis on its own with PlaceAlong, and ScreenOf picks the
 * screen by squared distance.
 */
#include "platform/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace {

int PlaceAlong(int start, int length, int availableStart, int availableLength)
{
    // Pulls the start back by however far the end passes the area's end, then never lets it go
    // before the area's start, so a window longer than the area starts at availableStart; e.g.
    // start 1900, length 200, area 0 to 1920 gives overshoot 180 and start 1720.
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
    // Starts from the primary screen, which stays the answer when the screen list is empty; a null
    // result makes KeepOnScreen do nothing.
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

class ShowWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            KeepOnScreen(*static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QPoint PlaceWithin(const QRect& frame, const QRect& available)
{
    return {PlaceAlong(frame.left(), frame.width(), available.left(), available.width()),
            PlaceAlong(frame.top(), frame.height(), available.top(), available.height())};
}

void KeepOnScreen(QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QScreen* screen = ScreenOf(frame);
    if (!screen)
        return;
    const QPoint place = PlaceWithin(frame, screen->availableGeometry());
    if (place != frame.topLeft())
        window.move(place);
}

void KeepOnScreenWhenShown(QWidget& window) { window.installEventFilter(new ShowWatcher(&window)); }
