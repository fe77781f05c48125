// Production logs and file prices at scale.
//
// Log tables: 100 000 fault records going into the production log page's
// table in slices (the longest GUI-thread turn must stay within 50 ms),
// against building the same rows' texts alone; and a live summary redraw
// for 200 machines x 50 files x 20 operators (200 000 leaves): the drawing
// as rows and spans, and its fill turn by turn.
#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>

#include <algorithm>
#include <ctime>

#include "dklogrecords.h"
#include "dklogstatistic.h"
#include "dklogtablefiller.h"
#include "zv_bench_main.h"

namespace {

QList<zv_abnormal_info> faultRecords(int n)
{
    QList<zv_abnormal_info> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        zv_abnormal_info a;
        a.date = QStringLiteral("2024-05-%1").arg(1 + i % 31, 2, 10, QLatin1Char('0'));
        a.macName = QStringLiteral("L%1").arg(i % 1000, 4, 10, QLatin1Char('0'));
        a.abnormalType = i % 2 ? QStringLiteral("断线") : QStringLiteral("换梭");
        a.startTime = QStringLiteral("08:00:00");
        a.inplaceTime = QStringLiteral("08:01:00");
        a.endTime = QStringLiteral("08:05:00");
        a.duration = 300 + i % 600;
        out << a;
    }
    return out;
}

qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Fills the rows and runs the event loop until they are in; reports the
// longest turn of the GUI thread, by the wall clock and by the thread's own
// processor time (which a loaded machine does not stretch), and the whole
// time.
void fillTurnByTurn(benchmark::State& state, int columns, const std::function<DKLogRows()>& rows)
{
    qint64 worstNs = 0;
    qint64 worstCpuNs = 0;
    qint64 turns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTableWidget table(0, columns);
        DKLogTableFiller filler;
        DKLogRows batch = rows();
        state.ResumeTiming();
        filler.append(&table, std::move(batch));
        while (filler.pending()) {
            QElapsedTimer turn;
            turn.start();
            const qint64 cpu = threadCpuNs();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            worstCpuNs = std::max(worstCpuNs, threadCpuNs() - cpu);
            worstNs = std::max(worstNs, turn.nsecsElapsed());
            ++turns;
        }
        benchmark::DoNotOptimize(table.rowCount());
        state.PauseTiming();
        table.setRowCount(0); // the clearing is not the fill
        state.ResumeTiming();
    }
    state.counters["worst_turn_ms"] = double(worstNs) / 1e6;
    state.counters["worst_turn_cpu_ms"] = double(worstCpuNs) / 1e6;
    state.counters["turns"] = double(turns) / double(state.iterations());
}

void BM_LogRowsBuild100k(benchmark::State& state)
{
    const QList<zv_abnormal_info> records = faultRecords(100000);
    for (auto _ : state)
        benchmark::DoNotOptimize(DKLogRecords::abnormalRows(records).size());
}
BENCHMARK(BM_LogRowsBuild100k)->Unit(benchmark::kMillisecond);

void BM_LogRowsFill100k(benchmark::State& state)
{
    const QList<zv_abnormal_info> records = faultRecords(100000);
    fillTurnByTurn(state, 7, [&]() {
        DKLogRows rows;
        rows.rows = DKLogRecords::abnormalRows(records);
        return rows;
    });
}
BENCHMARK(BM_LogRowsFill100k)->Unit(benchmark::kMillisecond)->Iterations(3);

DKLogStatisticTrees liveTrees()
{
    DKLogStatisticTrees trees;
    for (int m = 0; m < 200; ++m)
        for (int f = 0; f < 50; ++f)
            for (int o = 0; o < 20; ++o)
                trees.add(QStringLiteral("M%1").arg(m, 3, 10, QLatin1Char('0')),
                          QStringLiteral("F%1.dst").arg(f, 2, 10, QLatin1Char('0')),
                          QStringLiteral("操作员%1").arg(o, 2, 10, QLatin1Char('0')), 1 + (m + f + o) % 7);
    return trees;
}

// The live push itself: one record added to the three trees.
void BM_LiveSummaryAdd(benchmark::State& state)
{
    DKLogStatisticTrees trees = liveTrees();
    for (auto _ : state)
        trees.add(QStringLiteral("M100"), QStringLiteral("F20.dst"), QStringLiteral("操作员10"), 1);
}
BENCHMARK(BM_LiveSummaryAdd)->Unit(benchmark::kMicrosecond);

void BM_LiveSummaryLayout(benchmark::State& state)
{
    const DKLogStatisticTrees trees = liveTrees();
    for (auto _ : state)
        benchmark::DoNotOptimize(DKLogStatistic::layout(trees.fileFirst).rows.size());
}
BENCHMARK(BM_LiveSummaryLayout)->Unit(benchmark::kMillisecond);

void BM_LiveSummaryRedraw(benchmark::State& state)
{
    const DKLogStatisticTrees trees = liveTrees();
    fillTurnByTurn(state, 9, [&]() { return DKLogStatistic::layout(trees.machineFirst); });
}
BENCHMARK(BM_LiveSummaryRedraw)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    zvBenchStartRuntime(argc, argv);
    const int code = zvBenchRun(&argc, argv);
    zvapi_fini();
    return code;
}
