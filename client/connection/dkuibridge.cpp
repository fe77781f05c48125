/*
 * Chooses the bridge in use and forwards dialog requests to a registered QObject. The installed
 * bridge is an atomic pointer, while the service object is a QPointer behind a mutex.
 */
#include "dkuibridge.h"

#include <QAtomicPointer>
#include <QCoreApplication>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPointer>
#include <QStandardPaths>

namespace {

QAtomicPointer<DKUiBridge> g_installed;
QMutex g_utilsMutex;
QPointer<QObject> g_utils;

DKUiBridge* defaultBridge()
{
    // Built on first use; C++ makes this initialization happen once even when threads race for it.
    static DKUiBridge bridge;
    return &bridge;
}

QObject* utilsObject()
{
    // The lock covers only reading the pointer and is released before the call is queued.
    QMutexLocker lock(&g_utilsMutex);
    return g_utils.data();
}

} // namespace

DKUiBridge* DKUiBridge::current()
{
    // Pairs with the release in install(): a thread that sees the pointer also sees the bridge
    // fully built.
    DKUiBridge* bridge = g_installed.loadAcquire();
    return bridge ? bridge : defaultBridge();
}

void DKUiBridge::install(DKUiBridge* bridge)
{
    g_installed.storeRelease(bridge);
}

void DKUiBridge::setUtilsObject(QObject* utils)
{
    QMutexLocker lock(&g_utilsMutex);
    g_utils = utils;
}

void DKUiBridge::startProBar(const QString& title, const QString& content)
{
    // The method is found by name and argument types at run time, so a renamed or retyped
    // invokable still compiles but is no longer reached.
    if (QObject* utils = utilsObject())
        QMetaObject::invokeMethod(utils, "startProBar", Qt::QueuedConnection, Q_ARG(QString, title),
                                  Q_ARG(QString, content));
}

void DKUiBridge::endProBar()
{
    if (QObject* utils = utilsObject())
        QMetaObject::invokeMethod(utils, "endProBar", Qt::QueuedConnection);
}

void DKUiBridge::messageBoxAndResult(const QString& title, const QString& content, const QString& button)
{
    if (QObject* utils = utilsObject())
        QMetaObject::invokeMethod(utils, "messageBoxAndResult", Qt::QueuedConnection, Q_ARG(QString, title),
                                  Q_ARG(QString, content), Q_ARG(QString, button));
}

QString DKUiBridge::dataPath() const
{
    return programDataPath();
}

QString DKUiBridge::programDataPath()
{
    // Both values go in with one arg() call, so a "%2" inside the documents path stays as it is.
    return QStringLiteral("%1/%2").arg(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                       QCoreApplication::applicationName());
}
