// The log models at scale: 100 000 process records over 1000 machines,
// 31 days, 200 files and 50 operators. Each grouped build is set against a
// std::stable_sort of the same rows on the same fields (the floor any
// grouping that orders its rows pays), the header sort against the same
// sort done by hand; the other models and layouts at 10 000 and 100 000
// records; the proxy's filter; 10 000 spans on a table and its first paint.
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <cstdlib>
#include <ctime>
#include <functional>

#include <algorithm>

#include "lanpeer.h"
#include "lanpeerseed.h"
#include "zv_bench_dispatcher.h"
#include "zv_protocol.h"
#include "zvlogservices.h"
#include "zvprotocolresolver.h"
#include "zvqueryabnormalpage.h"
#include "zvqueryalarmpage.h"
#include "zvquerypage.h"
#include "zvqueryprocesspage.h"
#include "zvqueryruntimepage.h"
#include "zvmulticolumnsortproxymodel.h"
#include "zvquerylogabnormalmodel.h"
#include "zvquerylogalarmmodel.h"
#include "zvquerylogprocessmodel.h"
#include "zvquerylogruntimemodel.h"

namespace {

using PM = ZVQueryLogProcessModel;

// Time the calling thread ran, without what a loaded machine gave others.
qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

ZVLogProcess processRecords(int n)
{
    ZVLogProcess out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        zv_log_process_detail r;
        const int mac = (i * 7919) % 1000;
        const int day = (i * 31) / n;
        r.extraText = QStringLiteral("uuid-%1").arg(mac);
        r.macName = QStringLiteral("M%1").arg(mac, 4, 10, QLatin1Char('0'));
        r.fileName = QStringLiteral("F%1.dst").arg((i * 104729) % 200, 3, 10, QLatin1Char('0'));
        r.operatorName = QStringLiteral("op%1").arg((i * 13) % 50, 2, 10, QLatin1Char('0'));
        r.processDate = QDate(2024, 7, 1).addDays(day).toString(QStringLiteral("yyyy-MM-dd"));
        r.startTime = r.processDate + QStringLiteral(" %1:%2:00").arg(i % 24, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
        r.pieceCount = i % 9;
        r.processTime = i % 7200;
        r.pauseTime = (i % 100) * 1000.0;
        r.actualProcessTime = i % 5000;
        out << r;
    }
    return out;
}

PM::Settings byDate()
{
    PM::Settings s;
    s.mode = 1;
    s.keys = {PM::KeyFile, PM::KeyMac};
    s.showStop = s.showProcessTime = true;
    return s;
}

void BM_ProcessByDateBuild(benchmark::State& state)
{
    const ZVLogProcess recs = processRecords(int(state.range(0)));
    const PM::Settings s = byDate();
    for (auto _ : state)
        benchmark::DoNotOptimize(PM::build(s, recs).rows.size());
    state.SetItemsProcessed(state.iterations() * recs.size());
}

// The floor: the same rows (one per record) stable-sorted on date, file
// and machine.
void BM_ProcessByDateStableSortBaseline(benchmark::State& state)
{
    const ZVLogProcess recs = processRecords(int(state.range(0)));
    PM::Settings detail;
    detail.mode = 2;
    const QVector<ProcessRow> rows = PM::build(detail, recs).rows;
    for (auto _ : state) {
        QVector<ProcessRow> copy = rows;
        std::stable_sort(copy.begin(), copy.end(), [](const ProcessRow& a, const ProcessRow& b) {
            if (const int d = QString::compare(a.date, b.date))
                return d < 0;
            if (const int d = QString::compare(a.fileName, b.fileName))
                return d < 0;
            return QString::compare(a.macName, b.macName) < 0;
        });
        benchmark::DoNotOptimize(copy.size());
    }
    state.SetItemsProcessed(state.iterations() * recs.size());
}

void BM_ProcessModes(benchmark::State& state)
{
    const ZVLogProcess recs = processRecords(int(state.range(0)));
    PM::Settings s = byDate();
    s.mode = int(state.range(1));
    s.keys = {PM::KeyMac, PM::KeyFile, PM::KeyOperator};
    for (auto _ : state)
        benchmark::DoNotOptimize(PM::build(s, recs).rows.size());
    state.SetItemsProcessed(state.iterations() * recs.size());
}

// A chained header sort (date, then start clock, in the detail layout).
void BM_ProcessHeaderSort(benchmark::State& state)
{
    const ZVLogProcess recs = processRecords(int(state.range(0)));
    PM model;
    model.setAsyncThreshold(-1);
    model.setProcessLogs(recs);
    model.setMode(2);
    model.setKeys({PM::KeyMac});
    model.updateModel();
    int order = 0;
    for (auto _ : state)
        model.sort(0, (order++ % 2) ? Qt::DescendingOrder : Qt::AscendingOrder);
    state.SetItemsProcessed(state.iterations() * recs.size());
}

void BM_ProcessHeaderSortBaseline(benchmark::State& state)
{
    const ZVLogProcess recs = processRecords(int(state.range(0)));
    PM::Settings detail;
    detail.mode = 2;
    QVector<ProcessRow> rows = PM::build(detail, recs).rows;
    int order = 0;
    for (auto _ : state) {
        const bool asc = order++ % 2 == 0;
        std::stable_sort(rows.begin(), rows.end(), [asc](const ProcessRow& a, const ProcessRow& b) {
            int d = QString::compare(a.date, b.date);
            if (d == 0)
                d = QString::compare(a.startClock, b.startClock);
            return asc ? d < 0 : d > 0;
        });
    }
    state.SetItemsProcessed(state.iterations() * recs.size());
}

ZVAbnormalInfoList abnormalRecords(int n)
{
    ZVAbnormalInfoList out;
    for (int i = 0; i < n; ++i) {
        zv_abnormal_info a;
        a.date = QDate(2024, 7, 1).addDays((i * 31) / n).toString(QStringLiteral("yyyy-MM-dd"));
        a.macName = QStringLiteral("M%1").arg((i * 7919) % 1000, 4, 10, QLatin1Char('0'));
        a.extraText = a.macName;
        a.abnormalType = QStringLiteral("R%1").arg(i % 12);
        a.startTime = a.date + QStringLiteral(" 08:00:00");
        a.endTime = a.date + QStringLiteral(" 08:10:00");
        a.duration = i % 600;
        out << a;
    }
    return out;
}

void BM_AbnormalMerge(benchmark::State& state)
{
    const ZVAbnormalInfoList recs = abnormalRecords(int(state.range(0)));
    ZVQueryLogAbnormalModel::Settings s;
    s.merge = state.range(1) != 0;
    s.keyOrder = {1, 2, 3};
    for (auto _ : state)
        benchmark::DoNotOptimize(ZVQueryLogAbnormalModel::build(s, recs).rows.size());
    state.SetItemsProcessed(state.iterations() * recs.size());
}

void BM_AlarmMerge(benchmark::State& state)
{
    ZVLogAlarmInfoList recs;
    for (const zv_abnormal_info& a : abnormalRecords(int(state.range(0))))
        recs << zv_log_alarm_info{a.date, a.extraText, a.macName, a.abnormalType, a.startTime, a.endTime, 60};
    ZVQueryLogAlarmModel::Settings s;
    s.merge = state.range(1) != 0;
    s.keyOrder = {3, 2, 1};
    for (auto _ : state)
        benchmark::DoNotOptimize(ZVQueryLogAlarmModel::build(s, recs).rows.size());
    state.SetItemsProcessed(state.iterations() * recs.size());
}

void BM_RuntimeMerge(benchmark::State& state)
{
    ZVLogRuntimeInfoList recs;
    for (const zv_abnormal_info& a : abnormalRecords(int(state.range(0))))
        recs << zv_log_runtime_info{a.date, a.extraText, a.macName, a.startTime, a.endTime, 3600, 1800, 60};
    ZVQueryLogRuntimeModel::Settings s;
    s.merge = state.range(1) != 0;
    s.dateFirst = true;
    s.showProcessTime = s.showAbnormalTime = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(ZVQueryLogRuntimeModel::build(s, recs).rows.size());
    state.SetItemsProcessed(state.iterations() * recs.size());
}

void BM_ProxyFilter(benchmark::State& state)
{
    PM model;
    model.setAsyncThreshold(-1);
    model.setProcessLogs(processRecords(int(state.range(0))));
    model.setMode(2);
    model.setKeys({PM::KeyMac});
    model.updateModel();
    ZVMultiColumnSortProxyModel proxy;
    proxy.setSliceThreshold(-1); // the whole filter in one go, as slices add up to
    proxy.setSourceModel(&model);
    int i = 0;
    for (auto _ : state) {
        proxy.setFilter(2, QRegExp(QStringLiteral("M0%1").arg(i++ % 10), Qt::CaseInsensitive, QRegExp::RegExp));
        benchmark::DoNotOptimize(proxy.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * model.rowCount());
}

// 10 000 merged blocks set as spans, then the table's first paint.
void BM_SpansAndFirstPaint(benchmark::State& state)
{
    PM model;
    model.setAsyncThreshold(-1);
    ZVLogProcess recs;
    for (int i = 0; i < 20000; ++i) {
        zv_log_process_detail r;
        r.processDate = QStringLiteral("D%1").arg(i / 2, 5, 10, QLatin1Char('0'));
        r.fileName = QStringLiteral("F%1").arg(i % 2);
        r.macName = QStringLiteral("M");
        r.pieceCount = 1;
        recs << r;
    }
    model.setProcessLogs(recs);
    model.setMode(1);
    model.setKeys({PM::KeyFile});
    model.updateModel();
    QTableView view;
    view.resize(1200, 800);
    view.setModel(&model);
    for (auto _ : state) {
        view.clearSpans();
        for (const MergedCell& c : model.mergedCells())
            view.setSpan(c.row, c.column, c.rowSpan, c.columnSpan);
        benchmark::DoNotOptimize(view.grab().width());
    }
    state.counters["spans"] = model.mergedCells().size();
}

// The first paint of a shown, styled table after its model was reset to
// 100 000 detail rows (shown through the proxy, as on the page): the
// delayed layout the reset schedules (the row header's width among it),
// then one paint of the cells and one of the row numbers. The reset
// itself and the model's build are not timed.
void BM_FirstPaintAfterReset(benchmark::State& state)
{
    const ZVLogProcess recs = processRecords(int(state.range(0)));
    PM model;
    model.setAsyncThreshold(-1);
    model.setMode(2);
    model.setKeys({PM::KeyMac});
    model.updateHeaders();
    ZVMultiColumnSortProxyModel proxy;
    proxy.setSourceModel(&model);
    QTableView view;
    setLogTableStyle(&view);
    view.resize(1600, 900);
    view.setModel(&proxy);
    view.show();
    QCoreApplication::processEvents();
    double layout = 0, cells = 0, numbers = 0, layoutWall = 0, cellsWall = 0, numbersWall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        model.clear();
        QCoreApplication::processEvents();
        model.setProcessLogs(recs);
        state.ResumeTiming();
        QElapsedTimer wall;
        wall.start();
        const qint64 t0 = threadCpuNs();
        view.doItemsLayout();
        QCoreApplication::processEvents();
        const qint64 a = threadCpuNs();
        const qint64 wa = wall.nsecsElapsed();
        view.viewport()->repaint();
        const qint64 b = threadCpuNs();
        const qint64 wb = wall.nsecsElapsed();
        view.verticalHeader()->viewport()->repaint();
        const qint64 c = threadCpuNs();
        const qint64 wc = wall.nsecsElapsed();
        layout += (a - t0) / 1e6;
        cells += (b - a) / 1e6;
        numbers += (c - b) / 1e6;
        layoutWall += wa / 1e6;
        cellsWall += (wb - wa) / 1e6;
        numbersWall += (wc - wb) / 1e6;
    }
    // GUI thread time per step (the machine is shared).
    const double n = double(state.iterations());
    state.counters["layout_cpu_ms"] = layout / n;
    state.counters["cells_paint_cpu_ms"] = cells / n;
    state.counters["row_numbers_paint_cpu_ms"] = numbers / n;
    state.counters["layout_ms"] = layoutWall / n;
    state.counters["cells_paint_ms"] = cellsWall / n;
    state.counters["row_numbers_paint_ms"] = numbersWall / n;
    state.counters["rows"] = proxy.rowCount();
}

} // namespace

BENCHMARK(BM_ProcessByDateBuild)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessByDateStableSortBaseline)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessHeaderSort)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessHeaderSortBaseline)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessModes)->ArgsProduct({{10000, 100000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AbnormalMerge)->ArgsProduct({{10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlarmMerge)->ArgsProduct({{10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RuntimeMerge)->ArgsProduct({{10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProxyFilter)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpansAndFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaintAfterReset)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);

// The running page against the LAN test peer serving its scaled log data
// (about 100 000 records of each kind on 1000 machines over 31 days): the
// longest stall of the GUI thread, as the lateness of a 10 ms timer, while
// the query's result lands and the tabs build, while header sorts run,
// while a filter is set and cleared. Target: 50 ms. Also the encoded size
// of the process records against the protocol's merge limit.
class StallWatch
{
public:
    StallWatch()
    {
        m_timer.setInterval(10);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() {
            const qint64 now = m_clock.nsecsElapsed();
            const qint64 cpu = threadCpuNs();
            if (m_last >= 0) {
                m_worst = qMax(m_worst, (now - m_last) / 1e6 - 10.0);
                m_worstCpu = qMax(m_worstCpu, (cpu - m_lastCpu) / 1e6);
            }
            m_last = now;
            m_lastCpu = cpu;
        });
    }
    void start(const char* phase)
    {
        m_phase = phase;
        m_worst = 0;
        m_worstCpu = 0;
        m_last = -1;
        m_clock.start();
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        return m_worst;
    }
    // The most time the GUI thread itself ran between two ticks: the work
    // of the turns in between, without the time a loaded machine gave to
    // other threads.
    double worstCpu() const { return m_worstCpu; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    qint64 m_lastCpu = 0;
    double m_worst = 0;
    double m_worstCpu = 0;
    const char* m_phase = "";
};

bool spin(const std::function<bool()>& done, int ms = 120000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct BenchServices : ZVLogServices {
    BenchServices() { install(this); }
    ~BenchServices() override { install(nullptr); }
    void saveKeyAttr(const QString&, const QString&) override {}
    void loadLogPageCfg2() override {}
    int startBusy(const QString&, const QString&) override { return 1; }
    void endBusy() override { ++ended; }
    bool pickMachines(QStringList* uuids) override
    {
        *uuids = machines;
        return true;
    }
    QStringList machines;
    int ended = 0;
};

// One result of 100 000 process rows landing in a shown table through the
// proxy: the model builds off the GUI thread and swaps the rows in with one
// reset; the longest GUI turn from the start of the rebuild to the first
// paint of the rows, with no filter and with a filter set. Arg 0 is the
// baseline: the same table behind Qt's own sort/filter proxy (filtering
// the same column by fixed text), whose reset rebuilds its row mapping in
// one turn. Target: 50 ms.
class BaselineProxy : public QSortFilterProxyModel
{
public:
    BaselineProxy() { setDynamicSortFilter(false); }
};

void BM_ResultLandingStall(benchmark::State& state)
{
    const bool ours = state.range(0) != 0;
    const bool filtered = state.range(1) != 0;
    const ZVLogProcess recs = processRecords(int(state.range(2)));
    PM model;
    model.setMode(2);
    model.setKeys({PM::KeyMac});
    model.updateHeaders();
    ZVMultiColumnSortProxyModel proxy;
    BaselineProxy baseline;
    QAbstractItemModel* shown = &proxy;
    if (ours) {
        proxy.setSourceModel(&model);
        if (filtered)
            proxy.setFilter(2, QRegExp(QStringLiteral("M0007"), Qt::CaseInsensitive, QRegExp::RegExp));
    } else {
        baseline.setSourceModel(&model);
        baseline.setFilterKeyColumn(2);
        if (filtered)
            baseline.setFilterFixedString(QStringLiteral("M0007"));
        shown = &baseline;
    }
    QTableView view;
    setLogTableStyle(&view);
    view.resize(1600, 900);
    view.setModel(shown);
    view.show();
    spin([] { return false; }, 200);
    double worst = 0, worstCpu = 0;
    int rows = 0;
    for (auto _ : state) {
        StallWatch watch;
        model.clear();
        spin([] { return false; }, 50);
        watch.start("land");
        model.setProcessLogs(recs);
        spin([&] { return !model.rebuildPending() && !proxy.filterPending(); });
        spin([] { return false; }, 100); // the first paint of the rows
        worst = qMax(worst, watch.stop());
        worstCpu = qMax(worstCpu, watch.worstCpu());
        rows = shown->rowCount();
    }
    state.counters["stall_ms"] = worst;
    state.counters["gui_cpu_ms"] = worstCpu;
    state.counters["rows_shown"] = rows;
    state.counters["target_ms"] = 50;
}
BENCHMARK(BM_ResultLandingStall)
    ->ArgsProduct({{0, 1}, {0, 1}, {100000}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LivePageStall(benchmark::State& state)
{
    LanPeerSeed base;
    QString error;
    if (!LanPeerSeed::load(LanPeerSeed::defaultPath(), &base, &error)) {
        state.SkipWithError("no seed");
        return;
    }
    const LanPeerSeed seed = LanPeerSeed::logScale(base, int(state.range(0)));
    LanPeerThread peer(seed);
    if (!peer.peer()->listen(0)) {
        state.SkipWithError("peer cannot listen");
        return;
    }
    qputenv("ZV_LAN_PORT", QByteArray::number(peer.peer()->port()));
    QDealCenter* center = QDealCenter::instance();
    QMetaObject::invokeMethod(center, "login", Q_ARG(QString, QStringLiteral("127.0.0.1")),
                              Q_ARG(QString, QStringLiteral("admin")), Q_ARG(QString, QStringLiteral("Adm1n-peer")));
    if (!spin([&] { return center->macMap.size() == seed.machines.size(); }, 30000)) {
        state.SkipWithError("no login");
        return;
    }
    BenchServices services;
    for (const mac_info& m : seed.machines)
        services.machines << m.uuid;

    double landing = 0, sorting = 0, filtering = 0, landingCpu = 0, sortingCpu = 0, filteringCpu = 0;
    double requery = 0, requeryCpu = 0, requeryCall = 0, requeryCallCpu = 0;
    for (auto _ : state) {
        ZVQueryPage page;
        page.resize(1600, 900);
        page.show();
        // Process in detail, run time and abnormal stops merged, alarms in detail.
        page.loadLogPageCfg2Result({1 | 2 | 16, 123, 2, 1, 1, false, seed.runs.first().start.left(10),
                                    seed.runs.last().start.left(10), QString(), 123, 2, 0, 123, 2});
        QList<ZVLogTableModel*> models{page.processTab()->model(), page.runtimeTab()->model(),
                                       page.abnormalTab()->model(), page.alarmTab()->model()};
        QList<ZVMultiColumnSortProxyModel*> proxies{page.processTab()->proxyModel(), page.runtimeTab()->proxyModel(),
                                                    page.abnormalTab()->proxyModel(), page.alarmTab()->proxyModel()};
        const auto settled = [&] {
            for (ZVLogTableModel* m : models)
                if (m->rebuildPending() || m->sortPending())
                    return false;
            for (ZVMultiColumnSortProxyModel* p : proxies)
                if (p->filterPending())
                    return false;
            return true;
        };
        // The page's own first show and paint are not the result landing.
        spin([] { return false; }, 300);
        StallWatch watch;
        watch.start("land");
        page.queryMultiMacs();
        if (!spin([&] { return services.ended > 0 && settled() && models[0]->rowCount() > 0; })) {
            state.SkipWithError("the query did not land");
            return;
        }
        spin([] { return false; }, 200); // the first paint of the rows
        landing = watch.stop();
        landingCpu = watch.worstCpu();

        watch.start("sort");
        for (int tab = 0; tab < 4; ++tab) {
            page.tabWidget()->setCurrentIndex(tab);
            QAbstractItemModel* m = models[tab];
            for (int c : {m->columnCount() - 1, 0}) {
                proxies[tab]->sort(c, Qt::DescendingOrder);
                spin(settled);
                spin([] { return false; }, 50);
            }
        }
        sorting = watch.stop();
        sortingCpu = watch.worstCpu();

        watch.start("filter");
        page.tabWidget()->setCurrentIndex(3);
        auto* edit = page.alarmTab()->findChild<QLineEdit*>(QStringLiteral("lineEdit_filter"));
        edit->setText(seed.machines.value(7).macName);
        page.alarmTab()->on_btnFilterQuery_clicked();
        spin(settled);
        spin([] { return false; }, 100);
        edit->clear();
        page.alarmTab()->on_btnFilterQuery_clicked();
        spin(settled);
        spin([] { return false; }, 100);
        filtering = watch.stop();
        filteringCpu = watch.worstCpu();

        // A second query while all four tabs hold their rows: the clearing
        // happens in the click's own turn, the landing as before.
        watch.start("requery");
        spin([] { return false; }, 50); // the watch's first tick
        QElapsedTimer call;
        call.start();
        const qint64 cpuBefore = threadCpuNs();
        page.queryMultiMacs();
        requeryCall = call.nsecsElapsed() / 1e6;
        requeryCallCpu = (threadCpuNs() - cpuBefore) / 1e6;
        if (!spin([&] { return services.ended > 1 && settled() && models[0]->rowCount() > 0; })) {
            state.SkipWithError("the second query did not land");
            return;
        }
        spin([] { return false; }, 200);
        requery = watch.stop();
        requeryCpu = watch.worstCpu();
    }
    state.counters["stall_land_ms"] = landing;
    state.counters["stall_sort_ms"] = sorting;
    state.counters["stall_filter_ms"] = filtering;
    state.counters["gui_cpu_land_ms"] = landingCpu;
    state.counters["gui_cpu_sort_ms"] = sortingCpu;
    state.counters["gui_cpu_filter_ms"] = filteringCpu;
    state.counters["stall_requery_ms"] = requery;
    state.counters["gui_cpu_requery_ms"] = requeryCpu;
    state.counters["requery_click_ms"] = requeryCall;
    state.counters["requery_click_cpu_ms"] = requeryCallCpu;
    state.counters["target_ms"] = 50;

    // The process records as the peer encodes them, against the merge limit.
    ZVLogProcess records;
    for (const LanPeerRun& r : seed.runs) {
        zv_log_process_detail d;
        d.extraText = r.uuid;
        d.macName = seed.machine(r.uuid)->macName;
        d.fileName = r.fileName;
        d.processDate = r.start.left(10);
        d.operatorName = r.operatorName;
        d.startTime = r.start;
        records << d;
    }
    ZVProtocolResolver resolver;
    static qint64 bytes = 0;
    bytes = 0;
    resolver.setParsePackResult([](void*, char* frame, int length) {
        bytes += length;
        free(frame);
    });
    resolver.lanQueryProcess2Result(QStringLiteral("20240101000000"), records);
    state.counters["process_records"] = records.size();
    state.counters["encoded_MiB"] = bytes / 1048576.0;
    state.counters["merge_max_MiB"] = ZV_PROTOCOL_MERGE_MAX / 1048576.0;

    QMetaObject::invokeMethod(center, "cancelLogin");
    spin([&] { return peer.peer()->connections().isEmpty(); }, 10000);
    qunsetenv("ZV_LAN_PORT");
}
BENCHMARK(BM_LivePageStall)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return zvBenchRunWithDispatcher<QApplication>(argc, argv);
}
