// Pieces shared by the benchmarks that drive the client's windows: a modal
// seam that answers every box at once, and watches on the GUI thread's
// event loop (its longest turns, to a first paint, against an idle loop).
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>

#include "dkmodalseam.h"

namespace zvbench {

// Message boxes take their first button and busy indicators end at once,
// so no nested event loop runs inside a measurement.
class SilentSeam : public DKModalSeam
{
public:
    int messageBox(const QString&, const QString&, const QStringList&, QWidget*, QMessageBox::Icon) override
    {
        return 0;
    }
    int runBusy(QDialog*) override { return 1; }
};

// Ticks every 5 ms; keeps the longest gap between two ticks and when the
// last gap over 50 ms ended, which is when the GUI thread last stalled.
struct TickWatch {
    QTimer timer;
    QElapsedTimer since;
    QElapsedTimer clock;
    double longestMs = 0;
    double lastStallEndMs = 0;
    // Called after each tick is counted: the turns before it have ended.
    std::function<void()> afterTick;
    void start()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const double gap = since.nsecsElapsed() / 1e6;
            longestMs = std::max(longestMs, gap);
            if (gap > 50)
                lastStallEndMs = clock.nsecsElapsed() / 1e6;
            since.restart();
            if (afterTick)
                afterTick();
        });
        since.start();
        clock.start();
        timer.start();
    }
    // The longest gap with the one still open counted: read between two
    // ticks, the turn that just ran (or runs now) is in no closed gap yet.
    double longestSoFarMs() const { return std::max(longestMs, since.nsecsElapsed() / 1e6); }
};

// Runs the event loop until done() holds or ms pass. Between looks the
// thread only waits for events, never sleeps: a sleep here would stand in
// every gap a watch measures. A running TickWatch wakes it every 5 ms.
inline bool spinUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wake; // keeps the wait bounded when no watch runs
    wake.start(5);
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// The longest gap of the 5 ms timer on an idle event loop for ms: what a
// measurement's figures stand against.
inline double idleLongestTurnMs(int ms)
{
    TickWatch idle;
    idle.start();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return idle.longestSoFarMs();
}

// The GUI turns from an action to the first paint of a widget, and on until
// a condition holds (the page filled). Times are from the action.
struct TurnsToPaint {
    double paintMs = -1;
    // The longest GUI turn up to and including the one that painted.
    double longestToPaintMs = -1;
    double filledMs = -1;
    double longestToFilledMs = -1;
};

// Runs action in a turn of its own, then the event loop until target has
// painted and filled() holds (at most ms). The painting turn's gap closes
// with the first tick after it, so "to paint" is read there; "to filled" is
// read at the first look that finds it, with the open gap counted.
// atPaintTurnEnd runs once, when the painting turn has been counted.
inline TurnsToPaint measureTurnsToPaint(QWidget* target, const std::function<void()>& action,
                                        const std::function<bool()>& filled, int ms,
                                        const std::function<void()>& atPaintTurnEnd = {})
{
    struct PaintMark : QObject {
        QElapsedTimer clock;
        double paintedMs = -1;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && paintedMs < 0 && clock.isValid())
                paintedMs = clock.nsecsElapsed() / 1e6;
            return false;
        }
    } mark;
    target->installEventFilter(&mark);
    TurnsToPaint turns;
    TickWatch ticks;
    const auto paintTurnCounted = [&](double longest) {
        if (mark.paintedMs < 0 || turns.longestToPaintMs >= 0)
            return;
        turns.paintMs = mark.paintedMs;
        turns.longestToPaintMs = longest;
        if (atPaintTurnEnd)
            atPaintTurnEnd();
    };
    ticks.afterTick = [&] { paintTurnCounted(ticks.longestMs); };
    QTimer::singleShot(0, [&] {
        ticks.start();
        mark.clock.start();
        action();
    });
    spinUntil([&] {
        if (mark.paintedMs < 0 || !filled())
            return false;
        paintTurnCounted(ticks.longestSoFarMs());
        turns.filledMs = mark.clock.nsecsElapsed() / 1e6;
        turns.longestToFilledMs = ticks.longestSoFarMs();
        return true;
    }, ms);
    target->removeEventFilter(&mark);
    return turns;
}

} // namespace zvbench
