// Robustness sweep over every builder of the resolver: each one's command,
// built with representative arguments, goes back in with both flags, cut at
// every length and mutated at random (seeded, bounded), and with its method id
// swapped for ids that have no handler. Whatever arrives, the resolver must
// neither crash nor read past the command (the sanitizer build checks), and
// it may call at most one callback per command: one that a builder of the
// same id and flag is meant to reach.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QtEndian>

#include <cstdlib>
#include <functional>
#include <random>
#include <utility>

#include "resolver_link.h"

#include "zv_coding.h"
#include "zv_protoiot.h"

namespace {

using R = ZVProtocolResolver;

// ------------------------------------------------------------ sample values
// make(Tag<T>, i) gives the i-th representative value of T: non-empty
// containers of two elements, texts with multi-byte characters and date-like
// texts, numbers wider than a byte.

template <typename T>
struct Tag {
};

// Index 2 is the multi-byte text, and other samples ask for make(Tag<QString>(), 2) when they want
// it. The index wraps at three, so neighbours i and i + 1 always differ, which the map sample
// relies on for its keys.
QString make(Tag<QString>, int i)
{
    static const char* const texts[] = {"2024-05-06", "2024-05-07", "名字 b"};
    return QString::fromUtf8(texts[i % 3]);
}
int make(Tag<int>, int i) { return 3000 + 7 * i; }
bool make(Tag<bool>, int i) { return i % 2 == 0; }
unsigned char make(Tag<unsigned char>, int i) { return static_cast<unsigned char>(2 + i); }
unsigned short make(Tag<unsigned short>, int i) { return static_cast<unsigned short>(640 + i); }
// The top bit is set, so this value turns negative wherever it is read as a signed 32-bit number.
unsigned int make(Tag<unsigned int>, int i) { return 0x80000001u + unsigned(i); }
double make(Tag<double>, int i) { return 1.5 + i; }
QDate make(Tag<QDate>, int i) { return QDate(2024, 5, 6).addDays(i); }

// Binary data rather than text. For i = 0 the bytes run 0x00, 0x11, 0x22 up to 0xff, so zero and
// bytes above 0x7f both occur; for i = 1 the last one wraps from 256 to 0.
QByteArray make(Tag<QByteArray>, int i)
{
    QByteArray bytes(16, '\0');
    for (int k = 0; k < bytes.size(); ++k)
        bytes[k] = char(k * 17 + i);
    return bytes;
}

QStringList make(Tag<QStringList>, int i) { return {make(Tag<QString>(), i), make(Tag<QString>(), i + 1)}; }

// A weekday row: start, end, minutes.
QVariant make(Tag<QVariant>, int i)
{
    return QVariantList{QStringLiteral("08:00"), QStringLiteral("12:00"), 240.0 + i};
}

gntp_user2_power make(Tag<gntp_user2_power>, int i) { return gntp_user2_power::fromUInt(0xfff80001u + unsigned(i)); }

// Map keys: small ints (weekdays, indexes) and texts.
int key(Tag<int>, int i) { return i % 7; }
QString key(Tag<QString>, int i) { return make(Tag<QString>(), i); }

// Recurses into the element type. The overloads for the structs are declared further down, yet the
// call finds them: it depends on T and is looked up again at instantiation, through the namespace
// of Tag. An element type without an overload is a compile error.
template <typename T>
QList<T> make(Tag<QList<T>>, int i)
{
    return {make(Tag<T>(), i), make(Tag<T>(), i + 1)};
}

// The two keys must differ, or the map would shrink to one entry. Both key() overloads ensure it
// for i and i + 1: the number is taken modulo 7 and the text index modulo 3.
template <typename K, typename V>
QMap<K, V> make(Tag<QMap<K, V>>, int i)
{
    return {{key(Tag<K>(), i), make(Tag<V>(), i)}, {key(Tag<K>(), i + 1), make(Tag<V>(), i + 1)}};
}

user_info make(Tag<user_info>, int i)
{
    user_info u;
    u.account = QStringLiteral("u%1").arg(i);
    u.name = make(Tag<QString>(), i + 2);
    u.password = QStringLiteral("pw");
    u.permissionValue = 0x1fc;
    u.isAdmin = i % 2 == 0;
    u.lv1Name = QStringLiteral("A");
    u.lv2Name = QStringLiteral("X");
    u.mapGroups = make(Tag<QMap<QString, QStringList>>(), i);
    return u;
}

operator_user make(Tag<operator_user>, int i)
{
    operator_user o;
    o.user = key(Tag<QString>(), i);
    o.name = QStringLiteral("op");
    o.password = QStringLiteral("pw");
    o.lv1Name = QStringLiteral("A");
    o.lv2Name = QStringLiteral("X");
    o.isLogin = true;
    o.isLimitLogin = i % 2 == 1;
    return o;
}

// Filled by position, like several structs below. The three texts share a type, so if the struct's
// members change places, the values move silently with no compile error; check the order here
// whenever the struct changes.
mac_user_power make(Tag<mac_user_power>, int i)
{
    return mac_user_power{QStringLiteral("m%1").arg(i), QStringLiteral("Machine"), QStringLiteral("u"),
        make(Tag<gntp_user2_power>(), i)};
}

mac_info make(Tag<mac_info>, int i)
{
    mac_info m;
    m.uuid = QStringLiteral("m%1").arg(i);
    m.macName = make(Tag<QString>(), 2);
    m.state = static_cast<unsigned char>(i % 4);
    m.ip = QStringLiteral("10.0.0.7");
    m.lv1Name = QStringLiteral("A");
    m.lv2Name = QStringLiteral("X");
    m.dateTotal = 40 + i;
    return m;
}

// Also fills operatorName, extra1 and extra2, which a 0x070a push leaves out. That has no effect
// on the checks, since the sweep compares the names of the callbacks reached and not their
// arguments.
work_log make(Tag<work_log>, int i)
{
    work_log w;
    w.fileName = QStringLiteral("f%1.dst").arg(i);
    w.startTime = QStringLiteral("2024-05-06 08:00:00");
    w.seconds = 3600 + i;
    w.count = 12;
    w.operatorName = make(Tag<QString>(), 2);
    w.extra1 = 5;
    w.extra2 = 6;
    w.date = QStringLiteral("2024-05-06");
    return w;
}

oee_process_data make(Tag<oee_process_data>, int i)
{
    oee_process_data d;
    d.processTime = 1.5 + i;
    d.value2 = 7;
    d.value3 = 2;
    return d;
}

zv_log_process_item make(Tag<zv_log_process_item>, int i)
{
    return zv_log_process_item{QStringLiteral("08:00:00"), 60 + i, 2, 3000, 4, 15, 5, 6};
}

zv_log_process make(Tag<zv_log_process>, int i)
{
    return zv_log_process{QStringLiteral("s1"), QStringLiteral("M%1").arg(i), QStringLiteral("s2"),
        QStringLiteral("2024-05-06"), QStringLiteral("a.dst"), make(Tag<QList<zv_log_process_item>>(), i)};
}

zv_log_runtime_item make(Tag<zv_log_runtime_item>, int i)
{
    return zv_log_runtime_item{QStringLiteral("08:00:00"), QStringLiteral("17:00:00"), 32400 + i, 20000, 60};
}

zv_log_runtime make(Tag<zv_log_runtime>, int i)
{
    return zv_log_runtime{QStringLiteral("M%1").arg(i), QStringLiteral("10.0.0.7"), QStringLiteral("2024-05-06"),
        make(Tag<QList<zv_log_runtime_item>>(), i)};
}

alarm_log_info make(Tag<alarm_log_info>, int i)
{
    return alarm_log_info{QStringLiteral("08:00:00"), make(Tag<QString>(), 2), QStringLiteral("08:05:00"), 300 + i};
}

zv_log_alarm make(Tag<zv_log_alarm>, int i)
{
    return zv_log_alarm{QStringLiteral("M%1").arg(i), QStringLiteral("10.0.0.7"), QStringLiteral("2024-05-06"),
        make(Tag<QList<alarm_log_info>>(), i)};
}

zv_abnormal_info make(Tag<zv_abnormal_info>, int i)
{
    return zv_abnormal_info{QStringLiteral("2024-05-06"), QStringLiteral("x"), QStringLiteral("M%1").arg(i),
        QStringLiteral("s"), QStringLiteral("thread"), QStringLiteral("08:00:00"), QStringLiteral("08:01:00"),
        QStringLiteral("08:02:00"), 120 + i};
}

zv_log_processstop make(Tag<zv_log_processstop>, int i)
{
    return zv_log_processstop{QStringLiteral("M%1").arg(i), QStringLiteral("x"), 1 + i % 2, QStringLiteral("08:00:00"),
        QStringLiteral("08:10:00"), 600};
}

// 08:00 to 17:00 is 9 hours, or 32400 seconds, which even samples state. Odd ones state 0 with the
// same times, so a list of two has both a filled and a zero duration.
zv_log_shutdown make(Tag<zv_log_shutdown>, int i)
{
    return zv_log_shutdown{QStringLiteral("M%1").arg(i), QStringLiteral("10.0.0.7"),
        QStringLiteral("2024-05-06 08:00:00"), QStringLiteral("2024-05-06 17:00:00"), i % 2 ? 0 : 32400};
}

zv_log_process_detail make(Tag<zv_log_process_detail>, int i)
{
    zv_log_process_detail d;
    d.extraText = QStringLiteral("x");
    d.macName = QStringLiteral("M%1").arg(i);
    d.fileName = QStringLiteral("a.dst");
    d.processDate = QStringLiteral("2024-05-06");
    d.fileStitches = 3000;
    d.bobbinUsage = 2;
    d.pieceCount = 4;
    d.processTime = 61;
    d.completedStitches = 2999;
    d.stitchLength = 2.5;
    d.operatorName = make(Tag<QString>(), 2);
    d.pauseTime = 1000;
    d.actualProcessTime = 60;
    d.startTime = QStringLiteral("2024-05-06 08:00:00");
    d.standbyTime = 5;
    d.standbyMarked = i % 2 == 0;
    return d;
}

zv_log_runtime_info make(Tag<zv_log_runtime_info>, int i)
{
    return zv_log_runtime_info{QStringLiteral("2024-05-06"), QStringLiteral("x"), QStringLiteral("M%1").arg(i),
        QStringLiteral("08:00:00"), QStringLiteral("17:00:00"), 32400, 20000, 60};
}

zv_log_alarm_info make(Tag<zv_log_alarm_info>, int i)
{
    return zv_log_alarm_info{QStringLiteral("2024-05-06"), QStringLiteral("x"), QStringLiteral("M%1").arg(i),
        make(Tag<QString>(), 2), QStringLiteral("2024-05-06 08:00:00"), QStringLiteral("2024-05-06 08:05:00"), 300};
}

boot_record make(Tag<boot_record>, int i)
{
    return boot_record{QStringLiteral("a"), QStringLiteral("b"), 5 + i, QString(), 6};
}

zv_statistic_item make(Tag<zv_statistic_item>, int i)
{
    return zv_statistic_item{QStringLiteral("f%1.dst").arg(i), 12, make(Tag<QString>(), 2)};
}

zv_statistic_mac make(Tag<zv_statistic_mac>, int i)
{
    return zv_statistic_mac{QStringLiteral("M%1").arg(i), make(Tag<QList<zv_statistic_item>>(), i)};
}

// The key list is taken from the map after the map is filled, so each key has an entry. The sender
// goes by the key list; an empty one would send no entries and leave the cuts and edits little to
// work on.
MapQueryStatistic make(Tag<MapQueryStatistic>, int i)
{
    MapQueryStatistic s;
    s.statistics = make(Tag<QMap<QString, zv_statistic_mac>>(), i);
    s.keys = s.statistics.keys();
    return s;
}

oee_worktime_item make(Tag<oee_worktime_item>, int i)
{
    return oee_worktime_item{480.0 + i, QStringLiteral("08:00"), QStringLiteral("17:00")};
}

// A plain function wins over the QMap template, which would give each key a list of two whole
// rows. Here the value of a key is one row itself, the two texts and the minutes of
// make(Tag<QVariant>). Keys 0 and 6 are the two ends of the range that key() yields.
QMap<int, QList<QVariant>> make(Tag<QMap<int, QList<QVariant>>>, int i)
{
    return {{0, make(Tag<QVariant>(), i).toList()}, {6, make(Tag<QVariant>(), i + 1).toList()}};
}

oee_plan_shut_data make(Tag<oee_plan_shut_data>, int i)
{
    return oee_plan_shut_data{
        QStringLiteral("lunch"), make(Tag<QMap<int, QList<QVariant>>>(), i), make(Tag<QStringList>(), i)};
}

// type stays within 0 to 2. The two maps hold nested samples: a plan in planShutDatas has a map of
// rows of its own, so one item covers several levels.
oee_shut_item make(Tag<oee_shut_item>, int i)
{
    oee_shut_item s;
    s.type = i % 3;
    s.id = i;
    s.name = make(Tag<QString>(), 2);
    s.dates = QStringList{QStringLiteral("2024-05-06"), QStringLiteral("2024-05-07")};
    s.workTimes = make(Tag<QMap<QString, oee_worktime_item>>(), i);
    s.planShutDatas = make(Tag<QMap<QString, oee_plan_shut_data>>(), i);
    return s;
}

oee_plan_out_shut_value make(Tag<oee_plan_out_shut_value>, int i)
{
    return oee_plan_out_shut_value{QStringLiteral("idle%1").arg(i), 60 + i};
}

oee_mac_data make(Tag<oee_mac_data>, int i)
{
    oee_mac_data d;
    d.processDatas = make(Tag<QMap<QString, oee_process_data>>(), i);
    d.planOutShuts = make(Tag<QList<oee_plan_out_shut_value>>(), i);
    d.planShuts = make(Tag<QMap<QString, double>>(), i);
    d.runTime = 3600 + i;
    return d;
}

// Holds two machines, each with two entries in processDatas, planOutShuts and planShuts. A cut or
// an edit can thus hit the middle of a container within a container, with further fields still due
// after it.
oee_date_data make(Tag<oee_date_data>, int i)
{
    oee_date_data d;
    d.macDatas = make(Tag<QMap<QString, oee_mac_data>>(), i);
    d.workOn = QStringLiteral("2024-05-06 08:00:00");
    d.workOff = QStringLiteral("2024-05-06 17:00:00");
    d.workInterval = 480;
    return d;
}

template <typename... A, std::size_t... I>
void callWithSamples(R& r, void (R::*fn)(A...), std::index_sequence<I...>)
{
    (r.*fn)(make(Tag<std::decay_t<A>>(), int(I))...);
}

// A builder called with the sample value of each of its parameter types.
template <typename... A>
std::function<void(R&)> withSamples(void (R::*fn)(A...))
{
    // The member pointer is kept by value, so the result can be stored in the table and run later
    // on any resolver. Its type supplies the parameter list, which works only for a builder that
    // is not overloaded.
    return [fn](R& r) { callWithSamples(r, fn, std::index_sequence_for<A...>()); };
}

QVariant row(const QVariantList& columns)
{
    return QVariant(columns);
}

// ------------------------------------------------------------- the builders

struct BuilderRow {
    quint16 method;
    quint8 flag; // the flag the builder sends with
    const char* builder;
    const char* callback; // the setter whose callback the command reaches
    std::function<void(R&)> send;
};

// The builder is named once and becomes both the text for messages and the member pointer. The
// setter becomes a text only, so a misspelt one compiles and shows up when
// ValidCommandsReachTheirOwnCallback compares names.
#define SAMPLE(method, flag, builder, setter) BuilderRow{method, flag, #builder, #setter, withSamples(&R::builder)}
// For builders that the generic samples cannot serve, such as those taking rows with fixed
// columns. The arguments are pasted into the lambda's call, where braces convert to the builder's
// parameter types, and [=] copies the row variables they mention. The variadic part is needed
// because braces do not protect commas from the preprocessor.
#define CUSTOM(method, flag, builder, setter, ...) \
    BuilderRow{method, flag, #builder, #setter, [=](R& r) { r.builder(__VA_ARGS__); }}

// Built on first use and shared by all tests. Row order has an effect on MutatedCommands, which
// hands out its seeds in this order: a row put in the middle gives every later row different
// edits.
const QList<BuilderRow>& builders()
{
    static const QList<BuilderRow> rows = [] {
        using CountMap = QMap<QString, int>;
        using Minutes = QMap<QString, double>;
        const QVariant planRow = row({"m1", "Machine", "a.dst", "100", "3", "80"});
        const QVariant workshopInitRow
            = row({"order", "2024-05-06", "m1", "a.dst", 3, 100, 7, QVariant::fromValue(CountMap{{"k", 9}, {"l", -1}})});
        const QVariant workshopQueryRow = row({"order", "m1", "a.dst", 100, 3});
        const QVariant runTimeRow = row({"m1", "2024-05-06", 120});
        const QVariant oeeRow = row({"", "Shop", "Line 1", "M1", 12, 2.5, 0.25, 3600, 60, 480});
        // The map has to go through QVariant::fromValue, as QVariant has no constructor for a map
        // of doubles. The same holds for the CountMap column of the workshop row.
        const QVariant stopEntry = row({"cur", QVariant::fromValue(Minutes{{"idle", 1.5}, {"material", 20}})});
        // The 0x050b row passes the size of this array, 14, together with the array itself.
        // Generic samples would pair their 16 bytes with an unrelated length.
        const QByteArray content("hello, machine");

        // The flag column states what the builder puts on the wire, and its name does not decide
        // that: 0x0703 to 0x0708 are called responses and go out with flag 0. The setter in a row
        // is the one whose callback must be reached for that id and flag together.
        return QList<BuilderRow>{
            // login and logout
            SAMPLE(0x0000, 0, lanLogin, setLanLoginCB),
            SAMPLE(0x0000, 1, lanLoginResult, setLanLoginResultCB),
            SAMPLE(0x0002, 0, lanLogout, setLanLogoutCB),
            // groups
            SAMPLE(0x0010, 0, lanAddGroup, setLanAddGroupCB),
            SAMPLE(0x0010, 1, lanAddGroupResponse, setLanAddGroupResultCB),
            SAMPLE(0x0011, 1, lanRemoveLv1GroupResponse, setLanRemoveLv1GroupResultCB),
            SAMPLE(0x0012, 1, lanRemoveLv2GroupResponse, setLanRemoveLv2GroupResultCB),
            SAMPLE(0x0013, 1, lanUpdateLv1GroupResponse, setLanUpdateLv1GroupResultCB),
            SAMPLE(0x0014, 1, lanUpdateLv2GroupResponse, setLanUpdateLv2GroupResultCB),
            SAMPLE(0x0015, 1, lanSortGroupResponse, setLanSortGroupResultCB),
            SAMPLE(0x0016, 0, lanSortItem, setLanSortItemCB),
            SAMPLE(0x0016, 1, lanSortItemResponse, setLanSortItemResultCB),
            SAMPLE(0x0037, 0, lanMoveUserToGroup, setLanMoveUserToGroupCB),
            SAMPLE(0x0037, 1, lanMoveUserToGroupResponse, setLanMoveUserToGroupResultCB),
            SAMPLE(0x0038, 0, lanMoveMacToGroup, setLanMoveMacToGroupCB),
            SAMPLE(0x0038, 1, lanMoveMacToGroupResponse, setLanMoveMacToGroupResultCB),
            SAMPLE(0x0039, 0, lanMoveOperatorToGroup, setLanMoveOperatorToGroupCB),
            SAMPLE(0x0039, 1, lanMoveOperatorToGroupResponse, setLanMoveOperatorToGroupResultCB),
            // users and operators
            SAMPLE(0x0017, 0, lanUpdateClient, setLanUpdateClientCB),
            SAMPLE(0x0017, 1, lanUpdateClientResponse, setLanUpdateClientResultCB),
            SAMPLE(0x0018, 0, lanUpdateUserPermission, setLanUpdateUserPermissionCB),
            SAMPLE(0x0018, 1, lanUpdateUserPermissionResponse, setLanUpdateUserPermissionResultCB),
            SAMPLE(0x0019, 0, lanUpdateUserGroupPermission, setLanUpdateUserGroupPermissionCB),
            SAMPLE(0x0019, 1, lanUpdateUserGroupPermissionResponse, setLanUpdateUserGroupPermissionResultCB),
            SAMPLE(0x001a, 0, lanAddUser, setLanAddUserCB),
            SAMPLE(0x001a, 1, lanAddUserResult, setLanAddUserResultCB),
            SAMPLE(0x001b, 0, lanDeleteUser, setLanDeleteUserCB),
            SAMPLE(0x001b, 1, lanDeleteUserResponse, setLanDeleteUserResultCB),
            SAMPLE(0x001c, 0, lanAddOperatorUser, setLanAddOperatorUserCB),
            SAMPLE(0x001c, 1, lanAddOperatorUserResponse, setLanAddOperatorUserResultCB),
            CUSTOM(0x001d, 0, lanAddOperatorUsers, setLanAddOperatorUsersCB,
                {row({"op1", "One", "pw", "A", "X"}), row({"op2", "Two", "pw", "A", "Y"})}),
            CUSTOM(0x001d, 1, lanAddOperatorUsersResponse, setLanAddOperatorUsersResultCB, true,
                {row({"op1", "One", "pw", "A", "X"}), row({"op2", "Two", "pw", "A", "Y"})}),
            SAMPLE(0x001e, 0, lanUpdateOperator, setLanUpdateOperatorCB),
            SAMPLE(0x001e, 1, lanUpdateOperatorResponse, setLanUpdateOperatorResultCB),
            SAMPLE(0x001f, 1, lanUpdateOperatorUserLoginResponse, setLanUpdateOperatorUserLoginResultCB),
            SAMPLE(0x0020, 0, lanDeleteOperatorUser, setLanDeleteOperatorUserCB),
            SAMPLE(0x0020, 1, lanDeleteOperatorUserResponse, setLanDeleteOperatorUserResultCB),
            SAMPLE(0x0035, 0, lanUserInfo, setLanUserInfoCB),
            SAMPLE(0x0036, 0, lanOperatorUserInfo, setLanOperatorUserInfoCB),
            // machine rights
            SAMPLE(0x1010, 0, lanQueryPermission, setLanQueryPermissionCB),
            SAMPLE(0x1010, 1, lanQueryPermissionResult, setLanQueryPermissionResultCB),
            SAMPLE(0x1011, 0, lanAddPermission, setLanAddPermissionCB),
            SAMPLE(0x1012, 0, lanEditPermission, setLanEditPermissionCB),
            SAMPLE(0x1013, 0, lanDelPermission, setLanDelPermissionCB),
            SAMPLE(0x1014, 0, lanSetPermissionResult, setLanSetPermissionResultCB),
            // file prices
            SAMPLE(0x0807, 0, lanLoadFilePrice, setLanLoadFilePriceCB),
            SAMPLE(0x0807, 1, lanLoadFilePriceResult, setLanLoadFilePriceResultCB),
            SAMPLE(0x0808, 0, lanAddFilePrice, setLanAddFilePriceCB),
            SAMPLE(0x0808, 1, lanAddFilePriceResult, setLanAddFilePriceResultCB),
            SAMPLE(0x0809, 0, lanUpdateFilePrice, setLanUpdateFilePriceCB),
            SAMPLE(0x0809, 1, lanUpdateFilePriceResult, setLanUpdateFilePriceResultCB),
            SAMPLE(0x080a, 0, lanDeleteFilePrice, setLanDeleteFilePriceCB),
            SAMPLE(0x080a, 1, lanDeleteFilePriceResult, setLanDeleteFilePriceResultCB),
            CUSTOM(0x080b, 0, lanQueryFilePriceInfo, setLanQueryFilePriceInfoCB, "ts",
                {QVariant(QStringList{"f1", "op", "2024-05-06", "12"}), QVariant(QStringList{"f2", "", "x"})}),
            SAMPLE(0x080c, 0, lanQueryFilePrice, setLanQueryFilePriceCB),
            SAMPLE(0x080c, 1, lanQueryFilePriceResult, setLanQueryFilePriceResultCB),
            SAMPLE(0x080d, 0, lanAddFilePrices, setLanAddFilePricesCB),
            SAMPLE(0x080d, 1, lanAddFilePricesResult, setLanAddFilePricesResultCB),
            // machines
            SAMPLE(0x0021, 1, lanUpdateMacPlanResponse, setLanUpdateMacPlanResultCB),
            SAMPLE(0x0030, 1, lanAddNewMacResponse, setLanAddNewMacResultCB),
            SAMPLE(0x0031, 0, lanMacInfo, setLanMacInfoCB),
            SAMPLE(0x0031, 1, lanMacInfoResponse, setLanMacInfoResultCB),
            SAMPLE(0x0032, 1, lanMacUpdateAxisSpeedResponse, setLanMacUpdateAxisSpeedResultCB),
            SAMPLE(0x0033, 1, lanMacUpdateBobbinThreadResponse, setLanMacUpdateBobbinThreadResultCB),
            SAMPLE(0x0230, 1, lanMacRunTimeResponse, setLanMacRunTimeResultCB),
            SAMPLE(0x0402, 0, lanEditMac, setLanEditMacCB),
            SAMPLE(0x0403, 0, lanDeleteMac, setLanDeleteMacCB),
            SAMPLE(0x0403, 1, lanDeleteMacResponse, setLanDeleteMacResultCB),
            SAMPLE(0x0404, 1, lanMacStateResponse, setLanMacStateResultCB),
            SAMPLE(0x0406, 1, lanMacLoginResponse, setLanMacLoginResultCB),
            SAMPLE(0x0407, 0, lanMacWorkLog, setLanMacWorkLogCB),
            SAMPLE(0x0407, 1, lanMacWorkLogResponse, setLanMacWorkLogResultCB),
            SAMPLE(0x0408, 1, lanMacAbnormalResponse, setLanMacAbnormalResultCB),
            SAMPLE(0x0409, 1, lanMacAlarmLogResponse, setLanMacAlarmLogResultCB),
            SAMPLE(0x040a, 0, lanMacDateTotal, setLanMacDateTotalCB),
            // plans and workshop plan orders
            SAMPLE(0x1020, 0, lanInitPlan, setLanInitPlanCB),
            CUSTOM(0x1020, 1, lanInitPlanResponse, setLanInitPlanResultCB, {"2024-05-06", "2024-05-07"},
                {planRow, row({"m2", "Machine 2", "b.dst", "5", "0", "0"})}),
            SAMPLE(0x1021, 0, lanAddPlan, setLanAddPlanCB),
            SAMPLE(0x1022, 0, lanEditPlan, setLanEditPlanCB),
            SAMPLE(0x1023, 0, lanDelPlan, setLanDelPlanCB),
            SAMPLE(0x1024, 0, lanGetDatePlan, setLanGetDatePlanCB),
            CUSTOM(0x1024, 1, lanGetDatePlanResponse, setLanGetDatePlanResultCB, "2024-05-06", {planRow, planRow}),
            SAMPLE(0x1025, 0, lanInitWorkshopData, setLanInitWorkshopDataCB),
            CUSTOM(0x1025, 1, lanInitWorkshopDataResponse, setLanInitWorkshopDataResultCB,
                {workshopInitRow, row({"o2", "2024-05-07", "m2", "b.dst", -1, 0, 0, QVariant::fromValue(CountMap())})}),
            SAMPLE(0x1026, 0, lanWorkshopQueryPlan, setLanWorkshopQueryPlanCB),
            CUSTOM(0x1026, 1, lanWorkshopQueryPlanResult, setLanWorkshopQueryPlanResultCB, "2024-05-06",
                {workshopQueryRow, row({"o2", "m2", "b.dst", -1, 0})}),
            SAMPLE(0x1027, 0, lanWorkshopAddPlan, setLanWorkshopAddPlanCB),
            SAMPLE(0x1028, 0, lanWorkshopEditPlan, setLanWorkshopEditPlanCB),
            SAMPLE(0x1029, 0, lanWorkshopDelPlan, setLanWorkshopDelPlanCB),
            // OEE settings and figures
            SAMPLE(0x0410, 0, lanOeeShutItemList, setLanOeeShutItemCB),
            SAMPLE(0x0411, 0, lanAddPlanShutItem, setLanAddPlanShutItemCB),
            SAMPLE(0x0411, 1, lanAddPlanShutItemResponse, setLanAddPlanShutItemResultCB),
            SAMPLE(0x0412, 0, lanEditPlanShutItem, setLanEditPlanShutItemCB),
            SAMPLE(0x0412, 1, lanEditPlanShutItemResponse, setLanEditPlanShutItemResultCB),
            SAMPLE(0x0413, 0, lanDelPlanShutItem, setLanDelPlanShutItemCB),
            SAMPLE(0x0413, 1, lanDelPlanShutItemResponse, setLanDelPlanShutItemResultCB),
            SAMPLE(0x0414, 0, lanDelPlanShutByDate, setLanDelPlanShutByDateCB),
            SAMPLE(0x0414, 1, lanDelPlanShutByDateResponse, setLanDelPlanShutByDateResultCB),
            SAMPLE(0x0415, 0, lanEditPlanWorkTime, setLanEditPlanWorkTimeCB),
            SAMPLE(0x0415, 1, lanEditPlanWorkTimeResponse, setLanEditPlanWorkTimeResultCB),
            SAMPLE(0x0416, 0, lanDelPlanWorkTime, setLanDelPlanWorkTimeCB),
            SAMPLE(0x0416, 1, lanDelPlanWorkTimeResponse, setLanDelPlanWorkTimeResultCB),
            SAMPLE(0x0417, 0, lanEditPlanOutShutItem, setLanEditPlanOutShutItemCB),
            SAMPLE(0x0417, 1, lanEditPlanOutShutItemResponse, setLanEditPlanOutShutItemResultCB),
            SAMPLE(0x0418, 0, lanLoadOEEData, setLanLoadOEEDataCB),
            SAMPLE(0x0418, 1, lanLoadOEEDataResult, setLanLoadOEEDataResultCB),
            CUSTOM(0x0419, 1, lanUpdateOEEMacRunTimeResult, setLanUpdateOEEMacRunTimeResultCB,
                {runTimeRow, row({"m2", "2024-05-07", -1})}),
            SAMPLE(0x041a, 0, lanQueryDateOEEData, setLanQueryDateOEEDataCB),
            CUSTOM(0x041a, 1, lanQueryDateOEEDataResult, setLanQueryDateOEEDataResultCB, 5, {oeeRow, oeeRow},
                {stopEntry}, {stopEntry, row({"2024-05", QVariant::fromValue(Minutes{{"idle", 3}})})}),
            // machine files
            SAMPLE(0x0500, 0, lanMacFiles, setLanMacFilesCB),
            SAMPLE(0x0500, 1, lanMacFilesResponse, setLanMacFilesResultCB),
            SAMPLE(0x0501, 0, lanMacRenameFile, setLanMacRenameFileCB),
            SAMPLE(0x0501, 1, lanMacRenameFileResponse, setLanMacRenameFileResultCB),
            SAMPLE(0x0502, 0, lanMacExecuteFile, setLanMacExecuteFileCB),
            SAMPLE(0x0502, 1, lanMacExecuteFileResponse, setLanMacExecuteFileResultCB),
            SAMPLE(0x0503, 0, lanMacDeleteFile, setLanMacDeleteFileCB),
            SAMPLE(0x0503, 1, lanMacDeleteFileResponse, setLanMacDeleteFileResultCB),
            SAMPLE(0x0504, 0, lanLoadSharedFiles, setLanLoadSharedFilesCB),
            SAMPLE(0x0504, 1, lanLoadSharedFilesResponse, setLanLoadSharedFilesResultCB),
            SAMPLE(0x0505, 0, lanDownloadSharedFiles, setLanDownloadSharedFilesCB),
            SAMPLE(0x0506, 0, lanMacTsfExchangeFile, setLanMacTsfExchangeFileCB),
            SAMPLE(0x0507, 0, lanMacTsfFileAddTask, setLanMacTsfFileAddTaskCB),
            SAMPLE(0x0507, 1, lanMacTsfFileAddTaskUi, setLanMacTsfFileAddTaskUiCB),
            // file transfer
            SAMPLE(0x0508, 0, lanMacTsfFileTaskStart, setLanMacTsfFileTaskStartCB),
            SAMPLE(0x0509, 0, lanMacTsfFileTaskBegin, setLanMacTsfFileTaskBeginCB),
            SAMPLE(0x050a, 1, lanMacTsfFileBeginResponse, setLanMacTsfFileBeginResultCB),
            CUSTOM(0x050b, 0, lanMacTsfFileContent, setLanMacTsfFileContentCB, 7, 100, 10, content.size(),
                make(Tag<QByteArray>(), 0), content),
            SAMPLE(0x050b, 1, lanMacTsfFileContentResponse, setLanMacTsfFileContentResultCB),
            SAMPLE(0x050c, 0, lanMacTsfFileClose, setLanMacTsfFileCloseCB),
            SAMPLE(0x050d, 0, lanMacTsfFileEnd, setLanMacTsfFileEndCB),
            SAMPLE(0x050e, 1, lanMacTsfFilePercent, setLanMacTsfFilePercentCB),
            SAMPLE(0x050f, 0, lanMacTsfFileSpeed, setLanMacTsfFileSpeedCB),
            SAMPLE(0x0510, 0, lanMacTsfFilePause, setLanMacTsfFilePauseCB),
            SAMPLE(0x0511, 0, lanMacTsfFileResume, setLanMacTsfFileResumeCB),
            SAMPLE(0x0512, 0, lanMacTsfFileCancel, setLanMacTsfFileCancelCB),
            // remote screen
            SAMPLE(0x0601, 0, lanRemoteSetMode, setLanRemoteSetModeCB),
            SAMPLE(0x0601, 1, lanRemoteSetModeResponse, setLanRemoteSetModeResultCB),
            SAMPLE(0x0602, 0, lanRemoteScreenTouch, setLanRemoteScreenTouchCB),
            SAMPLE(0x0603, 1, lanRemoteUpdatePageResponse, setLanRemoteUpdatePageResultCB),
            SAMPLE(0x0604, 1, lanRemoteUpdateAttrResponse, setLanRemoteUpdateAttrResultCB),
            SAMPLE(0x0605, 1, lanRemoteUpdateImageResponse, setLanRemoteUpdateImageResultCB),
            SAMPLE(0x0606, 1, lanRemoteUpdateScreenResponse, setLanRemoteUpdateScreenResultCB),
            // log queries
            SAMPLE(0x0702, 0, lanQueryLogsByFilter, setLanQueryLogsByFilterCB),
            SAMPLE(0x0703, 0, lanQueryProcessResponse, setLanQueryProcessResultCB),
            SAMPLE(0x0704, 0, lanQueryRuntimeResponse, setLanQueryRuntimeResultCB),
            SAMPLE(0x0705, 0, lanQueryAbnormalResponse, setLanQueryAbnormalResultCB),
            SAMPLE(0x0706, 0, lanQueryAlarmResponse, setLanQueryAlarmResultCB),
            SAMPLE(0x0707, 0, lanQueryProcessStopResponse, setLanQueryProcessStopResultCB),
            SAMPLE(0x0708, 0, lanQueryShutdownResponse, setLanQueryShutdownResultCB),
            SAMPLE(0x0709, 0, lanQueryLog, setLanQueryLogCB),
            SAMPLE(0x0709, 1, lanQueryLogResponse, setLanQueryLogResultCB),
            SAMPLE(0x070c, 0, lanQueryLog2, setLanQueryLog2CB),
            SAMPLE(0x070d, 0, lanQueryProcess2Result, setLanQueryProcess2ResultCB),
            SAMPLE(0x070e, 0, lanQueryRuntime2Result, setLanQueryRuntime2ResultCB),
            SAMPLE(0x070f, 0, lanQueryAbnormal2Result, setLanQueryAbnormal2ResultCB),
            SAMPLE(0x0710, 0, lanQueryAlarm2Result, setLanQueryAlarm2ResultCB),
            // App queries: 0x0802 to 0x0804 ask with flag 1 and answer with flag 0
            SAMPLE(0x0801, 0, lanAppLoadSharedFiles, setLanAppLoadSharedFilesCB),
            SAMPLE(0x0801, 1, lanAppLoadSharedFilesResult, setLanAppLoadSharedFilesResultCB),
            SAMPLE(0x0802, 1, lanAppQueryProcessLogs, setLanAppQueryProcessLogsCB),
            SAMPLE(0x0802, 0, lanAppQueryProcessLogsResponse, setLanAppQueryProcessLogsResultCB),
            SAMPLE(0x0803, 1, lanAppQueryRuntimeLogs, setLanAppQueryRuntimeLogsCB),
            SAMPLE(0x0803, 0, lanAppQueryRuntimeLogsResponse, setLanAppQueryRuntimeLogsResultCB),
            SAMPLE(0x0804, 1, lanAppQueryAlarmLogs, setLanAppQueryAlarmLogsCB),
            SAMPLE(0x0804, 0, lanAppQueryAlarmLogsResponse, setLanAppQueryAlarmLogsResultCB),
            // statistics and machine days
            SAMPLE(0x0700, 0, lanQueryMacDatas, setLanQueryMacDatasCB),
            SAMPLE(0x0701, 0, lanQueryProcessStatisticResponse, setLanQueryProcessStatisticResultCB),
            SAMPLE(0x070a, 0, lanQueryMacProcess, setLanQueryMacProcessCB),
            SAMPLE(0x070b, 0, lanQueryMacStatistic, setLanQueryMacStatisticCB),
            SAMPLE(0x070b, 1, lanQueryMacStatisticResult, setLanQueryMacStatisticResultCB),
        };
    }();
    return rows;
}

#undef SAMPLE
#undef CUSTOM

// The method ids that carry messages, by family.
QList<quint16> messageIds()
{
    // Inclusive on both ends, and written independently of builders(), so that an id which loses
    // its row is noticed. Ids must not repeat: the test compares the length of this list with the
    // size of a set. Gaps such as 0x0001, 0x0034 and 0x0405 are listed in kUnhandledIds instead.
    const std::pair<quint16, quint16> ranges[] = {
        {0x0000, 0x0000}, {0x0002, 0x0002}, {0x0010, 0x0016}, {0x0037, 0x0039}, {0x0017, 0x0020}, {0x0035, 0x0036},
        {0x1010, 0x1014}, {0x0807, 0x080d}, {0x0021, 0x0021}, {0x0030, 0x0033}, {0x0230, 0x0230}, {0x0402, 0x0404},
        {0x0406, 0x040a}, {0x1020, 0x1029}, {0x0410, 0x0417}, {0x0418, 0x041a}, {0x0500, 0x0507}, {0x0508, 0x0512},
        {0x0601, 0x0606}, {0x0700, 0x0710}, {0x0801, 0x0804},
    };
    QList<quint16> ids;
    for (const auto& r : ranges)
        for (int id = r.first; id <= r.second; ++id)
            ids.append(quint16(id));
    return ids;
}

// Ids next to or between the families that no handler takes.
const quint16 kUnhandledIds[] = {0x0001, 0x0003, 0x0034, 0x0405, 0x0805, 0x0806, 0x0711, 0x1015, 0xffff};

// ------------------------------------------------------------------ the rig

// Which callbacks a command may reach: those of the builders that send its
// id with its flag. A flag other than 0 and 1 reaches a reply callback only
// where a message takes any non-zero flag as a reply (0x0017).
class Expectations
{
public:
    Expectations()
    {
        for (const BuilderRow& b : builders())
            m_allowed[slotOf(b.method, b.flag)].insert(QString::fromLatin1(b.callback));
    }

    // Judges a command by its own bytes, whichever builder it came from, because an edit can turn
    // one message into another. An empty result means that no callback is allowed.
    QSet<QString> allowed(const QByteArray& cmd) const
    {
        // A command too short for flag, type and method id, or of another type than 0x11, must
        // reach nothing. The size check comes first, so the reads below stay inside the command.
        if (cmd.size() < 4 || quint8(cmd[1]) != 0x11)
            return {};
        const quint16 method = qFromLittleEndian<quint16>(cmd.constData() + 2);
        quint8 flag = quint8(cmd[0]);
        // Brings flags such as 2 and 0x83 down to 1 for this one id. For other ids such a flag
        // finds no slot below and gives an empty set.
        if (flag > 1 && method == 0x0017)
            flag = 1;
        return m_allowed.value(slotOf(method, flag));
    }

private:
    static quint32 slotOf(quint16 method, quint8 flag) { return quint32(method) << 8 | flag; }
    QHash<quint32, QSet<QString>> m_allowed;
};

// Packs commands into frames as a peer would, with one engine for all.
class Framer
{
public:
    Framer()
        : m_engine(zv_protoiot_new(kMtu))
    {
    }
    // The engine belongs to this object, which is why copying is deleted below: two copies would
    // delete it twice.
    ~Framer() { zv_type_delete(m_engine); }
    Framer(const Framer&) = delete;
    Framer& operator=(const Framer&) = delete;

    // Turns a plain command into the bytes that parseReceive takes: scramble a copy, pack it into
    // a buffer with room for the frame, and cut the buffer to the length packed. Successive frames
    // carry successive order numbers.
    QByteArray frame(const QByteArray& cmd)
    {
        // The scrambling works in place. data() detaches this copy from the shared original, so
        // cmd keeps its plain bytes, which feed() still needs to judge and print.
        QByteArray scrambled = cmd;
        auto* b = reinterpret_cast<zv_u8_t*>(scrambled.data());
        // The flag at byte 0 stays readable and scrambling starts at byte 1. A command of one byte
        // has nothing to scramble, and an empty one must not reach size() - 1, which would turn
        // into a huge unsigned length.
        if (scrambled.size() > 1)
            zv_coding_encrypt_fast(b + 1, b + 1, zv_u32_t(scrambled.size() - 1));
        QByteArray out(scrambled.size() + kHeadRoom, '\0');
        char addr[] = "";
        const int n = zv_protocol_pack(&m_engine->protocol, reinterpret_cast<zv_u8_t*>(out.data()), zv_u32_t(out.size()),
            m_order++, addr, b, zv_u32_t(scrambled.size()));
        // A negative result from the packer is taken as length 0, which yields an empty frame.
        out.resize(qMax(0, n));
        return out;
    }

    // Sender, framer and receiver all use this limit. It has to be large enough for each builder's
    // command to fit into one frame, as commandOfBuilder() accepts no other number of frames.
    static constexpr int kMtu = 65535;
    static constexpr int kHeadRoom = 64; // frame head, address, checks

private:
    zv_protoiot* m_engine;
    quint32 m_order = 0;
};

struct Sweep {
    // The callbacks are hooked once, and one receiver takes all commands of a test. State that a
    // damaged command left in it would therefore affect the commands after it and could show up
    // there.
    Sweep()
        : receiver(Framer::kMtu)
    {
        hookAll(receiver);
    }

    // Feeds one command and checks the callbacks it reached; returns them.
    QList<Call> feed(const QByteArray& cmd, const char* what, const BuilderRow& from)
    {
        receiver.calls.clear();
        receiver.resolver.parseReceive(framer.frame(cmd));
        ++fed;
        const QList<Call> calls = receiver.calls;
        reached += calls.size();
        // Derived from the command as fed. The row in from only names the source in failure
        // messages, since its id and flag may no longer match.
        const QSet<QString> allowed = expectations.allowed(cmd);
        // ASSERT macros cannot be used in a function that returns a value; here the failure is
        // noted and the sweep goes on.
        EXPECT_LE(calls.size(), 1) << from.builder << ", " << what << ": " << cmd.toHex().constData();
        for (const Call& c : calls)
            EXPECT_TRUE(allowed.contains(c.name))
                << from.builder << ", " << what << ": reached " << c.name.toStdString() << " with "
                << cmd.toHex().constData();
        return calls;
    }

    Framer framer;
    Peer receiver;
    Expectations expectations;
    long fed = 0;     // commands fed
    long reached = 0; // callbacks they reached
};

// The command a builder sends, unscrambled.
QByteArray commandOfBuilder(const BuilderRow& b)
{
    Peer sender(Framer::kMtu);
    b.send(sender.resolver);
    if (sender.frames.size() != 1) {
        // Records the failure and returns an empty command, which the first two tests below check
        // for before they read any byte.
        ADD_FAILURE() << b.builder << " sent " << sender.frames.size() << " frames";
        return QByteArray();
    }
    return commandOf(sender.frames.first());
}

QByteArray withFlag(QByteArray cmd, quint8 flag)
{
    cmd[0] = char(flag);
    return cmd;
}

// Overwrites bytes 2 and 3, so the command must have at least four; the flag, type and body stay
// as the builder made them.
QByteArray withMethod(QByteArray cmd, quint16 method)
{
    qToLittleEndian<quint16>(method, cmd.data() + 2);
    return cmd;
}

// One to three edits of the command past its head (the flag stays, so that
// the frame engine never takes the command for a fragment): single bytes,
// counts and lengths at their limits, inserted, deleted or repeated runs, a
// lost terminator. A few edits reach the type and method bytes.
QByteArray mutate(QByteArray cmd, std::mt19937& rng)
{
    // Both ends are included. The sequence of mt19937 is fixed by the standard for a given seed,
    // but the algorithm of uniform_int_distribution is not, so the same seed can give other edits
    // with another standard library.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Both sides of the signed 16-bit limit, the smallest and largest values, and 0x0100, which is
    // what 1 looks like with its bytes swapped.
    static const quint16 counts[] = {0x0000, 0x0001, 0x7fff, 0x8000, 0xffff, 0x0100};
    // Limits of the signed and unsigned 32-bit range, and values where adding an offset can
    // overflow, such as 0xfffffff0, which wraps to zero after 16 more bytes.
    static const quint32 sizes[] = {0u, 1u, 0x7fffffffu, 0x80000000u, 0xffffffffu, 0x10000u, 0xfffffff0u, 4096u};
    static const char specials[] = {'\0', '\1', '\x7f', '\x80', '\xff'};
    const int edits = pick(1, 3);
    for (int e = 0; e < edits; ++e) {
        // One time in sixteen the edit may start at byte 1. It never starts at 0, so the flag
        // survives each edit.
        const int lo = pick(0, 15) == 0 ? 1 : 4; // now and then the type or method bytes
        // An earlier edit may have removed the tail. For a command down to 4 bytes and lo = 4, one
        // byte is added, so the range for pos is 4 to 4 rather than empty.
        while (cmd.size() <= lo)
            cmd.append(char(pick(0, 255)));
        const int pos = pick(lo, cmd.size() - 1);
        switch (pick(0, 7)) {
        case 0:
            cmd[pos] = char(pick(0, 255));
            break;
        case 1:
            cmd[pos] = specials[pick(0, 4)];
            break;
        // Overwrites two bytes wherever pos lands, not just on real count fields. At the last byte
        // of the command the replacement runs over the end and the command grows by one.
        case 2: {
            const quint16 v = counts[pick(0, 5)];
            QByteArray b(2, '\0');
            qToLittleEndian(v, b.data());
            cmd.replace(pos, 2, b);
            break;
        }
        case 3: {
            const quint32 v = sizes[pick(0, 7)];
            QByteArray b(4, '\0');
            qToLittleEndian(v, b.data());
            cmd.replace(pos, 4, b);
            break;
        }
        case 4: {
            QByteArray b;
            for (int n = pick(1, 8); n > 0; --n)
                b.append(char(pick(0, 255)));
            cmd.insert(pos, b);
            break;
        }
        case 5:
            cmd.remove(pos, pick(1, 8));
            break;
        // The copied run is inserted in front of itself and appears twice, which can repeat a
        // text, a count or part of a list entry.
        case 6:
            cmd.insert(pos, cmd.mid(pos, pick(1, 16)));
            break;
        // Removes the closing zero if there is one, but never shortens the four head bytes, and
        // appends up to four copies of one nonzero byte. A text at the end is then open, and the
        // reader has to stop at the end of the command.
        default:
            if (cmd.endsWith('\0') && cmd.size() > 4)
                cmd.chop(1);
            cmd.append(QByteArray(pick(1, 4), char(pick(1, 255))));
            break;
        }
    }
    return cmd;
}

// Per builder and flag: 169 builders with two flags give 169 * 2 * 96 = 32448 commands.
constexpr int kMutationsPerCommand = 96;

} // namespace

// The table above names every builder; each must send its id with its flag
// in one frame, and together they must cover every message id.
TEST(ResolverSweepTest, BuildersCoverEveryMessageId)
{
    QSet<quint16> built;
    QSet<QString> names;
    QSet<QString> callbacks;
    for (const BuilderRow& b : builders()) {
        const QByteArray cmd = commandOfBuilder(b);
        // Four head bytes and at least the closing zero. It has to stop the test, because the
        // checks below index into the command.
        ASSERT_GE(cmd.size(), 5) << b.builder;
        EXPECT_EQ(quint8(cmd[0]), b.flag) << b.builder;
        EXPECT_EQ(quint8(cmd[1]), 0x11) << b.builder;
        EXPECT_EQ(qFromLittleEndian<quint16>(cmd.constData() + 2), b.method) << b.builder;
        EXPECT_EQ(cmd.back(), '\0') << b.builder;
        built.insert(b.method);
        names.insert(QString::fromLatin1(b.builder));
        callbacks.insert(QString::fromLatin1(b.callback));
    }
    // This number goes up with each new builder, as do the 169 for the callbacks and the one in
    // DISABLED_WriteFuzzSeeds.
    EXPECT_EQ(names.size(), 169);
    EXPECT_EQ(callbacks.size(), 169); // one setter per builder, each reached below
    const QList<quint16> ids = messageIds();
    EXPECT_EQ(ids.size(), 117);
    // Each listed id is built, and the equal sizes checked afterwards then rule out a built id
    // that the list lacks.
    for (quint16 id : ids)
        EXPECT_TRUE(built.contains(id)) << "no builder sends 0x" << std::hex << id;
    EXPECT_EQ(built.size(), ids.size());
}

// Each valid command reaches exactly the callback of its builder's setter;
// with the other flag, with flags 2 and 0x83, and under ids without a handler
// it reaches at most what those ids and flags allow.
TEST(ResolverSweepTest, ValidCommandsReachTheirOwnCallback)
{
    Sweep sweep;
    for (const BuilderRow& b : builders()) {
        const QByteArray cmd = commandOfBuilder(b);
        ASSERT_FALSE(cmd.isEmpty()) << b.builder;
        // feed() only sets an upper limit. The checks after it demand that the valid command
        // reaches exactly one callback, the one in the table.
        const QList<Call> calls = sweep.feed(cmd, "as built", b);
        ASSERT_EQ(calls.size(), 1) << b.builder << " reached no callback";
        EXPECT_EQ(calls.first().name, QString::fromLatin1(b.callback)) << b.builder;

        // b.flag ^ 1 is the opposite flag, 0 for 1 and 1 for 0. It may reach another callback,
        // such as the request's when the row is a reply, or none; feed() decides by the table.
        for (quint8 flag : {quint8(b.flag ^ 1), quint8(2), quint8(0x83)})
            sweep.feed(withFlag(cmd, flag), "flag changed", b);
        // These ids have no slot in the table, so the allowed set is empty and a callback would
        // fail twice, in feed() and here.
        for (quint16 id : kUnhandledIds) {
            for (quint8 flag : {quint8(0), quint8(1)}) {
                const QList<Call> none = sweep.feed(withFlag(withMethod(cmd, id), flag), "unhandled id", b);
                EXPECT_TRUE(none.isEmpty()) << b.builder << " under id 0x" << std::hex << id;
            }
        }
    }
}

// Every command cut at every length, with both flags: the cut commands may
// reach only their own id's callbacks, once at the most.
TEST(ResolverSweepTest, TruncatedCommands)
{
    Sweep sweep;
    for (const BuilderRow& b : builders()) {
        const QByteArray built = commandOfBuilder(b);
        // The flag that the builder does not use can send the body into the reader of another
        // message, whose layout it need not fit.
        for (quint8 flag : {quint8(0), quint8(1)}) {
            const QByteArray cmd = withFlag(built, flag);
            // From one byte up to one short of the full command; the full length belongs to
            // ValidCommandsReachTheirOwnCallback.
            for (int size = 1; size < cmd.size(); ++size)
                sweep.feed(cmd.left(size), "truncated", b);
        }
    }
    // Cut lists still reach their callbacks with what was read.
    EXPECT_GT(sweep.reached, sweep.fed / 4) << sweep.fed << " fed";
}

// Seeded random edits of every command, with both flags.
TEST(ResolverSweepTest, MutatedCommands)
{
    Sweep sweep;
    unsigned seed = 1;
    for (const BuilderRow& b : builders()) {
        const QByteArray built = commandOfBuilder(b);
        for (quint8 flag : {quint8(0), quint8(1)}) {
            // Each builder and flag gets its own engine, with seeds counted from 1: the first row
            // uses 1 and 2, the second 3 and 4. Edits of one row do not depend on how many numbers
            // the rows before it used up.
            std::mt19937 rng(seed++);
            const QByteArray cmd = withFlag(built, flag);
            // Each round starts again from the same cmd, as mutate() works on a copy; rng goes by
            // reference and moves on, so the rounds differ.
            for (int n = 0; n < kMutationsPerCommand; ++n)
                sweep.feed(mutate(cmd, rng), "mutated", b);
        }
    }
    EXPECT_EQ(sweep.fed, long(builders().size()) * 2 * kMutationsPerCommand);
    EXPECT_GT(sweep.reached, sweep.fed / 4);
}

// Writes the seed corpora of the fuzz targets: every builder's command, as the
// fuzz targets take it (unscrambled), into <dir>/resolver_<family>/. Run by
// hand after a message layout changes, with ZV_FUZZ_SEED_DIR=tests/fuzz/corpus and
//   --gtest_also_run_disabled_tests --gtest_filter='ResolverSweepTest.DISABLED_WriteFuzzSeeds'
TEST(ResolverSweepTest, DISABLED_WriteFuzzSeeds)
{
    const QString dir = QString::fromLocal8Bit(qgetenv("ZV_FUZZ_SEED_DIR"));
    // An unset variable and an empty one both end here, before anything is written.
    if (dir.isEmpty())
        GTEST_SKIP() << "ZV_FUZZ_SEED_DIR is not set";
    // Room for seven ranges; unused places are zero-filled pairs. The search below skips pairs
    // whose second value is 0, since otherwise each of them would match method 0x0000 and the last
    // family would claim lanLogin. A range may span ids without a message, such as 0x0405.
    const struct {
        const char* family;
        std::pair<quint16, quint16> ranges[7];
    } families[] = {
        {"accounts", {{0x0000, 0x0002}, {0x0010, 0x0020}, {0x0035, 0x0039}, {0x1010, 0x1014}}},
        {"machines", {{0x0021, 0x0021}, {0x0030, 0x0033}, {0x0230, 0x0230}, {0x0402, 0x040a}, {0x0807, 0x080d},
                         {0x1020, 0x1029}}},
        {"oee", {{0x0410, 0x041a}}},
        {"files", {{0x0500, 0x0512}, {0x0601, 0x0606}}},
        {"logs", {{0x0700, 0x0710}, {0x0801, 0x0804}}},
    };
    int written = 0;
    for (const BuilderRow& b : builders()) {
        // The last range that matches wins, so the ranges must not overlap between families.
        const char* family = nullptr;
        for (const auto& f : families)
            for (const auto& r : f.ranges)
                if (r.second > 0 && b.method >= r.first && b.method <= r.second)
                    family = f.family;
        // A message outside all ranges stops the run here until its id is added to a family above.
        ASSERT_NE(family, nullptr) << b.builder;
        const QString folder = dir + QStringLiteral("/resolver_") + QString::fromLatin1(family);
        ASSERT_TRUE(QDir().mkpath(folder));
        // Named after the builder: a new run replaces the file of the same name, while the file of
        // a renamed or removed builder stays and has to be deleted by hand.
        QFile file(folder + QLatin1Char('/') + QString::fromLatin1(b.builder));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray cmd = commandOfBuilder(b);
        ASSERT_EQ(file.write(cmd), cmd.size());
        ++written;
    }
    EXPECT_EQ(written, 169);
}
