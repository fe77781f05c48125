// Start-up shared by the benchmarks that run the client's dispatcher: a
// private home for the settings a login saves, the application object, the
// runtime, the settings store and the dispatcher made here as the program
// makes them at start, then the run.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <functional>

#include "qdealcenter.h"
#include "zv_bench_main.h"
#include "zvdbsqlite.h"

// App: QCoreApplication, or QApplication where the dispatcher's views are
// part of what is measured.
template <typename App>
int zvBenchRunWithDispatcher(int argc, char** argv)
{
    // The settings store that a login answer reaches writes under the
    // documents folder: keep it out of the real home.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral(".config")).toLocal8Bit());
    qunsetenv("XDG_DOCUMENTS_DIR");
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    App app(argc, argv);
    zvBenchStartRuntime(argc, argv);
    ZVDBSqlite::instance();
    QDealCenter::instance();

    const int rc = zvBenchRun(&argc, argv);
    // Let a queued settings save finish before the home folder goes.
    QMetaObject::invokeMethod(ZVDBSqlite::instance(), [] {}, Qt::BlockingQueuedConnection);
    return rc;
}

// Runs the calling (GUI) thread's event loop until done() or the timeout.
// The loop sleeps between events, as a program's does; the timer wakes it
// to look at the deadline.
inline bool zvBenchProcessUntil(const std::function<bool()>& done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QTimer tick;
    tick.start(5);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}
