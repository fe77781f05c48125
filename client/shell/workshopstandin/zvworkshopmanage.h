// ZVWorkshopManage (placeholder): the workshop dashboard's interface with a
// plain window that names the dashboard and counts what it is given.
#ifndef ZVWORKSHOPMANAGE_H
#define ZVWORKSHOPMANAGE_H

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

class QLabel;
class QWidget;

class ZVWorkshopManage : public QObject
{
    Q_OBJECT

public:
    using QueryDatePlanCB = void (*)(void*, const QString&);
    using AddDatePlanCB = void (*)(void*, const QString&, const QString&, const QString&, const QMap<QString, int>&,
                                   int);
    using EditDatePlanCB = void (*)(void*, const QString&, const QString&, const QString&, const QString&,
                                    const QString&, const QMap<QString, int>&, int);
    using DelDatePlanCB = void (*)(void*, const QString&, const QString&);
    using PlainCB = void (*)(void*);

    // The parent owns this object only; the window it creates stays a separate top-level window.
    explicit ZVWorkshopManage(QObject* parent = nullptr);
    ~ZVWorkshopManage() override;

    // The callback types take a void* first, the usual way for a plain function to find its object
    // again. This implementation keeps neither the pointer nor the callbacks and calls none of
    // them.
    void setData(void* data);
    void setQueryDatePlanCB(QueryDatePlanCB cb);
    void setAddDatePlanCB(AddDatePlanCB cb);
    void setEditDatePlanCB(EditDatePlanCB cb);
    void setDelDatePlanCB(DelDatePlanCB cb);
    void setPlanStopSettingPageShowCB(PlainCB cb);
    void setPlanWorkTimeSettingPageShowCB(PlainCB cb);
    void setUpdateDateInitDataCB(PlainCB cb);

    // Shows the window maximised; one already visible is also activated.
    void show();
    void hide();
    void retranslateUi(int lang);

    // The arguments are not read or stored, so the caller's lists need not outlive the call. The
    // same holds for the update methods below.
    void initDatas(const QList<QVariant>& planDatas, const QList<QVariant>& macInfo,
                   const QList<QVariant>& datePlanShutDatas, const QString& workBegin, const QString& workEnd,
                   double duration);
    void updateMacState(const QString& uuid, int workState, const QString& macName);
    void updateMacProcess(const QString& uuid, const QList<QVariant>& values);
    void updateLv1Name(const QString& oldName, const QString& newName);
    void updateWorkTimeData(const QString& workBegin, const QString& workEnd, int duration);
    void queryDatePlan(const QString& date, const QList<QVariant>& values);

private:
    // Set in the constructor and owned by this object, so show() and hide() use it without a null
    // test.
    QWidget* m_window;
    // A child of m_window, deleted with it and not to be deleted separately.
    QLabel* m_label;
};

#endif
