// The main page owns the day's plan rows and the machines' states and runs
// on the GUI thread; the host's calls arrive one at a time through the
// window.
#include "zvworkshopmanagemainpage.h"

#include <QContextMenuEvent>
#include <QLocale>
#include <QMenu>

#include <algorithm>

#include "zvworkshopmanagemainpage_form.h"
#include "workshopclock.h"
#include "workshopplanstatistics.h"
#include "workshoprows.h"
#include "zvnotifymanager.h"
#include "zvtableviewplanpage.h"

namespace zvworkshop {

namespace {
std::function<QAction*(QMenu*, const QPoint&)>& menuRunner()
{
    static std::function<QAction*(QMenu*, const QPoint&)> runner;
    return runner;
}
} // namespace

ZVWorkshopManageMainPage::ZVWorkshopManageMainPage(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui_ZVWorkshopManageMainPage)
{
    ui->setupUi(this);
    QWidget* central = takeCentralWidget();
    delete central;
    ui->centralwidget = nullptr;
    setDockNestingEnabled(false);
    setDockOptions(QMainWindow::AllowNestedDocks | QMainWindow::GroupedDragging);
    initDockWidgets();
    resetDockLayout();
}

ZVWorkshopManageMainPage::~ZVWorkshopManageMainPage()
{
    delete ui;
}

void ZVWorkshopManageMainPage::setMenuRunner(std::function<QAction*(QMenu*, const QPoint&)> runner)
{
    menuRunner() = std::move(runner);
}

void ZVWorkshopManageMainPage::initDockWidgets()
{
    for (ZVDockWidget* dock : {ui->dockWidget_table, ui->dockWidget_planRate, ui->dockWidget_datePlanProgress,
                               ui->dockWidget_macState, ui->dockWidget_datePlanTotalProgress,
                               ui->dockWidget_planState})
        dock->installEventFilter(this);
    retranslateDockTitles();
}

// The rate and state docks show no title: their pages say what they are.
void ZVWorkshopManageMainPage::retranslateDockTitles()
{
    ui->dockWidget_table->setTitle(tr("机器订单生产统计"));
    ui->dockWidget_planRate->setTitle(QString());
    ui->dockWidget_datePlanProgress->setTitle(tr("今日订单完成进度"));
    ui->dockWidget_macState->setTitle(QString());
    ui->dockWidget_datePlanTotalProgress->setTitle(tr("订单进度"));
    ui->dockWidget_planState->setTitle(tr("车间生产状况"));
}

void ZVWorkshopManageMainPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateDockTitles();
    QMainWindow::changeEvent(event);
}

void ZVWorkshopManageMainPage::resetDockLayout()
{
    ZVDockWidget* const all[] = {ui->dockWidget_table, ui->dockWidget_planRate,
                                 ui->dockWidget_datePlanTotalProgress, ui->dockWidget_macState,
                                 ui->dockWidget_datePlanProgress, ui->dockWidget_planState};
    for (ZVDockWidget* dock : all)
        removeDockWidget(dock);
    addDockWidget(Qt::LeftDockWidgetArea, ui->dockWidget_table);
    splitDockWidget(ui->dockWidget_table, ui->dockWidget_planRate, Qt::Horizontal);
    splitDockWidget(ui->dockWidget_planRate, ui->dockWidget_datePlanTotalProgress, Qt::Vertical);
    addDockWidget(Qt::RightDockWidgetArea, ui->dockWidget_macState);
    splitDockWidget(ui->dockWidget_macState, ui->dockWidget_datePlanProgress, Qt::Vertical);
    splitDockWidget(ui->dockWidget_datePlanProgress, ui->dockWidget_planState, Qt::Vertical);
    for (ZVDockWidget* dock : all)
        dock->show();
}

bool ZVWorkshopManageMainPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ContextMenu) {
        ZVDockWidget* const docks[] = {ui->dockWidget_table, ui->dockWidget_planRate,
                                       ui->dockWidget_datePlanTotalProgress, ui->dockWidget_macState,
                                       ui->dockWidget_datePlanProgress, ui->dockWidget_planState};
        for (ZVDockWidget* dock : docks) {
            if (watched == dock) {
                contextMenuEvent(static_cast<QContextMenuEvent*>(event));
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QMenu* ZVWorkshopManageMainPage::createContextMenu()
{
    auto* menu = new QMenu(this);
    connect(menu->addAction(tr("计划订单数据")), &QAction::triggered, this, &ZVWorkshopManageMainPage::showPlanPage);
    connect(menu->addAction(tr("计划停机项设置")), &QAction::triggered, this,
            &ZVWorkshopManageMainPage::sPlanStopSettingShow);
    connect(menu->addAction(tr("计划上下班时间设置")), &QAction::triggered, this,
            &ZVWorkshopManageMainPage::sPlanWorkTimeSettingShow);
    connect(menu->addAction(m_fullScreenFlag ? tr("取消全屏") : tr("全屏")), &QAction::triggered, this,
            &ZVWorkshopManageMainPage::sCheckFullScreen);
    return menu;
}

void ZVWorkshopManageMainPage::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu();
    const auto& runner = menuRunner();
    if (runner) {
        if (QAction* chosen = runner(menu, event->globalPos()))
            chosen->trigger();
    } else {
        menu->exec(event->globalPos());
    }
    delete menu;
    event->accept();
}

void ZVWorkshopManageMainPage::showPlanPage()
{
    if (!m_planPage)
        return;
    if (m_planPage->isVisible())
        m_planPage->activateWindow();
    m_planPage->showNormal();
}

QDate ZVWorkshopManageMainPage::rowsDay(const QVariantList& rows)
{
    // The server answers with its own today's orders, and its today need not
    // be ours. Rows without a readable date are taken as today's; no rows
    // at all may be any day's.
    for (const QVariant& v : rows) {
        const QDate day = QDate::fromString(textAt(v.toList(), PlanRow::Date), QStringLiteral("yyyy-MM-dd"));
        if (day.isValid())
            return day;
    }
    return rows.isEmpty() ? QDate() : WorkshopClock::today();
}

void ZVWorkshopManageMainPage::initDatas(const QVariantList& planData, const QVariantList& macInfo,
                                         const QVariantList& shutRows, const QString& workBegin,
                                         const QString& workEnd, double workMinutes)
{
    m_startDataAsked = false;
    m_macStateMap.clear();
    for (const QVariant& v : macInfo) {
        const QVariantList row = v.toList();
        m_macStateMap.insert(textAt(row, MacInfoRow::Uuid), intAt(row, MacInfoRow::State));
    }
    updateMacStateCount();

    // Every row is kept with its ten fields, so later writes stay in place.
    // A row that came without its record map has no record credited yet:
    // it gets an empty one, so the plan-order page, handed these rows, knows
    // their account as the dashboard does and shares the coming records
    // out, instead of taking them as counted as for rows only a date query
    // gave it.
    m_planDatas.clear();
    for (const QVariant& v : planData.value(0).toList()) {
        QVariantList row = paddedPlanRow(v);
        if (!row.at(PlanRow::Records).isValid())
            row[PlanRow::Records] = QVariant::fromValue(RecordMap());
        m_planDatas.append(QVariant(row));
    }
    const bool filterCheck = planData.value(1).toInt() == 1;
    const int checkOrder = planData.value(2).toInt();
    const int filter = planData.value(3).toInt();
    m_rowsDate = rowsDay(m_planDatas);

    if (!m_planPage) {
        m_planPage = new ZVTableViewPlanPage(nullptr);
        connect(m_planPage, &ZVTableViewPlanPage::sQueryDatePlan, this, &ZVWorkshopManageMainPage::sQueryDatePlan);
        connect(m_planPage, &ZVTableViewPlanPage::sAddDatePlan, this, &ZVWorkshopManageMainPage::sAddDatePlan);
        connect(m_planPage, &ZVTableViewPlanPage::sEditDatePlan, this, &ZVWorkshopManageMainPage::sEditDatePlan);
        connect(m_planPage, &ZVTableViewPlanPage::sDelDatePlan, this, &ZVWorkshopManageMainPage::sDelDatePlan);
    }
    m_planPage->setData(macInfo, m_planDatas, filterCheck, checkOrder, filter);
    ui->dockWidgetContents_table->setData(m_planDatas);
    ui->dockWidgetContents_datePlanProgress->setData(m_planDatas, shutRows, workBegin, workEnd, workMinutes);
    updatePlanStatistics();
}

void ZVWorkshopManageMainPage::updateMacState(const QString& uuid, int workState, const QString& macName)
{
    m_macStateMap.insert(uuid, workState);
    bool renamed = false;
    for (int i : m_machineRows.value(uuid)) {
        QVariantList row = m_planDatas.at(i).toList();
        if (textAt(row, PlanRow::MacName) != macName) {
            row[PlanRow::MacName] = macName;
            m_planDatas[i] = QVariant(row);
            renamed = true;
        }
    }
    // The plan-order page offers every machine it was given for new
    // orders, also those without an order today: it learns each new name.
    if (m_planPage) {
        const QMap<QString, QString> names = m_planPage->macNames();
        const auto known = names.constFind(uuid);
        if (renamed || (known != names.cend() && known.value() != macName))
            m_planPage->renameMachine(uuid, macName);
    }
    if (renamed)
        ui->dockWidgetContents_table->updateMacName(uuid, macName);
}

void ZVWorkshopManageMainPage::updateMacProcess(const QString& uuid, const QVariantList& values)
{
    // Until the new day's rows arrive, a report (already of the new day)
    // must not change yesterday's rows.
    const QDate today = WorkshopClock::today();
    if (m_rowsDate != today) {
        // The host reports only today's records. While the rows held are
        // the server's other day (its clock behind ours, past our midnight),
        // a report that carries some says the server has reached today:
        // its rows of today are asked for, once a day, unless a request
        // (the new day's at our midnight) is still unanswered.
        if (!values.isEmpty() && !m_startDataAsked && m_askedAgainOn != today) {
            m_askedAgainOn = today;
            m_startDataAsked = true;
            emit sRowsOfAnotherDay();
        }
        return;
    }
    if (!m_machineRows.contains(uuid))
        return;
    ui->dockWidgetContents_datePlanProgress->updateMacProcess(uuid, values);
    if (m_planPage)
        m_planPage->updateMacProcess(uuid, values);
    ui->dockWidgetContents_table->updateMacProcess(uuid, values);
    creditReport(uuid, values, today);
}

void ZVWorkshopManageMainPage::creditReport(const QString& uuid, const QVariantList& values, const QDate& today)
{
    const QVector<int> rows = m_machineRows.value(uuid);
    const QVector<int> before = producedOfRows(m_planDatas, rows);
    creditMacProcess(m_planDatas, rows, values);

    if (m_announcedForgotten || m_announcedDay != today || m_orderOfRow.size() != m_planDatas.size()) {
        updatePlanStatistics();
        return;
    }
    // Only produced pieces change: the sums move by the difference, and
    // only the orders and groups of the changed rows get new bars.
    QVector<int> orders;
    QVector<int> groups;
    for (int k = 0; k < rows.size(); ++k) {
        const int row = rows.at(k);
        const qint64 delta = qint64(intAt(m_planDatas.at(row).toList(), PlanRow::Produced)) - before.at(k);
        if (delta == 0)
            continue;
        const int order = m_orderOfRow.at(row);
        const int group = m_groupOfRow.at(row);
        m_orderSums[order].produced += delta;
        m_groupSums[group].produced += delta;
        m_totalProduced += delta;
        if (!orders.contains(order))
            orders.append(order);
        if (!groups.contains(group))
            groups.append(group);
    }
    // Announced in order of first appearance, as a full recount would.
    std::sort(orders.begin(), orders.end());
    for (int order : qAsConst(orders)) {
        const Sum& s = m_orderSums.at(order);
        m_orderBars[order] =
            QVariant(QVariantList{m_orderNames.at(order), saturated(s.ordered), saturated(s.produced)});
        announceOrder(order, today);
    }
    for (int group : qAsConst(groups)) {
        const Sum& s = m_groupSums.at(group);
        m_groupBars[group] =
            QVariant(QVariantList{m_groupNames.at(group), saturated(s.ordered), saturated(s.produced)});
    }
    ui->dockWidgetContents_datePlanTotalProgress->setData(m_orderBars);
    ui->dockWidgetContents_planRate->setData(saturated(m_totalOrdered), saturated(m_totalProduced));
    ui->dockWidgetContents_planState->setData(m_groupBars);
}

void ZVWorkshopManageMainPage::announceOrder(int order, const QDate& today)
{
    const Sum& s = m_orderSums.at(order);
    const QString& name = m_orderNames.at(order);
    const qint64 percent = s.ordered != 0 ? s.produced * 100 / s.ordered : 0;
    if (s.notify == 0 || s.ordered == 0 || percent <= s.notify) {
        m_announcedOrders.remove(name);
        return;
    }
    if (m_announcedOrders.contains(name))
        return;
    m_announcedOrders.insert(name);
    zvnotify::ZVNotifyManager::instance()->notify(QLocale::c().toString(today, QStringLiteral("yyyy-MM-dd")),
                                                 planNoticeText(name, s.produced, s.ordered));
}

void ZVWorkshopManageMainPage::updateLv1Name(const QString& oldName, const QString& newName)
{
    for (int i = 0; i < m_planDatas.size(); ++i) {
        QVariantList row = m_planDatas.at(i).toList();
        if (textAt(row, PlanRow::Lv1Name) == oldName) {
            row[PlanRow::Lv1Name] = newName;
            m_planDatas[i] = QVariant(row);
        }
    }
    updatePlanStatistics();
}

void ZVWorkshopManageMainPage::updateWorkTimeData(const QString& workBegin, const QString& workEnd, int workMinutes)
{
    ui->dockWidgetContents_datePlanProgress->setWorkTime(workBegin, workEnd, workMinutes);
}

void ZVWorkshopManageMainPage::queryDatePlan(const QString& date, const QVariantList& rows)
{
    if (!m_planPage)
        return;
    // The day held here: the page credits the coming reports against the
    // same records as the dashboard, so neither counts a record twice and
    // both show the same pieces.
    if (m_rowsDate.isValid() && date == QLocale::c().toString(m_rowsDate, QStringLiteral("yyyy-MM-dd")))
        m_planPage->queryDatePlan(date, withCreditedRecords(rows, m_planDatas));
    else
        m_planPage->queryDatePlan(date, rows);
}

void ZVWorkshopManageMainPage::updateMacStateCount()
{
    int online = 0;
    int offline = 0;
    int working = 0;
    int abnormal = 0;
    for (int state : qAsConst(m_macStateMap)) {
        switch (state) {
        case MacOnline:
            ++online;
            break;
        case MacOffline:
            ++offline;
            break;
        case MacWorking:
            ++working;
            break;
        case MacAbnormal:
            ++abnormal;
            break;
        default:
            break;
        }
    }
    ZVMacStatePage* page = ui->dockWidgetContents_macState;
    page->setOnlineCount(online);
    page->setOfflineCount(offline);
    page->setWorkCount(working);
    page->setAbnormalCount(abnormal);
}

void ZVWorkshopManageMainPage::followClock()
{
    ui->dockWidgetContents_datePlanProgress->followClock();
}

void ZVWorkshopManageMainPage::updatePlanStatistics()
{
    const QDate today = WorkshopClock::today();
    const PlanStatistics stats = computePlanStatistics(m_planDatas, today);
    if (m_announcedDay != today) {
        m_announcedOrders.clear();
        m_announcedDay = today;
    }
    // A toast stays until it is closed: repeating an unchanged announcement
    // on every production report would bury the screen in copies. An order
    // that falls back under its mark (its plan was raised) is announced
    // again when it passes it again.
    QSet<QString> pastMark;
    for (int i = 0; i < stats.notices.size(); ++i) {
        const QString& order = stats.noticeOrders.at(i);
        pastMark.insert(order);
        if (!m_announcedOrders.contains(order))
            zvnotify::ZVNotifyManager::instance()->notify(stats.notices.at(i).first, stats.notices.at(i).second);
    }
    m_announcedOrders = pastMark;
    m_announcedForgotten = false;

    // What a report moves: each machine's rows, and each row's order and
    // group in the places of the bars.
    m_orderNames.clear();
    m_groupNames.clear();
    m_orderSums.clear();
    m_groupSums.clear();
    m_orderOfRow.clear();
    m_groupOfRow.clear();
    m_machineRows.clear();
    QHash<QString, int> orderPlace;
    QHash<QString, int> groupPlace;
    for (const QVariant& v : qAsConst(m_planDatas)) {
        const QVariantList row = v.toList();
        const QString order = textAt(row, PlanRow::Order);
        const QString group = textAt(row, PlanRow::Lv1Name);
        auto o = orderPlace.find(order);
        if (o == orderPlace.end()) {
            o = orderPlace.insert(order, m_orderNames.size());
            m_orderNames.append(order);
            m_orderSums.append(Sum());
        }
        auto g = groupPlace.find(group);
        if (g == groupPlace.end()) {
            g = groupPlace.insert(group, m_groupNames.size());
            m_groupNames.append(group);
            m_groupSums.append(Sum());
        }
        Sum& os = m_orderSums[o.value()];
        os.ordered += intAt(row, PlanRow::Ordered);
        os.produced += intAt(row, PlanRow::Produced);
        os.notify = intAt(row, PlanRow::Notify);
        Sum& gs = m_groupSums[g.value()];
        gs.ordered += intAt(row, PlanRow::Ordered);
        gs.produced += intAt(row, PlanRow::Produced);
        m_machineRows[textAt(row, PlanRow::Uuid)].append(m_orderOfRow.size());
        m_orderOfRow.append(o.value());
        m_groupOfRow.append(g.value());
    }
    m_totalOrdered = stats.totalOrdered;
    m_totalProduced = stats.totalProduced;
    m_orderBars = stats.orderBars;
    m_groupBars = stats.groupBars;

    ui->dockWidgetContents_datePlanTotalProgress->setData(stats.orderBars);
    ui->dockWidgetContents_planRate->setData(saturated(stats.totalOrdered), saturated(stats.totalProduced));
    ui->dockWidgetContents_planState->setData(stats.groupBars);
}

} // namespace zvworkshop
