// The alarm model: column lists, cell texts, merge-mode grouping
// with merged cells, and sorting. GUI thread, except build(), a pure
// function that may run on a worker thread.
#include "zvquerylogalarmmodel.h"

#include <QDateTime>
#include <QFont>

#include <algorithm>

#include "zvlogduration.h"
#include "zvlogkeyed_p.h"

namespace {

using M = ZVQueryLogAlarmModel;

QString clockOf(const QString& time)
{
    const QDateTime t = QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return t.isValid() ? t.time().toString(QStringLiteral("hh:mm:ss")) : QString();
}

const QString* keyText(const AlarmRow& r, int key)
{
    switch (key) {
    case M::KeyDate: return &r.date;
    case M::KeyMac: return &r.macName;
    case M::KeyContent: return &r.content;
    default: return nullptr;
    }
}

const QString& rowKey(const AlarmRow& r, int key)
{
    static const QString none;
    const QString* t = keyText(r, key);
    return t ? *t : none;
}

const QString& recordKey(const zv_log_alarm_info& r, int key)
{
    static const QString none;
    switch (key) {
    case M::KeyDate: return r.date;
    case M::KeyMac: return r.macName;
    case M::KeyContent: return r.content;
    default: return none;
    }
}

int compareAt(const M::Column& c, bool clocks, const AlarmRow& a, const AlarmRow& b)
{
    switch (c.kind) {
    case M::ColKey: {
        const QString* x = keyText(a, c.key);
        const QString* y = keyText(b, c.key);
        return x && y ? zvlog::cmpText(*x, *y) : 0;
    }
    case M::ColCount: return zvlog::cmpNumber(a.count, b.count);
    case M::ColAlarmTime: return zvlog::cmpText(clocks ? a.alarmClock : a.alarmTime, clocks ? b.alarmClock : b.alarmTime);
    case M::ColSolveTime: return zvlog::cmpText(a.solveTime, b.solveTime);
    case M::ColSecs: return zvlog::cmpNumber(a.secs, b.secs);
    }
    return 0;
}

} // namespace

ZVQueryLogAlarmModel::ZVQueryLogAlarmModel(QObject* parent)
    : ZVLogTableModel(parent)
{
}

ZVQueryLogAlarmModel::~ZVQueryLogAlarmModel() = default;

QString ZVQueryLogAlarmModel::keyTitle(int key)
{
    switch (key) {
    case KeyDate: return tr("日期");
    case KeyMac: return tr("设备");
    case KeyContent: return tr("报警内容");
    default: return QString();
    }
}

int ZVQueryLogAlarmModel::groupMode() const
{
    return zvlog::keyedGroupMode(m_settings.merge, m_settings.keyOrder);
}

QStringList ZVQueryLogAlarmModel::makeHeaders(const Settings& s, QVector<Column>* columns)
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
    } else {
        add(tr("报警时间"), ColAlarmTime);
        if (s.showSolveTime) {
            add(tr("解决时间"), ColSolveTime);
            add(tr("处理时长"), ColSecs);
        }
    }
    if (columns)
        *columns = cols;
    return h;
}

ZVQueryLogAlarmModel::Built ZVQueryLogAlarmModel::build(const Settings& s, const ZVLogAlarmInfoList& infos)
{
    Built out;
    out.headers = makeHeaders(s, &out.columns);
    if (!s.merge) {
        out.rows.reserve(infos.size());
        for (const zv_log_alarm_info& r : infos) {
            AlarmRow row;
            row.date = r.date;
            row.macName = r.macName;
            row.uuid = r.extraText;
            row.content = r.content;
            row.alarmClock = clockOf(r.alarmTime);
            row.alarmTime = r.alarmTime;
            row.solveTime = r.solveTime;
            row.secs = r.duration;
            out.rows.append(row);
        }
        return out;
    }
    const QList<int>& keys = s.keyOrder;
    zvlog::groupKeyed<AlarmRow>(
        keys, infos, recordKey, rowKey,
        [&keys](const zv_log_alarm_info& r, int k) {
            AlarmRow row;
            const bool all = k != 2;
            if (all || keys.contains(KeyDate))
                row.date = r.date;
            if (all || keys.contains(KeyMac)) {
                row.macName = r.macName;
                row.uuid = r.extraText;
            }
            if (all || keys.contains(KeyContent))
                row.content = r.content;
            return row;
        },
        [](AlarmRow& row, const zv_log_alarm_info&) { row.count += 1; },
        &out.rows, &out.mergedCells);
    return out;
}

void ZVQueryLogAlarmModel::updateHeaders()
{
    m_headers = makeHeaders(m_settings, &m_columns);
    if (!m_headers.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, m_headers.size() - 1);
}

void ZVQueryLogAlarmModel::updateModel()
{
    rebuild(true);
}

void ZVQueryLogAlarmModel::setAlarmLogs(const ZVLogAlarmInfoList& infos)
{
    m_infos = infos;
    rebuild(false);
}

void ZVQueryLogAlarmModel::rebuild(bool withHeaders)
{
    const Settings settings = m_settings;
    const ZVLogAlarmInfoList infos = m_infos;
    startRebuild<Built>(
        infos.size(), [settings, infos]() { return build(settings, infos); },
        [this, withHeaders](Built built) { apply(std::move(built), withHeaders); });
}

void ZVQueryLogAlarmModel::apply(Built&& built, bool withHeaders)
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

void ZVQueryLogAlarmModel::clear()
{
    cancelRebuild();
    beginResetModel();
    m_infos.clear();
    m_mergedCells.clear();
    m_rows.clear();
    endResetModel();
}

int ZVQueryLogAlarmModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int ZVQueryLogAlarmModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant ZVQueryLogAlarmModel::cellValue(const AlarmRow& r, const Column& c, bool clocks)
{
    switch (c.kind) {
    case ColKey: {
        const QString* t = keyText(r, c.key);
        return t ? QVariant(*t) : QVariant();
    }
    case ColCount: return r.count;
    case ColAlarmTime: return clocks ? r.alarmClock : r.alarmTime;
    case ColSolveTime: return r.solveTime;
    case ColSecs: return zvlog::formatDuration(r.secs);
    }
    return QVariant();
}

QVariant ZVQueryLogAlarmModel::data(const QModelIndex& index, int role) const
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

QVariant ZVQueryLogAlarmModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_headers.size() ? QVariant(m_headers[section]) : QVariant();
    return QStringLiteral("%1").arg(section + 1);
}

void ZVQueryLogAlarmModel::sort(int column, Qt::SortOrder order)
{
    m_mergedCells.clear();
    if (m_rows.isEmpty() || column < 0 || column >= m_headers.size() || column >= m_columns.size())
        return;
    const Column c = m_columns[column];
    const bool clocks = m_settings.keyOrder.contains(KeyDate);
    const int sign = order == Qt::AscendingOrder ? 1 : -1;
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const AlarmRow& a, const AlarmRow& b) {
        return sign * compareAt(c, clocks, a, b) < 0;
    });
    emit dataChanged(index(0, 0), index(m_rows.size() - 1, m_headers.size() - 1), {});
}
