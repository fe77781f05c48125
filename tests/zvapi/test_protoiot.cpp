// LAN frame engine: exact frames, fragmentation, the stream parser and the
// reassembly of fragmented messages.
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "trace_capture.h"
#include "zv_crc.h"
#include "zv_protoiot.h"
#include "zv_trace.h"

namespace {

using Bytes = std::vector<zv_u8_t>;

std::string hex(const zv_u8_t* p, size_t n)
{
    std::string s;
    char b[4];
    for (size_t i = 0; i < n; i++) {
        snprintf(b, sizeof(b), "%02X", p[i]);
        s += b;
    }
    return s;
}

// One line per event: kind, address, length, order and the bytes (a digest
// for long ones), so whole event sequences compare as string vectors.
std::string describe(int type, const char* addr, const zv_u8_t* data, zv_s32_t len, zv_s32_t order)
{
    static const char* const names[] = {"PACK", "MERGE", "PARSE"};
    std::string s = names[type - ZV_ET_PROTOCOL_PACK];
    s += addr ? " '" + std::string(addr) + "'" : " -";
    s += " len=" + std::to_string(len) + " order=" + std::to_string(order);
    if (!data) {
        s += " no data";
    } else if (len <= 16) {
        s += " " + hex(data, (size_t)len);
    } else {
        zv_u32_t h = 2166136261u;
        for (zv_s32_t i = 0; i < len; i++)
            h = (h ^ data[i]) * 16777619u;
        s += " #" + hex(data, 4) + "/" + std::to_string(h);
    }
    return s;
}

std::string parse_of(const Bytes& cmd, zv_s32_t order, const char* addr = "")
{
    return describe(ZV_ET_PROTOCOL_PARSE, addr, cmd.data(), (zv_s32_t)cmd.size(), order);
}

std::string merge_of(const Bytes& cmd, zv_s32_t order, const char* addr = "")
{
    return describe(ZV_ET_PROTOCOL_MERGE, addr, cmd.data(), (zv_s32_t)cmd.size(), order);
}

std::string failure(zv_s32_t order) { return describe(ZV_ET_PROTOCOL_PARSE, nullptr, nullptr, 0, order); }

// A protoiot object whose handler records every protocol event and then
// passes it to the kind's default handler, the way the resolver does.
class Endpoint {
public:
    explicit Endpoint(zv_u16_t mtu = 2048)
    {
        self = zv_protoiot_new(mtu);
        EXPECT_NE(self, nullptr);
        self->protocol.cont = this;
        self->protocol.super.handler = record;
    }
    ~Endpoint() { zv_type_delete(self); }
    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;

    zv_s32_t parse(const Bytes& s) { return zv_protoiot_parse(self, const_cast<zv_u8_t*>(s.data()), (zv_u32_t)s.size()); }
    zv_s32_t parse_bytewise(const Bytes& s)
    {
        zv_s32_t frames = 0;
        for (zv_u8_t b : s)
            frames += zv_protoiot_parse(self, &b, 1);
        return frames;
    }

    // Packs a message the way the resolver sends one: a first frame into a
    // buffer of `size` bytes, then every queued rest with the next order.
    std::vector<Bytes> pack_all(zv_u32_t order, const char* addr, Bytes msg, zv_u32_t size = 0)
    {
        std::vector<Bytes> frames;
        if (!size)
            size = self->protocol.mtu;
        Bytes buf(size);
        zv_s32_t n = zv_protocol_pack(&self->protocol, buf.data(), size, order++, (zv_str_t)addr, msg.data(),
                                      (zv_u32_t)msg.size());
        EXPECT_GT(n, 0);
        frames.emplace_back(buf.begin(), buf.begin() + n);
        zv_list* spl = self->protocol.spl;
        while (!zv_list_is_empty(spl)) {
            zv_list_node* node = zv_list_node_at(spl, 0);
            EXPECT_TRUE(zv_list_take_node(spl, node));
            zv_contacter_packet* pak = (zv_contacter_packet*)node->data;
            n = zv_protocol_pack(&self->protocol, buf.data(), size, order++, zv_contacter_packet_addr(pak),
                                 zv_contacter_packet_message(pak), zv_contacter_packet_message_size(pak));
            EXPECT_GT(n, 0);
            frames.emplace_back(buf.begin(), buf.begin() + n);
            zv_list_node_destroy(node);
        }
        events.clear();
        return frames;
    }

    zv_protoiot* self;
    std::vector<std::string> events;
    bool refuse_pack = false;
    bool refuse_merge = false;
    bool parse_answer = true;

private:
    static zv_bool_t record(zv_event* event)
    {
        zv_protocol* proto = (zv_protocol*)event->object;
        Endpoint* ep = (Endpoint*)proto->cont;
        if (event->type >= ZV_ET_PROTOCOL_PACK && event->type <= ZV_ET_PROTOCOL_PARSE) {
            zv_event_protocol* e = (zv_event_protocol*)event;
            ep->events.push_back(describe(event->type, e->addr, e->data, e->data_len, e->order));
        }
        if ((event->type == ZV_ET_PROTOCOL_PACK && ep->refuse_pack) ||
            (event->type == ZV_ET_PROTOCOL_MERGE && ep->refuse_merge))
            return ZV_FALSE;
        zv_bool_t ok = zv_protoiot_event_handler(event);
        return event->type == ZV_ET_PROTOCOL_PARSE ? (ok && ep->parse_answer ? ZV_TRUE : ZV_FALSE) : ok;
    }
};

zv_u16_t le16(const Bytes& b, size_t at) { return (zv_u16_t)(b[at] | (b[at + 1] << 8)); }

// A frame built by hand around `data` (address block and command), with the
// head fields and checks open to damage.
Bytes make_frame(zv_u16_t order, const Bytes& data, int data_length = -1, bool bad_head = false, bool bad_data = false)
{
    Bytes f = {'Z', 'V', 'S', 'K'};
    zv_u16_t dl = data_length < 0 ? (zv_u16_t)data.size() : (zv_u16_t)data_length;
    zv_u16_t dc = (zv_u16_t)(zv_crc16(data.data(), (zv_u32_t)data.size()) ^ (bad_data ? 1 : 0));
    for (zv_u16_t v : {order, dl, dc})
        f.insert(f.end(), {(zv_u8_t)v, (zv_u8_t)(v >> 8)});
    zv_u16_t hc = (zv_u16_t)(zv_crc16(f.data(), 10) ^ (bad_head ? 1 : 0));
    f.insert(f.end(), {(zv_u8_t)hc, (zv_u8_t)(hc >> 8)});
    f.insert(f.end(), data.begin(), data.end());
    return f;
}

Bytes with_addr(const std::string& addr, const Bytes& cmd)
{
    Bytes d;
    d.reserve(2 + addr.size() + cmd.size());
    d.push_back((zv_u8_t)addr.size());
    d.push_back((zv_u8_t)(addr.size() >> 8));
    d.insert(d.end(), addr.begin(), addr.end());
    d.insert(d.end(), cmd.begin(), cmd.end());
    return d;
}

Bytes good(zv_u16_t order, const Bytes& cmd, const std::string& addr = "")
{
    return make_frame(order, with_addr(addr, cmd));
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes text(const char* s) { return Bytes(s, s + strlen(s)); }

// A command block: flag, type 0x11, method, then `n` payload bytes.
Bytes command(zv_u8_t flag, zv_u16_t method, size_t n, zv_u8_t seed = 1)
{
    Bytes c = {flag, 0x11, (zv_u8_t)method, (zv_u8_t)(method >> 8)};
    for (size_t i = 0; i < n; i++)
        c.push_back((zv_u8_t)(seed + i * 7 + (i >> 8)));
    return c;
}

Bytes tail(const Bytes& b, size_t from) { return Bytes(b.begin() + (zv_s64_t)from, b.end()); }

// ---- Packing ---------------------------------------------------------------

TEST(ProtoiotTest, SingleFrameBytes)
{
    Endpoint ep;
    Bytes cmd = {0x00, 0x11, 0x10, 0x00, 0x00};
    Bytes buf(64, 0xEE);
    zv_s32_t n = zv_protocol_pack(&ep.self->protocol, buf.data(), (zv_u32_t)buf.size(), 0, nullptr, cmd.data(),
                                  (zv_u32_t)cmd.size());
    ASSERT_EQ(n, 19);
    EXPECT_EQ(hex(buf.data(), 19), "5A56534B000007001FF9F3EE00000011100000");
    EXPECT_EQ(buf[19], 0xEE);
    EXPECT_TRUE(ep.events.empty());
    EXPECT_TRUE(zv_list_is_empty(ep.self->protocol.spl));
}

TEST(ProtoiotTest, WorkedExampleSplitAndMerge)
{
    Endpoint tx, rx;
    Bytes msg = command(0x00, 0x0230, 2996);
    ASSERT_EQ(msg.size(), 3000u);

    Bytes first(2048);
    ASSERT_EQ(zv_protocol_pack(&tx.self->protocol, first.data(), 2048, 7, nullptr, msg.data(), 3000), 2048);
    EXPECT_EQ(le16(first, 4), 7);
    EXPECT_EQ(le16(first, 6), 2036);
    EXPECT_EQ(le16(first, 12), 0);      // no address
    EXPECT_EQ(first[14], 0x04);         // more to come
    EXPECT_EQ(msg[0], 0x00);            // the caller's bytes stay as they were
    Bytes cont = command(0x04, 0x0230, 0);
    cont.insert(cont.end(), msg.begin() + 2034, msg.end());
    EXPECT_EQ(tx.events, std::vector<std::string>({describe(ZV_ET_PROTOCOL_PACK, nullptr, cont.data(), 970, 7)}));

    // The rest waits in the send list until the owner packs it.
    ASSERT_EQ(zv_list_count(tx.self->protocol.spl), 1u);
    zv_list_node* node = zv_list_node_at(tx.self->protocol.spl, 0);
    ASSERT_TRUE(zv_list_take_node(tx.self->protocol.spl, node));
    zv_contacter_packet* pak = (zv_contacter_packet*)node->data;
    EXPECT_EQ(pak->order, 7u);
    EXPECT_EQ(pak->flag, ZV_CPF_NONE);
    ASSERT_EQ(zv_contacter_packet_message_size(pak), 970u);
    Bytes second(2048);
    ASSERT_EQ(zv_protocol_pack(&tx.self->protocol, second.data(), 2048, 8, zv_contacter_packet_addr(pak),
                               zv_contacter_packet_message(pak), 970),
              984);
    zv_list_node_destroy(node);
    second.resize(984);
    EXPECT_EQ(le16(second, 6), 972);
    EXPECT_EQ(second[14], 0x00);
    EXPECT_TRUE(zv_list_is_empty(tx.self->protocol.spl));

    first.resize(2048);
    Bytes first_cmd = tail(first, 14);
    EXPECT_EQ(rx.parse(first), 1);
    EXPECT_EQ(rx.parse(second), 1);
    EXPECT_EQ(rx.events, std::vector<std::string>({merge_of(first_cmd, 7), merge_of(tail(second, 14), 8),
                                                   parse_of(msg, 7)}));
    EXPECT_EQ(rx.self->rcv_no, 8u);
    EXPECT_EQ(rx.self->rcv_res_no, 0x7FFFFFFFu);
    EXPECT_TRUE(zv_list_is_empty(&rx.self->protocol.received_packets));
}

// A command already written where the frame carries it is framed there: the
// frame and the rest handed on come out as from a separate copy, for an
// address or none, whole or split.
TEST(ProtoiotTest, PackInPlaceMatchesPackFromACopy)
{
    struct Case {
        const char* addr;
        zv_u32_t payload;
        zv_u32_t size; // frame room
    };
    const Case cases[] = {{nullptr, 40, 2048}, {"dev-7", 40, 2048}, {nullptr, 2996, 2048}, {"dev-7", 2996, 2048}};
    for (const Case& c : cases) {
        Bytes msg = command(0x00, 0x0230, c.payload);
        const zv_u32_t overhead = (zv_u32_t)zv_protoiot_message_size(c.addr ? (zv_u32_t)strlen(c.addr) : 0, 0);
        Endpoint copied, inPlace;
        Bytes expected(c.size);
        const zv_s32_t n = zv_protocol_pack(&copied.self->protocol, expected.data(), c.size, 3, (zv_str_t)c.addr,
                                            msg.data(), (zv_u32_t)msg.size());
        ASSERT_GT(n, 0) << c.payload;
        Bytes whole(overhead + msg.size());
        std::copy(msg.begin(), msg.end(), whole.begin() + overhead);
        EXPECT_EQ(zv_protocol_pack(&inPlace.self->protocol, whole.data(), c.size, 3, (zv_str_t)c.addr,
                                   whole.data() + overhead, (zv_u32_t)msg.size()),
                  n);
        EXPECT_EQ(hex(whole.data(), (size_t)n), hex(expected.data(), (size_t)n)) << c.payload;
        EXPECT_EQ(inPlace.events, copied.events) << c.payload;
        EXPECT_EQ(zv_list_count(inPlace.self->protocol.spl), zv_list_count(copied.self->protocol.spl));
    }
}

TEST(ProtoiotTest, PackCases)
{
    struct Case {
        const char* name;
        const char* addr;
        zv_u32_t len;
        zv_u32_t size;  // 0: no buffer (size query)
        zv_u8_t flag;   // flag byte of the message
        zv_s32_t ret;
        int more;       // -1: no frame written
        zv_u32_t rest;  // message bytes handed over as PACK, 0 for none
    } const cases[] = {
        {"size query", nullptr, 100, 0, 0x00, 114, -1, 0},
        {"size query with address", "dev1", 100, 0, 0x00, 118, -1, 0},
        {"buffer of H + 3 hands over the whole message", nullptr, 100, 17, 0x00, 0, -1, 100},
        {"buffer of H + 4 carries the command header", nullptr, 100, 18, 0x00, 18, 1, 96 + 4},
        {"exactly mtu - H fits one frame", nullptr, 2034, 4096, 0x00, 2048, 0, 0},
        {"a stale 0x04 is cleared on a whole message", nullptr, 2034, 4096, 0x04, 2048, 0, 0},
        {"mtu - H + 1 splits", nullptr, 2035, 4096, 0x00, 2048, 1, 1 + 4},
        {"the buffer limits the frame", nullptr, 1000, 514, 0x01, 514, 1, 500 + 4},
        {"address counts in the overhead", "node-12", 2027, 2048, 0x00, 2048, 0, 0},
        {"address counts in the split", "node-12", 2028, 2048, 0x00, 2048, 1, 1 + 4},
        {"short message", nullptr, 1, 64, 0x00, 15, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Endpoint ep;
        Bytes msg = command(c.flag, 0x0402, c.len > 4 ? c.len - 4 : 0);
        msg.resize(c.len);
        Bytes buf(c.size ? c.size : 1, 0xEE);
        TraceCapture cap;
        zv_s32_t ret = zv_protocol_pack(&ep.self->protocol, c.size ? buf.data() : nullptr, c.size, 3,
                                        (zv_str_t)c.addr, msg.data(), c.len);
        ASSERT_EQ(ret, c.ret);
        size_t alen = c.addr ? strlen(c.addr) : 0;
        if (!c.size) {
            EXPECT_EQ(zv_protoiot_message_size((zv_u32_t)alen, c.len), (zv_u64_t)ret) << "senders size frames by it";
        }
        if (c.more < 0) {
            EXPECT_EQ(buf, Bytes(buf.size(), 0xEE)) << "nothing may be written";
        } else {
            EXPECT_EQ(le16(buf, 6), ret - 12);
            EXPECT_EQ(le16(buf, 8), zv_crc16(buf.data() + 12, (zv_u32_t)ret - 12));
            EXPECT_EQ(le16(buf, 10), zv_crc16(buf.data(), 10));
            EXPECT_EQ(le16(buf, 12), alen);
            EXPECT_EQ(std::string((char*)buf.data() + 14, alen), c.addr ? c.addr : "");
            zv_u8_t flag = buf[14 + alen];
            EXPECT_EQ(flag & 0x04, c.more ? 0x04 : 0x00);
            EXPECT_EQ(flag & ~0x04, c.flag & ~0x04);
            EXPECT_EQ(0, memcmp(buf.data() + 15 + alen, msg.data() + 1, (size_t)ret - 15 - alen));
        }
        if (c.rest) {
            ASSERT_EQ(ep.events.size(), 1u);
            Bytes expect;
            if (c.more > 0) {
                zv_u32_t n = (zv_u32_t)ret - 14 - (zv_u32_t)alen;
                expect = {(zv_u8_t)(c.flag | 0x04), msg[1], msg[2], msg[3]};
                expect.insert(expect.end(), msg.begin() + n, msg.end());
            } else {
                expect = msg;
            }
            EXPECT_EQ(ep.events[0], describe(ZV_ET_PROTOCOL_PACK, c.addr, expect.data(), (zv_s32_t)c.rest, 3));
            EXPECT_EQ(zv_list_count(ep.self->protocol.spl), 1u);
        } else {
            EXPECT_TRUE(ep.events.empty());
            EXPECT_TRUE(zv_list_is_empty(ep.self->protocol.spl));
        }
    }
}

TEST(ProtoiotTest, PackRefusals)
{
    Endpoint ep;
    Bytes msg = command(0x00, 0x0500, 96);
    Bytes buf(2048, 0);
    std::string long_addr(2030, 'a');  // 14 + 2030 + 5 > 2048: no frame could carry a command

    struct Case {
        const char* name;
        zv_u8_t* data;
        zv_u32_t len;
        const char* addr;
        const char* trace;
    } const cases[] = {
        {"no data", nullptr, 10, nullptr, "Parameter error"},
        {"empty message", msg.data(), 0, nullptr, "Parameter error"},
        {"address too long for the mtu", msg.data(), 100, long_addr.c_str(), "Parameter error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TraceCapture cap;
        EXPECT_EQ(zv_protocol_pack(&ep.self->protocol, buf.data(), 2048, 1, (zv_str_t)c.addr, c.data, c.len), -1);
        EXPECT_NE(cap.text().find(std::string("zv_protoiot_pack: ") + c.trace), std::string::npos) << cap.text();
        EXPECT_TRUE(zv_list_is_empty(ep.self->protocol.spl));
    }
    // One byte shorter, the address fits, with 5 command bytes per frame.
    long_addr.pop_back();
    EXPECT_EQ(zv_protocol_pack(&ep.self->protocol, buf.data(), 2048, 1, (zv_str_t)long_addr.c_str(), msg.data(), 5),
              2048);
    // A frame length is reported as a positive int: the largest message is
    // the one whose whole frame, head and address included, still is one.
    EXPECT_EQ(zv_protocol_pack(&ep.self->protocol, nullptr, 0, 1, nullptr, msg.data(), INT32_MAX - 14), INT32_MAX);
    EXPECT_EQ(zv_protocol_pack(&ep.self->protocol, nullptr, 0, 1, nullptr, msg.data(), INT32_MAX - 13), -1);
    EXPECT_EQ(zv_protocol_pack(&ep.self->protocol, nullptr, 0, 1, (zv_str_t) "ab", msg.data(), INT32_MAX - 15), -1);
}

// A rest that is not queued would leave the receiver waiting for frames that
// never come: the pack fails instead of pretending it went out.
TEST(ProtoiotTest, RefusedRestFailsThePack)
{
    Endpoint ep;
    ep.refuse_pack = true;
    Bytes msg = command(0x00, 0x0500, 3000);
    Bytes buf(2048);
    TraceCapture cap;
    EXPECT_EQ(zv_protocol_pack(&ep.self->protocol, buf.data(), 2048, 1, nullptr, msg.data(), (zv_u32_t)msg.size()),
              -1);
    EXPECT_EQ(ep.events.size(), 1u);
    EXPECT_NE(cap.text().find("rest of the message refused"), std::string::npos);
    // The whole-message hand-over reports a refusal the same way.
    EXPECT_EQ(zv_protocol_pack(&ep.self->protocol, buf.data(), 17, 2, nullptr, msg.data(), (zv_u32_t)msg.size()), -1);
}

// Out of memory for the rest is an error with its trace line. The child
// process caps its address space so that the allocation of the rest fails.
TEST(ProtoiotTest, RestWithoutMemoryFailsThePack)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator does not return NULL";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer's allocator does not return NULL";
#endif
#endif
    EXPECT_EXIT(
        {
            Endpoint ep;
            Bytes msg(64u << 20, 0x5A);
            msg[0] = 0x00;
            Bytes buf(2048);
            long pages = 0;
            FILE* f = fopen("/proc/self/statm", "r");
            if (!f || fscanf(f, "%ld", &pages) != 1)
                _exit(3);
            fclose(f);
            struct rlimit lim;
            lim.rlim_cur = lim.rlim_max = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE) + (16u << 20);
            if (setrlimit(RLIMIT_AS, &lim) != 0)
                _exit(4);
            TraceCapture cap;
            zv_s32_t ret = zv_protocol_pack(&ep.self->protocol, buf.data(), 2048, 1, nullptr, msg.data(),
                                            (zv_u32_t)msg.size());
            bool traced = cap.text().find("zv_protoiot_pack: Not enough memory") != std::string::npos;
            _exit(ret == -1 && traced && ep.events.empty() && zv_list_is_empty(ep.self->protocol.spl) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// ---- Parsing ----------------------------------------------------------------

const Bytes kCmd = command(0x00, 0x0010, 3);

struct StreamCase {
    const char* name;
    Bytes stream;
    std::vector<std::string> events;
    zv_s32_t frames;
    const char* trace;  // a line the whole-stream run prints, or nullptr
};

std::vector<StreamCase> stream_cases()
{
    Bytes fake_head = text("ZVSK");  // a magic followed by the real frame
    Bytes a1 = command(0x04, 0x0508, 20, 1), b1 = command(0x04, 0x0509, 30, 2), b2 = command(0x00, 0x0509, 5, 3);
    Bytes a2 = command(0x00, 0x0508, 6, 4);
    Bytes b_whole = b1;
    b_whole[0] = 0x00;
    b_whole.insert(b_whole.end(), b2.begin() + 4, b2.end());
    Bytes c1 = command(0x00, 0x0600, 2, 5);
    Bytes a_whole = a1;
    a_whole[0] = 0x00;
    Bytes bare_last = command(0x00, 0x0508, 0);
    Bytes oversize = make_frame(9, Bytes(), 3000);
    oversize.insert(oversize.end(), 100, 0x33);

    return {
        {"a frame alone", good(1, kCmd), {parse_of(kCmd, 1)}, 1, nullptr},
        {"garbage before a frame", concat({text("xyz\x01\x02"), good(1, kCmd)}), {parse_of(kCmd, 1)}, 1, nullptr},
        {"a stray Z before the magic", concat({text("Z"), good(1, kCmd)}), {parse_of(kCmd, 1)}, 1, nullptr},
        {"broken magics before the magic", concat({text("ZVZVSZVSQ"), good(2, kCmd)}), {parse_of(kCmd, 2)}, 1,
         nullptr},
        {"an address", good(3, kCmd, "dev-7"), {parse_of(kCmd, 3, "dev-7")}, 1, nullptr},
        {"back to back", concat({good(4, kCmd), good(5, kCmd, "x")}), {parse_of(kCmd, 4), parse_of(kCmd, 5, "x")}, 2,
         nullptr},
        {"wrong head check", concat({make_frame(6, with_addr("", kCmd), -1, true), good(7, kCmd)}),
         {failure(6), parse_of(kCmd, 7)}, 2, "packet head crc error"},
        // The false head takes 8 bytes of the real one; the search resumes
        // right after the false magic and still finds the real frame.
        {"a false magic overlapping a head", concat({fake_head, good(8, kCmd)}),
         {failure(0x565A), parse_of(kCmd, 8)}, 2, "packet head crc error"},
        {"wrong data check", concat({make_frame(10, with_addr("", kCmd), -1, false, true), good(11, kCmd)}),
         {failure(10), parse_of(kCmd, 11)}, 2, "packet crc error"},
        {"data_length 0", concat({make_frame(12, Bytes()), good(13, kCmd)}), {failure(12), parse_of(kCmd, 13)}, 2,
         "packet len error"},
        {"data_length 1", concat({make_frame(14, Bytes{0x00}), good(15, kCmd)}), {failure(14), parse_of(kCmd, 15)}, 2,
         "packet len error"},
        {"address past the frame", concat({make_frame(16, Bytes{0x10, 0x00, 'a', 'b'}), good(17, kCmd)}),
         {failure(16), parse_of(kCmd, 17)}, 2, "packet len error"},
        {"address without a command", concat({make_frame(18, Bytes{0x02, 0x00, 'a', 'b'}), good(19, kCmd)}),
         {failure(18), parse_of(kCmd, 19)}, 2, "packet len error"},
        {"a head beyond the mtu", concat({oversize, good(20, kCmd)}), {parse_of(kCmd, 20)}, 1,
         "pos(12) + req(3000) > MTU(2048) is err"},
        {"a command shorter than its header", good(21, Bytes{0x04, 0x11}), {parse_of(Bytes{0x04, 0x11}, 21)}, 1,
         nullptr},
        // Three bytes cannot name the message they would continue.
        {"a 3-byte command with the more flag", good(23, Bytes{0x04, 0x11, 0x10}),
         {parse_of(Bytes{0x04, 0x11, 0x10}, 23)}, 1, nullptr},
        {"a response", good(22, command(0x01, 0x0010, 2)), {parse_of(command(0x01, 0x0010, 2), 22)}, 1, nullptr},
        // A short message of another command between the fragments of a
        // long one comes through alone and leaves the long one whole.
        {"a whole message between fragments", concat({good(40, a1), good(41, c1), good(42, a2)}),
         {merge_of(a1, 40), parse_of(c1, 41), merge_of(a2, 42), parse_of(concat({a_whole, tail(a2, 4)}), 40)}, 3,
         nullptr},
        // The repeated header of a last piece is no part of the message,
        // also when nothing follows it.
        {"a last piece of nothing but its header", concat({good(43, a1), good(44, bare_last)}),
         {merge_of(a1, 43), merge_of(bare_last, 44), parse_of(a_whole, 43)}, 2, nullptr},
        // A new command's fragments drop the unfinished one; the last piece
        // of the dropped one then arrives alone.
        {"fragments of another command", concat({good(30, a1), good(31, b1), good(32, b2), good(33, a2)}),
         {merge_of(a1, 30), merge_of(b1, 31), merge_of(b2, 32), parse_of(b_whole, 31), parse_of(a2, 33)}, 4,
         nullptr},
    };
}

TEST(ProtoiotTest, StreamCases)
{
    for (const StreamCase& c : stream_cases()) {
        SCOPED_TRACE(c.name);
        Endpoint whole, bytewise;
        TraceCapture cap;
        EXPECT_EQ(whole.parse(c.stream), c.frames);
        EXPECT_EQ(whole.events, c.events);
        if (c.trace) {
            EXPECT_NE(cap.text().find(c.trace), std::string::npos) << cap.text();
        }
        EXPECT_EQ(bytewise.parse_bytewise(c.stream), c.frames);
        EXPECT_EQ(bytewise.events, c.events);
    }
}

// The data check is summed while the data is copied in, across reads that
// end anywhere in a frame; a damaged byte anywhere in a long frame is still
// caught, and the frame after it still arrives.
TEST(ProtoiotTest, DataCheckAcrossReadBoundaries)
{
    const Bytes big = command(0x00, 0x0010, 1900, 9);
    for (size_t damaged : {size_t(0), size_t(13), size_t(1000), size_t(1903)}) {
        Bytes bad = good(40, big);
        bad[12 + 2 + damaged] ^= 0x20;
        const Bytes stream = concat({good(39, big), bad, good(41, kCmd)});
        const std::vector<std::string> want = {parse_of(big, 39), failure(40), parse_of(kCmd, 41)};
        for (size_t step : {size_t(1), size_t(5), size_t(16), size_t(17), size_t(333), stream.size()}) {
            SCOPED_TRACE(testing::Message() << "damaged byte " << damaged << ", reads of " << step);
            Endpoint ep;
            zv_s32_t frames = 0;
            for (size_t at = 0; at < stream.size(); at += step) {
                Bytes part(stream.begin() + (zv_s64_t)at, stream.begin() + (zv_s64_t)std::min(stream.size(), at + step));
                frames += ep.parse(part);
            }
            EXPECT_EQ(frames, 3);
            EXPECT_EQ(ep.events, want);
        }
    }
}

TEST(ProtoiotTest, OrdersOfHandledMessages)
{
    Endpoint ep;
    EXPECT_EQ(ep.self->rcv_no, 0x7FFFFFFFu);
    ep.parse(good(5, command(0x00, 0x0010, 1)));
    ep.parse(good(6, command(0x01, 0x0010, 1)));
    EXPECT_EQ(ep.self->rcv_no, 5u);
    EXPECT_EQ(ep.self->rcv_res_no, 6u);
    ep.parse_answer = false;  // a refused message does not count
    ep.parse(good(9, command(0x00, 0x0010, 1)));
    EXPECT_EQ(ep.self->rcv_no, 5u);
    zv_protoiot_reset_order(ep.self);
    EXPECT_EQ(ep.self->rcv_no, 0x7FFFFFFFu);
    EXPECT_EQ(ep.self->rcv_res_no, 0x7FFFFFFFu);
}

TEST(ProtoiotTest, RefusedMergeDeliversTheFrameAlone)
{
    Endpoint ep;
    Bytes a1 = command(0x04, 0x0508, 20), a2 = command(0x00, 0x0508, 6);
    ep.refuse_merge = true;
    TraceCapture cap;
    EXPECT_EQ(ep.parse(concat({good(1, a1), good(2, a2)})), 2);
    EXPECT_EQ(ep.events, std::vector<std::string>({merge_of(a1, 1), parse_of(a1, 1), parse_of(a2, 2)}));
    EXPECT_NE(cap.text().find("merge failed"), std::string::npos);
}

// Round trips through pack, the send list and parse, with and without an
// address, across several splits, fed in one piece and byte by byte.
TEST(ProtoiotTest, RoundTrips)
{
    struct Case {
        zv_u16_t mtu;
        const char* addr;
        size_t len;
        size_t frames;
    } const cases[] = {
        {2048, nullptr, 5, 1},     {2048, nullptr, 2034, 1}, {2048, nullptr, 2035, 2}, {2048, "plc-3", 10000, 5},
        {19, nullptr, 40, 36},     {64, "a", 4, 1},          {10240, nullptr, 1u << 20, 103},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mtu) + "/" + std::to_string(c.len));
        Endpoint tx(c.mtu), rx(c.mtu), rx2(c.mtu);
        Bytes msg = command(0x00, 0x0601, c.len - 4);
        std::vector<Bytes> frames = tx.pack_all(100, c.addr, msg);
        ASSERT_EQ(frames.size(), c.frames);
        Bytes stream;
        for (const Bytes& f : frames) {
            EXPECT_LE(f.size(), c.mtu);
            stream.insert(stream.end(), f.begin(), f.end());
        }
        EXPECT_EQ(rx.parse(stream), (zv_s32_t)c.frames);
        ASSERT_EQ(rx.events.size(), c.frames == 1 ? 1 : c.frames + 1);
        EXPECT_EQ(rx.events.back(), parse_of(msg, 100, c.addr ? c.addr : ""));
        if (c.len < 20000) {
            rx2.parse_bytewise(stream);
            EXPECT_EQ(rx2.events, rx.events);
        }
    }
}

// A peer cannot make the receiver hold more than the cap for one message:
// past it the fragments go, one failure is reported, the rest of that
// message is skipped, and the next message comes through.
TEST(ProtoiotTest, MergedMessageCap)
{
    Endpoint tx, rx;
    EXPECT_EQ(zv_protocol_merge_max(&rx.self->protocol), 64u << 20);
    zv_protocol_set_merge_max(&rx.self->protocol, 5000);
    Bytes big = command(0x00, 0x0509, 9000);  // 5 frames of 2048
    Bytes fits = command(0x00, 0x0509, 4996);  // exactly the cap, 3 frames
    Bytes next = command(0x00, 0x0509, 10);
    std::vector<Bytes> f1 = tx.pack_all(10, nullptr, big);
    std::vector<Bytes> f2 = tx.pack_all(20, nullptr, fits);
    std::vector<Bytes> f3 = tx.pack_all(30, nullptr, next);
    ASSERT_EQ(f1.size(), 5u);
    ASSERT_EQ(f2.size(), 3u);

    TraceCapture cap;
    for (const Bytes& f : f1)
        rx.parse(f);
    EXPECT_EQ(rx.events, std::vector<std::string>({merge_of(tail(f1[0], 14), 10), merge_of(tail(f1[1], 14), 11),
                                                   failure(12)}));
    EXPECT_NE(cap.text().find("message over 5000 bytes, fragments dropped"), std::string::npos);
    EXPECT_TRUE(zv_list_is_empty(&rx.self->protocol.received_packets));

    rx.events.clear();
    for (const std::vector<Bytes>* fs : {&f2, &f3})
        for (const Bytes& f : *fs)
            rx.parse(f);
    ASSERT_EQ(rx.events.size(), 5u);
    EXPECT_EQ(rx.events[3], parse_of(fits, 20));
    EXPECT_EQ(rx.events[4], parse_of(next, 30));
}

// The last frame of a message may be the one that takes it over the cap:
// the message is dropped all the same, never its last piece delivered as a
// message of its own.
TEST(ProtoiotTest, MergedMessageOverTheCapByItsLastFrame)
{
    Endpoint tx, rx;
    zv_protocol_set_merge_max(&rx.self->protocol, 5000);
    Bytes over = command(0x00, 0x0509, 4997);  // 5001 bytes, only the third frame tips it
    Bytes next = command(0x00, 0x0509, 10);
    std::vector<Bytes> frames = tx.pack_all(10, nullptr, over);
    ASSERT_EQ(frames.size(), 3u);
    for (const Bytes& f : frames)
        rx.parse(f);
    rx.parse(tx.pack_all(20, nullptr, next)[0]);
    EXPECT_EQ(rx.events, std::vector<std::string>({merge_of(tail(frames[0], 14), 10), merge_of(tail(frames[1], 14), 11),
                                                   failure(12), parse_of(next, 20)}));
    EXPECT_TRUE(zv_list_is_empty(&rx.self->protocol.received_packets));
}

// While the rest of a dropped message is being skipped, other messages are
// not: a whole one of another command, and one of several frames, come
// through although the dropped message's last frame never arrives.
TEST(ProtoiotTest, SkippingADroppedMessageSkipsNoOther)
{
    Endpoint tx, rx;
    zv_protocol_set_merge_max(&rx.self->protocol, 5000);
    std::vector<Bytes> big = tx.pack_all(10, nullptr, command(0x00, 0x0509, 9000));
    Bytes single = command(0x00, 0x0600, 8);
    Bytes split = command(0x00, 0x0700, 2500);
    std::vector<Bytes> parts = tx.pack_all(30, nullptr, split);
    ASSERT_EQ(parts.size(), 2u);
    for (size_t i = 0; i < 3; i++)
        rx.parse(big[i]);
    ASSERT_EQ(rx.events.back(), failure(12));
    rx.events.clear();
    rx.parse(good(20, single));
    for (const Bytes& f : parts)
        rx.parse(f);
    EXPECT_EQ(rx.events, std::vector<std::string>({parse_of(single, 20), merge_of(tail(parts[0], 14), 30),
                                                   merge_of(tail(parts[1], 14), 31), parse_of(split, 30)}));
}

TEST(ProtoiotTest, Construction)
{
    zv_protoiot* p = (zv_protoiot*)zv_type_new(&zv__protoiot, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->protocol.mtu, 2048);
    EXPECT_EQ(p->protocol.engine, &zv_protoiot_engine);
    EXPECT_EQ(p->protocol.super.handler, zv_protoiot_event_handler);
    EXPECT_EQ(p->protocol.rcv_req, 1);
    EXPECT_EQ(p->rcv_no, 0x7FFFFFFFu);
    EXPECT_EQ(p->rcv_res_no, 0x7FFFFFFFu);
    EXPECT_EQ(p->merge_command, 0u);
    EXPECT_TRUE(zv_type_is_inheritor(zv_type_get(p), &zv__protocol));
    Bytes cmd = {0x01, 0x11, 0x34, 0x12};
    EXPECT_EQ(zv_protocol_command_id(&p->protocol, cmd.data()), 0x12341101u);
    EXPECT_EQ(zv_protocol_command_id(&p->protocol, nullptr), 0xFFFFFFFFu);
    zv_type_delete(p);

    // 19 bytes carry a head, an empty address, a command header and one
    // byte more; with less a split message would never get shorter.
    zv_protoiot* small = zv_protoiot_new(19);
    ASSERT_NE(small, nullptr);
    zv_type_delete(small);
    TraceCapture cap;
    EXPECT_EQ(zv_type_new(&zv__protoiot, zv__protocol_param_mtu, ZV_P(18), 0), nullptr);
    EXPECT_NE(cap.text().find("Parameter error"), std::string::npos);
}

}  // namespace
