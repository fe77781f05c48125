// Relays: a result handed to the dispatcher leaves as its signal, unchanged,
// and on the caller's thread when no record work waits (behind record work
// it waits its turn; the ordering tests cover that).
#include <gtest/gtest.h>

#include <QMetaObject>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include "dealcenter_testing.h"
#include "qdealcenter.h"
#include "zvdbsqlite.h"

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

namespace {

class ArrivalProbe : public QObject
{
    Q_OBJECT
public:
    int arrivals = 0;
public slots:
    void note() { ++arrivals; }
};

} // namespace

// Page settings travel through the dispatcher: a relay invoked by name asks
// the settings store, in the order the relays were invoked, and the store
// answers with the dispatcher's own signal.
TEST(DealCenterRelayTest, SettingsRelaysReachTheStoreInOrder)
{
    QDealCenter* center = QDealCenter::instance();
    ZVDBSqlite* store = ZVDBSqlite::instance();
    ASSERT_TRUE(store);

    const QPair<const char*, const char*> saves[] = {
        {"uploadPath", "/relay/first"},  {"uploadPath", "/relay/second"}, // the later save wins
        {"downloadPath", "/relay/down"}, {"downloadPath", ""},            // an empty text is kept as one
        {"QryLogsProcess", "3"},         {"QryLogs2Runtime", "2"},
        {"QryLogPriceEndDate", "2024-05-31"},
    };
    for (const auto& save : saves) {
        ASSERT_TRUE(QMetaObject::invokeMethod(center, "saveKeyAttr", Q_ARG(QString, QString::fromLatin1(save.first)),
                                              Q_ARG(QString, QString::fromLatin1(save.second))));
    }

    struct Load {
        const char* slot;
        const char* signal;
        int argument; // the argument that carries a value saved above
        QVariant expected;
    };
    const Load loads[] = {
        {"loadFilePageCfg", SIGNAL(sLoadFilePageCfgResult(QString, QString, QString)), 0, QStringLiteral("/relay/second")},
        {"loadFilePageCfg", SIGNAL(sLoadFilePageCfgResult(QString, QString, QString)), 1, QStringLiteral("")},
        {"loadLogPageCfg",
         SIGNAL(sLoadLogPageCfgResult(int, int, int, int, int, bool, QString, QString, QString, int, int)), 0, 3},
        {"loadLogPageCfg2", SIGNAL(sLoadLogPageCfg2Result(QVariantList)), 0, QVariant()},
        // Asks the server for the price list too when connected; the page's
        // own settings come in any case.
        {"loadFilePriceCfg", SIGNAL(sLoadFilePriceCfg(QString, QString, bool, bool, bool, QString, QString)), 1,
         QStringLiteral("2024-05-31")},
    };
    for (const Load& load : loads) {
        SCOPED_TRACE(load.slot);
        QSignalSpy spy(center, load.signal);
        ASSERT_TRUE(spy.isValid());
        // The store emits on its own thread; the spy's list is read only once
        // this queued note, connected after the spy, has reached this thread.
        ArrivalProbe probe;
        ASSERT_TRUE(QObject::connect(center, load.signal, &probe, SLOT(note()), Qt::QueuedConnection));
        const bool invoked = QByteArray(load.slot) == "loadFilePriceCfg"
                                 ? QMetaObject::invokeMethod(center, load.slot, Q_ARG(QString, QStringLiteral("admin")))
                                 : QMetaObject::invokeMethod(center, load.slot);
        ASSERT_TRUE(invoked);
        ASSERT_TRUE(dealtest::waitUntil([&] { return probe.arrivals > 0; }));
        ASSERT_EQ(spy.count(), 1);
        const QVariant got = spy.at(0).at(load.argument);
        if (load.expected.isValid()) {
            EXPECT_EQ(got, load.expected);
        } else {
            const QVariantList values = got.toList();
            ASSERT_EQ(values.size(), 14);
            EXPECT_EQ(values.at(3), QVariant(2));
        }
    }

    // Present with an empty text, not absent: the caller's text is replaced.
    QString download = QStringLiteral("untouched");
    store->readKeyAttr(QStringLiteral("downloadPath"), download);
    EXPECT_TRUE(download.isEmpty());
}

#include "test_dealcenter_relays.moc"
