// The exported facade: every data call goes on to the dashboard window;
// every request of the window leaves through exactly one host callback.
#include "zvworkshopmanage.h"

#include "zvnotifymanager.h"
#include "zvtableviewplanpage.h"
#include "zvworkshopmanage_p.h"
#include "zvworkshopmanagemainpage.h"
#include "zvworkshopmanagepage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>

namespace zvworkshop {

ZVWorkshopManagePrivate::ZVWorkshopManagePrivate(ZVWorkshopManage* facade, QObject* parent)
    : QObject(parent)
    , q(facade)
{
    page = new ZVWorkshopManagePage(nullptr);
    connect(page, &ZVWorkshopManagePage::sQueryDatePlan, this, &ZVWorkshopManagePrivate::onQueryDatePlan);
    connect(page, &ZVWorkshopManagePage::sAddDatePlan, this, &ZVWorkshopManagePrivate::onAddDatePlan);
    connect(page, &ZVWorkshopManagePage::sEditDatePlan, this, &ZVWorkshopManagePrivate::onEditDatePlan);
    connect(page, &ZVWorkshopManagePage::sDelDatePlan, this, &ZVWorkshopManagePrivate::onDelDatePlan);
    connect(page, &ZVWorkshopManagePage::sPlanStopSettingShow, this, &ZVWorkshopManagePrivate::onPlanStopSettingShow);
    connect(page, &ZVWorkshopManagePage::sPlanWorkTimeSettingShow, this,
            &ZVWorkshopManagePrivate::onPlanWorkTimeSettingShow);
    connect(page, &ZVWorkshopManagePage::sUpdateDateInit, this, &ZVWorkshopManagePrivate::onUpdateDateInit);
}

void ZVWorkshopManagePrivate::onQueryDatePlan(QDate date)
{
    if (queryDatePlanCB)
        queryDatePlanCB(ctx, QLocale::c().toString(date, QStringLiteral("yyyy-MM-dd")));
}

void ZVWorkshopManagePrivate::onAddDatePlan(QString date, QString planName, QString fileName,
                                            QMap<QString, int> mapMacCount, int notifyNum)
{
    if (addDatePlanCB)
        addDatePlanCB(ctx, date, planName, fileName, mapMacCount, notifyNum);
}

void ZVWorkshopManagePrivate::onEditDatePlan(QString date, QString oldPlanName, QString newPlanName,
                                             QString oldFileName, QString newFileName,
                                             QMap<QString, int> mapMacCount, int notifyNum)
{
    if (editDatePlanCB)
        editDatePlanCB(ctx, date, oldPlanName, newPlanName, oldFileName, newFileName, mapMacCount, notifyNum);
}

void ZVWorkshopManagePrivate::onDelDatePlan(QString date, QString planName)
{
    if (delDatePlanCB)
        delDatePlanCB(ctx, date, planName);
}

void ZVWorkshopManagePrivate::onPlanStopSettingShow()
{
    if (planStopSettingPageShowCB)
        planStopSettingPageShowCB(ctx);
}

void ZVWorkshopManagePrivate::onPlanWorkTimeSettingShow()
{
    if (planWorkTimeSettingPageShowCB)
        planWorkTimeSettingPageShowCB(ctx);
}

void ZVWorkshopManagePrivate::onUpdateDateInit()
{
    if (updateDateInitDataCB)
        updateDateInitDataCB(ctx);
}

} // namespace zvworkshop

using zvworkshop::ZVWorkshopManagePrivate;

ZVWorkshopManage::ZVWorkshopManage(QObject* parent)
    : QObject(parent)
    , d(new ZVWorkshopManagePrivate(this, this))
{
}

// The window is not ours to delete: it stays, unowned, as the host expects.
ZVWorkshopManage::~ZVWorkshopManage()
{
    delete d;
}

void ZVWorkshopManage::setData(void* ctx)
{
    d->ctx = ctx;
}

void ZVWorkshopManage::setQueryDatePlanCB(void (*cb)(void*, QString const&))
{
    d->queryDatePlanCB = cb;
}

void ZVWorkshopManage::setAddDatePlanCB(void (*cb)(void*, QString const&, QString const&, QString const&,
                                                   QMap<QString, int> const&, int))
{
    d->addDatePlanCB = cb;
}

void ZVWorkshopManage::setEditDatePlanCB(void (*cb)(void*, QString const&, QString const&, QString const&,
                                                    QString const&, QString const&, QMap<QString, int> const&, int))
{
    d->editDatePlanCB = cb;
}

void ZVWorkshopManage::setDelDatePlanCB(void (*cb)(void*, QString const&, QString const&))
{
    d->delDatePlanCB = cb;
}

void ZVWorkshopManage::setPlanStopSettingPageShowCB(void (*cb)(void*))
{
    d->planStopSettingPageShowCB = cb;
}

void ZVWorkshopManage::setPlanWorkTimeSettingPageShowCB(void (*cb)(void*))
{
    d->planWorkTimeSettingPageShowCB = cb;
}

void ZVWorkshopManage::setUpdateDateInitDataCB(void (*cb)(void*))
{
    d->updateDateInitDataCB = cb;
}

void ZVWorkshopManage::show()
{
    if (!d->page)
        return;
    if (d->page->isVisible())
        d->page->activateWindow();
    d->page->showMaximized();
}

// The host hides the dashboard when its session ends. The plan-order
// window and the progress notices stand on their own and would go on
// showing that session's orders, and the window would send its changes
// under the next login; they go with it.
void ZVWorkshopManage::hide()
{
    if (d->page) {
        d->page->hide();
        if (zvworkshop::ZVTableViewPlanPage* plans = d->page->mainPage()->planPage())
            plans->hide();
        d->page->mainPage()->forgetAnnouncedOrders();
    }
    zvnotify::ZVNotifyManager::instance()->dismissAll();
}

// Installing a translator posts the switch to every window; a host that
// calls this right after gets the new texts at once, in the dashboard and
// in its plan-order window, rather than at the next turn of the event loop.
void ZVWorkshopManage::retranslateUi(int)
{
    if (!d->page)
        return;
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(d->page, &change);
    if (QWidget* plans = d->page->mainPage()->planPage())
        QCoreApplication::sendEvent(plans, &change);
}

void ZVWorkshopManage::initDatas(QList<QVariant> const& planData, QList<QVariant> const& macInfo,
                                 QList<QVariant> const& shutRows, QString const& workBegin, QString const& workEnd,
                                 double workMinutes)
{
    if (d->page)
        d->page->initDatas(planData, macInfo, shutRows, workBegin, workEnd, workMinutes);
}

void ZVWorkshopManage::updateMacState(QString const& uuid, int workState, QString const& macName)
{
    if (d->page)
        d->page->updateMacState(uuid, workState, macName);
}

void ZVWorkshopManage::updateMacProcess(QString const& uuid, QList<QVariant> const& values)
{
    if (d->page)
        d->page->updateMacProcess(uuid, values);
}

void ZVWorkshopManage::updateLv1Name(QString const& oldName, QString const& newName)
{
    if (d->page)
        d->page->updateLv1Name(oldName, newName);
}

void ZVWorkshopManage::updateWorkTimeData(QString const& workBegin, QString const& workEnd, int workMinutes)
{
    if (d->page)
        d->page->updateWorkTimeData(workBegin, workEnd, workMinutes);
}

void ZVWorkshopManage::queryDatePlan(QString const& date, QList<QVariant> const& rows)
{
    if (d->page)
        d->page->queryDatePlan(date, rows);
}
