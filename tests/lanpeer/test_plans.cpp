// Machine plans and workshop plan orders: what the loading replies hold and
// what adding, changing and deleting (which have no reply) do to them.
#include <QDate>
#include <QLocale>

#include <algorithm>

#include "lanpeer_fixture.h"
#include "lanpeer_replies.h"

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// A plan row as the client receives it: every column a text.
QVariant planRow(const QString& uuid, const char* mac, const char* file, int count, int produced, int notify)
{
    return QVariantList{uuid, u(mac), u(file), QString::number(count), QString::number(produced), QString::number(notify)};
}

struct PlanCase {
    const char* what;
    std::function<void(ZVProtocolResolver&, const LanPeerSeed&)> change;
    const char* date;
    std::function<QList<QVariant>(const LanPeerSeed&)> rows; // the date's plans after the change
};

QString m(const LanPeerSeed& s, const char* name)
{
    return uuidOf(s, name);
}

// The seeded plans of 2024-05-07; A-01 has produced 72 pieces of its file.
QList<QVariant> seededRows(const LanPeerSeed& s)
{
    return {planRow(m(s, "A-01"), "A-01", "T1002.dst", 120, 72, 80), planRow(m(s, "A-02"), "A-02", "T1001.dst", 100, 0, 0)};
}

const PlanCase kPlanCases[] = {
    {"as seeded", [](ZVProtocolResolver&, const LanPeerSeed&) {}, "2024-05-07", &seededRows},
    {"add for two machines, one plan existing",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) {
            r.lanAddPlan(u("2024-05-07"), u("T1002.dst"), {{m(s, "A-01"), 130}, {m(s, "B-01"), 10}}, 50);
        },
        "2024-05-07",
        [](const LanPeerSeed& s) {
            return QList<QVariant>{planRow(m(s, "A-01"), "A-01", "T1002.dst", 130, 72, 50),
                planRow(m(s, "A-02"), "A-02", "T1001.dst", 100, 0, 0), planRow(m(s, "B-01"), "B-01", "T1002.dst", 10, 0, 50)};
        }},
    {"add with an unknown machine",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) {
            r.lanAddPlan(u("2024-05-07"), u("X.dst"), {{m(s, "B-01"), 10}, {QStringLiteral("nope"), 5}}, 0);
        },
        "2024-05-07", &seededRows},
    {"add with a notify percentage above 100",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanAddPlan(u("2024-05-07"), u("X.dst"), {{m(s, "B-01"), 10}}, 101); },
        "2024-05-07", &seededRows},
    {"add on a day that does not exist",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanAddPlan(u("2024-02-30"), u("X.dst"), {{m(s, "B-01"), 10}}, 0); },
        "2024-02-30", [](const LanPeerSeed&) { return QList<QVariant>{}; }},
    {"change",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanEditPlan(u("2024-05-07"), m(s, "A-01"), u("T1002.dst"), 150, 60); },
        "2024-05-07",
        [](const LanPeerSeed& s) {
            return QList<QVariant>{planRow(m(s, "A-01"), "A-01", "T1002.dst", 150, 72, 60),
                planRow(m(s, "A-02"), "A-02", "T1001.dst", 100, 0, 0)};
        }},
    {"change to a negative count",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanEditPlan(u("2024-05-07"), m(s, "A-01"), u("T1002.dst"), -1, 60); },
        "2024-05-07", &seededRows},
    {"delete",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanDelPlan(u("2024-05-07"), m(s, "A-02"), u("T1001.dst")); },
        "2024-05-07", [](const LanPeerSeed& s) { return QList<QVariant>{seededRows(s).first()}; }},
};

// A workshop start-up row of today as the client receives it; records are
// given by time of day.
QVariant initRow(const char* order, const QString& uuid, const char* file, int notify, int ordered, int produced,
    const QMap<QString, int>& records)
{
    const QString today = QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy-MM-dd"));
    QVariantMap byTime;
    for (auto it = records.cbegin(); it != records.cend(); ++it)
        byTime.insert(today + QLatin1Char(' ') + it.key(), it.value());
    return QVariantList{u(order), today, uuid, u(file), notify, ordered, produced, byTime};
}

} // namespace

TEST_F(PeerTest, MachinePlansFollowTheirChanges)
{
    for (const PlanCase& c : kPlanCases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(restartPeer());
        auto client = loggedInClient(adminAccount());
        client->calls.clear();
        EXPECT_TRUE(repliesTo(*client, [&](ZVProtocolResolver& r) { c.change(r, seed); }).isEmpty());
        EXPECT_EQ(repliesTo(*client, [&](ZVProtocolResolver& r) { r.lanGetDatePlan(u(c.date)); }),
            QList<ClientCall>{clientCall("setLanGetDatePlanResultCB", u(c.date), c.rows(seed))});
    }
}

// Start-up: the days with plans, and today's plans (the seed dates them by
// day offsets, so the demo always has today).
TEST_F(PeerTest, PlanStartUpListsDaysAndTodaysPlans)
{
    auto client = loggedInClient(adminAccount());
    client->calls.clear();
    auto day = [](int offset) { return QLocale::c().toString(QDate::currentDate().addDays(offset), QStringLiteral("yyyy-MM-dd")); };
    QStringList dates{u("2024-05-07"), u("2024-05-08"), day(-1), day(0), day(1), day(2)};
    std::sort(dates.begin(), dates.end());
    EXPECT_EQ(repliesTo(*client, [](ZVProtocolResolver& r) { r.lanInitPlan(); }),
        QList<ClientCall>{clientCall("setLanInitPlanResultCB", dates,
            // Produced: the pieces of the machine's runs of the file today.
            QList<QVariant>{planRow(m(seed, "A-01"), "A-01", "T1002.dst", 100, 15 + 25 + 20, 50),
                planRow(m(seed, "A-02"), "A-02", "T1001.dst", 100, 75, 80),
                planRow(m(seed, "B-01"), "B-01", "T2001.dst", 80, 0, 90),
                planRow(m(seed, "C-01"), "C-01", "T1001.dst", 50, 0, 0),
                planRow(m(seed, "D-01"), "D-01", "T2001.dst", 40, 30 + 20, 0)})});
}

// Workshop orders: start-up rows of today's orders, a date's rows, and
// adding, changing and deleting orders.
TEST_F(PeerTest, WorkshopOrdersFollowTheirChanges)
{
    const QString a01 = m(seed, "A-01");
    const QString a02 = m(seed, "A-02");
    auto client = loggedInClient(adminAccount());
    client->calls.clear();
    const auto ask = [&](const std::function<void(ZVProtocolResolver&)>& send) { return repliesTo(*client, send); };

    // A-01 has two of today's orders for T1001.dst: the first takes its
    // runs oldest first until it has its 120 pieces, the second the rest.
    EXPECT_EQ(ask([](ZVProtocolResolver& r) { r.lanInitWorkshopData(); }),
        QList<ClientCall>{clientCall("setLanInitWorkshopDataResultCB",
            QList<QVariant>{
                initRow("今日订单一", a01, "T1001.dst", 80, 120, 140,
                    {{"08:10:00", 30}, {"09:00:00", 40}, {"10:00:00", 40}, {"11:00:00", 30}}),
                initRow("今日订单一", m(seed, "A-03"), "T1001.dst", 80, 80, 65, {{"08:30:00", 35}, {"10:30:00", 30}}),
                initRow("今日订单一", m(seed, "A-04"), "T1001.dst", 80, 60, 0, {}),
                initRow("今日订单二", a01, "T1001.dst", 0, 50, 25, {{"13:30:00", 25}}),
                initRow("今日订单二", m(seed, "A-05"), "T1001.dst", 0, 40, 12, {{"09:15:00", 12}}),
                initRow("今日订单三", m(seed, "C-01"), "T2001.dst", 60, 100, 70, {{"08:20:00", 40}, {"10:40:00", 30}}),
                initRow("今日订单三", m(seed, "D-01"), "T2001.dst", 60, 80, 50, {{"09:05:00", 30}, {"11:20:00", 20}})})});

    // Today's rows asked by date carry the same counts as the start-up's.
    {
        const QString today = QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy-MM-dd"));
        const QList<ClientCall> got = ask([&](ZVProtocolResolver& r) { r.lanWorkshopQueryPlan(today); });
        ASSERT_EQ(got.size(), 1);
        EXPECT_EQ(got.first().args.at(1).toList(),
            (QVariantList{QVariantList{a01, u("今日订单一"), u("T1001.dst"), 120, 140},
                QVariantList{m(seed, "A-03"), u("今日订单一"), u("T1001.dst"), 80, 65},
                QVariantList{m(seed, "A-04"), u("今日订单一"), u("T1001.dst"), 60, 0},
                QVariantList{a01, u("今日订单二"), u("T1001.dst"), 50, 25},
                QVariantList{m(seed, "A-05"), u("今日订单二"), u("T1001.dst"), 40, 12},
                QVariantList{m(seed, "C-01"), u("今日订单三"), u("T2001.dst"), 100, 70},
                QVariantList{m(seed, "D-01"), u("今日订单三"), u("T2001.dst"), 80, 50}}));
    }

    const QString day = u("2024-05-07");
    const auto rowsOf = [&]() {
        const QList<ClientCall> got = ask([&](ZVProtocolResolver& r) { r.lanWorkshopQueryPlan(day); });
        return got.size() == 1 ? got.first().args.at(1).toList() : QVariantList{QStringLiteral("no single reply")};
    };
    EXPECT_EQ(rowsOf(), (QVariantList{QVariantList{a01, u("订单A"), u("T1002.dst"), 100, 72},
                            QVariantList{a02, u("订单A"), u("T1002.dst"), 60, 0}}));

    // None of these has a reply; the refused ones change nothing.
    EXPECT_TRUE(ask([&](ZVProtocolResolver& r) {
        r.lanWorkshopAddPlan(day, u("订单C"), u("T1001.dst"), {{a02, 5}}, 10);
        r.lanWorkshopAddPlan(day, u("订单A"), u("T1001.dst"), {{a02, 5}}, 10);       // name taken
        r.lanWorkshopAddPlan(day, u("订单D"), u("T1001.dst"), {{u("nope"), 5}}, 10); // unknown machine
        r.lanWorkshopEditPlan(day, u("订单A"), u("订单A2"), u("T1002.dst"), u("T1003.dst"), {{a01, 90}}, 20);
        r.lanWorkshopEditPlan(day, u("订单C"), u("订单A2"), u("T1001.dst"), u("T1001.dst"), {{a01, 1}}, 0); // name taken
        r.lanWorkshopDelPlan(u("2024-05-08"), u("订单B"));
    }).isEmpty());
    EXPECT_EQ(rowsOf(), (QVariantList{QVariantList{a01, u("订单A2"), u("T1003.dst"), 90, 0},
                            QVariantList{a02, u("订单C"), u("T1001.dst"), 5, 0}}));
    EXPECT_EQ(peer->data().orders.size(), 6);
}
