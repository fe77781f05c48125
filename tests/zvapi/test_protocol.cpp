// Protocol base: construction, the engine wrappers and the default handling
// of the PACK, MERGE and PARSE events.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "trace_capture.h"
#include "zv_protocol.h"
#include "zv_trace.h"

namespace {

using Bytes = std::vector<zv_u8_t>;

// An engine that reports what it saw, so the wrappers can be checked.
struct Seen {
    bool packing = false;
    bool parsing = false;
    zv_u32_t size = 0;
    zv_u32_t order = 0;
};
// The engine functions are plain function pointers without access to the fixture, so what they saw
// is passed back through a global.
Seen g_seen;

// Touches neither the frame buffer nor the message, so a test may pass a size larger than its
// buffer.
zv_s32_t stub_pack(zv_protocol* proto, zv_u8_t*, zv_u32_t size, zv_u32_t order, zv_str_t, zv_u8_t*, zv_u32_t)
{
    // The flag has to be copied during the call, because the wrapper has cleared it again by the
    // time it returns.
    g_seen.packing = proto->packing;
    g_seen.size = size;
    g_seen.order = order;
    return 42;
}

zv_s32_t stub_parse(zv_protocol* proto, zv_u8_t*, zv_u32_t len)
{
    g_seen.parsing = proto->parsing;
    g_seen.size = len;
    return 3;
}

const zv_protocol_engine kStub = {stub_pack, stub_parse};

// Gives each test a fresh protocol on the stub engine, together with helpers to send events and to
// build or read packets in its lists.
class ProtocolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 512 differs from the default of 2048, so the construction test can tell that the
        // argument was used.
        proto = zv_protocol_new(&kStub, 512);
        ASSERT_NE(proto, nullptr);
    }
    void TearDown() override { zv_type_delete(proto); }

    // Sends the event through the object's handler and returns the handler's answer. The length
    // comes from the vector, so it cannot be negative; tests that need a negative length call
    // zv_event_protocol_send themselves. Empty data is sent as a null pointer with length 0.
    zv_bool_t send(int type, const char* addr, const Bytes& data, zv_s32_t order)
    {
        return zv_event_protocol_send(zv_object_handler(&proto->super), type, proto, (zv_str_t)addr,
                                      data.empty() ? nullptr : const_cast<zv_u8_t*>(data.data()),
                                      (zv_s32_t)data.size(), order);
    }

    // Returns null when the list has no node at that index. The packet still belongs to the list
    // and must not be used after the list is cleared.
    static zv_contacter_packet* packet(zv_list* list, zv_u32_t index)
    {
        zv_list_node* node = zv_list_node_at(list, index);
        return node ? (zv_contacter_packet*)node->data : nullptr;
    }
    // Copies the message out, so the result outlives the packet.
    static Bytes message(zv_contacter_packet* pak)
    {
        zv_u8_t* m = zv_contacter_packet_message(pak);
        return Bytes(m, m + zv_contacter_packet_message_size(pak));
    }
    // Appends a packet of raw data bytes (address, NUL, message) to a list.
    static bool push_raw(zv_list* list, const Bytes& data, zv_u32_t order)
    {
        // The packet's bytes lie directly behind its head, so the node needs the offset of data
        // plus the byte count; sizeof of the struct would not count them.
        zv_list_node* node = zv_list_node_create(nullptr, (zv_u32_t)(offsetof(zv_contacter_packet, data) + data.size()));
        if (!node)
            return false;
        zv_contacter_packet* pak = (zv_contacter_packet*)node->data;
        pak->order = order;
        pak->flag = 0;
        // The size covers address, NUL and message: {'b', 0, 3, 4, 5} has size 5 but only 3
        // message bytes.
        pak->size = (zv_u32_t)data.size();
        memcpy(pak->data, data.data(), data.size());
        return zv_list_push_back_node(list, node);
    }
    // Counts up from the seed and wraps at 256, so run(3, 254) gives 254, 255, 0.
    static Bytes run(size_t n, zv_u8_t seed)
    {
        Bytes b(n);
        for (size_t i = 0; i < n; i++)
            b[i] = (zv_u8_t)(seed + i);
        return b;
    }

    zv_protocol* proto = nullptr;
};

TEST_F(ProtocolTest, Construction)
{
    EXPECT_EQ(proto->mtu, 512);
    EXPECT_EQ(proto->engine, &kStub);
    EXPECT_EQ(proto->super.handler, zv_protocol_event_handler);
    EXPECT_EQ(proto->rcv_pos, 0);
    EXPECT_EQ(proto->rcv_req, 1);
    EXPECT_EQ(proto->cont, nullptr);
    EXPECT_EQ(proto->command_id, nullptr);
    EXPECT_TRUE(zv_list_is_empty(&proto->received_packets));
    EXPECT_TRUE(zv_list_is_empty(proto->spl));
    Bytes cmd = {1, 2, 3, 4};
    // Without a command_id function the answer is 0xFFFFFFFF, whatever the command bytes are.
    EXPECT_EQ(zv_protocol_command_id(proto, cmd.data()), 0xFFFFFFFFu);

    // The mtu parameter is left out to get the default; the closing 0 ends the parameter list.
    zv_protocol* dflt = (zv_protocol*)zv_type_new(&zv__protocol, zv__protocol_param_engine, ZV_P(&kStub), 0);
    ASSERT_NE(dflt, nullptr);
    EXPECT_EQ(dflt->mtu, 2048);
    zv_type_delete(dflt);

    TraceCapture cap;
    // An engine is the one parameter that has no default: without it construction returns null and
    // leaves a trace line.
    EXPECT_EQ(zv_type_new(&zv__protocol, 0), nullptr);
    EXPECT_NE(cap.text().find("need device engine parameter"), std::string::npos);
}

TEST_F(ProtocolTest, WrappersFlagTheEngineCall)
{
    Bytes data = {9, 9};
    // Clears what an earlier call may have left in the global, so the flags below can only come
    // from this test.
    g_seen = Seen();
    // The claimed room of 77 bytes exceeds the two in data, which works only because the stub
    // writes nothing. The number just has to arrive unchanged.
    EXPECT_EQ(zv_protocol_pack(proto, data.data(), 77, 5, nullptr, data.data(), 2), 42);
    EXPECT_TRUE(g_seen.packing);
    EXPECT_EQ(g_seen.size, 77u);
    EXPECT_EQ(g_seen.order, 5u);
    // The flag covers the engine call alone and must be down again afterwards.
    EXPECT_FALSE(proto->packing);
    EXPECT_EQ(zv_protocol_parse(proto, data.data(), 2), 3);
    EXPECT_TRUE(g_seen.parsing);
    EXPECT_FALSE(proto->parsing);
}

TEST_F(ProtocolTest, PackQueuesRestsInOrder)
{
    EXPECT_TRUE(send(ZV_ET_PROTOCOL_PACK, "dev", {1, 2, 3}, 4));
    EXPECT_TRUE(send(ZV_ET_PROTOCOL_PACK, nullptr, {5}, 9));
    ASSERT_EQ(zv_list_count(proto->spl), 2u);
    zv_contacter_packet* a = packet(proto->spl, 0);
    zv_contacter_packet* b = packet(proto->spl, 1);
    EXPECT_STREQ(zv_contacter_packet_addr(a), "dev");
    // "dev" and its NUL take 4 bytes, the message 3.
    EXPECT_EQ(a->size, 4u + 3u);
    EXPECT_EQ(a->order, 4u);
    EXPECT_EQ(a->flag, ZV_CPF_NONE);
    EXPECT_EQ(message(a), Bytes({1, 2, 3}));
    // A null address is stored as an empty text, so reading it back never gives null here.
    EXPECT_STREQ(zv_contacter_packet_addr(b), "");
    EXPECT_EQ(b->order, 9u);
    EXPECT_EQ(message(b), Bytes({5}));
}

// A rest that cannot be queued empties the send list, so no later piece goes
// out without the ones before it; an empty rest is still a piece.
TEST_F(ProtocolTest, RefusedRestEmptiesTheSendList)
{
    EXPECT_TRUE(send(ZV_ET_PROTOCOL_PACK, "dev", {}, 3));
    ASSERT_EQ(zv_list_count(proto->spl), 1u);
    EXPECT_EQ(message(packet(proto->spl, 0)), Bytes());
    EXPECT_TRUE(send(ZV_ET_PROTOCOL_PACK, "dev", {1, 2}, 4));

    Bytes data = {7};
    TraceCapture cap;
    // Sent directly, because the helper cannot produce a length of -1.
    EXPECT_FALSE(zv_event_protocol_send(zv_object_handler(&proto->super), ZV_ET_PROTOCOL_PACK, proto, (zv_str_t) "dev",
                                        data.data(), -1, 5));
    // Both pieces queued above are gone, not just the refused one.
    EXPECT_TRUE(zv_list_is_empty(proto->spl));
    EXPECT_NE(cap.text().find("add packet fail"), std::string::npos);
}

// However many fragments arrive, the list holds one packet: their bytes in
// arrival order, with the first one's order and address.
TEST_F(ProtocolTest, MergeKeepsOnePacket)
{
    struct Case {
        const char* name;
        std::vector<size_t> sizes;
    } const cases[] = {
        {"10, 20, 30", {10, 20, 30}},
        {"one fragment", {7}},
        {"empty fragments in between", {5, 0, 5, 0}},
        {"many growing fragments", {1, 2, 3, 100, 5000, 1, 70000, 3, 3, 3, 129}},
    };
    // The sizes mix growth in small and large steps with empty fragments; 70000 also goes past
    // what 16 bits can hold.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes all;
        for (size_t i = 0; i < c.sizes.size(); i++) {
            // Each fragment starts from another seed, so bytes that were swapped, lost or
            // overwritten show up in the comparison.
            Bytes part = run(c.sizes[i], (zv_u8_t)(i * 31));
            all.insert(all.end(), part.begin(), part.end());
            ASSERT_TRUE(send(ZV_ET_PROTOCOL_MERGE, i ? "later" : "first", part, (zv_s32_t)(40 + i)));
            // Checked after every fragment, since merging has to happen on arrival and not only at
            // the end.
            ASSERT_EQ(zv_list_count(&proto->received_packets), 1u);
        }
        zv_contacter_packet* pak = packet(&proto->received_packets, 0);
        EXPECT_EQ(pak->order, 40u);
        EXPECT_STREQ(zv_contacter_packet_addr(pak), "first");
        EXPECT_EQ(message(pak), all);
        // All cases share one protocol object. Without clearing the list, the next case would be
        // appended to this message and keep its order and address.
        zv_list_clear(&proto->received_packets);
    }
}

// Packets put into the list by someone else are merged the plain way.
TEST_F(ProtocolTest, MergeWithForeignPackets)
{
    zv_list* list = &proto->received_packets;
    ASSERT_TRUE(send(ZV_ET_PROTOCOL_MERGE, "a", {1, 2}, 1));
    ASSERT_TRUE(push_raw(list, {'b', 0, 3, 4, 5}, 2));
    // Three packets come together here: the merged one, the foreign one and this fragment. They
    // must be joined in list order under the first address.
    ASSERT_TRUE(send(ZV_ET_PROTOCOL_MERGE, "c", {6}, 3));
    ASSERT_EQ(zv_list_count(list), 1u);
    EXPECT_EQ(message(packet(list, 0)), Bytes({1, 2, 3, 4, 5, 6}));
    EXPECT_STREQ(zv_contacter_packet_addr(packet(list, 0)), "a");
    // ... and grow in place again afterwards.
    ASSERT_TRUE(send(ZV_ET_PROTOCOL_MERGE, "d", {7, 8}, 4));
    EXPECT_EQ(message(packet(list, 0)), Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(ProtocolTest, MergePacketsFunction)
{
    zv_list* list = &proto->received_packets;
    EXPECT_TRUE(zv_protocol_merge_packets(list));  // nothing to merge: one empty packet
    zv_list_clear(list);
    for (int i = 0; i < 3; i++) {
        std::string addr = "x" + std::to_string(i);
        // The parts have 10, 20 and 30 bytes, seeds 0, 1 and 2, and orders 5, 6 and 7, so the
        // result shows which packet supplied what.
        Bytes part = run((size_t)(10 * (i + 1)), (zv_u8_t)i);
        Bytes data(addr.begin(), addr.end());
        data.push_back(0);
        data.insert(data.end(), part.begin(), part.end());
        ASSERT_TRUE(push_raw(list, data, (zv_u32_t)(i + 5)));
    }
    ASSERT_TRUE(zv_protocol_merge_packets(list));
    ASSERT_EQ(zv_list_count(list), 1u);
    zv_contacter_packet* pak = packet(list, 0);
    // Order and address come from the first packet, while the message length is the sum 10 + 20 +
    // 30.
    EXPECT_EQ(pak->order, 5u);
    EXPECT_STREQ(zv_contacter_packet_addr(pak), "x0");
    EXPECT_EQ(zv_contacter_packet_message_size(pak), 60u);
    Bytes expect = run(10, 0), b = run(20, 1), c = run(30, 2);
    expect.insert(expect.end(), b.begin(), b.end());
    expect.insert(expect.end(), c.begin(), c.end());
    EXPECT_EQ(message(pak), expect);
}

// The merged packet keeps at most 255 characters of the first address.
TEST_F(ProtocolTest, MergePacketsCutsALongAddress)
{
    zv_list* list = &proto->received_packets;
    const std::string addr(300, 'a');
    for (zv_u8_t i = 0; i < 2; i++) {
        // Both packets carry the same 300-character address and differ in a single message byte.
        Bytes data(addr.begin(), addr.end());
        data.push_back(0);
        data.push_back(i);
        ASSERT_TRUE(push_raw(list, data, 1));
    }
    ASSERT_TRUE(zv_protocol_merge_packets(list));
    ASSERT_EQ(zv_list_count(list), 1u);
    EXPECT_EQ(std::string(zv_contacter_packet_addr(packet(list, 0))), addr.substr(0, 255));
    // The cut address must not shift the message: none of the 45 dropped characters may turn up in
    // front of the two bytes.
    EXPECT_EQ(message(packet(list, 0)), Bytes({0, 1}));
}

// A fragment with a negative length is refused, and the message merged so
// far is dropped with it.
TEST_F(ProtocolTest, MergeRefusesANegativeLength)
{
    ASSERT_TRUE(send(ZV_ET_PROTOCOL_MERGE, "", run(10, 0), 1));
    Bytes data = {1};
    TraceCapture cap;
    EXPECT_FALSE(zv_event_protocol_send(zv_object_handler(&proto->super), ZV_ET_PROTOCOL_MERGE, proto, (zv_str_t) "",
                                        data.data(), -1, 2));
    // The ten bytes merged before are dropped too, so a later fragment cannot be joined to a
    // message with a gap.
    EXPECT_TRUE(zv_list_is_empty(&proto->received_packets));
    EXPECT_NE(cap.text().find("Parameter error"), std::string::npos);
}

TEST_F(ProtocolTest, MergeCap)
{
    zv_protocol_set_merge_max(proto, 50);
    EXPECT_EQ(zv_protocol_merge_max(proto), 50u);
    ASSERT_TRUE(send(ZV_ET_PROTOCOL_MERGE, "", run(30, 0), 1));
    ASSERT_TRUE(send(ZV_ET_PROTOCOL_MERGE, "", run(20, 0), 2));  // exactly the cap
    TraceCapture cap;
    // One byte more makes 51, which is over the cap. The 50 bytes already held are dropped with
    // it.
    EXPECT_FALSE(send(ZV_ET_PROTOCOL_MERGE, "", run(1, 0), 3));
    EXPECT_TRUE(zv_list_is_empty(&proto->received_packets));
    EXPECT_NE(cap.text().find("message over 50 bytes, fragments dropped"), std::string::npos);
    // The list is empty by now, so this fragment is refused for its own size and not for what came
    // before.
    EXPECT_FALSE(send(ZV_ET_PROTOCOL_MERGE, "", run(51, 0), 4));  // a first fragment too
    // Zero does not mean a cap of no bytes; it brings back the default.
    zv_protocol_set_merge_max(proto, 0);
    EXPECT_EQ(zv_protocol_merge_max(proto), ZV_PROTOCOL_MERGE_MAX);
    // A merged message is handed out with an s32 length.
    zv_protocol_set_merge_max(proto, 0xFFFFFFFFu);
    // Larger values are lowered to this limit, which keeps the message length within a positive
    // s32.
    EXPECT_EQ(zv_protocol_merge_max(proto), 0x7FFF0000u);
}

TEST_F(ProtocolTest, ParseOnlyReportsFailures)
{
    TraceCapture cap;
    // A parse event with data is a success and leaves no failure line.
    EXPECT_TRUE(send(ZV_ET_PROTOCOL_PARSE, "", {1, 2, 3}, 1));
    EXPECT_EQ(cap.text().find("parse fail"), std::string::npos);
    // Null data with length 0 stands for a failed parse. The handler traces it but still returns
    // true, so the return value does not tell the two apart.
    EXPECT_TRUE(send(ZV_ET_PROTOCOL_PARSE, nullptr, {}, 2));
    EXPECT_NE(cap.text().find("zv_protocol_event_handler: parse fail"), std::string::npos);
    // Other events go to the object's default handling.
    zv_event other = {ZV_ET_TIMEOUT, proto};
    // Called directly because this event is a plain zv_event without the address, data and order
    // that the send helper adds.
    EXPECT_TRUE(zv_protocol_event_handler(&other));
    EXPECT_NE(cap.text().find("ignore protocol event 12"), std::string::npos);
}

}  // namespace
