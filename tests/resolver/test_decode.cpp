// Hand-made commands: flags each message ignores or accepts, counts beyond
// the payload, signed and unsigned counts, and payloads cut short. Every
// case must end inside the payload (the sanitizer build checks) and reach
// exactly the callbacks listed.
#include <gtest/gtest.h>

#include "resolver_link.h"

namespace {

struct DecodeCase {
    const char* name;
    QByteArray command;
    QList<Call> expected;
};

using GroupMap = QMap<QString, QStringList>;

user_info grouped(const char* account, const char* lv1, const char* lv2, bool admin, int permission, const GroupMap& groups)
{
    user_info u;
    u.account = account;
    u.name = "n";
    u.password = "p";
    u.isAdmin = admin;
    u.permissionValue = permission;
    u.lv1Name = lv1;
    u.lv2Name = lv2;
    u.mapGroups = groups;
    return u;
}

} // namespace

TEST(ResolverDecodeTest, CraftedCommands)
{
    const QStringList none;
    operator_user second;
    second.user = "a";
    second.name = "2";
    second.isLimitLogin = true;
    const QByteArray oneUser = s("u") + s("n") + s("p") + QByteArray::fromHex("00" "05000000");

    const DecodeCase cases[] = {
        // flags
        {"0x0017 takes any non-zero flag as a reply",
            command(2, 0x0017, s("1") + s("2") + s("3") + s("4") + s("5") + s("6") + hex("010001")),
            {call("setLanUpdateClientResultCB", false, "1", "2", "3", "4", "5", "6", false, true)}},
        {"0x0018 ignores flag 2", command(2, 0x0018, s("a") + hex("0100000000")), {}},
        {"0x001f ignores flag 0", command(0, 0x001f, s("op") + hex("00")), {}},
        {"0x0011 ignores flag 0", command(0, 0x0011, s("A")), {}},
        {"0x0010 flag 1 is the empty reply", command(1, 0x0010, hex("0100") + s("A") + hex("0000")), {call("setLanAddGroupResultCB")}},
        {"0x080c with flag 1 reads the time stamp alone",
            command(1, 0x080c, s("ts") + s("b") + s("e") + hex("0100") + s("m")), {call("setLanQueryFilePriceResultCB", "ts")}},
        {"0x080c ignores flag 2", command(2, 0x080c, s("ts")), {}},
        {"0x1011 ignores flag 1", command(1, 0x1011, hex("0000") + s("u") + hex("01000000")), {}},
        {"0x1014 ignores flag 1", command(1, 0x1014, hex("0000") + s("m") + hex("00")), {}},
        {"0x0002 ignores flag 1", command(1, 0x0002, hex("01000000")), {}},
        {"0x0031 ignores flag 2", command(2, 0x0031, QByteArray()), {}},

        // bools
        {"a result byte of 2 reads false", command(1, 0x0018, s("a") + hex("07000000") + hex("02")),
            {call("setLanUpdateUserPermissionResultCB", false, "a", 7)}},

        // counts
        {"signed count 0x8000: empty list, reading goes on", command(1, 0x080a, hex("0080") + hex("00")),
            {call("setLanDeleteFilePriceResultCB", true, none)}},
        {"unsigned count 0x8000 in a move: the list runs to the payload's end",
            command(0, 0x0038, hex("0080") + s("a") + s("b")),
            {call("setLanMoveMacToGroupCB", QStringList{"a", "b", ""}, "", "")}},
        {"tally rule: one more element from the bytes after the list", command(1, 0x0020, hex("0500") + s("a") + hex("00")),
            {call("setLanDeleteOperatorUserResultCB", false, QStringList{"a", "", ""})}},
        {"two-byte rule: the final NUL is never an element", command(0, 0x001b, hex("0500") + s("a")),
            {call("setLanDeleteUserCB", QStringList{"a"})}},
        {"count-only rule stops at the payload's end", command(0, 0x0016, s("A") + s("X") + hex("0500") + s("a")),
            {call("setLanSortItemCB", "A", "X", QStringList{"a", ""})}},
        {"add groups: three promised, one present", command(0, 0x0010, hex("0300") + s("A") + hex("0100") + s("x")),
            {call("setLanAddGroupCB", QStringList{"A"}, GroupMap{{"A", {"x"}}})}},
        {"user list: fixed fields end the payload, no map",
            // the permission value's last byte is the command's final NUL
            command(0, 0x0035, hex("0100") + s("A") + hex("0100") + s("X") + hex("0100") + oneUser.left(oneUser.size() - 1)),
            {call("setLanUserInfoCB", QList<user_info>{grouped("u", "A", "X", true, 5, {})})}},
        {"user list: no L1", command(0, 0x0035, hex("01")), {call("setLanUserInfoCB", QList<user_info>{})}},
        {"user list: L1 0x8000", command(0, 0x0035, hex("0080") + s("A")), {call("setLanUserInfoCB", QList<user_info>{})}},
        {"user list: L1 0x8000 before a whole group is still empty",
            command(0, 0x0035, hex("0080") + s("A") + hex("0100") + s("X") + hex("0100") + oneUser + hex("0000")),
            {call("setLanUserInfoCB", QList<user_info>{})}},
        {"user list: repeated group name keeps the first user",
            command(0, 0x0035, hex("0200") + s("A") + hex("0100") + s("X") + hex("0100") + oneUser + hex("0000") + s("A")
                    + hex("0100") + s("X") + hex("0100") + s("u") + s("other") + s("p") + hex("01") + hex("06000000") + hex("0000")),
            {call("setLanUserInfoCB", QList<user_info>{grouped("u", "A", "X", true, 5, {})})}},
        {"user list: one account in groups whose names join alike is two users",
            command(0, 0x0035, hex("0200") + s("A") + hex("0100") + s("BX") + hex("0100") + oneUser + hex("0000") + s("AB")
                    + hex("0100") + s("X") + hex("0100") + oneUser + hex("0000")),
            {call("setLanUserInfoCB",
                QList<user_info>{grouped("u", "A", "BX", true, 5, {}), grouped("u", "AB", "X", true, 5, {})})}},
        {"operator list: a repeated key stands twice, the map keeps the last",
            command(0, 0x0036, hex("0200") + s("a") + s("1") + s("") + s("") + s("") + hex("0101") + s("a") + s("2") + s("")
                    + s("") + s("") + hex("0100")),
            {call("setLanOperatorUserInfoCB", QStringList{"a", "a"}, QMap<QString, operator_user>{{"a", second}})}},
        {"machine list: top count 0x8000", command(0, 0x0031, hex("0080") + s("X")), {call("setLanMacInfoCB", QList<mac_info>{})}},
        {"abnormal stops: no map entry when only the NUL is left",
            command(1, 0x0408, s("m") + s("d") + s("t") + hex("03000000") + hex("0500") + hex("01000000") + hex("02000000")),
            {call("setLanMacAbnormalResultCB", "m", "d", QMap<int, int>{{1, 2}}, "t", 3)}},

        // payloads cut short
        {"text without a NUL reads empty", command(1, 0x0406, QByteArray("m1")).chopped(1), {call("setLanMacLoginResultCB", "")}},
        {"missing numbers read 0", command(1, 0x0033, s("m1")), {call("setLanMacUpdateBobbinThreadResultCB", "m1", 0, 0)}},
        {"missing result reads false", command(1, 0x080a, hex("0100") + s("f")).chopped(1),
            {call("setLanDeleteFilePriceResultCB", false, QStringList{"f"})}},
        {"price text that is no number reads 0", command(0, 0x080d, hex("0100") + s("f") + s("abc")),
            {call("setLanAddFilePricesCB", QMap<QString, double>{{"f", 0.0}})}},
        {"new machine: state text keeps its low 8 bits", command(1, 0x0030, s("m") + s("n") + s("258") + s("A") + s("X") + s("ip")),
            {call("setLanAddNewMacResultCB", [] {
                 mac_info m;
                 m.uuid = "m";
                 m.macName = "n";
                 m.state = 2;
                 m.lv1Name = "A";
                 m.lv2Name = "X";
                 m.ip = "ip";
                 return m;
             }())}},
    };
    for (const DecodeCase& c : cases) {
        Peer peer(2048);
        hookAll(peer);
        inject(peer, c.command);
        EXPECT_EQ(peer.calls, c.expected) << c.name;
    }
}
