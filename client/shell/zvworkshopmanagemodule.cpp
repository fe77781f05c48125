#include "zvworkshopmanagemodule.h"

#include <QDate>
#include <QLocale>
#include <QMetaObject>
#include <QTimer>

#include "oeeplanshutsettingpage.h"
#include "oeeplanworktimesettingpage.h"
#include "qdealcenter.h"
#include "zvworkshopmanage.h"

namespace {

// The dashboard's callbacks. None reads the context: the dispatcher and the
// settings windows are reached through their single instances, and every
// dispatcher call is queued into its thread.
void queryDatePlanCB(void*, const QString& date)
{
    QMetaObject::invokeMethod(QDealCenter::instance(), "queryDatePlan", Q_ARG(QString, QString()),
                              Q_ARG(QString, date));
}

// The server answers no order change, so the changed day is asked for again
// behind the change (the requests leave in the order they were made): the
// dashboard and its order page then show what the server now holds, rather
// than the orders of the last login until the user steps days or logs in
// again. Today comes back as start data, which the dashboard's panels and
// the page all take; another day only the page shows.
void askForTheChangedDay(const QString& date)
{
    if (date == QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy-MM-dd")))
        QMetaObject::invokeMethod(QDealCenter::instance(), "initWorkshopData", Q_ARG(QString, QString()));
    else
        queryDatePlanCB(nullptr, date);
}

void addDatePlanCB(void*, const QString& date, const QString& planName, const QString& fileName,
                   const QMap<QString, int>& mapMacCount, int notifyNum)
{
    QMetaObject::invokeMethod(QDealCenter::instance(), "addDatePlan", Q_ARG(QString, date), Q_ARG(QString, planName),
                              Q_ARG(QString, fileName), QArgument<MapStringInt>("MapStringInt", mapMacCount),
                              Q_ARG(int, notifyNum));
    askForTheChangedDay(date);
}

void editDatePlanCB(void*, const QString& date, const QString& oldPlanName, const QString& newPlanName,
                    const QString& oldFileName, const QString& newFileName, const QMap<QString, int>& mapMacCount,
                    int notifyNum)
{
    QMetaObject::invokeMethod(QDealCenter::instance(), "editDatePlan", Q_ARG(QString, date),
                              Q_ARG(QString, oldPlanName), Q_ARG(QString, newPlanName), Q_ARG(QString, oldFileName),
                              Q_ARG(QString, newFileName), QArgument<MapStringInt>("MapStringInt", mapMacCount),
                              Q_ARG(int, notifyNum));
    askForTheChangedDay(date);
}

void delDatePlanCB(void*, const QString& date, const QString& planName)
{
    QMetaObject::invokeMethod(QDealCenter::instance(), "delDatePlan", Q_ARG(QString, date), Q_ARG(QString, planName));
    askForTheChangedDay(date);
}

void planStopSettingPageShowCB(void*)
{
    OEEPlanShutSettingPage::showInstance();
}

void updateDateInitDataCB(void*)
{
    QMetaObject::invokeMethod(QDealCenter::instance(), "initWorkshopData", Q_ARG(QString, QString()));
}

void planWorkTimeSettingPageShowCB(void*)
{
    OEEPlanWorkTimeSettingPage::showInstance();
}

} // namespace

ZVWorkshopManageModule::ZVWorkshopManageModule(QObject* parent)
    : QObject(parent)
{
}

ZVWorkshopManageModule::~ZVWorkshopManageModule()
{
    delete m_module;
}

int ZVWorkshopManageModule::wholeMinutes(double duration)
{
    return int(duration);
}

void ZVWorkshopManageModule::show()
{
    if (!m_module) {
        m_module = new ZVWorkshopManage(nullptr);
        m_module->setData(this);
        m_module->setAddDatePlanCB(&addDatePlanCB);
        m_module->setEditDatePlanCB(&editDatePlanCB);
        m_module->setDelDatePlanCB(&delDatePlanCB);
        m_module->setQueryDatePlanCB(&queryDatePlanCB);
        m_module->setPlanStopSettingPageShowCB(&planStopSettingPageShowCB);
        m_module->setUpdateDateInitDataCB(&updateDateInitDataCB);
        m_module->setPlanWorkTimeSettingPageShowCB(&planWorkTimeSettingPageShowCB);

        QDealCenter* dealer = QDealCenter::instance();
        connect(dealer, &QDealCenter::sEditDatePlanWorkTimeResult, this,
                [this](bool result, bool, const QString&, const MapIdxWorkTime&) { onWorkTimeResult(result); });
        connect(dealer, &QDealCenter::sDelPlanWorkTimeResult, this,
                [this](bool result, bool, const QString&) { onWorkTimeResult(result); });
        connect(dealer, &QDealCenter::sQueryDatePlanResult, m_module, &ZVWorkshopManage::queryDatePlan);
        connect(dealer, &QDealCenter::sUpdateMacProcessPlan, m_module, &ZVWorkshopManage::updateMacProcess);
        connect(dealer, &QDealCenter::sInitWorkshopData, m_module, &ZVWorkshopManage::initDatas);
        connect(dealer, &QDealCenter::sUpdateMacState, this, &ZVWorkshopManageModule::onUpdateMacState);
        // A machine's new name comes with its state (above); machines that
        // go, come or move and renamed groups change which machines, rows
        // and groups the dashboard has: its data are asked for again.
        dealer->onMachineSetChanged(this, [this] { reloadSoon(); });
    }
    if (m_needsData) {
        m_needsData = false;
        QMetaObject::invokeMethod(QDealCenter::instance(), "initWorkshopData", Q_ARG(QString, QString()));
    }
    m_module->show();
}

void ZVWorkshopManageModule::hide()
{
    if (m_module)
        m_module->hide();
}

void ZVWorkshopManageModule::endSession()
{
    hide();
    m_needsData = true;
}

// One request for a burst of changes (a level-1 group takes all its
// machines along); none while no session's data are shown: the next show
// asks anyway.
void ZVWorkshopManageModule::reloadSoon()
{
    if (m_reloadPending)
        return;
    m_reloadPending = true;
    QTimer::singleShot(0, this, [this] {
        m_reloadPending = false;
        if (m_module && !m_needsData)
            QMetaObject::invokeMethod(QDealCenter::instance(), "initWorkshopData", Q_ARG(QString, QString()));
    });
}

void ZVWorkshopManageModule::onWorkTimeResult(bool result)
{
    if (!result || !m_module)
        return;
    QString workBegin;
    QString workEnd;
    double duration = 0.0;
    QDealCenter::instance()->getWorkTime(QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy-MM-dd")),
                                         workBegin, workEnd, duration);
    m_module->updateWorkTimeData(workBegin, workEnd, wholeMinutes(duration));
}

void ZVWorkshopManageModule::onUpdateMacState(const QString& uuid, int workState, const QString& macName,
                                              const QString&)
{
    if (m_module)
        m_module->updateMacState(uuid, workState, macName);
}
