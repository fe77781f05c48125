// File transfers through the whole client stack: the dispatcher, its network
// client and the LAN test peer in this process, over loopback.
//
// Send: a 100 MiB local file goes up to a machine (the peer takes uploads of
// up to 256 MiB, as the client sends). Fetch: a 100 MiB machine file comes
// down to the client and is written to disk. BENCH_TRANSFER_SEND_BYTES and
// BENCH_TRANSFER_FETCH_BYTES change the sizes.
//
// Same-run baselines: the same bytes over a plain loopback TCP connection,
// read into one reused buffer (what the wire and the kernel cost), and read
// into a new buffer of the file's size (what any receiver that keeps the
// file in new memory pays on top: on some virtual machines the first touch
// of fresh pages costs far more than the copy).
//
// Each run times one task from the moment the peer receives the client's
// start request to the task's end at the dispatcher; the 2 s the dispatcher
// waits before it asks is left out of the rate and shown apart. Alongside:
// the peak resident memory of the process (client and peer together, the
// peak reset just before the start), and the machine-state pushes the peer
// makes every 5 ms while the transfer runs, against those the client
// delivers in the same time (the dispatcher's state-change signal). Each
// push is paired with its own delivery (same machine, same state, in order):
// its latency runs from the peer's write to the dispatcher's signal, and a
// push counts as on time when it arrived within 100 ms and before the end.
// The longest gaps between deliveries and between the peer's own pushes
// tell a client that holds pushes back from a peer too busy to make them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lanpeer.h"
#include "qdealcenter.h"
#include "zv_bench_dispatcher.h"
#include "zv_crc.h"
#include "zvdbsqlite.h"
#include "zv_loopback.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSendBytes = 100 << 20;  // below the peer's and the client's 256 MiB limits
constexpr int kFetchBytes = 100 << 20; // below the client's 256 MiB limit
// A fetch now lasts a quarter to a third of a second: pushes every 5 ms
// keep fifty to sixty in it, so one push made in its last moment (which
// cannot arrive before the end) does not decide the share on time.
constexpr int kStateIntervalMs = 5;
constexpr int kTransferWaitMs = 300000;
constexpr quint16 kTaskStart = 0x0508;
constexpr int kSettleMs = 2500;
const QString kMachinePath = QStringLiteral("/Data/bench.dst");

int sizeFromEnv(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return fallback;
    const long long n = std::atoll(value);
    return n > 0 && n <= (1LL << 30) ? int(n) : fallback;
}

QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    char* p = bytes.data();
    for (int i = 0; i < size; ++i)
        p[i] = char((i * 7 + seed + i / 4096) & 0xff);
    return bytes;
}

QByteArray md5Of(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

// A field of /proc/self/status in KiB, -1 when absent.
long statusKiB(const char* field)
{
    std::ifstream in("/proc/self/status");
    const std::string key = std::string(field) + ":";
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, key.size(), key) == 0)
            return std::atol(line.c_str() + key.size());
    return -1;
}

// Sets the peak resident size back to the current one; false where the
// kernel does not allow it (the peak then covers the whole process life).
bool resetPeak()
{
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return bool(out);
}

// What this process's threads have used so far: CPU time (ms) and minor
// page faults, per thread. On a shared machine the wall time of a transfer
// swings with the load; the CPU time each side spends on it swings far less,
// and on some virtual machines each first touch of a fresh page costs tens
// of microseconds, so the fault count tells where such time goes.
struct ThreadUse {
    std::string name;
    double cpuMs = 0;
    double faults = 0;
};

std::map<int, ThreadUse> threadUse()
{
    std::map<int, ThreadUse> out;
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return out;
    while (const dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        const std::string task = std::string("/proc/self/task/") + e->d_name;
        std::ifstream statIn(task + "/stat");
        std::ifstream schedIn(task + "/schedstat");
        std::string stat;
        unsigned long long ns = 0;
        if (!std::getline(statIn, stat) || !(schedIn >> ns))
            continue;
        // pid (comm) state ppid ... : the fields after the name's closing
        // parenthesis; minflt is the 10th field of the line.
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(close + 2));
        std::string field;
        for (int i = 3; i < 10 && (rest >> field); ++i) {
        }
        unsigned long long minflt = 0;
        rest >> minflt;
        ThreadUse& use = out[std::atoi(e->d_name)];
        use.name = stat.substr(open + 1, close - open - 1);
        use.cpuMs = double(ns) / 1e6;
        use.faults = double(minflt);
    }
    closedir(dir);
    return out;
}

// What each thread name used between two looks; threads that ended in
// between are left out.
std::map<std::string, ThreadUse> usedBetween(const std::map<int, ThreadUse>& before, const std::map<int, ThreadUse>& after)
{
    std::map<std::string, ThreadUse> out;
    for (const auto& entry : after) {
        ThreadUse& sum = out[entry.second.name];
        sum.name = entry.second.name;
        const auto was = before.find(entry.first);
        sum.cpuMs += entry.second.cpuMs - (was != before.end() ? was->second.cpuMs : 0);
        sum.faults += entry.second.faults - (was != before.end() ? was->second.faults : 0);
    }
    return out;
}

double mib(long kib)
{
    return kib < 0 ? -1.0 : double(kib) / 1024.0;
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// What one transfer did, written from the peer's thread, the dispatcher's
// thread and the main thread.
struct Timeline {
    std::mutex mutex;
    QList<uint> added;
    uint handle = 0;
    bool started = false;
    bool ended = false;
    bool result = false;
    Clock::time_point start, end;
    QSet<QString> known; // machines the client has records of
    struct Push {
        QString uuid;
        int state;
        Clock::time_point at;
    };
    std::vector<Push> pushed, delivered;

    template <typename F>
    auto locked(F f)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return f();
    }
};

void runTransfer(benchmark::State& state, bool send, int bytes)
{
    LanPeerSeed seed;
    QString error;
    if (!LanPeerSeed::load(LanPeerSeed::defaultPath(), &seed, &error)) {
        state.SkipWithError("no seed");
        return;
    }
    QString machine;
    for (const mac_info& m : seed.machines)
        if (m.state != 0) {
            machine = m.uuid;
            break;
        }
    QTemporaryDir local;
    if (machine.isEmpty() || !local.isValid()) {
        state.SkipWithError("no online machine or no temporary folder");
        return;
    }
    const QString localPath = QDir(local.path()).filePath(QStringLiteral("bench.dst"));
    QByteArray expectedMd5;
    {
        const QByteArray content = pattern(bytes, send ? 3 : 5);
        expectedMd5 = md5Of(content);
        if (send) {
            QFile f(localPath);
            if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size()) {
                state.SkipWithError("cannot write the local file");
                return;
            }
            // On disk before the run, as a file a user sends usually is:
            // otherwise the system writes it back during the first run.
            f.flush();
            fdatasync(f.handle());
        } else {
            // The machine's copy; the peer shares it.
            seed.machineFiles[machine].insert(kMachinePath, content);
        }
    }

    Timeline tl;
    LanPeerThread peerThread(seed);
    seed = LanPeerSeed();
    LanPeer* peer = peerThread.peer();
    if (!peer->listen(0)) {
        state.SkipWithError("peer cannot listen");
        return;
    }
    qputenv("ZV_LAN_PORT", QByteArray::number(peer->port()));

    QDealCenter* dealer = QDealCenter::instance();
    dealer->contentClear();
    // Declared after the peer: the connections go before the peer does.
    QObject context;
    QObject::connect(peer, &LanPeer::requestReceived, &context,
        [&](const LanPeerRequest& r) {
            if (r.method != kTaskStart)
                return;
            tl.locked([&] {
                if (!tl.started) {
                    tl.started = true;
                    tl.start = Clock::now();
                }
            });
        },
        Qt::DirectConnection);
    QObject::connect(peer, &LanPeer::machineStatePushed, &context,
        [&](const QString& uuid, int machineState) {
            const auto now = Clock::now();
            tl.locked([&] {
                if (tl.known.contains(uuid))
                    tl.pushed.push_back({uuid, machineState, now});
            });
        },
        Qt::DirectConnection);
    QObject::connect(dealer, &QDealCenter::sUpdateMacState, &context,
        [&](const QString& uuid, int machineState, const QString&, const QString&) {
            const auto now = Clock::now();
            tl.locked([&] { tl.delivered.push_back({uuid, machineState, now}); });
        },
        Qt::DirectConnection);
    QObject::connect(dealer, &QDealCenter::sAddTsfTask, &context,
        [&](bool, const QString&, const QString&, uint handle, const QString&, const QString&, const QString&) {
            tl.locked([&] { tl.added.append(handle); });
        },
        Qt::DirectConnection);
    QObject::connect(dealer, &QDealCenter::sEndTransfer, &context,
        [&](uint handle, const QString&, bool result) {
            const auto now = Clock::now();
            tl.locked([&] {
                if (handle != tl.handle || tl.ended)
                    return;
                tl.ended = true;
                tl.result = result;
                tl.end = now;
            });
        },
        Qt::DirectConnection);

    const user_info user = peer->data().users.value(0);
    QMetaObject::invokeMethod(dealer, "login", Q_ARG(QString, QStringLiteral("127.0.0.1")),
        Q_ARG(QString, user.account), Q_ARG(QString, user.password));
    // The machine records are made on this thread from the lists the peer
    // pushes after the login.
    const bool ready = zvBenchProcessUntil(
        [&] { return peer->loggedInConnections().size() == 1 && dealer->macMap.contains(machine); }, 10000);

    for (auto _ : state) {
        if (!ready) {
            state.SkipWithError("no login, or the machine list did not arrive");
            break;
        }
        tl.locked([&] {
            for (const QString& uuid : dealer->macMap.keys())
                tl.known.insert(uuid);
        });
        const int before = tl.locked([&] { return tl.added.size(); });
        dealer->addTsfFileTask(QByteArray(), send, machine, localPath, kMachinePath);
        if (!zvBenchProcessUntil([&] { return tl.locked([&] { return tl.added.size() > before; }); }, 10000)) {
            state.SkipWithError("task not added");
            break;
        }
        tl.locked([&] {
            tl.handle = tl.added.last();
            tl.started = false;
            tl.pushed.clear();
            tl.delivered.clear();
        });
        // Pushes start after the task is added: the peer accepts a task only
        // for a machine that is online at that moment.
        peer->setStateInterval(kStateIntervalMs);
        const bool peakReset = resetPeak();
        const long hwmBefore = statusKiB("VmHWM");
        const std::map<int, ThreadUse> useBefore = threadUse();
        // The GUI thread's longest handler: how late a 5 ms timer of its
        // comes at worst while the transfer runs, and the longest turn of
        // the record work that pushes and task updates bring it.
        dealer->recordWork()->resetLongestRun();
        // The same for the dispatcher's thread, where the results of every
        // read (pushes among them) wait while a send hands chunks over.
        QMetaObject::invokeMethod(dealer, [dealer] { dealer->resultQueue()->resetLongestRun(); },
            Qt::BlockingQueuedConnection);
        double guiLateMs = 0;
        QTimer guiTick;
        Clock::time_point lastTick = Clock::now();
        QObject::connect(&guiTick, &QTimer::timeout, [&] {
            const auto now = Clock::now();
            guiLateMs = std::max(guiLateMs, seconds(now - lastTick) * 1000.0 - 5.0);
            lastTick = now;
        });
        guiTick.setTimerType(Qt::PreciseTimer);
        guiTick.start(5);
        const auto asked = Clock::now();
        dealer->startTsfList();
        const bool ended = zvBenchProcessUntil([&] { return tl.locked([&] { return tl.ended; }); }, kTransferWaitMs);
        guiTick.stop();
        const long hwmAfter = statusKiB("VmHWM");
        const std::map<std::string, ThreadUse> used = usedBetween(useBefore, threadUse());
        peer->setStateInterval(0);
        if (!ended || !tl.started) {
            state.SkipWithError("the transfer did not end");
            break;
        }
        if (!tl.result) {
            state.SkipWithError("the task ended with result false (size refused?)");
            break;
        }
        // Pushes made during the transfer that reach the client after its
        // end; 2 s is far beyond a push's normal delivery.
        zvBenchProcessUntil([&] { return tl.locked([&] { return tl.delivered.size() >= tl.pushed.size(); }); }, 2000);

        long pushedDuring = 0, deliveredDuring = 0, deliveredAfter = 0, onTime = 0;
        double longestSilence = 0, longestPushGap = 0, longestPushGapAt = 0;
        std::vector<double> latencies; // of the pushes made during the transfer
        double worstPushAt = 0;        // when the slowest of them was made
        tl.locked([&] {
            Clock::time_point lastPush = tl.start;
            for (const auto& p : tl.pushed) {
                if (p.at < tl.start || p.at > tl.end)
                    continue;
                ++pushedDuring;
                if (seconds(p.at - lastPush) > longestPushGap)
                    longestPushGapAt = seconds(lastPush - tl.start);
                longestPushGap = std::max(longestPushGap, seconds(p.at - lastPush));
                lastPush = p.at;
            }
            longestPushGap = std::max(longestPushGap, seconds(tl.end - lastPush));
            Clock::time_point last = tl.start;
            for (const auto& d : tl.delivered) {
                if (d.at < tl.start)
                    continue;
                if (d.at > tl.end) {
                    ++deliveredAfter;
                    continue;
                }
                ++deliveredDuring;
                longestSilence = std::max(longestSilence, seconds(d.at - last));
                last = d.at;
            }
            longestSilence = std::max(longestSilence, seconds(tl.end - last));
            // Each push with the first delivery of the same machine and
            // state that follows it and is not taken yet. The peer notes a
            // push once it has written it, and a quick client may have
            // delivered it a moment before: a little slack.
            const auto slack = std::chrono::milliseconds(20);
            std::vector<bool> taken(tl.delivered.size(), false);
            for (const auto& p : tl.pushed) {
                size_t i = 0;
                while (i < tl.delivered.size()
                    && (taken[i] || tl.delivered[i].at + slack < p.at || tl.delivered[i].uuid != p.uuid
                        || tl.delivered[i].state != p.state))
                    ++i;
                if (i < tl.delivered.size())
                    taken[i] = true;
                if (p.at < tl.start || p.at > tl.end)
                    continue;
                if (i == tl.delivered.size()) {
                    latencies.push_back(1e9); // never delivered
                    continue;
                }
                const double ms = std::max(0.0, seconds(tl.delivered[i].at - p.at) * 1000.0);
                if (latencies.empty() || ms > *std::max_element(latencies.begin(), latencies.end()))
                    worstPushAt = seconds(p.at - tl.start);
                latencies.push_back(ms);
                onTime += ms <= 100.0 && tl.delivered[i].at <= tl.end;
            }
        });
        std::sort(latencies.begin(), latencies.end());
        const double elapsed = seconds(tl.end - tl.start);
        state.SetIterationTime(elapsed);

        state.counters["MB_per_s"] = double(bytes) / elapsed / 1e6;
        state.counters["size_MiB"] = double(bytes) / double(1 << 20);
        state.counters["start_wait_s"] = seconds(tl.start - asked);
        state.counters["peak_reset"] = peakReset ? 1 : 0;
        state.counters["VmHWM_before_MiB"] = mib(hwmBefore);
        state.counters["VmHWM_after_MiB"] = mib(hwmAfter);
        state.counters["pushes_sent"] = double(pushedDuring);
        state.counters["pushes_delivered"] = double(deliveredDuring);
        state.counters["delivered_after_end"] = double(deliveredAfter);
        state.counters["longest_silence_ms"] = longestSilence * 1000.0;
        state.counters["gui_timer_late_max_ms"] = guiLateMs;
        state.counters["gui_record_turn_max_ms"] = double(dealer->recordWork()->longestRunMs());
        qint64 resultTurnMs = 0;
        QMetaObject::invokeMethod(dealer, [&] { resultTurnMs = dealer->resultQueue()->longestRunMs(); },
            Qt::BlockingQueuedConnection);
        state.counters["dispatcher_result_turn_max_ms"] = double(resultTurnMs);
        // The same on the peer's side: a long gap here is the peer not
        // pushing (its thread busy), not the client holding pushes back.
        state.counters["longest_push_gap_ms"] = longestPushGap * 1000.0;
        state.counters["longest_push_gap_from_s"] = longestPushGapAt;
        // Delivered during the transfer and within 100 ms of being pushed.
        state.counters["pushes_on_time"] = double(onTime);
        if (!latencies.empty()) {
            state.counters["push_latency_p50_ms"] = latencies[latencies.size() / 2];
            state.counters["push_latency_max_ms"] = latencies.back();
            state.counters["push_latency_max_at_s"] = worstPushAt;
        }
        // From the start request to the end, with the dispatcher's 2 s wait
        // (an idle wait, nearly no CPU). Threads that ended meanwhile (the
        // peer's helpers) are not counted.
        state.counters["cpu_peer_ms"] = used.count("lanpeer") ? used.at("lanpeer").cpuMs : -1;
        state.counters["cpu_client_ms"] = used.count("QDealCenter") ? used.at("QDealCenter").cpuMs : -1;
        state.counters["faults_peer"] = used.count("lanpeer") ? used.at("lanpeer").faults : -1;
        state.counters["faults_client"] = used.count("QDealCenter") ? used.at("QDealCenter").faults : -1;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);

    // The moved bytes must be the bytes meant.
    if (ready && tl.locked([&] { return tl.ended && tl.result; })) {
        QByteArray got;
        if (send) {
            got = peer->data().machineFiles.value(machine).value(kMachinePath);
        } else {
            QFile f(localPath);
            if (f.open(QIODevice::ReadOnly))
                got = f.readAll();
        }
        if (md5Of(got) != expectedMd5)
            state.SkipWithError("the file arrived different");
    }

    // The peer's own start request (sent while a task is open) is answered
    // by the dispatcher 2 s later: let that answer reach this peer rather
    // than the next run's.
    const QDeadlineTimer settle(kSettleMs);
    zvBenchProcessUntil([&] { return settle.hasExpired(); }, kSettleMs + 1000);
    QMetaObject::invokeMethod(dealer, "cancelLogin");
    zvBenchProcessUntil([&] { return peer->connections().isEmpty(); }, 5000);
    qunsetenv("ZV_LAN_PORT");
    QMetaObject::invokeMethod(ZVDBSqlite::instance(), [] {}, Qt::BlockingQueuedConnection);
    dealer->contentClear();
}

// Moves `bytes` from a writer thread to this thread over loopback TCP in
// 64 KiB writes; the reader puts them at `sink(offset)`.
double loopbackCopy(int bytes, const std::function<char*(int offset)>& sink)
{
    uint16_t port = 0;
    const int listener = zvListenLoopback(&port);
    if (listener < 0)
        return -1;
    std::thread writer([&] {
        const int s = accept(listener, nullptr, nullptr);
        std::vector<char> block(64 * 1024, 'x');
        for (int sent = 0; s >= 0 && sent < bytes;) {
            const ssize_t n = write(s, block.data(), size_t(std::min<int>(int(block.size()), bytes - sent)));
            if (n <= 0)
                break;
            sent += int(n);
        }
        if (s >= 0)
            close(s);
    });
    const int c = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    const auto t0 = Clock::now();
    int got = 0;
    if (connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        while (got < bytes) {
            const ssize_t n = read(c, sink(got), size_t(std::min(64 * 1024, bytes - got)));
            if (n <= 0)
                break;
            got += int(n);
        }
    }
    const double elapsed = seconds(Clock::now() - t0);
    close(c);
    writer.join();
    close(listener);
    return got == bytes ? elapsed : -1;
}

void BM_LoopbackCopyFloor(benchmark::State& state)
{
    const int bytes = sizeFromEnv("BENCH_TRANSFER_FETCH_BYTES", kFetchBytes);
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        const double elapsed = loopbackCopy(bytes, [&](int) { return buffer.data(); });
        if (elapsed <= 0) {
            state.SkipWithError("loopback copy failed");
            break;
        }
        state.SetIterationTime(elapsed);
        state.counters["MB_per_s"] = double(bytes) / elapsed / 1e6;
    }
}
BENCHMARK(BM_LoopbackCopyFloor)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoopbackCopyIntoNewMemory(benchmark::State& state)
{
    const int bytes = sizeFromEnv("BENCH_TRANSFER_FETCH_BYTES", kFetchBytes);
    for (auto _ : state) {
        std::unique_ptr<char[]> file(new char[size_t(bytes)]);
        const double elapsed = loopbackCopy(bytes, [&](int offset) { return file.get() + offset; });
        if (elapsed <= 0) {
            state.SkipWithError("loopback copy failed");
            break;
        }
        state.SetIterationTime(elapsed);
        state.counters["MB_per_s"] = double(bytes) / elapsed / 1e6;
    }
}
BENCHMARK(BM_LoopbackCopyIntoNewMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SendToMachine(benchmark::State& state)
{
    runTransfer(state, true, sizeFromEnv("BENCH_TRANSFER_SEND_BYTES", kSendBytes));
}
BENCHMARK(BM_SendToMachine)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FetchFromMachine(benchmark::State& state)
{
    runTransfer(state, false, sizeFromEnv("BENCH_TRANSFER_FETCH_BYTES", kFetchBytes));
}
BENCHMARK(BM_FetchFromMachine)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return zvBenchRunWithDispatcher<QApplication>(argc, argv);
}
