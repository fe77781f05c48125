// The abnormal-stop model: column lists, cell texts, merge-mode grouping
// with merged cells, and sorting. GUI thread, except build(), a pure
// function that may run on a worker thread.
#include "zvquerylogabnormalmodel.h"

#include <QDateTime>
#include <QFont>

#include <algorithm>

#include "zvlogduration.h"
#include "zvlogkeyed_p.h"

namespace {

using M = ZVQueryLogAbnormalModel;

QString clockOf(const QString& time)
{
    const QDateTime t = QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return t.isValid() ? t.time().toString(QStringLiteral("hh:mm:ss")) : QString();
}

const QString* keyText(const AbnormalRow& r, int key)
{
    switch (key) {
    case M::KeyDate: return &r.date;
    case M::KeyMac: return &r.macName;
    case M::KeyReason: return &r.reason;
    default: return nullptr;
    }
}

const QString& rowKey(const AbnormalRow& r, int key)
{
    static const QString none;
    const QString* t = keyText(r, key);
    return t ? *t : none;
}

const QString& recordKey(const zv_abnormal_info& r, int key)
{
    static const QString none;
    switch (key) {
    case M::KeyDate: return r.date;
    case M::KeyMac: return r.macName;
    case M::KeyReason: return r.abnormalType;
    default: return none;
    }
}

int compareAt(const M::Column& c, bool clocks, const AbnormalRow& a, const AbnormalRow& b)
{
    switch (c.kind) {
    case M::ColKey: {
        const QString* x = keyText(a, c.key);
        const QString* y = keyText(b, c.key);
        return x && y ? zvlog::cmpText(*x, *y) : 0;
    }
    case M::ColCount: return zvlog::cmpNumber(a.count, b.count);
    case M::ColTotalSecs: return zvlog::cmpNumber(a.totalSecs, b.totalSecs);
    case M::ColBegin: return zvlog::cmpText(clocks ? a.beginClock : a.beginTime, clocks ? b.beginClock : b.beginTime);
    case M::ColInplace:
        return zvlog::cmpText(clocks ? a.inplaceClock : a.inplaceTime, clocks ? b.inplaceClock : b.inplaceTime);
    case M::ColEnd: return zvlog::cmpText(clocks ? a.endClock : a.endTime, clocks ? b.endClock : b.endTime);
    case M::ColSecs: return zvlog::cmpNumber(a.secs, b.secs);
    }
    return 0;
}

} // namespace

ZVQueryLogAbnormalModel::ZVQueryLogAbnormalModel(QObject* parent)
    : ZVLogTableModel(parent)
{
}

ZVQueryLogAbnormalModel::~ZVQueryLogAbnormalModel() = default;

QString ZVQueryLogAbnormalModel::keyTitle(int key)
{
    switch (key) {
    case KeyDate: return tr("日期");
    case KeyMac: return tr("设备");
    case KeyReason: return tr("原因");
    default: return QString();
    }
}

int ZVQueryLogAbnormalModel::groupMode() const
{
    return zvlog::keyedGroupMode(m_settings.merge, m_settings.keyOrder);
}

QStringList ZVQueryLogAbnormalModel::makeHeaders(const Settings& s, QVector<Column>* columns)
{
    QStringList h;
    QVector<Column> cols;
    const auto add = [&](const QString& title, ColumnKind kind, int key = 0) {
        h << title;
        cols.append(Column{kind, key});
    };
    for (int k : s.keyOrder)
        add(keyTitle(k), ColKey, k);
    if (s.merge) {
        add(tr("次数"), ColCount);
        add(tr("处理时长"), ColTotalSecs);
    } else {
        add(tr("开始时间"), ColBegin);
        if (s.showInplaceTime)
            add(tr("到位时间"), ColInplace);
        add(tr("结束时间"), ColEnd);
        add(tr("处理时长"), ColSecs);
    }
    if (columns)
        *columns = cols;
    return h;
}

ZVQueryLogAbnormalModel::Built ZVQueryLogAbnormalModel::build(const Settings& s, const ZVAbnormalInfoList& infos)
{
    Built out;
    out.headers = makeHeaders(s, &out.columns);
    if (!s.merge) {
        out.rows.reserve(infos.size());
        for (const zv_abnormal_info& r : infos) {
            AbnormalRow row;
            row.date = r.date;
            row.uuid = r.extraText;
            row.macName = r.macName;
            row.reason = r.abnormalType;
            row.beginClock = clockOf(r.startTime);
            row.beginTime = r.startTime;
            row.inplaceClock = clockOf(r.inplaceTime);
            row.inplaceTime = r.inplaceTime;
            row.endClock = clockOf(r.endTime);
            row.endTime = r.endTime;
            row.secs = r.duration;
            out.rows.append(row);
        }
        return out;
    }
    const QList<int>& keys = s.keyOrder;
    zvlog::groupKeyed<AbnormalRow>(
        keys, infos, recordKey, rowKey,
        [&keys](const zv_abnormal_info& r, int k) {
            AbnormalRow row;
            const bool all = k != 2;
            if (all || keys.contains(KeyDate))
                row.date = r.date;
            if (all || keys.contains(KeyMac)) {
                row.macName = r.macName;
                row.uuid = r.extraText;
            }
            if (all || keys.contains(KeyReason))
                row.reason = r.abnormalType;
            return row;
        },
        [](AbnormalRow& row, const zv_abnormal_info& r) {
            row.count += 1;
            row.totalSecs += r.duration;
        },
        &out.rows, &out.mergedCells);
    return out;
}

void ZVQueryLogAbnormalModel::updateHeaders()
{
    m_headers = makeHeaders(m_settings, &m_columns);
    if (!m_headers.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, m_headers.size() - 1);
}

void ZVQueryLogAbnormalModel::updateModel()
{
    rebuild(true);
}

void ZVQueryLogAbnormalModel::setAbnormalLogs(const ZVAbnormalInfoList& infos)
{
    m_infos = infos;
    rebuild(false);
}

void ZVQueryLogAbnormalModel::rebuild(bool withHeaders)
{
    const Settings settings = m_settings;
    const ZVAbnormalInfoList infos = m_infos;
    startRebuild<Built>(
        infos.size(), [settings, infos]() { return build(settings, infos); },
        [this, withHeaders](Built built) { apply(std::move(built), withHeaders); });
}

void ZVQueryLogAbnormalModel::apply(Built&& built, bool withHeaders)
{
    beginResetModel();
    if (withHeaders) {
        m_headers = built.headers;
        m_columns = built.columns;
    }
    m_rows = std::move(built.rows);
    m_mergedCells = std::move(built.mergedCells);
    endResetModel();
    if (withHeaders && !m_headers.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, m_headers.size() - 1);
    emit sRebuilt();
}

void ZVQueryLogAbnormalModel::clear()
{
    cancelRebuild();
    beginResetModel();
    m_infos.clear();
    m_mergedCells.clear();
    m_rows.clear();
    endResetModel();
}

int ZVQueryLogAbnormalModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int ZVQueryLogAbnormalModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant ZVQueryLogAbnormalModel::cellValue(const AbnormalRow& r, const Column& c, bool clocks)
{
    switch (c.kind) {
    case ColKey: {
        const QString* t = keyText(r, c.key);
        return t ? QVariant(*t) : QVariant();
    }
    case ColCount: return r.count;
    case ColTotalSecs: return zvlog::formatDuration(r.totalSecs);
    case ColBegin: return clocks ? r.beginClock : r.beginTime;
    case ColInplace: return clocks ? r.inplaceClock : r.inplaceTime;
    case ColEnd: return clocks ? r.endClock : r.endTime;
    case ColSecs: return zvlog::formatDuration(r.secs);
    }
    return QVariant();
}

QVariant ZVQueryLogAbnormalModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return cellValue(m_rows[index.row()], m_columns[index.column()], m_settings.keyOrder.contains(KeyDate));
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    case Qt::FontRole: {
        QFont f;
        f.setPointSize(12);
        return f;
    }
    default: return QVariant();
    }
}

QVariant ZVQueryLogAbnormalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_headers.size() ? QVariant(m_headers[section]) : QVariant();
    return QStringLiteral("%1").arg(section + 1);
}

void ZVQueryLogAbnormalModel::sort(int column, Qt::SortOrder order)
{
    m_mergedCells.clear();
    if (m_rows.isEmpty() || column < 0 || column >= m_headers.size() || column >= m_columns.size())
        return;
    const Column c = m_columns[column];
    const bool clocks = m_settings.keyOrder.contains(KeyDate);
    const int sign = order == Qt::AscendingOrder ? 1 : -1;
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const AbnormalRow& a, const AbnormalRow& b) {
        return sign * compareAt(c, clocks, a, b) < 0;
    });
    emit dataChanged(index(0, 0), index(m_rows.size() - 1, m_headers.size() - 1), {});
}
