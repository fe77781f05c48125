// The behaviour shared by ZVFramelessWidget and ZVFramelessDialog: moving by
// a title bar, maximising and restoring, button wiring, resizing at the
// borders (a system resize, started on a left press at an edge of a
// top-level window), the size clamp and the painted background. Each class
// owns one core and hands it its events.
#ifndef ZVFRAMELESSCORE_H
#define ZVFRAMELESSCORE_H

#include <QPoint>
#include <QRect>

#include <functional>

class QMouseEvent;
class QPushButton;
class QResizeEvent;
class QString;
class QWidget;

// Whether top-level windows on the named Qt platform are placed by the
// compositor alone (Wayland): move() is ignored there, so a window dragged
// by a title bar of its own has to hand the drag to the compositor.
bool zvWindowsPlacedBySystem(const QString& platformName);
// Hands a title-bar drag of a top-level window to the compositor where
// windows cannot move themselves; true when the compositor took it over
// (the caller then moves nothing), false where the caller moves the window.
bool zvStartSystemMove(QWidget* window);
// The seam behind zvStartSystemMove, so that a test can stand in for a
// compositor; returns the one it replaces (null puts the real one back).
using ZVSystemMove = bool (*)(QWidget* window);
ZVSystemMove zvSetSystemMove(ZVSystemMove move);

class ZVFramelessCore
{
public:
    // Border width, in logical pixels, within which a press resizes.
    static constexpr int kBorder = 6;

    // closeAction runs when the close button is clicked.
    ZVFramelessCore(QWidget* window, std::function<void()> closeAction);

    void setTitleBarButtons(QWidget* titleBar, QPushButton* close, QPushButton* maximize, QPushButton* minimize);
    void setResizable(bool resizable) { m_resizable = resizable; }
    bool isResizable() const { return m_resizable; }
    void setLogoVisible(bool visible) { m_logoVisible = visible; }
    bool isLogoVisible() const { return m_logoVisible; }
    bool isDragging() const { return m_dragging; }
    QRect normalGeometry() const { return m_normalGeometry; }
    QWidget* titleBar() const { return m_titleBar; }
    QPushButton* maximizeButton() const { return m_maximize; }

    // The border under a local point, or None when the window may not be
    // resized there (child widget, maximised, full screen, not resizable).
    int resizeEdgeAt(const QPoint& local) const;

    void maxRestore();
    void mousePress(QMouseEvent* event);
    void mouseMove(QMouseEvent* event);
    void mouseRelease(QMouseEvent* event);
    void mouseDoubleClick(QMouseEvent* event);
    // Leaves the hover cursor when the pointer goes.
    void leave();
    void resize(QResizeEvent* event);
    void paint();

private:
    void setMaximizeLook(bool maximized);

    QWidget* m_window;
    std::function<void()> m_closeAction;
    QPushButton* m_close = nullptr;
    QPushButton* m_maximize = nullptr;
    QPushButton* m_minimize = nullptr;
    QWidget* m_titleBar = nullptr;
    bool m_dragging = false;
    QPoint m_dragOffset;
    QRect m_normalGeometry;
    bool m_resizable = true;
    bool m_logoVisible = false;
    bool m_cursorSet = false;
};

#endif
