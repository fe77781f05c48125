// Machine messages: 0x0021, 0x0030 to 0x0033, 0x0230, 0x0402 to 0x0404 and
// 0x0406 to 0x040a. Most are server pushes with flag 1; the machine list
// (0x0031) and the work log (0x0407) are pushed with flag 0 and acknowledged
// with an empty flag-1 message.
#include "zvprotocolresolver.h"
#include "zvprotocolresolver_p.h"
#include "resolver_lists_p.h"

using namespace zvres;

namespace {

// A machine in its single form: uuid, name, state as decimal text, level-1
// and level-2 group, IP. The day total does not travel.
struct MacSingle;
// The machine list grouped by level-1 and level-2 group.
struct GroupedMacs;
// A work-log record as the work-log push carries it.
struct WorkLogPush;
// A file's processing figures as the work-log push carries them.
struct ProcessFigures;

} // namespace

namespace zvres {

template <>
struct Codec<MacSingle> {
    using type = mac_info;
    static mac_info read(PayloadReader& r, ListRule)
    {
        mac_info m;
        m.uuid = r.str();
        m.macName = r.str();
        m.state = static_cast<unsigned char>(r.itext() & 0xff);
        m.lv1Name = r.str();
        m.lv2Name = r.str();
        m.ip = r.str();
        return m;
    }
    static void write(PayloadWriter& w, const mac_info& m)
    {
        w.str(m.uuid);
        w.str(m.macName);
        w.itext(m.state);
        w.str(m.lv1Name);
        w.str(m.lv2Name);
        w.str(m.ip);
    }
};

// Level-1 groups in the order their names first appear, each holding its
// level-2 groups in the same way, each holding machines by uuid (the first
// record of a uuid in a group wins). An empty list sends no bytes. The
// reader takes the top count signed and the inner ones unsigned, and stops
// every level when only the final NUL is left.
template <>
struct Codec<GroupedMacs> {
    using type = QList<mac_info>;

    static type read(PayloadReader& r, ListRule)
    {
        if (r.left() <= 1)
            return type();
        const ListRule inner{CountSign::Unsigned, ListEnd::TwoLeft};
        return readGrouped(r, inner, &mac_info::uuid, [](PayloadReader& in, mac_info& m) {
            m.uuid = in.str();
            m.macName = in.str();
            m.state = in.u8();
            m.ip = in.str();
            m.dateTotal = in.i32();
        });
    }

    static void write(PayloadWriter& w, const type& macs)
    {
        writeGrouped(w, macs, &mac_info::uuid, [](PayloadWriter& out, const mac_info& m) {
            out.str(m.uuid);
            out.str(m.macName);
            out.u8(m.state);
            out.str(m.ip);
            out.i32(m.dateTotal);
        });
    }
};

// date, file, start time, operator, count, seconds; extra1 and extra2 stay 0.
template <>
struct Codec<WorkLogPush> {
    using type = work_log;
    static work_log read(PayloadReader& r, ListRule)
    {
        work_log log;
        log.date = r.str();
        log.fileName = r.str();
        log.startTime = r.str();
        log.operatorName = r.str();
        log.count = r.i32();
        log.seconds = r.i32();
        return log;
    }
    static void write(PayloadWriter& w, const work_log& log)
    {
        w.str(log.date);
        w.str(log.fileName);
        w.str(log.startTime);
        w.str(log.operatorName);
        w.i32(log.count);
        w.i32(log.seconds);
    }
};

template <>
struct Codec<ProcessFigures> {
    using type = oee_process_data;
    static oee_process_data read(PayloadReader& r, ListRule)
    {
        oee_process_data p;
        p.value2 = r.i32();
        p.processTime = r.dbl();
        p.value3 = r.dbl();
        return p;
    }
    static void write(PayloadWriter& w, const oee_process_data& p)
    {
        w.i32(p.value2);
        w.dbl(p.processTime);
        w.dbl(p.value3);
    }
};

} // namespace zvres

namespace {

constexpr ushort kUpdateMacPlan = 0x0021;
constexpr ushort kAddNewMac = 0x0030;
constexpr ushort kMacInfo = 0x0031;
constexpr ushort kAxisSpeed = 0x0032;
constexpr ushort kBobbinThread = 0x0033;
constexpr ushort kMacRunTime = 0x0230;
constexpr ushort kEditMac = 0x0402;
constexpr ushort kDeleteMac = 0x0403;
constexpr ushort kMacState = 0x0404;
constexpr ushort kMacLogin = 0x0406;
constexpr ushort kMacWorkLog = 0x0407;
constexpr ushort kMacAbnormal = 0x0408;
constexpr ushort kMacAlarmLog = 0x0409;
constexpr ushort kMacDateTotal = 0x040a;

using CountMap = QMap<QString, int>;

using Ack = Plain<SignedAnyLeft>;
using MacPlan = Plain<SignedAnyLeft, QString, QString, int>;
using NewMac = Plain<SignedAnyLeft, MacSingle>;
using MacList = Plain<SignedAnyLeft, GroupedMacs>;
using AxisSpeed = Plain<SignedAnyLeft, QString, int>;
using BobbinThread = Plain<SignedAnyLeft, QString, int, int>;
using RunTime = Plain<SignedAnyLeft, QString, QString, CountMap>;
using EditMac = Plain<SignedAnyLeft, QString, QString>;
using DeleteMac = Plain<SignedAnyLeft, QStringList>;
using DeleteMacReply = ResultLast<SignedAnyLeft, QStringList>;
// The state byte travels last, behind the IP.
using MacState = Shape<SignedAnyLeft, Wire<QString, QString, QString, unsigned char>, Order<0, 1, 3, 2>>;
using MacLogin = Plain<SignedAnyLeft, QString>;
// The per-file map travels before the day totals, the reverse of the
// callback's order; all three counts read unsigned.
using WorkLog = Shape<UnsignedAnyLeft,
    Wire<QString, QString, QString, QList<WorkLogPush>, QMap<QString, ProcessFigures>, CountMap>, Order<0, 1, 2, 3, 5, 4>>;
// Map entries are read only while more than the final NUL is left.
using Abnormal = Shape<SignedTwoLeft, Wire<QString, QString, QString, int, QMap<int, int>>, Order<0, 1, 4, 2, 3>>;
using AlarmLog = Plain<SignedAnyLeft, QString, QString, CountMap>;
using DateTotal = Plain<SignedAnyLeft, CountMap>;

const MessageRow kRows[] = {
    replyOnly(kUpdateMacPlan, &MacPlan::handle),
    replyOnly(kAddNewMac, &NewMac::handle),
    requestReply(kMacInfo, &MacList::handle, &Ack::handle),
    replyOnly(kAxisSpeed, &AxisSpeed::handle),
    replyOnly(kBobbinThread, &BobbinThread::handle),
    replyOnly(kMacRunTime, &RunTime::handle),
    requestOnly(kEditMac, &EditMac::handle),
    requestReply(kDeleteMac, &DeleteMac::handle, &DeleteMacReply::handle),
    replyOnly(kMacState, &MacState::handle),
    replyOnly(kMacLogin, &MacLogin::handle),
    requestReply(kMacWorkLog, &WorkLog::handle, &Ack::handle),
    replyOnly(kMacAbnormal, &Abnormal::handle),
    replyOnly(kMacAlarmLog, &AlarmLog::handle),
    requestOnly(kMacDateTotal, &DateTotal::handle),
};

} // namespace

MessageTable zvres::machineMessages()
{
    return tableOf(kRows);
}

void ZVProtocolResolver::lanUpdateMacPlanResponse(const QString& uuid, const QString& date, int count)
{
    d->send<MacPlan>(1, kUpdateMacPlan, uuid, date, count);
}

void ZVProtocolResolver::setLanUpdateMacPlanResultCB(MacPlan::Fn cb)
{
    d->setCallback(kUpdateMacPlan, Slot::Result, cb);
}

void ZVProtocolResolver::lanAddNewMacResponse(const mac_info& macInfo)
{
    d->send<NewMac>(1, kAddNewMac, macInfo);
}

void ZVProtocolResolver::setLanAddNewMacResultCB(NewMac::Fn cb)
{
    d->setCallback(kAddNewMac, Slot::Result, cb);
}

void ZVProtocolResolver::lanMacInfo(const QList<mac_info>& macs)
{
    d->send<MacList>(0, kMacInfo, macs);
}

void ZVProtocolResolver::setLanMacInfoCB(MacList::Fn cb)
{
    d->setCallback(kMacInfo, Slot::Request, cb);
}

void ZVProtocolResolver::lanMacInfoResponse()
{
    d->send<Ack>(1, kMacInfo);
}

void ZVProtocolResolver::setLanMacInfoResultCB(Ack::Fn cb)
{
    d->setCallback(kMacInfo, Slot::Result, cb);
}

void ZVProtocolResolver::lanMacUpdateAxisSpeedResponse(const QString& uuid, int axisSpeed)
{
    d->send<AxisSpeed>(1, kAxisSpeed, uuid, axisSpeed);
}

void ZVProtocolResolver::setLanMacUpdateAxisSpeedResultCB(AxisSpeed::Fn cb)
{
    d->setCallback(kAxisSpeed, Slot::Result, cb);
}

void ZVProtocolResolver::lanMacUpdateBobbinThreadResponse(const QString& uuid, int curBobbinThread, int totalBobbinThread)
{
    d->send<BobbinThread>(1, kBobbinThread, uuid, curBobbinThread, totalBobbinThread);
}

void ZVProtocolResolver::setLanMacUpdateBobbinThreadResultCB(BobbinThread::Fn cb)
{
    d->setCallback(kBobbinThread, Slot::Result, cb);
}

void ZVProtocolResolver::lanMacRunTimeResponse(const QString& uuid, const QString& date, const CountMap& mapRuntime)
{
    d->send<RunTime>(1, kMacRunTime, uuid, date, mapRuntime);
}

void ZVProtocolResolver::setLanMacRunTimeResultCB(RunTime::Fn cb)
{
    d->setCallback(kMacRunTime, Slot::Result, cb);
}

void ZVProtocolResolver::lanEditMac(const QString& uuid, const QString& newNickname)
{
    d->send<EditMac>(0, kEditMac, uuid, newNickname);
}

void ZVProtocolResolver::setLanEditMacCB(EditMac::Fn cb)
{
    d->setCallback(kEditMac, Slot::Request, cb);
}

void ZVProtocolResolver::lanDeleteMac(const QStringList& uuids)
{
    d->send<DeleteMac>(0, kDeleteMac, uuids);
}

void ZVProtocolResolver::setLanDeleteMacCB(DeleteMac::Fn cb)
{
    d->setCallback(kDeleteMac, Slot::Request, cb);
}

void ZVProtocolResolver::lanDeleteMacResponse(bool result, const QStringList& uuids)
{
    d->send<DeleteMacReply>(1, kDeleteMac, uuids, result);
}

void ZVProtocolResolver::setLanDeleteMacResultCB(DeleteMacReply::Fn cb)
{
    d->setCallback(kDeleteMac, Slot::Result, cb);
}

void ZVProtocolResolver::lanMacStateResponse(const QString& uuid, const QString& macName, unsigned char state,
    const QString& ip)
{
    d->send<MacState>(1, kMacState, uuid, macName, ip, state);
}

void ZVProtocolResolver::setLanMacStateResultCB(MacState::Fn cb)
{
    d->setCallback(kMacState, Slot::Result, cb);
}

void ZVProtocolResolver::lanMacLoginResponse(const QString& uuid)
{
    d->send<MacLogin>(1, kMacLogin, uuid);
}

void ZVProtocolResolver::setLanMacLoginResultCB(MacLogin::Fn cb)
{
    d->setCallback(kMacLogin, Slot::Result, cb);
}

void ZVProtocolResolver::lanMacWorkLog(const QString& uuid, const QString& macName, const QString& date,
    const QList<work_log>& ltWorkLog, const CountMap& macDateTotal, const QMap<QString, oee_process_data>& mapFileProcessTime)
{
    if (ltWorkLog.isEmpty())
        return;
    d->send<WorkLog>(0, kMacWorkLog, uuid, macName, date, ltWorkLog, mapFileProcessTime, macDateTotal);
}

void ZVProtocolResolver::setLanMacWorkLogCB(WorkLog::Fn cb)
{
    d->setCallback(kMacWorkLog, Slot::Request, cb);
}

void ZVProtocolResolver::lanMacWorkLogResponse()
{
    d->send<Ack>(1, kMacWorkLog);
}

void ZVProtocolResolver::setLanMacWorkLogResultCB(Ack::Fn cb)
{
    d->setCallback(kMacWorkLog, Slot::Result, cb);
}

void ZVProtocolResolver::lanMacAbnormalResponse(const QString& uuid, const QString& abnDate, const QMap<int, int>& mapAbn,
    const QString& strType, int ideal)
{
    d->send<Abnormal>(1, kMacAbnormal, uuid, abnDate, strType, ideal, mapAbn);
}

void ZVProtocolResolver::setLanMacAbnormalResultCB(Abnormal::Fn cb)
{
    d->setCallback(kMacAbnormal, Slot::Result, cb);
}

void ZVProtocolResolver::lanMacAlarmLogResponse(const QString& uuid, const QString& alarmDate, const CountMap& mapContentCount)
{
    d->send<AlarmLog>(1, kMacAlarmLog, uuid, alarmDate, mapContentCount);
}

void ZVProtocolResolver::setLanMacAlarmLogResultCB(AlarmLog::Fn cb)
{
    d->setCallback(kMacAlarmLog, Slot::Result, cb);
}

void ZVProtocolResolver::lanMacDateTotal(const CountMap& mapDateTotal)
{
    d->send<DateTotal>(0, kMacDateTotal, mapDateTotal);
}

void ZVProtocolResolver::setLanMacDateTotalCB(DateTotal::Fn cb)
{
    d->setCallback(kMacDateTotal, Slot::Request, cb);
}
