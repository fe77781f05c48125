// ZVPlanModule: the plan module's only exported class. A host creates it,
// sets five plain-function callbacks, feeds it plan rows and answers its
// requests; the module shows the plan window and turns the user's actions
// into callback calls, synchronously on the GUI thread.
//
// A plan row is a QVariantList of six values: machine uuid, machine name,
// file name, planned count, produced count, notify percentage (0 none);
// numbers may come as decimal strings. Dates are "yyyy-MM-dd".
#ifndef ZVPLANMODULE_H
#define ZVPLANMODULE_H

#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include "zvplanmodule_global.h"

namespace zvplan {
class ZVPlanModulePrivate;
}

class ZVPLANMODULE_EXPORT ZVPlanModule : public QObject
{
    Q_OBJECT

public:
    using AddPlanCB = void (*)(const QString& date, const QString& fileName, const QMap<QString, int>& mapMacCount,
        int notifyNum);
    using EditPlanCB = void (*)(const QString& date, const QString& uuid, const QString& fileName, int count,
        int notifyNum);
    using DelPlanCB = void (*)(const QString& date, const QString& uuid, const QString& fileName);
    using GetDatePlanCB = void (*)(const QString& date);
    using GetMacDataForNewPlanCB = void (*)(ZVPlanModule* module);

    explicit ZVPlanModule(QObject* parent = nullptr);
    // Hides the window (which saves its layout) and deletes it.
    ~ZVPlanModule() override;

    void show();
    // 0 simplified Chinese, 1 traditional Chinese, 2 English.
    void retranslateUi(int language);
    void loadPlanInit(const QString& programPath, const QStringList& dates, const QList<QVariant>& values);
    void loadDatePlan(const QString& date, const QList<QVariant>& values);
    // fileCounts: file name -> pieces produced since the last report.
    void updateMacProcess(const QString& date, const QString& uuid, const QMap<QString, int>& fileCounts);
    void initMacDataForNewPlan(const QStringList& uuids, const QMap<QString, QString>& names);

    // Null switches a request off.
    void setAddPlanCB(AddPlanCB cb);
    void setEditPlanCB(EditPlanCB cb);
    void setDelPlanCB(DelPlanCB cb);
    void setGetDatePlanCB(GetDatePlanCB cb);
    void setGetMacDataForNewPlanCB(GetMacDataForNewPlanCB cb);

private:
    zvplan::ZVPlanModulePrivate* d = nullptr;
};

#endif
