// Live mode and the large machine day: a finished run is pushed alone with
// the day's totals, every working machine pushes in a live round, and the
// day built in code is what a day query answers.
#include <gtest/gtest.h>

#include <QDate>
#include <QSet>
#include <QLocale>

#include "lanpeer_fixture.h"
#include "lanpeer_replies.h"

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

QString today()
{
    return QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy-MM-dd"));
}

} // namespace

TEST_F(PeerTest, FinishedRunIsPushedAloneWithTheDaysTotals)
{
    const QString a01 = uuidOf(seed, "A-01");
    int seededToday = 0;
    for (const LanPeerRun& r : seed.runs)
        if (r.uuid == a01 && r.start.startsWith(today()) && r.fileName == u("T1001.dst"))
            seededToday += r.pieces;
    ASSERT_GT(seededToday, 0);
    auto client = loggedInClient(adminAccount());
    client->calls.clear();
    ASSERT_TRUE(peer->pushWorkLog(a01, u("T1001.dst"), 3, 40));
    const ClientCall log = client->waitForCall("setLanMacWorkLogCB", 0);
    ASSERT_EQ(log.args.size(), 6);
    EXPECT_EQ(log.args.at(0).toString(), a01);
    EXPECT_EQ(log.args.at(2).toString(), today());
    const QVariantList records = log.args.at(3).toList();
    ASSERT_EQ(records.size(), 1); // the new run only, never the day again
    const QVariantMap run = records.first().toMap();
    EXPECT_EQ(run.value(u("count")).toInt(), 3);
    EXPECT_EQ(run.value(u("seconds")).toInt(), 40);
    EXPECT_EQ(run.value(u("fileName")).toString(), u("T1001.dst"));
    EXPECT_EQ(log.args.at(4).toMap().value(u("T1001.dst")).toInt(), seededToday + 3);
}

TEST_F(PeerTest, LiveRoundPushesEveryWorkingMachine)
{
    QStringList working;
    for (const mac_info& m : seed.machines)
        if (m.state == 2)
            working << m.uuid;
    ASSERT_EQ(working.size(), 7);
    auto client = loggedInClient(adminAccount());
    client->calls.clear();
    EXPECT_EQ(peer->pushLiveRound(), 7);
    ASSERT_TRUE(client->waitForCalls(3 * 7));
    auto uuidsOf = [&](const char* callback) {
        QStringList uuids;
        for (const ClientCall& c : client->calls)
            if (c.name == QLatin1String(callback))
                uuids << c.args.at(0).toString();
        return uuids;
    };
    EXPECT_EQ(uuidsOf("setLanMacWorkLogCB"), working);
    EXPECT_EQ(uuidsOf("setLanMacUpdateAxisSpeedResultCB"), working);
    EXPECT_EQ(uuidsOf("setLanMacUpdateBobbinThreadResultCB"), working);
    for (const ClientCall& c : client->calls) {
        if (c.name == QLatin1String("setLanMacUpdateAxisSpeedResultCB")) {
            EXPECT_GE(c.args.at(1).toInt(), 600);
            EXPECT_LE(c.args.at(1).toInt(), 999);
        } else if (c.name == QLatin1String("setLanMacUpdateBobbinThreadResultCB")) {
            EXPECT_EQ(c.args.at(1).toInt(), 1); // used
            EXPECT_EQ(c.args.at(2).toInt(), 400); // total
        }
    }

    // A machine that stops working stops pushing; the next round counts on.
    ASSERT_TRUE(peer->pushMachineState(working.first(), 1));
    client->calls.clear();
    EXPECT_EQ(peer->pushLiveRound(), 6);
    const ClientCall bobbin = client->waitForCall("setLanMacUpdateBobbinThreadResultCB", 0);
    EXPECT_EQ(bobbin.args.at(0).toString(), working.at(1));
    EXPECT_EQ(bobbin.args.at(1).toInt(), 2);
}

TEST_F(PeerTest, LargeMachineDayAnswersTheDayQuery)
{
    seed = LanPeerSeed::dayScale(seed, 40, 1000);
    ASSERT_EQ(seed.machines.size(), 40);
    const QString uuid = seed.machines.first().uuid;
    ASSERT_TRUE(restartPeer());
    auto client = loggedInClient(adminAccount());
    client->calls.clear();
    const QList<ClientCall> calls = repliesTo(*client, [&](ZVProtocolResolver& r) { r.lanQueryMacDatas(uuid, today()); });
    ASSERT_EQ(calls.size(), 5);

    const QVariantList records = calls.at(0).args.at(2).toList();
    ASSERT_EQ(records.size(), 1000);
    QSet<QString> files;
    QString previousStart;
    qint64 pieces = 0;
    for (const QVariant& v : records) {
        const QVariantMap w = v.toMap();
        files.insert(w.value(u("fileName")).toString());
        const QString start = w.value(u("startTime")).toString();
        EXPECT_TRUE(start.startsWith(today()));
        EXPECT_GT(start, previousStart); // spread over the day, never twice
        previousStart = start;
        pieces += w.value(u("count")).toInt();
    }
    EXPECT_EQ(files.size(), 20);
    EXPECT_EQ(calls.at(1).args.at(2).toMap().size(), 48);
    const QVariantList abnormal = calls.at(2).args.at(2).toList(); // (packed key, seconds) pairs
    EXPECT_EQ(abnormal.size(), 12);
    for (const QVariant& pair : abnormal) {
        EXPECT_EQ(pair.toList().at(0).toInt() >> 16, 3); // three stops of each reason
        EXPECT_EQ(pair.toList().at(1).toInt(), 3 * 600); // ten minutes each
    }
    const QVariantMap alarms = calls.at(3).args.at(2).toMap();
    EXPECT_EQ(alarms.size(), 30);
    EXPECT_EQ(alarms.value(u("报警30")).toInt(), 30);
    EXPECT_EQ(calls.at(4).name, QLatin1String("setLanUpdateMacPlanResultCB"));
    EXPECT_EQ(calls.at(4).args.at(2).toInt(), 2000);
    EXPECT_EQ(pieces, 1000 / 3 * 6 + 1); // 1, 2, 3 pieces in turn
}
