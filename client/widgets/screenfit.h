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

} // namespace screenfit

#endif
