// The run-time model: headers, merging by date and machine, merged cells of
// the first column, cell texts and sorting. GUI thread, except build(), a
// pure function that may run on a worker thread.
#include "zvquerylogruntimemodel.h"

#include <QFont>
#include <QHash>

#include <algorithm>

#include "zvlogduration.h"
#include "zvlogmergewalk_p.h"
#include "zvlogsort_p.h"

namespace {

using M = ZVQueryLogRuntimeModel;

// Returns a reference into the row, so sorting, merging and painting can read the key without
// copying it. The reference is good only as long as the row stays in place.
const QString& firstKey(const M::Settings& s, const RuntimeRow& r)
{
    return s.dateFirst ? r.date : r.macName;
}

const QString& secondKey(const M::Settings& s, const RuntimeRow& r)
{
    return s.dateFirst ? r.macName : r.date;
}

// What column c shows, as a number or a text, for sorting.
int compareAt(const M::Settings& s, int c, const RuntimeRow& a, const RuntimeRow& b)
{
    // Columns 0 and 1 compare by their own text alone; rows that tie keep their previous order
    // because the callers sort stably.
    if (c == 0)
        return zvlog::cmpText(firstKey(s, a), firstKey(s, b));
    if (c == 1)
        return zvlog::cmpText(secondKey(s, a), secondKey(s, b));
    if (c < 2 || c > 6)
        return 0;
    // Columns 2 to 6 order by date first and by the value only within a date. With run times 5 and
    // 9 on day 1 and 3 on day 2, ascending gives 5, 9, 3 and descending gives 3, 9, 5, since the
    // caller's sign turns both levels.
    if (const int d = zvlog::cmpText(a.date, b.date))
        return d;
    const bool m = s.merge;
    switch (c) {
    case 2: return zvlog::cmpText(m ? a.mergedBootTime : a.bootTime, m ? b.mergedBootTime : b.bootTime);
    case 3:
        return zvlog::cmpText(m ? a.mergedShutdownTime : a.shutdownTime, m ? b.mergedShutdownTime : b.shutdownTime);
    case 4: return zvlog::cmpNumber(m ? a.mergedRunTime : a.runTime, m ? b.mergedRunTime : b.runTime);
    // Column 5 holds the process time if that is shown; otherwise the abnormal time moves up into
    // it, as in makeHeaders() and cellValue().
    case 5:
        if (s.showProcessTime)
            return zvlog::cmpNumber(m ? a.mergedProcessTime : a.processTime, m ? b.mergedProcessTime : b.processTime);
        return zvlog::cmpNumber(m ? a.mergedAbnormalTime : a.abnormalTime, m ? b.mergedAbnormalTime : b.abnormalTime);
    case 6:
        return zvlog::cmpNumber(m ? a.mergedAbnormalTime : a.abnormalTime, m ? b.mergedAbnormalTime : b.abnormalTime);
    }
    return 0;
}

} // namespace

ZVQueryLogRuntimeModel::ZVQueryLogRuntimeModel(QObject* parent)
    : ZVLogTableModel(parent)
{
    // A table shows its header row before the first query and after a
    // clear (a logout), not only once rows have come.
    m_headers = makeHeaders(m_settings);
}

ZVQueryLogRuntimeModel::~ZVQueryLogRuntimeModel() = default;

// The position of a title is the column number that cellValue() and compareAt() switch on, so the
// three must change together. Five columns are fixed; with only the abnormal time shown it is
// column 5 of six, with both durations shown it is column 6 of seven.
QStringList ZVQueryLogRuntimeModel::makeHeaders(const Settings& s)
{
    QStringList h;
    if (s.dateFirst)
        h << tr("日期") << tr("设备名称");
    else
        h << tr("设备名称") << tr("日期");
    h << tr("开机时间") << tr("关机时间") << tr("运行时间");
    if (s.showProcessTime)
        h << tr("加工时长");
    if (s.showAbnormalTime)
        h << tr("异常时长");
    return h;
}

ZVQueryLogRuntimeModel::Built ZVQueryLogRuntimeModel::build(const Settings& s, const ZVLogRuntimeInfoList& infos)
{
    Built out;
    out.headers = makeHeaders(s);
    QVector<RuntimeRow>& rows = out.rows;
    // Unmerged rows keep the record order, get no merged cells and leave their merged fields at
    // the defaults, so they must be read with merge off.
    if (!s.merge) {
        rows.reserve(infos.size());
        for (const zv_log_runtime_info& r : infos) {
            RuntimeRow row;
            row.date = r.date;
            row.uuid = r.extraText;
            row.macName = r.macName;
            row.bootTime = r.bootTime;
            row.shutdownTime = r.shutdownTime;
            row.runTime = r.runTime;
            row.processTime = r.processTime;
            row.abnormalTime = r.abnormalTime;
            rows.append(row);
        }
        return out;
    }
    // Maps a key pair to an index in rows, not to a pointer, because appending can move the rows.
    // The indexes hold only until the sort below.
    QHash<QString, int> groups;
    groups.reserve(infos.size());
    QString key;
    for (const zv_log_runtime_info& r : infos) {
        key.clear();
        zvlog::appendKeyPart(key, s.dateFirst ? r.date : r.macName);
        zvlog::appendKeyPart(key, s.dateFirst ? r.macName : r.date);
        auto it = groups.find(key);
        // The first record of a group supplies the uuid. Grouping goes by date and machine name,
        // so later records with another uuid still join this row.
        if (it == groups.end()) {
            RuntimeRow row;
            row.date = r.date;
            row.uuid = r.extraText;
            row.macName = r.macName;
            it = groups.insert(key, rows.size());
            rows.append(row);
        }
        RuntimeRow& row = rows[it.value()];
        // An empty field means no time has been taken yet; without that test nothing would compare
        // below it. Times compare as text, which follows the clock only for a fixed-width format:
        // "08:30" then "07:55" leaves "07:55".
        if (row.mergedBootTime.isEmpty() || r.bootTime < row.mergedBootTime)
            row.mergedBootTime = r.bootTime;
        if (row.mergedShutdownTime.isEmpty() || row.mergedShutdownTime < r.shutdownTime)
            row.mergedShutdownTime = r.shutdownTime;
        // Durations are summed from the records, not derived from the merged start and end. Run
        // times 2 and 3 give 5, whatever gap lies between the two periods.
        row.mergedRunTime += r.runTime;
        row.mergedProcessTime += r.processTime;
        row.mergedAbnormalTime += r.abnormalTime;
    }
    // Rows with the same first key must be neighbours before the walk below can span them. With
    // the date first, (d2, A), (d1, B), (d1, A) becomes (d1, A), (d1, B), (d2, A), and d1 gets the
    // cell {0, 0, 2, 1}.
    std::stable_sort(rows.begin(), rows.end(), [&](const RuntimeRow& a, const RuntimeRow& b) {
        if (const int d = zvlog::cmpText(firstKey(s, a), firstKey(s, b)))
            return d < 0;
        return zvlog::cmpText(secondKey(s, a), secondKey(s, b)) < 0;
    });
    zvlog::walkMergedGroups(
        rows.size(), 1, [&](int, int a, int b) { return firstKey(s, rows[a]) == firstKey(s, rows[b]); },
        [&](int, int first, int count) { out.mergedCells.append(MergedCell{first, 0, count, 1}); });
    return out;
}

void ZVQueryLogRuntimeModel::updateHeaders()
{
    // Only the titles change here; rows and m_shown keep the old choices until the next rebuild.
    m_headers = makeHeaders(m_settings);
    emit headerDataChanged(Qt::Horizontal, 0, m_headers.size() - 1);
}

void ZVQueryLogRuntimeModel::updateModel()
{
    rebuild(true);
}

void ZVQueryLogRuntimeModel::setRuntimeLogs(const ZVLogRuntimeInfoList& infos)
{
    // The records are kept so that updateModel() can lay them out again without a new query. The
    // headers stay, so a changed column choice also needs updateHeaders() or updateModel().
    m_infos = infos;
    rebuild(false);
}

void ZVQueryLogRuntimeModel::rebuild(bool withHeaders)
{
    // The build works on copies because it may run on a worker while the setters change m_settings
    // or a new query replaces m_infos.
    const Settings settings = m_settings;
    const ZVLogRuntimeInfoList infos = m_infos;
    startRebuild<Built>(
        infos.size(), [settings, infos]() { return build(settings, infos); },
        [this, withHeaders, settings](Built built) {
            // Switched together with the rows, not when the rebuild starts: until then the old
            // rows are still painted. Reading unmerged rows with merge on would show their merged
            // durations, which are 0.
            m_shown = settings;
            apply(std::move(built), withHeaders);
        });
}

void ZVQueryLogRuntimeModel::apply(Built&& built, bool withHeaders)
{
    beginResetModel();
    if (withHeaders)
        m_headers = built.headers;
    zvlog::releaseOffThread(&m_rows);
    m_rows = std::move(built.rows);
    m_mergedCells = std::move(built.mergedCells);
    endResetModel();
    if (withHeaders)
        emit headerDataChanged(Qt::Horizontal, 0, m_headers.size() - 1);
    // Sent last, so that a listener reading mergedCells() finds them matching the new rows.
    emit sRebuilt();
}

void ZVQueryLogRuntimeModel::clear()
{
    // Comes first, so that a rebuild still under way does not refill the table after it was
    // emptied. Headers and choices stay.
    cancelRebuild();
    beginResetModel();
    // The old rows and records are freed on a worker; the reset itself
    // only announces an empty table.
    zvlog::releaseOffThread(&m_infos);
    zvlog::releaseOffThread(&m_mergedCells);
    zvlog::releaseOffThread(&m_rows);
    endResetModel();
}

int ZVQueryLogRuntimeModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int ZVQueryLogRuntimeModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

// The settings must be those the row was built with, as they decide whether the plain or the
// merged fields are read.
QVariant ZVQueryLogRuntimeModel::cellValue(const Settings& s, const RuntimeRow& r, int column)
{
    const bool m = s.merge;
    switch (column) {
    case 0: return firstKey(s, r);
    case 1: return secondKey(s, r);
    case 2: return m ? r.mergedBootTime : r.bootTime;
    case 3: return m ? r.mergedShutdownTime : r.shutdownTime;
    case 4: return zvlog::formatDuration(m ? r.mergedRunTime : r.runTime);
    case 5:
        if (s.showProcessTime)
            return zvlog::formatDuration(m ? r.mergedProcessTime : r.processTime);
        if (s.showAbnormalTime)
            return zvlog::formatDuration(m ? r.mergedAbnormalTime : r.abnormalTime);
        return QVariant();
    case 6:
        if (s.showProcessTime && s.showAbnormalTime)
            return zvlog::formatDuration(m ? r.mergedAbnormalTime : r.abnormalTime);
        return QVariant();
    default: return QVariant();
    }
}

QVariant ZVQueryLogRuntimeModel::data(const QModelIndex& index, int role) const
{
    // The column is checked against the headers, which updateHeaders() can change without touching
    // the rows.
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_headers.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: return cellValue(m_shown, m_rows[index.row()], index.column());
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    case Qt::FontRole: {
        QFont f;
        f.setPointSize(12);
        return f;
    }
    default: return QVariant();
    }
}

QVariant ZVQueryLogRuntimeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_headers.size() ? QVariant(m_headers[section]) : QVariant();
    // Row numbers start at 1 and follow the position, so they do not move with a row when the
    // table is sorted.
    return QStringLiteral("%1").arg(section + 1);
}

void ZVQueryLogRuntimeModel::sort(int column, Qt::SortOrder order)
{
    // Merged cells are tied to row positions from build(), which a new order breaks. They are
    // dropped even when the checks below end the call early.
    m_mergedCells.clear();
    if (m_rows.isEmpty() || column < 0 || column >= m_headers.size())
        return;
    const Settings s = m_shown;
    // Turning the sign, instead of reversing the sorted rows, keeps equal rows in their previous
    // order in both directions.
    const int sign = order == Qt::AscendingOrder ? 1 : -1;
    startSort(&m_rows, m_headers.size(), [s, column, sign](QVector<RuntimeRow>& rows) {
        std::stable_sort(rows.begin(), rows.end(),
                         [&](const RuntimeRow& a, const RuntimeRow& b) { return sign * compareAt(s, column, a, b) < 0; });
    });
}
