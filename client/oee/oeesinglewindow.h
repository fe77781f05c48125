// OEESingleWindow: what the OEE settings windows that exist once for the
// whole program share. Window derives from it (it is given as the argument)
// and supplies setEditable(bool) and reload(), and forgets itself in its
// destructor with forget(this). GUI thread, apart from instance().
#ifndef OEESINGLEWINDOW_H
#define OEESINGLEWINDOW_H

#include <QAtomicPointer>
#include <QMutex>

template <typename Window>
class OEESingleWindow
{
public:
    // The single window, made without parent on first use.
    static Window* instance()
    {
        if (Window* window = s_window.loadAcquire())
            return window;
        QMutexLocker lock(&s_mutex);
        if (!s_window.loadAcquire())
            s_window.testAndSetOrdered(nullptr, new Window(nullptr));
        return s_window.loadAcquire();
    }

    // Activates the window when it is already visible, then shows it
    // normal; the second form gives it the OEE edit right first. A window
    // being opened reads the session's values afresh: the single window
    // outlives a logout, and the next login may bring others.
    static void showInstance()
    {
        // A window made here has just read them in its constructor.
        const bool existed = s_window.loadAcquire() != nullptr;
        Window* window = instance();
        if (!window->isHidden()) {
            window->activateWindow();
        } else if (existed) {
            window->reload();
        }
        window->showNormal();
    }
    static void showInstance(bool editable)
    {
        setEditableRight(editable);
        showInstance();
    }

    // Hides the window if it has been made (the session ends).
    static void hideInstance()
    {
        if (Window* window = s_window.loadAcquire())
            window->hide();
    }

    // The OEE edit right for the single window, now or once it is made.
    static void setEditableRight(bool editable)
    {
        s_editable = editable;
        if (Window* window = s_window.loadAcquire())
            window->setEditable(editable);
    }

protected:
    // The edit right last given, for a window being made.
    static bool editableRight() { return s_editable; }
    // A window going away is no longer the single one.
    static void forget(Window* window) { s_window.testAndSetOrdered(window, nullptr); }

private:
    static inline QAtomicPointer<Window> s_window;
    static inline QMutex s_mutex;
    static inline bool s_editable = false;
};

#endif
