// Group management and machine permissions at workshop scale. Each window's
// GUI-thread work is timed against the same texts in a plain QTableWidget,
// reported as a ratio beside the figure.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

#include <algorithm>

#include "qdealcenter.h"
#include "zv_bench_main.h"
#include "zvpermissionpage.h"
#include "zvpowerwidgetdelegate.h"

namespace {

// ---- machine permission page: the rights table at 4000 rows (1000
// machines, 4 machine users each), filled from one query reply and painted
// once, then filtered by account text; against the same texts in a plain
// QTableWidget. The rights pictures are made anew for every fill.

constexpr int kRightsMachines = 1000;
// Also the stride of the account numbers below: m * 4 + u gives each of the 4000 rows its own
// account.
constexpr int kRightsPerMachine = 4;

const MacUserPowerList& rightsRows()
{
    static const MacUserPowerList rows = [] {
        MacUserPowerList out;
        for (int m = 0; m < kRightsMachines; ++m) {
            const QString uuid = QStringLiteral("perm-%1").arg(m, 5, 10, QLatin1Char('0'));
            const QString name = QStringLiteral("M%1").arg(m, 4, 10, QLatin1Char('0'));
            for (int u = 0; u < kRightsPerMachine; ++u) {
                // Eleven digits: machine 3, user 1 gives 3 * 4 + 1 = 13 and so 13800000013; the
                // last row is 13800003999. The filter case relies on this pattern for its search
                // text.
                const QString user = QStringLiteral("138%1").arg(m * kRightsPerMachine + u, 8, 10, QLatin1Char('0'));
                // Only seven different rights values, 1025 to 1031, occur in the 4000 rows, and
                // the four rows of one machine all differ.
                out.append(mac_user_power{uuid, name, user, gntp_user2_power::fromUInt(quint32(1025 + (m + u) % 7))});
            }
        }
        return out;
    }();
    return rows;
}

// The same texts in a plain table: machine, account, rights as a number.
double plainTableFillAndPaintMs()
{
    // Measured once, on the first call; later calls return the stored number at no cost, so every
    // ratio is taken against the same figure.
    static const double ms = [] {
        QVector<double> runs;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            QTableWidget table;
            table.resize(1500, 800);
            // Both counts must be set before the items go in, since setItem needs an existing
            // cell. The table then owns the items and frees them when it goes out of scope, after
            // the time has been read.
            table.setColumnCount(3);
            table.setRowCount(rightsRows().size());
            int r = 0;
            for (const mac_user_power& row : rightsRows()) {
                table.setItem(r, 0, new QTableWidgetItem(row.macName));
                table.setItem(r, 1, new QTableWidgetItem(row.user));
                table.setItem(r, 2, new QTableWidgetItem(QString::number(row.power.toUInt())));
                ++r;
            }
            benchmark::DoNotOptimize(table.grab());
            runs.append(timer.nsecsElapsed() / 1e6);
        }
        std::sort(runs.begin(), runs.end());
        // The middle of the five sorted runs, index 2, so one slow first run does not shift the
        // yardstick.
        return runs.at(runs.size() / 2);
    }();
    return ms;
}

void BM_RightsTableFillAndFirstPaint(benchmark::State& state)
{
    ZVPermissionPage page;
    page.resize(1900, 1000);
    page.findChild<QTabWidget*>(QStringLiteral("tabWidget_mode"))->setCurrentIndex(1);
    QTableView* table = page.table();
    double totalMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Without this, runs after the first could draw from pictures already made and would time
        // less work than a first paint.
        page.rightsDelegate()->clearCache();
        page.queryMacPermissionsResult(rightsRows());
        benchmark::DoNotOptimize(table->grab());
        totalMs += timer.nsecsElapsed() / 1e6;
    }
    state.counters["rows"] = page.model().rowCount();
    // Mean time per fill over the plain table's median: 60 ms in 3 iterations against 10 ms gives
    // 2. The plain table may be measured right here, after the loop, so it does not enter this
    // case's own time.
    state.counters["x_plain_table"] = totalMs / state.iterations() / plainTableFillAndPaintMs();
}
BENCHMARK(BM_RightsTableFillAndFirstPaint)->Unit(benchmark::kMillisecond);

void BM_RightsTableAccountFilter(benchmark::State& state)
{
    ZVPermissionPage page;
    page.resize(1900, 1000);
    page.findChild<QTabWidget*>(QStringLiteral("tabWidget_mode"))->setCurrentIndex(1);
    page.queryMacPermissionsResult(rightsRows());
    // The search starts at tab_user because lineEdit is a name that other parts of the page could
    // share. These lookups return null when a name does not match, so the strings must follow the
    // page's object names.
    auto* text = page.findChild<QWidget*>(QStringLiteral("tab_user"))->findChild<QLineEdit*>(QStringLiteral("lineEdit"));
    page.findChild<QCheckBox*>(QStringLiteral("checkBox_fuzzyMatch"))->setChecked(true);
    auto* filter = page.findChild<QPushButton*>(QStringLiteral("btnFilter"));
    auto* restore = page.findChild<QPushButton*>(QStringLiteral("btnRestore"));
    QTableView* table = page.table();
    int shown = 0;
    for (auto _ : state) {
        // A fragment, hence the fuzzy box ticked above. Exactly 100 accounts begin with it,
        // 13800001200 to 13800001299, on machines 300 to 324.
        text->setText(QStringLiteral("138000012"));
        filter->click();
        shown = page.proxy().rowCount();
        benchmark::DoNotOptimize(table->grab());
        // The filter is undone off the clock, so each run starts from the full table and not from
        // one already narrowed.
        state.PauseTiming();
        restore->click();
        state.ResumeTiming();
    }
    state.counters["shown"] = shown;
}
BENCHMARK(BM_RightsTableAccountFilter)->Unit(benchmark::kMillisecond);

void BM_PlainTableFillAndPaint(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(plainTableFillAndPaintMs());
    // The counter holds the figure to read. The case's own time covers all five runs if this is
    // the first call, and next to nothing if an earlier case has already measured it; more than
    // one iteration would just fetch the stored number.
    state.counters["ms"] = plainTableFillAndPaintMs();
}
BENCHMARK(BM_PlainTableFillAndPaint)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    zvBenchStartRuntime(argc, argv);
    const int code = zvBenchRun(&argc, argv);
    // The deal centre is shut down before zvapi_fini(), and both run while app still exists, as it
    // is destroyed only when main returns.
    QDealCenter::instance()->shutdown();
    zvapi_fini();
    return code;
}
