#include "shellapp.h"

#include <QApplication>
#include <QGuiApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QSocketNotifier>
#include <QThread>
#include <QThreadPool>
#include <qpa/qplatformnativeinterface.h>

#include <atomic>
#include <cstdlib>

#include "qdealcenter.h"
#include "shellservices.h"
#include "zvdatabasepool.h"
#include "zvdbsqlite.h"
#include "zv_platform_quit.h"
#include "zv_platform_window.h"

namespace shell {

void useFontAliases()
{
    if (qEnvironmentVariableIsSet("FONTCONFIG_FILE"))
        return; // the user's own choice
    const QFileInfo program(QStringLiteral("/proc/self/exe"));
    const QString conf = QFileInfo(program.canonicalFilePath()).absolutePath() + QStringLiteral("/fonts/zvfonts.conf");
    if (QFileInfo::exists(conf))
        qputenv("FONTCONFIG_FILE", QFile::encodeName(conf));
}

void setApplicationAttributes()
{
    useFontAliases();
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void configureApplication()
{
    QApplication::setQuitOnLastWindowClosed(false);
    QCoreApplication::setApplicationName(QStringLiteral("DKManager"));
    initResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/image/images/DKManager.png")));
}

void closeOnQuitRequests(QWidget* window)
{
    const int fd = zvplatform::catchQuitRequests();
    if (fd < 0)
        return;
    auto* requests = new QSocketNotifier(fd, QSocketNotifier::Read, window);
    QObject::connect(requests, &QSocketNotifier::activated, window, [window] {
        if (zvplatform::takeQuitRequest() != 0)
            window->close();
    });
}

namespace {

std::atomic<void (*)()> g_displayLossStop{nullptr};
// Read by messages of any thread.
std::atomic<void*> g_displayConnection{nullptr};
QtMessageHandler g_nextHandler = nullptr;
std::atomic<bool> g_stopRegistered{false};

void stopBeforeExit()
{
    void (*stop)() = g_displayLossStop.exchange(nullptr);
    // The event loop's thread runs no events any more, as after the loop's
    // return, so the orderly stop works from here. From another thread
    // (someone else's exit()) it could wait for that thread itself.
    const QCoreApplication* app = QCoreApplication::instance();
    if (stop && app && app->thread() == QThread::currentThread())
        stop();
}

// The plugin says why before it calls exit(). exit() runs its handlers and
// the static destructors in the reverse order of their registration, and
// static objects are made up to the last moment (a first frame decoded,
// a plugin loaded): only a handler registered now runs before all of them.
void watchMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtDebugMsg && type != QtInfoMsg && g_displayLossStop.load()
        && zvplatform::displayConnectionBroken(g_displayConnection.load()) && !g_stopRegistered.exchange(true))
        std::atexit(stopBeforeExit);
    if (g_nextHandler)
        g_nextHandler(type, context, text);
}

} // namespace

void shutdown()
{
    // The settings read of the start may still run on the pool.
    QThreadPool::globalInstance()->waitForDone();
    // The dispatcher first: once its client is gone nothing queues new
    // settings work, and the store can finish what it has.
    QDealCenter::instance()->shutdown();
    ZVDBSqlite::instance()->shutdown();
    ZVDatabasePool::instance()->shutdown();
    QThreadPool::globalInstance()->waitForDone();
}

void stopOnDisplayLoss(void (*stop)())
{
    if (stop && !g_displayConnection.load() && QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface())
            g_displayConnection = native->nativeResourceForIntegration("connection");
        // Loads the X library now rather than inside a message.
        zvplatform::displayConnectionBroken(g_displayConnection.load());
    }
    g_displayLossStop = stop;
    static const bool installed = [] {
        g_nextHandler = qInstallMessageHandler(watchMessages);
        return true;
    }();
    (void)installed;
}

bool backgroundThreadsRunning()
{
    return QDealCenter::instance()->isRunning() || ZVDBSqlite::instance()->isRunning()
        || ZVDatabasePool::instance()->isRunning() || QThreadPool::globalInstance()->activeThreadCount() > 0;
}

} // namespace shell
