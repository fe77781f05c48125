// The OEE dashboard library's one exported class. The host creates it once,
// hands it a context and six callbacks, shows it and feeds it rows and
// display settings; every request of the dashboard leaves through exactly
// one callback, and an unset callback drops the request.
#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "zvoeemodule_global.h"

namespace zvoee {
class ZVOEEModulePrivate;
}

class ZVOEEMODULE_EXPORT ZVOEEModule : public QObject
{
    Q_OBJECT

public:
    explicit ZVOEEModule(QObject* parent = nullptr);
    ~ZVOEEModule() override;

    void setData(void* ctx);
    void setOEESettingPageShowCB(void (*cb)(void*));
    void setOEETablePageShowCB(void (*cb)(void*));
    void setOEEPlanShutSettingPageShowCB(void (*cb)(void*));
    void setOEEPlanWorkTimeSettingPageShowCB(void (*cb)(void*));
    void setQueryDateOEEDataCB(void (*cb)(const QDate&, const QDate&, int));
    void setOEEDataSaveCB(void (*cb)(const QString&, const QString&));

    void show();
    // Hides the dashboard (the host's session ended); show() brings it back.
    void hide();
    void initDataSave(const QList<QVariant>& values);
    void updatePlanOutStopItems(const QStringList& names);
    void queryDateOEEDataResult(int type, const QList<QVariant>& rows, const QList<QVariant>& current,
        const QList<QVariant>& history);
    void updateData();
    void retranslateUi(int language);

private:
    zvoee::ZVOEEModulePrivate* d;
};
