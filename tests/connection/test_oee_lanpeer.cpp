// The OEE cache against the LAN test peer: the settings list pushed after
// login fills it, and a confirmed change comes back through the network
// client into the cache before the page's signal arrives.
#include <gtest/gtest.h>

#include <QList>
#include <QObject>
#include <QVariant>

#include <QMetaObject>
#include <QTest>

#include <type_traits>

#include "lanpeer.h"
#include "peer_fixture.h"
#include "qdealcenter.h"

namespace {

using peertest::Received;

// Drives the shared QDealCenter against a peer on a free port, in one test whose steps build on
// each other. Login fills the settings cache, getters and slots then read it, and an added planned
// stop is confirmed and read back. The center comes from instance() and outlives the test, so
// set-up empties its stop items and teardown logs out and clears its content.
class OeeLanPeerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        center = QDealCenter::instance();
        // Must come before login: the test takes a non-empty snapshot as the sign that the
        // settings arrived, so leftovers would end that wait at once.
        center->storeOeeShutItems({});
        ASSERT_TRUE(peerOnPort.start());
    }

    void TearDown() override
    {
        EXPECT_TRUE(peertest::logout(center, peerOnPort.peer()));
        center->contentClear();
    }

    QDealCenter* center = nullptr;
    peertest::PeerOnFreePort peerOnPort;
};

TEST_F(OeeLanPeerTest, PushedSettingsFillTheCacheAndConfirmationsPatchIt)
{
    peertest::login(center, QStringLiteral("admin"), QStringLiteral("Adm1n-peer"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !center->oeeShutItemsSnapshot().isEmpty(); }, 5000));

    // Created before the call, so a signal emitted while the slot is still running is caught too.
    Received init(center, &QDealCenter::sInitOEEUI);
    QMetaObject::invokeMethod(center, "initOEEUI2");
    ASSERT_TRUE(init.wait());
    EXPECT_EQ(init.calls.at(0).at(0).toStringList(), (QStringList{"抛线", "换线调试", "等待物料", "等待模板"}));

    QStringList dates;
    center->getPlanStopDates(dates);
    EXPECT_EQ(dates, QStringList{"2024-05-01"});
    struct Day {
        const char* date;
        QString on;
        QString off;
        // 08:00 to 17:30 is 9.5 hours, hence 570. The -1.0 of the last row equals the start value
        // below, so that row also passes if the outputs are left untouched.
        double minutes;
    } days[] = {
        {"2024-05-20", "08:00:00", "17:30:00", 570.0}, // Monday
        {"2024-05-25", "08:00:00", "12:00:00", 240.0}, // Saturday
        {"2024-04-29", "", "", -1.0},                  // before the first setting
    };
    for (const Day& day : days) {
        QString on, off;
        double minutes = -1.0;
        center->getWorkTime(day.date, on, off, minutes);
        EXPECT_EQ(on, day.on) << day.date;
        EXPECT_EQ(off, day.off) << day.date;
        EXPECT_EQ(minutes, day.minutes) << day.date;
    }

    // A new planned stop: the peer confirms, the cache follows, then the
    // page hears of it.
    const MapIntVariantList weekdays{{2, {"18:00:00", "18:30:00", 30.0}}};
    Received added(center, &QDealCenter::sAddPlanShutItemResult);
    // The Q_ARG type names must match the slot's parameters, otherwise nothing is invoked and the
    // wait below times out.
    QMetaObject::invokeMethod(center, "addPlanShutItem", Q_ARG(QString, "admin"), Q_ARG(QString, "2024-06-01"),
                              Q_ARG(QString, "晚休"), Q_ARG(MapIntVariantList, weekdays),
                              Q_ARG(QStringList, QStringList()));
    ASSERT_TRUE(added.wait());
    EXPECT_EQ(added.calls.at(0).mid(0, 4), (QVariantList{true, true, "晚休", "2024-06-01"}));
    dates.clear();
    center->getPlanStopDates(dates);
    EXPECT_EQ(dates, (QStringList{"2024-05-01", "2024-06-01"}));

    Received stops(center, &QDealCenter::sGetDatePlanStopDatas);
    QMetaObject::invokeMethod(center, "getDatePlanStop", Q_ARG(QString, "2024-06-01"));
    ASSERT_TRUE(stops.wait());
    const QVariantList rows = stops.calls.at(0).at(1).toList();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).toList().value(0).toString(), "晚休");
    EXPECT_EQ(rows.at(0).toList().value(1).value<MapIntVariantList>(), weekdays);
}

} // namespace
