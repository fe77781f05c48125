// The process log model: column lists, cell texts, grouping, subtotals,
// merged cells and sorting. Runs on the GUI thread, except build(), which
// is a pure function of its arguments and may run on a worker thread.
#include "zvquerylogprocessmodel.h"

#include <QBrush>
#include <QFont>
#include <QHash>

#include <algorithm>
#include <functional>

#include "zvlogduration.h"
#include "zvlogmergewalk_p.h"
#include "zvlogsort_p.h"

namespace {

using Column = ZVQueryLogProcessModel::Column;

// Keys here are numbers from 1 to 3; an unknown one gives a shared empty text, static so that the
// reference stays valid.
const QString& nameOf(const ProcessRow& r, int key)
{
    static const QString none;
    switch (key) {
    case ZVQueryLogProcessModel::KeyFile: return r.fileName;
    case ZVQueryLogProcessModel::KeyMac: return r.macName;
    case ZVQueryLogProcessModel::KeyOperator: return r.operatorName;
    default: return none;
    }
}

// Must pick the same field per key as nameOf(): build() groups records by this text, then sorts
// and merges the rows by nameOf().
const QString& recordName(const zv_log_process_detail& r, int key)
{
    static const QString none;
    switch (key) {
    case ZVQueryLogProcessModel::KeyFile: return r.fileName;
    case ZVQueryLogProcessModel::KeyMac: return r.macName;
    case ZVQueryLogProcessModel::KeyOperator: return r.operatorName;
    default: return none;
    }
}

// The count shown beside a key's name. Null for an unknown key is relied on by buildMergedCells(),
// whose levels use key 0 to say that no count takes the sum.
qint64* shownCount(ProcessRow& r, int key)
{
    switch (key) {
    case ZVQueryLogProcessModel::KeyFile: return &r.fileCount;
    case ZVQueryLogProcessModel::KeyMac: return &r.macCount;
    case ZVQueryLogProcessModel::KeyOperator: return &r.operatorCount;
    default: return nullptr;
    }
}

qint64 shownCountOf(const ProcessRow& r, int key)
{
    return shownCount(const_cast<ProcessRow&>(r), key) ? *shownCount(const_cast<ProcessRow&>(r), key) : 0;
}

// The first two keys of a grouped layout, as the code says them.
void keysOfCode(int code, int keyCount, int* first, int* second)
{
    // The inverse of the table in keyOrderCode(): there keys 2, 3 give code 4, and here entry 4 is
    // {2, 3}. A change to one needs the same change in the other.
    static const int pairs[7][2] = {{0, 0}, {1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 1}, {3, 2}};
    // With a single key the code is the key itself, so code 2 means key 2 here but the pair {1, 3}
    // with more keys; the count has to come along.
    if (keyCount == 1) {
        *first = code;
        *second = 0;
        return;
    }
    *first = pairs[code][0];
    *second = pairs[code][1];
}

// The Base fields hold the row's own sums and the others what is displayed; this undoes the
// subtotals written by buildMergedCells().
void restore(ProcessRow& r)
{
    r.fileCount = r.fileCountBase;
    r.macCount = r.macCountBase;
    r.operatorCount = r.operatorCountBase;
    r.total = r.totalBase;
}

// Subtotals and merged cells of the two grouped layouts.
void buildMergedCells(const ZVQueryLogProcessModel::Settings& s, QVector<ProcessRow>& rows, MergedCellList& cells)
{
    const int code = ZVQueryLogProcessModel::keyOrderCode(s.mode, s.keys);
    if (code == 0)
        return;
    const int n = s.keys.size();
    for (ProcessRow& r : rows)
        restore(r);
    int k1 = 0, k2 = 0;
    keysOfCode(code, n, &k1, &k2);

    // Per level: how two rows compare, the merged columns, and the fields
    // that take the group's sum.
    struct Level {
        std::function<bool(const ProcessRow&, const ProcessRow&)> same;
        QVector<int> columns;
        int countKey; // 0: none
        bool total;
    };
    QVector<Level> levels;
    const auto sameDate = [](const ProcessRow& a, const ProcessRow& b) { return a.date == b.date; };
    const auto sameKey = [](int key) {
        return [key](const ProcessRow& a, const ProcessRow& b) { return nameOf(a, key) == nameOf(b, key); };
    };
    if (s.mode == 1) {
        // The index of the total column, which must follow makeHeaders(): one date column, two per
        // key, two process times, four stop columns. Two keys with process times but no stops give
        // 1 + 4 + 2 = 7.
        const int T = 1 + 2 * n + (s.showProcessTime ? 2 : 0) + (s.showStop ? 4 : 0);
        // The outermost group is the day: its date and its total are one tall cell each. The last
        // key gets no level of its own, so with one key the day is all that merges.
        levels.append({sameDate, {0, T}, 0, true});
        if (n >= 2)
            levels.append({sameKey(k1), {1, 2}, k1, false});
        if (n == 3)
            levels.append({sameKey(k2), {3, 4}, k2, false});
    } else {
        // Without a date column the keys start at column 0 and the total sits at 2 * n, so at 4 or
        // 6. A single key merges nothing, because each of its rows is already a whole group.
        if (n == 2)
            levels.append({sameKey(k1), {0, 1, 4}, k1, true});
        if (n == 3) {
            levels.append({sameKey(k1), {0, 1, 6}, k1, true});
            levels.append({sameKey(k2), {2, 3}, k2, false});
        }
    }
    zvlog::walkMergedGroups(
        rows.size(), levels.size(),
        [&](int level, int a, int b) { return levels[level].same(rows[a], rows[b]); },
        [&](int level, int first, int count) {
            const Level& L = levels[level];
            // Summed from totalBase, because total may already hold an outer sum. For rows of 2, 3
            // and 5 pieces in one day the total becomes 10; a key group of the first two must
            // still get 5, not 20.
            qint64 sum = 0;
            for (int i = first; i < first + count; ++i)
                sum += rows[i].totalBase; // every own count of a row is equal
            for (int c : L.columns)
                cells.append(MergedCell{first, c, count, 1});
            // Each row of the group takes the sum, not just the top one, so sort() can compare any
            // row by the displayed number.
            for (int i = first; i < first + count; ++i) {
                if (qint64* p = shownCount(rows[i], L.countKey))
                    *p = sum;
                if (L.total)
                    rows[i].total = sum;
            }
        });
}

// The column's comparison of two rows (-1, 0, 1), in the current layout.
int compareAt(int mode, const Column& c, const ProcessRow& a, const ProcessRow& b)
{
    using M = ZVQueryLogProcessModel;
    switch (c.kind) {
    case M::ColDate: {
        const int d = zvlog::cmpText(a.date, b.date);
        // In detail mode rows of one day are ordered further by start clock; grouped rows have no
        // start clock to compare.
        return (d != 0 || mode != 2) ? d : zvlog::cmpText(a.startClock, b.startClock);
    }
    case M::ColStartClock: return zvlog::cmpText(a.startClock, b.startClock);
    case M::ColKey:
        // By date, a sort on the file name keeps the days together and orders names within each
        // day. In totals mode the rows' date is empty, so this step changes nothing.
        if (mode != 2 && c.key == M::KeyFile) {
            const int d = zvlog::cmpText(a.date, b.date);
            if (d != 0)
                return d;
        }
        return zvlog::cmpText(nameOf(a, c.key), nameOf(b, c.key));
    case M::ColKeyCount: return zvlog::cmpNumber(shownCountOf(a, c.key), shownCountOf(b, c.key));
    case M::ColFileStitches: return zvlog::cmpNumber(a.fileStitches, b.fileStitches);
    case M::ColBobbin: return zvlog::cmpNumber(a.bobbinUsage, b.bobbinUsage);
    case M::ColFinished: return zvlog::cmpNumber(a.finishedStitches, b.finishedStitches);
    case M::ColPitch: return zvlog::cmpNumber(a.stitchPitch, b.stitchPitch);
    case M::ColProcess: return zvlog::cmpNumber(a.processSecs, b.processSecs);
    case M::ColAvgProcess: return zvlog::cmpNumber(a.avgProcessSecs, b.avgProcessSecs);
    case M::ColPause: return zvlog::cmpNumber(a.pauseMsecs, b.pauseMsecs);
    case M::ColAvgPause: return zvlog::cmpNumber(a.avgPauseMsecs, b.avgPauseMsecs);
    case M::ColActual: return zvlog::cmpNumber(a.actualSecs, b.actualSecs);
    case M::ColAvgActual: return zvlog::cmpNumber(a.avgActualSecs, b.avgActualSecs);
    case M::ColPieces: return zvlog::cmpNumber(a.fileCount, b.fileCount);
    case M::ColStandby: return zvlog::cmpNumber(a.standbySecs, b.standbySecs);
    case M::ColTotal: return zvlog::cmpNumber(a.total, b.total);
    }
    return 0;
}

} // namespace

ZVQueryLogProcessModel::ZVQueryLogProcessModel(QObject* parent)
    : ZVLogTableModel(parent)
{
    // A table shows its header row before the first query and after a
    // clear (a logout), not only once rows have come.
    m_headers = makeHeaders(m_settings, &m_columns);
}

ZVQueryLogProcessModel::~ZVQueryLogProcessModel() = default;

// An empty title marks an unknown key; data() relies on it to leave that key's cells blank.
QString ZVQueryLogProcessModel::keyTitle(int key)
{
    switch (key) {
    case KeyFile: return tr("文件");
    case KeyMac: return tr("设备");
    case KeyOperator: return tr("操作员");
    default: return QString();
    }
}

// Turns mode and keys into one number: 0 for no grouping, the key itself for one key, otherwise 1
// to 6 for the ordered pair of leading keys.
int ZVQueryLogProcessModel::keyOrderCode(int mode, const QList<int>& keys)
{
    if (mode != 0 && mode != 1)
        return 0;
    // Has to come before the table lookup below, which has room for indexes 0 to 3 only.
    for (int k : keys)
        if (k < KeyFile || k > KeyOperator)
            return 0;
    if (keys.size() == 1)
        return keys[0];
    if (keys.size() < 2 || keys.size() > 3 || keys[0] == keys[1])
        return 0;
    // A third key does not change the code: {2, 3} and {2, 3, 1} both give 4. The layouts are told
    // apart by the number of keys.
    static const int code[4][4] = {{0, 0, 0, 0}, {0, 0, 1, 2}, {0, 3, 0, 4}, {0, 5, 6, 0}};
    return code[keys[0]][keys[1]];
}

QStringList ZVQueryLogProcessModel::makeHeaders(const Settings& s, QVector<Column>* columns)
{
    QStringList h;
    QVector<Column> cols;
    const auto add = [&](const QString& title, ColumnKind kind, int key = 0) {
        h << title;
        cols.append(Column{kind, key});
    };
    if (s.mode == 2) {
        add(tr("加工日期"), ColDate);
        add(tr("开始时间"), ColStartClock);
        for (int k : s.keys)
            add(keyTitle(k), ColKey, k);
        add(tr("文件针数"), ColFileStitches);
        add(tr("底线用量"), ColBobbin);
        add(tr("完成针数"), ColFinished);
        add(tr("针距"), ColPitch);
        add(tr("加工时长"), ColProcess);
        if (s.showStop) {
            add(tr("暂停时长"), ColPause);
            add(tr("实际加工时长"), ColActual);
        }
        add(tr("加工件数"), ColPieces);
        if (s.showStandby)
            add(tr("待机时间"), ColStandby);
    } else if (s.mode == 1 || s.mode == 0) {
        if (s.mode == 1)
            add(tr("加工日期"), ColDate);
        // Each key takes a name and a count column. buildMergedCells() addresses these by fixed
        // numbers, so a column added or moved here has to be carried over there.
        for (int k : s.keys) {
            add(keyTitle(k), ColKey, k);
            add(tr("件数"), ColKeyCount, k);
        }
        if (s.mode == 1 && s.showProcessTime) {
            add(tr("加工时长"), ColProcess);
            add(tr("平均加工时长"), ColAvgProcess);
        }
        if (s.mode == 1 && s.showStop) {
            add(tr("暂停时长"), ColPause);
            add(tr("平均暂停时长"), ColAvgPause);
            add(tr("实际加工时长"), ColActual);
            add(tr("实际平均加工时长"), ColAvgActual);
        }
        add(tr("总计"), ColTotal);
    }
    if (columns)
        *columns = cols;
    return h;
}

ZVQueryLogProcessModel::Built ZVQueryLogProcessModel::build(const Settings& s, const ZVLogProcess& infos)
{
    Built out;
    out.headers = makeHeaders(s, &out.columns);
    QVector<ProcessRow>& rows = out.rows;

    if (s.mode == 2) {
        rows.reserve(infos.size());
        for (const zv_log_process_detail& r : infos) {
            ProcessRow row;
            row.date = r.processDate;
            row.startClock = zvlog::clockOf(r.startTime);
            row.fileName = r.fileName;
            row.fileCount = row.fileCountBase = r.pieceCount;
            row.uuid = r.extraText;
            row.macName = r.macName;
            row.operatorName = r.operatorName;
            row.fileStitches = r.fileStitches;
            row.bobbinUsage = r.bobbinUsage;
            row.finishedStitches = r.completedStitches;
            row.stitchPitch = r.stitchLength;
            row.processSecs = r.processTime;
            row.pauseMsecs = r.pauseTime;
            row.actualSecs = r.actualProcessTime;
            row.standbySecs = r.standbyTime;
            row.standbyFlagged = r.standbyMarked;
            rows.append(row);
        }
        return out;
    }
    const int code = keyOrderCode(s.mode, s.keys);
    // The headers are already filled in, so unusable keys give a table without rows that still has
    // the headers of its settings.
    if (code == 0)
        return out;
    const int n = s.keys.size();
    int k1 = 0, k2 = 0;
    keysOfCode(code, n, &k1, &k2);
    const bool byDate = s.mode == 1;

    // Each group keeps the index of its own row: a machine renamed within
    // the range (one uuid, two names) is two groups and stays two rows.
    QHash<QString, int> groups;
    groups.reserve(infos.size());
    QString key;
    for (const zv_log_process_detail& r : infos) {
        key.clear();
        if (byDate)
            zvlog::appendKeyPart(key, r.processDate);
        // All chosen keys go into the group key, the third included, although the sort below does
        // not compare the third.
        for (int k : s.keys)
            zvlog::appendKeyPart(key, recordName(r, k));
        auto it = groups.find(key);
        if (it == groups.end()) {
            ProcessRow row;
            // Totals over exactly two keys fill only the names that were chosen. In the other
            // cases the names that are not keys come from the group's first record and need not
            // hold for the rest.
            if (byDate || n != 2) {
                if (byDate)
                    row.date = r.processDate;
                row.fileName = r.fileName;
                row.uuid = r.extraText;
                row.macName = r.macName;
                row.operatorName = r.operatorName;
            } else {
                for (int k : s.keys) {
                    if (k == KeyFile)
                        row.fileName = r.fileName;
                    else if (k == KeyMac) {
                        row.macName = r.macName;
                        row.uuid = r.extraText;
                    } else if (k == KeyOperator)
                        row.operatorName = r.operatorName;
                }
            }
            // The row's index is taken before the append, when size() is exactly the place it will
            // get. An index, unlike a pointer, survives the vector growing.
            it = groups.insert(key, rows.size());
            rows.append(row);
        }
        ProcessRow& row = rows[it.value()];
        const int p = r.pieceCount;
        // All eight counts grow alike: records of 2 and 3 pieces leave 5 in each. They part only
        // when buildMergedCells() writes subtotals.
        row.fileCount += p;
        row.fileCountBase += p;
        row.macCount += p;
        row.macCountBase += p;
        row.operatorCount += p;
        row.operatorCountBase += p;
        row.total += p;
        row.totalBase += p;
        if (byDate) {
            row.processSecs += r.processTime;
            row.pauseMsecs += r.pauseTime;
            row.actualSecs += r.actualProcessTime;
        }
    }
    if (byDate) {
        for (ProcessRow& row : rows) {
            // Read before buildMergedCells() replaces fileCount with a subtotal, so the average is
            // over the row's own pieces: 600 seconds for 3 pieces give 200. With 0 pieces the sum
            // itself stands in and nothing is divided.
            const double pieces = row.fileCount;
            row.avgProcessSecs = pieces != 0 ? row.processSecs / pieces : row.processSecs;
            row.avgPauseMsecs = pieces != 0 ? row.pauseMsecs / pieces : row.pauseMsecs;
            row.avgActualSecs = pieces != 0 ? row.actualSecs / pieces : row.actualSecs;
        }
    }

    // Group order: by date mode by day and the leading keys, totals mode
    // with two or three keys by the two leading keys; the third key is not
    // compared and equal rows keep their order of appearance.
    if (byDate || n >= 2) {
        // Puts equal days and leading keys next to each other, which the merged cells need, as
        // each one covers a run of neighbouring rows. Totals with one key skip the sort and stay
        // in order of first appearance.
        std::stable_sort(rows.begin(), rows.end(), [&](const ProcessRow& a, const ProcessRow& b) {
            if (byDate) {
                if (const int d = zvlog::cmpText(a.date, b.date))
                    return d < 0;
            }
            if (const int d = zvlog::cmpText(nameOf(a, k1), nameOf(b, k1)))
                return d < 0;
            if (n >= 2)
                return zvlog::cmpText(nameOf(a, k2), nameOf(b, k2)) < 0;
            return false;
        });
    }
    buildMergedCells(s, rows, out.mergedCells);
    return out;
}

// Changes titles and columns at once and leaves the rows alone. An empty list is skipped because
// its last section would be -1.
void ZVQueryLogProcessModel::updateHeaders()
{
    m_headers = makeHeaders(m_settings, &m_columns);
    if (!m_headers.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, m_headers.size() - 1);
}

void ZVQueryLogProcessModel::updateModel()
{
    rebuild(true);
}

// The headers are left as they are, so they must already match the current settings when new
// records come.
void ZVQueryLogProcessModel::setProcessLogs(const ZVLogProcess& infos)
{
    m_infos = infos;
    rebuild(false);
}

void ZVQueryLogProcessModel::rebuild(bool withHeaders)
{
    // Copies, because build() may run on a worker while m_settings and m_infos change here.
    const Settings settings = m_settings;
    const ZVLogProcess infos = m_infos;
    startRebuild<Built>(
        infos.size(), [settings, infos]() { return build(settings, infos); },
        [this, withHeaders](Built built) { apply(std::move(built), withHeaders); });
}

void ZVQueryLogProcessModel::apply(Built&& built, bool withHeaders)
{
    // Headers, rows and merged cells change inside one reset, so views do not read a half-changed
    // table.
    beginResetModel();
    if (withHeaders) {
        m_headers = built.headers;
        m_columns = built.columns;
    }
    zvlog::releaseOffThread(&m_rows);
    m_rows = std::move(built.rows);
    m_mergedCells = std::move(built.mergedCells);
    endResetModel();
    if (withHeaders && !m_headers.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, m_headers.size() - 1);
    emit sRebuilt();
}

void ZVQueryLogProcessModel::clear()
{
    cancelRebuild(); // a rebuild still running is dropped
    beginResetModel();
    // The old rows and records are freed on a worker; the reset itself
    // only announces an empty table.
    zvlog::releaseOffThread(&m_infos);
    zvlog::releaseOffThread(&m_mergedCells);
    zvlog::releaseOffThread(&m_rows);
    endResetModel();
}

// Gives each row its own counts back and drops the merged cells. It sends no signal, so the caller
// has to bring the view up to date.
void ZVQueryLogProcessModel::restoreCounts()
{
    m_mergedCells.clear();
    for (ProcessRow& r : m_rows)
        restore(r);
}

int ZVQueryLogProcessModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int ZVQueryLogProcessModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant ZVQueryLogProcessModel::cellValue(const ProcessRow& r, const Column& c)
{
    switch (c.kind) {
    case ColDate: return r.date;
    case ColStartClock: return r.startClock;
    case ColKey: return nameOf(r, c.key);
    case ColKeyCount: return shownCountOf(r, c.key);
    case ColFileStitches: return r.fileStitches;
    case ColBobbin: return r.bobbinUsage;
    case ColFinished: return r.finishedStitches;
    case ColPitch: return QString::number(r.stitchPitch / 1000, 'f', 1);
    case ColProcess: return zvlog::formatDuration(r.processSecs);
    case ColAvgProcess: return zvlog::formatDuration(r.avgProcessSecs);
    // Pauses are kept in milliseconds, the other durations in seconds, hence the two formatters.
    case ColPause: return zvlog::formatMsecs(r.pauseMsecs);
    case ColAvgPause: return zvlog::formatMsecs(r.avgPauseMsecs);
    case ColActual: return zvlog::formatDuration(r.actualSecs);
    case ColAvgActual: return zvlog::formatDuration(r.avgActualSecs);
    case ColPieces: return r.fileCount;
    case ColStandby: return zvlog::formatDuration(r.standbySecs);
    case ColTotal: return r.total;
    }
    return QVariant();
}

QVariant ZVQueryLogProcessModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        const Column& c = m_columns[index.column()];
        if ((c.kind == ColKey || c.kind == ColKeyCount) && keyTitle(c.key).isEmpty())
            return QVariant();
        return cellValue(m_rows[index.row()], c);
    }
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    case Qt::FontRole: {
        QFont f;
        f.setPointSize(12);
        return f;
    }
    // A role of this model's own: the standby mark, given just for the standby column in detail
    // mode, empty elsewhere.
    case Qt::UserRole + 1:
        if (m_settings.mode == 2 && m_columns[index.column()].kind == ColStandby)
            return m_rows[index.row()].standbyFlagged;
        return QVariant();
    default: return QVariant();
    }
}

QVariant ZVQueryLogProcessModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        if (orientation == Qt::Horizontal)
            return section >= 0 && section < m_headers.size() ? QVariant(m_headers[section]) : QVariant();
        return QStringLiteral("%1").arg(section + 1);
    case Qt::BackgroundRole: return QBrush(Qt::transparent, Qt::SolidPattern);
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    default: return QVariant();
    }
}

void ZVQueryLogProcessModel::sort(int column, Qt::SortOrder order)
{
    // Merged cells name rows by position, so they no longer fit once the order changes; they go
    // even when nothing is sorted. The subtotals already written into the rows are left as they
    // are.
    m_mergedCells.clear();
    if (m_rows.isEmpty() || column < 0 || column >= m_headers.size() || column >= m_columns.size())
        return;
    // The sort works on copies of column, mode and direction, so its comparison reads nothing from
    // the model while it runs.
    const Column c = m_columns[column];
    const int mode = m_settings.mode;
    const bool ascending = order == Qt::AscendingOrder;
    startSort(&m_rows, m_headers.size(), [c, mode, ascending](QVector<ProcessRow>& rows) {
        // Descending flips the test instead of reversing the result, so rows that compare equal
        // keep their order in both directions.
        if (ascending)
            std::stable_sort(rows.begin(), rows.end(),
                             [&](const ProcessRow& a, const ProcessRow& b) { return compareAt(mode, c, a, b) < 0; });
        else
            std::stable_sort(rows.begin(), rows.end(),
                             [&](const ProcessRow& a, const ProcessRow& b) { return compareAt(mode, c, a, b) > 0; });
    });
}
