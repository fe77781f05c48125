// Records the paint events of one window and of the widgets inside it: what
// a step repainted, and where. A test shows the window, lets it settle,
// calls reset(), runs the step and then settle() again.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPaintEvent>
#include <QRegion>
#include <QStringList>
#include <QWidget>

class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~PaintCounter() override { qApp->removeEventFilter(this); }

    // Handles the pending update requests, and so the repaints they cause.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    void reset()
    {
        windowPaints = 0;
        windowRegion = QRegion();
        paintedInside.clear();
        paintedWidgets.clear();
    }

    int windowPaints = 0;
    // Where the window itself was painted, in its own coordinates.
    QRegion windowRegion;
    // Class names of the widgets inside the window that were painted, once
    // per paint event.
    QStringList paintedInside;
    // The same widgets themselves.
    QList<QWidget*> paintedWidgets;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == m_window) {
            ++windowPaints;
            windowRegion += static_cast<QPaintEvent*>(event)->region();
        } else if (m_window->isAncestorOf(widget)) {
            paintedInside << QString::fromLatin1(widget->metaObject()->className());
            paintedWidgets << widget;
        }
        return false;
    }

private:
    QWidget* m_window;
};
