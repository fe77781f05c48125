// App queries: 0x0801 to 0x0804, the messages of the App, a second kind of
// client. The log queries 0x0802 to 0x0804 reverse the usual flags: the
// App's requests travel with flag 1 and the server's replies with flag 0.
// Only the shared-folder query 0x0801 keeps request 0, reply 1.
#include "zvprotocolresolver.h"
#include "zvprotocolresolver_p.h"

using namespace zvres;

namespace {

// Record forms of the App's log replies.
struct AppWorkLogForm; // without the date
struct BootForm;       // without textC
struct AppAlarmForm;   // alarmTime and content only

// A log reply: a map from a text key to a list of records of Form.
template <typename Form>
struct KeyedLogs;

} // namespace

namespace zvres {

template <>
struct Codec<AppWorkLogForm> {
    using type = work_log;
    static type read(PayloadReader& r, ListRule)
    {
        type log;
        log.fileName = r.str();
        log.startTime = r.str();
        log.seconds = r.i32();
        log.count = r.i32();
        log.operatorName = r.str();
        log.extra1 = r.i32();
        log.extra2 = r.i32();
        return log;
    }
    static void write(PayloadWriter& w, const type& log)
    {
        w.str(log.fileName);
        w.str(log.startTime);
        w.i32(log.seconds);
        w.i32(log.count);
        w.str(log.operatorName);
        w.i32(log.extra1);
        w.i32(log.extra2);
    }
};

template <>
struct Codec<BootForm> {
    using type = boot_record;
    static type read(PayloadReader& r, ListRule)
    {
        type b;
        b.textA = r.str();
        b.textB = r.str();
        b.numberA = r.i32();
        b.numberB = r.i32();
        return b;
    }
    static void write(PayloadWriter& w, const type& b)
    {
        w.str(b.textA);
        w.str(b.textB);
        w.i32(b.numberA);
        w.i32(b.numberB);
    }
};

template <>
struct Codec<AppAlarmForm> {
    using type = alarm_log_info;
    static type read(PayloadReader& r, ListRule)
    {
        type a;
        a.alarmTime = r.str();
        a.content = r.str();
        return a;
    }
    static void write(PayloadWriter& w, const type& a)
    {
        w.str(a.alarmTime);
        w.str(a.content);
    }
};

// Keys in ascending order, each with its counted records. A key that comes
// twice keeps the list of its last occurrence. A list cut short by the end
// of the payload is kept with the records read in full; an entry whose key
// or record count is missing is not stored.
template <typename Form>
struct Codec<KeyedLogs<Form>> {
    using type = QMap<QString, QList<typename Codec<Form>::type>>;
    static type read(PayloadReader& r, ListRule rule)
    {
        type logs;
        for (int n = r.count(rule.sign); n > 0 && r.more(rule.end); --n) {
            const QString key = r.str();
            const int records = r.count(rule.sign);
            if (!r.entryWhole())
                break;
            QList<typename Codec<Form>::type> list;
            for (int i = records; i > 0 && r.more(rule.end); --i) {
                auto record = Codec<Form>::read(r, rule);
                if (!r.entryWhole())
                    break;
                list.append(record);
            }
            logs.insert(key, list);
        }
        return logs;
    }
    static void write(PayloadWriter& w, const type& logs)
    {
        w.count(logs.size());
        for (auto it = logs.cbegin(); it != logs.cend(); ++it) {
            w.str(it.key());
            w.count(it.value().size());
            for (const auto& record : it.value())
                Codec<Form>::write(w, record);
        }
    }
};

} // namespace zvres

namespace {

constexpr ushort kAppLoadSharedFiles = 0x0801;
constexpr ushort kAppQueryProcessLogs = 0x0802;
constexpr ushort kAppQueryRuntimeLogs = 0x0803;
constexpr ushort kAppQueryAlarmLogs = 0x0804;

using SharedFiles = Plain<SignedAnyLeft, QString>;
// The folder travels first but comes last to the callback; the name lists
// end when only the final NUL is left.
using SharedFilesReply = Shape<SignedTwoLeft, Wire<QString, QStringList, QStringList>, Order<1, 2, 0>>;
using ProcessLogs = Plain<SignedAnyLeft, QString, QString, bool, QString, QStringList>;
using ProcessLogsReply = Plain<SignedAnyLeft, KeyedLogs<AppWorkLogForm>>;
using RuntimeLogs = Plain<SignedAnyLeft, QString, QString, QStringList>;
using RuntimeLogsReply = Plain<SignedAnyLeft, KeyedLogs<BootForm>>;
using AlarmLogs = Plain<SignedAnyLeft, QString, QString, QStringList>;
using AlarmLogsReply = Plain<SignedAnyLeft, KeyedLogs<AppAlarmForm>>;

// Request with flag 1, reply with flag 0.
constexpr MessageRow reversed(quint16 method, Handler request, Handler reply)
{
    return MessageRow{method, toResult(reply), toRequest(request), false};
}

const MessageRow kRows[] = {
    requestReply(kAppLoadSharedFiles, &SharedFiles::handle, &SharedFilesReply::handle),
    reversed(kAppQueryProcessLogs, &ProcessLogs::handle, &ProcessLogsReply::handle),
    reversed(kAppQueryRuntimeLogs, &RuntimeLogs::handle, &RuntimeLogsReply::handle),
    reversed(kAppQueryAlarmLogs, &AlarmLogs::handle, &AlarmLogsReply::handle),
};

} // namespace

MessageTable zvres::appMessages()
{
    return tableOf(kRows);
}

void ZVProtocolResolver::lanAppLoadSharedFiles(const QString& path)
{
    d->send<SharedFiles>(0, kAppLoadSharedFiles, path);
}

void ZVProtocolResolver::setLanAppLoadSharedFilesCB(SharedFiles::Fn cb)
{
    d->setCallback(kAppLoadSharedFiles, Slot::Request, cb);
}

void ZVProtocolResolver::lanAppLoadSharedFilesResult(const QStringList& dirs, const QStringList& files, const QString& path)
{
    d->send<SharedFilesReply>(1, kAppLoadSharedFiles, path, dirs, files);
}

void ZVProtocolResolver::setLanAppLoadSharedFilesResultCB(SharedFilesReply::Fn cb)
{
    d->setCallback(kAppLoadSharedFiles, Slot::Result, cb);
}

void ZVProtocolResolver::lanAppQueryProcessLogs(const QString& text1, const QString& text2, bool flag, const QString& text3,
    const QStringList& list)
{
    d->send<ProcessLogs>(1, kAppQueryProcessLogs, text1, text2, flag, text3, list);
}

void ZVProtocolResolver::setLanAppQueryProcessLogsCB(ProcessLogs::Fn cb)
{
    d->setCallback(kAppQueryProcessLogs, Slot::Request, cb);
}

void ZVProtocolResolver::lanAppQueryProcessLogsResponse(const QMap<QString, QList<work_log>>& logs)
{
    d->send<ProcessLogsReply>(0, kAppQueryProcessLogs, logs);
}

void ZVProtocolResolver::setLanAppQueryProcessLogsResultCB(ProcessLogsReply::Fn cb)
{
    d->setCallback(kAppQueryProcessLogs, Slot::Result, cb);
}

void ZVProtocolResolver::lanAppQueryRuntimeLogs(const QString& text1, const QString& text2, const QStringList& list)
{
    d->send<RuntimeLogs>(1, kAppQueryRuntimeLogs, text1, text2, list);
}

void ZVProtocolResolver::setLanAppQueryRuntimeLogsCB(RuntimeLogs::Fn cb)
{
    d->setCallback(kAppQueryRuntimeLogs, Slot::Request, cb);
}

void ZVProtocolResolver::lanAppQueryRuntimeLogsResponse(const QMap<QString, QList<boot_record>>& logs)
{
    d->send<RuntimeLogsReply>(0, kAppQueryRuntimeLogs, logs);
}

void ZVProtocolResolver::setLanAppQueryRuntimeLogsResultCB(RuntimeLogsReply::Fn cb)
{
    d->setCallback(kAppQueryRuntimeLogs, Slot::Result, cb);
}

void ZVProtocolResolver::lanAppQueryAlarmLogs(const QString& text1, const QString& text2, const QStringList& list)
{
    d->send<AlarmLogs>(1, kAppQueryAlarmLogs, text1, text2, list);
}

void ZVProtocolResolver::setLanAppQueryAlarmLogsCB(AlarmLogs::Fn cb)
{
    d->setCallback(kAppQueryAlarmLogs, Slot::Request, cb);
}

void ZVProtocolResolver::lanAppQueryAlarmLogsResponse(const QMap<QString, QList<alarm_log_info>>& logs)
{
    d->send<AlarmLogsReply>(0, kAppQueryAlarmLogs, logs);
}

void ZVProtocolResolver::setLanAppQueryAlarmLogsResultCB(AlarmLogsReply::Fn cb)
{
    d->setCallback(kAppQueryAlarmLogs, Slot::Result, cb);
}
