// What a keyboard user meets in a window: where the cursor is when it
// opens, and the widgets Tab walks through from there, by object name.
#ifndef FOCUS_WALK_H
#define FOCUS_WALK_H

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace focuswalk {

inline QString nameOf(const QWidget* w)
{
    if (!w)
        return QStringLiteral("<none>");
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Shows the window, makes it the active one and lets the pending show
// events run, so the first focus is what the user would get.
inline bool openWindow(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window, 2000))
        return false;
    QApplication::processEvents();
    return true;
}

inline QString currentFocus()
{
    return nameOf(QApplication::focusWidget());
}

// The focus after each of `steps` presses of Tab, starting from wherever
// the focus is.
inline QStringList walk(int steps)
{
    QStringList seen;
    for (int i = 0; i < steps; ++i) {
        QWidget* at = QApplication::focusWidget();
        if (!at)
            break;
        QTest::keyClick(at, Qt::Key_Tab);
        seen << currentFocus();
    }
    return seen;
}

} // namespace focuswalk

#endif
