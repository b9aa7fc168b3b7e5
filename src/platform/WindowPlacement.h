#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

// Where a window whose frame is `frame` goes so that it lies inside
// `available`: its own place where it fits, otherwise moved just enough.
// A window larger than the area keeps its top left corner, and so its title
// bar, inside the area.
QPoint PlaceWithin(const QRect& frame, const QRect& available);

// Moves the window onto the available area of the screen it is placed on
// (or, when its place is on no screen, of the nearest screen).
void KeepOnScreen(QWidget& window);

// Keeps the window on screen every time it is shown.
void KeepOnScreenWhenShown(QWidget& window);
