// Lists inside list entries, cut short by the end of the payload. Every
// layout whose entries hold a list of their own is sent whole by its builder
// and then cut at three places: right after a finished record (the record
// count promising more), at an entry boundary inside the last record's
// inner list, and inside an inner entry. Whatever a cut leaves must decode
// like the message that holds exactly the finished parts: finished records
// (also one whose inner list was cut) are delivered, the cut entry is not,
// and the callback fires once.
//
// The messages are built so that one with fewer records or inner entries is
// a byte prefix of one with more: record i and its entry j are made from
// (i, j) alone, and the nested list is the last thing in its record (fields
// after it, where a message has them, are given their neutral values).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "resolver_link.h"

namespace {

using R = ZVProtocolResolver;
using GroupMap = QMap<QString, QStringList>;

// counts[i]: the inner entries of record i. tail: the last record's inner
// list ends with one more entry, an empty text (what a list of texts that
// reads on to the final NUL finds there).
using Send = std::function<void(R&, const std::vector<int>& counts, bool tail)>;

struct NestedLayout {
    const char* name;
    Send send;
    // Bytes of a cut inner entry that are kept: 1 falls inside an entry of
    // several fields. 0: the entries are single texts, which the command's
    // final NUL always ends, so there is no cut inside one.
    int entryCut;
    // Whether a list of texts reads one more (empty) entry from the final
    // NUL when it is cut at an entry boundary.
    bool tailAtBoundary;
    // Bytes of the message after its nested list (sent as neutral values).
    int trailing;
};

QString text(const char* prefix, int i, int j = -1)
{
    return j < 0 ? QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i)
                 : QStringLiteral("%1%2-%3").arg(QLatin1String(prefix)).arg(i).arg(j);
}

QStringList texts(const char* prefix, int i, int count, bool tail)
{
    QStringList list;
    for (int j = 0; j < count; ++j)
        list.append(text(prefix, i, j));
    if (tail)
        list.append(QString());
    return list;
}

// A map of texts to lists of texts: key i holds counts[i] texts.
GroupMap groupMap(const std::vector<int>& counts, bool tail)
{
    GroupMap map;
    for (int i = 0; i < int(counts.size()); ++i)
        map.insert(text("k", i), texts("v", i, counts[i], tail && i + 1 == int(counts.size())));
    return map;
}

user_info groupedUser(int i, int j)
{
    user_info u;
    u.account = text("u", i, j);
    u.name = "n";
    u.password = "p";
    u.permissionValue = 4;
    u.lv1Name = text("G", i);
    u.lv2Name = "S";
    u.mapGroups = GroupMap{{"A", {"x"}}};
    return u;
}

mac_info groupedMac(int i, int j)
{
    mac_info m;
    m.uuid = text("m", i, j);
    m.macName = "n";
    m.state = 1;
    m.ip = "10.0.0.1";
    m.dateTotal = 3;
    m.lv1Name = text("G", i);
    m.lv2Name = "S";
    return m;
}

const NestedLayout kLayouts[] = {
    {"0x0010 group names with their level-2 lists",
        [](R& r, const std::vector<int>& c, bool tail) {
            QStringList names;
            for (int i = 0; i < int(c.size()); ++i)
                names.append(text("k", i));
            r.lanAddGroup(names, groupMap(c, tail));
        },
        0, false, 0},
    {"0x0019 group permissions",
        [](R& r, const std::vector<int>& c, bool tail) { r.lanUpdateUserGroupPermission("acc", groupMap(c, tail)); },
        0, true, 0},
    {"0x001a added user with its group map",
        [](R& r, const std::vector<int>& c, bool tail) {
            user_info u;
            u.account = "acc";
            u.name = "n";
            u.mapGroups = groupMap(c, tail);
            r.lanAddUserResult(u);
        },
        0, true, 0},
    {"0x0031 machines in level-2 groups",
        [](R& r, const std::vector<int>& c, bool) {
            QList<mac_info> macs;
            for (int i = 0; i < int(c.size()); ++i)
                for (int j = 0; j < c[i]; ++j)
                    macs.append(groupedMac(i, j));
            r.lanMacInfo(macs);
        },
        1, false, 0},
    {"0x0035 users in level-2 groups",
        [](R& r, const std::vector<int>& c, bool) {
            QList<user_info> users;
            for (int i = 0; i < int(c.size()); ++i)
                for (int j = 0; j < c[i]; ++j)
                    users.append(groupedUser(i, j));
            r.lanUserInfo(users);
        },
        1, false, 0},
    {"0x0410 stop items with planned stops by date",
        [](R& r, const std::vector<int>& c, bool) {
            QList<oee_shut_item> items;
            for (int i = 0; i < int(c.size()); ++i) {
                oee_shut_item item;
                item.id = i;
                item.name = text("s", i);
                item.dates = QStringList{"2024-03-01"};
                for (int j = 0; j < c[i]; ++j) {
                    oee_plan_shut_data d;
                    d.name = text("p", i, j);
                    d.weekdayValues.insert(0, QVariantList{"08:00", "09:00", 60.0});
                    d.uuids = QStringList{"m1"};
                    item.planShutDatas.insert(text("d", i, j), d);
                }
                items.append(item);
            }
            r.lanOeeShutItemList(items);
        },
        1, false, 0},
    {"0x0418 OEE figures by date and machine",
        [](R& r, const std::vector<int>& c, bool) {
            QMap<QString, oee_date_data> days;
            for (int i = 0; i < int(c.size()); ++i) {
                oee_date_data day;
                day.workOn = "on";
                day.workOff = "off";
                day.workInterval = 30;
                for (int j = 0; j < c[i]; ++j) {
                    oee_mac_data m;
                    m.runTime = 100 + j;
                    m.planShuts.insert("lunch", 30);
                    day.macDatas.insert(text("m", i, j), m);
                }
                days.insert(text("2024-03-0", i + 1), day);
            }
            r.lanLoadOEEDataResult(QStringList{"m1"}, "b", "e", 1, days);
        },
        1, false, 0},
    {"0x041a unplanned stops with their minutes",
        [](R& r, const std::vector<int>& c, bool) {
            QList<QVariant> entries;
            for (int i = 0; i < int(c.size()); ++i) {
                QMap<QString, double> minutes;
                for (int j = 0; j < c[i]; ++j)
                    minutes.insert(text("k", i, j), 1.5 + j);
                entries.append(QVariant(QVariantList{text("e", i), QVariant::fromValue(minutes)}));
            }
            // The second list and the type follow the nested one.
            r.lanQueryDateOEEDataResult(0, QList<QVariant>(), entries, QList<QVariant>());
        },
        1, false, 2 + 4},
    {"0x0701 process statistic by machine",
        [](R& r, const std::vector<int>& c, bool) {
            MapQueryStatistic stat;
            for (int i = 0; i < int(c.size()); ++i) {
                zv_statistic_mac entry;
                entry.macName = text("n", i);
                for (int j = 0; j < c[i]; ++j)
                    entry.items.append(zv_statistic_item{text("f", i, j), j + 1, "op"});
                stat.keys.append(text("k", i));
                stat.statistics.insert(text("k", i), entry);
            }
            r.lanQueryProcessStatisticResponse("ts", stat);
        },
        1, false, 0},
    {"0x0703 process records with their items",
        [](R& r, const std::vector<int>& c, bool) {
            QList<zv_log_process> list;
            for (int i = 0; i < int(c.size()); ++i) {
                zv_log_process p;
                p.macName = text("m", i);
                p.fileName = "f";
                p.processDate = "2024-03-01";
                for (int j = 0; j < c[i]; ++j) {
                    zv_log_process_item item;
                    item.startTime = text("t", i, j);
                    item.processTime = j + 1;
                    p.items.append(item);
                }
                list.append(p);
            }
            r.lanQueryProcessResponse("ts", list);
        },
        1, false, 0},
    {"0x0704 run-time records with their periods",
        [](R& r, const std::vector<int>& c, bool) {
            QList<zv_log_runtime> list;
            for (int i = 0; i < int(c.size()); ++i) {
                zv_log_runtime rt;
                rt.macName = text("m", i);
                rt.ip = "ip";
                rt.date = "d";
                for (int j = 0; j < c[i]; ++j) {
                    zv_log_runtime_item item;
                    item.bootTime = text("b", i, j);
                    item.shutdownTime = "s";
                    item.runTime = j + 1;
                    rt.items.append(item);
                }
                list.append(rt);
            }
            r.lanQueryRuntimeResponse("ts", list);
        },
        1, false, 0},
    {"0x0706 alarm records with their alarms",
        [](R& r, const std::vector<int>& c, bool) {
            QList<zv_log_alarm> list;
            for (int i = 0; i < int(c.size()); ++i) {
                zv_log_alarm a;
                a.macName = text("m", i);
                a.ip = "ip";
                a.alarmDate = "d";
                for (int j = 0; j < c[i]; ++j)
                    a.items.append(alarm_log_info{text("t", i, j), "c", "s", j + 1});
                list.append(a);
            }
            r.lanQueryAlarmResponse("ts", list);
        },
        1, false, 0},
    {"0x0802 App process logs by machine",
        [](R& r, const std::vector<int>& c, bool) {
            QMap<QString, QList<work_log>> logs;
            for (int i = 0; i < int(c.size()); ++i) {
                QList<work_log> list;
                for (int j = 0; j < c[i]; ++j) {
                    work_log w;
                    w.fileName = text("f", i, j);
                    w.startTime = "t";
                    w.seconds = j;
                    w.count = j + 1;
                    w.date = "2024-03-01";
                    list.append(w);
                }
                logs.insert(text("k", i), list);
            }
            r.lanAppQueryProcessLogsResponse(logs);
        },
        1, false, 0},
    {"0x0803 App boot logs by machine",
        [](R& r, const std::vector<int>& c, bool) {
            QMap<QString, QList<boot_record>> logs;
            for (int i = 0; i < int(c.size()); ++i) {
                QList<boot_record> list;
                for (int j = 0; j < c[i]; ++j)
                    list.append(boot_record{text("a", i, j), "b", j, QString(), j + 1});
                logs.insert(text("k", i), list);
            }
            r.lanAppQueryRuntimeLogsResponse(logs);
        },
        1, false, 0},
    {"0x0804 App alarm logs by machine",
        [](R& r, const std::vector<int>& c, bool) {
            QMap<QString, QList<alarm_log_info>> logs;
            for (int i = 0; i < int(c.size()); ++i) {
                QList<alarm_log_info> list;
                for (int j = 0; j < c[i]; ++j)
                    list.append(alarm_log_info{text("t", i, j), "c", "s", j + 1});
                logs.insert(text("k", i), list);
            }
            r.lanAppQueryAlarmLogsResponse(logs);
        },
        1, false, 0},
    {"0x080b price rows of texts",
        [](R& r, const std::vector<int>& c, bool tail) {
            QList<QVariant> rows;
            for (int i = 0; i < int(c.size()); ++i)
                rows.append(QVariant(texts("v", i, c[i], tail && i + 1 == int(c.size()))));
            r.lanQueryFilePriceInfo("ts", rows);
        },
        0, true, 0},
    {"0x1025 workshop rows with their count maps",
        [](R& r, const std::vector<int>& c, bool) {
            QList<QVariant> rows;
            for (int i = 0; i < int(c.size()); ++i) {
                QMap<QString, int> counts;
                for (int j = 0; j < c[i]; ++j)
                    counts.insert(text("k", i, j), j + 1);
                rows.append(QVariant(QVariantList{text("o", i), "d", "m1", "f", 1, 2, 3, QVariant::fromValue(counts)}));
            }
            r.lanInitWorkshopDataResponse(rows);
        },
        1, false, 0},
};

QByteArray commandFor(const NestedLayout& layout, const std::vector<int>& counts, bool tail = false)
{
    Peer sender(4096);
    layout.send(sender.resolver, counts, tail);
    EXPECT_EQ(sender.frames.size(), 1) << layout.name;
    return sender.frames.isEmpty() ? QByteArray() : commandOf(sender.frames.last());
}

// Maps that rows carry inside a QVariant do not compare as QVariants: they
// become lists of [key, value] pairs like every other map.
QVariant comparable(const QVariant& v)
{
    if (v.userType() == qMetaTypeId<QMap<QString, double>>())
        return toV(v.value<QMap<QString, double>>());
    if (v.userType() == qMetaTypeId<QMap<QString, int>>())
        return toV(v.value<QMap<QString, int>>());
    if (v.userType() == QMetaType::QVariantList) {
        QVariantList out;
        for (const QVariant& e : v.toList())
            out.append(comparable(e));
        return out;
    }
    return v;
}

QList<Call> decode(const QByteArray& command)
{
    Peer receiver(4096);
    hookAll(receiver);
    inject(receiver, command);
    for (Call& c : receiver.calls)
        for (QVariant& arg : c.args)
            arg = comparable(arg);
    return receiver.calls;
}

} // namespace

TEST(ResolverNestedListTest, CutPayloadsKeepFinishedRecords)
{
    // Three records of two inner entries each; the second is the one cut,
    // so that the record count still promises one more after it.
    const std::vector<int> whole{2, 2, 2};
    for (const NestedLayout& layout : kLayouts) {
        const QByteArray full = commandFor(layout, whole);
        ASSERT_FALSE(full.isEmpty()) << layout.name;

        struct Cut {
            const char* where;
            std::vector<int> kept; // what the cut command must decode as
            int extra;             // bytes of the next entry kept
            bool tail;
        };
        std::vector<Cut> cuts{
            {"right after a finished record", {2}, 0, false},
            {"inside the inner list, at an entry boundary", {2, 1}, 0, layout.tailAtBoundary},
        };
        if (layout.entryCut > 0)
            cuts.push_back({"inside an inner entry", {2, 1}, layout.entryCut, false});

        for (const Cut& cut : cuts) {
            const QByteArray prefix = commandFor(layout, cut.kept);
            // The prefix command ends with its neutral trailing fields and the
            // final NUL; the cut command is the whole one up to the same place.
            const int at = prefix.size() - 1 - layout.trailing + cut.extra;
            ASSERT_LT(at, full.size() - 1) << layout.name << ": " << cut.where;
            const QByteArray cutCommand = full.left(at) + QByteArray(1, '\0');
            const QList<Call> expected = decode(commandFor(layout, cut.kept, cut.tail));
            const QList<Call> got = decode(cutCommand);
            ASSERT_EQ(expected.size(), 1) << layout.name << ": " << cut.where;
            EXPECT_EQ(got, expected) << layout.name << ": " << cut.where;
            EXPECT_NE(got, decode(full)) << layout.name << ": " << cut.where;
        }
    }
}

// The case as it was first seen: a run-time record whose item list promises
// two items and holds one arrives as one record holding that one item.
TEST(ResolverNestedListTest, RecordWithShortItemListArrives)
{
    Peer peer(2048);
    hookAll(peer);
    const QByteArray item = s("08:00") + s("17:00") + le32(5) + le32(6) + le32(7);
    inject(peer, command(0, 0x0704, s("ts") + hex("0100") + s("m") + s("ip") + s("d") + hex("0200") + item));
    zv_log_runtime rt;
    rt.macName = "m";
    rt.ip = "ip";
    rt.date = "d";
    rt.items.append(zv_log_runtime_item{"08:00", "17:00", 5, 6, 7});
    EXPECT_EQ(peer.calls, (QList<Call>{call("setLanQueryRuntimeResultCB", "ts", QList<zv_log_runtime>{rt})}));
}
