#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a window whose frame is `frame` goes so that it lies inside
// `available`: its own place where it fits, otherwise moved just enough.
// A window larger than the area keeps its top left corner, and so its title
// bar, inside the area.
QPoint PlaceWithin(const QRect& frame, const QRect& available);

// Where the frame of a window of `size` (frame included) goes beside the
// frame `anchor` and inside `available`: to the right of the anchor with
// their tops level, else to its left, else below it with their left edges
// level, else above it; each moved along the anchor's side as far as the
// area needs. Where none of them fits, the one of them, moved inside the
// area, that covers the least of the anchor.
QPoint PlaceBeside(const QSize& size, const QRect& anchor, const QRect& available);

// The size of a window whose frame adds `margins`, shrunk where its frame
// would be larger than `available`, but not below `minimum`.
QSize FitWithin(const QSize& size, const QMargins& margins, const QSize& available, const QSize& minimum);

// The margins the window manager draws around the window: its own once it
// is framed; before that those of its parent window, as every window of the
// workbench gets the same decoration; none on a platform without frames.
QMargins FrameMargins(const QWidget& window);

// The available area (without panels and docks) of the screen the window
// belongs to: its parent window's screen, else the screen its place is on
// or nearest to.
QRect AvailableArea(const QWidget& window);

// Fits the window, frame included, to the available area of its screen: a
// resizable window larger than the area is shrunk to it, and the window is
// moved just enough to lie inside it.
void KeepOnScreen(QWidget& window);

// The first time the window is shown it goes beside its parent window, on
// that window's screen (a window without a parent stays where it is put);
// every time it is shown it is fitted and kept on screen, once more when the
// window manager has framed it, whose frame is known only then, and after a
// change of language, whose texts may make it larger.
void PlaceWhenShown(QWidget& window);

// The same for a window that opens where it is put, not beside another (the
// main window): fitted and kept on screen at every showing and once framed.
void KeepOnScreenWhenShown(QWidget& window);
