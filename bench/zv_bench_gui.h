// Pieces shared by the benchmarks that drive the client's windows: a modal
// seam that answers every box at once, and a watch on the GUI thread's
// event loop.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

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
        });
        since.start();
        clock.start();
        timer.start();
    }
};

} // namespace zvbench
