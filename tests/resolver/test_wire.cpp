// Exact payload bytes of the layouts that are easy to get wrong: field order,
// inverted bools, grouping, map order, empty payloads. Each payload is shown
// with the command's final NUL.
#include <gtest/gtest.h>

#include <functional>

#include "resolver_link.h"

namespace {

using R = ZVProtocolResolver;

struct WireCase {
    const char* name;
    std::function<void(R&)> send;
    const char* head; // flag, type, method
    QByteArray payload;
};

} // namespace

TEST(ResolverWireTest, PayloadBytes)
{
    user_info full;
    full.account = "a";
    full.name = "n";
    full.password = "p";
    full.lv1Name = "A";
    full.lv2Name = "X";
    full.isAdmin = true;
    full.permissionValue = 0x104;
    mac_info three;
    three.uuid = "m";
    three.state = 3;
    work_log log;
    log.date = "d";
    log.fileName = "f";
    log.count = 2;
    log.seconds = 9;
    oee_process_data figures;
    figures.processTime = 1.5;
    figures.value2 = 1;
    figures.value3 = 2;
    operator_user opA;
    opA.name = "N";
    opA.isLogin = true;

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
             r.lanSetPermissionResult(true, "u", {{"b", gntp_user2_power::fromUInt(1)}, {"a", gntp_user2_power::fromUInt(2)}});
         },
            "00111410", hex("0200") + s("a") + hex("02000000") + s("b") + hex("01000000") + s("u") + hex("00") + hex("00")},
        {"empty rights list", [](R& r) { r.lanQueryPermissionResult({}); }, "01111010", hex("0000") + hex("00")},
        {"price map ascending, six digits", [](R& r) { r.lanAddFilePrices({{"B", 1234567}, {"A", 0.5}}); }, "0011 0d08",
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
             mac_info a; a.uuid = "1"; a.lv1Name = "X"; a.lv2Name = "Y";
             mac_info b = a; b.uuid = "2"; b.lv1Name = "Z";
             mac_info c = a; c.uuid = "3"; c.state = 2; c.dateTotal = 7;
             r.lanMacInfo({a, b, c});
         },
            "00113100",
            hex("0200") + s("X") + hex("0100") + s("Y") + hex("0200") + s("1") + s("") + hex("00") + s("") + hex("00000000")
                + s("3") + s("") + hex("02") + s("") + hex("07000000") + s("Z") + hex("0100") + s("Y") + hex("0100") + s("2")
                + s("") + hex("00") + s("") + hex("00000000") + hex("00")},
        {"machine list: a uuid repeated in its group goes once, the first", [](R& r) {
             mac_info a; a.uuid = "1"; a.lv1Name = "X"; a.lv2Name = "Y";
             mac_info again = a; again.state = 2;
             r.lanMacInfo({a, again});
         },
            "00113100",
            hex("0100") + s("X") + hex("0100") + s("Y") + hex("0100") + s("1") + s("") + hex("00") + s("") + hex("00000000")
                + hex("00")},
        {"work log: per-file map, then day totals", [log, figures](R& r) {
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
    for (const WireCase& c : cases) {
        Peer peer(2048);
        c.send(peer.resolver);
        ASSERT_EQ(peer.frames.size(), 1) << c.name;
        const QByteArray cmd = commandOf(peer.frames.first());
        EXPECT_EQ(cmd.left(4).toHex(), QByteArray(c.head).replace(' ', "")) << c.name;
        EXPECT_EQ(cmd.mid(4).toHex(), c.payload.toHex()) << c.name;
    }
}
