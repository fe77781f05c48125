// The workbook export at scale: 100 000 rows x 13 columns with 10 000
// merged blocks, written and saved through the log page's export road
// (ZVQueryPage::exportTabs over ZVSpreadsheet), against python3-openpyxl
// writing the same rows in a child process (argument vector; the
// interpreter's start and import are measured apart and subtracted; target:
// ours at least 5x faster); the peak memory of each; the GUI-thread
// snapshot of a process tab of 100 000 rows (target 50 ms); and reading
// the rows back.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include "mergedcell.h"
#include "zv_bench_main.h"
#include "zvquerypage.h"
#include "zvqueryprocesspage.h"
#include "zvspreadsheet.h"

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 13;
constexpr int kMerges = 10000;

// Row r, column c (0-based): texts in the first four columns, numbers in
// the rest; the same rule is written out in the Python script below.
QVariant cell(int r, int c)
{
    if (c < 4)
        return QStringLiteral("T%1-%2").arg(c).arg(r % 997);
    return double((r * 31 + c * 7) % 10007) / 4;
}

// Blocks of two rows in the first column, every tenth row.
MergedCellList merges()
{
    MergedCellList out;
    for (int i = 0; i < kMerges; ++i)
        out << MergedCell{i * 10, 0, 2, 1};
    return out;
}

void fillTable(QVariantList& data)
{
    QStringList widths, headers;
    for (int c = 0; c < kColumns; ++c) {
        widths << QStringLiteral("15");
        headers << QStringLiteral("H%1").arg(c);
    }
    QVariantList rows;
    rows.reserve(kRows);
    for (int r = 0; r < kRows; ++r) {
        QVariantList row;
        row.reserve(kColumns);
        for (int c = 0; c < kColumns; ++c)
            row << cell(r, c);
        rows << QVariant(row);
    }
    data << QVariant(widths) << QVariant(headers) << QVariant(rows) << QVariant::fromValue(merges());
}

double peakMiB(int who)
{
    rusage u{};
    getrusage(who, &u);
    return u.ru_maxrss / 1024.0;
}

const char* const kPythonWriter = R"(
import resource, sys, time
t0 = time.perf_counter()
import openpyxl
from openpyxl.styles import Alignment
t1 = time.perf_counter()
if sys.argv[1] == "import":
    print(t1 - t0, 0, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0)
    sys.exit(0)
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "S"
look = Alignment(horizontal="center", vertical="center", wrap_text=True)
cols, rows, merges = 13, 100000, 10000
for c in range(cols):
    cl = ws.cell(row=1, column=c + 1, value="H%d" % c)
    cl.alignment = look
    ws.column_dimensions[openpyxl.utils.get_column_letter(c + 1)].width = 15
for r in range(rows):
    for c in range(cols):
        v = ("T%d-%d" % (c, r % 997)) if c < 4 else ((r * 31 + c * 7) % 10007) / 4
        cl = ws.cell(row=r + 2, column=c + 1, value=v)
        cl.alignment = look
for i in range(merges):
    ws.merge_cells(start_row=i * 10 + 2, start_column=1, end_row=i * 10 + 3, end_column=1)
wb.save(sys.argv[2])
t2 = time.perf_counter()
print(t1 - t0, t2 - t1, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0)
)";

// Runs the writer; false when python3 or openpyxl is missing.
bool runPython(const QString& mode, const QString& file, double* importSecs, double* writeSecs, double* peak)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (python.isEmpty())
        return false;
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromLatin1(kPythonWriter), mode, file});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return false;
    const QStringList parts = QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char(' '));
    if (parts.size() != 3)
        return false;
    *importSecs = parts[0].toDouble();
    *writeSecs = parts[1].toDouble();
    *peak = parts[2].toDouble();
    return true;
}

void BM_ExportWorkbook(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ours.xlsx"));
    const double before = peakMiB(RUSAGE_SELF);
    double secs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!ZVQueryPage::exportTabs({QStringLiteral("S")}, {fillTable}, file)) {
            state.SkipWithError("save failed");
            return;
        }
        secs = t.nsecsElapsed() / 1e9;
    }
    state.counters["ours_s"] = secs;
    state.counters["ours_peak_growth_MiB"] = peakMiB(RUSAGE_SELF) - before;

    double importSecs = 0, writeSecs = 0, peak = 0, bareImport = 0, barePeak = 0;
    if (!runPython(QStringLiteral("import"), QString(), &bareImport, &writeSecs, &barePeak) ||
        !runPython(QStringLiteral("write"), dir.filePath(QStringLiteral("py.xlsx")), &importSecs, &writeSecs, &peak)) {
        state.counters["openpyxl_missing"] = 1;
        return;
    }
    state.counters["openpyxl_s"] = writeSecs; // start and import not included
    state.counters["openpyxl_import_s"] = importSecs;
    state.counters["openpyxl_peak_MiB"] = peak;
    state.counters["openpyxl_bare_peak_MiB"] = barePeak;
    state.counters["speedup_x"] = secs > 0 ? writeSecs / secs : 0;
    state.counters["target_x"] = 5;
}
BENCHMARK(BM_ExportWorkbook)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The part of an export that runs on the GUI thread: the process tab's
// snapshot of 100 000 detail rows.
void BM_ProcessSnapshot(benchmark::State& state)
{
    ZVQueryProcessPage page;
    ZVQueryLogProcessModel* m = page.model();
    m->setAsyncThreshold(-1);
    ZVLogProcess records;
    records.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        zv_log_process_detail r;
        r.macName = QStringLiteral("M%1").arg(i % 1000);
        r.fileName = QStringLiteral("F%1").arg(i % 200);
        r.operatorName = QStringLiteral("O%1").arg(i % 50);
        r.processDate = QStringLiteral("2024-07-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        r.startTime = r.processDate + QStringLiteral(" 08:00:00");
        r.pieceCount = i % 9;
        records << r;
    }
    m->setProcessLogs(records);
    m->setMode(2);
    m->setKeys({1, 2, 3});
    m->updateModel();
    for (auto _ : state) {
        auto task = page.exportTask();
        benchmark::DoNotOptimize(task);
    }
    state.counters["rows"] = m->rowCount();
    state.counters["target_ms"] = 50;
}
BENCHMARK(BM_ProcessSnapshot)->Unit(benchmark::kMillisecond);

// Reading the written rows back through the bounded reader.
void BM_ReadBack(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.xlsx"));
    if (!ZVQueryPage::exportTabs({QStringLiteral("S")}, {fillTable}, file)) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        ZVSpreadsheet book;
        if (!book.open(file, ZVSpreadsheet::Limits{qint64(256) << 20, qint64(1) << 30, 2000000})) { // 1.3M cells
            state.SkipWithError("open failed");
            return;
        }
        int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
        book.usedRange(&r0, &c0, &r1, &c1);
        double sum = 0;
        for (int r = r0; r <= r1; ++r)
            sum += book.read(r, c1).toDouble();
        benchmark::DoNotOptimize(sum);
        state.counters["rows"] = r1 - r0 + 1;
    }
}
BENCHMARK(BM_ReadBack)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    zvBenchStartRuntime(argc, argv);
    return zvBenchRun(&argc, argv);
}
