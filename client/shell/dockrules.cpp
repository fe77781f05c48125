/*
 * Computes window rectangles from plain numbers without touching a widget or keeping state, so
 * callers apply the results themselves.
 */
#include "dockrules.h"

namespace dockrules {

namespace {
// The strip along a page's top that its title occupies, and how much of it
// must show for the user to catch it with the pointer.
constexpr int kTitleBand = 24;
constexpr int kGrip = 64;
} // namespace

bool onTitleBar(const QPoint& local, int titleHeight, int frameWidth)
{
    return local.y() >= 0 && local.y() <= titleHeight && local.x() >= 0 && local.x() <= frameWidth;
}

QRect restoredUnderCursor(const QRect& normal, const QPoint& global, const QPoint& local, int titleWidth)
{
    // Example: normal left 100 and width 800, title 1600 wide, grabbed at x 400. The share is
    // 0.25, the offset 200, and the new left edge lies 200 pixels left of the cursor.
    int offset = 0;
    if (titleWidth > 0) {
        const double share = double(local.x()) / double(titleWidth);
        offset = int(double(normal.left()) + share * double(normal.width())) - normal.left();
    }
    QRect moved = normal;
    moved.moveTopLeft(QPoint(global.x() - offset, global.y() - local.y()));
    return moved;
}

QRect restoredOnScreens(const QRect& normal, const QList<QRect>& available, const QRect& current)
{
    const QRect band(normal.left(), normal.top(), normal.width(), qMin(kTitleBand, normal.height()));
    // A page narrower than kGrip need only show its whole width.
    const int grip = qMin(kGrip, normal.width());
    for (const QRect& area : available) {
        const QRect seen = band.intersected(area);
        if (!seen.isEmpty() && seen.width() >= grip)
            return normal;
    }
    if (current.isEmpty())
        return normal;
    QRect moved(normal.topLeft(), normal.size().boundedTo(current.size()));
    // QRect::right() is left + width - 1, hence the + 1: on 0 to 1919 a page 800 wide may start at
    // 1120 at most. Bounding the size first keeps the lower limit from passing the upper.
    moved.moveLeft(qBound(current.left(), moved.left(), current.right() - moved.width() + 1));
    moved.moveTop(qBound(current.top(), moved.top(), current.bottom() - moved.height() + 1));
    return moved;
}

bool exceedsScreen(const QSize& size, const QRect& screen)
{
    return size.width() > screen.width() || size.height() > screen.height();
}

QSize halfScreen(const QRect& screen)
{
    return QSize(screen.width() / 2, screen.height() / 2);
}

} // namespace dockrules
