// The machine views against the LAN test peer: the state panel follows the
// machine list and the pushes, the day page shows the seed's day of A-01.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QLabel>
#include <QTest>

#include "dealcenter_testing.h"
#include "dkmachinepage.h"
#include "lanpeer.h"
#include "lanpeerclock.h"
#include "peer_fixture.h"
#include "qdealcenter.h"
#include "zvmacpage.h"
#include "zvmacpanelpage.h"
#include "zvmacprocess.h"
#include "zvmacprocessabnareachart.h"
#include "zvmacruntime.h"
#include "zvprotocolresolver.h"

using dealtest::waitUntil;

namespace {

const QString kA01 = QStringLiteral("3f6c2a10-7d41-4e0b-9a52-000000000001");

QString text(const QWidget& w, const char* name)
{
    auto* l = w.findChild<QLabel*>(QLatin1String(name));
    return l ? l->text() : QStringLiteral("<missing>");
}

class MachinesLanPeer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peertest::privateHome());
        data = peertest::loadSeed();
        ASSERT_FALSE(HasFailure());
        peerOnPort.reset(new peertest::PeerOnFreePort(data));
        ASSERT_TRUE(peerOnPort->start());
        dealer->contentClear();
    }
    void TearDown() override
    {
        if (peerOnPort) {
            EXPECT_TRUE(peertest::logout(dealer, peerOnPort->peer()));
        }
        dealer->contentClear();
        peerOnPort.reset();
    }
    ::testing::AssertionResult login()
    {
        peertest::login(dealer, QStringLiteral("admin"), QStringLiteral("Adm1n-peer"));
        if (!waitUntil([&] { return dealer->macTableModel.macCount() == data.machines.size(); }))
            return ::testing::AssertionFailure() << "machine list: " << dealer->macTableModel.macCount();
        return ::testing::AssertionSuccess();
    }

    QDealCenter* dealer = QDealCenter::instance();
    LanPeerSeed data;
    std::unique_ptr<peertest::PeerOnFreePort> peerOnPort;
};

} // namespace

TEST_F(MachinesLanPeer, PanelCountsTheSeedAndFollowsPushes)
{
    QAbstractItemModelTester tester(&dealer->macTableModel, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ZVMacPanelPage panel;
    panel.resize(1300, 900);
    panel.show();
    ASSERT_TRUE(login());
    panel.updateMacStateText();
    EXPECT_EQ(text(panel, "label_mac_total"), "20");
    EXPECT_EQ(text(panel, "label_mac_online"), "15");
    EXPECT_EQ(text(panel, "label_mac_work"), "7");
    EXPECT_EQ(text(panel, "label_mac_wait"), "8");
    EXPECT_EQ(text(panel, "label_mac_offline"), "5");
    // The day totals are the sums of the seed's runs of today.
    EXPECT_EQ(text(panel, "label_process_total"), "730");

    // A-04 comes online, and a new machine is added by the server.
    ASSERT_TRUE(peerOnPort->peer()->pushMachineState(QStringLiteral("3f6c2a10-7d41-4e0b-9a52-000000000004"), 2));
    mac_info added;
    added.uuid = QStringLiteral("3f6c2a10-7d41-4e0b-9a52-000000000099");
    added.macName = QStringLiteral("Z-99");
    added.state = 1;
    added.lv1Name = QStringLiteral("一车间");
    added.lv2Name = QStringLiteral("A线");
    added.dateTotal = 16;
    peerOnPort->peer()->runScript([&](ZVProtocolResolver& r) { r.lanAddNewMacResponse(added); });
    ASSERT_TRUE(waitUntil([&] {
        panel.updateMacStateText();
        return text(panel, "label_mac_total") == "21" && text(panel, "label_mac_work") == "8";
    }));
    EXPECT_EQ(text(panel, "label_mac_offline"), "4");
    // The added machine's output is whatever its record carried.
    const MacTileRecord* tile = dealer->macTableModel.tile(added.uuid);
    ASSERT_TRUE(tile);
    EXPECT_EQ(text(panel, "label_process_total"), QString::number(730 + tile->processCount));
}

TEST_F(MachinesLanPeer, DayPageShowsTheSeedsDayAndLivePushes)
{
    ZVMacPage page;
    page.resize(1400, 900);
    page.show();
    ASSERT_TRUE(login());
    page.setCurrentMac(kA01, QStringLiteral("A-01"));
    page.refresh();
    // Nine runs of 240 pieces in 4 h 30 min, one power period of 9 h 35
    // min, six abnormal stops of 75 min and three alarms, and a plan of 100.
    ASSERT_TRUE(waitUntil([&] {
        return text(page, "label_totalProcess") == "240" && text(page, "label_runTime") == "09:35:00"
            && text(page, "label_planRate") == "240%(240/100)"
            && page.findChild<ZVMacProcessAbnAreaChart*>()->column(3).total == 4500;
    })) << text(page, "label_totalProcess").toStdString() << " " << text(page, "label_planRate").toStdString();
    EXPECT_EQ(text(page, "label_processTime"), "04:30:00");
    auto* area = page.findChild<ZVMacProcessAbnAreaChart*>();
    EXPECT_EQ(area->column(0).total, 240);
    EXPECT_EQ(area->column(1).total, 16200);
    EXPECT_EQ(area->column(2).total, 6 + 3);
    for (const char* reason : {"抛线", "离岗", "换料", "球线", "等待模板", "其他", "断线", "缺底线"})
        EXPECT_TRUE(area->column(2).bucketMap.contains(QString::fromUtf8(reason))) << reason;
    EXPECT_EQ(page.findChild<ZVMacProcess*>()->records().size(), 9);
    EXPECT_EQ(page.findChild<ZVMacRuntime*>()->periods().size(), 1);
    const DKMachinePage* stats = page.findChild<DKMachinePage*>();
    ASSERT_TRUE(stats->fileStatistic("T1001.dst"));
    EXPECT_EQ(stats->fileStatistic("T1001.dst")->count, 165);

    // A live work log, the spindle speed and the bobbin thread.
    work_log w;
    w.fileName = QStringLiteral("T1001.dst");
    w.startTime = page.shownDate() + QStringLiteral(" 16:30:00");
    w.seconds = 600;
    w.count = 8;
    peerOnPort->peer()->runScript([&](ZVProtocolResolver& r) {
        r.lanMacWorkLog(kA01, QStringLiteral("A-01"), page.shownDate(), {w}, {{QStringLiteral("T1001.dst"), 140}}, {});
        r.lanMacUpdateAxisSpeedResponse(kA01, 850);
        r.lanMacUpdateBobbinThreadResponse(kA01, 35, 400);
    });
    ASSERT_TRUE(waitUntil([&] {
        return text(page, "label_totalProcess") == "248" && text(page, "label_speed") == "850"
            && text(page, "label_curBobbinThread") == "35";
    })) << text(page, "label_totalProcess").toStdString() << " " << text(page, "label_speed").toStdString() << " "
        << text(page, "label_curBobbinThread").toStdString();
    EXPECT_EQ(text(page, "label_planRate"), "248%(248/100)");
    EXPECT_EQ(text(page, "label_totalBobbinThread"), "400");
    EXPECT_EQ(dealer->macTableModel.tile(kA01)->processCount, 140);

    // A round of the peer's live mode: A-01 works, so it finishes a piece of
    // the file it ran last today and pushes its speed and a new bobbin; the
    // tile takes the peer's day total (the seed's 240 and this piece). At
    // 20:00 on the peer's clock, A-01 is past its runs and stops of the day:
    // earlier, a round inside one of them would finish no piece.
    const QDateTime now = QDateTime::currentDateTime();
    lanpeerclock::setOffset(now.secsTo(QDateTime(now.date(), QTime(20, 0))));
    const int machines = peerOnPort->peer()->pushLiveRound();
    lanpeerclock::setOffset(0);
    ASSERT_EQ(machines, 7);
    ASSERT_TRUE(waitUntil([&] {
        return text(page, "label_totalProcess") == "249" && text(page, "label_curBobbinThread") == "1"
            && dealer->macTableModel.tile(kA01)->processCount == 241;
    })) << text(page, "label_totalProcess").toStdString() << " " << text(page, "label_curBobbinThread").toStdString();
    EXPECT_EQ(text(page, "label_planRate"), "249%(249/100)");
    const int speed = text(page, "label_speed").toInt();
    EXPECT_TRUE(speed >= 600 && speed <= 999) << speed;
    EXPECT_EQ(page.findChild<ZVMacProcess*>()->records().size(), 11);
    const SeriesData& pieces = page.findChild<ZVMacProcessAbnAreaChart*>()->column(0);
    ASSERT_TRUE(pieces.bucketMap.contains(QStringLiteral("A01.xsd")));
    EXPECT_EQ(pieces.values.at(pieces.bucketMap.value(QStringLiteral("A01.xsd"))->index), 15 + 1);
}

// A slow server: the day's answers come after the user has moved on and
// back, so that two answers for the shown machine and day arrive after the
// last refresh. The page shows the day once, not once per answer.
TEST_F(MachinesLanPeer, DayPageCountsTheDayOnceWhenAnswersComeLate)
{
    const QString kA02 = QStringLiteral("3f6c2a10-7d41-4e0b-9a52-000000000002");
    const quint16 kMacDatas = 0x0700;
    struct Case {
        const char* name;
        int held;           // answers kept back by the peer
        QStringList clicks; // machines shown one after the other
    };
    const Case cases[] = {
        // Every answer slow, in order: A-01's first answer lands after the
        // page came back to A-01.
        {"in order", 3, {kA01, kA02, kA01}},
        // The first answer overtaken by the second of the same day.
        {"overtaken", 1, {kA01, kA01}},
    };
    ZVMacPage page;
    page.resize(1400, 900);
    page.show();
    ASSERT_TRUE(login());
    LanPeer* peer = peerOnPort->peer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peertest::Received runTimes(dealer, &QDealCenter::sGetMacPageRuntimeByDateResult);
        peertest::Received alarms(dealer, &QDealCenter::sGetMacPageAlarmByDateResult);
        const int asked = peer->log().entries(kMacDatas).size();
        peer->holdNext(kMacDatas, c.held);
        for (const QString& uuid : c.clicks) {
            page.setCurrentMac(uuid, uuid == kA01 ? QStringLiteral("A-01") : QStringLiteral("A-02"));
            page.refresh();
        }
        ASSERT_TRUE(waitUntil([&] { return peer->log().entries(kMacDatas).size() == asked + c.clicks.size(); }));
        ASSERT_TRUE(waitUntil([&] { return runTimes.calls.size() == c.clicks.size() - c.held; }));
        EXPECT_GT(peer->releaseHeld(), 0);
        EXPECT_EQ(peer->heldCount(), 0);
        ASSERT_TRUE(waitUntil([&] { return runTimes.calls.size() == c.clicks.size(); }));
        QTRY_VERIFY(!page.isTakingRecords());

        EXPECT_EQ(text(page, "label_totalProcess"), "240");
        EXPECT_EQ(text(page, "label_processTime"), "04:30:00");
        EXPECT_EQ(text(page, "label_planRate"), "240%(240/100)");
        EXPECT_EQ(page.findChild<ZVMacProcess*>()->records().size(), 9);
        EXPECT_EQ(page.findChild<ZVMacProcessAbnAreaChart*>()->column(0).total, 240);
        const DKMachinePage* stats = page.findChild<DKMachinePage*>();
        ASSERT_TRUE(stats->fileStatistic("T1001.dst"));
        EXPECT_EQ(stats->fileStatistic("T1001.dst")->count, 165);
        // Stops and alarms add up per message, pushes included: a late
        // answer must not add the day's six stops of 75 min and its three
        // alarms again. The alarms come last; the page has had them first.
        ASSERT_TRUE(waitUntil([&] { return alarms.calls.size() == c.clicks.size(); }));
        EXPECT_EQ(page.findChild<ZVMacProcessAbnAreaChart*>()->column(3).total, 4500);
        EXPECT_EQ(page.findChild<ZVMacProcessAbnAreaChart*>()->column(2).total, 6 + 3);
    }
}

// A run that ends as the day is being asked for: its live record reaches
// the page after the refresh, and the day's answer, made after the server
// stored the run, carries it too. The page counts it once; a run pushed
// after the answer still adds, also one just like it.
TEST_F(MachinesLanPeer, DayPageCountsARunPushedDuringTheLoadOnce)
{
    ZVMacPage page;
    page.resize(1400, 900);
    page.show();
    ASSERT_TRUE(login());
    LanPeer* peer = peerOnPort->peer();
    peertest::Received dayRecords(dealer, &QDealCenter::sGetMacPageProcessByDateResult);
    page.setCurrentMac(kA01, QStringLiteral("A-01"));
    // The push is on its way before the request, but reaches the page (in
    // this thread's event loop) only after the refresh.
    ASSERT_TRUE(peer->pushWorkLog(kA01, QStringLiteral("T1001.dst"), 8, 600));
    page.refresh();
    ASSERT_TRUE(dayRecords.wait());
    ASSERT_EQ(dayRecords.calls.first().at(2).value<WorkLogList>().size(), 10); // the pushed run among them
    ASSERT_TRUE(waitUntil([&] { return text(page, "label_planRate").endsWith("/100)"); }))
        << text(page, "label_planRate").toStdString();
    QTRY_VERIFY(!page.isTakingRecords());

    const ZVMacProcessAbnAreaChart* area = page.findChild<ZVMacProcessAbnAreaChart*>();
    const DKMachinePage* stats = page.findChild<DKMachinePage*>();
    EXPECT_EQ(text(page, "label_totalProcess"), "248");
    EXPECT_EQ(text(page, "label_processTime"), "04:40:00");
    EXPECT_EQ(text(page, "label_planRate"), "248%(248/100)");
    EXPECT_EQ(page.findChild<ZVMacProcess*>()->records().size(), 10);
    EXPECT_EQ(area->column(0).total, 248);
    EXPECT_EQ(area->column(1).total, 16200 + 600);
    ASSERT_TRUE(stats->fileStatistic("T1001.dst"));
    EXPECT_EQ(stats->fileStatistic("T1001.dst")->count, 165 + 8);

    ASSERT_TRUE(peer->pushWorkLog(kA01, QStringLiteral("T1001.dst"), 8, 600));
    ASSERT_TRUE(waitUntil([&] { return text(page, "label_totalProcess") == "256"; }))
        << text(page, "label_totalProcess").toStdString();
    EXPECT_EQ(page.findChild<ZVMacProcess*>()->records().size(), 11);
    EXPECT_EQ(stats->fileStatistic("T1001.dst")->count, 165 + 16);
}
