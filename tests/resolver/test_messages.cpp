// Every method id of the login, group, user, permission, price and machine
// families, in every direction they travel: built on one side, carried over
// the link in random chunks, decoded on the other, and delivered to exactly
// one callback with every argument intact (after the families' regrouping
// and dedupe rules where they apply).
#include <gtest/gtest.h>

#include <functional>

#include "message_cases.h"

namespace {

using R = ZVProtocolResolver;
using GroupMap = QMap<QString, QStringList>;

// Gives equal records for equal arguments, so a case can build its expected user separately from
// the one it sends. Name and password are derived from the account: "u1" gets the password "pw-u1"
// and a name that starts with a non-ASCII character, so text encoding is exercised with each user.
user_info user(const QString& account, const QString& lv1, const QString& lv2, int permission = 0x1fc, bool admin = false,
    const GroupMap& groups = {})
{
    // userOf takes the admin flag before the permission, the reverse of this helper's own order.
    // Bool and int convert into each other silently, so swapping the two here could still compile
    // and would turn 0x1fc into a plain true.
    return userOf(account, QString::fromUtf8("名") + account, QStringLiteral("pw-") + account, lv1, lv2, admin,
        permission, groups);
}

// The group names are fixed, so records from this helper differ only in the account, the two texts
// derived from it and the two flags. The flags sit side by side with the same type: the 0x0036
// case uses (true, false) for "a", which shows an exchange of the two on the way.
operator_user op(const QString& account, bool isLogin, bool isLimitLogin)
{
    operator_user o;
    o.user = account;
    o.name = QStringLiteral("Op ") + account;
    o.password = QStringLiteral("op-pw-") + account;
    o.lv1Name = QStringLiteral("Shop");
    o.lv2Name = QStringLiteral("Line 1");
    o.isLogin = isLogin;
    o.isLimitLogin = isLimitLogin;
    return o;
}

// Callers choose the group names, state and day total, since the grouping and day-total cases turn
// on exactly these fields. The total defaults to 0, which is also what a receiver reports when a
// message does not carry it.
mac_info mac(const QString& uuid, const QString& lv1, const QString& lv2, unsigned char state = 1, int total = 0)
{
    mac_info m;
    m.uuid = uuid;
    m.macName = QStringLiteral("Machine ") + uuid;
    m.state = state;
    m.ip = QStringLiteral("10.0.0.") + QString::number(uuid.size());
    m.lv1Name = lv1;
    m.lv2Name = lv2;
    m.dateTotal = total;
    return m;
}

// Leaves extra1 and extra2 at their defaults. The expected side of the 0x0407 case depends on
// that, because a received record has to equal one built here with the same file, count and
// seconds.
work_log workLog(const QString& file, int count, int seconds)
{
    work_log w;
    w.fileName = file;
    w.startTime = QStringLiteral("2024-05-06 08:00:00");
    w.seconds = seconds;
    w.count = count;
    w.operatorName = QString::fromUtf8("张三");
    w.date = QStringLiteral("2024-05-06");
    return w;
}

// Takes the rights as a raw bit mask and converts it with fromUInt, so cases can state them as one
// number, such as 0x400 for a single bit or 0x7ffff for the lowest nineteen.
mac_user_power power(const QString& uuid, const QString& account, quint32 bits)
{
    mac_user_power p;
    p.uuid = uuid;
    p.macName = QStringLiteral("Machine ") + uuid;
    p.user = account;
    p.power = gntp_user2_power::fromUInt(bits);
    return p;
}

const QStringList kUuids{QStringLiteral("m1"), QStringLiteral("m2")};
// An empty list that has a type, for expected calls; a bare {} has none of its own.
const QStringList kNone;
const QString kA = QStringLiteral("A");
const QString kX = QStringLiteral("X");

// Builds the whole table anew on each call. The lambdas run after this function has returned, so
// they capture the locals below by value; a capture by reference would dangle by the time a test
// sends the message. That holds for the array s6 too, which is copied element by element into each
// lambda that names it.
QList<MessageCase> cases()
{
    // "B" has no level-2 names on purpose: a key with an empty list must arrive as such and not
    // vanish from the map.
    const GroupMap groups{{QStringLiteral("A"), {QStringLiteral("X"), QStringLiteral("Y")}}, {QStringLiteral("B"), {}}};
    const user_info added = user(QStringLiteral("u9"), kA, kX, 0x104, true, groups);
    // The cells run account, name, password, level-1 group, level-2 group. This differs from the
    // argument order of lanAddOperatorUser, where the two groups come first.
    const QVariantList row1{QStringLiteral("op1"), QStringLiteral("One"), QStringLiteral("p1"), kA, kX};
    // One cell more than a row carries. The sixth is left behind when the row is sent, so the
    // receiver is expected to report row2Sent with its five cells, while row1 arrives unchanged.
    const QVariantList row2{QStringLiteral("op2"), QStringLiteral("Two"), QStringLiteral("p2"), kA, QStringLiteral("Y"),
        QStringLiteral("ignored")};
    const QVariantList row2Sent{QStringLiteral("op2"), QStringLiteral("Two"), QStringLiteral("p2"), kA, QStringLiteral("Y")};
    // Input for the 0x0035 push. u1 and u3 share group A/X with u2 of B/Y between them, so sending
    // u1, u2, u3 has to come out regrouped as u1, u3, u2: groups in order of first appearance,
    // users in sending order within each.
    const user_info u1 = user(QStringLiteral("u1"), kA, kX);
    const user_info u2 = user(QStringLiteral("u2"), QStringLiteral("B"), QStringLiteral("Y"), 0, true, groups);
    const user_info u3 = user(QStringLiteral("u3"), kA, kX);
    // Same account and same group as u1, but another name. The first record wins, so this one must
    // not arrive, and the changed name would show if it replaced u1 instead.
    user_info u1Again = u1;
    u1Again.name = QStringLiteral("dropped");
    // Same account as u1, but in group B/Y. Duplicates are only dropped within one group, so this
    // record stays and follows u2, making the full expected order u1, u3, u2, u1InB.
    user_info u1InB = u1;
    u1InB.lv1Name = QStringLiteral("B");
    u1InB.lv2Name = QStringLiteral("Y");
    // What the receiver reports for an account that is listed but has no record in the map: only
    // the account is filled in, everything else keeps its default.
    operator_user missingB;
    missingB.user = QStringLiteral("b");
    // Machines for the 0x0031 push. All use the level-2 name "Y", under level-1 "X" or "Z", so
    // grouping by the level-2 name alone would wrongly merge them. With both names, m1 and m3
    // share X/Y and m2 stands in Z/Y, which gives m1, m3, m2.
    const mac_info m1 = mac(QStringLiteral("m1"), kX, QStringLiteral("Y"), 2, 5);
    const mac_info m2 = mac(QStringLiteral("m22"), QStringLiteral("Z"), QStringLiteral("Y"), 0, 0);
    const mac_info m3 = mac(QStringLiteral("m333"), kX, QStringLiteral("Y"), 3, 9);
    // A repeat of m1 within X/Y, which is dropped in favour of the first record; the other name
    // reveals which of the two arrived.
    mac_info m1Again = m1;
    m1Again.macName = QStringLiteral("dropped");
    // The uuid of m1 under Z/Y. Being in another group it is no duplicate, so it arrives last,
    // after m2.
    mac_info m1InZ = m1;
    m1InZ.lv1Name = QStringLiteral("Z");
    // The total of 77 is deliberately not 0: the 0x0030 message does not carry it, so the received
    // copy below must hold 0 while the other fields match. With a total of 0 here the case could
    // not tell the difference.
    mac_info newMac = mac(QStringLiteral("m7"), kX, QStringLiteral("Y"), 3, 77);
    mac_info newMacReceived = newMac;
    newMacReceived.dateTotal = 0;
    // The two extra fields are set on the sending side only. The receiver must report
    // withoutExtras, which is the same record with both at their defaults.
    work_log withExtras = workLog(QStringLiteral("a.dst"), 12, 3600);
    withExtras.extra1 = 5;
    withExtras.extra2 = 6;
    const work_log withoutExtras = workLog(QStringLiteral("a.dst"), 12, 3600);
    const work_log second = workLog(QStringLiteral("b.dst"), 1, 61);
    // Three different values, so that two fields exchanged in transit would show; the fractional
    // 1.5 would also reveal a processTime cut to a whole number.
    oee_process_data figures;
    figures.processTime = 1.5;
    figures.value2 = 7;
    figures.value3 = 2;
    // "b.dst" has a default-constructed entry, which must still arrive as a key of its own.
    const QMap<QString, oee_process_data> perFile{{QStringLiteral("a.dst"), figures}, {QStringLiteral("b.dst"), {}}};
    // The -1 checks that counts keep their sign; read as unsigned it would come back as a huge
    // number or not fit an int.
    const QMap<QString, int> totals{{QStringLiteral("m1"), 40}, {QStringLiteral("m2"), -1}};
    // Written with "b" first, yet QMap iterates in key order, so "a" comes first whichever way the
    // literal is arranged. The value for "a" has all 32 bits set, the one for "b" a single bit.
    const QMap<QString, gntp_user2_power> powers{{QStringLiteral("b"), gntp_user2_power::fromUInt(0x400)},
        {QStringLiteral("a"), gntp_user2_power::fromUInt(0xffffffffu)}};
    // Chosen around the limit of six significant digits: 12.345678 and 1234567 have more and get
    // rounded, 0.5 has fewer and survives. "f3" is also absent from the name list of the 0x0807
    // reply but still arrives, so the price map travels independently of that list.
    const QMap<QString, double> prices{
        {QStringLiteral("f1"), 12.345678}, {QStringLiteral("f2"), 1234567}, {QStringLiteral("f3"), 0.5}};
    // The values above after rounding to six significant digits: 12.345678 becomes 12.3457, and
    // 1234567 becomes 1.23457e+06, which is 1234570. The digits count from the first significant
    // one, not from the decimal point.
    const QMap<QString, double> pricesReceived{
        {QStringLiteral("f1"), 12.3457}, {QStringLiteral("f2"), 1234570}, {QStringLiteral("f3"), 0.5}};
    const QList<QVariant> priceRows{QVariant(QStringList{"f1", "op", "2024-05-06", "12"}),
        QVariant(QStringList{"f2", "op", "2024-05-07", "3"})};
    // Six different texts, so any two arguments exchanged between builder and callback make the
    // comparison fail. One is non-ASCII, where the byte length differs from the character count.
    const QString s6[] = {"oldAcc", "newAcc", "oldName", QString::fromUtf8("新名"), "oldPw", "newPw"};

    // An entry reads: name for failure output, whether the server sends it, the builder call, the
    // one expected callback. Where sent and expected data differ, the difference is the rule under
    // test. In the first 0x0010 case the names are A and B and the map has B and C: A arrives with
    // an empty list, B with x and y, and C, not being among the names, does not arrive.
    return {
        // 0x0000, 0x0002
        {"0x0000 request", false, [](R& r) { r.lanLogin("admin", "hello"); }, call("setLanLoginCB", "admin", "hello")},
        {"0x0000 reply", true, [](R& r) { r.lanLoginResult(true, 7, false); }, call("setLanLoginResultCB", true, 6, true, false)},
        {"0x0002 push", true, [](R& r) { r.lanLogout(3); }, call("setLanLogoutCB", 3)},

        // groups
        {"0x0010 request, level-2 lists from the map", false,
            [](R& r) { r.lanAddGroup({"A", "B"}, GroupMap{{"B", {"x", "y"}}, {"C", {"z"}}}); },
            call("setLanAddGroupCB", QStringList{"A", "B"}, GroupMap{{"A", {}}, {"B", {"x", "y"}}})},
        {"0x0010 announcement, repeated name", true, [](R& r) { r.lanAddGroup({"A", "A"}, GroupMap{{"A", {"x"}}}); },
            call("setLanAddGroupCB", QStringList{"A", "A"}, GroupMap{{"A", {"x"}}})},
        {"0x0010 reply", true, [](R& r) { r.lanAddGroupResponse(); }, call("setLanAddGroupResultCB")},
        {"0x0011 asked", false, [](R& r) { r.lanRemoveLv1GroupResponse("A"); }, call("setLanRemoveLv1GroupResultCB", "A")},
        {"0x0011 announced", true, [](R& r) { r.lanRemoveLv1GroupResponse("A"); }, call("setLanRemoveLv1GroupResultCB", "A")},
        {"0x0012", true, [](R& r) { r.lanRemoveLv2GroupResponse("A", "X"); }, call("setLanRemoveLv2GroupResultCB", "A", "X")},
        {"0x0013", false, [](R& r) { r.lanUpdateLv1GroupResponse("A", "B"); }, call("setLanUpdateLv1GroupResultCB", "A", "B")},
        {"0x0014", true, [](R& r) { r.lanUpdateLv2GroupResponse("A", "X", "Y"); },
            call("setLanUpdateLv2GroupResultCB", "A", "X", "Y")},
        {"0x0015", false, [](R& r) { r.lanSortGroupResponse("A", {"Y", "X"}); },
            call("setLanSortGroupResultCB", "A", QStringList{"Y", "X"})},
        {"0x0016 request", false, [](R& r) { r.lanSortItem("A", "X", {"u2", "u1"}); },
            call("setLanSortItemCB", "A", "X", QStringList{"u2", "u1"})},
        {"0x0016 reply", true, [](R& r) { r.lanSortItemResponse(true, "A", "X", {}); },
            call("setLanSortItemResultCB", true, "A", "X", kNone)},
        {"0x0037 request", false, [](R& r) { r.lanMoveUserToGroup({"u1", "u2"}, "A", "X"); },
            call("setLanMoveUserToGroupCB", QStringList{"u1", "u2"}, "A", "X")},
        {"0x0037 reply", true, [](R& r) { r.lanMoveUserToGroupResponse(true, {"u1"}, "A", "X"); },
            call("setLanMoveUserToGroupResultCB", true, QStringList{"u1"}, "A", "X")},
        {"0x0038 request", false, [](R& r) { r.lanMoveMacToGroup(kUuids, "A", "X"); },
            call("setLanMoveMacToGroupCB", kUuids, "A", "X")},
        {"0x0038 reply", true, [](R& r) { r.lanMoveMacToGroupResponse(false, kUuids, "A", "X"); },
            call("setLanMoveMacToGroupResultCB", false, kUuids, "A", "X")},
        {"0x0039 request", false, [](R& r) { r.lanMoveOperatorToGroup({"o1"}, "B", "Y"); },
            call("setLanMoveOperatorToGroupCB", QStringList{"o1"}, "B", "Y")},
        {"0x0039 reply", true, [](R& r) { r.lanMoveOperatorToGroupResponse(true, {}, "B", "Y"); },
            call("setLanMoveOperatorToGroupResultCB", true, kNone, "B", "Y")},

        // users and operators
        {"0x0017 request", false, [s6](R& r) { r.lanUpdateClient(s6[0], s6[1], s6[2], s6[3], s6[4], s6[5], true, false); },
            call("setLanUpdateClientCB", s6[0], s6[1], s6[2], s6[3], s6[4], s6[5], true, false)},
        {"0x0017 reply", true,
            [s6](R& r) { r.lanUpdateClientResponse(false, s6[0], s6[1], s6[2], s6[3], s6[4], s6[5], false, true); },
            call("setLanUpdateClientResultCB", false, s6[0], s6[1], s6[2], s6[3], s6[4], s6[5], false, true)},
        {"0x0018 request", false, [](R& r) { r.lanUpdateUserPermission("acc", 0x1fc); },
            call("setLanUpdateUserPermissionCB", "acc", 0x1fc)},
        {"0x0018 reply", true, [](R& r) { r.lanUpdateUserPermissionResponse(true, "acc", -1); },
            call("setLanUpdateUserPermissionResultCB", true, "acc", -1)},
        {"0x0019 request", false, [groups](R& r) { r.lanUpdateUserGroupPermission("acc", groups); },
            call("setLanUpdateUserGroupPermissionCB", "acc", groups)},
        {"0x0019 reply", true, [groups](R& r) { r.lanUpdateUserGroupPermissionResponse(false, "acc", groups); },
            call("setLanUpdateUserGroupPermissionResultCB", false, "acc", groups)},
        {"0x001a request", false, [](R& r) { r.lanAddUser("u9", "Nine", "pw9", "A", "X", true); },
            call("setLanAddUserCB", "u9", "Nine", "pw9", "A", "X", true)},
        {"0x001a reply", true, [added](R& r) { r.lanAddUserResult(added); }, call("setLanAddUserResultCB", added)},
        {"0x001b request", false, [](R& r) { r.lanDeleteUser({"u1", "u2"}); }, call("setLanDeleteUserCB", QStringList{"u1", "u2"})},
        {"0x001b reply", true, [](R& r) { r.lanDeleteUserResponse(true, {"u1"}); },
            call("setLanDeleteUserResultCB", true, QStringList{"u1"})},
        {"0x001c request", false, [](R& r) { r.lanAddOperatorUser("A", "X", "op1", "One", "p1"); },
            call("setLanAddOperatorUserCB", "A", "X", "op1", "One", "p1")},
        {"0x001c reply", true, [](R& r) { r.lanAddOperatorUserResponse(true, "A", "X", "op1", "One", "p1", false, true); },
            call("setLanAddOperatorUserResultCB", true, "A", "X", "op1", "One", "p1", false, true)},
        {"0x001d request", false, [row1, row2](R& r) { r.lanAddOperatorUsers({QVariant(row1), QVariant(row2)}); },
            call("setLanAddOperatorUsersCB", QList<QVariant>{QVariant(row1), QVariant(row2Sent)})},
        {"0x001d reply", true, [row1](R& r) { r.lanAddOperatorUsersResponse(false, {QVariant(row1)}); },
            call("setLanAddOperatorUsersResultCB", false, QList<QVariant>{QVariant(row1)})},
        {"0x001e request", false, [](R& r) { r.lanUpdateOperator("op1", "One", "Uno", "p1", "p2", true, false); },
            call("setLanUpdateOperatorCB", "op1", "One", "Uno", "p1", "p2", true, false)},
        {"0x001e reply", true, [](R& r) { r.lanUpdateOperatorResponse(false, "op1", "One", "Uno", "p1", "p2", true, false); },
            call("setLanUpdateOperatorResultCB", false, "op1", "One", "Uno", "p1", "p2", true, false)},
        {"0x001f push", true, [](R& r) { r.lanUpdateOperatorUserLoginResponse("op1", true); },
            call("setLanUpdateOperatorUserLoginResultCB", "op1", true)},
        {"0x0020 request", false, [](R& r) { r.lanDeleteOperatorUser({"op1"}); },
            call("setLanDeleteOperatorUserCB", QStringList{"op1"})},
        {"0x0020 reply", true, [](R& r) { r.lanDeleteOperatorUserResponse(true, {"op1", "op2"}); },
            call("setLanDeleteOperatorUserResultCB", true, QStringList{"op1", "op2"})},
        {"0x0035 push, grouped and deduplicated", true,
            [=](R& r) { r.lanUserInfo({u1, u2, u3, u1Again, u1InB}); },
            call("setLanUserInfoCB", QList<user_info>{u1, u3, u2, u1InB})},
        {"0x0035 push, empty", true, [](R& r) { r.lanUserInfo({}); }, call("setLanUserInfoCB", QList<user_info>{})},
        {"0x0036 push, missing and repeated accounts", true,
            [](R& r) {
                // The account list travels as given, including the second "a", while the map is
                // rebuilt from it: "a" gets its record once, "b" has none and arrives as missingB,
                // and "c" is not listed, so its record is left out.
                r.lanOperatorUserInfo({"a", "b", "a"}, QMap<QString, operator_user>{{"a", op("a", true, false)}, {"c", op("c", true, true)}});
            },
            call("setLanOperatorUserInfoCB", QStringList{"a", "b", "a"},
                QMap<QString, operator_user>{{"a", op("a", true, false)}, {"b", missingB}})},

        // machine rights
        {"0x1010 request", false, [](R& r) { r.lanQueryPermission(kUuids); }, call("setLanQueryPermissionCB", kUuids)},
        {"0x1010 reply", true,
            [](R& r) { r.lanQueryPermissionResult({power("m1", "a", 0x7ffff), power("m2", "b", 0x400)}); },
            call("setLanQueryPermissionResultCB", QList<mac_user_power>{power("m1", "a", 0x7ffff), power("m2", "b", 0x400)})},
        {"0x1011 request", false, [](R& r) { r.lanAddPermission(kUuids, "a", 0xffffffffu); },
            call("setLanAddPermissionCB", kUuids, "a", 0xffffffffu)},
        {"0x1012 request", false, [](R& r) { r.lanEditPermission(GroupMap{{"m2", {"c"}}, {"m1", {"a", "b"}}}, "new", 0x7ffffu); },
            call("setLanEditPermissionCB", GroupMap{{"m1", {"a", "b"}}, {"m2", {"c"}}}, "new", 0x7ffffu)},
        {"0x1013 request", false, [](R& r) { r.lanDelPermission(GroupMap{{"m1", {"a"}}}); },
            call("setLanDelPermissionCB", GroupMap{{"m1", {"a"}}})},
        {"0x1014 push", true, [powers](R& r) { r.lanSetPermissionResult(true, "m1", powers); },
            call("setLanSetPermissionResultCB", true, "m1", powers)},

        // file prices
        {"0x0807 request", false, [](R& r) { r.lanLoadFilePrice(); }, call("setLanLoadFilePriceCB")},
        {"0x0807 reply, six digits", true, [prices](R& r) { r.lanLoadFilePriceResult({"f2", "f1"}, prices); },
            call("setLanLoadFilePriceResultCB", QStringList{"f2", "f1"}, pricesReceived)},
        {"0x0808 request", false, [](R& r) { r.lanAddFilePrice("f1", "12.50"); }, call("setLanAddFilePriceCB", "f1", "12.50")},
        {"0x0808 reply", true, [](R& r) { r.lanAddFilePriceResult(false, "f1", "12.50"); },
            call("setLanAddFilePriceResultCB", false, "f1", "12.50")},
        {"0x0809 request", false, [](R& r) { r.lanUpdateFilePrice("f1", "f9", "3"); },
            call("setLanUpdateFilePriceCB", "f1", "f9", "3")},
        {"0x0809 reply", true, [](R& r) { r.lanUpdateFilePriceResult(true, "f1", "f9", "3"); },
            call("setLanUpdateFilePriceResultCB", true, "f1", "f9", "3")},
        {"0x080a request", false, [](R& r) { r.lanDeleteFilePrice({"f1", "f2"}); },
            call("setLanDeleteFilePriceCB", QStringList{"f1", "f2"})},
        {"0x080a reply", true, [](R& r) { r.lanDeleteFilePriceResult(true, {}); }, call("setLanDeleteFilePriceResultCB", true, kNone)},
        {"0x080b push", true, [priceRows](R& r) { r.lanQueryFilePriceInfo("ts1", priceRows); },
            call("setLanQueryFilePriceInfoCB", "ts1", priceRows)},
        {"0x080c request", false, [](R& r) { r.lanQueryFilePrice("ts1", "2024-05-01", "2024-05-31", kUuids); },
            call("setLanQueryFilePriceCB", "ts1", "2024-05-01", "2024-05-31", kUuids)},
        {"0x080c reply", true, [](R& r) { r.lanQueryFilePriceResult("ts1"); }, call("setLanQueryFilePriceResultCB", "ts1")},
        {"0x080d request", false, [](R& r) { r.lanAddFilePrices(QMap<QString, double>{{"B", 2}, {"A", 0.5}}); },
            call("setLanAddFilePricesCB", QMap<QString, double>{{"A", 0.5}, {"B", 2}})},
        {"0x080d reply", true, [prices](R& r) { r.lanAddFilePricesResult(true, prices); },
            call("setLanAddFilePricesResultCB", true, pricesReceived)},

        // machines
        {"0x0021 push", true, [](R& r) { r.lanUpdateMacPlanResponse("m1", "2024-05-06", 120); },
            call("setLanUpdateMacPlanResultCB", "m1", "2024-05-06", 120)},
        {"0x0030 push, no day total", true, [newMac](R& r) { r.lanAddNewMacResponse(newMac); },
            call("setLanAddNewMacResultCB", newMacReceived)},
        {"0x0031 push, grouped and deduplicated", true, [=](R& r) { r.lanMacInfo({m1, m2, m3, m1Again, m1InZ}); },
            call("setLanMacInfoCB", QList<mac_info>{m1, m3, m2, m1InZ})},
        {"0x0031 push, empty", true, [](R& r) { r.lanMacInfo({}); }, call("setLanMacInfoCB", QList<mac_info>{})},
        {"0x0031 acknowledgement", false, [](R& r) { r.lanMacInfoResponse(); }, call("setLanMacInfoResultCB")},
        {"0x0032 push", true, [](R& r) { r.lanMacUpdateAxisSpeedResponse("m1", 1800); },
            call("setLanMacUpdateAxisSpeedResultCB", "m1", 1800)},
        {"0x0033 push", true, [](R& r) { r.lanMacUpdateBobbinThreadResponse("m1", 30, 500); },
            call("setLanMacUpdateBobbinThreadResultCB", "m1", 30, 500)},
        {"0x0230 push", true,
            [](R& r) {
                // The later time is written first to show that the order of the literal does not
                // matter: QMap sorts by key, and in this text format alphabetical order is also
                // time order, so 08:00 precedes 13:00.
                r.lanMacRunTimeResponse("m1", "2024-05-06", QMap<QString, int>{{"2024-05-06 13:00:00", 60}, {"2024-05-06 08:00:00", 3600}});
            },
            call("setLanMacRunTimeResultCB", "m1", "2024-05-06",
                QMap<QString, int>{{"2024-05-06 08:00:00", 3600}, {"2024-05-06 13:00:00", 60}})},
        {"0x0402 request", false, [](R& r) { r.lanEditMac("m1", QString::fromUtf8("一号机")); },
            call("setLanEditMacCB", "m1", QString::fromUtf8("一号机"))},
        {"0x0403 request", false, [](R& r) { r.lanDeleteMac(kUuids); }, call("setLanDeleteMacCB", kUuids)},
        {"0x0403 reply", true, [](R& r) { r.lanDeleteMacResponse(true, {"m1"}); },
            call("setLanDeleteMacResultCB", true, QStringList{"m1"})},
        {"0x0404 push", true, [](R& r) { r.lanMacStateResponse("m1", "Name", 2, "10.0.0.5"); },
            call("setLanMacStateResultCB", "m1", "Name", static_cast<unsigned char>(2), "10.0.0.5")},
        {"0x0406 push", true, [](R& r) { r.lanMacLoginResponse("m1"); }, call("setLanMacLoginResultCB", "m1")},
        {"0x0407 push, extras stay home", true,
            [=](R& r) { r.lanMacWorkLog("m1", "Name", "2024-05-06", {withExtras, second}, totals, perFile); },
            call("setLanMacWorkLogCB", "m1", "Name", "2024-05-06", QList<work_log>{withoutExtras, second}, totals, perFile)},
        {"0x0407 acknowledgement", false, [](R& r) { r.lanMacWorkLogResponse(); }, call("setLanMacWorkLogResultCB")},
        {"0x0408 push", true,
            [](R& r) { r.lanMacAbnormalResponse("m1", "2024-05-06", QMap<int, int>{{12, 1}, {0, 3}}, "type", 42); },
            call("setLanMacAbnormalResultCB", "m1", "2024-05-06", QMap<int, int>{{0, 3}, {12, 1}}, "type", 42)},
        {"0x0409 push", true,
            [](R& r) { r.lanMacAlarmLogResponse("m1", "2024-05-06", QMap<QString, int>{{QString::fromUtf8("断线"), 4}}); },
            call("setLanMacAlarmLogResultCB", "m1", "2024-05-06", QMap<QString, int>{{QString::fromUtf8("断线"), 4}})},
        {"0x040a push", false, [totals](R& r) { r.lanMacDateTotal(totals); }, call("setLanMacDateTotalCB", totals)},
    };
}

} // namespace

// Compares the receiver's complete call list with a list of one, so a missing call, a second call,
// a wrong callback and a changed argument all fail the same check. The sender's list must stay
// empty, which rules out an answer or echo that reaches one of its callbacks.
TEST(ResolverMessagesTest, EveryMessageArrivesIntact)
{
    // Each case takes the next seed, starting at 11, so the chunks are cut differently from case
    // to case but identically on every run. Inserting a case in the table shifts the seeds of
    // those after it.
    unsigned seed = 11;
    for (const MessageCase& c : cases()) {
        // A new link for each case, so that neither recorded calls nor half-read bytes carry over.
        // The peers returned by deliver belong to it and may only be used while it is in scope.
        Link link(2048, 2048, seed++);
        auto [sender, receiver] = deliver(link, c, c.fromServer);
        // EXPECT rather than ASSERT, so one broken message does not hide the results of the rest;
        // the printed name tells which entry failed.
        EXPECT_EQ(receiver.calls, QList<Call>{c.expected}) << c.name;
        EXPECT_TRUE(sender.calls.isEmpty()) << c.name;
    }
}

// Every message travels both ways: the resolver holds both halves, so a
// client resolver also decodes what a client sends, and vice versa.
TEST(ResolverMessagesTest, BothHalvesLiveInEveryResolver)
{
    // Uses the same table with the direction flag inverted: a request is now sent by the server
    // and a reply by the client, and the expected callback stays the same.
    for (const MessageCase& c : cases()) {
        Link link;
        // The reference points to a peer of the link declared just above, so the two must share a
        // scope.
        Peer& receiver = deliver(link, c, !c.fromServer).second;
        EXPECT_EQ(receiver.calls, QList<Call>{c.expected}) << c.name;
    }
}

// The call does pass one total, {"k", 1}, so it is the empty record list alone that decides that
// no message goes out.
TEST(ResolverMessagesTest, WorkLogWithoutRecordsSendsNothing)
{
    Peer server(2048);
    server.resolver.lanMacWorkLog("m1", "Name", "2024-05-06", {}, {{"k", 1}}, {});
    EXPECT_TRUE(server.frames.isEmpty());
}

// A price map longer than a count holds goes out as several messages of at
// most 65 535 names each, in key order; any other price list that long is
// not sent at all, rather than with a count that wrapped.
TEST(ResolverMessagesTest, PriceListsNeverOutgrowTheirCount)
{
    QMap<QString, double> prices;
    QStringList names;
    for (int i = 0; i < 70000; ++i) {
        // Padding to five digits makes key order equal number order: S00002 sorts before S00010,
        // whereas S2 would sort after S10. The names list therefore runs in the same order as the
        // keys of the map, from S00000 to S69999.
        names << QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0'));
        // 1.5 fits in six digits, so rounding plays no part in this test.
        prices.insert(names.last(), 1.5);
    }
    // 65535 is the largest number an unsigned 16-bit count can hold, and is the last size that
    // still fits one message.
    EXPECT_EQ(ZVProtocolResolver::priceMessagesFor(65535), 1);
    EXPECT_EQ(ZVProtocolResolver::priceMessagesFor(70000), 2);
    // Both forms are sent by the server and decoded by the client; this works for the request as
    // well because each resolver can decode either half.
    for (bool reply : {false, true}) {
        SCOPED_TRACE(reply ? "reply" : "request");
        Link link;
        // The hooks have to be in place before the pump below runs, since the calls are recorded
        // as messages are delivered.
        hookAll(link.client);
        if (reply)
            link.server.resolver.lanAddFilePricesResult(true, prices);
        else
            link.server.resolver.lanAddFilePrices(prices);
        // A single pump has to bring over all messages of the split map, as the sizes are
        // collected right after it.
        link.pump();
        QList<int> sizes;
        // A reply has its success flag as first argument and the map as second, a request has the
        // map first, hence index 1 or 0. Recorded maps are lists of key and value pairs, so the
        // size of the list is the number of prices in that message.
        for (const Call& call : link.client.calls)
            sizes << call.args.at(reply ? 1 : 0).toList().size();
        // 70000 names split into a full message of 65535 and a remainder of 4465, in that order.
        // The extra parentheses keep the comma inside the braces from being read as a separator of
        // macro arguments.
        EXPECT_EQ(sizes, (QList<int>{65535, 4465}));
    }
    // A peer without a link is enough here, because only what it would send is looked at. The four
    // calls below each pass all 70000 names, and the frames stay empty only if none of them sends
    // anything, not even a shortened list.
    Peer server(8 << 20);
    server.resolver.lanLoadFilePriceResult(names, prices);
    server.resolver.lanDeleteFilePrice(names);
    server.resolver.lanDeleteFilePriceResult(true, names);
    server.resolver.lanQueryFilePrice(QStringLiteral("ts"), QStringLiteral("b"), QStringLiteral("e"), names);
    EXPECT_TRUE(server.frames.isEmpty());
}
