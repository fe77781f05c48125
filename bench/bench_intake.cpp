// List intake on the GUI thread: a machine list of N machines in one group,
// and a group announcement of N level-1 names, applied by the dispatcher as
// the network client hands them over (the decoding is measured elsewhere).
// Each size runs once; the run prints how the time grows from 100 000 to
// 200 000 (linear intake doubles it) and the longest the intake held the GUI
// thread in one go. The floor is keying the same N uuids in a hash set.
#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <cstdio>
#include <map>

#include "zv_bench_dispatcher.h"

namespace {

std::map<std::pair<int, int>, double> g_seconds; // (kind, n) -> seconds

QString uuidOf(int i)
{
    return QStringLiteral("3f6c2a10-7d41-4e0b-9a52-%1").arg(i, 12, 10, QLatin1Char('0'));
}

// Runs the GUI thread's events until the dispatcher's record work is done.
void finishRecordWork(QDealCenter& c)
{
    while (!c.recordWork()->isIdle())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void prepare(QDealCenter& c)
{
    c.contentClear();
    c.addNewGroupResult(QStringList{QStringLiteral("WS")}, {{QStringLiteral("WS"), QStringList{QStringLiteral("L")}}});
    finishRecordWork(c);
    c.recordWork()->resetLongestRun();
}

void BM_MachineListIntake(benchmark::State& state)
{
    const int n = int(state.range(0));
    QDealCenter& c = *QDealCenter::instance();
    MacInfoList macs;
    macs.reserve(n);
    for (int i = 0; i < n; ++i) {
        mac_info m;
        m.uuid = uuidOf(i);
        m.macName = QStringLiteral("M%1").arg(i);
        m.state = quint8(i % 4);
        m.ip = QStringLiteral("127.0.0.1");
        m.lv1Name = QStringLiteral("WS");
        m.lv2Name = QStringLiteral("L");
        macs.append(m);
    }
    for (auto _ : state) {
        state.PauseTiming();
        prepare(c);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        c.addMacInfos(macs);
        finishRecordWork(c);
        g_seconds[{0, n}] = clock.nsecsElapsed() / 1e9;
    }
    if (c.macMap.size() != n)
        state.SkipWithError("not every machine arrived");
    state.counters["longest_gui_ms"] = double(c.recordWork()->longestRunMs());
    state.SetItemsProcessed(int64_t(n) * state.iterations());
    c.contentClear();
}
BENCHMARK(BM_MachineListIntake)->Arg(10000)->Arg(100000)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GroupNameIntake(benchmark::State& state)
{
    const int n = int(state.range(0));
    QDealCenter& c = *QDealCenter::instance();
    QStringList names;
    QMap<QString, QStringList> groups;
    for (int i = 0; i < n; ++i) {
        names.append(uuidOf(i));
        groups.insert(names.last(), QStringList{QStringLiteral("L")});
    }
    for (auto _ : state) {
        state.PauseTiming();
        prepare(c);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        c.addNewGroupResult(names, groups);
        finishRecordWork(c);
        g_seconds[{1, n}] = clock.nsecsElapsed() / 1e9;
    }
    if (c.lv1Names.size() != n + 1)
        state.SkipWithError("not every name arrived");
    state.counters["longest_gui_ms"] = double(c.recordWork()->longestRunMs());
    state.SetItemsProcessed(int64_t(n) * state.iterations());
    c.contentClear();
}
BENCHMARK(BM_GroupNameIntake)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(100000)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Floor: the same keys into a hash set.
void BM_KeyingFloor(benchmark::State& state)
{
    const int n = int(state.range(0));
    QStringList keys;
    for (int i = 0; i < n; ++i)
        keys.append(uuidOf(i));
    for (auto _ : state) {
        QSet<QString> set;
        for (const QString& k : keys)
            set.insert(k);
        benchmark::DoNotOptimize(set.size());
    }
    state.SetItemsProcessed(int64_t(n) * state.iterations());
}
BENCHMARK(BM_KeyingFloor)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    const int rc = zvBenchRunWithDispatcher<QApplication>(argc, argv);
    const char* kinds[] = {"machines", "level-1 names"};
    for (int kind = 0; kind < 2; ++kind) {
        const auto a = g_seconds.find({kind, 100000});
        const auto b = g_seconds.find({kind, 200000});
        if (a != g_seconds.end() && b != g_seconds.end() && a->second > 0)
            std::printf("intake of %s: time(200 000) / time(100 000) = %.2f (linear: 2)\n", kinds[kind],
                        b->second / a->second);
    }
    return rc;
}
