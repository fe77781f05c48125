// Relays: a result handed to the dispatcher leaves as its signal, unchanged,
// and on the caller's thread when no record work waits (behind record work
// it waits its turn; the ordering tests cover that).
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>

#include "dealcenter_testing.h"
#include "qdealcenter.h"

namespace {

struct RelayCase {
    const char* name;
    std::function<void(QDealCenter*)> call;
    const char* signal; // SIGNAL() text
    QVariantList expected;
};

} // namespace

TEST(DealCenterRelayTest, EachRelayEmitsItsSignalUnchanged)
{
    QDealCenter* center = QDealCenter::instance();
    dealtest::RecordingBridge bridge;

    MapDateOeedata oee;
    oee["2024-05-06"].workInterval = 480.0;
    oee["2024-05-06"].macDatas["m-1"].runTime = 3600;

    const QByteArray bytes("\x00\x01\xfe\xff", 4);
    const RelayCase cases[] = {
        {"setModeResult", [](QDealCenter* c) { c->setModeResult("m-1", true, 2, 480, 272); },
         SIGNAL(sSetModeResult(QString, bool, int, int, int)), {"m-1", true, 2, 480, 272}},
        {"updatePage", [](QDealCenter* c) { c->updatePage("m-1", 7); }, SIGNAL(sUpdatePage(QString, int)), {"m-1", 7}},
        {"syncWidgetsAttr", [&](QDealCenter* c) { c->syncWidgetsAttr("m-1", bytes); },
         SIGNAL(sSyncWidgetAttr(QString, QByteArray)), {"m-1", bytes}},
        {"syncImagesAttr", [&](QDealCenter* c) { c->syncImagesAttr("m-2", bytes); },
         SIGNAL(sSyncImageAttr(QString, QByteArray)), {"m-2", bytes}},
        {"syncScreenAttr", [&](QDealCenter* c) { c->syncScreenAttr("m-3", bytes); },
         SIGNAL(sSyncScreen(QString, QByteArray)), {"m-3", bytes}},
        {"updateMacAlarmLogResult",
         [](QDealCenter* c) { c->updateMacAlarmLogResult("m-1", "2024-05-06", {{"E01", 2}}); },
         SIGNAL(sGetMacPageAlarmByDateResult(QString, QString, QMap<QString, int>)),
         {"m-1", "2024-05-06", QVariant::fromValue(QMap<QString, int>{{"E01", 2}})}},
        {"loadOEEDataResult",
         [&](QDealCenter* c) { c->loadOEEDataResult({"m-1"}, "2024-05-01", "2024-05-31", 1, oee); },
         SIGNAL(sLoadOEEDataResult(QStringList, QString, QString, int, MapDateOeedata)),
         {QStringList{"m-1"}, "2024-05-01", "2024-05-31", 1, QVariant()}},
        // The plan answer is prefixed with the program's data folder.
        {"loadPlanInitResult", [](QDealCenter* c) { c->loadPlanInitResult({"2024-05-06"}, {QVariant(3)}); },
         SIGNAL(sLoadPlanInit(QString, QStringList, QVariantList)),
         {"/data/folder/of/test", QStringList{"2024-05-06"}, QVariantList{3}}},
        {"getDatePlanResult", [](QDealCenter* c) { c->getDatePlanResult("2024-05-06", {QVariant("row")}); },
         SIGNAL(sLoadDatePlan(QString, QVariantList)), {"2024-05-06", QVariantList{"row"}}},
    };

    ASSERT_FALSE(center->recordWork()->hasWork());
    for (const RelayCase& relay : cases) {
        SCOPED_TRACE(relay.name);
        QSignalSpy spy(center, relay.signal);
        ASSERT_TRUE(spy.isValid());
        relay.call(center);
        ASSERT_EQ(spy.size(), 1); // nothing waits, so emitted at once on this thread
        const QList<QVariant> args = spy.takeFirst();
        ASSERT_EQ(args.size(), relay.expected.size());
        for (int i = 0; i < args.size(); ++i) {
            if (!relay.expected[i].isValid())
                continue; // compared below
            if (relay.expected[i].userType() == qMetaTypeId<QMap<QString, int>>())
                EXPECT_EQ(args[i].value<MapStringInt>(), relay.expected[i].value<MapStringInt>()) << i;
            else
                EXPECT_EQ(args[i], relay.expected[i]) << i;
        }
        if (QByteArray(relay.name) == "loadOEEDataResult") {
            const MapDateOeedata got = args[4].value<MapDateOeedata>();
            ASSERT_EQ(got.keys(), QStringList{"2024-05-06"});
            EXPECT_EQ(got["2024-05-06"].workInterval, 480.0);
            EXPECT_EQ(got["2024-05-06"].macDatas["m-1"].runTime, 3600);
        }
    }
}
