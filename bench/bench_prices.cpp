// Production logs and file prices at scale.
//
// Log tables: 100 000 fault records going into the production log page's
// table in slices (the longest GUI-thread turn must stay within 50 ms),
// against building the same rows' texts alone; and a live summary redraw
// for 200 machines x 50 files x 20 operators (200 000 leaves): the drawing
// as rows and spans, and its fill turn by turn.
//
// Piece-rate statistics of a large month: 100 000 production records of
// 1000 machines over 31 days, 500 styles and 200 operators. Each of the
// eight layouts is laid out against a plain loop that prices the same
// records (pieces x listed price, one map look-up each); then the price
// window's statistics table is rebuilt with the largest layout, reporting
// the longest GUI-thread turn of its sliced fill.
//
// Price import answers of 8 000 and 32 000 names going into a list of as
// many styles, against an empty GUI timer loop of as many turns.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <map>

#include <sys/resource.h>

#include "dklogpricetable.h"
#include "dklogrecords.h"
#include "dklogstatistic.h"
#include "dklogtablefiller.h"
#include "qdealcenter.h"
#include "zv_bench_gui.h"
#include "zv_bench_main.h"
#include "zvlogservices.h"
#include "zvpricestats.h"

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

// Minor page faults of this thread so far: on a loaded virtual machine
// each costs tens of microseconds, so a turn that touches fresh memory can
// be slow for reasons that are not the code's.
long threadPageFaults()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt;
}

qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The longest turn of the GUI thread among those measured, by the wall
// clock and by the thread's own processor time (which a loaded machine
// does not stretch), with the page faults of the longest one.
struct TurnClock {
    qint64 worstNs = 0;
    qint64 worstCpuNs = 0;
    long worstFaults = 0;
    qint64 turns = 0;

    template <typename Body>
    void turn(Body&& body)
    {
        QElapsedTimer wall;
        wall.start();
        const qint64 cpu = threadCpuNs();
        const long faults = threadPageFaults();
        body();
        worstCpuNs = std::max(worstCpuNs, threadCpuNs() - cpu);
        if (wall.nsecsElapsed() > worstNs) {
            worstNs = wall.nsecsElapsed();
            worstFaults = threadPageFaults() - faults;
        }
        ++turns;
    }

    void report(benchmark::State& state) const
    {
        state.counters["worst_turn_ms"] = double(worstNs) / 1e6;
        state.counters["worst_turn_cpu_ms"] = double(worstCpuNs) / 1e6;
        state.counters["worst_turn_faults"] = double(worstFaults);
        state.counters["turns"] = double(turns) / double(state.iterations());
    }
};

// Empties the table of the previous round and fills the rows again, as a
// new query or a redraw does, and runs the event loop until they are in,
// the call that starts it counting as one turn. The first round starts
// from an empty table.
void fillTurnByTurn(benchmark::State& state, int columns, const std::function<DKLogRows()>& rows)
{
    TurnClock clock;
    QTableWidget table(0, columns);
    DKLogTableFiller filler;
    for (auto _ : state) {
        state.PauseTiming();
        DKLogRows batch = rows();
        state.ResumeTiming();
        clock.turn([&] {
            filler.clear(&table);
            filler.append(&table, std::move(batch));
        });
        while (filler.pending())
            clock.turn([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
        benchmark::DoNotOptimize(table.rowCount());
    }
    clock.report(state);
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



constexpr int kRecords = 100000;
constexpr int kMachines = 1000;
constexpr int kDays = 31;
constexpr int kStyles = 500;
constexpr int kOperators = 200;

struct Month {
    QVariantList rows; // as the dispatcher delivers them
    QVector<ZVPriceRecord> records;
    QMap<QString, double> prices;
};

const Month& month()
{
    static const Month m = [] {
        Month out;
        quint32 seed = 12345;
        auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
        for (int s = 0; s < kStyles; ++s)
            if (s % 10 != 9) // every tenth style has no price
                out.prices.insert(QStringLiteral("款式%1.dst").arg(s, 3, 10, QLatin1Char('0')), 0.25 + (s % 40) * 0.5);
        // A machine's records come together, day by day, as the server
        // sends them.
        for (int i = 0; i < kRecords; ++i) {
            const int machine = i / (kRecords / kMachines);
            const int day = (i % (kRecords / kMachines)) * kDays / (kRecords / kMachines);
            const QString date = QStringLiteral("2024-03-%1").arg(day + 1, 2, 10, QLatin1Char('0'));
            const QString style = QStringLiteral("款式%1.dst").arg((machine * 7 + next() % 40) % kStyles, 3, 10,
                                                                  QLatin1Char('0'));
            const QString op = QStringLiteral("操作员%1").arg((machine + next() % 3) % kOperators);
            out.rows.append(QStringList{date, style, op, QString::number(1 + next() % 50)});
        }
        out.records = zvPriceRecords(out.rows);
        return out;
    }();
    return m;
}

void BM_PlainPricingLoop(benchmark::State& state)
{
    const Month& m = month();
    for (auto _ : state) {
        double sum = 0;
        for (const ZVPriceRecord& r : m.records)
            sum += double(r.pieces) * m.prices.value(r.style, 0.0);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * m.records.size());
}
BENCHMARK(BM_PlainPricingLoop)->Unit(benchmark::kMillisecond);

void BM_PriceStatistics(benchmark::State& state, bool byDate, ZVPriceLevels levels)
{
    const Month& m = month();
    int rows = 0;
    for (auto _ : state) {
        const ZVPriceStats s = zvPriceStats(m.records, m.prices, byDate, levels);
        rows = s.rows;
        benchmark::DoNotOptimize(s.cells.constData());
    }
    state.counters["rows"] = rows;
    state.SetItemsProcessed(state.iterations() * m.records.size());
}
BENCHMARK_CAPTURE(BM_PriceStatistics, style, false, ZVPriceLevels::Style)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PriceStatistics, operator, false, ZVPriceLevels::Operator)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PriceStatistics, styleOperator, false, ZVPriceLevels::StyleThenOperator)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PriceStatistics, operatorStyle, false, ZVPriceLevels::OperatorThenStyle)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PriceStatistics, dateStyle, true, ZVPriceLevels::Style)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PriceStatistics, dateOperator, true, ZVPriceLevels::Operator)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PriceStatistics, dateStyleOperator, true, ZVPriceLevels::StyleThenOperator)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PriceStatistics, dateOperatorStyle, true, ZVPriceLevels::OperatorThenStyle)
    ->Unit(benchmark::kMillisecond);

// Keeps the window's query stamp and leaves the dispatcher and the busy
// dialog alone.
struct BenchServices : ZVLogServices {
    void saveKeyAttr(const QString&, const QString&) override {}
    bool hasClient() override { return true; }
    void queryFilePrice(const QString& ts, const QString&, const QString&) override { stamp = ts; }
    int startBusy(const QString&, const QString&) override { return 1; }
    void endBusy() override {}
    QString stamp;
};

// The table rebuild with date, styles and operators, each round replacing
// the previous round's full table: every turn of the event loop until the
// table is filled (the rebuild's own call counting as one), the longest
// one reported. While the worker lays out, the loop polls.
void BM_StatisticsTableRebuild(benchmark::State& state)
{
    BenchServices services;
    ZVLogServices::install(&services);
    DKLogPriceTable w;
    w.loadFilePriceResult(month().prices.keys(), month().prices);
    w.loadFilePriceCfg(QString(), QString(), true, true, true, QString(), QString());
    w.findChild<QAbstractButton*>(QStringLiteral("btnMultiQuery"))->click();
    w.queryFileProcessInfo(services.stamp, month().rows);
    while (w.statisticsFilling())
        QCoreApplication::processEvents();
    TurnClock clock;
    for (auto _ : state) {
        clock.turn([&] { w.refreshFilePriceTable(); });
        while (w.statisticsFilling())
            clock.turn([] { QCoreApplication::processEvents(); });
    }
    state.counters["rows"] = w.statistics().rows;
    clock.report(state);
    ZVLogServices::install(nullptr);
}
BENCHMARK(BM_StatisticsTableRebuild)->Unit(benchmark::kMillisecond)->Iterations(2);

// ---- the price import answer's intake
//
// The list holds n styles; the answer names n, half of them listed (their
// rows priced in place) and half new (appended). A round is the answer's
// slot and every turn of the event loop until it is in (the statistics
// refresh it ends with included), the longest turn reported. The same-run
// baseline is an empty GUI timer loop of as many turns: what the event
// loop costs by itself. The 32 000 run also reports its time over the
// 8 000 run's.

std::map<int, double>& intakeMs()
{
    static std::map<int, double> ms;
    return ms;
}

void BM_ImportAnswerIntake(benchmark::State& state)
{
    const int n = int(state.range(0));
    BenchServices services;
    ZVLogServices::install(&services);
    zvbench::SilentSeam seam;
    DKModalSeam::install(&seam);
    QStringList listed;
    QMap<QString, double> prices;
    QMap<QString, double> answer;
    for (int i = 0; i < n + n / 2; ++i) {
        const QString name = QStringLiteral("款式%1.dst").arg(i, 6, 10, QLatin1Char('0'));
        if (i < n) {
            listed << name;
            prices.insert(name, 1.0 + i % 40);
        }
        if (i >= n / 2)
            answer.insert(name, 0.5 + i % 40);
    }
    DKLogPriceTable w;
    TurnClock clock;
    double totalMs = 0;
    qint64 turns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.loadFilePriceResult(listed, prices);
        QCoreApplication::processEvents();
        const qint64 turnsBefore = clock.turns;
        state.ResumeTiming();
        QElapsedTimer all;
        all.start();
        clock.turn([&] { w.addFilePricesResult(true, answer); });
        while (w.importApplying() || w.statisticsFilling())
            clock.turn([] { QCoreApplication::processEvents(); });
        totalMs += all.nsecsElapsed() / 1e6;
        turns += clock.turns - turnsBefore;
        benchmark::DoNotOptimize(w.prices().size());
    }
    const double iterations = double(state.iterations());
    const qint64 turnsPerRound = std::max<qint64>(1, turns / state.iterations());

    // The baseline: as many turns of a zero timer that does nothing.
    TurnClock idle;
    QElapsedTimer baseline;
    baseline.start();
    for (int round = 0; round < int(state.iterations()); ++round) {
        qint64 left = turnsPerRound;
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] { --left; });
        tick.start();
        while (left > 0)
            idle.turn([] { QCoreApplication::processEvents(); });
    }
    const double baselineMs = baseline.nsecsElapsed() / 1e6 / iterations;

    intakeMs()[n] = totalMs / iterations;
    state.counters["names"] = n;
    state.counters["intake_ms"] = totalMs / iterations;
    state.counters["baseline_ms"] = baselineMs;
    state.counters["baseline_worst_turn_ms"] = double(idle.worstNs) / 1e6;
    if (n == 32000 && intakeMs().count(8000))
        state.counters["vs_8000"] = intakeMs()[32000] / intakeMs()[8000];
    clock.report(state);
    DKModalSeam::install(nullptr);
    ZVLogServices::install(nullptr);
}
BENCHMARK(BM_ImportAnswerIntake)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    zvBenchStartRuntime(argc, argv);
    const int code = zvBenchRun(&argc, argv);
    QDealCenter::instance()->shutdown();
    zvapi_fini();
    return code;
}
