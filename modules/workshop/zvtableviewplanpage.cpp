#include "zvtableviewplanpage.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include "workshopclock.h"
#include "workshoprows.h"
#include "zvtableplanmodel.h"
#include "zvtablesortproxymodel.h"

namespace zvworkshop {

ZVTableViewPlanPage::ZVTableViewPlanPage(QWidget* parent)
    : QWidget(parent)
    , m_model(new ZVTablePlanModel(this))
    , m_proxy(new ZVTableSortProxyModel(this))
    , m_view(new QTableView(this))
{
    setWindowTitle(tr("计划订单数据"));
    resize(900, 600);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    m_proxy->setSourceModel(m_model);
    m_view->setModel(m_proxy);
    m_view->setSortingEnabled(true);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_model->setGroupKeys({ZVTablePlanModel::orderKey(), ZVTablePlanModel::fileKey(), ZVTablePlanModel::machineKey()});
    m_model->applyGroupKeys();
    m_date = WorkshopClock::today().toString(QStringLiteral("yyyy-MM-dd"));
}

void ZVTableViewPlanPage::setData(const QVariantList& macInfo, const QVariantList& planRows, bool planFilterCheck,
                                  int planCheckOrder, int planFilter)
{
    ++m_setDataCalls;
    m_macInfo = macInfo;
    m_planRows = planRows;
    m_settings = {planFilterCheck ? 1 : 0, planCheckOrder, planFilter};
    for (const QVariant& v : macInfo) {
        const QVariantList row = v.toList();
        m_macNames.insert(textAt(row, MacInfoRow::Uuid), textAt(row, MacInfoRow::Name));
    }
    m_date = WorkshopClock::today().toString(QStringLiteral("yyyy-MM-dd"));
    m_model->setPlanDatas(planRows);
}

void ZVTableViewPlanPage::queryDatePlan(const QString& date, const QVariantList& planRows)
{
    m_queries.append(qMakePair(date, planRows));
    if (date == m_date)
        m_model->setPlanDatas(planRows);
}

void ZVTableViewPlanPage::updateMacProcess(const QString& uuid, const QVariantList& values)
{
    m_reports.append(qMakePair(uuid, values));
    m_model->updateMacProcess(uuid, values);
}

void ZVTableViewPlanPage::renameMachine(const QString& uuid, const QString& macName)
{
    m_renames.append(qMakePair(uuid, macName));
    m_macNames.insert(uuid, macName);
}

} // namespace zvworkshop
