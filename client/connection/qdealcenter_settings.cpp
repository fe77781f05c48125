// Settings relays: pages ask the dispatcher, the dispatcher asks the
// settings store by name (queued to the store's thread), and the store
// answers with the dispatcher's matching signal.
#include "qdealcenter.h"

#include <QMetaObject>
#include <QMutexLocker>

#include "zvdbsqlite.h"
#include "zvuvclient.h"

namespace {

void invokeStore(const char* member)
{
    QMetaObject::invokeMethod(ZVDBSqlite::instance(), member, Qt::AutoConnection);
}

} // namespace

void QDealCenter::loadFilePriceCfg(const QString&)
{
    // The price list comes from the server, the page's own settings from
    // the store; the second is asked for even without a connection.
    forward(&ZVUVClient::lanLoadFilePrice);
    invokeStore("loadFilePriceCfg");
}

void QDealCenter::loadFilePageCfg()
{
    invokeStore("loadFilePageCfg");
}

void QDealCenter::loadLogPageCfg()
{
    invokeStore("loadLogPageCfg");
}

void QDealCenter::loadLogPageCfg2()
{
    invokeStore("loadLogPageCfg2");
}

void QDealCenter::saveKeyAttr(const QString& key, const QString& attr)
{
    // The OEE dashboard is given its display settings again at every login,
    // from the list read at start: a size saved since then goes into that
    // list as the store will read it back, or the next session would show
    // the start's value while the store holds the new one.
    const QVector<ZVDBSqlite::SettingKey>& oeeKeys = ZVDBSqlite::oeeKeys();
    for (int i = 0; i < oeeKeys.size(); ++i) {
        if (key != QLatin1String(oeeKeys.at(i).key))
            continue;
        QMutexLocker lock(&oeeMutex);
        if (i < oeeInitUiData.size())
            oeeInitUiData[i] = QVariant(attr.toDouble());
        break;
    }
    QMetaObject::invokeMethod(ZVDBSqlite::instance(), "saveKeyAttr", Qt::AutoConnection, Q_ARG(QString, key),
                              Q_ARG(QString, attr));
}
