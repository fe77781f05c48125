// The plan table's rows, rebuilt from the stored plans on every reset. A
// (uuid, file) or key hash keeps the grouping linear in the number of plans
// while the rows keep the order in which their groups first occur.
#include "zvplantablemodel.h"

#include <QBrush>

#include "planrows.h"

namespace zvplan {

ZVPlanTableModel::ZVPlanTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

ZVPlanTableModel::~ZVPlanTableModel() = default;

int ZVPlanTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ZVPlanTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headerLabels.size();
}

QVariant ZVPlanTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        if (orientation == Qt::Horizontal)
            return section >= 0 && section < m_headerLabels.size() ? QVariant(m_headerLabels.at(section)) : QVariant();
        return QStringLiteral("%1").arg(section + 1);
    case Qt::BackgroundRole:
        return QBrush(Qt::transparent, Qt::SolidPattern);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return QVariant();
    }
}

const PlanTableRow* ZVPlanTableModel::row(int r) const
{
    return r >= 0 && r < int(m_rows.size()) ? m_rows[size_t(r)].get() : nullptr;
}

int ZVPlanTableModel::fileColumn() const
{
    if (m_columnKeys.size() < 2)
        return -1;
    if (m_columnKeys.first() == tr("文件"))
        return 0;
    if (m_columnKeys.first() == tr("设备"))
        return 1;
    return -1;
}

QVariant ZVPlanTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return QVariant();
    const PlanTableRow* r = row(index.row());
    if (!r)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    const int col = index.column();
    // Column layout: name column(s), progress, percentage.
    const int names = m_mode == 0 ? 2 : (m_mode == 1 || m_mode == 2 ? 1 : -1);
    if (names < 0)
        return QVariant();
    const double percent = r->planCount > 0 ? double(r->doneCount) * 100.0 / double(r->planCount) : 0.0;
    if (col < names) {
        bool fileCell = false;
        if (m_mode == 0) {
            const int fc = fileColumn();
            if (fc < 0)
                return QVariant();
            fileCell = col == fc;
        } else {
            fileCell = m_mode == 2;
        }
        if (role == Qt::DisplayRole)
            return fileCell ? r->fileName : r->macName;
        if (role == Qt::UserRole && !fileCell)
            return r->macUuid;
        return QVariant();
    }
    if (col == names) {
        if (role == Qt::DisplayRole)
            return QStringLiteral("%1 / %2").arg(r->doneCount).arg(r->planCount);
        if (role == Qt::UserRole + 1 && m_mode == 0)
            return r->planCount;
        return QVariant();
    }
    if (col == names + 1) {
        if (role == Qt::UserRole)
            return true;
        if (role == Qt::UserRole + 1)
            return percent;
        if (role == Qt::UserRole + 2 && m_mode != 1)
            return r->notifyNum;
        return QVariant();
    }
    return QVariant();
}

void ZVPlanTableModel::updateHeaders()
{
    m_headerLabels = m_columnKeys;
    m_headerLabels << tr("进度") << tr("百分比");
    emit headerDataChanged(Qt::Horizontal, 0, m_headerLabels.size() - 1);
}

void ZVPlanTableModel::refresh()
{
    // A changed column count must come inside the reset, not before it.
    beginResetModel();
    m_headerLabels = m_columnKeys;
    m_headerLabels << tr("进度") << tr("百分比");
    rebuildRows();
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, m_headerLabels.size() - 1);
}

void ZVPlanTableModel::setPlans(const QVariantList& plans)
{
    beginResetModel();
    m_plans = plans;
    rebuildRows();
    endResetModel();
}

void ZVPlanTableModel::clearPlans()
{
    beginResetModel();
    m_plans.clear();
    m_rows.clear();
    endResetModel();
}

void ZVPlanTableModel::rebuildRows()
{
    m_rows.clear();
    if (m_mode < 0 || m_mode > 2)
        return;
    QHash<QString, size_t> at; // group key -> row index
    at.reserve(m_plans.size());
    PlanRowView p;
    for (const QVariant& v : qAsConst(m_plans)) {
        if (!readPlanRow(v, &p))
            continue;
        QString key;
        if (m_mode == 0)
            key = p.uuid + QChar(0) + p.fileName;
        else if (m_mode == 1)
            key = p.uuid;
        else
            key = p.fileName;
        auto it = at.constFind(key);
        if (it == at.constEnd()) {
            auto r = std::make_unique<PlanTableRow>();
            if (m_mode != 2) {
                r->macUuid = p.uuid;
                r->macName = p.macName;
            }
            if (m_mode != 1)
                r->fileName = p.fileName;
            r->doneCount = p.produced;
            r->planCount = p.planned;
            if (m_mode != 1)
                r->notifyNum = p.notify;
            at.insert(key, m_rows.size());
            m_rows.push_back(std::move(r));
            continue;
        }
        PlanTableRow& r = *m_rows[*it];
        r.doneCount = clampToInt(saturatedAdd(r.doneCount, p.produced));
        r.planCount = clampToInt(saturatedAdd(r.planCount, p.planned));
        if (m_mode == 2)
            r.notifyNum = p.notify; // the file's last plan decides
    }
}

} // namespace zvplan
