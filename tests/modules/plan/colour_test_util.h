// Mouse events for the colour areas: presses and moves with a button held
// (QTest's moves carry no buttons, and the areas track only drags).
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

inline void sendMouse(QWidget* w, QEvent::Type type, const QPointF& pos, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, pos, w->mapToGlobal(pos.toPoint()), type == QEvent::MouseMove ? Qt::NoButton : button, held,
        Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void press(QWidget* w, const QPointF& pos, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseButtonPress, pos, button);
    sendMouse(w, QEvent::MouseButtonRelease, pos, button);
}
