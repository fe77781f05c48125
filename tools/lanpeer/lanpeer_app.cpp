// App queries. The App browses the shared store of processing files, and
// asks for the runs, power periods and alarms of machines. The peer reads
// the log requests as: first text the span's begin, second its end (dates or
// times, as inSpan() takes them), the list the machine uuids; the flag and
// the third text of the run request are recorded but change nothing. Every
// reply groups the records by machine uuid.
#include "lanpeer_p.h"

namespace {

constexpr int kAppFileType = 0; // the App sees the processing files

// Records of the named, known machines within the span, keyed by uuid;
// machines without records are left out.
template <typename Out, typename Record, typename When, typename Make>
QMap<QString, QList<Out>> byMachine(LanPeerSession& s, const QStringList& uuids, const QList<Record>& records,
    const QString& begin, const QString& end, When when, Make make)
{
    QMap<QString, QList<Out>> out;
    for (const Record& r : records)
        if (uuids.contains(r.uuid) && s.peer->machine(r.uuid) && lanpeer::inSpan(when(r), begin, end))
            out[r.uuid].append(make(r));
    return out;
}

void onLoadSharedFiles(LanPeerSession& s, const QString& path)
{
    QStringList dirs;
    QStringList files;
    lanpeer::listSharedFolder(s.peer->data, kAppFileType, path, &dirs, &files);
    s.resolver().lanAppLoadSharedFilesResult(dirs, files, path);
}

// extra1 carries the stitches, extra2 the bobbin thread.
void onProcessLogs(LanPeerSession& s, const QString& text1, const QString& text2, bool, const QString&,
    const QStringList& list)
{
    const auto logs = byMachine<work_log>(s, list, s.peer->data.runs, text1, text2,
        [](const LanPeerRun& r) { return r.start; },
        [](const LanPeerRun& r) {
            return work_log{r.fileName, r.start, r.seconds, r.pieces, r.operatorName, r.stitches, r.bobbin, QString()};
        });
    s.resolver().lanAppQueryProcessLogsResponse(logs);
}

// textA boot, textB shutdown, numberA run seconds, numberB processing
// seconds within the period.
void onRuntimeLogs(LanPeerSession& s, const QString& text1, const QString& text2, const QStringList& list)
{
    const LanPeerSeed& data = s.peer->data;
    const auto logs = byMachine<boot_record>(s, list, data.power, text1, text2,
        [](const LanPeerPower& p) { return p.boot; },
        [&](const LanPeerPower& p) {
            int process = 0;
            int abnormal = 0;
            lanpeer::periodFigures(data, p, &process, &abnormal);
            return boot_record{p.boot, p.shutdown, lanpeer::secondsBetween(p.boot, p.shutdown), QString(), process};
        });
    s.resolver().lanAppQueryRuntimeLogsResponse(logs);
}

void onAlarmLogs(LanPeerSession& s, const QString& text1, const QString& text2, const QStringList& list)
{
    const auto logs = byMachine<alarm_log_info>(s, list, s.peer->data.alarms, text1, text2,
        [](const LanPeerAlarm& a) { return a.time; },
        [](const LanPeerAlarm& a) { return alarm_log_info{a.time, a.content, a.solved, lanpeer::secondsBetween(a.time, a.solved)}; });
    s.resolver().lanAppQueryAlarmLogsResponse(logs);
}

// The three log requests travel with flag 1, their replies with flag 0.
const lanpeer::Route kRoutes[] = {
    LANPEER_ROUTE(setLanAppLoadSharedFilesCB, 0x0801, 0, &onLoadSharedFiles),
    LANPEER_ROUTE(setLanAppQueryProcessLogsCB, 0x0802, 1, &onProcessLogs),
    LANPEER_ROUTE(setLanAppQueryRuntimeLogsCB, 0x0803, 1, &onRuntimeLogs),
    LANPEER_ROUTE(setLanAppQueryAlarmLogsCB, 0x0804, 1, &onAlarmLogs),
};

} // namespace

lanpeer::RouteTable lanpeer::appRoutes()
{
    return tableOf(kRoutes);
}
