// The configuration manager is Qt 5's only source of these notices; it is
// marked deprecated there, so the warning is silenced for this file alone.
#include "zvnetworklistener.h"

#include <QtGlobal>

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
#include <QNetworkConfiguration>
#include <QNetworkConfigurationManager>

ZVNetworkListener::ZVNetworkListener(QObject* parent)
    : QObject(parent)
    , manager(new QNetworkConfigurationManager(this))
{
    connect(manager, &QNetworkConfigurationManager::onlineStateChanged, this,
            &ZVNetworkListener::sOnlineStateChanged);
    connect(manager, &QNetworkConfigurationManager::configurationChanged, this,
            [this](const QNetworkConfiguration&) { emit sNetworkChanged(); });
}
QT_WARNING_POP

ZVNetworkListener::~ZVNetworkListener() = default;
