// The alarm model: column lists, cell texts, merge-mode grouping
// with merged cells, and sorting. GUI thread, except build(), a pure
// function that may run on a worker thread.
#include "zvquerylogalarmmodel.h"


#include <algorithm>

#include "zvlogduration.h"
#include "zvlogkeyed_p.h"

namespace {

using M = ZVQueryLogAlarmModel;

// Null for a key without a field lets cellValue() leave the cell empty and compareAt() treat the
// rows as equal.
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
    // Static so that the reference to the empty text stays valid after the return.
    static const QString none;
    const QString* t = keyText(r, key);
    return t ? *t : none;
}

// Has to agree with rowKey(): both name date, machine and alarm text by the same numbers, since
// the grouping is given the one for records and the other for rows.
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

} // namespace

ZVQueryLogAlarmModel::ZVQueryLogAlarmModel(QObject* parent)
    : ZVQueryLogAlarmModelBase(parent)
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

QStringList ZVQueryLogAlarmModel::makeHeaders(const Settings& s, QVector<Column>* columns)
{
    QStringList h;
    QVector<Column> cols;
    // Extends both lists by one entry, so a view column's number finds its title and its kind at
    // the same index.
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
        // The handling time is tied to the solve time: with three keys the detail table has four
        // columns, or six with both shown.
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
            // Alarm time is kept in two forms for the clocks flag; solve time has a single form
            // and ignores that flag.
            row.alarmClock = zvlog::clockOf(r.alarmTime);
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
            // For k equal to 2 the row carries just its key fields: keys {2, 3} fill machine, uuid
            // and text but leave the date empty. Otherwise all four come from the record the row
            // is made from.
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

// The result is below, equal to or above 0. Count and handling time are compared as numbers, since
// as plain text 10 would come before 9; an unknown kind counts as equal.
int ZVQueryLogAlarmModel::compareAt(const Column& c, bool clocks, const AlarmRow& a, const AlarmRow& b)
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
