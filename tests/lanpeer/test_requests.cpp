// What the peer answers to the requests of each family, and what it changes
// in its data. Every case runs on a fresh peer with a logged-in
// administrator; after the request the client asks for the price list, so
// the replies before that answer are exactly the request's replies (a
// refused group change, for one, must send nothing).
#include <QDate>

#include <functional>

#include "lanpeer_fixture.h"
#include "lanpeer_replies.h"

namespace {

// One row of the table: `send` issues the request or requests, `replies` builds the calls the
// client must then have recorded, and `check` compares the peer's data from before and after. The
// functions get the seed as a parameter, so a row can name machines, users and files by their
// place in the seed instead of copying their values.
struct RequestCase {
    const char* what;
    std::function<void(ZVProtocolResolver&, const LanPeerSeed&)> send;
    // Gets the data as it was before the request, so a value that the request changes has to be
    // written out here. List only the request's own replies, in order of arrival; the test appends
    // the answer to the price list.
    std::function<QList<ClientCall>(const LanPeerSeed&)> replies;
    // May be `nullptr` where the replies are the whole expectation. `before` is the seed and
    // `after` is a copy of the peer's data taken once the price list has been answered.
    std::function<void(const LanPeerSeed& before, const LanPeerSeed& after)> check;
};

// The index must exist in `machines`. Positions shift when machines are deleted or sorted, so the
// checks take the uuid from the data before the change and look that uuid up in the data after it.
QString uuid(const LanPeerSeed& s, int i)
{
    return s.machines.at(i).uuid;
}

// Keeps the order of `machines`, which is what the sorting cases rely on: the order of a group's
// machines is read from their order in that one list. Gives an empty list for a group without
// machines.
QStringList machinesIn(const LanPeerSeed& s, const QString& lv1, const QString& lv2)
{
    QStringList out;
    for (const mac_info& m : s.machines)
        if (m.lv1Name == lv1 && m.lv2Name == lv2)
            out.append(m.uuid);
    return out;
}

// Takes its list by value, so the reversal works on a copy and the seed's own list stays as it
// was.
QStringList reversed(QStringList list)
{
    std::reverse(list.begin(), list.end());
    return list;
}

// Points into `s.operators`, so the result is usable only while `s` lives and that list is
// unchanged. The delete case below dereferences it directly and therefore needs a seed with an
// operator logged in on a machine.
const operator_user* loggedInOperator(const LanPeerSeed& s)
{
    for (const operator_user& o : s.operators)
        if (o.isLogin)
            return &o;
    return nullptr;
}

// Compares the dates as text with both ends included, which gives the right order for yyyy-MM-dd.
// With `to` as 2024-05-07 a row dated 2024-05-07 is taken, while the same day followed by a time
// would sort after it and be left out. The count becomes text because the reply's rows are lists
// of strings.
QVariantList priceRows(const LanPeerSeed& s, const QString& uuid, const QString& from, const QString& to)
{
    QVariantList rows;
    for (const LanPeerProduction& p : s.production)
        if (p.uuid == uuid && p.date >= from && p.date <= to)
            rows.append(QStringList{p.date, p.fileName, p.operatorName, QString::number(p.count)});
    return rows;
}

// The cases need this group pair to exist in the seed, and the level-1 rename also needs machine 0
// to be in this level-1 group. Being at namespace scope, the names can be used in the table's
// lambdas without a capture.
const QString kLv1 = QStringLiteral("一车间");
const QString kLv2 = QStringLiteral("A线");

// Rows don't build on each other, since the peer is restarted before each one, so they can be
// added or reordered freely. A refusal has two forms: a reply that carries a result says false and
// repeats what was sent, while a group rename, removal or level-2 sort has no result to carry and
// leaves the reply list empty.
const RequestCase kCases[] = {
    // ---- prices
    {"load prices", [](ZVProtocolResolver&, const LanPeerSeed&) {},
        [](const LanPeerSeed&) { return QList<ClientCall>{}; }, nullptr},
    {"add a price",
        [](ZVProtocolResolver& r, const LanPeerSeed&) { r.lanAddFilePrice(QStringLiteral("N1.dst"), QStringLiteral("2.25")); },
        [](const LanPeerSeed&) { return QList<ClientCall>{clientCall("setLanAddFilePriceResultCB", true, QStringLiteral("N1.dst"), QStringLiteral("2.25"))}; },
        [](const LanPeerSeed&, const LanPeerSeed& a) {
            // A new file goes to the end of `priceFiles`, which holds the order, while `prices`
            // holds the values by file name. Both have to be updated together.
            EXPECT_EQ(a.priceFiles.last(), QStringLiteral("N1.dst"));
            // `value()` gives 0 for a missing key, so this also fails if the file was listed
            // without a price.
            EXPECT_EQ(a.prices.value(QStringLiteral("N1.dst")), 2.25);
        }},
    {"add a price twice",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanAddFilePrice(s.priceFiles.first(), QStringLiteral("1")); },
        [](const LanPeerSeed& s) { return QList<ClientCall>{clientCall("setLanAddFilePriceResultCB", false, s.priceFiles.first(), QStringLiteral("1"))}; },
        [](const LanPeerSeed& b, const LanPeerSeed& a) { EXPECT_EQ(a.prices, b.prices); }},
    {"add a price that is no plain number",
        [](ZVProtocolResolver& r, const LanPeerSeed&) { r.lanAddFilePrice(QStringLiteral("N2.dst"), QStringLiteral("1e3")); },
        [](const LanPeerSeed&) { return QList<ClientCall>{clientCall("setLanAddFilePriceResultCB", false, QStringLiteral("N2.dst"), QStringLiteral("1e3"))}; },
        [](const LanPeerSeed& b, const LanPeerSeed& a) { EXPECT_EQ(a.prices, b.prices); }},
    {"rename a price's file",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanUpdateFilePrice(s.priceFiles.first(), QStringLiteral("R.dst"), QStringLiteral("9.5")); },
        [](const LanPeerSeed& s) { return QList<ClientCall>{clientCall("setLanUpdateFilePriceResultCB", true, s.priceFiles.first(), QStringLiteral("R.dst"), QStringLiteral("9.5"))}; },
        [](const LanPeerSeed& b, const LanPeerSeed& a) {
            // The renamed file keeps its place in the list instead of moving to the end, and its
            // old name must be gone from the map as well.
            EXPECT_EQ(a.priceFiles.first(), QStringLiteral("R.dst"));
            EXPECT_FALSE(a.prices.contains(b.priceFiles.first()));
            EXPECT_EQ(a.prices.value(QStringLiteral("R.dst")), 9.5);
        }},
    {"rename a price onto another file",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanUpdateFilePrice(s.priceFiles.at(0), s.priceFiles.at(1), QStringLiteral("1")); },
        [](const LanPeerSeed& s) { return QList<ClientCall>{clientCall("setLanUpdateFilePriceResultCB", false, s.priceFiles.at(0), s.priceFiles.at(1), QStringLiteral("1"))}; },
        [](const LanPeerSeed& b, const LanPeerSeed& a) { EXPECT_EQ(a.prices, b.prices); }},
    {"delete prices, one unknown",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanDeleteFilePrice({s.priceFiles.first(), QStringLiteral("nope")}); },
        [](const LanPeerSeed& s) { return QList<ClientCall>{clientCall("setLanDeleteFilePriceResultCB", false, QStringList{s.priceFiles.first(), QStringLiteral("nope")})}; },
        [](const LanPeerSeed& b, const LanPeerSeed& a) { EXPECT_EQ(a.priceFiles, b.priceFiles); }},
    {"add many prices",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanAddFilePrices({{s.priceFiles.first(), 7.5}, {QStringLiteral("M.dst"), 0.25}}); },
        [](const LanPeerSeed& s) {
            // Unlike adding a single price, which answers false for a file that already has one,
            // the batch accepts the known file and overwrites its price. The answer is true for
            // the whole map.
            return QList<ClientCall>{clientCall("setLanAddFilePricesResultCB", true, QMap<QString, double>{{s.priceFiles.first(), 7.5}, {QStringLiteral("M.dst"), 0.25}})};
        },
        [](const LanPeerSeed& b, const LanPeerSeed& a) {
            EXPECT_EQ(a.prices.value(b.priceFiles.first()), 7.5);
            // The known file keeps its place and is not listed twice; only M.dst is added, at the
            // end.
            EXPECT_EQ(a.priceFiles, b.priceFiles + QStringList{QStringLiteral("M.dst")});
        }},
    {"price query with rows",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) {
            // The upper end carries a time here, while the expected rows are worked out with the
            // day alone. The rows of 2024-05-07 must be in the reply either way.
            r.lanQueryFilePrice(QStringLiteral("q1"), QStringLiteral("2024-05-06"), QStringLiteral("2024-05-07 23:59:59"), {uuid(s, 0)});
        },
        [](const LanPeerSeed& s) {
            const QVariantList rows = priceRows(s, uuid(s, 0), QStringLiteral("2024-05-06"), QStringLiteral("2024-05-07"));
            // Without a row in this range the expectation below would still name the info call,
            // but with an empty list, and the case would no longer show how rows are delivered.
            // The next case covers the empty range, where the info call is left out and only the
            // closing result call is sent.
            EXPECT_FALSE(rows.isEmpty());
            return QList<ClientCall>{clientCall("setLanQueryFilePriceInfoCB", QStringLiteral("q1"), rows),
                clientCall("setLanQueryFilePriceResultCB", QStringLiteral("q1"))};
        },
        nullptr},
    {"price query without rows",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) {
            r.lanQueryFilePrice(QStringLiteral("q2"), QStringLiteral("1999-01-01"), QStringLiteral("1999-12-31"), {uuid(s, 0)});
        },
        [](const LanPeerSeed&) { return QList<ClientCall>{clientCall("setLanQueryFilePriceResultCB", QStringLiteral("q2"))}; },
        nullptr},

    // ---- machines
    {"rename a machine",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanEditMac(uuid(s, 2), QStringLiteral("新A-03")); },
        [](const LanPeerSeed& s) {
            const mac_info& m = s.machines.at(2);
            // A rename is answered with the machine's state call and not with a result of its own.
            // Only the name differs from the seed; state and address must come back unchanged.
            return QList<ClientCall>{clientCall("setLanMacStateResultCB", m.uuid, QStringLiteral("新A-03"), m.state, m.ip)};
        },
        [](const LanPeerSeed& b, const LanPeerSeed& a) { EXPECT_EQ(a.machine(uuid(b, 2))->macName, QStringLiteral("新A-03")); }},
    {"delete machines",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanDeleteMac({uuid(s, 0), uuid(s, 1)}); },
        [](const LanPeerSeed& s) { return QList<ClientCall>{clientCall("setLanDeleteMacResultCB", true, QStringList{uuid(s, 0), uuid(s, 1)})}; },
        [](const LanPeerSeed& b, const LanPeerSeed& a) {
            EXPECT_EQ(a.machines.size(), b.machines.size() - 2);
            EXPECT_EQ(a.machine(uuid(b, 0)), nullptr);
            // Rights refer to a machine by uuid, so those of a deleted machine have to go with it.
            // The loop looks at the first of the two deleted machines.
            for (const mac_user_power& right : a.permissions)
                EXPECT_NE(right.uuid, uuid(b, 0));
        }},
    {"delete machines, one unknown",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanDeleteMac({uuid(s, 0), QStringLiteral("nope")}); },
        [](const LanPeerSeed& s) { return QList<ClientCall>{clientCall("setLanDeleteMacResultCB", false, QStringList{uuid(s, 0), QStringLiteral("nope")})}; },
        [](const LanPeerSeed& b, const LanPeerSeed& a) { EXPECT_EQ(a.machines.size(), b.machines.size()); }},

    // ---- groups
    {"add a group",
        [](ZVProtocolResolver& r, const LanPeerSeed&) {
            r.lanAddGroup({QStringLiteral("三车间")}, {{QStringLiteral("三车间"), {QStringLiteral("E线")}}});
        },
        [](const LanPeerSeed&) {
            // Two calls answer one request, and their order counts: first the bare result, then
            // the added groups with the names as they were sent.
            return QList<ClientCall>{clientCall("setLanAddGroupResultCB"),
                clientCall("setLanAddGroupCB", QStringList{QStringLiteral("三车间")},
                    QMap<QString, QStringList>{{QStringLiteral("三车间"), {QStringLiteral("E线")}}})};
        },
        [](const LanPeerSeed& b, const LanPeerSeed& a) {
            EXPECT_EQ(a.lv1Names, b.lv1Names + QStringList{QStringLiteral("三车间")});
            EXPECT_TRUE(a.hasGroup(QStringLiteral("三车间"), QStringLiteral("E线")));
        }},
    {"rename a level-1 group",
        [](ZVProtocolResolver& r, const LanPeerSeed&) { r.lanUpdateLv1GroupResponse(kLv1, QStringLiteral("1号车间")); },
        [](const LanPeerSeed&) { return QList<ClientCall>{clientCall("setLanUpdateLv1GroupResultCB", kLv1, QStringLiteral("1号车间"))}; },
        [](const LanPeerSeed& b, const LanPeerSeed& a) {
            // The new name takes the old one's place in the order of groups.
            EXPECT_EQ(a.lv1Names.indexOf(QStringLiteral("1号车间")), b.lv1Names.indexOf(kLv1));
            // Machines store the name of their group themselves, so a rename has to be carried
            // into them too, or they would be left pointing to a group that no longer exists.
            EXPECT_EQ(a.machine(uuid(b, 0))->lv1Name, QStringLiteral("1号车间"));
        }},
    {"rename a level-1 group onto a taken name",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanUpdateLv1GroupResponse(s.lv1Names.at(0), s.lv1Names.at(1)); },
        [](const LanPeerSeed&) { return QList<ClientCall>{}; },
        [](const LanPeerSeed& b, const LanPeerSeed& a) { EXPECT_EQ(a.groups, b.groups); }},
    {"remove an unknown level-2 group",
        [](ZVProtocolResolver& r, const LanPeerSeed&) { r.lanRemoveLv2GroupResponse(kLv1, QStringLiteral("nope")); },
        [](const LanPeerSeed&) { return QList<ClientCall>{}; }, nullptr},
    {"remove a level-2 group with its machines",
        [](ZVProtocolResolver& r, const LanPeerSeed&) { r.lanRemoveLv2GroupResponse(kLv1, kLv2); },
        [](const LanPeerSeed&) { return QList<ClientCall>{clientCall("setLanRemoveLv2GroupResultCB", kLv1, kLv2)}; },
        [](const LanPeerSeed& b, const LanPeerSeed& a) {
            EXPECT_FALSE(a.hasGroup(kLv1, kLv2));
            // Removing the group deletes its machines instead of moving them elsewhere. The number
            // to subtract is counted in the data before the change, because afterwards the group
            // has none left.
            EXPECT_EQ(a.machines.size(), b.machines.size() - machinesIn(b, kLv1, kLv2).size());
        }},
    {"sort the level-2 groups",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanSortGroupResponse(kLv1, reversed(s.groups.value(kLv1))); },
        [](const LanPeerSeed& s) { return QList<ClientCall>{clientCall("setLanSortGroupResultCB", kLv1, reversed(s.groups.value(kLv1)))}; },
        [](const LanPeerSeed& b, const LanPeerSeed& a) { EXPECT_EQ(a.groups.value(kLv1), reversed(b.groups.value(kLv1))); }},
    {"sort the level-2 groups with a stranger",
        [](ZVProtocolResolver& r, const LanPeerSeed&) { r.lanSortGroupResponse(kLv1, {kLv2, QStringLiteral("nope")}); },
        [](const LanPeerSeed&) { return QList<ClientCall>{}; }, nullptr},
    {"sort the machines of a group",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanSortItem(kLv1, kLv2, reversed(machinesIn(s, kLv1, kLv2))); },
        [](const LanPeerSeed& s) {
            return QList<ClientCall>{clientCall("setLanSortItemResultCB", true, kLv1, kLv2, reversed(machinesIn(s, kLv1, kLv2)))};
        },
        [](const LanPeerSeed& b, const LanPeerSeed& a) {
            EXPECT_EQ(machinesIn(a, kLv1, kLv2), reversed(machinesIn(b, kLv1, kLv2)));
            // Sorting rewrites part of the shared machine list, so the total is compared to show
            // that no machine was lost or doubled on the way.
            EXPECT_EQ(a.machines.size(), b.machines.size());
        }},
    {"sort the machines of a group, one missing",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanSortItem(kLv1, kLv2, machinesIn(s, kLv1, kLv2).mid(1)); },
        [](const LanPeerSeed& s) {
            // `mid(1)` leaves out the group's first machine. An order is accepted only if it names
            // the whole group, and the refusal sends the shortened list back.
            return QList<ClientCall>{clientCall("setLanSortItemResultCB", false, kLv1, kLv2, machinesIn(s, kLv1, kLv2).mid(1))};
        },
        nullptr},
    {"move a machine into another group",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanMoveMacToGroup({uuid(s, 0)}, QStringLiteral("二车间"), QStringLiteral("D线")); },
        [](const LanPeerSeed& s) {
            return QList<ClientCall>{clientCall("setLanMoveMacToGroupResultCB", true, QStringList{uuid(s, 0)}, QStringLiteral("二车间"), QStringLiteral("D线"))};
        },
        [](const LanPeerSeed& b, const LanPeerSeed& a) { EXPECT_EQ(a.machine(uuid(b, 0))->lv2Name, QStringLiteral("D线")); }},
    {"move an operator into an unknown group",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanMoveOperatorToGroup({s.operators.first().user}, kLv1, QStringLiteral("nope")); },
        [](const LanPeerSeed& s) {
            return QList<ClientCall>{clientCall("setLanMoveOperatorToGroupResultCB", false, QStringList{s.operators.first().user}, kLv1, QStringLiteral("nope"))};
        },
        [](const LanPeerSeed& b, const LanPeerSeed& a) { EXPECT_EQ(a.operators.first().lv2Name, b.operators.first().lv2Name); }},

    // ---- users and operators
    {"add a user",
        [](ZVProtocolResolver& r, const LanPeerSeed&) {
            r.lanAddUser(QStringLiteral("newbie"), QStringLiteral("新人"), QStringLiteral("pw-1"), QStringLiteral("办公室"), QStringLiteral("班组长"), false);
        },
        [](const LanPeerSeed&) {
            user_info u;
            u.account = QStringLiteral("newbie");
            u.name = QStringLiteral("新人");
            u.password = QStringLiteral("pw-1");
            // The request carries no permission value, so the peer has to supply this one itself
            // for the groups given. The reply must hold it along with the fields that were sent.
            u.permissionValue = 0x3C;
            u.lv1Name = QStringLiteral("办公室");
            u.lv2Name = QStringLiteral("班组长");
            return QList<ClientCall>{clientCall("setLanAddUserResultCB", u)};
        },
        [](const LanPeerSeed& b, const LanPeerSeed& a) {
            EXPECT_EQ(a.users.size(), b.users.size() + 1);
            EXPECT_EQ(a.user(QStringLiteral("newbie"))->password, QStringLiteral("pw-1"));
        }},
    {"add a user that exists",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) {
            r.lanAddUser(s.users.at(1).account, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("办公室"), QStringLiteral("班组长"), true);
        },
        [](const LanPeerSeed& s) { return QList<ClientCall>{clientCall("setLanAddUserResultCB", s.users.at(1))}; },
        [](const LanPeerSeed& b, const LanPeerSeed& a) { EXPECT_EQ(lanPeerValue(a.users), lanPeerValue(b.users)); }},
    {"change a user's permission value",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanUpdateUserPermission(s.users.at(1).account, 0x1FC); },
        [](const LanPeerSeed& s) { return QList<ClientCall>{clientCall("setLanUpdateUserPermissionResultCB", true, s.users.at(1).account, 0x1FC)}; },
        [](const LanPeerSeed& b, const LanPeerSeed& a) { EXPECT_EQ(a.user(b.users.at(1).account)->permissionValue, 0x1FC); }},
    {"rename an account onto a taken one",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) {
            // Name and password are passed twice with the same value, so the account is the only
            // thing that would change, and the refusal comes from the account name being taken.
            const user_info& u = s.users.at(1);
            r.lanUpdateClient(u.account, s.users.at(2).account, u.name, u.name, u.password, u.password, false, false);
        },
        [](const LanPeerSeed& s) {
            const user_info& u = s.users.at(1);
            return QList<ClientCall>{clientCall("setLanUpdateClientResultCB", false, u.account, s.users.at(2).account, u.name, u.name,
                u.password, u.password, false, false)};
        },
        [](const LanPeerSeed& b, const LanPeerSeed& a) { EXPECT_EQ(lanPeerValue(a.users), lanPeerValue(b.users)); }},
    {"delete operators, one logged in on a machine",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanDeleteOperatorUser({s.operators.last().user, loggedInOperator(s)->user}); },
        [](const LanPeerSeed& s) {
            // One operator who is logged in on a machine refuses the whole list, so the other one
            // must not be deleted either. The check compares the number of operators for that
            // reason.
            return QList<ClientCall>{clientCall("setLanDeleteOperatorUserResultCB", false, QStringList{s.operators.last().user, loggedInOperator(s)->user})};
        },
        [](const LanPeerSeed& b, const LanPeerSeed& a) { EXPECT_EQ(a.operators.size(), b.operators.size()); }},
    {"add operators, one exists",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) {
            r.lanAddOperatorUsers({QVariantList{QStringLiteral("op99"), QStringLiteral("新"), QStringLiteral("p"), kLv1, kLv2},
                QVariantList{s.operators.first().user, QStringLiteral("x"), QStringLiteral("p"), kLv1, kLv2}});
        },
        [](const LanPeerSeed& s) {
            // Adding is all or nothing: op99 would be acceptable alone, but the row with an
            // existing operator refuses both. The reply repeats the rows in full, and op99 must
            // not be found afterwards.
            const QList<QVariant> rows{QVariantList{QStringLiteral("op99"), QStringLiteral("新"), QStringLiteral("p"), kLv1, kLv2},
                QVariantList{s.operators.first().user, QStringLiteral("x"), QStringLiteral("p"), kLv1, kLv2}};
            return QList<ClientCall>{clientCall("setLanAddOperatorUsersResultCB", false, rows)};
        },
        [](const LanPeerSeed&, const LanPeerSeed& a) { EXPECT_EQ(a.findOperator(QStringLiteral("op99")), nullptr); }},

    // ---- machine rights
    {"query rights",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanQueryPermission({uuid(s, 0), QStringLiteral("nope")}); },
        [](const LanPeerSeed& s) {
            QList<mac_user_power> rows;
            // Iterates by copy, as the name is filled in from the machine list before comparing
            // and the seed must not be touched. The unknown uuid in the request adds no row and
            // does not cause a refusal.
            for (mac_user_power right : s.permissions) {
                if (right.uuid == uuid(s, 0)) {
                    right.macName = s.machines.at(0).macName;
                    rows.append(right);
                }
            }
            EXPECT_FALSE(rows.isEmpty());
            return QList<ClientCall>{clientCall("setLanQueryPermissionResultCB", rows)};
        },
        nullptr},
    {"grant rights on two machines, one unknown",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanAddPermission({uuid(s, 2), QStringLiteral("nope")}, s.users.at(2).account, 0x7); },
        [](const LanPeerSeed& s) {
            // Rights are answered machine by machine, unlike the list requests above, so the
            // unknown one gets its own false with an empty map and does not stop the grant on the
            // other. The map in the reply holds the machine's rights after the change; a single
            // entry here means that this machine had none in the seed.
            return QList<ClientCall>{
                clientCall("setLanSetPermissionResultCB", true, uuid(s, 2),
                    QMap<QString, gntp_user2_power>{{s.users.at(2).account, gntp_user2_power::fromUInt(0x7)}}),
                clientCall("setLanSetPermissionResultCB", false, QStringLiteral("nope"), QMap<QString, gntp_user2_power>{})};
        },
        nullptr},
    {"grant rights to a machine user, refuse a malformed one",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) {
            r.lanAddPermission({uuid(s, 2)}, QStringLiteral("13700000009"), 0x401);
            // Has ten digits where the accepted account above has eleven, which makes it the
            // malformed one.
            r.lanAddPermission({uuid(s, 2)}, QStringLiteral("1370000000"), 0x401);
        },
        [](const LanPeerSeed& s) {
            // Serves both replies. The second request is refused, but its answer still carries the
            // machine's current rights, and these include what the first request has just granted.
            const QMap<QString, gntp_user2_power> rights{{QStringLiteral("13700000009"), gntp_user2_power::fromUInt(0x401)}};
            return QList<ClientCall>{clientCall("setLanSetPermissionResultCB", true, uuid(s, 2), rights),
                clientCall("setLanSetPermissionResultCB", false, uuid(s, 2), rights)};
        },
        nullptr},
    {"edit with an empty new account keeps each listed account",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) {
            r.lanEditPermission({{uuid(s, 0), {QStringLiteral("13800000001"), QStringLiteral("13800000002")}}}, QString(), 0x3);
        },
        [](const LanPeerSeed& s) {
            QMap<QString, gntp_user2_power> rights;
            for (const mac_user_power& right : s.permissions)
                if (right.uuid == uuid(s, 0))
                    rights.insert(right.user, right.power);
            // Has to come before the two assignments: `operator[]` inserts a missing account, so
            // after them the size would no longer tell what the seed held.
            EXPECT_EQ(rights.size(), 2);
            rights[QStringLiteral("13800000001")] = gntp_user2_power::fromUInt(0x3);
            rights[QStringLiteral("13800000002")] = gntp_user2_power::fromUInt(0x3);
            return QList<ClientCall>{clientCall("setLanSetPermissionResultCB", true, uuid(s, 0), rights)};
        },
        nullptr},
    {"edit renaming a machine user",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) {
            r.lanEditPermission({{uuid(s, 1), {QStringLiteral("13800000003")}}}, QStringLiteral("13700000000"), 0x10);
        },
        [](const LanPeerSeed& s) {
            // The reply lists the machine's complete rights. The edited account appears under its
            // new name with the new value, its old name is gone, and the account that the request
            // did not list keeps its seeded 1291.
            const QMap<QString, gntp_user2_power> rights{
                {QStringLiteral("13700000000"), gntp_user2_power::fromUInt(0x10)},
                {QStringLiteral("13800000001"), gntp_user2_power::fromUInt(1291)}};
            return QList<ClientCall>{clientCall("setLanSetPermissionResultCB", true, uuid(s, 1), rights)};
        },
        nullptr},
};

} // namespace

// Runs the table row by row and compares the client's complete list of calls, so a missing,
// additional or misplaced reply fails the row. For "add a price" the list is the result call with
// true, followed by the price list that already contains N1.dst.
TEST_F(PeerTest, AnswersFollowTheData)
{
    for (const RequestCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // Drops what the previous row changed, so that `seed` again describes the peer's data. A
        // failed restart or a missing price list ends the whole test, not just this row.
        ASSERT_TRUE(restartPeer());
        auto client = loggedInClient(adminAccount());
        // Login leaves calls of its own in the record, which would otherwise stand in front of the
        // expected ones.
        client->calls.clear();

        c.send(client->resolver, seed);
        client->resolver.lanLoadFilePrice();
        const ClientCall sentinel = client->waitForCall("setLanLoadFilePriceResultCB");
        ASSERT_FALSE(sentinel.name.isEmpty());

        // Read only after the price list has arrived, since by then the request sent before it has
        // been dealt with.
        const LanPeerSeed after = peer->data();
        QList<ClientCall> expected = c.replies(seed);
        // Built from the data after the request, because the price rows change exactly this
        // answer.
        expected.append(clientCall("setLanLoadFilePriceResultCB", after.priceFiles, after.prices));
        EXPECT_EQ(client->calls, expected);
        // Calling an empty `std::function` throws, so rows with `nullptr` have to be skipped here.
        if (c.check)
            c.check(seed, after);
    }
}

// A refusal asked for by a test holds for the next request of its method
// only: a reply with a result says false and nothing changes; a reply
// without one is not sent.
TEST_F(PeerTest, RefusedRequestsAreAnsweredFalseOrNotAtAll)
{
    // Only the `send` lambdas can capture this name. The replies are plain function pointers, to
    // which a capturing lambda does not convert, so they spell the group name out again.
    const QString lv1 = QStringLiteral("二车间");
    struct Case {
        const char* what;
        // Used both to order the refusal and to count the log entries afterwards. It must be the
        // number of the request that `send` issues, or that request would be served normally.
        quint16 method;
        std::function<void(ZVProtocolResolver&, const LanPeerSeed&)> send;
        QList<ClientCall> (*replies)(const LanPeerSeed&);
    };
    // Several of these requests, such as the move, the permission change and the price add, also
    // appear in the table above, where they succeed. The false or the silence here therefore comes
    // from the ordered refusal and not from the data sent.
    const Case cases[] = {
        {"move answered false", 0x0038,
            [&](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanMoveMacToGroup({uuid(s, 0)}, lv1, QStringLiteral("D线")); },
            [](const LanPeerSeed& s) {
                return QList<ClientCall>{clientCall("setLanMoveMacToGroupResultCB", false, QStringList{uuid(s, 0)},
                    QStringLiteral("二车间"), QStringLiteral("D线"))};
            }},
        {"rights switch answered false", 0x0018,
            [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanUpdateUserPermission(s.users.at(1).account, 0x1FC); },
            [](const LanPeerSeed& s) {
                return QList<ClientCall>{clientCall("setLanUpdateUserPermissionResultCB", false, s.users.at(1).account, 0x1FC)};
            }},
        {"rename not answered", 0x0014,
            [&](ZVProtocolResolver& r, const LanPeerSeed&) { r.lanUpdateLv2GroupResponse(lv1, QStringLiteral("D线"), QStringLiteral("D9线")); },
            [](const LanPeerSeed&) { return QList<ClientCall>{}; }},
        {"machine file delete answered false", 0x0503,
            [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanMacDeleteFile(uuidOf(s, "A-01"), {QStringLiteral("/Work/A02.xsd")}); },
            [](const LanPeerSeed&) { return QList<ClientCall>{clientCall("setLanMacDeleteFileResultCB", false)}; }},
        {"machine delete answered false", 0x0403,
            [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanDeleteMac({uuid(s, 0)}); },
            [](const LanPeerSeed& s) { return QList<ClientCall>{clientCall("setLanDeleteMacResultCB", false, QStringList{uuid(s, 0)})}; }},
        {"price add answered false", 0x0808,
            [](ZVProtocolResolver& r, const LanPeerSeed&) { r.lanAddFilePrice(QStringLiteral("N1.dst"), QStringLiteral("2.25")); },
            [](const LanPeerSeed&) {
                return QList<ClientCall>{clientCall("setLanAddFilePriceResultCB", false, QStringLiteral("N1.dst"), QStringLiteral("2.25"))};
            }},
        {"planned stop delete answered false", 0x0413,
            [](ZVProtocolResolver& r, const LanPeerSeed&) { r.lanDelPlanShutItem(QStringLiteral("保养")); },
            [](const LanPeerSeed&) { return QList<ClientCall>{clientCall("setLanDelPlanShutItemResultCB", false, true, 0)}; }},
        {"remote view answered false", 0x0601,
            [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanRemoteSetMode(uuidOf(s, "A-01"), 1); },
            [](const LanPeerSeed& s) {
                // Mode 1 is asked for, but the refused reply carries 0. The uuid and the seeded
                // screen size are still filled in.
                return QList<ClientCall>{clientCall("setLanRemoteSetModeResultCB", false, uuidOf(s, "A-01"), 0, s.screen.width, s.screen.height)};
            }},
        {"plan add not answered", 0x1021,
            [](ZVProtocolResolver& r, const LanPeerSeed& s) {
                // An accepted plan gets no reply either, so the silence alone proves nothing; the
                // number of plans compared at the end of the loop shows that it was refused.
                r.lanAddPlan(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("N1.dst"), {{uuid(s, 0), 5}}, 0);
            },
            [](const LanPeerSeed&) { return QList<ClientCall>{}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(restartPeer());
        auto client = loggedInClient(adminAccount());
        client->calls.clear();
        // Ordered after the login and right before sending, so that the request under test is the
        // next one of its method.
        peer->refuseNext(c.method);
        c.send(client->resolver, seed);
        client->resolver.lanLoadFilePrice();
        ASSERT_FALSE(client->waitForCall("setLanLoadFilePriceResultCB").name.isEmpty());
        QList<ClientCall> expected = c.replies(seed);
        // Takes the prices from the seed, unlike the test above, because no row here may change
        // them.
        expected.append(clientCall("setLanLoadFilePriceResultCB", seed.priceFiles, seed.prices));
        EXPECT_EQ(client->calls, expected);
        // The checks below run for the whole table and not just for the row they belong to, so a
        // refused request that changes something else among them is noticed too. For the rename,
        // D线 must still exist; for the move, machine 0 must still have its old level-2 group.
        const LanPeerSeed after = peer->data();
        EXPECT_EQ(after.machines.at(0).lv2Name, seed.machines.at(0).lv2Name);
        EXPECT_EQ(after.users.at(1).permissionValue, seed.users.at(1).permissionValue);
        EXPECT_TRUE(after.hasGroup(lv1, QStringLiteral("D线")));
        EXPECT_EQ(after.machines.size(), seed.machines.size());
        EXPECT_EQ(after.machineFiles, seed.machineFiles);
        EXPECT_EQ(after.prices, seed.prices);
        EXPECT_EQ(after.shutItems.size(), seed.shutItems.size());
        EXPECT_EQ(after.plans.size(), seed.plans.size());
        // The next request of the method is served again.
        EXPECT_EQ(peer->log().entries(c.method).size(), 1);
    }
}
