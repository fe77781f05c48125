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
} // namespace

QSize bounded(const QSize& wanted, const QSize& room)
{
    if (room.isEmpty())
        return wanted;
    return wanted.boundedTo(room);
}

QSize roomFor(const QWidget* window)
{
    const QScreen* screen = nullptr;
    if (window && window->windowHandle())
        screen = window->windowHandle()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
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

} // namespace screenfit
