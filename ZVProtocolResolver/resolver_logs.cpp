// Log queries: 0x0702 to 0x0709 and 0x070c to 0x0710. A query (0x0709,
// 0x0702 or 0x070c) is answered by one flag-0 push per table and closed by
// the flag-1 reply of 0x0709; every answer repeats the query's timestamp.
// The record forms keep their own wire order, which is not the order of the
// records' fields.
#include "zvprotocolresolver.h"
#include "zvprotocolresolver_p.h"

#include <climits>
#include <cmath>

using namespace zvres;

namespace {

// Wire forms of the log records.
struct ProcessForm;
// These tags are declared but never defined here. Each one picks a Codec specialization below, so
// that one record type can have two wire forms, as zv_abnormal_info does. The specializations must
// stay above the aliases and kRows, because a specialization has to be declared before the first
// use that would instantiate it.
struct RuntimeForm;
struct AlarmForm;
struct AbnormalForm;  // without extraText
struct Abnormal2Form; // extraText first
struct ProcessStopForm;
struct ShutdownForm;
struct ProcessDetailForm;
struct RuntimeInfoForm;
struct AlarmInfoForm;

// A double that travels as an i32: cut toward zero. Values beyond the int
// range saturate and NaN goes as 0, so that no caller value makes the
// conversion undefined.
qint32 wholeNumber(double value)
{
    // This test has to come first. Both comparisons below are false for NaN, which would then
    // reach the cast, and casting NaN to an integer is undefined.
    if (std::isnan(value))
        return 0;
    // INT_MAX is exact as a double, so 2147483647.5 is caught here and goes out as 2147483647.
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    // Only values strictly between the two limits get here, so the cast is defined: 12.9 gives 12
    // and -12.9 gives -12.
    return qint32(value);
}

} // namespace

namespace zvres {

// macName, fileName, processDate, then the runs; the runs end by the same
// rule as the records around them.
template <>
struct Codec<ProcessForm> {
    using type = zv_log_process;
    // The caller's rule serves twice: its sign says how the run count is read, and its end says
    // when too few bytes are left to go on.
    static type read(PayloadReader& r, ListRule rule)
    {
        type p;
        p.macName = r.str();
        p.fileName = r.str();
        p.processDate = r.str();
        // The count is an upper limit, not a promise. A zero or negative count gives no runs, and
        // a count of 3 with bytes for two runs gives two, because the loop also stops when the
        // payload runs out.
        for (int n = r.count(rule.sign); n > 0 && r.more(rule.end); --n) {
            zv_log_process_item item;
            item.startTime = r.str();
            item.processTime = r.i32();
            item.bobbinUsage = r.i32();
            item.fileStitches = r.i32();
            item.pieceCount = r.i32();
            item.averageTime = r.i32();
            item.standbyTime = r.i32();
            item.standbyModeTime = r.i32();
            // The check comes after all fields of the run are read and before the append. A run
            // that fails it is dropped, while the runs already in the list are kept and the record
            // is still returned.
            if (!r.entryWhole())
                break;
            p.items.append(item);
        }
        return p;
    }
    // Must write the fields in exactly the order read() takes them. Nothing on the wire names a
    // field, so a swap of two integers here would go unnoticed and put values in the wrong
    // members.
    static void write(PayloadWriter& w, const type& p)
    {
        w.str(p.macName);
        w.str(p.fileName);
        w.str(p.processDate);
        // The count goes out even for an empty list, since read() expects one after processDate
        // whether or not runs follow.
        w.count(p.items.size());
        for (const zv_log_process_item& item : p.items) {
            w.str(item.startTime);
            w.i32(item.processTime);
            w.i32(item.bobbinUsage);
            w.i32(item.fileStitches);
            w.i32(item.pieceCount);
            w.i32(item.averageTime);
            w.i32(item.standbyTime);
            w.i32(item.standbyModeTime);
        }
    }
};

template <>
struct Codec<RuntimeForm> {
    using type = zv_log_runtime;
    // Works like the process reader, with the runs nested in a record per machine and date.
    // RuntimePush hands down the any-byte-left rule, so here both the records and their runs end
    // by it.
    static type read(PayloadReader& r, ListRule rule)
    {
        type rt;
        rt.macName = r.str();
        rt.ip = r.str();
        rt.date = r.str();
        for (int n = r.count(rule.sign); n > 0 && r.more(rule.end); --n) {
            zv_log_runtime_item item;
            item.bootTime = r.str();
            item.shutdownTime = r.str();
            item.runTime = r.i32();
            item.processTime = r.i32();
            item.abnormalTime = r.i32();
            // Drops a cut-off run instead of storing it with fields that were not really received.
            if (!r.entryWhole())
                break;
            rt.items.append(item);
        }
        return rt;
    }
    static void write(PayloadWriter& w, const type& rt)
    {
        w.str(rt.macName);
        w.str(rt.ip);
        w.str(rt.date);
        w.count(rt.items.size());
        for (const zv_log_runtime_item& item : rt.items) {
            w.str(item.bootTime);
            w.str(item.shutdownTime);
            w.i32(item.runTime);
            w.i32(item.processTime);
            w.i32(item.abnormalTime);
        }
    }
};

// The alarm records end when only the final NUL is left, but their alarms
// go on while any byte is left.
template <>
struct Codec<AlarmForm> {
    using type = zv_log_alarm;
    static type read(PayloadReader& r, ListRule rule)
    {
        // Keeps the caller's way of reading the count but replaces its end rule. AlarmPush passes
        // the two-left rule, so with a single byte left the outer list would stop while this inner
        // one would still try an entry.
        const ListRule items{rule.sign, ListEnd::AnyLeft};
        type a;
        a.macName = r.str();
        a.ip = r.str();
        a.alarmDate = r.str();
        for (int n = r.count(items.sign); n > 0 && r.more(items.end); --n) {
            alarm_log_info info;
            info.alarmTime = r.str();
            info.content = r.str();
            info.solveTime = r.str();
            info.duration = r.i32();
            // With the looser end rule above, the loop can start on an alarm that the remaining
            // bytes do not fill. This check keeps such an alarm out of the list.
            if (!r.entryWhole())
                break;
            a.items.append(info);
        }
        return a;
    }
    static void write(PayloadWriter& w, const type& a)
    {
        w.str(a.macName);
        w.str(a.ip);
        w.str(a.alarmDate);
        w.count(a.items.size());
        for (const alarm_log_info& info : a.items) {
            w.str(info.alarmTime);
            w.str(info.content);
            w.str(info.solveTime);
            w.i32(info.duration);
        }
    }
};

template <>
struct Codec<AbnormalForm> {
    using type = zv_abnormal_info;
    // The rule has no name because the record holds no list of its own. extraText is not assigned
    // and keeps the value a new record has.
    static type read(PayloadReader& r, ListRule)
    {
        type a;
        a.macName = r.str();
        a.date = r.str();
        a.abnormalType = r.str();
        a.startTime = r.str();
        a.inplaceTime = r.str();
        a.endTime = r.str();
        a.duration = r.i32();
        return a;
    }
    // extraText is left out, so a text set by the caller is lost in this form; Abnormal2Form is
    // the one that carries it.
    static void write(PayloadWriter& w, const type& a)
    {
        w.str(a.macName);
        w.str(a.date);
        w.str(a.abnormalType);
        w.str(a.startTime);
        w.str(a.inplaceTime);
        w.str(a.endTime);
        w.i32(a.duration);
    }
};

template <>
struct Codec<Abnormal2Form> {
    using type = zv_abnormal_info;
    static type read(PayloadReader& r, ListRule rule)
    {
        // The text is held in a local because the shared reader below builds and returns a fresh
        // record. It must also be read before that call, as it comes first on the wire.
        const QString extraText = r.str();
        type a = Codec<AbnormalForm>::read(r, rule);
        a.extraText = extraText;
        return a;
    }
    // Writes the one extra field and leaves the rest to AbnormalForm, so a change to the field
    // order there changes both 0x0705 and 0x070f.
    static void write(PayloadWriter& w, const type& a)
    {
        w.str(a.extraText);
        Codec<AbnormalForm>::write(w, a);
    }
};

template <>
struct Codec<ProcessStopForm> {
    using type = zv_log_processstop;
    static type read(PayloadReader& r, ListRule)
    {
        type s;
        s.macName = r.str();
        s.extraText = r.str();
        s.reason = r.narrow8();
        s.stopTime = r.str();
        s.stopEndTime = r.str();
        s.duration = r.i32();
        return s;
    }
    static void write(PayloadWriter& w, const type& s)
    {
        w.str(s.macName);
        w.str(s.extraText);
        // The reason takes one byte on the wire. The cast keeps the low eight bits, so a value of
        // 300 would go out as 44.
        w.u8(quint8(s.reason));
        w.str(s.stopTime);
        w.str(s.stopEndTime);
        w.i32(s.duration);
    }
};

template <>
struct Codec<ShutdownForm> {
    using type = zv_log_shutdown;
    static type read(PayloadReader& r, ListRule)
    {
        type s;
        s.macName = r.str();
        s.ip = r.str();
        s.bootTime = r.str();
        s.shutdownTime = r.str();
        s.duration = r.i32();
        return s;
    }
    static void write(PayloadWriter& w, const type& s)
    {
        w.str(s.macName);
        w.str(s.ip);
        w.str(s.bootTime);
        w.str(s.shutdownTime);
        w.i32(s.duration);
    }
};

template <>
struct Codec<ProcessDetailForm> {
    using type = zv_log_process_detail;
    // The numbers come in two widths: processTime is read as an i32, while stitchLength,
    // pauseTime, actualProcessTime and standbyTime are read as doubles. Reading one with the wrong
    // width would shift all the fields after it.
    static type read(PayloadReader& r, ListRule)
    {
        type p;
        p.extraText = r.str();
        p.macName = r.str();
        p.fileName = r.str();
        p.processDate = r.str();
        p.fileStitches = r.i32();
        p.bobbinUsage = r.i32();
        p.pieceCount = r.i32();
        p.processTime = r.i32();
        p.completedStitches = r.i32();
        p.stitchLength = r.dbl();
        p.operatorName = r.str();
        p.pauseTime = r.dbl();
        p.actualProcessTime = r.dbl();
        p.startTime = r.str();
        p.standbyTime = r.dbl();
        p.standbyMarked = r.boolean();
        return p;
    }
    static void write(PayloadWriter& w, const type& p)
    {
        w.str(p.extraText);
        w.str(p.macName);
        w.str(p.fileName);
        w.str(p.processDate);
        w.i32(p.fileStitches);
        w.i32(p.bobbinUsage);
        w.i32(p.pieceCount);
        // The fraction does not survive the trip: a processTime of 90.7 arrives as 90. The doubles
        // further down keep theirs.
        w.i32(wholeNumber(p.processTime));
        w.i32(p.completedStitches);
        w.dbl(p.stitchLength);
        w.str(p.operatorName);
        w.dbl(p.pauseTime);
        w.dbl(p.actualProcessTime);
        w.str(p.startTime);
        w.dbl(p.standbyTime);
        w.boolean(p.standbyMarked);
    }
};

// The run time travels between the boot and the shutdown time.
template <>
struct Codec<RuntimeInfoForm> {
    using type = zv_log_runtime_info;
    // Each record stands for a single run and repeats its machine name and date, unlike
    // RuntimeForm, which nests the runs under one header. It carries no IP.
    static type read(PayloadReader& r, ListRule)
    {
        type rt;
        rt.extraText = r.str();
        rt.macName = r.str();
        rt.date = r.str();
        rt.bootTime = r.str();
        rt.runTime = r.i32();
        rt.shutdownTime = r.str();
        rt.processTime = r.i32();
        rt.abnormalTime = r.i32();
        return rt;
    }
    static void write(PayloadWriter& w, const type& rt)
    {
        w.str(rt.extraText);
        w.str(rt.macName);
        w.str(rt.date);
        w.str(rt.bootTime);
        w.i32(rt.runTime);
        w.str(rt.shutdownTime);
        w.i32(rt.processTime);
        w.i32(rt.abnormalTime);
    }
};

template <>
struct Codec<AlarmInfoForm> {
    using type = zv_log_alarm_info;
    // One alarm per record, with the content ahead of both times. AlarmForm puts the content
    // between the alarm and the solve time, so the two field orders cannot be exchanged.
    static type read(PayloadReader& r, ListRule)
    {
        type a;
        a.extraText = r.str();
        a.macName = r.str();
        a.date = r.str();
        a.content = r.str();
        a.alarmTime = r.str();
        a.solveTime = r.str();
        a.duration = r.i32();
        return a;
    }
    static void write(PayloadWriter& w, const type& a)
    {
        w.str(a.extraText);
        w.str(a.macName);
        w.str(a.date);
        w.str(a.content);
        w.str(a.alarmTime);
        w.str(a.solveTime);
        // The duration is cut to a whole number because the reader takes an i32 here; 59.9 is
        // received as 59.
        w.i32(wholeNumber(a.duration));
    }
};

} // namespace zvres

namespace {

// These codes go out on the wire and also key the callbacks, so both ends must agree on them.
// Within this file a code has to match in its table row, its send call and its setter.
constexpr ushort kQueryLogsByFilter = 0x0702;
constexpr ushort kQueryProcess = 0x0703;
constexpr ushort kQueryRuntime = 0x0704;
constexpr ushort kQueryAbnormal = 0x0705;
constexpr ushort kQueryAlarm = 0x0706;
constexpr ushort kQueryProcessStop = 0x0707;
constexpr ushort kQueryShutdown = 0x0708;
// Used in both directions: flag 0 carries the query and flag 1 the closing reply, each with its
// own shape and callback slot.
constexpr ushort kQueryLog = 0x0709;
constexpr ushort kQueryLog2 = 0x070c;
constexpr ushort kQueryProcess2 = 0x070d;
constexpr ushort kQueryRuntime2 = 0x070e;
constexpr ushort kQueryAbnormal2 = 0x070f;
constexpr ushort kQueryAlarm2 = 0x0710;

// The filter flag travels after the three texts but comes first to the
// callback.
using LogsByFilter = Shape<SignedAnyLeft, Wire<QString, QString, QString, bool, QStringList, QStringList>,
    Order<3, 0, 1, 2, 4, 5>>;
// The table bits travel after the two dates but come second to the callback.
using QueryLog = Shape<SignedAnyLeft,
    Wire<QString, QString, QString, int, bool, bool, bool, bool, QStringList>, Order<0, 3, 1, 2, 4, 5, 6, 7, 8>>;
using QueryLogEnd = Plain<SignedAnyLeft, QString>;
using QueryLog2 = Plain<SignedAnyLeft, QString, QString, QString, QStringList>;

// The pushes: the timestamp, then a signed count of records. Which rule ends
// the list differs from push to push.
using ProcessPush = Plain<SignedTwoLeft, QString, QList<ProcessForm>>;
using RuntimePush = Plain<SignedAnyLeft, QString, QList<RuntimeForm>>;
using AbnormalPush = Plain<SignedTwoLeft, QString, QList<AbnormalForm>>;
using AlarmPush = Plain<SignedTwoLeft, QString, QList<AlarmForm>>;
using ProcessStopPush = Plain<SignedAnyLeft, QString, QList<ProcessStopForm>>;
using ShutdownPush = Plain<SignedAnyLeft, QString, QList<ShutdownForm>>;
using Process2Push = Plain<SignedTwoLeft, QString, QList<ProcessDetailForm>>;
using Runtime2Push = Plain<SignedAnyLeft, QString, QList<RuntimeInfoForm>>;
using Abnormal2Push = Plain<SignedTwoLeft, QString, QList<Abnormal2Form>>;
using Alarm2Push = Plain<SignedAnyLeft, QString, QList<AlarmInfoForm>>;

// A server push with flag 0 that reaches the client's result callback.
constexpr MessageRow pushToResult(quint16 method, Handler push)
{
    // The handler is wrapped by toResult because the message arrives with flag 0, yet its callback
    // is registered under Slot::Result. The setters of the push callbacks rely on this.
    return MessageRow{method, toResult(push), none(), false};
}

// One row per method code. The shape named in a row must be the one used by the matching send call
// and setter, otherwise the payload is read in a different form from the one written. Only
// kQueryLog has a handler for both flags.
const MessageRow kRows[] = {
    requestOnly(kQueryLogsByFilter, &LogsByFilter::handle),
    pushToResult(kQueryProcess, &ProcessPush::handle),
    pushToResult(kQueryRuntime, &RuntimePush::handle),
    pushToResult(kQueryAbnormal, &AbnormalPush::handle),
    pushToResult(kQueryAlarm, &AlarmPush::handle),
    pushToResult(kQueryProcessStop, &ProcessStopPush::handle),
    pushToResult(kQueryShutdown, &ShutdownPush::handle),
    requestReply(kQueryLog, &QueryLog::handle, &QueryLogEnd::handle),
    requestOnly(kQueryLog2, &QueryLog2::handle),
    pushToResult(kQueryProcess2, &Process2Push::handle),
    pushToResult(kQueryRuntime2, &Runtime2Push::handle),
    pushToResult(kQueryAbnormal2, &Abnormal2Push::handle),
    pushToResult(kQueryAlarm2, &Alarm2Push::handle),
};

} // namespace

// Hands out the rows of this group. A new log message needs a row in kRows as well as its send
// method and setter.
MessageTable zvres::logMessages()
{
    return tableOf(kRows);
}

void ZVProtocolResolver::lanQueryLogsByFilter(bool isFile, const QString& timestamp, const QString& beginDate,
    const QString& endDate, const QStringList& uuids, const QStringList& items)
{
    // The arguments follow the wire order, not the parameter order. On arrival Order<3, 0, 1, 2,
    // 4, 5> turns this back: the callback's first argument is wire item 3, isFile, and its second
    // is item 0, the timestamp.
    d->send<LogsByFilter>(0, kQueryLogsByFilter, timestamp, beginDate, endDate, isFile, uuids, items);
}

// For the side that answers queries. The callback gets its arguments in the order of
// lanQueryLogsByFilter's parameters.
void ZVProtocolResolver::setLanQueryLogsByFilterCB(LogsByFilter::Fn cb)
{
    d->setCallback(kQueryLogsByFilter, Slot::Request, cb);
}

// Called a response but sent with flag 0, as are the other table pushes. The timestamp should be
// the one from the query, since it is what ties the table to it.
void ZVProtocolResolver::lanQueryProcessResponse(const QString& timestamp, const QList<zv_log_process>& ltWorkLog)
{
    d->send<ProcessPush>(0, kQueryProcess, timestamp, ltWorkLog);
}

// Registers under Slot::Result although the push has flag 0; Slot::Request would not match the
// toResult wrapper in the table row.
void ZVProtocolResolver::setLanQueryProcessResultCB(ProcessPush::Fn cb)
{
    d->setCallback(kQueryProcess, Slot::Result, cb);
}

void ZVProtocolResolver::lanQueryRuntimeResponse(const QString& timestamp, const QList<zv_log_runtime>& ltRuntime)
{
    d->send<RuntimePush>(0, kQueryRuntime, timestamp, ltRuntime);
}

void ZVProtocolResolver::setLanQueryRuntimeResultCB(RuntimePush::Fn cb)
{
    d->setCallback(kQueryRuntime, Slot::Result, cb);
}

// Takes the same record type as lanQueryAbnormal2Result, but extraText is not sent.
void ZVProtocolResolver::lanQueryAbnormalResponse(const QString& timestamp, const QList<zv_abnormal_info>& ltAbnormal)
{
    d->send<AbnormalPush>(0, kQueryAbnormal, timestamp, ltAbnormal);
}

void ZVProtocolResolver::setLanQueryAbnormalResultCB(AbnormalPush::Fn cb)
{
    d->setCallback(kQueryAbnormal, Slot::Result, cb);
}

// One record per machine and date, with its alarms nested inside; lanQueryAlarm2Result sends them
// flat.
void ZVProtocolResolver::lanQueryAlarmResponse(const QString& timestamp, const QList<zv_log_alarm>& ltAlarm)
{
    d->send<AlarmPush>(0, kQueryAlarm, timestamp, ltAlarm);
}

void ZVProtocolResolver::setLanQueryAlarmResultCB(AlarmPush::Fn cb)
{
    d->setCallback(kQueryAlarm, Slot::Result, cb);
}

void ZVProtocolResolver::lanQueryProcessStopResponse(const QString& timestamp, const QList<zv_log_processstop>& ltProcessStop)
{
    d->send<ProcessStopPush>(0, kQueryProcessStop, timestamp, ltProcessStop);
}

void ZVProtocolResolver::setLanQueryProcessStopResultCB(ProcessStopPush::Fn cb)
{
    d->setCallback(kQueryProcessStop, Slot::Result, cb);
}

void ZVProtocolResolver::lanQueryShutdownResponse(const QString& timestamp, const QList<zv_log_shutdown>& ltShutdown)
{
    d->send<ShutdownPush>(0, kQueryShutdown, timestamp, ltShutdown);
}

void ZVProtocolResolver::setLanQueryShutdownResultCB(ShutdownPush::Fn cb)
{
    d->setCallback(kQueryShutdown, Slot::Result, cb);
}

void ZVProtocolResolver::lanQueryLog(const QString& queryLogTimestamp, int value, const QString& beginDate,
    const QString& endDate, bool processMergeFlag, bool processFlag, bool runtimeMergeFlag, bool runtimeFlag,
    const QStringList& uuids)
{
    // value moves behind the two dates, where the wire has it. The four flags are told apart by
    // position alone, so the compiler would accept a swap of two of them.
    d->send<QueryLog>(0, kQueryLog, queryLogTimestamp, beginDate, endDate, value, processMergeFlag, processFlag,
        runtimeMergeFlag, runtimeFlag, uuids);
}

void ZVProtocolResolver::setLanQueryLogCB(QueryLog::Fn cb)
{
    d->setCallback(kQueryLog, Slot::Request, cb);
}

// Marks the end of an answer, so it belongs after the last table push. It carries no records and
// no result, just the timestamp.
void ZVProtocolResolver::lanQueryLogResponse(const QString& timestamp)
{
    d->send<QueryLogEnd>(1, kQueryLog, timestamp);
}

// Shares its method code with setLanQueryLogCB but uses the other slot, so the query callback and
// this one are set separately. It also signals the end of answers to the 0x0702 and 0x070c
// queries.
void ZVProtocolResolver::setLanQueryLogResultCB(QueryLogEnd::Fn cb)
{
    d->setCallback(kQueryLog, Slot::Result, cb);
}

// Carries no table bits and no merge flags. The shape is Plain, so parameters, wire and callback
// share one order.
void ZVProtocolResolver::lanQueryLog2(const QString& queryLogTimestamp, const QString& beginDate, const QString& endDate,
    const QStringList& uuids)
{
    d->send<QueryLog2>(0, kQueryLog2, queryLogTimestamp, beginDate, endDate, uuids);
}

void ZVProtocolResolver::setLanQueryLog2CB(QueryLog2::Fn cb)
{
    d->setCallback(kQueryLog2, Slot::Request, cb);
}

// Sends a push despite its name; the callback for it is set by setLanQueryProcess2ResultCB.
// processTime loses its fraction on the way, as ProcessDetailForm writes it as a whole number.
void ZVProtocolResolver::lanQueryProcess2Result(const QString& timestamp, const QList<zv_log_process_detail>& ltWorkLog)
{
    d->send<Process2Push>(0, kQueryProcess2, timestamp, ltWorkLog);
}

void ZVProtocolResolver::setLanQueryProcess2ResultCB(Process2Push::Fn cb)
{
    d->setCallback(kQueryProcess2, Slot::Result, cb);
}

// Expects flat records, one per run, so a machine with three runs on a date takes three entries.
void ZVProtocolResolver::lanQueryRuntime2Result(const QString& timestamp, const QList<zv_log_runtime_info>& ltRuntime)
{
    d->send<Runtime2Push>(0, kQueryRuntime2, timestamp, ltRuntime);
}

void ZVProtocolResolver::setLanQueryRuntime2ResultCB(Runtime2Push::Fn cb)
{
    d->setCallback(kQueryRuntime2, Slot::Result, cb);
}

// Sends extraText ahead of the other fields, which lanQueryAbnormalResponse leaves out for the
// same record type.
void ZVProtocolResolver::lanQueryAbnormal2Result(const QString& timestamp, const QList<zv_abnormal_info>& ltAbnormal)
{
    d->send<Abnormal2Push>(0, kQueryAbnormal2, timestamp, ltAbnormal);
}

void ZVProtocolResolver::setLanQueryAbnormal2ResultCB(Abnormal2Push::Fn cb)
{
    d->setCallback(kQueryAbnormal2, Slot::Result, cb);
}

// Expects one entry per alarm, each with its own machine name and date. Fractions of the duration
// are cut off.
void ZVProtocolResolver::lanQueryAlarm2Result(const QString& timestamp, const QList<zv_log_alarm_info>& ltAlarm)
{
    d->send<Alarm2Push>(0, kQueryAlarm2, timestamp, ltAlarm);
}

// Separate from the 0x0706 callback: that one gets alarms nested by machine and date, this one the
// flat list.
void ZVProtocolResolver::setLanQueryAlarm2ResultCB(Alarm2Push::Fn cb)
{
    d->setCallback(kQueryAlarm2, Slot::Result, cb);
}
