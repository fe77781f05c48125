// The OEE dashboard at workshop scale: 1000 machines in 20 level-1 and 100
// level-2 groups, 10 unplanned-stop reasons, 31 days of stop entries. A live
// answer (type 5) loaded into all four views plus one paint of the window at
// 1920 x 1080, a full data() sweep of the machine tree, and the clock's
// once-a-second repaint at 3840 x 2160; against one pass over the same rows
// that sums them and a QPainter fill of the window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>

#include "oeefigures.h"
#include "oeerows.h"
#include "zvoeemainpage.h"
#include "zvoeepage.h"
#include "zvoeetablepage.h"
#include "zvtreemodel.h"
#include "zvtreeview.h"

namespace {

const int kMachines = 1000;
const int kLevel1 = 20;
const int kLevel2 = 100;
const int kReasons = 10;
const int kDays = 31;

QStringList reasons()
{
    QStringList r;
    for (int i = 0; i < kReasons; ++i)
        r << QStringLiteral("原因%1").arg(i + 1);
    return r;
}

// One machine a row, five machines' worth of level-2 groups per level-1.
QList<QVariant> scaledRows()
{
    QList<QVariant> rows;
    for (int m = 0; m < kMachines; ++m) {
        const int lv2 = m % kLevel2;
        const int lv1 = lv2 / (kLevel2 / kLevel1);
        const int run = m % 17 == 0 ? 0 : 20000 + (m * 37) % 9000;
        rows << zvoee::OeeDataRow{QStringLiteral("uuid-%1").arg(m), QStringLiteral("M-%1").arg(m, 4, 10, QLatin1Char('0')),
            QStringLiteral("车间%1").arg(lv1 + 1), QStringLiteral("产线%1").arg(lv2 + 1), run, 30.0 + m % 40,
            double(50 + m % 90), 15000.0 + (m * 53) % 8000, 600.0 + (m * 7) % 2400, 480.0}
                    .toVariant();
    }
    return rows;
}

// One entry a day, each with every reason.
QList<QVariant> scaledEntries(int offset)
{
    QList<QVariant> entries;
    const QStringList names = reasons();
    for (int d = 0; d < kDays; ++d) {
        zvoee::OeePlanOutStopEntry e;
        e.label = QStringLiteral("05-%1").arg(d + 1, 2, 10, QLatin1Char('0'));
        for (int r = 0; r < kReasons; ++r)
            e.seconds.insert(names.at(r), 60.0 * ((d * 7 + r * 3 + offset) % 50 + 1));
        entries << e.toVariant();
    }
    return entries;
}

struct Data {
    QList<QVariant> rows = scaledRows();
    QList<QVariant> current = scaledEntries(0);
    QList<QVariant> history = scaledEntries(5);
};

const Data& data()
{
    static const Data d;
    return d;
}

// Baseline: read and sum every row once, and fill the window's area.
void BM_BaselineSumAndFill(benchmark::State& state)
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const zvoee::OeeSums sums = zvoee::oeeSumsOf(data().rows);
        benchmark::DoNotOptimize(sums);
        QPainter p(&image);
        p.fillRect(image.rect(), QColor(0, 7, 62));
    }
}
BENCHMARK(BM_BaselineSumAndFill)->Unit(benchmark::kMillisecond);

// A live answer into all four views, then one paint of the whole window.
void BM_LiveAnswerAndPaint(benchmark::State& state)
{
    zvoee::ZVOEEPage window;
    window.updatePlanOutStopItems(reasons());
    window.resize(1920, 1080);
    window.show();
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        window.queryDateOEEDataResult(5, data().rows, data().current, data().history);
        window.render(&image);
    }
}
BENCHMARK(BM_LiveAnswerAndPaint)->Unit(benchmark::kMillisecond);

// The two halves of the above apart.
void BM_LiveAnswerOnly(benchmark::State& state)
{
    zvoee::ZVOEEPage window;
    window.updatePlanOutStopItems(reasons());
    window.resize(1920, 1080);
    window.show();
    for (auto _ : state)
        window.queryDateOEEDataResult(5, data().rows, data().current, data().history);
}
BENCHMARK(BM_LiveAnswerOnly)->Unit(benchmark::kMillisecond);

void BM_PaintOnly(benchmark::State& state)
{
    zvoee::ZVOEEPage window;
    window.updatePlanOutStopItems(reasons());
    window.resize(1920, 1080);
    window.show();
    window.queryDateOEEDataResult(5, data().rows, data().current, data().history);
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    window.render(&image); // the first paint lays the views out
    for (auto _ : state)
        window.render(&image);
}
BENCHMARK(BM_PaintOnly)->Unit(benchmark::kMillisecond);

// Every cell of the tree, every column, as a view asks for it.
void BM_TreeDataSweep(benchmark::State& state)
{
    zvoee::ZVTreeModel model;
    model.load(data().rows, 100.0);
    for (auto _ : state) {
        int cells = 0;
        std::function<void(const QModelIndex&)> sweep = [&](const QModelIndex& parent) {
            for (int r = 0; r < model.rowCount(parent); ++r) {
                for (int c = 0; c < 6; ++c) {
                    benchmark::DoNotOptimize(model.index(r, c, parent).data(Qt::DisplayRole));
                    ++cells;
                }
                sweep(model.index(r, 0, parent));
            }
        };
        sweep(QModelIndex());
        benchmark::DoNotOptimize(cells);
    }
}
BENCHMARK(BM_TreeDataSweep)->Unit(benchmark::kMillisecond);

// The clock's repaint of a loaded window at 3840 x 2160.
void BM_ClockRepaint4K(benchmark::State& state)
{
    zvoee::ZVOEEPage window;
    window.updatePlanOutStopItems(reasons());
    window.resize(3840, 2160);
    window.show();
    window.queryDateOEEDataResult(5, data().rows, data().current, data().history);
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    window.render(&image); // the first paint lays the views out
    for (auto _ : state)
        window.render(&image);
}
BENCHMARK(BM_ClockRepaint4K)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
