// The OEE table on a month of a large workshop: 1000 machines x 31 days,
// 50 files, 5 planned and 10 unplanned stop items a machine day. Each day
// is loaded into the model and every cell of the detailed table is read
// (what a view paints and the export writes), against a plain loop that
// computes the same figures and texts from flat arrays. A 1000-row run-time
// push into the page is published once.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QVector>

#include "oeefigures.h"
#include "oeetableviewmodel.h"
#include "oeetablewidget.h"
#include "zv_bench_main.h"

namespace {

// These counts size both the maps filled in month() and the flat arrays of the baseline, whose
// offsets are worked out from them, so a change here moves both sides together. 1000 x 31 x 50
// makes 1,550,000 process entries.
constexpr int kMachines = 1000;
constexpr int kDays = 31;
constexpr int kFiles = 50;
constexpr int kPlanned = 5;
constexpr int kUnplanned = 10;

struct Month {
    QStringList uuids;
    QMap<QString, QString> names;
    QStringList outNames;
    QVector<oee_date_data> days;
};

const Month& month()
{
    // Built on the first call and shared by the cases after that. Each case fetches it before its
    // timed loop, so the building is not part of any figure.
    static const Month m = [] {
        Month out;
        for (int i = 0; i < kUnplanned; ++i)
            out.outNames.append(QStringLiteral("原因%1").arg(i + 1));
        for (int i = 0; i < kMachines; ++i) {
            // The padding keeps text order and number order the same: oee-00002 sorts before
            // oee-00010, while an unpadded oee-10 would sort before oee-2.
            const QString uuid = QStringLiteral("oee-%1").arg(i, 5, 10, QLatin1Char('0'));
            out.uuids.append(uuid);
            out.names.insert(uuid, QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0')));
        }
        for (int d = 0; d < kDays; ++d) {
            oee_date_data day;
            day.workInterval = 480;
            for (int i = 0; i < kMachines; ++i) {
                oee_mac_data r;
                for (int f = 0; f < kFiles; ++f)
                    r.processDatas.insert(QStringLiteral("F%1.dst").arg(f, 2, 10, QLatin1Char('0')),
                                          oee_process_data{300.5 + (i + d + f) % 60, 1, 0});
                // Stop values run from 0 to 299 seconds, zero included. The planned ones below are
                // minutes, 10 to 14, and add up to 60 for every machine day.
                for (int k = 0; k < kUnplanned; ++k)
                    r.planOutShuts.append(oee_plan_out_shut_value{out.outNames.at(k), (i * 7 + d + k) % 300});
                for (int p = 0; p < kPlanned; ++p)
                    r.planShuts.insert(QStringLiteral("计划%1").arg(p + 1), 10.0 + p);
                // i + d reaches 1029 at most, so run times lie between 27771 and 28800 seconds;
                // the upper end is exactly the 480 minutes of workInterval.
                r.runTime = 28800 - (i + d) % 3600;
                day.macDatas.insert(out.uuids.at(i), r);
            }
            out.days.append(day);
        }
        return out;
    }();
    return m;
}

void BM_ModelLoadAndEveryCell(benchmark::State& state)
{
    const Month& m = month();
    OEETableViewModel model;
    // Adding up the text lengths puts every returned string to use. The sum runs on over all
    // iterations, so it is a sink and not a figure for one month.
    qint64 chars = 0;
    for (auto _ : state) {
        for (const oee_date_data& day : m.days) {
            model.initTableData(100, m.uuids, m.names, day, m.outNames, false, true, true);
            const int rows = model.rowCount(), columns = model.columnCount();
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c)
                    chars += model.data(model.index(r, c)).toString().size();
        }
    }
    benchmark::DoNotOptimize(chars);
    state.counters["days"] = kDays; // one iteration is the whole month
}
BENCHMARK(BM_ModelLoadAndEveryCell)->Unit(benchmark::kMillisecond);

// The same figures and texts from flat arrays: no maps, no model.
void BM_BaselineFlatLoop(benchmark::State& state)
{
    const Month& m = month();
    // Flattened once, as a hand-written table would hold them.
    QVector<double> process(kDays * kMachines * kFiles), planned(kDays * kMachines * kPlanned);
    QVector<int> unplanned(kDays * kMachines * kUnplanned), run(kDays * kMachines);
    for (int d = 0; d < kDays; ++d) {
        int i = 0;
        for (const oee_mac_data& r : m.days.at(d).macDatas) {
            // One slot per machine day: day 2, sixth machine gives 2005, and its fourth file lands
            // at 2005 * 50 + 3 = 100253. The slot comes from the position in the walk, not from
            // the uuid, so the name looked up by i further down fits these figures only while
            // macDatas is walked in the order of uuids.
            const int at = d * kMachines + i++;
            int f = 0;
            for (const oee_process_data& p : r.processDatas)
                process[at * kFiles + f++] = p.processTime;
            for (int k = 0; k < kUnplanned; ++k)
                unplanned[at * kUnplanned + k] = r.planOutShuts.at(k).value;
            int p = 0;
            for (double v : r.planShuts)
                planned[at * kPlanned + p++] = v;
            run[at] = r.runTime;
        }
    }
    qint64 chars = 0;
    for (auto _ : state) {
        for (int d = 0; d < kDays; ++d) {
            for (int i = 0; i < kMachines; ++i) {
                const int at = d * kMachines + i;
                // The sum is cut to whole seconds after every file, not once at the end. The
                // process times all end in .5, so 50 files lose 25 seconds in total; rounding once
                // would give other figures.
                int seconds = 0;
                for (int f = 0; f < kFiles; ++f)
                    seconds = int(seconds + process[at * kFiles + f]);
                double s = 0;
                for (int p = 0; p < kPlanned; ++p) {
                    s += planned[at * kPlanned + p];
                    chars += oeefigures::fixedText(planned[at * kPlanned + p]).size();
                }
                int u = 0;
                for (int k = 0; k < kUnplanned; ++k) {
                    u += unplanned[at * kUnplanned + k];
                    chars += oeefigures::minutesText(unplanned[at * kUnplanned + k] / 60.0).size();
                }
                // Machine 0 on day 0: l = 480 - 60 = 420, u = 45 s, o = 419.25, so a = 99.82; the
                // files give 16225 s or 270.42 min, so perf = 64.50 and the product 64.39. The
                // guards turn a zero or negative divisor into 0. The 480 repeats workInterval from
                // month() and has to change with it.
                const double l = 480 - s, o = l - u / 60.0;
                const double a = o > 0 && l > 0 ? o * 100 / l : 0, perf = o > 0 ? seconds / 60.0 * 100 / o : 0;
                chars += m.names.value(m.uuids.at(i)).size() + QString::number(480.0).size()
                    + QString::number(run[at] / 60.0).size() + oeefigures::minutesText(seconds / 60.0).size()
                    + oeefigures::minutesText(s).size() + oeefigures::minutesText(u / 60.0).size()
                    + oeefigures::percentText(a).size() + oeefigures::percentText(perf).size()
                    + oeefigures::percentText(100).size() + oeefigures::percentText(a * perf / 100).size();
            }
        }
    }
    benchmark::DoNotOptimize(chars);
}
BENCHMARK(BM_BaselineFlatLoop)->Unit(benchmark::kMillisecond);

// One push with a row per machine, merged and published once.
void BM_RunTimePushOfEveryMachine(benchmark::State& state)
{
    const Month& m = month();
    OEETableWidget page;
    page.resize(1294, 600);
    // The rows carry the date the page itself reports as shown, so the push is addressed to the
    // day on display.
    const QString date = page.shownDate();
    page.loadOEEDataResult(100, m.uuids, m.names, m.days.first(), m.outNames);
    QVariantList rows;
    for (const QString& uuid : m.uuids)
        rows.append(QVariant(QVariantList{uuid, date, 3600}));
    int seconds = 0;
    for (auto _ : state) {
        // Every row gets a number not used before: 1 to 1000 in the first push, 1001 to 2000 in
        // the second, so no push repeats the values of the last. The 3600 set above is overwritten
        // before it is ever sent. toList() hands back a copy, hence the write back into row; this
        // rewriting is inside the timed part.
        for (QVariant& row : rows) {
            QVariantList values = row.toList();
            values[2] = ++seconds;
            row = values;
        }
        page.updateOeeMacRunTime(rows);
    }
}
BENCHMARK(BM_RunTimePushOfEveryMachine)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which picks its platform when constructed. The final 0
    // keeps a value already set in the environment, so a run can still be pointed at another
    // platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    zvBenchStartRuntime(argc, argv);
    // The result is held back so that zvapi_fini() runs before main returns, whatever the code is.
    const int code = zvBenchRun(&argc, argv);
    zvapi_fini();
    return code;
}
