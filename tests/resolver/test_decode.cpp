// Hand-made commands: flags each message ignores or accepts, counts beyond
// the payload, signed and unsigned counts, and payloads cut short. Every
// case must end inside the payload (the sanitizer build checks) and reach
// exactly the callbacks listed.
#include <gtest/gtest.h>

#include "message_cases.h"

namespace {

// An empty expected list means the command must be ignored. name is printed when a case fails.
struct DecodeCase {
    const char* name;
    QByteArray command;
    QList<Call> expected;
};

using GroupMap = QMap<QString, QStringList>;

// The name "n" and password "p" are fixed to match the user record in the hand-made user lists, so
// a case states just the account, its two group names, the admin flag, the permission number and
// the groups map.
user_info grouped(const char* account, const char* lv1, const char* lv2, bool admin, int permission, const GroupMap& groups)
{
    return userOf(account, "n", "p", lv1, lv2, admin, permission, groups);
}

} // namespace

// Two conventions run through the payloads: a bool is true when its byte is 00 and false for
// another value, such as 2, and numbers stand low byte first, so 0500 is a count of 5 and 05000000
// a permission of 5. command() closes the payload with one more NUL, and several cases turn on
// whether a list may take that NUL as an empty last name.
TEST(ResolverDecodeTest, CraftedCommands)
{
    const QStringList none;
    // What the map must hold after the second record under "a". Its two bytes 01 00 read false and
    // true, and the second of them sets isLimitLogin; the first record, with 01 01, would leave it
    // false.
    operator_user second;
    second.user = "a";
    second.name = "2";
    second.isLimitLogin = true;
    // Account, name, password, an admin byte that reads true and the permission 5: 11 bytes. One
    // case cuts the last of them, and the NUL that command() adds takes its place, so the
    // permission still reads 5.
    const QByteArray oneUser = s("u") + s("n") + s("p") + QByteArray::fromHex("00" "05000000");

    // The list rules differ by message, so the same shortfall gives different results. With five
    // names promised and "a" sent, 0x001b yields just "a", while 0x0016 yields "a" and an empty
    // name made from the final NUL. In 0x0020 the result byte 00 and the final NUL both become
    // empty names, which leaves nothing for the result, so it reads false although the byte sent
    // means true. One list reader with a single end rule for these messages would break some of
    // the cases.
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
        // Price lists count up to 65 535 names: 0x8000 is that many, and
        // the list runs to the payload's end (the result byte and the final
        // NUL with it).
        {"unsigned count 0x8000 in a price deletion: the list runs to the payload's end",
            command(1, 0x080a, hex("0080") + hex("00")), {call("setLanDeleteFilePriceResultCB", false, QStringList{"", ""})}},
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
                 // The lambda is called on the spot, so the expected machine can be filled in
                 // field by field inside the table.
                 mac_info m;
                 m.uuid = "m";
                 m.macName = "n";
                 // 258 is 0x102, and its low 8 bits are 2.
                 m.state = 2;
                 m.lv1Name = "A";
                 m.lv2Name = "X";
                 m.ip = "ip";
                 return m;
             }())}},
    };
    // More traces from the table. 0x080a reads 0x8000 as 32768 names, finds two NUL bytes left and
    // returns two empty names. In 0x0038 the names also run to the end, so both group texts are
    // empty. The user list's top count is signed, so 0x8000 is -32768 and not even a complete
    // group behind it is read. A user is a repeat when account and both group names match one by
    // one: "A" with "BX" and "AB" with "X" both join to "ABX" but are two users.
    for (const DecodeCase& c : cases) {
        // A peer collects calls over its whole life, so a new one per case limits the comparison
        // to this command.
        Peer peer(2048);
        // With the callbacks hooked beyond the expected one, an extra or misdirected call fails
        // the comparison as well as a missing one.
        hookAll(peer);
        inject(peer, c.command);
        EXPECT_EQ(peer.calls, c.expected) << c.name;
    }
}

namespace {

// One machine row of the 0x0031 list. State and total are given as hex so that a case shows the
// raw bytes: state is one byte, total is four with the low one first, and a total of ffffffff
// arrives as -1.
QByteArray listedMachine(const char* uuid, const char* name, const char* state, const char* ip, const char* total)
{
    return s(uuid) + s(name) + hex(state) + s(ip) + hex(total);
}

// bits is the number that the four wire bytes form, low byte first: ffff0700 on the wire is
// 0x7ffff here, and 00040000 is 0x400.
mac_user_power rights(const char* uuid, const char* name, const char* user, quint32 bits)
{
    mac_user_power p;
    p.uuid = uuid;
    p.macName = name;
    p.user = user;
    p.power = gntp_user2_power::fromUInt(bits);
    return p;
}

} // namespace

// Payloads laid out by hand from the message layouts: which callback
// argument each wire field reaches, and the count and list rules of each
// decoder where a wrong sign or end rule would change what arrives.
TEST(ResolverDecodeTest, HandLaidPayloadsReachTheirArguments)
{
    using CountMap = QMap<QString, int>;
    // The same record as in CraftedCommands; here it stands behind level-2 and user counts that
    // are far too high, so reading must end after this one user.
    const QByteArray oneUser = s("u") + s("n") + s("p") + hex("00" "05000000");
    // Wire form of the log below: four texts, then 2 and 9 as four-byte numbers. In the case with
    // count 0x8000 nothing but the final NUL follows it, and still exactly one record arrives,
    // with both maps empty.
    const QByteArray record = s("D") + s("F") + s("S") + s("O") + hex("02000000" "09000000");
    const work_log log = workLogOf("D", "F", "S", "O", 2, 9);
    // The arguments stand in another order than on the wire: the entry for "f" sends the whole
    // number 1 first, then 1.5 and 2 as texts.
    const oee_process_data figures = figuresOf(1.5, 1, 2);
    // Expected from the 0x001a reply, which sends the names A and X apart from the groups map. The
    // map's count of 0x8000 is read as 32768, but one entry, B with y, is present, and the decoder
    // must stop after it without making an empty key from the final NUL.
    user_info added = grouped("a", "A", "X", true, 4, {{"B", {"y"}}});
    added.name = "n";
    added.password = "p";
    // Rows of 0x001d are expected as a QVariantList of five texts, while the rows of 0x080b are a
    // QStringList inside the QVariant, so this helper does not serve for those.
    const auto row = [](const char* a, const char* b, const char* c, const char* d, const char* e) {
        return QVariant(QVariantList{a, b, c, d, e});
    };

    // Whether a count is signed decides what 0x8000 means. Read as -32768 it gives an empty list
    // or map, as in 0x0015, 0x001d, 0x0036, 0x1010, 0x1013, 0x0403 and 0x0408; read as 32768 it
    // goes on until the payload ends, as in 0x0010, 0x0019, 0x0407, 0x080b, 0x080d and the inner
    // counts of 0x0031 and 0x0035. After an empty list the next field is read right behind the
    // count: 0x0403 finds its result byte 00 there and reports true.
    const DecodeCase cases[] = {
        // groups
        {"0x0010: a repeated name stands twice, the map keeps its last list",
            command(0, 0x0010, hex("0200") + s("A") + hex("0100") + s("x") + s("A") + hex("0100") + s("y")),
            {call("setLanAddGroupCB", QStringList{"A", "A"}, GroupMap{{"A", {"y"}}})}},
        {"0x0010: counts read unsigned", command(0, 0x0010, hex("0080") + s("A") + hex("0180") + s("x")),
            {call("setLanAddGroupCB", QStringList{"A"}, GroupMap{{"A", {"x"}}})}},
        {"0x0015: signed count 0x8000 is an empty list", command(1, 0x0015, s("A") + hex("0080") + s("x")),
            {call("setLanSortGroupResultCB", "A", QStringList{})}},
        {"0x0039: move reply, result after the names", command(1, 0x0039, hex("0100") + s("o") + s("A") + s("X") + hex("01")),
            {call("setLanMoveOperatorToGroupResultCB", false, QStringList{"o"}, "A", "X")}},

        // users and operators
        {"0x0019: map and level-2 counts read unsigned",
            command(0, 0x0019, s("a") + hex("0080") + s("A") + hex("0180") + s("x")),
            {call("setLanUpdateUserGroupPermissionCB", "a", GroupMap{{"A", {"x", ""}}})}},
        {"0x001a reply: full form, its map count unsigned and trusted",
            command(1, 0x001a, s("a") + s("n") + s("p") + s("A") + s("X") + hex("00") + hex("04000000") + hex("0080") + s("B")
                    + hex("0100") + s("y")),
            {call("setLanAddUserResultCB", added)}},
        {"0x001c reply: result right after the texts",
            command(1, 0x001c, s("1") + s("2") + s("3") + s("4") + s("5") + hex("00" "01" "00")),
            {call("setLanAddOperatorUserResultCB", true, "1", "2", "3", "4", "5", false, true)}},
        {"0x001d: two records are two rows of five texts",
            command(0, 0x001d, hex("0200") + s("1") + s("2") + s("3") + s("4") + s("5") + s("6") + s("7") + s("8") + s("9") + s("0")),
            {call("setLanAddOperatorUsersCB", QList<QVariant>{row("1", "2", "3", "4", "5"), row("6", "7", "8", "9", "0")})}},
        {"0x001d reply: result after the last row",
            command(1, 0x001d, hex("0100") + s("1") + s("2") + s("3") + s("4") + s("5") + hex("01")),
            {call("setLanAddOperatorUsersResultCB", false, QList<QVariant>{row("1", "2", "3", "4", "5")})}},
        {"0x001e reply: the two flags, then the result",
            command(1, 0x001e, s("1") + s("2") + s("3") + s("4") + s("5") + hex("00" "01" "01")),
            {call("setLanUpdateOperatorResultCB", false, "1", "2", "3", "4", "5", true, false)}},
        {"0x001b reply: an overlong list takes the result byte but never the final NUL",
            command(1, 0x001b, hex("0500") + s("a") + hex("00")),
            {call("setLanDeleteUserResultCB", true, QStringList{"a", ""})}},
        {"0x001d: signed count 0x8000 is no rows", command(0, 0x001d, hex("0080") + s("1") + s("2") + s("3") + s("4") + s("5")),
            {call("setLanAddOperatorUsersCB", QList<QVariant>{})}},
        {"0x0035: level-2 and user counts read unsigned",
            command(0, 0x0035, hex("0100") + s("A") + hex("0180") + s("X") + hex("0080") + oneUser + hex("0000")),
            {call("setLanUserInfoCB", QList<user_info>{grouped("u", "A", "X", true, 5, {})})}},
        {"0x0036: signed count 0x8000 is an empty list and map",
            command(0, 0x0036, hex("0080") + s("a") + s("1") + s("") + s("") + s("") + hex("0101")),
            {call("setLanOperatorUserInfoCB", QStringList{}, QMap<QString, operator_user>{})}},

        // rights
        {"0x1010 reply: rows of uuid, name, account and rights",
            command(1, 0x1010, hex("0200") + s("m1") + s("n1") + s("u1") + hex("ffff0700") + s("m2") + s("n2") + s("u2")
                    + hex("00040000")),
            {call("setLanQueryPermissionResultCB",
                QList<mac_user_power>{rights("m1", "n1", "u1", 0x7ffff), rights("m2", "n2", "u2", 0x400)})}},
        {"0x1010 reply: signed count 0x8000 is no rows",
            command(1, 0x1010, hex("0080") + s("m1") + s("n1") + s("u1") + hex("ffff0700")),
            {call("setLanQueryPermissionResultCB", QList<mac_user_power>{})}},
        {"0x1013: signed count 0x8000 is an empty map", command(0, 0x1013, hex("0080") + s("m") + hex("0100") + s("a")),
            {call("setLanDelPermissionCB", GroupMap{})}},
        {"0x1012: map, new account, rights", command(0, 0x1012, hex("0100") + s("m") + hex("0100") + s("a") + s("b") + hex("01000080")),
            {call("setLanEditPermissionCB", GroupMap{{"m", {"a"}}}, "b", 0x80000001u)}},
        {"0x1013: a repeated machine keeps its last accounts",
            command(0, 0x1013, hex("0200") + s("m") + hex("0100") + s("a") + s("m") + hex("0100") + s("b")),
            {call("setLanDelPermissionCB", GroupMap{{"m", {"b"}}})}},
        {"0x1014: map first, then uuid and result; a repeated account keeps the last",
            command(0, 0x1014, hex("0200") + s("a") + hex("01000000") + s("a") + hex("00040000") + s("m") + hex("00")),
            {call("setLanSetPermissionResultCB", true, "m", QMap<QString, gntp_user2_power>{{"a", gntp_user2_power::fromUInt(0x400)}})}},

        // prices
        {"0x0807 reply: names as sent, then the price map",
            command(1, 0x0807, hex("0200") + s("b") + s("a") + hex("0200") + s("a") + s("12.3457") + s("b") + s("2")),
            {call("setLanLoadFilePriceResultCB", QStringList{"b", "a"}, QMap<QString, double>{{"a", 12.3457}, {"b", 2.0}})}},
        {"0x080b: each row a list of texts",
            command(0, 0x080b, s("ts") + hex("0200") + hex("0300") + s("f") + s("o") + s("d") + hex("0300") + s("g") + s("p") + s("e")),
            {call("setLanQueryFilePriceInfoCB", "ts",
                QList<QVariant>{QVariant(QStringList{"f", "o", "d"}), QVariant(QStringList{"g", "p", "e"})})}},
        {"0x080b: row count 0x8000 reads unsigned, rows to the payload's end",
            command(0, 0x080b, s("ts") + hex("0080") + hex("0100") + s("f")),
            {call("setLanQueryFilePriceInfoCB", "ts", QList<QVariant>{QVariant(QStringList{"f"})})}},
        {"0x080d: count 0x8000 reads unsigned, entries to the payload's end",
            command(0, 0x080d, hex("0080") + s("f") + s("2")),
            {call("setLanAddFilePricesCB", QMap<QString, double>{{"f", 2.0}})}},
        {"0x080c request: time stamp, begin, end, machines",
            command(0, 0x080c, s("ts") + s("b") + s("e") + hex("0100") + s("m")),
            {call("setLanQueryFilePriceCB", "ts", "b", "e", QStringList{"m"})}},

        // machines
        {"0x0031: groups in wire order, a machine repeated under a repeated group is dropped",
            command(0, 0x0031, hex("0300") + s("X") + hex("0100") + s("Y") + hex("0200") + listedMachine("1", "a", "01", "i1", "07000000")
                    + listedMachine("3", "c", "02", "i3", "00000000") + s("Z") + hex("0100") + s("Y") + hex("0100")
                    + listedMachine("2", "b", "03", "i2", "ffffffff") + s("X") + hex("0100") + s("Y") + hex("0100")
                    + listedMachine("1", "again", "00", "", "00000000")),
            {call("setLanMacInfoCB",
                QList<mac_info>{machineOf("1", "a", 1, "i1", 7, "X", "Y"), machineOf("3", "c", 2, "i3", 0, "X", "Y"),
                    machineOf("2", "b", 3, "i2", -1, "Z", "Y")})}},
        {"0x0031: level-2 and machine counts read unsigned",
            command(0, 0x0031, hex("0100") + s("X") + hex("0080") + s("Y") + hex("0080") + listedMachine("1", "a", "02", "ip", "05000000")),
            {call("setLanMacInfoCB", QList<mac_info>{machineOf("1", "a", 2, "ip", 5, "X", "Y")})}},
        {"0x0404: the state byte after the IP", command(1, 0x0404, s("m") + s("n") + s("ip") + hex("02")),
            {call("setLanMacStateResultCB", "m", "n", (unsigned char)2, "ip")}},
        {"0x0407: the per-file map on the wire reaches the last argument",
            command(0, 0x0407, s("m") + s("n") + s("d") + hex("0100") + record + hex("0100") + s("f") + hex("01000000") + s("1.5")
                    + s("2") + hex("0100") + s("k") + hex("05000000")),
            {call("setLanMacWorkLogCB", "m", "n", "d", QList<work_log>{log}, CountMap{{"k", 5}},
                QMap<QString, oee_process_data>{{"f", figures}})}},
        {"0x0407: record count read unsigned", command(0, 0x0407, s("m") + s("n") + s("d") + hex("0080") + record),
            {call("setLanMacWorkLogCB", "m", "n", "d", QList<work_log>{log}, CountMap{}, QMap<QString, oee_process_data>{})}},
        {"0x0403 reply: signed count 0x8000, then the result", command(1, 0x0403, hex("0080") + hex("00")),
            {call("setLanDeleteMacResultCB", true, QStringList{})}},
        {"0x0408: signed map count 0x8000 is an empty map",
            command(1, 0x0408, s("m") + s("d") + s("t") + hex("03000000") + hex("0080") + hex("01000000") + hex("02000000")),
            {call("setLanMacAbnormalResultCB", "m", "d", QMap<int, int>{}, "t", 3)}},
        {"0x040a: signed count 0xffff is an empty map", command(0, 0x040a, hex("ffff") + s("m") + hex("01000000")),
            {call("setLanMacDateTotalCB", CountMap{})}},
        {"0x0021: uuid, date, planned count", command(1, 0x0021, s("m") + s("d") + hex("2c010000")),
            {call("setLanUpdateMacPlanResultCB", "m", "d", 300)}},
    };
    // Three traces from the table. The 0x001b reply promises five names: "a" comes first, the
    // result byte 00 becomes an empty name, and the final NUL, which that list may not take, is
    // then read as the result and gives true. In 0x0031 machine 1 comes again under X and Y, so
    // its second row is skipped, while machine 3 arrives before machine 2 because the groups keep
    // their wire order. In 0x1012 the rights 01000080 form 0x80000001, whose top bit is set, so
    // the value has to stay unsigned.
    for (const DecodeCase& c : cases) {
        // Repeats are settled by the kind of result. In 0x0010 the name list keeps A twice while
        // the map holds the last list, y; 0x1013 and 0x1014 likewise keep the last value for a
        // key. The machine list of 0x0031 goes the other way and keeps the first row.
        Peer peer(2048);
        hookAll(peer);
        inject(peer, c.command);
        EXPECT_EQ(peer.calls, c.expected) << c.name;
    }
}
