// App queries: the shared store of processing files, and runs, power
// periods and alarms grouped by machine, with the fields each reply carries.
#include "lanpeer_fixture.h"
#include "lanpeer_replies.h"

namespace {

// The literals hold Chinese text, which has to be decoded as UTF-8 to equal the strings in the
// replies.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Each row pairs one request with the complete list of replies it must bring. The expected values
// are written out rather than computed from the seed, so changing the seeded records of these two
// machines or days means changing the rows too.
TEST_F(PeerTest, AppQueriesFollowTheSeed)
{
    const QString a01 = uuidOf(seed, "A-01");
    const QString c01 = uuidOf(seed, "C-01");
    // The last id names no machine: the expected maps have no key for it, and the other two
    // machines are still answered.
    const QStringList machines{a01, c01, QStringLiteral("nope")};
    const QString day = u("2024-05-06");
    const auto run = [](const char* start, int seconds, int pieces, const char* op, int stitches, int bobbin,
                         const char* file) {
        return work_log{u(file), u(start), seconds, pieces, u(op), stitches, bobbin, QString()};
    };
    struct Case {
        const char* what;
        std::function<void(ZVProtocolResolver&)> send;
        QList<ClientCall> replies;
    };
    // Both ends of a span count: day to day yields the runs of that day, and the power query up to
    // 2024-05-08 includes the period that starts on it. In a power period the first number is its
    // length in seconds, 07:55 to 17:30 being 34500. The second matches the run seconds where the
    // runs are listed here: 1800 + 3600 = 5400 for A-01 on 2024-05-06. A span without records
    // still brings one reply, holding an empty map.
    const Case cases[] = {
        {"shared root", [](ZVProtocolResolver& r) { r.lanAppLoadSharedFiles(QString()); },
            {clientCall("setLanAppLoadSharedFilesResultCB", QStringList{u("春季")}, QStringList{u("通用.xsd")}, QString())}},
        {"shared folder", [](ZVProtocolResolver& r) { r.lanAppLoadSharedFiles(u("春季/细节")); },
            {clientCall("setLanAppLoadSharedFilesResultCB", QStringList(), QStringList{u("D01.xsd")}, u("春季/细节"))}},
        {"runs", [&](ZVProtocolResolver& r) { r.lanAppQueryProcessLogs(day, day, true, QString(), machines); },
            {clientCall("setLanAppQueryProcessLogsResultCB",
                QMap<QString, QList<work_log>>{
                    {a01, {run("2024-05-06 08:10:00", 1800, 20, "赵磊", 12000, 35, "T1001.dst"),
                              run("2024-05-06 09:00:00", 3600, 40, "赵磊", 24000, 70, "T1001.dst")}},
                    {c01, {run("2024-05-06 13:00:00", 2700, 90, "吴涛", 9000, 20, "T3005.dst")}}})}},
        {"power periods", [&](ZVProtocolResolver& r) { r.lanAppQueryRuntimeLogs(day, u("2024-05-08"), machines); },
            {clientCall("setLanAppQueryRuntimeLogsResultCB",
                QMap<QString, QList<boot_record>>{
                    {a01, {boot_record{u("2024-05-06 07:55:00"), u("2024-05-06 17:30:00"), 34500, QString(), 5400},
                              boot_record{u("2024-05-07 07:50:00"), u("2024-05-07 12:00:00"), 15000, QString(), 5400}}},
                    {c01, {boot_record{u("2024-05-06 12:30:00"), u("2024-05-06 16:00:00"), 12600, QString(), 2700},
                              boot_record{u("2024-05-08 08:45:00"), u("2024-05-08 10:00:00"), 4500, QString(), 2000}}}})}},
        {"alarms: time and text only", [&](ZVProtocolResolver& r) { r.lanAppQueryAlarmLogs(day, day, {c01}); },
            {clientCall("setLanAppQueryAlarmLogsResultCB",
                QMap<QString, QList<alarm_log_info>>{{c01, {alarm_log_info{u("2024-05-06 13:40:05"), u("断线"), QString(), 0}}}})}},
        {"a span without records", [&](ZVProtocolResolver& r) { r.lanAppQueryAlarmLogs(u("2023-01-01"), u("2023-01-02"), machines); },
            {clientCall("setLanAppQueryAlarmLogsResultCB", QMap<QString, QList<alarm_log_info>>{})}},
    };
    auto client = loggedInClient(adminAccount());
    // Drops the login result and the lists, so that the recording holds only what the cases bring.
    client->calls.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole list is compared, so an extra or missing reply fails the row as well; the
        // remaining rows still run.
        EXPECT_EQ(repliesTo(*client, c.send), c.replies);
    }
}
