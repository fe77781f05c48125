// The facade's private part: owns the plan window and relays its five
// request signals to the host's callbacks.
#ifndef ZVPLANMODULEPRIVATE_H
#define ZVPLANMODULEPRIVATE_H

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include "zvplanmodule.h"

namespace zvplan {

class ZVPlanPage;

class ZVPlanModulePrivate : public QObject
{
    Q_OBJECT

public:
    ZVPlanModulePrivate(ZVPlanModule* q, QObject* parent);
    ~ZVPlanModulePrivate() override;

    ZVPlanModule* q;
    // A QPointer turns null by itself once the window is destroyed, so a stale pointer cannot stay
    // here; code that uses page has to allow for null.
    QPointer<ZVPlanPage> page;
    // All five start as null, so a request signal can arrive while the callback it is meant for
    // has not been stored yet.
    ZVPlanModule::AddPlanCB addPlanCB = nullptr;
    ZVPlanModule::EditPlanCB editPlanCB = nullptr;
    ZVPlanModule::DelPlanCB delPlanCB = nullptr;
    ZVPlanModule::GetDatePlanCB getDatePlanCB = nullptr;
    ZVPlanModule::GetMacDataForNewPlanCB getMacDataForNewPlanCB = nullptr;

    void show();
    void retranslateUi(int language);
    void loadPlanInit(const QString& programPath, const QStringList& dates, const QList<QVariant>& values);
    void loadDatePlan(const QString& date, const QList<QVariant>& values);
    void updateMacProcess(const QString& date, const QString& uuid, const QMap<QString, int>& fileCounts);
    void initMacDataForNewPlan(const QStringList& uuids, const QMap<QString, QString>& names);

    // The window of a module, for tests and the demo.
    static ZVPlanPage* pageOf(ZVPlanModule* module);

public slots:
    // The parameter lists repeat those of the request signals in ZVPlanPage, type for type and in
    // the same order, so a change to a signal has to be made here too.
    void getMacDataForNewPlan();
    void addPlan(QString date, QString fileName, QMap<QString, int> mapMacCount, int notifyNum);
    void editPlan(QString date, QString uuid, QString fileName, int count, int notifyNum);
    void delPlan(QString date, QString uuid, QString fileName);
    void getDatePlan(QString date);
};

} // namespace zvplan

#endif
