// The geometry rules of a detached page dragged or resized by its title, as
// plain functions.
#ifndef DOCKRULES_H
#define DOCKRULES_H

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace dockrules {

// Whether a point of the title (its local coordinates) lies on the title
// bar: within the title's height and the window frame's width.
bool onTitleBar(const QPoint& local, int titleHeight, int frameWidth);

// Where a maximised page goes when its title is dragged: its normal
// geometry, moved so that the cursor keeps its relative horizontal place
// within the title. A title without width keeps the cursor at the left.
QRect restoredUnderCursor(const QRect& normal, const QPoint& global, const QPoint& local, int titleWidth);

// A page dragged while pressed shrinks to half its screen when it has
// grown wider or taller than that screen.
// Where a detached page's window goes (a maximised one's normal geometry
// on a double click, a normal one when a monitor goes): `normal` while its
// title bar stays within reach on one of the screens' available areas;
// otherwise (its monitor was unplugged) that geometry bounded by and moved
// inside `current`, the available area of the screen the page is on now.
QRect restoredOnScreens(const QRect& normal, const QList<QRect>& available, const QRect& current);

bool exceedsScreen(const QSize& size, const QRect& screen);
QSize halfScreen(const QRect& screen);

} // namespace dockrules

#endif
