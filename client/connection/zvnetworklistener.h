// ZVNetworkListener: passes the system's network-configuration notices on
// as two signals of its own. Receivers decide what a change means.
#ifndef ZVNETWORKLISTENER_H
#define ZVNETWORKLISTENER_H

#include <QObject>
#include <QtGlobal>

class QNetworkConfigurationManager;

class ZVNetworkListener : public QObject
{
    Q_OBJECT

public:
    explicit ZVNetworkListener(QObject* parent = nullptr);
    ~ZVNetworkListener() override;

signals:
    // Some network configuration changed (which one is not passed on).
    void sNetworkChanged();
    // The machine went online (true) or offline (false).
    void sOnlineStateChanged(bool isOnline);

private:
    // Qt 5 marks the manager deprecated, yet it is the only source of these
    // notices.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QNetworkConfigurationManager* manager = nullptr; // child of this
    QT_WARNING_POP
};

#endif
