// Device hot paths against same-run baselines:
// - the file device writing and reading 256 MiB in 64 KiB chunks, against
//   plain write() and read() of the same chunks (target: at most 1.1x);
// - zv_filcrc32 and zv_file_copy throughput on the same 256 MiB file;
// - the contacter carrying 100 000 messages of 64 bytes from 4 submitters to
//   a loopback peer, against zv_protocol_pack plus write() on one thread
//   (target: at most 3x);
// - submit and take with the queue kept 8193 deep.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "zv_bench_main.h"
#include "zv_contacter.h"
#include "zv_file.h"
#include "zv_loopback.h"
#include "zv_protoiot.h"
#include "zv_socket.h"

namespace {

const size_t kChunk = 64 * 1024;
// An exact multiple of kChunk, 4096 chunks. The write loops advance by whole chunks, so a total
// that is not a multiple would leave files longer than kTotal, and ensureWholeFile would never
// find the size it looks for.
const size_t kTotal = 256u << 20;

// The process id keeps two runs apart, while every call in one run gives the same path for a name,
// which is how cases share a file and main finds it again. With TMPDIR unset or empty and process
// id 4211, "zvbench-dev" becomes "/tmp/zvbench-dev-4211".
std::string scratch(const char* name)
{
    const char* dir = getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name + "-" + std::to_string(getpid());
}

std::vector<char> chunk()
{
    std::vector<char> buf(kChunk);
    // The bytes step by 7 and wrap modulo 256: index 36 holds 252, index 37 holds 259 - 256 = 3.
    // As 7 is odd, all 256 values occur before the pattern repeats.
    for (size_t i = 0; i < kChunk; i++)
        buf[i] = (char)(i * 7);
    return buf;
}

// The read, checksum and copy cases take a whole 256 MiB file, written here
// outside the timing unless a write case left one: each case measures the
// same bytes whatever the filter and however many repetitions run.
void ensureWholeFile(const std::string& path)
{
    // Only the size is compared. That is enough because the write cases fill their files from the
    // same chunk(), so a file of full length holds the bytes this function would write.
    if (zv_file_size(path.c_str()) == (zv_s64_t)kTotal)
        return;
    std::vector<char> buf = chunk();
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    for (size_t done = 0; fd >= 0 && done < kTotal; done += kChunk)
        benchmark::DoNotOptimize(write(fd, buf.data(), kChunk));
    close(fd);
}

void BM_FileDeviceWrite(benchmark::State& state)
{
    const std::string path = scratch("zvbench-dev");
    std::vector<char> buf = chunk();
    for (auto _ : state) {
        // Making, opening and deleting the device are timed along with the writes, as open() and
        // close() are in BM_PlainWrite, so both cases cover the same span.
        zv_file* f = zv_file_new(path.c_str(), ZV_FF_WRONLY | ZV_FF_CREAT | ZV_FF_TRUNC);
        zv_device_open(&f->device, -1);
        for (size_t done = 0; done < kTotal; done += kChunk)
            zv_device_write(&f->device, nullptr, buf.data(), (zv_s32_t)kChunk);
        zv_type_delete(f);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kTotal);
}
BENCHMARK(BM_FileDeviceWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainWrite(benchmark::State& state)
{
    const std::string path = scratch("zvbench-plain");
    std::vector<char> buf = chunk();
    for (auto _ : state) {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        for (size_t done = 0; done < kTotal; done += kChunk)
            benchmark::DoNotOptimize(write(fd, buf.data(), kChunk));
        close(fd);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kTotal);
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FileDeviceRead(benchmark::State& state)
{
    const std::string path = scratch("zvbench-dev");
    ensureWholeFile(path);
    std::vector<char> buf(kChunk);
    for (auto _ : state) {
        zv_file* f = zv_file_new(path.c_str(), ZV_FF_RDONLY);
        zv_device_open(&f->device, -1);
        // Zero or a negative result ends the pass. The throughput below is worked out from kTotal,
        // not from what the reads returned, so it holds only for a file of full length; hence
        // ensureWholeFile above.
        while (zv_device_read(&f->device, nullptr, buf.data(), (zv_s32_t)kChunk) > 0) {
        }
        zv_type_delete(f);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kTotal);
}
BENCHMARK(BM_FileDeviceRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainRead(benchmark::State& state)
{
    const std::string path = scratch("zvbench-plain");
    ensureWholeFile(path);
    std::vector<char> buf(kChunk);
    for (auto _ : state) {
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        while (read(fd, buf.data(), kChunk) > 0) {
        }
        close(fd);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kTotal);
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FilCrc32(benchmark::State& state)
{
    const std::string path = scratch("zvbench-dev");
    ensureWholeFile(path);
    zv_s64_t size = zv_file_size(path.c_str());
    for (auto _ : state) {
        zv_u32_t crc = 0;
        zv_filcrc32(path.c_str(), &crc);
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * size);
}
BENCHMARK(BM_FilCrc32)->Unit(benchmark::kMillisecond)->Iterations(3);

// A fresh destination each time (every block written), then onto the equal
// copy (every block compared, none written).
void BM_FileCopy(benchmark::State& state)
{
    const std::string src = scratch("zvbench-dev");
    const std::string dst = scratch("zvbench-copy");
    ensureWholeFile(src);
    // For argument 1 the copy must exist before timing starts, or the first iteration would write
    // blocks instead of comparing them. When the argument 0 case has run, its last copy is reused;
    // when a filter left it out, the copy is made here.
    if (state.range(0) == 1 && zv_file_size(dst.c_str()) != zv_file_size(src.c_str()))
        zv_file_copy(src.c_str(), dst.c_str());
    zv_s64_t size = zv_file_size(src.c_str());
    for (auto _ : state) {
        if (state.range(0) == 0) {
            // Removing the old copy is kept out of the timing; without the removal, every
            // iteration after the first would measure the comparing case.
            state.PauseTiming();
            unlink(dst.c_str());
            state.ResumeTiming();
        }
        zv_file_copy(src.c_str(), dst.c_str());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * size);
}
BENCHMARK(BM_FileCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// ---- Contacter ----------------------------------------------------------------

const int kMessages = 100000;
// Must divide kMessages evenly: each submitter sends 100000 / 4 = 25000. A remainder would never
// be sent, and Peer::wait_for(kMessages), which has no timeout, would not return.
const int kSubmitters = 4;
const size_t kMessageSize = 64;

// Reads and parses everything that arrives; counts messages.
struct Peer {
    int listener = -1;
    int fd = -1;
    uint16_t port = 0;
    // Atomic because the reading thread raises it while the benchmark thread polls it in wait_for.
    std::atomic<long> messages{0};
    std::thread th;
    zv_protoiot* proto = zv_protoiot_new(0);

    // A plain function pointer carries no object, so the Peer is recovered from the protocol's
    // cont field, set in the constructor. Events other than a parsed message go on to the stock
    // handler.
    static zv_bool_t on_event(zv_event* e)
    {
        if (e->type == ZV_ET_PROTOCOL_PARSE) {
            ((Peer*)((zv_protocol*)e->object)->cont)->messages++;
            return ZV_TRUE;
        }
        return zv_protoiot_event_handler(e);
    }
    Peer()
    {
        listener = zvListenLoopback(&port);
        // Handler and cont are set before the thread starts, so the first parsed message already
        // finds them. The listener is open by then too, so a client may connect as soon as the
        // constructor returns, even before accept runs.
        proto->protocol.super.handler = on_event;
        proto->protocol.cont = this;
        th = std::thread([this] {
            fd = accept(listener, nullptr, nullptr);
            std::vector<zv_u8_t> buf(1 << 16);
            ssize_t n;
            while ((n = read(fd, buf.data(), buf.size())) > 0)
                zv_protoiot_parse(proto, buf.data(), (zv_u32_t)n);
        });
    }
    ~Peer()
    {
        // The shutdown makes a blocked read return, which lets the join finish. The descriptor and
        // proto are released only after the join, since the thread uses both until then. fd is set
        // by that thread, so a message must have been waited for first.
        shutdown(fd, SHUT_RDWR);
        th.join();
        close(fd);
        close(listener);
        zv_type_delete(proto);
    }
    void wait_for(long n)
    {
        while (messages.load() < n)
            std::this_thread::yield();
    }
};

std::string message(int t, int i)
{
    std::string m(kMessageSize, 'p');
    m[0] = 0;
    m[1] = 0x11;
    m[2] = 1;
    m[3] = 0;
    // Text and its terminating zero overwrite the filler from byte 4 on; the length stays 64. For
    // message(3, 24999), "3:24999" fills bytes 4 to 10, byte 11 is zero and the rest stay 'p'.
    snprintf(&m[4], kMessageSize - 4, "%d:%d", t, i);
    return m;
}

void BM_ContacterFourSubmitters(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Peer peer;
        zv_socket* sock = zv_socket_new("127.0.0.1", peer.port);
        zv_device_open(&sock->device, ZV_SF_TCP);
        zv_device_control(&sock->device, ZV_SCT_CONNECT, nullptr);
        zv_protoiot* proto = zv_protoiot_new(0);
        zv_contacter* cont = zv_contacter_new(&sock->device, &proto->protocol, 0, 0, 3);
        zv_contacter_set_connected(cont, ZV_TRUE);
        zv_contacter_start(cont);
        state.ResumeTiming();
        std::vector<std::thread> ts;
        for (int t = 0; t < kSubmitters; t++) {
            ts.emplace_back([cont, t] {
                for (int i = 0; i < kMessages / kSubmitters; i++) {
                    std::string m = message(t, i);
                    zv_contacter_submit2(cont, nullptr, (zv_u8_t*)m.data(), (zv_u32_t)m.size(), nullptr, 0, 0,
                                         ZV_CPF_BLOCKING2);
                }
            });
        }
        for (auto& th : ts)
            th.join();
        // The timing ends when the peer has parsed every message, not when the submitters return,
        // so messages still queued at that point are paid for as well.
        peer.wait_for(kMessages);
        state.PauseTiming();
        // Taken down in reverse order of making: the contacter was given the socket's device and
        // the protocol, so it is stopped and deleted before either.
        zv_contacter_stop(cont);
        zv_type_delete(cont);
        zv_type_delete(proto);
        zv_type_delete(sock);
        state.ResumeTiming();
    }
    state.counters["frames/s"] = benchmark::Counter((double)kMessages * state.iterations(), benchmark::Counter::kIsRate);
}
// Wall-clock time is needed because the work runs on other threads; the main thread's CPU time
// would miss most of it and inflate the rate.
BENCHMARK(BM_ContacterFourSubmitters)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PackAndWriteOneThread(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Peer peer;
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(peer.port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(fd, (sockaddr*)&addr, sizeof addr);
        zv_protoiot* proto = zv_protoiot_new(0);
        zv_u8_t frame[2048];
        state.ResumeTiming();
        for (int i = 0; i < kMessages; i++) {
            std::string m = message(0, i);
            zv_s32_t n = zv_protocol_pack(&proto->protocol, frame, sizeof frame, (zv_u32_t)i, nullptr,
                                          (zv_u8_t*)m.data(), (zv_u32_t)m.size());
            benchmark::DoNotOptimize(write(fd, frame, (size_t)n));
        }
        // Same end point as the contacter case, so both rates include the peer's parsing.
        peer.wait_for(kMessages);
        state.PauseTiming();
        close(fd);
        zv_type_delete(proto);
        state.ResumeTiming();
    }
    state.counters["frames/s"] = benchmark::Counter((double)kMessages * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PackAndWriteOneThread)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One submit and one take with 8193 packets queued (the take makes the
// frame, as the TX thread does).
void BM_QueueSubmitTakeDeep(benchmark::State& state)
{
    // The socket is never opened and the contacter never started, so this thread alone adds and
    // takes packets.
    zv_socket* sock = zv_socket_new("127.0.0.1", 1);
    zv_protoiot* proto = zv_protoiot_new(0);
    zv_contacter* cont = zv_contacter_new(&sock->device, &proto->protocol, 0, 0, 3);
    std::string m = message(0, 0);
    // Stops one short of ZV_CONTACTER_QUEUE_MAX, leaving room for the timed submit; the take after
    // it brings the depth back.
    for (zv_u32_t i = 0; i + 1 < ZV_CONTACTER_QUEUE_MAX; i++)
        zv_contacter_submit2(cont, nullptr, (zv_u8_t*)m.data(), (zv_u32_t)m.size(), nullptr, 0, 0, 0);
    zv_u8_t frame[2048];
    zv_u32_t no = 0;
    zv_u16_t flag = 0;
    for (auto _ : state) {
        zv_contacter_submit2(cont, nullptr, (zv_u8_t*)m.data(), (zv_u32_t)m.size(), nullptr, 0, 0, 0);
        benchmark::DoNotOptimize(zv_contacter_take_packet(cont, frame, sizeof frame, &no, &flag));
    }
    // Read after the loop, so the report shows whether submits and takes stayed paired.
    state.counters["depth"] = (double)zv_list_count(cont->paks);
    zv_type_delete(cont);
    zv_type_delete(proto);
    zv_type_delete(sock);
}
BENCHMARK(BM_QueueSubmitTakeDeep);

} // namespace

int main(int argc, char** argv)
{
    zvBenchStartRuntime(argc, argv);
    const int status = zvBenchRun(&argc, argv);
    // Removed only here because later cases reuse files left by earlier ones. A new scratch name
    // must be added to this list; unlinking one that a filter kept from being made does nothing.
    for (const char* name : {"zvbench-dev", "zvbench-plain", "zvbench-copy"})
        unlink(scratch(name).c_str());
    return status;
}
