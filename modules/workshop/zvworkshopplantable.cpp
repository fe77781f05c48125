#include "zvworkshopplantable.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include "workshoprows.h"
#include "zvtableheaderview.h"
#include "zvtablemodel.h"

namespace zvworkshop {

ZVWorkshopPlanTable::ZVWorkshopPlanTable(QWidget* parent)
    : QWidget(parent)
    , m_model(new ZVTableModel(this))
    , m_view(new QTableView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(m_view);
    m_model->initHeaders();
    m_view->setHorizontalHeader(new ZVTableHeaderView(Qt::Horizontal, m_view));
    m_view->setModel(m_model);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_view->verticalHeader()->hide();
    m_view->setShowGrid(false);
    m_view->setStyleSheet(QStringLiteral("QTableView{background:transparent;border:none;color:white;}"));
}

void ZVWorkshopPlanTable::setData(const QVariantList& planRows)
{
    m_planRows = planRows;
    // Per machine: its name and, per file, the summed ordered and produced pieces.
    QMap<QString, QVariantList> machines;
    for (const QVariant& v : planRows) {
        const QVariantList row = v.toList();
        const QString uuid = textAt(row, PlanRow::Uuid);
        QVariantList& entry = machines[uuid];
        FileCounts counts = entry.value(1).value<FileCounts>();
        QPair<int, int>& c = counts[textAt(row, PlanRow::File)];
        c.first = saturated(qint64(c.first) + intAt(row, PlanRow::Ordered));
        c.second = saturated(qint64(c.second) + intAt(row, PlanRow::Produced));
        entry = QVariantList{textAt(row, PlanRow::MacName), QVariant::fromValue(counts)};
    }
    m_model->setMacDatas(machines);
}

void ZVWorkshopPlanTable::updateMacName(const QString& uuid, const QString& macName)
{
    m_renames.append(qMakePair(uuid, macName));
    m_model->updateMacName(uuid, macName);
}

void ZVWorkshopPlanTable::updateMacProcess(const QString& uuid, const QVariantList& values)
{
    m_reports.append(qMakePair(uuid, values));
    m_model->updateMacProcess(uuid, values);
}

} // namespace zvworkshop
