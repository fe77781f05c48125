// The machine views' hot paths against a plain QPainter fill of the same
// 1920 x 1080 area, timed in the same run ("x_baseline" is the ratio):
//   panel: one tick (five counters) plus a paint of the whole panel with
//   1000 machine tiles (budget: 16 ms, one frame);
//   day load: a day of 10 000 processing records with its run periods,
//   alarms and abnormal stops reaching the day page (all four views) and a
//   paint; "max_handler_ms" is the longest single answer's handling on the
//   GUI thread (budget: 50 ms), "max_handler_cpu_ms" the longest in
//   processor time of that thread, and the "*_ms" counters the longest
//   of each step (for the steps that take several turns of the GUI
//   thread, slices of a long day and the view behind: the longest turn);
//   day load from the test peer: the same day asked for over loopback
//   from a peer serving 1000 machines, timed from refresh() until the page
//   has taken the whole day in both views; "longest_tick_gap_ms" is the longest wait of a
//   5 ms timer on the GUI thread meanwhile, every handler included.
// Both day loads start on a page that was shown and left idle a moment
// before, as the program's page is; the "first_*" counters are the first
// load's, which makes the chart items the later loads reuse.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QPainter>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

#include "dkmachinepage.h"
#include "lanpeer.h"
#include "qdealcenter.h"
#include "zv_bench_main.h"
#include "zvmacpage.h"
#include "zvmacpanelpage.h"
#include "zvmacclock.h"

namespace {

const QSize kScreen(1920, 1080);

double meanNs(int n, const std::function<void()>& fn)
{
    fn();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
        fn();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / n;
}

void fill(QImage* image)
{
    QPainter painter(image);
    painter.fillRect(image->rect(), QColor(59, 182, 254));
}

// The GUI thread's own processor time: on a shared, loaded machine the
// wall-clock figures also hold the time other processes ran.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double baselineNs()
{
    QImage image(kScreen, QImage::Format_ARGB32_Premultiplied);
    return meanNs(50, [&] { fill(&image); });
}

void BM_PlainFill1080(benchmark::State& state)
{
    QImage image(kScreen, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        fill(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PlainFill1080)->Unit(benchmark::kMillisecond);

void BM_PanelTickAndPaint1000(benchmark::State& state)
{
    DKTableItemModel& model = QDealCenter::instance()->macTableModel;
    model.clearTiles();
    model.beginTileBatch();
    for (int i = 0; i < 1000; ++i)
        model.addTile(QStringLiteral("uuid-%1").arg(i), QStringLiteral("M-%1").arg(i, 4, 10, QLatin1Char('0')), i % 4,
                      i * 7 % 500);
    model.endTileBatch();
    ZVMacPanelPage panel;
    panel.resize(kScreen);
    panel.show();
    QApplication::processEvents();
    QImage image(kScreen, QImage::Format_ARGB32_Premultiplied);
    auto step = [&] {
        panel.updateMacStateText();
        panel.render(&image);
    };
    for (auto _ : state) {
        step();
        benchmark::DoNotOptimize(image.constBits());
    }
    const double subject = meanNs(20, step);
    const double baseline = baselineNs();
    state.counters["frame_ms"] = subject / 1e6;
    state.counters["x_baseline"] = subject / baseline;
    model.clearTiles();
}
BENCHMARK(BM_PanelTickAndPaint1000)->Unit(benchmark::kMillisecond);

struct DayData {
    QString uuid = QStringLiteral("bench-machine");
    QString date;
    WorkLogList records;
    QMap<QString, int> runtime;
    QMap<QString, int> alarms;
    QMap<int, int> abnormal;
};

DayData makeDay(int records)
{
    DayData d;
    d.date = zvmacclock::today().toString(QStringLiteral("yyyy-MM-dd"));
    const QDateTime start(zvmacclock::today(), QTime(0, 0));
    for (int i = 0; i < records; ++i) {
        work_log w;
        w.fileName = QStringLiteral("F%1.dst").arg(i % 20);
        w.startTime = start.addSecs(i * 8).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        w.count = 1 + i % 3;
        w.seconds = 5 + i % 7;
        d.records.append(w);
    }
    for (int i = 0; i < 48; ++i)
        d.runtime.insert(start.addSecs(i * 1800).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), 1500);
    for (int i = 0; i < 30; ++i)
        d.alarms.insert(QStringLiteral("报警%1").arg(i), i + 1);
    for (int kind = 1; kind <= 7; ++kind)
        d.abnormal.insert(kind | 3 << 16, 600);
    d.abnormal.insert(100 | 1 << 8 | 2 << 16, 900);
    d.abnormal.insert(2 | 3 << 8 | 1 << 16, 300);
    return d;
}

// Runs the GUI thread's events for ms milliseconds.
void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void BM_DayLoad10000(benchmark::State& state)
{
    const DayData day = makeDay(10000);
    QDealCenter* dealer = QDealCenter::instance();
    ZVMacPage page;
    page.resize(kScreen);
    page.show();
    page.setCurrentMac(day.uuid, QStringLiteral("Bench"));
    const DKMachinePage* statistics = page.findChild<DKMachinePage*>();
    // The page is shown and idle a while before the first day, as in the
    // program, where it is built at start-up.
    settle(300);
    QImage image(kScreen, QImage::Format_ARGB32_Premultiplied);
    fill(&image); // the first touch of a new image's memory is not the page's cost
    // The first load also pays for one-time set-up (fonts, chart items), so
    // it is reported apart; the other counters are the later loads'.
    double coldLongest = 0;
    double longest = 0;
    double longestCpu = 0;
    double total = 0;
    int rounds = 0;
    // The longest time of each step, to show where a slow load goes.
    const char* const names[] = {"refresh_ms", "process_ms",    "runtime_ms", "alarm_ms",
                                 "abn_ms",     "events_ms",     "statistics_ms", "paint_ms"};
    const int steps = 8;
    double stepLongest[steps] = {};
    double firstStep[steps] = {};
    int step = 0;
    // Times fn, or with until given, runs the GUI thread's turns until it
    // holds and times the longest turn.
    auto timed = [&](const std::function<void()>& fn, const std::function<bool()>& until = nullptr) {
        QElapsedTimer t;
        double ms = 0;
        double cpu = 0;
        double all = 0;
        do {
            const double cpu0 = threadCpuMs();
            t.start();
            fn();
            const double turn = t.nsecsElapsed() / 1e6;
            all += turn;
            if (turn > ms) {
                ms = turn;
                cpu = threadCpuMs() - cpu0;
            }
        } while (until && !until());
        if (rounds == 0) {
            coldLongest = qMax(coldLongest, ms);
            firstStep[step] = ms;
        } else {
            longestCpu = qMax(longestCpu, cpu);
            longest = qMax(longest, ms);
            stepLongest[step] = qMax(stepLongest[step], ms);
            total += all;
        }
        step = (step + 1) % steps;
    };
    for (auto _ : state) {
        timed([&] { page.refresh(); });
        timed([&] { emit dealer->sGetMacPageProcessByDateResult(day.uuid, day.date, day.records); });
        timed([&] { emit dealer->sGetMacPageRuntimeByDateResult(day.uuid, day.date, day.runtime); });
        timed([&] { emit dealer->sGetMacPageAlarmByDateResult(day.uuid, day.date, day.alarms); });
        timed([&] { emit dealer->sGetMacPageAbnByDateResult(day.uuid, day.date, day.abnormal); });
        // A long day is taken a slice per turn, and the other view, behind
        // this one, draws it in a later turn: the longest of those turns.
        timed([&] { QApplication::processEvents(); }, [&] { return !page.isTakingRecords(); });
        timed([&] { QApplication::processEvents(); }, [&] { return !statistics->hasPendingFiles(); });
        timed([&] { page.render(&image); });
        ++rounds;
    }
    state.counters["first_load_max_handler_ms"] = coldLongest;
    state.counters["max_handler_ms"] = longest;
    state.counters["max_handler_cpu_ms"] = longestCpu;
    for (int i = 0; i < steps; ++i) {
        state.counters[names[i]] = stepLongest[i];
        state.counters[std::string("first_") + names[i]] = firstStep[i];
    }
    const int warm = rounds - 1;
    state.counters["load_ms"] = warm > 0 ? total / warm : 0;
    state.counters["x_baseline"] = warm > 0 ? (total / warm) * 1e6 / baselineNs() : 0;
}
BENCHMARK(BM_DayLoad10000)->Unit(benchmark::kMillisecond)->Iterations(4);

// The longest wait of a 5 ms timer: how long the GUI thread was busy at
// a stretch.
struct TickWatch {
    QTimer timer;
    QElapsedTimer since;
    double longestMs = 0;
    void start()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            longestMs = std::max(longestMs, since.nsecsElapsed() / 1e6);
            since.restart();
        });
        since.start();
        timer.start();
    }
};

void BM_DayLoadFromPeer10000(benchmark::State& state)
{
    LanPeerSeed base;
    QString error;
    if (!LanPeerSeed::load(LanPeerSeed::defaultPath(), &base, &error)) {
        state.SkipWithError("no seed");
        return;
    }
    const LanPeerSeed seed = LanPeerSeed::dayScale(base, 1000, 10000);
    const QString uuid = seed.machines.first().uuid;
    const QString today = zvmacclock::today().toString(QStringLiteral("yyyy-MM-dd"));
    qint64 pieces = 0;
    for (const LanPeerRun& r : seed.runs)
        if (r.uuid == uuid && r.start.startsWith(today))
            pieces += r.pieces;
    const QString expected = QString::number(pieces);

    LanPeerThread peerThread(seed);
    peerThread.peer()->listen(0);
    qputenv("ZV_LAN_PORT", QByteArray::number(peerThread.peer()->port()));
    QDealCenter* dealer = QDealCenter::instance();
    QMetaObject::invokeMethod(dealer, "login", Q_ARG(QString, QStringLiteral("127.0.0.1")),
                              Q_ARG(QString, QStringLiteral("admin")), Q_ARG(QString, QStringLiteral("Adm1n-peer")));
    if (!waitFor([&] { return dealer->macTableModel.macCount() == 1000; }, 60000)) {
        state.SkipWithError("no login");
        return;
    }
    ZVMacPage page;
    page.resize(kScreen);
    page.show();
    page.setCurrentMac(uuid, seed.machines.first().macName);
    QLabel* total = page.findChild<QLabel*>(QStringLiteral("label_totalProcess"));
    // The other view, behind this one, draws the day in a later turn; the
    // load is done when it has.
    const DKMachinePage* statistics = page.findChild<DKMachinePage*>();
    // In the program the page is up long before a machine is picked: its
    // first show and the idle turns after it are reported apart.
    {
        TickWatch ticks;
        ticks.start();
        settle(300);
        state.counters["first_show_longest_tick_gap_ms"] = ticks.longestMs;
    }
    double coldGap = -1;
    double longestGap = 0;
    double longestLoad = 0;
    int rounds = 0;
    for (auto _ : state) {
        TickWatch ticks;
        ticks.start();
        QElapsedTimer clock;
        clock.start();
        page.refresh();
        if (!waitFor([&] { return total->text() == expected && !page.isTakingRecords() && !statistics->hasPendingFiles(); },
                     60000)) {
            state.SkipWithError("the day never arrived");
            break;
        }
        QCoreApplication::processEvents(); // painted
        const double ms = clock.nsecsElapsed() / 1e6;
        if (rounds++ == 0) {
            coldGap = ticks.longestMs;
        } else {
            longestGap = qMax(longestGap, ticks.longestMs);
            longestLoad = qMax(longestLoad, ms);
        }
    }
    state.counters["first_load_longest_tick_gap_ms"] = coldGap;
    state.counters["longest_tick_gap_ms"] = longestGap;
    state.counters["longest_load_ms"] = longestLoad;
    QMetaObject::invokeMethod(dealer, "cancelLogin");
    waitFor([&] { return peerThread.peer()->connections().isEmpty(); }, 10000);
}
BENCHMARK(BM_DayLoadFromPeer10000)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    zvBenchStartRuntime(argc, argv);
    const int rc = zvBenchRun(&argc, argv);
    QDealCenter::instance()->shutdown();
    zvapi_fini();
    return rc;
}
