// The plan window on the large plan workshop (200 machines, a day of 2000
// plans, numbers as the peer sends them, as text): the start-up load, a
// day switch, a production push with a repaint of the whole window and with
// the paint of what it marked dirty (as the event loop does it), and one
// paint of the plan table's viewport; against a QPainter fill of the same
// area; and the parts of a push and of a repaint apart. Each case also
// reports its slowest single run (max_ms), which is what holds up the GUI
// thread.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <QDockWidget>

#include <algorithm>
#include <cstdlib>

#include "lanpeerseed.h"
#include "planseams.h"
#include "zvplanpage.h"
#include "zvplantable.h"
#include "ui_zvcolorselectdlg.h"
#include "zvcolorselectdlg.h"
#include "zvhistogrampiewidget.h"
#include "zvsvcolorarea.h"

namespace {

struct Day {
    QString date;
    QList<QVariant> rows;
    QStringList dates;
};

const Day& day()
{
    static const Day d = [] {
        Day out;
        const LanPeerSeed seed = LanPeerSeed::planScale(LanPeerSeed(), 200, 5000, 2000);
        out.date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QMap<QString, QString> names;
        for (const mac_info& m : seed.machines)
            names.insert(m.uuid, m.macName);
        QMap<QString, int> produced;
        for (const LanPeerProduction& p : seed.production)
            produced[p.uuid + QLatin1Char('/') + p.fileName] += p.count;
        for (const LanPeerPlan& p : seed.plans) {
            if (!out.dates.contains(p.date))
                out.dates << p.date;
            if (p.date != out.date)
                continue;
            out.rows << QVariant(QVariantList{p.uuid, names.value(p.uuid), p.fileName, QString::number(p.count),
                QString::number(produced.value(p.uuid + QLatin1Char('/') + p.fileName)),
                QString::number(p.notify)});
        }
        return out;
    }();
    return d;
}

struct Window {
    zvplan::ZVPlanPage page;
    QImage image;
    Window()
    {
        zvplan::setNotifier([](const QString&, const QString&) {});
        page.resize(1920, 1080);
        page.show();
        image = QImage(page.size(), QImage::Format_ARGB32_Premultiplied);
    }
};

void reportMax(benchmark::State& state, double maxMs)
{
    state.counters["max_ms"] = maxMs;
}

// A push's times: the median, the slowest and how many took over 16 ms.
void reportPushes(benchmark::State& state, QVector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms.isEmpty() ? 0 : ms.at(ms.size() / 2);
    state.counters["max_ms"] = ms.isEmpty() ? 0 : ms.last();
    state.counters["over_16ms"] = int(std::count_if(ms.cbegin(), ms.cend(), [](double v) { return v > 16; }));
}

// How often the two charts painted (their pies kept, patched or drawn), to
// show that what was timed included their repaint.
int chartPaints(zvplan::ZVPlanPage& page)
{
    int n = 0;
    for (zvplan::ZVHistogramPieWidget* chart : {page.machineChart(), page.fileChart()}) {
        const auto s = chart->pieCacheStats();
        n += s.kept + s.patched + s.drawn;
    }
    return n;
}

// Baseline: a fill of the window's area.
void BM_BaselineFill(benchmark::State& state)
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(image.rect(), QColor(240, 240, 240));
    }
}
BENCHMARK(BM_BaselineFill)->Unit(benchmark::kMillisecond);

// The start-up answer: 2000 rows, marks of a year, then a paint.
void BM_InitLoadAndPaint(benchmark::State& state)
{
    Window w;
    double maxMs = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        w.page.loadPlanInit(QString(), day().dates, day().rows);
        w.page.render(&w.image);
        maxMs = std::max(maxMs, t.nsecsElapsed() / 1e6);
    }
    reportMax(state, maxMs);
}
BENCHMARK(BM_InitLoadAndPaint)->Unit(benchmark::kMillisecond);

// Another day's answer followed by the shown day's, then a paint.
void BM_DaySwitchAndPaint(benchmark::State& state)
{
    Window w;
    w.page.loadPlanInit(QString(), day().dates, day().rows);
    double maxMs = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        w.page.loadDatePlan(day().date, {});
        w.page.loadDatePlan(day().date, day().rows);
        w.page.render(&w.image);
        maxMs = std::max(maxMs, t.nsecsElapsed() / 1e6);
    }
    reportMax(state, maxMs);
}
BENCHMARK(BM_DaySwitchAndPaint)->Unit(benchmark::kMillisecond);

// One production push and the repaint of the whole window; 100 per run.
// Each case reports the median push, the slowest and how many took over
// 16 ms.
void BM_PushAndRepaint(benchmark::State& state)
{
    Window w;
    w.page.loadPlanInit(QString(), day().dates, day().rows);
    w.page.render(&w.image);
    const int paintsBefore = chartPaints(w.page);
    QVector<double> ms;
    QElapsedTimer t;
    int i = 0;
    for (auto _ : state) {
        const QVariantList row = day().rows.at((i * 37) % day().rows.size()).toList();
        ++i;
        t.start();
        w.page.updateMacProcess(day().date, row.at(0).toString(), {{row.at(2).toString(), 1}});
        w.page.render(&w.image);
        ms << t.nsecsElapsed() / 1e6;
    }
    reportPushes(state, ms);
    state.counters["chart_paints"] = chartPaints(w.page) - paintsBefore;
}
BENCHMARK(BM_PushAndRepaint)->Unit(benchmark::kMillisecond)->Iterations(100);

// The same as the window lives it: a push, then the paint of what the push
// marked dirty (changed rows of the table, the charts, the gauge), done by
// the event loop into the window's backing store.
void BM_PushAndUpdate(benchmark::State& state)
{
    Window w;
    w.page.loadPlanInit(QString(), day().dates, day().rows);
    QApplication::processEvents();
    const int paintsBefore = chartPaints(w.page);
    QVector<double> ms;
    QElapsedTimer t;
    int i = 0;
    for (auto _ : state) {
        const QVariantList row = day().rows.at((i * 37) % day().rows.size()).toList();
        ++i;
        t.start();
        w.page.updateMacProcess(day().date, row.at(0).toString(), {{row.at(2).toString(), 1}});
        QApplication::processEvents();
        ms << t.nsecsElapsed() / 1e6;
    }
    reportPushes(state, ms);
    // Both charts repaint on each push (200 here), inside the timed part;
    // the machine pie drawn again where the push changed it, or whole.
    state.counters["chart_paints"] = chartPaints(w.page) - paintsBefore;
    state.counters["machine_pie_patched"] = w.page.machineChart()->pieCacheStats().patched;
    state.counters["machine_pie_drawn"] = w.page.machineChart()->pieCacheStats().drawn;
}
BENCHMARK(BM_PushAndUpdate)->Unit(benchmark::kMillisecond)->Iterations(100);

// The two halves of a push: the model and chart update alone, and a
// repaint of an unchanged window.
void BM_PushOnly(benchmark::State& state)
{
    Window w;
    w.page.loadPlanInit(QString(), day().dates, day().rows);
    w.page.render(&w.image);
    int i = 0;
    for (auto _ : state) {
        const QVariantList row = day().rows.at((i * 37) % day().rows.size()).toList();
        ++i;
        w.page.updateMacProcess(day().date, row.at(0).toString(), {{row.at(2).toString(), 1}});
    }
}
BENCHMARK(BM_PushOnly)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_RepaintOnly(benchmark::State& state)
{
    Window w;
    w.page.loadPlanInit(QString(), day().dates, day().rows);
    w.page.render(&w.image);
    for (auto _ : state)
        w.page.render(&w.image);
}
BENCHMARK(BM_RepaintOnly)->Unit(benchmark::kMillisecond)->Iterations(100);

// Each dock's repaint and the calendar's, in ms (counters named after them).
void BM_RepaintParts(benchmark::State& state)
{
    Window w;
    w.page.loadPlanInit(QString(), day().dates, day().rows);
    w.page.render(&w.image);
    QList<QWidget*> parts;
    for (QDockWidget* d : w.page.findChildren<QDockWidget*>())
        parts << d;
    parts << w.page.centralWidget();
    for (auto _ : state) {
        for (QWidget* p : parts) {
            QElapsedTimer t;
            t.start();
            for (int k = 0; k < 20; ++k)
                p->render(&w.image);
            state.counters[p->objectName().toStdString()] = t.nsecsElapsed() / 20e6;
        }
    }
}
BENCHMARK(BM_RepaintParts)->Unit(benchmark::kMillisecond)->Iterations(1);

// The machine chart (200 machines) in pie and in bar style, in ms: the pie
// repainted unchanged (its kept pixels), and drawn, over pixels that differ
// from the last paint's each time.
void BM_ChartStyles(benchmark::State& state)
{
    Window w;
    w.page.loadPlanInit(QString(), day().dates, day().rows);
    auto* chart = w.page.findChild<zvplan::ZVHistogramPieWidget*>(QStringLiteral("dockWidgetContents_macPlan"));
    QImage img(chart->size(), QImage::Format_ARGB32_Premultiplied);
    QImage other[2] = {img, img};
    other[0].fill(QColor(240, 240, 240));
    other[1].fill(QColor(250, 250, 250));
    for (auto _ : state) {
        for (bool pie : {true, false}) {
            chart->pieStyle = pie;
            QElapsedTimer t;
            t.start();
            for (int k = 0; k < 20; ++k)
                chart->render(&img);
            state.counters[pie ? "pie" : "bar"] = t.nsecsElapsed() / 20e6;
        }
        chart->pieStyle = true;
        QElapsedTimer t;
        t.start();
        for (int k = 0; k < 20; ++k)
            chart->render(&other[k % 2], QPoint(), QRegion(), QWidget::DrawChildren);
        state.counters["pie_drawn"] = t.nsecsElapsed() / 20e6;
    }
    state.counters["items"] = chart->items().size();
}
BENCHMARK(BM_ChartStyles)->Unit(benchmark::kMillisecond)->Iterations(1);

// The machine chart's pie after each of 100 pushes, in ms: drawn again
// where the push changed it (over the same pixels under it as last time),
// then for 100 more pushes drawn whole (over other pixels each time);
// medians and the slowest.
void BM_PieAfterPush(benchmark::State& state)
{
    Window w;
    w.page.loadPlanInit(QString(), day().dates, day().rows);
    auto* chart = w.page.findChild<zvplan::ZVHistogramPieWidget*>(QStringLiteral("dockWidgetContents_macPlan"));
    QImage img(chart->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(240, 240, 240));
    const QImage under = img;
    chart->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    int i = 0;
    auto push = [&] {
        const QVariantList row = day().rows.at((i++ * 37) % day().rows.size()).toList();
        w.page.updateMacProcess(day().date, row.at(0).toString(), {{row.at(2).toString(), 1}});
    };
    QVector<double> changed;
    QVector<double> whole;
    QElapsedTimer t;
    for (auto _ : state) {
        push();
        img = under;
        img.detach();
        t.start();
        chart->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        changed << t.nsecsElapsed() / 1e6;
    }
    QImage other[2] = {under, under};
    other[1].fill(QColor(250, 250, 250));
    for (int k = 0; k < 100; ++k) {
        push();
        other[k % 2].fill(k % 2 ? QColor(250, 250, 250) : QColor(240, 240, 240));
        t.start();
        chart->render(&other[k % 2], QPoint(), QRegion(), QWidget::DrawChildren);
        whole << t.nsecsElapsed() / 1e6;
    }
    std::sort(changed.begin(), changed.end());
    std::sort(whole.begin(), whole.end());
    state.counters["changed_median"] = changed.at(changed.size() / 2);
    state.counters["changed_max"] = changed.last();
    state.counters["whole_median"] = whole.at(whole.size() / 2);
    state.counters["whole_max"] = whole.last();
    state.counters["patched"] = chart->pieCacheStats().patched;
}
BENCHMARK(BM_PieAfterPush)->Unit(benchmark::kMillisecond)->Iterations(100);

// The plan table's viewport alone, against a fill of the same area.
void BM_TableViewportPaint(benchmark::State& state)
{
    Window w;
    w.page.loadPlanInit(QString(), day().dates, day().rows);
    QWidget* viewport = w.page.planTable()->tableView()->viewport();
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    viewport->render(&image);
    for (auto _ : state)
        viewport->render(&image);
    state.counters["pixels"] = viewport->width() * viewport->height();
}
BENCHMARK(BM_TableViewportPaint)->Unit(benchmark::kMillisecond);

void BM_TableViewportFill(benchmark::State& state)
{
    Window w;
    QWidget* viewport = w.page.planTable()->tableView()->viewport();
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(image.rect(), QColor(240, 240, 240));
    }
}
BENCHMARK(BM_TableViewportFill)->Unit(benchmark::kMillisecond);

// The colour dialog: the square's repaint after a marker move and after a
// hue change, against a fill of its 256 x 256 area; and a 100-event drag
// on the hue strip through the whole chain (square, preview, six spin
// boxes, hex field) with a repaint of the dialog after each event.
void BM_ColourSquareFill(benchmark::State& state)
{
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    int i = 0;
    for (auto _ : state)
        image.fill(QColor(i++ & 255, 0, 0));
}
BENCHMARK(BM_ColourSquareFill)->Unit(benchmark::kMicrosecond);

void BM_ColourSquareMarkerMove(benchmark::State& state)
{
    zvplan::ZVSVColorArea square;
    square.resize(256, 256);
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    int i = 0;
    for (auto _ : state) {
        square.setSaturation(i++ & 255);
        square.render(&image);
    }
}
BENCHMARK(BM_ColourSquareMarkerMove)->Unit(benchmark::kMicrosecond);

void BM_ColourSquareHueChange(benchmark::State& state)
{
    zvplan::ZVSVColorArea square;
    square.resize(256, 256);
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    int i = 0;
    for (auto _ : state) {
        square.setHue(i++ % 360);
        square.render(&image);
    }
}
BENCHMARK(BM_ColourSquareHueChange)->Unit(benchmark::kMicrosecond);

void BM_ColourStripDrag(benchmark::State& state)
{
    zvplan::ZVColorSelectDlg dialog;
    dialog.show();
    QWidget* strip = dialog.form()->hColorWidget;
    QImage image(dialog.size(), QImage::Format_ARGB32_Premultiplied);
    dialog.render(&image); // the first paint, as when the dialog opens
    double maxMs = 0;
    int over16 = 0;
    QElapsedTimer t;
    auto send = [&](QEvent::Type type, int y) {
        const QPointF pos(12, y);
        QMouseEvent e(type, pos, strip->mapToGlobal(pos.toPoint()),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(strip, &e);
    };
    for (auto _ : state) {
        send(QEvent::MouseButtonPress, 7);
        for (int k = 0; k < 100; ++k) {
            t.start();
            send(QEvent::MouseMove, 7 + (k * 256) / 100);
            dialog.render(&image);
            const double ms = t.nsecsElapsed() / 1e6;
            maxMs = std::max(maxMs, ms);
            over16 += ms > 16 ? 1 : 0;
        }
    }
    state.counters["max_ms"] = maxMs;
    state.counters["events_over_16ms"] = over16;
}
BENCHMARK(BM_ColourStripDrag)->Unit(benchmark::kMillisecond)->Iterations(5);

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
