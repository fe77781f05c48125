// The workshop dashboard library's one exported class. The host creates one
// instance, hands it a context pointer and plain-function callbacks, pushes
// data rows in through the data operations and gets the user's requests back
// through the callbacks (each called with the context first; an unset
// callback drops its request). Everything runs on the GUI thread.
//
// Rows are positional QList<QVariant> lists:
//   plan row      [order, date, machine uuid, machine name, level-1 group,
//                  file, ordered, produced, notify %, QMap<QString,int> records]
//   init data     [plan rows, PlanFilterCheck, PlanCheckOrder, PlanFilter]
//   machine row   [uuid, name, work state 0 offline/1 online/2 working/3 abnormal]
//   stop row      [stop name, start "HH:mm:ss", end "HH:mm:ss"]
//   process row   [file, QMap<QString,int> "yyyy-MM-dd hh:mm:ss" -> pieces, host count]
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#if defined(ZVWORKSHOPMANAGE_LIBRARY)
#define ZVWORKSHOPMANAGE_EXPORT Q_DECL_EXPORT
#else
#define ZVWORKSHOPMANAGE_EXPORT Q_DECL_IMPORT
#endif

namespace zvworkshop {
class ZVWorkshopManagePrivate;
}

class ZVWORKSHOPMANAGE_EXPORT ZVWorkshopManage : public QObject
{
    Q_OBJECT

public:
    explicit ZVWorkshopManage(QObject* parent = nullptr);
    ~ZVWorkshopManage() override;

    // The context handed as first argument to every callback; null until set.
    void setData(void* ctx);

    // Callbacks; each replaces the earlier one, null switches it off.
    void setQueryDatePlanCB(void (*cb)(void*, QString const&));
    void setAddDatePlanCB(void (*cb)(void*, QString const&, QString const&, QString const&,
                                     QMap<QString, int> const&, int));
    void setEditDatePlanCB(void (*cb)(void*, QString const&, QString const&, QString const&, QString const&,
                                      QString const&, QMap<QString, int> const&, int));
    void setDelDatePlanCB(void (*cb)(void*, QString const&, QString const&));
    void setPlanStopSettingPageShowCB(void (*cb)(void*));
    void setPlanWorkTimeSettingPageShowCB(void (*cb)(void*));
    void setUpdateDateInitDataCB(void (*cb)(void*));

    // Shows the dashboard maximized (activated first when already visible).
    void show();
    // Hides the dashboard with the plan-order window and closes the
    // library's notices (the host's session ended).
    void hide();
    void retranslateUi(int language);

    void initDatas(QList<QVariant> const& planData, QList<QVariant> const& macInfo, QList<QVariant> const& shutRows,
                   QString const& workBegin, QString const& workEnd, double workMinutes);
    void updateMacState(QString const& uuid, int workState, QString const& macName);
    void updateMacProcess(QString const& uuid, QList<QVariant> const& values);
    void updateLv1Name(QString const& oldName, QString const& newName);
    void updateWorkTimeData(QString const& workBegin, QString const& workEnd, int workMinutes);
    void queryDatePlan(QString const& date, QList<QVariant> const& rows);

private:
    Q_DISABLE_COPY(ZVWorkshopManage)
    zvworkshop::ZVWorkshopManagePrivate* d;
};
