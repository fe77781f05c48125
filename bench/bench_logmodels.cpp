// The log models at scale: 100 000 process records over 1000 machines,
// 31 days, 200 files and 50 operators. Each grouped build is set against a
// std::stable_sort of the same rows on the same fields (the floor any
// grouping that orders its rows pays), the header sort against the same
// sort done by hand; the other models and layouts at 10 000 and 100 000
// records; the proxy's filter; 10 000 spans on a table and its first paint.
#include <QApplication>
#include <QDate>
#include <QTableView>

#include <algorithm>

#include "zv_bench_main.h"
#include "zvmulticolumnsortproxymodel.h"
#include "zvquerylogabnormalmodel.h"
#include "zvquerylogalarmmodel.h"
#include "zvquerylogprocessmodel.h"
#include "zvquerylogruntimemodel.h"

namespace {

using PM = ZVQueryLogProcessModel;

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

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    zvBenchStartRuntime(argc, argv);
    return zvBenchRun(&argc, argv);
}
