#include "screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace screenfit {

namespace {

// Title bar and borders of a decorated window; the exact figure is the
// window manager's, this leaves room for the usual ones.
const QSize kFrameRoom(16, 40);

const QScreen* screenOf(const QWidget* window)
{
    const QScreen* screen = nullptr;
    if (window && window->windowHandle())
        screen = window->windowHandle()->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

QSize bounded(const QSize& wanted, const QSize& room)
{
    if (room.isEmpty())
        return wanted;
    return wanted.boundedTo(room);
}

QSize roomFor(const QWidget* window)
{
    const QScreen* screen = screenOf(window);
    if (!screen)
        return QSize();
    QSize room = screen->availableGeometry().size();
    if (window && !(window->windowFlags() & Qt::FramelessWindowHint))
        room -= kFrameRoom;
    return room;
}

void resizeWithin(QWidget* window, const QSize& wanted)
{
    window->resize(bounded(wanted, roomFor(window)));
}

QRect centredFrame(const QRect& available, const QSize& size, const QSize& frame)
{
    const QSize outer = size + frame;
    const QPoint at(available.x() + qMax(0, (available.width() - outer.width()) / 2),
                    available.y() + qMax(0, (available.height() - outer.height()) / 2));
    return QRect(at, outer);
}

void placeWithin(QWidget* window)
{
    const QScreen* screen = screenOf(window);
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const char* placed = "zvPlacedWithinScreen";
    if (window->property(placed).toBool() && available.contains(window->frameGeometry()))
        return;
    window->setProperty(placed, true);
    // The frame is known once the window manager has drawn one.
    QSize frame = window->frameGeometry().size() - window->size();
    if (frame.isEmpty() && !(window->windowFlags() & Qt::FramelessWindowHint))
        frame = kFrameRoom;
    window->resize(bounded(window->size(), available.size() - frame));
    // A top-level window's position is its frame's.
    window->move(centredFrame(available, window->size(), frame).topLeft());
}

} // namespace screenfit
