// CRC-16 throughput: the sliced form, the byte table it replaces, the copy
// with the check fused in, and memcpy of the same bytes as the ceiling.
// Frame engine hot paths: parsing a stream of full frames against the floor
// of what any parser must do with the same bytes (two CRC-16 passes and one
// copy), and the reassembly of large messages, whose cost must grow with the
// message size, not with its square.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "zv_bench_main.h"
#include "zv_crc.h"
#include "zv_protoiot.h"
#include "zv_trace.h"

namespace {

const zv_u16_t kMtu = 10240;

struct Sink {
    long messages = 0;
    size_t bytes = 0;
};

// Counts whole messages, as a resolver would take them, and lets the
// engine's default handling merge the fragments.
zv_bool_t count_messages(zv_event* event)
{
    if (event->type == ZV_ET_PROTOCOL_PARSE) {
        zv_event_protocol* e = (zv_event_protocol*)event;
        Sink* sink = (Sink*)((zv_protocol*)event->object)->cont;
        sink->messages++;
        sink->bytes += (size_t)e->data_len;
        return ZV_TRUE;
    }
    return zv_protoiot_event_handler(event);
}

zv_protoiot* receiver(Sink* sink)
{
    zv_protoiot* p = zv_protoiot_new(kMtu);
    p->protocol.cont = sink;
    p->protocol.super.handler = count_messages;
    return p;
}

// The frames of one message, packed as the resolver sends them.
std::vector<zv_u8_t> frames_of(size_t size, zv_u32_t order)
{
    zv_protoiot* tx = zv_protoiot_new(kMtu);
    std::vector<zv_u8_t> msg(size), buf(kMtu), stream;
    for (size_t i = 0; i < size; i++)
        msg[i] = (zv_u8_t)(i * 131 + (i >> 9));
    msg[0] = 0x00;
    msg[1] = 0x11;
    zv_s32_t n = zv_protocol_pack(&tx->protocol, buf.data(), kMtu, order++, nullptr, msg.data(), (zv_u32_t)size);
    stream.insert(stream.end(), buf.begin(), buf.begin() + n);
    zv_list* spl = tx->protocol.spl;
    while (!zv_list_is_empty(spl)) {
        zv_list_node* node = zv_list_node_at(spl, 0);
        zv_list_take_node(spl, node);
        zv_contacter_packet* pak = (zv_contacter_packet*)node->data;
        n = zv_protocol_pack(&tx->protocol, buf.data(), kMtu, order++, zv_contacter_packet_addr(pak),
                             zv_contacter_packet_message(pak), zv_contacter_packet_message_size(pak));
        zv_list_node_destroy(node);
        stream.insert(stream.end(), buf.begin(), buf.begin() + n);
    }
    zv_type_delete(tx);
    return stream;
}

// 64 full frames of 10240 bytes, each a whole message.
std::vector<zv_u8_t> full_frames()
{
    std::vector<zv_u8_t> stream;
    for (zv_u32_t i = 0; i < 64; i++) {
        std::vector<zv_u8_t> f = frames_of(kMtu - 14, i);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    return stream;
}

void BM_ParseFullFrames(benchmark::State& state)
{
    std::vector<zv_u8_t> stream = full_frames();
    Sink sink;
    zv_protoiot* rx = receiver(&sink);
    for (auto _ : state)
        benchmark::DoNotOptimize(zv_protoiot_parse(rx, stream.data(), (zv_u32_t)stream.size()));
    if (sink.messages != 64 * (long)state.iterations())
        state.SkipWithError("messages lost");
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)stream.size());
    zv_type_delete(rx);
}
BENCHMARK(BM_ParseFullFrames);

// The floor the parser is compared with: two CRC-16 passes and one copy of
// the same bytes.
void BM_FloorTwoCrcOneCopy(benchmark::State& state)
{
    std::vector<zv_u8_t> stream = full_frames();
    std::vector<zv_u8_t> copy(stream.size());
    for (auto _ : state) {
        zv_u32_t a = zv_crc16(stream.data(), (zv_u32_t)stream.size());
        memcpy(copy.data(), stream.data(), stream.size());
        zv_u32_t b = zv_crc16(copy.data(), (zv_u32_t)copy.size());
        benchmark::DoNotOptimize(a + b);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)stream.size());
}
BENCHMARK(BM_FloorTwoCrcOneCopy);

// range(0) bytes of pseudo-random data: 64 KiB stays in cache, 8 MiB does not.
std::vector<zv_u8_t> crc_input(size_t n)
{
    std::vector<zv_u8_t> v(n);
    zv_u32_t x = 2463534242u;
    for (zv_u8_t& b : v) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = (zv_u8_t)x;
    }
    return v;
}

void BM_Crc16ByteTable(benchmark::State& state)
{
    std::vector<zv_u8_t> in = crc_input((size_t)state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(zv_crc_update_bytewise(zv_crc16_modbus, in.data(), (zv_u32_t)in.size(),
                                                        ZV_P(zv_crc16_modbus->start_res)));
    state.SetBytesProcessed((int64_t)state.iterations() * state.range(0));
}
BENCHMARK(BM_Crc16ByteTable)->Arg(64 << 10)->Arg(8 << 20);

void BM_Crc16Sliced(benchmark::State& state)
{
    std::vector<zv_u8_t> in = crc_input((size_t)state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(zv_crc16(in.data(), (zv_u32_t)in.size()));
    state.SetBytesProcessed((int64_t)state.iterations() * state.range(0));
}
BENCHMARK(BM_Crc16Sliced)->Arg(64 << 10)->Arg(8 << 20);

void BM_Crc16Copy(benchmark::State& state)
{
    std::vector<zv_u8_t> in = crc_input((size_t)state.range(0)), out(in.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(zv_crc_update_copy(zv_crc16_modbus, out.data(), in.data(), (zv_u32_t)in.size(),
                                                    ZV_P(zv_crc16_modbus->start_res)));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * state.range(0));
}
BENCHMARK(BM_Crc16Copy)->Arg(64 << 10)->Arg(8 << 20);

void BM_Memcpy(benchmark::State& state)
{
    std::vector<zv_u8_t> in = crc_input((size_t)state.range(0)), out(in.size());
    for (auto _ : state) {
        memcpy(out.data(), in.data(), in.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * state.range(0));
}
BENCHMARK(BM_Memcpy)->Arg(64 << 10)->Arg(8 << 20);

// One message of range(0) bytes in 10240-byte frames, parsed and merged.
void BM_Reassemble(benchmark::State& state)
{
    std::vector<zv_u8_t> stream = frames_of((size_t)state.range(0), 1);
    Sink sink;
    zv_protoiot* rx = receiver(&sink);
    for (auto _ : state)
        benchmark::DoNotOptimize(zv_protoiot_parse(rx, stream.data(), (zv_u32_t)stream.size()));
    if (sink.messages != (long)state.iterations() || sink.bytes != (size_t)state.range(0) * state.iterations())
        state.SkipWithError("message lost");
    state.SetBytesProcessed((int64_t)state.iterations() * state.range(0));
    state.counters["frames"] = (double)(stream.size() / kMtu + 1);
    zv_type_delete(rx);
}
BENCHMARK(BM_Reassemble)->Arg(1 << 20)->Arg(8 << 20)->Unit(benchmark::kMillisecond);

// Baseline of the same sizes: one CRC pass over the frames and one copy of
// the message into fresh memory, the least a reassembly can cost.
void BM_ReassembleFloor(benchmark::State& state)
{
    std::vector<zv_u8_t> stream = frames_of((size_t)state.range(0), 1);
    for (auto _ : state) {
        zv_u8_t* out = (zv_u8_t*)malloc((size_t)state.range(0));
        benchmark::DoNotOptimize(zv_crc16(stream.data(), (zv_u32_t)stream.size()));
        memcpy(out, stream.data(), (size_t)state.range(0));
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
        free(out);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * state.range(0));
}
BENCHMARK(BM_ReassembleFloor)->Arg(1 << 20)->Arg(8 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    zvBenchStartRuntime(argc, argv);
    return zvBenchRun(&argc, argv);
}
