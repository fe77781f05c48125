#include "shellapp.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QSocketNotifier>
#include <QThreadPool>

#include "qdealcenter.h"
#include "shellservices.h"
#include "zvdatabasepool.h"
#include "zvdbsqlite.h"
#include "zv_platform_quit.h"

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

bool backgroundThreadsRunning()
{
    return QDealCenter::instance()->isRunning() || ZVDBSqlite::instance()->isRunning()
        || ZVDatabasePool::instance()->isRunning() || QThreadPool::globalInstance()->activeThreadCount() > 0;
}

} // namespace shell
