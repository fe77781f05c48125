// The plan table's rows, grouped from the stored plans. A (uuid, file) or
// key hash keeps the grouping linear in the number of plans while the rows
// keep the order in which their groups first occur. New plans of the same
// day are merged into the shown rows with row-level signals: a push of
// 2000 rows then repaints the rows that changed, not the whole view.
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

namespace {

bool sameFigures(const PlanTableRow& a, const PlanTableRow& b)
{
    return a.macName == b.macName && a.fileName == b.fileName && a.macUuid == b.macUuid
        && a.doneCount == b.doneCount && a.planCount == b.planCount && a.notifyNum == b.notifyNum;
}

} // namespace

void ZVPlanTableModel::setPlans(const QVariantList& plans)
{
    m_plans = plans;
    std::vector<std::unique_ptr<PlanTableRow>> fresh = groupedRows();
    QHash<QString, int> freshAt;
    freshAt.reserve(int(fresh.size()));
    for (size_t i = 0; i < fresh.size(); ++i)
        freshAt.insert(fresh[i]->key, int(i));

    // Groups that stay must keep their order, else only a reset tells the
    // view the truth.
    int last = -1;
    for (const auto& r : m_rows) {
        const auto it = freshAt.constFind(r->key);
        if (it == freshAt.constEnd())
            continue;
        if (*it < last) {
            beginResetModel();
            m_rows = std::move(fresh);
            endResetModel();
            return;
        }
        last = *it;
    }

    // Gone groups, in blocks from the bottom so earlier indexes hold.
    for (int i = int(m_rows.size()) - 1; i >= 0;) {
        if (freshAt.contains(m_rows[size_t(i)]->key)) {
            --i;
            continue;
        }
        int first = i;
        while (first > 0 && !freshAt.contains(m_rows[size_t(first - 1)]->key))
            --first;
        beginRemoveRows(QModelIndex(), first, i);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + i + 1);
        endRemoveRows();
        i = first - 1;
    }

    // The rows left are the fresh ones in order with gaps: fill each gap
    // with one insertion and update the rows that stay.
    int changedFirst = -1;
    int changedLast = -1;
    const int columns = columnCount();
    // A view repaints its whole viewport for a range but only the cell's
    // rectangle for a single index: a push changes a row or two, which are
    // announced cell by cell (nothing to paint when they are scrolled away).
    const int cellByCellRows = 4;
    auto flushChanged = [&] {
        if (changedFirst >= 0 && columns > 0) {
            if (changedLast - changedFirst < cellByCellRows) {
                for (int r = changedFirst; r <= changedLast; ++r)
                    for (int c = 0; c < columns; ++c)
                        emit dataChanged(index(r, c), index(r, c));
            } else {
                emit dataChanged(index(changedFirst, 0), index(changedLast, columns - 1));
            }
        }
        changedFirst = changedLast = -1;
    };
    for (size_t i = 0; i < fresh.size();) {
        if (i < m_rows.size() && m_rows[i]->key == fresh[i]->key) {
            if (!sameFigures(*m_rows[i], *fresh[i])) {
                m_rows[i] = std::move(fresh[i]);
                if (changedFirst < 0 || changedLast != int(i) - 1) {
                    flushChanged();
                    changedFirst = int(i);
                }
                changedLast = int(i);
            }
            ++i;
            continue;
        }
        flushChanged();
        size_t end = i;
        while (end < fresh.size() && (i >= m_rows.size() || fresh[end]->key != m_rows[i]->key))
            ++end;
        beginInsertRows(QModelIndex(), int(i), int(end) - 1);
        m_rows.insert(m_rows.begin() + i, std::make_move_iterator(fresh.begin() + i),
            std::make_move_iterator(fresh.begin() + end));
        endInsertRows();
        i = end;
    }
    flushChanged();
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
    m_rows = groupedRows();
}

std::vector<std::unique_ptr<PlanTableRow>> ZVPlanTableModel::groupedRows() const
{
    std::vector<std::unique_ptr<PlanTableRow>> rows;
    if (m_mode < 0 || m_mode > 2)
        return rows;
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
            r->key = key;
            at.insert(key, rows.size());
            rows.push_back(std::move(r));
            continue;
        }
        PlanTableRow& r = *rows[*it];
        r.doneCount = clampToInt(saturatedAdd(r.doneCount, p.produced));
        r.planCount = clampToInt(saturatedAdd(r.planCount, p.planned));
        if (m_mode == 2)
            r.notifyNum = p.notify; // the file's last plan decides
    }
    return rows;
}

} // namespace zvplan
