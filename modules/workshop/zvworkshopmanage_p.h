// The facade's private object: the host context, one pointer per callback,
// and the dashboard window, which it creates and never deletes.
#pragma once

#include <QDate>
#include <QMap>
#include <QObject>

#include "zvworkshopmanage.h"

namespace zvworkshop {

class ZVWorkshopManagePage;

class ZVWorkshopManagePrivate : public QObject
{
    Q_OBJECT

public:
    // Ownership follows parent, not q: QObject deletes this object with its parent, and a null
    // parent leaves deletion to whoever holds the pointer.
    explicit ZVWorkshopManagePrivate(ZVWorkshopManage* q, QObject* parent);

    ZVWorkshopManage* q;
    ZVWorkshopManagePage* page = nullptr;
    void* ctx = nullptr;
    // Plain function pointers carry no captured state, so ctx is the host's way back to its own
    // object.
    void (*queryDatePlanCB)(void*, QString const&) = nullptr;
    void (*addDatePlanCB)(void*, QString const&, QString const&, QString const&, QMap<QString, int> const&,
                          int) = nullptr;
    void (*editDatePlanCB)(void*, QString const&, QString const&, QString const&, QString const&, QString const&,
                           QMap<QString, int> const&, int) = nullptr;
    void (*delDatePlanCB)(void*, QString const&, QString const&) = nullptr;
    void (*planStopSettingPageShowCB)(void*) = nullptr;
    void (*planWorkTimeSettingPageShowCB)(void*) = nullptr;
    void (*updateDateInitDataCB)(void*) = nullptr;

private:
    // The date arrives as a QDate but the callback takes text. The main page recognises its own
    // day in the answer only as yyyy-MM-dd, such as "2024-03-05".
    void onQueryDatePlan(QDate date);
    void onAddDatePlan(QString date, QString planName, QString fileName, QMap<QString, int> mapMacCount,
                       int notifyNum);
    // Same parameter order as the main page's sEditDatePlan; swapping any of the five adjacent
    // strings would still compile.
    void onEditDatePlan(QString date, QString oldPlanName, QString newPlanName, QString oldFileName,
                        QString newFileName, QMap<QString, int> mapMacCount, int notifyNum);
    void onDelDatePlan(QString date, QString planName);
    void onPlanStopSettingShow();
    void onPlanWorkTimeSettingShow();
    // The callback returns nothing, so fresh data has to come back through a separate call.
    void onUpdateDateInit();
};

} // namespace zvworkshop
