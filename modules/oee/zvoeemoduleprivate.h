// The facade's private object: the dashboard window, the host's context and
// the six callbacks. It owns nothing; the window has no parent and outlives
// it (see the destructor).
#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>

class ZVOEEModule;

namespace zvoee {

class ZVOEEPage;

class ZVOEEModulePrivate : public QObject
{
    Q_OBJECT

public:
    explicit ZVOEEModulePrivate(ZVOEEModule* q, QObject* parent = nullptr);
    ~ZVOEEModulePrivate() override;

    ZVOEEModule* q = nullptr;
    QPointer<ZVOEEPage> page;
    void* ctx = nullptr;
    void (*settingPageShowCB)(void*) = nullptr;
    void (*tablePageShowCB)(void*) = nullptr;
    void (*planShutSettingPageShowCB)(void*) = nullptr;
    void (*planWorkTimeSettingPageShowCB)(void*) = nullptr;
    void (*queryDateOEEDataCB)(const QDate&, const QDate&, int) = nullptr;
    void (*dataSaveCB)(const QString&, const QString&) = nullptr;

public Q_SLOTS:
    void settingPageShow();
    void tablePageShow();
    void planShutSettingPageShow();
    void planWorkTimeSettingPageShow();
    void queryDateOEEData(QDate beginDate, QDate endDate, int type);
    void saveKeyAttr(QString key, QString attr);
};

} // namespace zvoee
