// The abnormal-stop model: column lists, cell texts, merge-mode grouping
// with merged cells, and sorting. GUI thread, except build(), a pure
// function that may run on a worker thread.
#include "zvquerylogabnormalmodel.h"


#include <algorithm>

#include "zvlogduration.h"
#include "zvlogkeyed_p.h"
#include "zvstopname.h"

namespace {

using M = ZVQueryLogAbnormalModel;

// Points into the row, so no text is copied and the result lasts only as long as the row does.
// Null marks a key outside 1 to 3, which callers must tell apart from an empty text.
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
    // A function-level static, because the reference returned for an unknown key has to outlive
    // the call.
    static const QString none;
    const QString* t = keyText(r, key);
    return t ? *t : none;
}

// The record's counterpart of rowKey(): each key must name the field that build() copies into the
// row's field of that key, or grouping would compare unrelated texts. The reason is the raw
// abnormalType, so groups do not depend on the UI language.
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

} // namespace

ZVQueryLogAbnormalModel::ZVQueryLogAbnormalModel(QObject* parent)
    : ZVQueryLogAbnormalModelBase(parent)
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

QStringList ZVQueryLogAbnormalModel::makeHeaders(const Settings& s, QVector<Column>* columns)
{
    QStringList h;
    QVector<Column> cols;
    // Title and column are appended together, so index i means the same in both lists. Keys {1, 3}
    // in merge mode give date, reason, count and total time, four entries in each list.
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
    // A caller that wants only the titles passes null.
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
            // The clock and the full text are both kept, so switching between them needs no
            // rebuild; cellValue() and compareAt() pick one by the same flag.
            row.beginClock = zvlog::clockOf(r.startTime);
            row.beginTime = r.startTime;
            row.inplaceClock = zvlog::clockOf(r.inplaceTime);
            row.inplaceTime = r.inplaceTime;
            row.endClock = zvlog::clockOf(r.endTime);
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
            // With k equal to 2 just the fields named in the key order are filled: keys {1, 3}
            // leave macName and uuid empty. Any other k copies all of them.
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
            // New rows start at count 0 and 0 seconds, so this is the only place where a group's
            // numbers grow.
            row.count += 1;
            row.totalSecs += r.duration;
        },
        &out.rows, &out.mergedCells);
    return out;
}

QVariant ZVQueryLogAbnormalModel::cellValue(const AbnormalRow& r, const Column& c, bool clocks)
{
    switch (c.kind) {
    case ColKey: {
        // The rows keep the server's text of a stop; it is named in the
        // UI's language when shown, so a language switch renames the rows
        // already listed.
        const QString* t = keyText(r, c.key);
        if (!t)
            return QVariant();
        return c.key == KeyReason ? zvlog::stopName(*t) : *t;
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

// Compares what the row stores, not what the cell shows: durations go as numbers and the reason as
// the server's text. With clocks set, the begin, in-place and end columns compare the same clock
// texts that are displayed.
int ZVQueryLogAbnormalModel::compareAt(const Column& c, bool clocks, const AbnormalRow& a, const AbnormalRow& b)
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
