#include "zvoeewidgetmodule.h"

#include "oeeplanshutsettingpage.h"
#include "oeeplanworktimesettingpage.h"
#include "oeetablewidget.h"
#include "qdealcenter.h"
#include "zvoeemodule.h"
#include "zvprogressbar.h"

#include <QLocale>

namespace {

ZVOEEWidgetModule* adapterOf(void* context)
{
    return static_cast<ZVOEEWidgetModule*>(context);
}

} // namespace

ZVOEEWidgetModule::ZVOEEWidgetModule(QObject* parent)
    : QObject(parent)
{
    m_waitLimit.setSingleShot(true);
    m_waitLimit.setInterval(kWaitLimitMs);
    connect(&m_waitLimit, &QTimer::timeout, this, [] { ZVProgressBar::instance()->stop(); });

    QDealCenter* d = QDealCenter::instance();
    connect(d, &QDealCenter::sLoadOEEDataResult, this, &ZVOEEWidgetModule::loadOEEDataResult);
    connect(d, &QDealCenter::sEditPlanOutShutItemResult, this, &ZVOEEWidgetModule::editPlanOutShutItemResult);
    connect(d, &QDealCenter::sEditDatePlanWorkTimeResult, this, &ZVOEEWidgetModule::editDatePlanWorkTimeResult);
    connect(d, &QDealCenter::sDelPlanWorkTimeResult, this, &ZVOEEWidgetModule::delPlanWorkTimeResult);
    connect(d, &QDealCenter::sAddPlanShutItemResult, this, &ZVOEEWidgetModule::addPlanShutItemResult);
    connect(d, &QDealCenter::sEditPlanShutItemResult, this, &ZVOEEWidgetModule::editPlanShutItemResult);
    connect(d, &QDealCenter::sDelPlanShutItemResult, this, &ZVOEEWidgetModule::delPlanShutItemResult);
    connect(d, &QDealCenter::sDelPlanShutByDateResult, this, &ZVOEEWidgetModule::delPlanShutByDateResult);
    connect(d, &QDealCenter::sUpdateOeeMacProcess, this, &ZVOEEWidgetModule::updateOeeMacProcess);
    connect(d, &QDealCenter::sUpdateOeeMacPlanOutShut, this, &ZVOEEWidgetModule::updateOeeMacPlanOutShut);
}

ZVOEEWidgetModule::~ZVOEEWidgetModule() = default;

void ZVOEEWidgetModule::setEditable(bool editable)
{
    m_editable = editable;
    settingWidget.setEditable(editable);
    // The single pages follow the right as soon as it is known, also when
    // the workshop adapter showed them first.
    OEEPlanShutSettingPage::setEditableRight(editable);
    OEEPlanWorkTimeSettingPage::setEditableRight(editable);
}

void ZVOEEWidgetModule::waitBusy(bool whiteText, bool closable)
{
    ZVProgressBar* bar = ZVProgressBar::instance();
    bar->setText(tr("加载数据"));
    bar->setStaticLogo(closable);
    if (whiteText)
        bar->setWhiteText();
    m_waitLimit.start();
    bar->start();
    m_waitLimit.stop();
    if (whiteText)
        bar->setBlackText();
}

void ZVOEEWidgetModule::show()
{
    if (!oeeModule)
        makeModule();
    if (m_needsData) {
        m_needsData = false;
        const int hidesBefore = m_hideCount;
        requestSessionData();
        // The session ended while its figures were awaited: its end hid the
        // windows, and the dashboard must not come up next to the login.
        if (m_hideCount != hidesBefore)
            return;
    }
    oeeModule->show();
}

void ZVOEEWidgetModule::makeModule()
{
    oeeModule = new ZVOEEModule(nullptr);
    oeeModule->setData(this);
    oeeModule->setOEEPlanShutSettingPageShowCB(&oeePlanShutSettingPageShowCB);
    oeeModule->setOEEPlanWorkTimeSettingPageShowCB(&oeePlanWorkTimeSettingPageShowCB);
    oeeModule->setOEESettingPageShowCB(&oeeSettingPageShowCB);
    oeeModule->setOEETablePageShowCB(&oeeTablePageShowCB);
    oeeModule->setQueryDateOEEDataCB(&queryDateOEEDataCB);
    oeeModule->setOEEDataSaveCB(&oeeDataSaveCB);

    QDealCenter* dealer = QDealCenter::instance();
    connect(dealer, &QDealCenter::sInitOEEUI, this, [this](const QStringList& names, const QVariantList& settings) {
        settingWidget.setPlanOutShutItems(names);
        oeeModule->updatePlanOutStopItems(names);
        oeeModule->initDataSave(settings);
    });
    // The rows carry the machines' names and groups as they were when the
    // figures were asked for: a change of machines or groups, or a machine's
    // new name, has the dashboard ask again at its next refresh.
    dealer->onMachineSetChanged(this, [this] { markStale(); });
    connect(dealer, &QDealCenter::sUpdateMacState, this,
            [this](const QString& uuid, int, const QString& macName, const QString&) {
                const auto shown = m_shownNames.constFind(uuid);
                if (shown != m_shownNames.cend() && !macName.isEmpty() && shown.value() != macName)
                    markStale();
            });
    connect(dealer, &QDealCenter::sQueryDateOEEDataResult, this,
            [this](int type, const QVariantList& rows, const QVariantList& current, const QVariantList& history) {
                for (const QVariant& row : rows) {
                    const QVariantList fields = row.toList();
                    m_shownNames.insert(fields.value(0).toString(), fields.value(1).toString());
                }
                oeeModule->queryDateOEEDataResult(type, rows, current, history);
                if (type == 5)
                    ZVProgressBar::instance()->stop();
            });
}

void ZVOEEWidgetModule::requestSessionData()
{
    // The cache answers the names at once; the day's data need the server.
    QDealCenter* dealer = QDealCenter::instance();
    QMetaObject::invokeMethod(dealer, "initOEEUI2");
    if (dealer->isLoggedIn()) {
        const QDate today = QDate::currentDate();
        QMetaObject::invokeMethod(dealer, "queryDateOEEData", Q_ARG(QString, QString()), Q_ARG(QDate, today),
                                  Q_ARG(QDate, today), Q_ARG(int, 5));
        waitBusy(false, false);
    }
}

void ZVOEEWidgetModule::hide()
{
    ++m_hideCount;
    // The dashboard keeps the ended session's figures and names; the next
    // show asks for the new session's before it shows them.
    if (oeeModule) {
        oeeModule->hide();
        m_needsData = true;
    }
    settingWidget.hide();
    if (tableWidget) {
        tableWidget->dropExportOutcome();
        tableWidget->hide();
    }
    OEEPlanShutSettingPage::hideInstance();
    OEEPlanWorkTimeSettingPage::hideInstance();
}

void ZVOEEWidgetModule::retranslate(int language)
{
    if (oeeModule)
        oeeModule->retranslateUi(language);
}

// ---- callbacks

void ZVOEEWidgetModule::oeePlanShutSettingPageShowCB(void* context)
{
    OEEPlanShutSettingPage::showInstance(context ? adapterOf(context)->isEditable() : false);
}

void ZVOEEWidgetModule::oeePlanWorkTimeSettingPageShowCB(void* context)
{
    OEEPlanWorkTimeSettingPage::showInstance(context ? adapterOf(context)->isEditable() : false);
}

void ZVOEEWidgetModule::oeeSettingPageShowCB(void* context)
{
    if (context)
        adapterOf(context)->settingWidget.show();
}

void ZVOEEWidgetModule::oeeTablePageShowCB(void* context)
{
    if (!context)
        return;
    ZVOEEWidgetModule* self = adapterOf(context);
    if (!self->tableWidget) {
        self->tableWidget = new OEETableWidget(nullptr);
        connect(self->tableWidget, &OEETableWidget::sQueryOeeTableData, self, &ZVOEEWidgetModule::queryOeeData);
    }
    // Rows kept while closed may be another session's or out of date: an
    // opening loads the shown day afresh, an open table is only raised.
    if (self->tableWidget->isHidden()) {
        const int hidesBefore = self->m_hideCount;
        self->tableWidget->refresh();
        // Loading waits for the server; a session that ended meanwhile
        // has hidden its windows, this one included.
        if (self->m_hideCount != hidesBefore)
            return;
    } else {
        self->tableWidget->activateWindow();
    }
    self->tableWidget->showNormal();
}

void ZVOEEWidgetModule::queryDateOEEDataCB(const QDate& begin, const QDate& end, int type)
{
    QDealCenter* dealer = QDealCenter::instance();
    if (!dealer->isLoggedIn())
        return;
    QMetaObject::invokeMethod(dealer, "queryDateOEEData", Q_ARG(QString, QString()), Q_ARG(QDate, begin),
                              Q_ARG(QDate, end), Q_ARG(int, type));
}

void ZVOEEWidgetModule::oeeDataSaveCB(const QString& key, const QString& value)
{
    QMetaObject::invokeMethod(QDealCenter::instance(), "saveKeyAttr", Q_ARG(QString, key), Q_ARG(QString, value));
}

// ---- the OEE table

void ZVOEEWidgetModule::queryOeeData(const QDate& begin, const QDate& end, int type)
{
    QDealCenter* dealer = QDealCenter::instance();
    if (!dealer->isLoggedIn())
        return;
    const QString dateFormat = QStringLiteral("yyyy-MM-dd");
    QMetaObject::invokeMethod(dealer, "loadOEEData", Q_ARG(QString, QString()), Q_ARG(QStringList, dealer->getAllMacUuids()),
                              Q_ARG(QString, QLocale::c().toString(begin, dateFormat)),
                              Q_ARG(QString, QLocale::c().toString(end, dateFormat)), Q_ARG(int, type));
    ZVProgressBar::instance()->resize(400, 400);
    waitBusy(true, true);
}

void ZVOEEWidgetModule::loadOEEDataResult(const QStringList& uuids, const QString& beginDate, const QString& endDate,
                                          int type, const MapDateOeedata& mapDateOeedata)
{
    ZVProgressBar::instance()->stop();
    if (type != 1 || !tableWidget || tableWidget->shownDate() != beginDate || beginDate != endDate)
        return;
    QMap<QString, QString> names;
    QDealCenter::instance()->getMacUuidNameMap(names);
    tableWidget->loadOEEDataResult(settingWidget.qualityRate, uuids, names, mapDateOeedata.value(beginDate),
                                   settingWidget.planOutShutItems);
}

void ZVOEEWidgetModule::markStale()
{
    if (oeeModule)
        oeeModule->updateData();
}

void ZVOEEWidgetModule::editPlanOutShutItemResult(bool result, bool showMessage,
                                                  const MapIntString& mapPlanOutShutItem)
{
    const QStringList oldNames = settingWidget.planOutShutItems;
    QStringList newNames = oldNames;
    if (result) {
        for (auto it = mapPlanOutShutItem.cbegin(); it != mapPlanOutShutItem.cend(); ++it) {
            if (it.key() >= 0 && it.key() < newNames.size())
                newNames[it.key()] = it.value();
        }
    }
    // The table and the dashboard take the names before the settings page
    // reports: its message box runs an event loop, and stops the server
    // pushes meanwhile come under the new names.
    if (result && !newNames.isEmpty()) {
        if (tableWidget)
            tableWidget->editPlanOutShutItemResult(true, oldNames, newNames);
        if (oeeModule)
            oeeModule->updatePlanOutStopItems(newNames);
    }
    settingWidget.editPlanOutShutItemResult(result, showMessage, newNames);
}

void ZVOEEWidgetModule::editDatePlanWorkTimeResult(bool result, bool, const QString& date,
                                                   const MapIdxWorkTime& mapIdxWorkTime)
{
    if (tableWidget)
        tableWidget->editDatePlanWorkTimeResult(result, date, mapIdxWorkTime);
    markStale();
}

void ZVOEEWidgetModule::delPlanWorkTimeResult(bool result, bool, const QString& date)
{
    if (tableWidget)
        tableWidget->delPlanWorkTimeResult(result, date);
    markStale();
}

void ZVOEEWidgetModule::addPlanShutItemResult(bool result, bool, const QString& planShutItem, const QString& date,
                                              const QMap<int, QVariantList>& mapWeekdayValue,
                                              const QStringList& uuids)
{
    if (tableWidget)
        tableWidget->addPlanShutItemResult(result, planShutItem, date, mapWeekdayValue, uuids);
    markStale();
}

void ZVOEEWidgetModule::editPlanShutItemResult(bool result, bool, const QString& oldShutItem,
                                               const QString& newShutItem, const QString& date,
                                               const QMap<int, QVariantList>& mapWeekdayValue,
                                               const QStringList& uuids)
{
    if (tableWidget)
        tableWidget->editPlanShutItemResult(result, oldShutItem, newShutItem, date, mapWeekdayValue, uuids);
    markStale();
}

void ZVOEEWidgetModule::delPlanShutItemResult(bool result, bool, const QString& planShutItem)
{
    if (tableWidget)
        tableWidget->delPlanShutItemResult(result, planShutItem);
    markStale();
}

void ZVOEEWidgetModule::delPlanShutByDateResult(bool result, bool, const QString& date)
{
    if (tableWidget)
        tableWidget->delPlanShutByDateResult(result, date);
    markStale();
}

void ZVOEEWidgetModule::updateOeeMacPlanOutShut(const QString& uuid, const QString& date,
                                                const QString& planOutShutItem, int value)
{
    if (tableWidget)
        tableWidget->updateOeeMacPlanOutShut(uuid, date, planOutShutItem, value);
    markStale();
}

void ZVOEEWidgetModule::updateOeeMacProcess(const QString& uuid, const QString& date,
                                            const MapFileProcessData& mapFileProcessTime)
{
    if (tableWidget)
        tableWidget->updateOeeMacProcess(uuid, date, mapFileProcessTime);
    markStale();
}
