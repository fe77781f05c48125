// Opening sizes bounded by the screen a window opens on: a size chosen on a
// large monitor would put a window's edge, and the buttons along it, past
// the edge of a laptop screen.
#ifndef SCREENFIT_H
#define SCREENFIT_H

#include <QRect>
#include <QSize>

class QWidget;

namespace screenfit {

// `wanted`, no larger than `room` in either direction.
QSize bounded(const QSize& wanted, const QSize& room);

// The room of the screen the window is on (the primary one before it is
// shown): the available geometry, less the window frame the window manager
// draws around a top-level window. Empty when there is no screen.
QSize roomFor(const QWidget* window);

// Resizes the window to `wanted`, bounded by its screen's room.
void resizeWithin(QWidget* window, const QSize& wanted);

// Where a window of `size` whose frame adds `frame` stands in the middle
// of `available`: its frame's rectangle. A window larger than the room
// starts at the room's top-left corner, so its title bar stays in reach.
QRect centredFrame(const QRect& available, const QSize& size, const QSize& frame);

// Puts a top-level window, bounded by its screen's room, in the middle of
// the screen's available area, frame and all. A window manager left to
// place a window may put its edge past the screen's (under the mouse, or
// beside the window it came from). A window already shown whole on its
// screen keeps the place the user gave it.
void placeWithin(QWidget* window);

} // namespace screenfit

#endif
