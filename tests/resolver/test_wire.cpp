// Exact payload bytes of the layouts that are easy to get wrong: field order,
// inverted bools, grouping, map order, empty payloads. Each payload is shown
// with the command's final NUL.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "message_cases.h"

namespace {

using R = ZVProtocolResolver;

} // namespace

// The expected bytes follow a few conventions. Counts in front of lists and maps take two bytes,
// low byte first, so two entries give 0200. Whole numbers such as permissions and totals take four
// bytes, also low byte first, so 0x104 becomes 04010000. Bools take one byte and are inverted:
// true is 00 and false is 01. A wrong expectation for a bool is easy to write, because a reply
// that reports success ends in 00 just like the final NUL after it.
TEST(ResolverWireTest, PayloadBytes)
{
    // Admin is true, so its byte is 00. No group map is given, so the row for this user ends in a
    // zero count, 0000, before the final NUL.
    const user_info full = userOf("a", "n", "p", "A", "X", true, 0x104);
    // State 3 is expected as the text "3" in the new-machine reply, while the machine list and the
    // state reply carry state as a single byte. The two forms must not be unified without changing
    // the expected bytes.
    const mac_info three = machineOf("m", "", 3, "", 0, "", "");
    const work_log log = workLogOf("d", "f", "", "", 2, 9);
    // The three figures are all different because their order on the wire is not the order of
    // these arguments: the 1 goes first as a four-byte integer, then 1.5 and 2 follow as text.
    const oee_process_data figures = figuresOf(1.5, 1, 2);
    // Only the name and one flag are set. The row that uses this record therefore also depends on
    // the defaults: empty strings for the other texts and false for isLimitLogin. The account is
    // left unset because the map key supplies it.
    operator_user opA;
    opA.name = "N";
    // True here against the default false of isLimitLogin gives the bytes 0001, so swapping the
    // two flags would show. Account b, which has no map entry, is still sent, with four empty
    // strings and both flags false, 0101.
    opA.isLogin = true;

    // Each row holds a label, the call to make, the four leading command bytes as hex, and the
    // payload with its final NUL. Locals are captured by value, so a row owns what it sends. Watch
    // the two kinds of empty input: an empty user list or machine list sends no count at all, only
    // the NUL, whereas an empty rights list or an empty map inside a message still sends its count
    // 0000. Two empty maps at the end of a work log thus give 00000000.
    const WireCase cases[] = {
        {"no arguments", [](R& r) { r.lanAddGroupResponse(); }, "01111000", hex("00")},
        {"one group, empty map", [](R& r) { r.lanAddGroup({"A"}, {}); }, "00111000", hex("0100") + s("A") + hex("0000") + hex("00")},
        {"groups from the map", [](R& r) { r.lanAddGroup({"A", "B"}, {{"B", {"x"}}}); }, "00111000",
            hex("0200") + s("A") + hex("0000") + s("B") + hex("0100") + s("x") + hex("00")},
        {"move reply, false", [](R& r) { r.lanMoveMacToGroupResponse(false, {"m"}, "A", "X"); }, "01113800",
            hex("0100") + s("m") + s("A") + s("X") + hex("01") + hex("00")},
        {"sort reply, empty list", [](R& r) { r.lanSortItemResponse(true, "a", "b", {}); }, "01111600",
            s("a") + s("b") + hex("0000") + hex("00") + hex("00")},
        {"operator reply: result, isLogin, isLimitLogin", [](R& r) { r.lanAddOperatorUserResponse(true, "1", "2", "3", "4", "5", false, true); },
            "01111c00", s("1") + s("2") + s("3") + s("4") + s("5") + hex("000100") + hex("00")},
        {"operator update reply: old, new, result", [](R& r) { r.lanUpdateOperatorResponse(false, "1", "2", "3", "4", "5", true, false); },
            "01111e00", s("1") + s("2") + s("3") + s("4") + s("5") + hex("000101") + hex("00")},
        {"operator list, account missing from the map", [opA](R& r) { r.lanOperatorUserInfo({"a", "b"}, {{"a", opA}}); },
            "00113600", hex("0200") + s("a") + s("N") + s("") + s("") + s("") + hex("0001") + s("b") + s("") + s("") + s("") + s("") + hex("0101") + hex("00")},
        {"full user form, empty map", [full](R& r) { r.lanAddUserResult(full); }, "01111a00",
            s("a") + s("n") + s("p") + s("A") + s("X") + hex("00") + hex("04010000") + hex("0000") + hex("00")},
        {"empty user list", [](R& r) { r.lanUserInfo({}); }, "00113500", hex("00")},
        {"rights map first, keys ascending", [](R& r) {
             // The pairs are passed with b first, yet a is expected first, so the order comes from
             // the map's keys and not from the call. The values 1 for b and 2 for a show that each
             // value moves with its key. The user and the result follow the map.
             r.lanSetPermissionResult(true, "u", {{"b", gntp_user2_power::fromUInt(1)}, {"a", gntp_user2_power::fromUInt(2)}});
         },
            "00111410", hex("0200") + s("a") + hex("02000000") + s("b") + hex("01000000") + s("u") + hex("00") + hex("00")},
        {"empty rights list", [](R& r) { r.lanQueryPermissionResult({}); }, "01111010", hex("0000") + hex("00")},
        {"price map ascending, six digits", [](R& r) { r.lanAddFilePrices({{"B", 1234567}, {"A", 0.5}}); }, "00110d08",
            hex("0200") + s("A") + s("0.5") + s("B") + s("1.23457e+06") + hex("00")},
        {"load prices: no payload", [](R& r) { r.lanLoadFilePrice(); }, "00110708", hex("00")},
        {"machine state: state byte last", [](R& r) { r.lanMacStateResponse("m", "n", 2, "ip"); }, "01110404",
            s("m") + s("n") + s("ip") + hex("02") + hex("00")},
        {"delete machines reply", [](R& r) { r.lanDeleteMacResponse(true, {"u"}); }, "01110304",
            hex("0100") + s("u") + hex("00") + hex("00")},
        {"new machine: state as text", [three](R& r) { r.lanAddNewMacResponse(three); }, "01113000",
            s("m") + s("") + s("3") + s("") + s("") + s("") + hex("00")},
        {"empty machine list", [](R& r) { r.lanMacInfo({}); }, "00113100", hex("00")},
        {"machine list grouped", [](R& r) {
             // State and day total are left at their defaults, and the row expects them as 00 and
             // 00000000.
             mac_info a; a.uuid = "1"; a.lv1Name = "X"; a.lv2Name = "Y";
             // Only the level-1 name differs from the first machine. Y must then appear once under
             // X and once under Z, which fails if machines are grouped by the level-2 name alone.
             mac_info b = a; b.uuid = "2"; b.lv1Name = "Z";
             // This machine belongs to the same group as the first but comes last in the input, so
             // the grouping has to bring the two together. Its own state and total show that the
             // record's values stay with its uuid.
             mac_info c = a; c.uuid = "3"; c.state = 2; c.dateTotal = 7;
             // Expected nesting: two level-1 groups; X with one subgroup Y holding machines 1 and
             // 3; Z with one subgroup Y holding machine 2. Every level starts with its own count,
             // and a machine record does not repeat its group names because the headings already
             // give them.
             r.lanMacInfo({a, b, c});
         },
            "00113100",
            hex("0200") + s("X") + hex("0100") + s("Y") + hex("0200") + s("1") + s("") + hex("00") + s("") + hex("00000000")
                + s("3") + s("") + hex("02") + s("") + hex("07000000") + s("Z") + hex("0100") + s("Y") + hex("0100") + s("2")
                + s("") + hex("00") + s("") + hex("00000000") + hex("00")},
        {"machine list: a uuid repeated in its group goes once, the first", [](R& r) {
             mac_info a; a.uuid = "1"; a.lv1Name = "X"; a.lv2Name = "Y";
             // The copy differs only in state, which makes it visible which of the two is sent.
             // The expected machine count is 1 and the state byte 00, so the earlier record wins
             // and the later one is dropped.
             mac_info again = a; again.state = 2;
             r.lanMacInfo({a, again});
         },
            "00113100",
            hex("0100") + s("X") + hex("0100") + s("Y") + hex("0100") + s("1") + s("") + hex("00") + s("") + hex("00000000")
                + hex("00")},
        {"work log: per-file map, then day totals", [log, figures](R& r) {
             // The call passes the day totals before the per-file figures, but the wire has them
             // the other way round: the map with f and its figures comes first, then k with 5.
             // Keep the argument order and the payload order apart when changing either.
             r.lanMacWorkLog("m", "n", "d", {log}, {{"k", 5}}, {{"f", figures}});
         },
            "00110704",
            s("m") + s("n") + s("d") + hex("0100") + s("d") + s("f") + s("") + s("") + hex("02000000") + hex("09000000")
                + hex("0100") + s("f") + hex("01000000") + s("1.5") + s("2") + hex("0100") + s("k") + hex("05000000") + hex("00")},
        {"work log, empty maps", [log](R& r) { r.lanMacWorkLog("m", "n", "d", {log}, {}, {}); }, "00110704",
            s("m") + s("n") + s("d") + hex("0100") + s("d") + s("f") + s("") + s("") + hex("02000000") + hex("09000000")
                + hex("00000000") + hex("00")},
        {"abnormal stops: texts, ideal, then the map", [](R& r) { r.lanMacAbnormalResponse("m", "d", {{2, 1}}, "t", 3); },
            "01110804", s("m") + s("d") + s("t") + hex("03000000") + hex("0100") + hex("02000000") + hex("01000000") + hex("00")},
        {"logout", [](R& r) { r.lanLogout(5); }, "00110200", hex("05000000") + hex("00")},
    };
    expectCommandBytes(cases);
}

// Every other builder of the account, group, rights, price and machine
// messages, with a different value in every field so that two fields that
// changed places show. The bytes are written out from the layouts, not taken
// from the resolver's own decoders.
TEST(ResolverWireTest, EveryFieldInItsPlace)
{
    // Builds one operator as a variant holding a list of five strings, the form the bulk operator
    // calls take. On the wire only the number of operators is sent, with no count per operator:
    // two rows give 0200 followed by ten strings in a run, so a reader has to know that each
    // record has five fields.
    const auto row = [](const char* a, const char* b, const char* c, const char* d, const char* e) {
        return QVariant(QVariantList{a, b, c, d, e});
    };
    // Name and password are derived from the account, so u1 gets U1 and pwu1. Each user's strings
    // are thereby unique, and a value that ended up in another user's record would show.
    const auto groupedUser = [](const char* account, const char* lv1, const char* lv2, bool admin, int permission) {
        return userOf(account, QString::fromLatin1(account).toUpper(), QStringLiteral("pw") + account, lv1, lv2, admin,
            permission);
    };
    // The group map is written with B before A, and the list under A as x, w, which is not
    // alphabetical. The expected payload has the keys ascending but the list still as x, w: only
    // map keys are sorted, lists keep their order. The negative permission shows the sign
    // handling, as -4 travels as fcffffff.
    const user_info withGroups = userOf("a", "n", "p", "A", "X", false, -4, {{"B", {"y"}}, {"A", {"x", "w"}}});
    // The day total does not travel in the single form.
    const mac_info single = machineOf("u", "n", 255, "ip", 9, "A", "X");
    // Here the day total does travel, as 09000000, and the state is the byte 01. The names A and X
    // appear only as group headings in front of the record.
    const mac_info listed = machineOf("u", "n", 1, "ip", 9, "A", "X");
    // Upper-case strings in all four text fields, none of them empty, fix the order date, file and
    // the two after it, which the record of the previous test leaves open because two of its texts
    // are empty.
    work_log log = workLogOf("D", "F", "S", "O", 2, 9);
    log.extra1 = 5; // neither extra figure travels in the push
    log.extra2 = 6;
    // The flags are the reverse of the operator in the previous test: false and true give 0100
    // there where the other gives 0001. Together the two rows rule out flags that are swapped or
    // fixed.
    operator_user op;
    op.user = "ignored"; // the key stands for it
    op.name = "N";
    op.password = "P";
    op.lv1Name = "A";
    op.lv2Name = "X";
    op.isLogin = false;
    op.isLimitLogin = true;
    mac_user_power power;
    power.uuid = "m";
    power.macName = "n";
    power.user = "u";
    // 0x405 sets bits 0, 2 and 10, which the rights table in the last test lists as query_status,
    // file_write and remote_monitor. The wire form is 05040000.
    power.power = gntp_user2_power::fromUInt(0x405);

    // Numbers are chosen to fill more than one byte, so a wrong width or byte order shows: 300 is
    // 2c010000 and 70000 is 70110100. Prices passed as numbers become text with six significant
    // digits, so 12.345678 is sent as 12.3457 and 0.00001 as 1e-05, while a price passed as text,
    // such as 1.50, goes out unchanged. Integer map keys sort as signed values: stop reason -1
    // comes before 12 although its bytes are ffffffff.
    const WireCase cases[] = {
        // groups
        {"remove level-1 group", [](R& r) { r.lanRemoveLv1GroupResponse("A"); }, "01111100", s("A") + hex("00")},
        {"remove level-2 group", [](R& r) { r.lanRemoveLv2GroupResponse("A", "X"); }, "01111200", s("A") + s("X") + hex("00")},
        {"rename level-1 group", [](R& r) { r.lanUpdateLv1GroupResponse("o", "n"); }, "01111300", s("o") + s("n") + hex("00")},
        {"rename level-2 group", [](R& r) { r.lanUpdateLv2GroupResponse("A", "o", "n"); }, "01111400",
            s("A") + s("o") + s("n") + hex("00")},
        {"sort groups", [](R& r) { r.lanSortGroupResponse("A", {"y", "x"}); }, "01111500",
            s("A") + hex("0200") + s("y") + s("x") + hex("00")},
        {"sort items", [](R& r) { r.lanSortItem("A", "X", {"2", "1"}); }, "00111600",
            s("A") + s("X") + hex("0200") + s("2") + s("1") + hex("00")},
        {"add groups: map entries the list does not name stay behind",
            [](R& r) { r.lanAddGroup({"A"}, {{"A", {"x"}}, {"Z", {"z"}}}); }, "00111000",
            hex("0100") + s("A") + hex("0100") + s("x") + hex("00")},
        {"move users", [](R& r) { r.lanMoveUserToGroup({"u1", "u2"}, "A", "X"); }, "00113700",
            hex("0200") + s("u1") + s("u2") + s("A") + s("X") + hex("00")},
        {"move users reply, true", [](R& r) { r.lanMoveUserToGroupResponse(true, {"u"}, "A", "X"); }, "01113700",
            hex("0100") + s("u") + s("A") + s("X") + hex("00") + hex("00")},
        {"move machines", [](R& r) { r.lanMoveMacToGroup({"m"}, "A", "X"); }, "00113800",
            hex("0100") + s("m") + s("A") + s("X") + hex("00")},
        {"move operators", [](R& r) { r.lanMoveOperatorToGroup({"o"}, "A", "X"); }, "00113900",
            hex("0100") + s("o") + s("A") + s("X") + hex("00")},
        {"move operators reply, false", [](R& r) { r.lanMoveOperatorToGroupResponse(false, {}, "A", "X"); }, "01113900",
            hex("0000") + s("A") + s("X") + hex("01") + hex("00")},

        // users and operators
        {"update user", [](R& r) { r.lanUpdateClient("1", "2", "3", "4", "5", "6", true, false); }, "00111700",
            s("1") + s("2") + s("3") + s("4") + s("5") + s("6") + hex("0001") + hex("00")},
        {"update user reply: the flags, then the result", [](R& r) { r.lanUpdateClientResponse(false, "1", "2", "3", "4", "5", "6", false, true); },
            "01111700", s("1") + s("2") + s("3") + s("4") + s("5") + s("6") + hex("010001") + hex("00")},
        {"user permission", [](R& r) { r.lanUpdateUserPermission("a", 0x1f4); }, "00111800", s("a") + hex("f4010000") + hex("00")},
        {"user permission reply", [](R& r) { r.lanUpdateUserPermissionResponse(true, "a", -2); }, "01111800",
            s("a") + hex("feffffff") + hex("00") + hex("00")},
        {"group permission: keys ascending", [](R& r) { r.lanUpdateUserGroupPermission("a", {{"B", {"y"}}, {"A", {}}}); },
            "00111900", s("a") + hex("0200") + s("A") + hex("0000") + s("B") + hex("0100") + s("y") + hex("00")},
        {"group permission reply", [](R& r) { r.lanUpdateUserGroupPermissionResponse(false, "a", {{"A", {"x"}}}); }, "01111900",
            s("a") + hex("0100") + s("A") + hex("0100") + s("x") + hex("01") + hex("00")},
        {"add user", [](R& r) { r.lanAddUser("1", "2", "3", "4", "5", true); }, "00111a00",
            s("1") + s("2") + s("3") + s("4") + s("5") + hex("00") + hex("00")},
        {"add user reply: group permission map", [withGroups](R& r) { r.lanAddUserResult(withGroups); }, "01111a00",
            s("a") + s("n") + s("p") + s("A") + s("X") + hex("01") + hex("fcffffff") + hex("0200") + s("A") + hex("0200")
                + s("x") + s("w") + s("B") + hex("0100") + s("y") + hex("00")},
        {"delete users", [](R& r) { r.lanDeleteUser({"a", "b"}); }, "00111b00", hex("0200") + s("a") + s("b") + hex("00")},
        {"delete users reply", [](R& r) { r.lanDeleteUserResponse(false, {"a"}); }, "01111b00",
            hex("0100") + s("a") + hex("01") + hex("00")},
        {"add operator", [](R& r) { r.lanAddOperatorUser("1", "2", "3", "4", "5"); }, "00111c00",
            s("1") + s("2") + s("3") + s("4") + s("5") + hex("00")},
        {"add operators", [row](R& r) { r.lanAddOperatorUsers({row("1", "2", "3", "4", "5"), row("6", "7", "8", "9", "0")}); },
            "00111d00",
            hex("0200") + s("1") + s("2") + s("3") + s("4") + s("5") + s("6") + s("7") + s("8") + s("9") + s("0") + hex("00")},
        {"add operators reply", [row](R& r) { r.lanAddOperatorUsersResponse(true, {row("1", "2", "3", "4", "5")}); }, "01111d00",
            hex("0100") + s("1") + s("2") + s("3") + s("4") + s("5") + hex("00") + hex("00")},
        {"update operator", [](R& r) { r.lanUpdateOperator("1", "2", "3", "4", "5", true, false); }, "00111e00",
            s("1") + s("2") + s("3") + s("4") + s("5") + hex("0001") + hex("00")},
        {"operator login", [](R& r) { r.lanUpdateOperatorUserLoginResponse("o", true); }, "01111f00", s("o") + hex("00") + hex("00")},
        {"delete operators", [](R& r) { r.lanDeleteOperatorUser({"o"}); }, "00112000", hex("0100") + s("o") + hex("00")},
        {"delete operators reply", [](R& r) { r.lanDeleteOperatorUserResponse(true, {"o"}); }, "01112000",
            hex("0100") + s("o") + hex("00") + hex("00")},
        {"user list grouped, each user in its short form", [groupedUser](R& r) {
             // The first and third users share group A, X with the second between them, so the
             // payload must gather u1 and u3 under one heading with count 2. The short form is
             // account, name, password, the inverted admin byte, the permission and the group map,
             // here 0000. Permissions 4, 8 and 16 tell the users apart, the last as 10000000.
             r.lanUserInfo({groupedUser("u1", "A", "X", true, 4), groupedUser("u2", "B", "Y", false, 8),
                 groupedUser("u3", "A", "X", false, 16)});
         },
            "00113500",
            hex("0200") + s("A") + hex("0100") + s("X") + hex("0200") + s("u1") + s("U1") + s("pwu1") + hex("00")
                + hex("04000000") + hex("0000") + s("u3") + s("U3") + s("pwu3") + hex("01") + hex("10000000") + hex("0000")
                + s("B") + hex("0100") + s("Y") + hex("0100") + s("u2") + s("U2") + s("pwu2") + hex("01") + hex("08000000")
                + hex("0000") + hex("00")},
        {"operator list: key, then the record without its account", [op](R& r) { r.lanOperatorUserInfo({"k"}, {{"k", op}}); },
            "00113600", hex("0100") + s("k") + s("N") + s("P") + s("A") + s("X") + hex("0100") + hex("00")},

        // rights
        {"query rights", [](R& r) { r.lanQueryPermission({"m1", "m2"}); }, "00111010", hex("0200") + s("m1") + s("m2") + hex("00")},
        {"query rights reply", [power](R& r) { r.lanQueryPermissionResult({power}); }, "01111010",
            hex("0100") + s("m") + s("n") + s("u") + hex("05040000") + hex("00")},
        {"grant rights", [](R& r) { r.lanAddPermission({"m"}, "u", 0x80000001u); }, "00111110",
            hex("0100") + s("m") + s("u") + hex("01000080") + hex("00")},
        {"edit rights: machines ascending", [](R& r) { r.lanEditPermission({{"m2", {"c"}}, {"m1", {"a", "b"}}}, "new", 0x7ffffu); },
            "00111210",
            hex("0200") + s("m1") + hex("0200") + s("a") + s("b") + s("m2") + hex("0100") + s("c") + s("new") + hex("ffff0700")
                + hex("00")},
        {"delete rights", [](R& r) { r.lanDelPermission({{"m", {"a"}}}); }, "00111310",
            hex("0100") + s("m") + hex("0100") + s("a") + hex("00")},

        // prices
        {"price list: names as given, map ascending", [](R& r) { r.lanLoadFilePriceResult({"b", "a"}, {{"b", 2.0}, {"a", 12.345678}}); },
            "01110708", hex("0200") + s("b") + s("a") + hex("0200") + s("a") + s("12.3457") + s("b") + s("2") + hex("00")},
        {"add price: the text as given", [](R& r) { r.lanAddFilePrice("f", "1.50"); }, "00110808", s("f") + s("1.50") + hex("00")},
        {"add price reply", [](R& r) { r.lanAddFilePriceResult(false, "f", "3"); }, "01110808", s("f") + s("3") + hex("01") + hex("00")},
        {"change price", [](R& r) { r.lanUpdateFilePrice("o", "n", "4"); }, "00110908", s("o") + s("n") + s("4") + hex("00")},
        {"change price reply", [](R& r) { r.lanUpdateFilePriceResult(true, "o", "n", "4"); }, "01110908",
            s("o") + s("n") + s("4") + hex("00") + hex("00")},
        {"delete prices", [](R& r) { r.lanDeleteFilePrice({"f", "g"}); }, "00110a08", hex("0200") + s("f") + s("g") + hex("00")},
        {"delete prices reply", [](R& r) { r.lanDeleteFilePriceResult(true, {"f"}); }, "01110a08",
            hex("0100") + s("f") + hex("00") + hex("00")},
        {"price query rows", [](R& r) { r.lanQueryFilePriceInfo("ts", {QStringList{"f", "op", "d", "3"}, QStringList{}}); },
            "00110b08", s("ts") + hex("0200") + hex("0400") + s("f") + s("op") + s("d") + s("3") + hex("0000") + hex("00")},
        {"price query", [](R& r) { r.lanQueryFilePrice("ts", "b", "e", {"m"}); }, "00110c08",
            s("ts") + s("b") + s("e") + hex("0100") + s("m") + hex("00")},
        {"price query end", [](R& r) { r.lanQueryFilePriceResult("ts"); }, "01110c08", s("ts") + hex("00")},
        {"add prices reply", [](R& r) { r.lanAddFilePricesResult(false, {{"a", 0.00001}}); }, "01110d08",
            hex("0100") + s("a") + s("1e-05") + hex("01") + hex("00")},

        // machines
        {"plan count", [](R& r) { r.lanUpdateMacPlanResponse("m", "d", 300); }, "01112100", s("m") + s("d") + hex("2c010000") + hex("00")},
        {"new machine: every field", [single](R& r) { r.lanAddNewMacResponse(single); }, "01113000",
            s("u") + s("n") + s("255") + s("A") + s("X") + s("ip") + hex("00")},
        {"machine list: name, state, IP, day total", [listed](R& r) { r.lanMacInfo({listed}); }, "00113100",
            hex("0100") + s("A") + hex("0100") + s("X") + hex("0100") + s("u") + s("n") + hex("01") + s("ip") + hex("09000000")
                + hex("00")},
        {"machine list acknowledgement", [](R& r) { r.lanMacInfoResponse(); }, "01113100", hex("00")},
        {"axis speed", [](R& r) { r.lanMacUpdateAxisSpeedResponse("m", 1200); }, "01113200", s("m") + hex("b0040000") + hex("00")},
        {"bobbin thread", [](R& r) { r.lanMacUpdateBobbinThreadResponse("m", 5, 70000); }, "01113300",
            s("m") + hex("05000000") + hex("70110100") + hex("00")},
        {"run time: starts ascending", [](R& r) { r.lanMacRunTimeResponse("m", "d", {{"t2", 20}, {"t1", 10}}); }, "01113002",
            s("m") + s("d") + hex("0200") + s("t1") + hex("0a000000") + s("t2") + hex("14000000") + hex("00")},
        {"rename machine", [](R& r) { r.lanEditMac("m", "nick"); }, "00110204", s("m") + s("nick") + hex("00")},
        {"delete machines", [](R& r) { r.lanDeleteMac({"m1", "m2"}); }, "00110304", hex("0200") + s("m1") + s("m2") + hex("00")},
        {"machine login", [](R& r) { r.lanMacLoginResponse("m"); }, "01110604", s("m") + hex("00")},
        {"work log: record fields in their order", [log](R& r) { r.lanMacWorkLog("m", "n", "d", {log}, {}, {}); }, "00110704",
            s("m") + s("n") + s("d") + hex("0100") + s("D") + s("F") + s("S") + s("O") + hex("02000000") + hex("09000000")
                + hex("00000000") + hex("00")},
        {"work log acknowledgement", [](R& r) { r.lanMacWorkLogResponse(); }, "01110704", hex("00")},
        {"abnormal stops: reasons ascending", [](R& r) { r.lanMacAbnormalResponse("m", "d", {{12, 1}, {-1, 7}}, "t", -3); },
            "01110804",
            s("m") + s("d") + s("t") + hex("fdffffff") + hex("0200") + hex("ffffffff") + hex("07000000") + hex("0c000000")
                + hex("01000000") + hex("00")},
        {"alarms of a day", [](R& r) { r.lanMacAlarmLogResponse("m", "d", {{"b", 2}, {"a", 1}}); }, "01110904",
            s("m") + s("d") + hex("0200") + s("a") + hex("01000000") + s("b") + hex("02000000") + hex("00")},
        {"day totals", [](R& r) { r.lanMacDateTotal({{"m2", 7}, {"m1", -1}}); }, "00110a04",
            hex("0200") + s("m1") + hex("ffffffff") + s("m2") + hex("07000000") + hex("00")},
    };
    expectCommandBytes(cases);
}

// Each right is the bit its name says, in both directions; a pair of rights
// placed the wrong way round in both would still survive a round trip.
TEST(ResolverWireTest, EveryRightIsItsOwnBit)
{
    using Field = quint32 (*)(const gntp_user2_power&);
    // A row's position in this table is its bit number, since the loop below uses one index for
    // both. Reordering rows, or adding a right anywhere but at its bit, breaks the check. The
    // accessors are plain functions because C++ has no pointer to a bit-field member; the macro
    // makes both of them and the printed name from one identifier, so the three cannot drift
    // apart.
    const struct {
        const char* name;
        Field get;
        void (*set)(gntp_user2_power&);
    } rights[] = {
#define RIGHT(f) {#f, [](const gntp_user2_power& p) { return quint32(p.f); }, [](gntp_user2_power& p) { p.f = 1; }}
        RIGHT(query_status), RIGHT(file_read), RIGHT(file_write), RIGHT(file_query), RIGHT(file_modify),
        RIGHT(file_delete), RIGHT(file_execution), RIGHT(synchronous_resources), RIGHT(log_query),
        RIGHT(log_management), RIGHT(remote_monitor), RIGHT(remote_control), RIGHT(system_upgrade),
        RIGHT(param_write), RIGHT(normal_msg), RIGHT(state_msg), RIGHT(alarm_msg), RIGHT(debug_msg),
        RIGHT(command_msg),
#undef RIGHT
    };
    // An assertion rather than an expectation, because the loops below index the table up to 18
    // and must not run on a shorter one.
    ASSERT_EQ(std::size(rights), 19u);
    for (quint32 bit = 0; bit < 19; ++bit) {
        // Decoding direction: with a single bit set, exactly one right may read 1. For bit 10 the
        // input is 0x400, remote_monitor must be 1 and the other 18 rights 0.
        const gntp_user2_power p = gntp_user2_power::fromUInt(1u << bit);
        for (quint32 other = 0; other < 19; ++other)
            EXPECT_EQ(rights[other].get(p), other == bit ? 1u : 0u) << rights[other].name << " from bit " << bit;
        // The bits above the rights must stay clear as well, which the inner loop does not look
        // at.
        EXPECT_EQ(p.reserved, 0u);
        // A fresh object for each bit, with no right set beforehand. The comparison below holds
        // only if default construction clears the whole value.
        gntp_user2_power set;
        rights[bit].set(set);
        // Encoding direction, compared with the shifted bit itself and not with a decoded value,
        // so an error made equally in both directions is still caught.
        EXPECT_EQ(set.toUInt(), 1u << bit) << rights[bit].name;
    }
    // 0x7ffff is the lowest 19 bits, all rights at once, and none of them may reach the reserved
    // part.
    EXPECT_EQ(gntp_user2_power::fromUInt(0x7ffff).reserved, 0u);
    const gntp_user2_power all = gntp_user2_power::fromUInt(0xffffffffu);
    // With 19 of 32 bits used by rights, 13 remain, and 13 set bits are 0x1fff. Unassigned bits
    // are kept, so the next check gets the full integer back instead of one masked to the known
    // rights.
    EXPECT_EQ(all.reserved, 0x1fffu);
    EXPECT_EQ(all.toUInt(), 0xffffffffu);

    // On the wire the rights are that integer, little-endian.
    Peer peer(2048);
    gntp_user2_power monitor;
    // The eleventh right in the table, bit 10, so the integer is 0x400 and its bytes are 00040000.
    monitor.remote_monitor = 1;
    peer.resolver.lanSetPermissionResult(false, "m", {{"a", monitor}});
    // Skips the four leading command bytes and compares the rest: one map entry, key a with its
    // rights, the user m, 01 for the false result and the final NUL. Both sides are turned into
    // hex so that a mismatch prints readably.
    EXPECT_EQ(commandOf(peer.frames.first()).mid(4).toHex(),
        (hex("0100") + s("a") + hex("00040000") + s("m") + hex("01") + hex("00")).toHex());
}
