// Statistics and machine days: 0x0700, 0x0701, 0x070a and 0x070b. The
// summary statistic (0x0701) answers the summary table of a log query; the
// machine statistic (0x070b) counts processing and alarms per machine, per
// day and per key over a span of days.
#include "zvprotocolresolver.h"
#include "zvprotocolresolver_p.h"

#include <QDate>
#include <QLocale>

using namespace zvres;

namespace {

// The summary statistic: keys in the order of `keys`, each with its machine
// name and its items.
struct SummaryForm;
// A work-log record as the machine-day push carries it.
struct MacDayLogForm;

} // namespace

namespace zvres {

// A key that travels twice is listed twice, keeps the machine name of its
// last occurrence and collects the items of every occurrence.
template <>
struct Codec<SummaryForm> {
    using type = MapQueryStatistic;
    static type read(PayloadReader& r, ListRule rule)
    {
        type stat;
        for (int n = r.count(rule.sign); n > 0 && r.more(rule.end); --n) {
            const QString key = r.str();
            const QString macName = r.str();
            const int items = r.count(rule.sign);
            if (!r.entryWhole())
                break;
            zv_statistic_mac entry = stat.statistics.value(key);
            entry.macName = macName;
            for (int i = items; i > 0 && r.more(rule.end); --i) {
                zv_statistic_item item;
                item.fileName = r.str();
                item.operatorName = r.str();
                item.count = r.i32();
                if (!r.entryWhole())
                    break;
                entry.items.append(item);
            }
            stat.keys.append(key);
            stat.statistics.insert(key, entry);
        }
        return stat;
    }
    static void write(PayloadWriter& w, const type& stat)
    {
        w.count(stat.keys.size());
        for (const QString& key : stat.keys) {
            const zv_statistic_mac entry = stat.statistics.value(key);
            w.str(key);
            w.str(entry.macName);
            w.count(entry.items.size());
            for (const zv_statistic_item& item : entry.items) {
                w.str(item.fileName);
                w.str(item.operatorName);
                w.i32(item.count);
            }
        }
    }
};

// date, fileName, startTime, count, seconds; the operator and the two extras
// do not travel.
template <>
struct Codec<MacDayLogForm> {
    using type = work_log;
    static type read(PayloadReader& r, ListRule)
    {
        type log;
        log.date = r.str();
        log.fileName = r.str();
        log.startTime = r.str();
        log.count = r.i32();
        log.seconds = r.i32();
        return log;
    }
    static void write(PayloadWriter& w, const type& log)
    {
        w.str(log.date);
        w.str(log.fileName);
        w.str(log.startTime);
        w.i32(log.count);
        w.i32(log.seconds);
    }
};

} // namespace zvres

namespace {

constexpr ushort kQueryMacDatas = 0x0700;
constexpr ushort kQueryProcessStatistic = 0x0701;
constexpr ushort kQueryMacProcess = 0x070a;
constexpr ushort kQueryMacStatistic = 0x070b;

using CountMap = QMap<QString, int>;

using MacDatas = Plain<SignedAnyLeft, QString, QString>;
using SummaryPush = Plain<SignedAnyLeft, QString, SummaryForm>;
using MacDayPush = Plain<UnsignedAnyLeft, QString, QString, QList<MacDayLogForm>>;
using MacStatistic = Plain<SignedAnyLeft, QString, QString, QString, QString>;

using MacStatisticFn = void (*)(void*, const QString&, const QString&, const QStringList&, const CountMap&,
    const CountMap&, const CountMap&, const CountMap&, const CountMap&, const CountMap&);

const QLatin1String kDayFormat("yyyy-MM-dd");

// The day count travels as a signed 16-bit number D followed by D + 1 day
// entries. D is kept where the reader reads it back unchanged and where the
// D + 1 entries still form a countable list; a longer span is cut to its
// first 32767 days rather than sent with a count that no longer matches.
constexpr int kMaxDayCount = 32766;
constexpr int kMinDayCount = -32768;
// A day entry on the wire: at least a NUL and two i32.
constexpr int kMinDayEntrySize = 1 + 4 + 4;

// beginDate, endDate; uuids each with two counts; D and the day entries; then
// two maps. Every list is read while its count lasts and the payload has
// more than its final NUL; the day list ends when its count is spent or an
// entry does not fit.
void handleMacStatisticReply(const Incoming& in, Callback cb)
{
    if (!cb)
        return;
    PayloadReader r(in.payload, in.size);
    const ListRule rule{CountSign::Signed, ListEnd::TwoLeft};

    const QString beginDate = r.str();
    const QString endDate = r.str();

    QStringList uuids;
    CountMap macProcess;
    CountMap macAlarm;
    for (int n = r.count(rule.sign); n > 0 && r.more(rule.end); --n) {
        const QString uuid = r.str();
        const int process = r.i32();
        const int alarm = r.i32();
        if (!r.entryWhole())
            break;
        uuids.append(uuid);
        macProcess.insert(uuid, process);
        macAlarm.insert(uuid, alarm);
    }

    // The peer's D is bounded by what the payload can hold before the loop
    // starts: an entry past that bound could only fail.
    CountMap dateProcess;
    CountMap dateAlarm;
    const int dayCount = qint16(r.u16());
    if (dayCount >= 0) {
        const int entries = qMin(dayCount + 1, r.left() / kMinDayEntrySize + 1);
        for (int i = 0; i < entries; ++i) {
            const QString day = r.str();
            const int process = r.i32();
            const int alarm = r.i32();
            if (!r.entryWhole())
                break;
            dateProcess.insert(day, process);
            dateAlarm.insert(day, alarm);
        }
    }

    const CountMap process = Codec<CountMap>::read(r, rule);
    const CountMap alarm = Codec<CountMap>::read(r, rule);

    reinterpret_cast<MacStatisticFn>(cb)(in.context, beginDate, endDate, uuids, macProcess, macAlarm, dateProcess,
        dateAlarm, process, alarm);
}

const MessageRow kRows[] = {
    requestOnly(kQueryMacDatas, &MacDatas::handle),
    // A server push with flag 0 that reaches the client's result callback.
    MessageRow{kQueryProcessStatistic, toResult(&SummaryPush::handle), none(), false},
    // A push whose callback is set with a CB setter, although the client
    // receives it.
    requestOnly(kQueryMacProcess, &MacDayPush::handle),
    requestReply(kQueryMacStatistic, &MacStatistic::handle, &handleMacStatisticReply),
};

} // namespace

MessageTable zvres::statisticMessages()
{
    return tableOf(kRows);
}

void ZVProtocolResolver::lanQueryMacDatas(const QString& uuid, const QString& date)
{
    d->send<MacDatas>(0, kQueryMacDatas, uuid, date);
}

void ZVProtocolResolver::setLanQueryMacDatasCB(MacDatas::Fn cb)
{
    d->setCallback(kQueryMacDatas, Slot::Request, cb);
}

void ZVProtocolResolver::lanQueryProcessStatisticResponse(const QString& timestamp, const MapQueryStatistic& mapQueryStatistic)
{
    d->send<SummaryPush>(0, kQueryProcessStatistic, timestamp, mapQueryStatistic);
}

void ZVProtocolResolver::setLanQueryProcessStatisticResultCB(SummaryPush::Fn cb)
{
    d->setCallback(kQueryProcessStatistic, Slot::Result, cb);
}

void ZVProtocolResolver::lanQueryMacProcess(const QString& uuid, const QString& date, const QList<work_log>& ltWorkLog)
{
    if (ltWorkLog.isEmpty())
        return;
    d->send<MacDayPush>(0, kQueryMacProcess, uuid, date, ltWorkLog);
}

void ZVProtocolResolver::setLanQueryMacProcessCB(MacDayPush::Fn cb)
{
    d->setCallback(kQueryMacProcess, Slot::Request, cb);
}

void ZVProtocolResolver::lanQueryMacStatistic(const QString& text1, const QString& text2, const QString& text3,
    const QString& text4)
{
    d->send<MacStatistic>(0, kQueryMacStatistic, text1, text2, text3, text4);
}

void ZVProtocolResolver::setLanQueryMacStatisticCB(MacStatistic::Fn cb)
{
    d->setCallback(kQueryMacStatistic, Slot::Request, cb);
}

// The day list runs from beginDate to the day after endDate: D is the
// number of days between them plus one, and D + 1 entries follow. Dates that
// do not parse count as no days apart (D = 1, two entries with empty days).
void ZVProtocolResolver::lanQueryMacStatisticResult(const QString& beginDate, const QString& endDate,
    const QStringList& uuids, const CountMap& mapMacProcessCount, const CountMap& mapMacAlarmCount,
    const CountMap& mapProcessDateCount, const CountMap& mapAlarmDateCount, const CountMap& mapProcessCount,
    const CountMap& mapAlarmCount)
{
    ZVProtocolResolverPrivate::CommandWriter w;
    w.str(beginDate);
    w.str(endDate);
    w.count(uuids.size());
    for (const QString& uuid : uuids) {
        w.str(uuid);
        w.i32(mapMacProcessCount.value(uuid, 0));
        w.i32(mapMacAlarmCount.value(uuid, 0));
    }

    const QDate first = QDate::fromString(beginDate, kDayFormat);
    const QDate last = QDate::fromString(endDate, kDayFormat);
    const qint64 span = first.daysTo(last) + 1;
    const int dayCount = int(qBound<qint64>(kMinDayCount, span, kMaxDayCount));
    w.u16(quint16(dayCount));
    for (int i = 0; i <= dayCount; ++i) {
        // In the C locale: the keys and the peer use ASCII digits whatever the
        // user's locale would write.
        const QString day = QLocale::c().toString(first.addDays(i), kDayFormat);
        w.str(day);
        w.i32(mapProcessDateCount.value(day, 0));
        w.i32(mapAlarmDateCount.value(day, 0));
    }

    Codec<CountMap>::write(w, mapProcessCount);
    Codec<CountMap>::write(w, mapAlarmCount);
    d->sendCommand(1, kQueryMacStatistic, w);
}

void ZVProtocolResolver::setLanQueryMacStatisticResultCB(MacStatisticFn cb)
{
    d->setCallback(kQueryMacStatistic, Slot::Result, cb);
}
