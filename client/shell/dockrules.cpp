#include "dockrules.h"

namespace dockrules {

bool onTitleBar(const QPoint& local, int titleHeight, int frameWidth)
{
    return local.y() >= 0 && local.y() <= titleHeight && local.x() >= 0 && local.x() <= frameWidth;
}

QRect restoredUnderCursor(const QRect& normal, const QPoint& global, const QPoint& local, int titleWidth)
{
    int offset = 0;
    if (titleWidth > 0) {
        const double share = double(local.x()) / double(titleWidth);
        offset = int(double(normal.left()) + share * double(normal.width())) - normal.left();
    }
    QRect moved = normal;
    moved.moveTopLeft(QPoint(global.x() - offset, global.y() - local.y()));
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
