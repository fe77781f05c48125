// The production log page against the LAN test peer: a query of the
// seeded days over six machines fills all seven tabs through the real
// dispatcher, the summary has a group of several rows in its colour, and
// the end of the query closes the busy dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "dklogtable.h"
#include "peer_fixture.h"
#include "qdealcenter.h"
#include "zvlogservices.h"

namespace {

// The real dispatcher road without the modal busy dialog and without the
// stored choices.
struct PeerServices : ZVLogServices {
    PeerServices() { install(this); }
    ~PeerServices() override { install(nullptr); }
    void saveKeyAttr(const QString&, const QString&) override {}
    void loadLogPageCfg() override {}
    int startBusy(const QString&, const QString&) override { return ++started; }
    void endBusy() override { ++ended; }
    int started = 0;
    int ended = 0;
};

} // namespace

TEST(LogTableAgainstPeer, SeededDaysFillAllSevenTabs)
{
    const LanPeerSeed seed = peertest::loadSeed();
    peertest::PeerOnFreePort peer(seed);
    ASSERT_TRUE(peer.start());
    QDealCenter* center = QDealCenter::instance();
    peertest::login(center, QStringLiteral("admin"), QStringLiteral("Adm1n-peer"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return center->isLoggedIn() && !center->macMap.isEmpty(); }, 10000));

    PeerServices services;
    DKLogTable page;
    page.loadLogPageCfgResult(0, 0, 0, 0, 0, false, QStringLiteral("2024-05-13"), QStringLiteral("2024-05-15"),
                              QString(), 0, 127);
    QStringList uuids;
    for (const char* name : {"A-02", "A-03", "A-04", "C-02", "C-03", "C-04"})
        uuids << seed.uuidOfMachineNamed(name);
    page.queryLogs(uuids);
    ASSERT_EQ(services.started, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return services.ended == 1 && !page.fillPending(); }, 15000));

    for (int i = 0; i < 7; ++i)
        EXPECT_GT(page.tableOf(i)->rowCount(), 0) << "tab " << i;
    // 3 days x 6 machines x 3 runs, grouped per machine, day and file.
    EXPECT_EQ(page.tableOf(1)->rowCount(), 54);
    // One power period per machine and day, two for A-02 on the 14th.
    EXPECT_EQ(page.tableOf(2)->rowCount(), 19);
    // File first: T1001.dst by 赵磊 on A-02..A-04 and 吴涛 on C-02..C-04.
    QTableWidget* summary = page.tableOf(0);
    int largest = 0;
    for (int r = 0; r < summary->rowCount(); ++r)
        if (summary->item(r, 0))
            largest = qMax(largest, summary->rowSpan(r, 0));
    EXPECT_GE(largest, 3);
    EXPECT_EQ(summary->item(0, 0)->background().color(), QColor("#FBCF6C"));
    // Every reason of the production stops, the third without a name.
    QStringList reasons;
    for (int r = 0; r < page.tableOf(6)->rowCount(); ++r)
        reasons << page.tableOf(6)->item(r, 4)->text();
    EXPECT_TRUE(reasons.contains(QStringLiteral("离岗")));
    EXPECT_TRUE(reasons.contains(QStringLiteral("换料")));
    EXPECT_TRUE(reasons.contains(QString()));

    // The count columns of the seeded runs mix four- and five-digit
    // stitches: a header click orders them by value, one way or the other.
    page.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(1);
    QTableWidget* runs = page.tableOf(1);
    for (int column : {3, 4, 7}) { // 文件针数, 底线用量, 加工件数
        QSet<int> directions;
        for (int click = 0; click < 2; ++click) {
            runs->horizontalHeader()->sectionClicked(column);
            int up = 0, down = 0;
            for (int r = 1; r < runs->rowCount(); ++r) {
                const qlonglong a = runs->item(r - 1, column)->text().toLongLong();
                const qlonglong b = runs->item(r, column)->text().toLongLong();
                up += a < b;
                down += a > b;
            }
            EXPECT_TRUE(up == 0 || down == 0) << "column " << column << ": " << up << " up, " << down << " down";
            directions << (up > 0 ? 1 : -1);
        }
        EXPECT_EQ(directions.size(), 2) << "column " << column;
    }

    EXPECT_TRUE(peertest::logout(center, peer.peer()));
}
