// The workshop dashboard at workshop scale (1000 machines, 5000 plan rows
// in 300 orders, 20 000 records of the day): one production report end to
// end, the time-line's recount against one pass summing the day's records,
// a burst of 1000 reports against a ticking timer, a state in such a burst,
// the plan-order model's grouping against a std::stable_sort of the same
// rows, and a full-HD paint.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>

#include <QEventLoop>
#include <QHash>

#include <sys/resource.h>

#include <algorithm>
#include <vector>

#include "lanpeerseed.h"
#include "workshopclock.h"
#include "zv_bench_main.h"
#include "zvnotifymanager.h"
#include "zvnotifycountwidget.h"
#include "zvtableplanmodel.h"
#include "zvtableviewplanpage.h"
#include "zvtableviewplanpage_form.h"
#include "zvtableviewwidget.h"
#include "zvworkshopdateplanprogress.h"
#include "zvworkshopmanagemainpage.h"
#include "zvworkshopmanagepage.h"

using namespace zvworkshop;

namespace {

// The data set that the workshop benchmarks share. A plan row has ten columns by position: 0 order
// name, 1 date, 2 machine uuid, 3 machine name, 4 the machine's lv1Name, 5 file name, 6 planned
// count, 7 zero, 8 the order's notify value, 9 a stamp-to-pieces map. Code below reads these
// columns by number, so a change of order here must be followed there.
struct Day {
    QVariantList planRows;
    QVariantList macInfo;
    QVariantList shutRows;
    QMap<QString, QMap<QString, QMap<QString, int>>> records; // uuid -> file -> stamp -> pieces
    QStringList reportingMachines;
};

const Day& day()
{
    // Built on the first call and kept until the process ends; later calls hand out the same
    // constant object, so a benchmark has to copy what it wants to change.
    static const Day d = [] {
        Day out;
        const LanPeerSeed seed = LanPeerSeed::workshopScale();
        // The map holds pointers into seed.machines, so it is usable only while seed lives and its
        // list stays unchanged. Nothing in out points back into seed.
        QMap<QString, const mac_info*> machines;
        for (const mac_info& m : seed.machines) {
            machines.insert(m.uuid, &m);
            // The explicit QVariant keeps the row together as one element. Given a bare
            // QVariantList, append() would take the overload that adds its items one by one, and
            // the table would go flat.
            out.macInfo.append(QVariant(QVariantList{m.uuid, m.macName, int(m.state)}));
        }
        // operator[] creates missing levels, with 0 pieces at the bottom, so runs of one machine
        // and file with the same start add up: 3 and 4 pieces give 7.
        for (const LanPeerRun& r : seed.runs)
            out.records[r.uuid][r.fileName][r.start] += r.pieces;
        for (const LanPeerOrder& o : seed.orders) {
            // An order gives one plan row for each machine in its counts. Each uuid there must be
            // among seed.machines, because value() returns a null pointer for an unknown key and
            // the row reads through m.
            for (auto it = o.counts.cbegin(); it != o.counts.cend(); ++it) {
                const mac_info* m = machines.value(it.key());
                out.planRows.append(QVariant(QVariantList{o.name, o.date, it.key(), m->macName, m->lv1Name,
                                                          o.fileName, it.value(), 0, o.notify,
                                                          QVariant::fromValue(QMap<QString, int>())}));
            }
        }
        out.shutRows = {QVariant(QVariantList{QStringLiteral("午休"), QStringLiteral("12:00:00"),
                                              QStringLiteral("13:00:00")})};
        // Holds only machines with at least one record, each once, in key order. The benchmarks
        // take round % size() of this list, so it must not be empty.
        out.reportingMachines = out.records.keys();
        return out;
    }();
    return d;
}

// A machine's cumulative report of today with one new record per file.
QVariantList reportOf(const QString& uuid, int round)
{
    // Each row is file name, stamp-to-pieces map, total. A uuid without records gives an empty
    // list.
    QVariantList rows;
    const auto files = day().records.value(uuid);
    for (auto f = files.cbegin(); f != files.cend(); ++f) {
        // A copy, so the insert below leaves day() untouched and a report carries just its own
        // added record, not those of earlier rounds.
        QMap<QString, int> records = f.value();
        // The round becomes minutes and seconds after 18:00, so round 125 gives 18:02:05. The
        // stamps repeat after 3600 rounds.
        records.insert(QStringLiteral("2030-01-01 18:%1:%2").arg(round / 60 % 60, 2, 10, QLatin1Char('0'))
                           .arg(round % 60, 2, 10, QLatin1Char('0')),
                       1);
        // Summed after the insert so that the total agrees with the map sent beside it: records of
        // 5 and 7 pieces plus the new one give 13.
        int total = 0;
        for (int p : records)
            total += p;
        rows.append(QVariant(QVariantList{f.key(), QVariant::fromValue(records), total}));
    }
    return rows;
}

void loadDay(ZVWorkshopManageMainPage& page)
{
    const Day& d = day();
    // The plan rows travel as the first element of a four-element list, not as the list itself.
    page.initDatas(QVariantList{QVariant(d.planRows), 0, 0, 0}, d.macInfo, d.shutRows, QStringLiteral("08:00:00"),
                   QStringLiteral("18:00:00"), 600);
}

void BM_ReportEndToEnd(benchmark::State& state)
{
    ZVWorkshopManageMainPage page;
    loadDay(page);
    const QStringList& machines = day().reportingMachines;
    int round = 0;
    for (auto _ : state) {
        // Walks the reporting machines in turn, so successive reports go to different machines
        // whenever there is more than one.
        const QString& uuid = machines.at(round % machines.size());
        page.updateMacProcess(uuid, reportOf(uuid, round));
        ++round;
        // The timer is not paused here, so clearing the notices counts as part of each report's
        // time.
        zvnotify::ZVNotifyManager::instance()->dismissAll();
    }
}
BENCHMARK(BM_ReportEndToEnd)->Unit(benchmark::kMillisecond);

void BM_TimeLineReport(benchmark::State& state)
{
    ZVWorkshopDatePlanProgress line;
    QVariantList rows = day().planRows;
    // The day's records sit in the rows, as the start data brings them.
    for (int i = 0; i < rows.size(); ++i) {
        // A row inside a QVariant can't be edited in place: it is taken out, column 9 is replaced,
        // and the row is put back. A machine and file without records get an empty map, as value()
        // falls back to a default one.
        QVariantList row = rows.at(i).toList();
        row[9] = QVariant::fromValue(day().records.value(row.at(2).toString()).value(row.at(5).toString()));
        rows[i] = QVariant(row);
    }
    line.setData(rows, day().shutRows, QStringLiteral("08:00:00"), QStringLiteral("18:00:00"), 600);
    const QStringList& machines = day().reportingMachines;
    int round = 0;
    for (auto _ : state) {
        const QString& uuid = machines.at(round % machines.size());
        // A report of one row, for the machine's first file in key order. firstKey() needs a
        // non-empty map, which holds because day() creates a machine's entry only together with a
        // file. The stamp moves by a minute per round: round 75 gives 12:15:00.
        const QVariantList one{QVariant(QVariantList{day().records.value(uuid).firstKey(),
                                                     QVariant::fromValue(QMap<QString, int>{
                                                         {QStringLiteral("2030-01-01 12:%1:00")
                                                              .arg(round % 60, 2, 10, QLatin1Char('0')),
                                                          1}}),
                                                     0})};
        line.updateMacProcess(uuid, one);
        ++round;
    }
}
BENCHMARK(BM_TimeLineReport)->Unit(benchmark::kMicrosecond);

// Baseline: one pass summing the day's records.
void BM_SumDayRecords(benchmark::State& state)
{
    // Fetched ahead of the loop, so a first call that has to build the data stays out of the
    // timing.
    const auto& records = day().records;
    for (auto _ : state) {
        qint64 sum = 0;
        for (const auto& files : records)
            for (const auto& stamps : files)
                for (int pieces : stamps)
                    sum += pieces;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SumDayRecords)->Unit(benchmark::kMicrosecond);

// 1000 reports queued at once (as the dispatcher's queued signals bring
// them) while a timer ticks every 100 ms: the worst lateness of a tick is
// what the window's one-second clock would see.
void BM_ReportBurstTickLateness(benchmark::State& state)
{
    ZVWorkshopManagePage window;
    loadDay(*window.mainPage());
    const QStringList& machines = day().reportingMachines;
    for (auto _ : state) {
        qint64 worst = 0;
        QElapsedTimer clock;
        QTimer tick;
        // A coarse timer may drift by about 5 percent of its interval, which at 100 ms would blur
        // the lateness being measured.
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(100);
        qint64 expected = 100;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            // Starting from 0, worst ignores early ticks. The next due time is set from this tick
            // and not from a fixed grid, so one delay isn't counted twice: a tick at 130 ms is 30
            // late, and the next is due at 230.
            worst = qMax(worst, clock.elapsed() - expected);
            expected = clock.elapsed() + 100;
        });
        int left = 1000;
        for (int i = 0; i < 1000; ++i) {
            const QString uuid = machines.at(i % machines.size());
            const QVariantList report = reportOf(uuid, i);
            // The call runs later, from the event loop, so uuid and report are captured by value;
            // they are gone once this pass of the loop ends. left can be a reference because the
            // wait below doesn't finish before it reaches 0.
            QMetaObject::invokeMethod(&window, [&window, uuid, report, &left] {
                window.updateMacProcess(uuid, report);
                --left;
            }, Qt::QueuedConnection);
        }
        // Started after all reports are built and queued, so that preparation affects neither the
        // lateness nor burst_ms.
        clock.start();
        tick.start();
        // Both conditions are needed: left reaching 0 only says that every report was handed to
        // the window, while waitingReports() covers those it still holds.
        while (left > 0 || window.waitingReports() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        tick.stop();
        zvnotify::ZVNotifyManager::instance()->dismissAll();
        state.counters["worst_tick_late_ms"] = double(worst);
        state.counters["burst_ms"] = double(clock.elapsed());
    }
}
BENCHMARK(BM_ReportBurstTickLateness)->Iterations(1)->Unit(benchmark::kMillisecond);

// A machine's state arriving while 1000 reports wait their turn: how long
// the window is held by that one state.
void BM_StateDuringReportBurst(benchmark::State& state)
{
    ZVWorkshopManagePage window;
    loadDay(*window.mainPage());
    const QStringList& machines = day().reportingMachines;
    int round = 0;
    for (auto _ : state) {
        // Only updateMacState() is timed. Filling the queue before it and emptying it afterwards
        // happen with the timer paused.
        state.PauseTiming();
        for (int i = 0; i < 1000; ++i) {
            const QString& uuid = machines.at(i % machines.size());
            window.updateMacProcess(uuid, reportOf(uuid, round + i));
        }
        state.ResumeTiming();
        window.updateMacState(machines.at(round % machines.size()), 2, QStringLiteral("M"));
        state.PauseTiming();
        window.flushReports();
        zvnotify::ZVNotifyManager::instance()->dismissAll();
        round += 1000;
        // The timer has to be running again when the pass ends, since the library itself stops it
        // after the last one.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StateDuringReportBurst)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_PlanModelGroup(benchmark::State& state)
{
    const QStringList all{ZVTablePlanModel::orderKey(), ZVTablePlanModel::fileKey(), ZVTablePlanModel::machineKey()};
    ZVTablePlanModel model;
    // The argument says how many keys to group by, taken from the front: 2 means order, then file.
    model.setGroupKeys(all.mid(0, int(state.range(0))));
    model.applyGroupKeys();
    for (auto _ : state)
        model.setPlanDatas(day().planRows);
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_PlanModelGroup)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// Baseline: a stable sort of the same rows by their order name.
void BM_StableSortRows(benchmark::State& state)
{
    for (auto _ : state) {
        // A fresh copy for each pass, since sorting rows that are already in order would measure
        // something else. The copy is part of the time.
        std::vector<QVariant> rows(day().planRows.cbegin(), day().planRows.cend());
        std::stable_sort(rows.begin(), rows.end(), [](const QVariant& a, const QVariant& b) {
            return a.toList().at(0).toString() < b.toList().at(0).toString();
        });
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_StableSortRows)->Unit(benchmark::kMicrosecond);

void BM_DashboardPaint(benchmark::State& state)
{
    ZVWorkshopManagePage window;
    loadDay(*window.mainPage());
    window.resize(1920, 1080);
    window.show();
    // Lets the events caused by show() and resize() run first, so that they don't land in the
    // first timed frame.
    QCoreApplication::processEvents();
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        window.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_DashboardPaint)->Unit(benchmark::kMillisecond);

// ---- the plan-order page, the per-machine table and the notices

void BM_PlanPageSetData(benchmark::State& state)
{
    ZVTableViewPlanPage page;
    page.resize(1200, 700);
    for (auto _ : state)
        page.setData(day().macInfo, day().planRows, false, 123, 1);
    state.counters["rows"] = page.planModel()->rowCount();
    state.counters["plan_rows"] = day().planRows.size();
}
BENCHMARK(BM_PlanPageSetData)->Unit(benchmark::kMillisecond);

void BM_PlanPageRegroup(benchmark::State& state)
{
    ZVTableViewPlanPage page;
    page.resize(1200, 700);
    page.setData(day().macInfo, day().planRows, false, 123, 1);
    QComboBox* first = page.form()->comboBox_idx1;
    int i = 0;
    // The index runs 1, 2, 0, 1 and so on. From the second pass on it always differs from the
    // current one, which matters because a combo box signals only a real change.
    for (auto _ : state)
        first->setCurrentIndex(++i % 3);
}
BENCHMARK(BM_PlanPageRegroup)->Unit(benchmark::kMillisecond);

void BM_PlanPageFilter(benchmark::State& state)
{
    ZVTableViewPlanPage page;
    page.setData(day().macInfo, day().planRows, true, 312, 3);
    const QStringList texts{QStringLiteral("M00"), QStringLiteral("M01")};
    int i = 0;
    for (auto _ : state) {
        // The two texts alternate, starting with M01, so no query repeats the one before it. The
        // shown counter below therefore belongs to the last text only.
        page.form()->lineEdit_filter->setText(texts.at(++i % 2));
        page.form()->btnQuery->click();
    }
    state.counters["shown"] = page.proxyModel()->rowCount();
}
BENCHMARK(BM_PlanPageFilter)->Unit(benchmark::kMillisecond);

// Baseline: a stable sort of the same rows on the three group keys.
void BM_StableSortGroupKeys(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<QVariantList> rows;
        rows.reserve(size_t(day().planRows.size()));
        // Rows are unpacked once before sorting, so the comparisons don't convert whole rows
        // again; the unpacking still counts in the time.
        for (const QVariant& v : day().planRows)
            rows.push_back(v.toList());
        std::stable_sort(rows.begin(), rows.end(), [](const QVariantList& a, const QVariantList& b) {
            // Order name, file name, machine name. The first column that differs decides: with
            // equal orders, file f1 goes before f2 whatever the machines are. Fully equal keys
            // return false, as a strict ordering demands, and the stable sort keeps their input
            // order.
            const int keys[] = {0, 5, 3};
            for (int k : keys) {
                const int c = QString::compare(a.at(k).toString(), b.at(k).toString());
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_StableSortGroupKeys)->Unit(benchmark::kMillisecond);

void BM_TableSetPlanDatas(benchmark::State& state)
{
    ZVTableViewWidget table;
    for (auto _ : state)
        table.setPlanDatas(day().planRows);
    state.counters["machines"] = table.model()->rowCount();
}
BENCHMARK(BM_TableSetPlanDatas)->Unit(benchmark::kMillisecond);

// Baseline: one flat hash of (machine, file) -> summed counts.
void BM_HashAggregation(benchmark::State& state)
{
    for (auto _ : state) {
        QHash<QString, QHash<QString, QPair<qint64, qint64>>> sums;
        for (const QVariant& v : day().planRows) {
            const QVariantList r = v.toList();
            // A new machine and file pair starts at 0 and 0. The reference is used only within
            // this pass, before another insertion could move the entry.
            auto& c = sums[r.at(2).toString()][r.at(5).toString()];
            c.first += r.at(6).toInt();
            c.second += r.at(7).toInt();
        }
        benchmark::DoNotOptimize(sums.size());
    }
}
BENCHMARK(BM_HashAggregation)->Unit(benchmark::kMillisecond);

// A burst of 1000 notices with nobody closing toasts: how long the GUI
// thread is held, and what stays on screen.
void BM_NotifyBurst(benchmark::State& state)
{
    for (auto _ : state) {
        // A new manager per pass, so toasts and waiting notices don't carry over. Its construction
        // and destruction are timed too.
        zvnotify::ZVNotifyManager manager;
        manager.setAnchor(QPoint(1900, 1000));
        for (int i = 0; i < 1000; ++i)
            manager.notify(QStringLiteral("2030-01-01"), QStringLiteral("notice %1").arg(i));
        state.counters["shown"] = manager.shownToasts().size();
        state.counters["waiting"] = manager.pending().size();
    }
}
BENCHMARK(BM_NotifyBurst)->Iterations(50)->Unit(benchmark::kMillisecond);

double cpuSeconds()
{
    // User plus system time of the whole process, all threads included; 1 s and 250000 us make
    // 1.25. Callers use the difference of two readings.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU spent over 5 s of an idle event loop while the count bubble pulses.
void BM_IdleWithBubblePulse(benchmark::State& state)
{
    for (auto _ : state) {
        zvnotify::ZVNotifyManager manager;
        manager.setAnchor(QPoint(1900, 1000));
        for (int i = 0; i < 6; ++i)
            manager.notify(QStringLiteral("t"), QStringLiteral("n%1").arg(i));
        // Read after the notices are created, so their cost is left out and only the idle loop is
        // charged.
        const double before = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop idle;
        QTimer::singleShot(5000, &idle, &QEventLoop::quit);
        idle.exec();
        const double cpu = cpuSeconds() - before;
        // CPU seconds over elapsed seconds: 0.05 s of CPU in 5000 ms gives 1 percent. Several busy
        // threads could push it above 100.
        state.counters["cpu_percent"] = cpu * 100.0 / (double(wall.elapsed()) / 1000.0);
        // Tells whether the pulse was still running at the end; with 0, cpu_percent can't be read
        // as the cost of a pulse lasting the whole wait.
        state.counters["pulsing"] = manager.countWidget()->pulse()->state() == QAbstractAnimation::Running ? 1 : 0;
    }
}
BENCHMARK(BM_IdleWithBubblePulse)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform plugin on construction. The final 0
    // keeps a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // Noon of a working day, so the time-line has marks behind and ahead.
    WorkshopClock::setSource([] { return QDateTime(QDate::currentDate(), QTime(12, 30)); });
    return zvBenchRun(&argc, argv);
}
