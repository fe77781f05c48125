// Seed files: a broken seed is refused with the entry named, and the reason
// never quotes a value (a password least of all).
#include <gtest/gtest.h>

#include "lanpeerseed.h"

namespace {

// One member of a JSON object, without the outer braces, so that seedWith can put others after it.
// Entries in the tests refer to its groups G/g1 and G/g2; "zz" is deliberately not among them.
const char kGroups[] = R"("groups": [{"lv1Name": "G", "lv2Names": ["g1", "g2"]}])";

// Wraps the groups and the given members into one JSON object. rest holds members without outer
// braces and must not be null, since its first character is read. The comma is added only when
// rest has text: seedWith("") gives an object with groups alone, where a trailing comma would be
// invalid JSON.
QByteArray seedWith(const char* rest)
{
    return QByteArray("{") + kGroups + (rest[0] ? ", " : "") + rest + "}";
}

} // namespace

// Feeds fromJson one broken seed per row and checks three things: the reason starts with the
// section and index of the bad entry, no password appears in it, and the seed passed in is left as
// it was.
TEST(LanPeerSeedTest, RefusesBrokenSeedsNamingTheEntry)
{
    struct Case {
        const char* what;
        QByteArray json;
        const char* reason; // start of the reason
    };
    // Rows about the document itself or its groups spell out the whole JSON, because seedWith
    // would add a groups section of its own. Indexes in the reasons count from 0, and a duplicate
    // is blamed on the later entry: the second machine with uuid "m" is machines[1].
    const Case cases[] = {
        {"not JSON", "{", "not a JSON object"},
        {"not an object", "[1]", "not a JSON object"},
        {"section not a list", R"({"machines": {}})", "machines must be a list"},
        {"group named twice", R"({"groups": [{"lv1Name": "G", "lv2Names": ["a"]}, {"lv1Name": "G", "lv2Names": ["b"]}]})",
            "groups[1]: level-1 group listed twice"},
        {"level-2 names repeat", R"({"groups": [{"lv1Name": "G", "lv2Names": ["a", "a"]}]})", "groups[0]: lv2Names"},
        {"user in unknown group",
            seedWith(R"("users": [{"account": "u", "password": "secret-pw", "lv1Name": "G", "lv2Name": "zz"}])"),
            "users[0]: unknown group"},
        {"user without account",
            seedWith(R"("users": [{"account": "", "password": "secret-pw", "lv1Name": "G", "lv2Name": "g1"}])"),
            "users[0]: account must not be empty"},
        {"permission not a whole number",
            seedWith(R"("users": [{"account": "u", "password": "secret-pw", "permissionValue": 1.5, "lv1Name": "G", "lv2Name": "g1"}])"),
            "users[0]: permissionValue"},
        {"machine state out of range",
            seedWith(R"("machines": [{"uuid": "m", "macName": "M", "state": 4, "lv1Name": "G", "lv2Name": "g1"}])"),
            "machines[0]: state"},
        {"machine uuid twice",
            seedWith(R"("machines": [{"uuid": "m", "macName": "M", "lv1Name": "G", "lv2Name": "g1"},
                                      {"uuid": "m", "macName": "N", "lv1Name": "G", "lv2Name": "g2"}])"),
            "machines[1]: uuid listed twice"},
        {"operator flag not a bool",
            seedWith(R"("operators": [{"user": "o", "password": "secret-pw", "lv1Name": "G", "lv2Name": "g1", "isLogin": 1}])"),
            "operators[0]: isLogin"},
        {"negative price", seedWith(R"("filePrices": [{"file": "f", "price": -1}])"), "filePrices[0]: price"},
        {"right on unknown machine", seedWith(R"("machineRights": [{"uuid": "m", "user": "u", "power": 1}])"),
            "machineRights[0]: unknown machine or account"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LanPeerSeed seed;
        // A marker set before the call. If fromJson wrote into the seed before finding the fault,
        // the comparison at the end of the loop would no longer see it.
        seed.lv1Names = QStringList{QStringLiteral("untouched")};
        QString error;
        EXPECT_FALSE(LanPeerSeed::fromJson(c.json, &seed, &error));
        // Only the start is compared, so a reason may go on with more detail without breaking the
        // row.
        EXPECT_TRUE(error.startsWith(QLatin1String(c.reason))) << error.toStdString();
        // This has force in the rows whose entry carries the password "secret-pw"; the users row
        // with permissionValue 1.5 shows that a fault in another field does not leak it either.
        EXPECT_FALSE(error.contains(QLatin1String("secret-pw")));
        EXPECT_EQ(seed.lv1Names, QStringList{QStringLiteral("untouched")});
    }
}

// The counterpart of the refusals: one valid seed with an entry of each kind used here, read back
// field by field, ending with the production records that are derived from the runs rather than
// listed in the JSON.
TEST(LanPeerSeedTest, ReadsEveryKindOfEntry)
{
    // The runs are chosen for the summing checked at the end: the first and third share machine,
    // day, file and operator, while the others each differ from them in file, operator or day. The
    // prices list b.dst before a.dst so that sorting would show.
    const QByteArray json = seedWith(R"(
        "users": [{"account": "boss", "name": "B", "password": "pw", "permissionValue": 508, "isAdmin": true,
                   "isSuper": true, "lv1Name": "G", "lv2Name": "g1", "mapGroups": {"G": ["g2"]}}],
        "machines": [{"uuid": "m1", "macName": "M1", "state": 3, "ip": "10.0.0.1", "lv1Name": "G", "lv2Name": "g2"}],
        "operators": [{"user": "o1", "name": "O", "password": "op", "lv1Name": "G", "lv2Name": "g1",
                       "isLogin": true}],
        "filePrices": [{"file": "b.dst", "price": 2}, {"file": "a.dst", "price": 0.5}],
        "machineRights": [{"uuid": "m1", "user": "boss", "power": 4294967295}],
        "runs": [{"uuid": "m1", "start": "2024-05-06 08:00:00", "fileName": "a.dst", "operatorName": "O", "pieces": 3},
                 {"uuid": "m1", "start": "2024-05-06 09:00:00", "fileName": "b.dst", "operatorName": "O", "pieces": 1},
                 {"uuid": "m1", "start": "2024-05-06 10:00:00", "fileName": "a.dst", "operatorName": "O", "pieces": 4},
                 {"uuid": "m1", "start": "2024-05-06 11:00:00", "fileName": "a.dst", "operatorName": "P", "pieces": 2},
                 {"uuid": "m1", "start": "2024-05-07 08:00:00", "fileName": "a.dst", "operatorName": "O", "pieces": 5}])");
    LanPeerSeed seed;
    QString error;
    // Stops the test on failure, since the checks below would otherwise read an empty seed. The
    // same goes for the size assertions before each first().
    ASSERT_TRUE(LanPeerSeed::fromJson(json, &seed, &error)) << error.toStdString();

    EXPECT_EQ(seed.lv1Names, QStringList{QStringLiteral("G")});
    EXPECT_EQ(seed.groups.value(QStringLiteral("G")), (QStringList{QStringLiteral("g1"), QStringLiteral("g2")}));
    ASSERT_EQ(seed.users.size(), 1);
    const user_info& u = seed.users.first();
    EXPECT_EQ(u.permissionValue, 508);
    EXPECT_TRUE(u.isAdmin);
    EXPECT_EQ(u.mapGroups.value(QStringLiteral("G")), QStringList{QStringLiteral("g2")});
    // isSuper ends up in a set of account names beside the users, not in the user's own entry.
    EXPECT_TRUE(seed.superAccounts.contains(QStringLiteral("boss")));
    ASSERT_EQ(seed.machines.size(), 1);
    EXPECT_EQ(seed.machines.first().state, 3);
    EXPECT_EQ(seed.machines.first().lv2Name, QStringLiteral("g2"));
    ASSERT_EQ(seed.operators.size(), 1);
    EXPECT_TRUE(seed.operators.first().isLogin);
    // The entry leaves isLimitLogin out, so this checks the default.
    EXPECT_FALSE(seed.operators.first().isLimitLogin);
    // The order of the list in the JSON is kept, not alphabetical order; the prices themselves are
    // looked up by file name.
    EXPECT_EQ(seed.priceFiles, (QStringList{QStringLiteral("b.dst"), QStringLiteral("a.dst")}));
    EXPECT_EQ(seed.prices.value(QStringLiteral("a.dst")), 0.5);
    ASSERT_EQ(seed.permissions.size(), 1);
    // 4294967295 has all 32 bits set and does not fit a signed 32-bit integer, so it must be
    // carried without passing through one.
    EXPECT_EQ(seed.permissions.first().power.toUInt(), 0xFFFFFFFFu);
    // The price query's records are the runs summed per machine, day, file
    // and operator, in the order of each one's first run.
    QStringList production;
    // Each record is flattened to one line so that a mismatch prints readably. The 08:00 and 10:00
    // runs of a.dst by O give 3 + 4 = 7 and stay ahead of b.dst from 09:00; operator P's run and
    // the next day's run stay separate.
    for (const LanPeerProduction& p : seed.production)
        production << QStringLiteral("%1 %2 %3 %4 %5").arg(p.uuid, p.date, p.fileName, p.operatorName).arg(p.count);
    EXPECT_EQ(production, (QStringList{"m1 2024-05-06 a.dst O 7", "m1 2024-05-06 b.dst O 1", "m1 2024-05-06 a.dst P 2",
                                       "m1 2024-05-07 a.dst O 5"}));
}
