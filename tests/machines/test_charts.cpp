// The day page's charts, their label item and the paged chart widget.
#include <gtest/gtest.h>

#include <QGraphicsTextItem>

#include <QApplication>
#include <QGraphicsScene>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVector>
#include <QWheelEvent>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QLegend>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QValueAxis>
#include <QLocale>

#include <array>
#include <climits>
#include <memory>
#include <functional>

#include "dark_palette.h"
#include "dkchartviewitem.h"
#include "zvcharttooltips.h"
#include "system_locale.h"
#include "zvmacchartsupport.h"
#include "zvmacprocess.h"
#include "zvmacprocessabnareachart.h"
#include "zvmacruntime.h"

using namespace QtCharts;

namespace {

// A chart view takes the mouse on its viewport: the view itself ignores
// mouse and wheel events sent to it.
QWidget* mouseTarget(QWidget* w)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(w);
    return area ? area->viewport() : w;
}

void wheel(QWidget* w, QPoint delta)
{
    QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(mouseTarget(w), &e);
}

void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, at, button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(mouseTarget(w), &e);
}

QString day(int hour, int minute = 0)
{
    return QStringLiteral("2024-05-06 %1:%2:00").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

} // namespace

TEST(ChartToolTips, ShowsOnlyStrictlyInsideTheAxisRangeAndKeepsItsBox)
{
    QChart chart;
    auto* x = new QValueAxis;
    auto* y = new QValueAxis;
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    x->setRange(0, 10);
    y->setRange(0, 100);
    auto* tip = new ZVChartToolTips(&chart);
    tip->setText(QStringLiteral("2024-05-06\n08:00:00"));
    EXPECT_EQ(tip->textRect().topLeft().x(), 5 + tip->textRect().left() - 5);
    EXPECT_EQ(tip->rect(), tip->textRect().adjusted(-5, -5, 5, 5));
    const QFontMetrics metrics(QFont(QStringLiteral("Cambria"), 10, 75));
    EXPECT_EQ(tip->textRect(), QRectF(metrics.boundingRect(QRect(0, 0, 150, 150), Qt::AlignLeft, tip->text()).translated(5, 5)));
    EXPECT_GT(tip->textRect().height(), 1.5 * metrics.height()); // two lines high

    const struct {
        bool vertical;
        QPointF anchor;
        bool shown;
    } cases[] = {
        {false, {0, 50}, false},  {false, {10, 50}, false}, {false, {0.01, 50}, true},
        {false, {9.99, 50}, true}, {false, {5, 500}, true},  // y plays no part
        {true, {50, 50}, true},   {true, {5, 100}, false},  {true, {5, 0}, false},
    };
    for (const auto& c : cases) {
        tip->setVertical(c.vertical);
        tip->setAnchor(c.anchor);
        tip->updateGeometry();
        EXPECT_EQ(tip->isVisible(), c.shown) << c.anchor.x() << "," << c.anchor.y() << " " << c.vertical;
    }
    // Long lines are not wrapped.
    const QString wide(60, QLatin1Char('W'));
    tip->setText(wide);
    EXPECT_EQ(tip->rect().width(), metrics.boundingRect(QRect(0, 0, 150, 150), Qt::AlignLeft, wide).width() + 10);
    EXPECT_GT(tip->rect().width(), 160);
}

// The scene files an item under its bounding box and looks it up there. A
// label whose box moved with the axes, unannounced, was filed under one box
// and taken out under another: deleted before the scene next looked, it
// stayed behind in the scene's index and the next paint read freed memory.
// Here its point swings far off the plot and back, with a lookup (as a
// paint makes) after each change, and the label is deleted between a
// change and the next lookup, as clearing a day does between two paints.
TEST(ChartToolTips, BoxFollowsOnlyTheLabelSoTheSceneIndexStaysTrue)
{
    QChartView view;
    view.resize(800, 600);
    QChart* chart = view.chart();
    auto* x = new QValueAxis;
    auto* y = new QValueAxis;
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    x->setRange(0, 100);
    y->setRange(0, 100);
    auto* series = new QLineSeries;
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QGraphicsScene* scene = view.scene();
    const QRectF all(-20000, -20000, 40000, 40000);
    // Enough labels for the index to cut the scene into many pieces.
    for (int i = 0; i < 60; ++i) {
        auto* other = new ZVChartToolTips(chart);
        other->setText(QStringLiteral("%1").arg(i));
        other->setSeries(series);
        other->setAnchor(QPointF(1 + (i % 10) * 10, 5 + (i / 10) * 15));
        other->updateGeometry();
    }
    auto* tip = new ZVChartToolTips(chart);
    tip->setText(QStringLiteral("08:00:00"));
    tip->setSeries(series);
    tip->setOffset(QPointF(-30, 0));
    tip->setAnchor(QPointF(50, 50));
    tip->updateGeometry();
    scene->items(all);
    const QRectF box = tip->boundingRect();

    // The value axis shrinks: the label's point now maps far above the plot.
    y->setRange(0, 1);
    tip->setText(QStringLiteral("08:00:00"));
    scene->items(all);
    // Its text set anew, the label's box is still the text's: what the axes
    // do to its point does not stretch it.
    EXPECT_EQ(tip->boundingRect(), box);
    y->setRange(0, 100);
    tip->setText(QStringLiteral("08:00:00"));
    delete tip;
    // While the box followed the point, this lookup met the deleted label
    // in the index and read freed memory (a crash under the address
    // sanitizer).
    const QList<QGraphicsItem*> found = scene->items(all);
    EXPECT_FALSE(found.contains(tip));
    view.grab();
}

TEST(ChartViewItem, DoublingRuleAndBarUpdates)
{
    EXPECT_EQ(DKChartViewItem::grownMax(1, 0), 1);
    EXPECT_EQ(DKChartViewItem::grownMax(1, 5), 8);
    EXPECT_EQ(DKChartViewItem::grownMax(1, 8), 16);
    EXPECT_EQ(DKChartViewItem::grownMax(0, 0), 1);
    EXPECT_EQ(DKChartViewItem::grownMax(1, 1 << 30), INT_MAX); // ends, and saturates
    EXPECT_EQ(DKChartViewItem::grownMax(1, INT_MAX), INT_MAX);

    DKChartViewItem item;
    item.setChartType(2);
    item.setChartType(0);
    EXPECT_EQ(item.chartType(), 2);
    item.setChartData({5});
    EXPECT_EQ(item.maxValue(), 8);
    item.setChartData({0, 0});
    item.setMaxValue(4);
    item.updateBarSet(0, {-1, 7});
    EXPECT_EQ(item.value(0, 0), 0);
    EXPECT_EQ(item.value(0, 1), 7);
    EXPECT_EQ(item.maxValue(), 14);
    item.setMaxValue(8);
    item.updateBarSet(0, {-1, 7});
    EXPECT_EQ(item.maxValue(), 8);
    item.updateBarSet(0, {3}); // fewer values than bars
    EXPECT_EQ(item.value(0, 0), 0);
    item.updateBarSet(0, {INT_MAX, -1});
    EXPECT_EQ(item.maxValue(), INT_MAX);
    EXPECT_EQ(item.value(0, 5), -1.0);
    item.resizeBarSet(0, 2);
    EXPECT_EQ(item.value(0, 0), INT_MAX); // right size: kept
    item.resizeBarSet(0, 3);
    EXPECT_EQ(item.barCount(), 3);
    EXPECT_EQ(item.value(0, 0), 0);
    item.setCategories({"a", "b", "c"});
    item.setCategory(1, "x");
    EXPECT_EQ(item.categoryIndex("x"), 1);
    EXPECT_EQ(item.categoryIndex("b"), -1);
    item.resetChart();
    EXPECT_EQ(item.barCount(), 1);
    EXPECT_EQ(item.maxValue(), 1);

    DKChartViewItem pie;
    pie.setChartType(3);
    EXPECT_EQ(pie.maxValue(), 100);
    pie.setChartData({30});
    EXPECT_TRUE(pie.chart()->series().isEmpty());
    pie.setChartData({30, 70});
    ASSERT_EQ(pie.pieSliceCount(), 2);
    EXPECT_EQ(pie.color(0), QColor(Qt::green));
    EXPECT_EQ(pie.color(1), QColor(Qt::red));
    pie.setPieSliceValue(0, 150);
    EXPECT_EQ(pie.value(0, 0), 30);

    DKChartViewItem named;
    named.setChartType(4);
    named.setChartData({1, 2, 3});
    ASSERT_EQ(named.pieSliceCount(), 1);
    EXPECT_EQ(named.color(0), QColor(Qt::gray));
    named.addPieSlice(5, "A");
    EXPECT_EQ(named.categoryIndex("A"), 1);
    named.clearPieSlices();
    named.addPieSlice(5, "B");
    EXPECT_EQ(named.categoryIndex("B"), 0);
}

// Every text colour a chart takes from its theme: title, legend, axes and
// bar labels.
static std::vector<QColor> chartTextColours(QChart* chart)
{
    std::vector<QColor> colours{chart->titleBrush().color(), chart->legend()->labelColor()};
    for (QAbstractAxis* axis : chart->axes()) {
        colours.push_back(axis->labelsColor());
        colours.push_back(axis->titleBrush().color());
    }
    for (QAbstractSeries* series : chart->series())
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(series))
            for (QBarSet* set : bars->barSets())
                colours.push_back(set->labelColor());
    return colours;
}

TEST(ChartViewItem, ChartTextsStandOutFromThePageUnderLightAndDarkSchemes)
{
    // The charts hide their own background: their texts sit on the page's
    // colour, which a dark desktop scheme makes dark.
    for (bool dark : {false, true}) {
        std::unique_ptr<DarkPaletteScope> scheme(dark ? new DarkPaletteScope : nullptr);
        std::vector<std::unique_ptr<QChartView>> views;
        for (int type : {DKChartViewItem::HorizontalBar, DKChartViewItem::VerticalBar, DKChartViewItem::NamedPie}) {
            DKChartViewItem item;
            item.setChartType(type);
            item.setChartTitle(QStringLiteral("title"));
            item.setLegendVisible(true);
            item.setChartData({3, 5});
            if (type == DKChartViewItem::NamedPie)
                item.addPieSlice(5, QStringLiteral("A"));
            else
                item.setCategories({QStringLiteral("a"), QStringLiteral("b")});
            const QColor page = item.palette().color(QPalette::Window);
            for (const QColor& text : chartTextColours(item.chart()))
                EXPECT_GT(std::abs(qGray(text.rgb()) - qGray(page.rgb())), 100) << dark << " " << type;
        }
        views.emplace_back(new ZVMacProcess);
        views.emplace_back(new ZVMacRuntime);
        views.emplace_back(new ZVMacProcessAbnAreaChart);
        for (const auto& view : views) {
            const QColor page = view->palette().color(QPalette::Window);
            for (const QColor& text : chartTextColours(view->chart()))
                EXPECT_GT(std::abs(qGray(text.rgb()) - qGray(page.rgb())), 100)
                    << dark << " " << view->metaObject()->className();
        }
    }
}

TEST(ChartViewItem, PagingRowSelectsAndAnnouncesPages)
{
    DKChartViewItem item;
    EXPECT_FALSE(item.isPageBtnVisible());
    QSignalSpy spy(&item, &DKChartViewItem::sPageChanged);
    auto* previous = item.findChild<QWidget*>("btnPrevious");
    auto* next = item.findChild<QWidget*>("btnNext");
    item.setPageCount(3);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
    EXPECT_EQ(spy.at(0).at(1).value<DKChartViewItem*>(), &item);
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    item.on_btnNext_clicked();
    item.on_btnNext_clicked();
    item.on_btnNext_clicked(); // past the last page: nothing
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 2);
    EXPECT_EQ(spy.at(2).at(0).toInt(), 3);
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    item.on_btnPrevious_clicked();
    EXPECT_EQ(spy.last().at(0).toInt(), 2);
    spy.clear();
    item.setPageCount(0);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(next->isEnabled());
}

TEST(MacProcess, WindowOfTheLatestRecordsAndPaging)
{
    ZVMacProcess chart;
    chart.resize(800, 400);
    chart.showLatest(); // no records: nothing to page to
    EXPECT_TRUE(chart.scrollBar()->isHidden());

    for (int i = 0; i < 5; ++i)
        chart.addProcess("F", day(8 + i), 1, 60);
    chart.showLatest();
    EXPECT_TRUE(chart.scrollBar()->isHidden());
    chart.addProcess("F", day(13), 1, 60);
    chart.showLatest();
    EXPECT_FALSE(chart.scrollBar()->isHidden());
    EXPECT_EQ(chart.scrollBar()->maximum(), 5);
    EXPECT_EQ(chart.scrollBar()->value(), 5);

    chart.clearChart();
    EXPECT_TRUE(chart.tips().isEmpty());
    // Ten records, added out of time order.
    for (int i = 9; i >= 0; --i)
        chart.addProcess(QStringLiteral("F%1").arg(i % 2), day(8 + i), 1, 3600 + i);
    chart.showLatest();
    EXPECT_EQ(chart.xAxis()->min(), 30);
    EXPECT_EQ(chart.xAxis()->max(), 63);
    EXPECT_EQ(chart.windowFirst(), 5);
    EXPECT_EQ(chart.windowLast(), 11);
    // Records 3 to 9 have bars: 4 upper points each, labels for each.
    EXPECT_EQ(chart.barSeries()->count(), 7 * 4);
    EXPECT_EQ(chart.barSeries()->at(0).x(), 6 * 3 + 1);
    EXPECT_EQ(chart.tips().size(), 7 * 4);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(chart.records().at(i)->index, i);
    // A scroll-bar step to 5 or less shows 0 to the width; a jump to the
    // minimum does nothing; a position past the records names none.
    chart.scrollBarAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(chart.xAxis()->min(), 30);
    chart.scrollBar()->setSliderPosition(4); // a move
    EXPECT_EQ(chart.xAxis()->min(), 0);
    EXPECT_EQ(chart.xAxis()->max(), 33);
    chart.scrollBarValueChanged(42);
    EXPECT_EQ(chart.xAxis()->min(), 0);
}

TEST(MacProcess, RunningTotalsAxesAndDurationLabels)
{
    ZVMacProcess chart;
    chart.resize(800, 400);
    chart.addProcess("A", day(8), 4, 3725);      // 01:02:05
    chart.addProcess("A", day(9), 6, 25 * 3600); // wraps: 01:00:00
    chart.addProcess("B", "not a time", 2, 10);
    chart.showLatest();
    ASSERT_EQ(chart.records().size(), 3);
    QMap<int, const ProcessRecord*> byTotal; // running totals: 4, 10 (A) and 2 (B)
    for (const ProcessRecord* r : chart.records())
        byTotal.insert(r->count, r);
    ASSERT_EQ(byTotal.keys(), (QList<int>{2, 4, 10}));
    EXPECT_FALSE(byTotal[2]->beginTime.isValid());
    EXPECT_EQ(byTotal[2]->seconds, 0);
    EXPECT_EQ(byTotal[2]->beginTip->text(), "\n");
    EXPECT_EQ(byTotal[4]->timeTip->text(), "01:02:05");
    EXPECT_EQ(byTotal[10]->timeTip->text(), "01:00:00");
    EXPECT_EQ(chart.countAxis()->max(), 30); // three times A's total of 10
    EXPECT_EQ(chart.durationAxis()->max(), 25 * 3600 + 5);

    // One record: both stops, so wheel turns and keys do nothing.
    chart.clearChart();
    chart.addProcess("A", day(8), 1, 60);
    chart.showLatest();
    EXPECT_EQ(chart.xAxis()->min(), -24);
    EXPECT_EQ(chart.xAxis()->max(), 9);
    wheel(&chart, QPoint(0, 120));
    wheel(&chart, QPoint(0, -120));
    wheel(&chart, QPoint(0, 0));
    EXPECT_EQ(chart.xAxis()->min(), -24);
}

// Shown, a duration label never runs into (or stands against) the count
// and file name above its bar, nor the begin and end times under the bars,
// wherever its point lies against the bar's top: for each duration the
// second record's point sweeps from the axis (a short run beside a long
// one) to far over its bar's top (the first record's 1000 s fix the
// duration axis).
TEST(MacProcess, DurationLabelsKeepClearOfCountLabels)
{
    ZVMacProcess chart;
    chart.resize(900, 400);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    const double air = QFontMetricsF(ZVChartToolTips::defaultFont()).horizontalAdvance(QLatin1Char(' '));
    const auto textOf = [](const ZVChartToolTips* tip) { return tip->mapRectToScene(tip->textRect()); };
    const auto where = [&textOf](const ZVChartToolTips* tip) {
        const QRectF r = textOf(tip);
        return QStringLiteral("\"%1\" at %2,%3 %4x%5")
            .arg(tip->text())
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height())
            .toStdString();
    };
    QList<int> durations{1, 5, 10, 20};
    for (int seconds = 0; seconds <= 1000; seconds += 25)
        durations << seconds;
    for (int seconds : durations) {
        SCOPED_TRACE(seconds);
        chart.clearChart();
        chart.addProcess("LONG-FILE-NAME.dst", day(8), 1, 1000);
        chart.addProcess("B.dst", day(9), 1, seconds);
        chart.showLatest();
        QTRY_VERIFY(chart.chart()->plotArea().width() > 100);
        for (const ProcessRecord* r : chart.records()) {
            ASSERT_TRUE(r->timeTip && r->countTip);
            ASSERT_TRUE(r->timeTip->isVisible() && r->countTip->isVisible());
            const QRectF time = textOf(r->timeTip);
            // Nor stands against them: texts that touch read as one ("00:50:0020").
            for (const ProcessRecord* o : chart.records())
                for (const ZVChartToolTips* other : {o->countTip, o->beginTip, o->endTip})
                    EXPECT_FALSE(other->isVisible() && time.intersects(textOf(other).adjusted(-air, 0, air, 0)))
                        << r->fileName.toStdString() << ": " << where(r->timeTip) << " and " << where(other);
        }
    }
}

// Paints the shown chart whole, makes the change, and lets the window's
// update request go ahead of the scene's own processing, as it can in the
// event loop of the running program; the window's stored pixels must then
// equal what a full repaint leaves there.
namespace {

template <typename Chart>
void expectWholeRedraw(Chart& chart, const std::function<void()>& change)
{
    const auto stored = [&] { return chart.screen()->grabWindow(chart.winId()).toImage(); };
    chart.viewport()->repaint();
    QCoreApplication::processEvents();
    change();
    QCoreApplication::sendPostedEvents(&chart, QEvent::UpdateRequest);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QImage shown = stored();
    chart.viewport()->repaint();
    EXPECT_TRUE(shown == stored());
}

} // namespace

// A new day, a live push or a scroll redraws the timeline, and the
// window's repaint may come before the scene has gone through the changed
// items (the strip under the scroll bar, hidden or moved, is painted
// first): the scene then files the bars and the line under their new
// places only, and their old ones must not stay in the window's pixels.
// After each change the window's backing store must equal what a full
// repaint leaves there.
TEST(MacProcess, RedrawLeavesNoOldBarsOnScreen)
{
    const auto newDay = [](ZVMacProcess& chart, int records) {
        chart.clearChart();
        for (int i = 0; i < records; ++i)
            chart.addProcess("T1001.dst", day(8 + i, 20), 40, 3000);
        chart.showLatest();
    };
    const struct {
        const char* name;
        std::function<void(ZVMacProcess&)> change;
    } steps[] = {
        {"to a day of one record", [&](ZVMacProcess& c) { newDay(c, 1); }},
        {"to a day without records", [&](ZVMacProcess& c) { newDay(c, 0); }},
        {"to a day of as many records", [&](ZVMacProcess& c) { newDay(c, 9); }},
        {"a live push", [](ZVMacProcess& c) { c.addProcess("A01.xsd", day(18), 1, 30); c.showLatest(); }},
        {"a scroll to the first records", [](ZVMacProcess& c) { c.scrollBar()->setSliderPosition(0); }},
    };
    ZVMacProcess chart;
    chart.resize(1300, 360);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Today: nine records, their window scrolled to the latest.
        chart.clearChart();
        for (int i = 0; i < 9; ++i)
            chart.addProcess("A01.xsd", day(8 + i), 1, 30);
        chart.showLatest();
        expectWholeRedraw(chart, [&] { step.change(chart); });
    }
}

// The run-time chart redraws alike on a new day and a scroll.
TEST(MacRuntime, RedrawLeavesNoOldBarsOnScreen)
{
    const struct {
        const char* name;
        std::function<void(ZVMacRuntime&)> change;
    } steps[] = {
        {"to a day of one period", [](ZVMacRuntime& c) { c.clearChart(); c.setRuntimeData({{day(9), 600}}); }},
        {"a scroll to the first periods", [](ZVMacRuntime& c) { c.scrollBar()->setSliderPosition(0); }},
    };
    ZVMacRuntime chart;
    chart.resize(700, 360);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        chart.clearChart();
        QMap<QString, int> periods;
        for (int i = 0; i < 10; ++i)
            periods.insert(day(1 + i), 600 + 300 * i);
        chart.setRuntimeData(periods);
        expectWholeRedraw(chart, [&] { step.change(chart); });
    }
}

TEST(MacRuntime, PeriodsPagingAndDurationTexts)
{
    ZVMacRuntime chart;
    chart.resize(600, 400);
    chart.setRuntimeData({}); // no period: nothing happens
    EXPECT_TRUE(chart.periods().isEmpty());

    chart.setRuntimeData({{day(8), 1000}});
    EXPECT_EQ(chart.xAxis()->min(), -12);
    EXPECT_EQ(chart.xAxis()->max(), 5);
    EXPECT_TRUE(chart.scrollBar()->isHidden());
    chart.setRuntimeData({{day(9), 1050}});
    EXPECT_EQ(chart.yAxis()->max(), 1100);
    chart.setRuntimeData({{day(9), 1200}}); // same period, longer
    EXPECT_EQ(chart.periods().size(), 2);
    EXPECT_EQ(chart.yAxis()->max(), 1300);

    const struct {
        int seconds;
        const char* text;
    } texts[] = {{86399, "23:59:59"}, {86400, "24:00:00"}, {86400 + 3661, "01:01:01(+1)"}, {2 * 86400 + 7200, "02:00:00(+2)"}};
    chart.clearChart();
    QMap<QString, int> map;
    int hour = 1;
    for (const auto& t : texts)
        map.insert(day(hour++), t.seconds);
    chart.setRuntimeData(map);
    ASSERT_EQ(chart.periods().size(), 4);
    for (int i = 1; i < 4; ++i) // the window shows periods 1 to 3
        EXPECT_EQ(chart.periods().at(i)->durationTip->text(), QLatin1String(texts[i].text));
    EXPECT_FALSE(chart.scrollBar()->isHidden());
    EXPECT_EQ(chart.scrollBar()->maximum(), 3);
    chart.scrollBarValueChanged(1);
    EXPECT_EQ(chart.xAxis()->min(), 0);
    EXPECT_EQ(chart.periods().at(0)->durationTip->text(), "23:59:59");

    // An earlier key set later goes behind the others.
    chart.setRuntimeData({{"2024-05-06 00:00:00", 60}});
    EXPECT_EQ(chart.periods().last()->index, 4);
    EXPECT_EQ(chart.periods().last()->startTime.time(), QTime(0, 0));
}

// With the day page's splitter dragged to an end the run-time chart is a
// few dozen pixels wide: the start and end times at the bars' feet, and the
// durations over them, must not be written over one another. A wide chart
// shows them all.
TEST(MacRuntime, NarrowChartKeepsItsTimeLabelsApart)
{
    ZVMacRuntime chart;
    chart.setRuntimeData({{day(7, 55), 34500}, {day(18), 3600}, {day(20), 1800}});
    for (int width : {900, 300, 120, 50}) {
        SCOPED_TRACE(width);
        chart.resize(width, 400);
        chart.show();
        QApplication::processEvents();
        QList<QRectF> feet, tops;
        int hidden = 0;
        for (const RuntimeItem* r : chart.periods()) {
            for (ZVChartToolTips* tip : {r->startTip, r->endTip, r->durationTip}) {
                if (!tip->isVisible()) {
                    ++hidden;
                    continue;
                }
                (tip == r->durationTip ? tops : feet) << tip->mapRectToScene(tip->textRect());
            }
        }
        // The end times may stand a line below the start times.
        for (int i = 0; i < feet.size(); ++i)
            for (int j = i + 1; j < feet.size(); ++j)
                EXPECT_FALSE(feet.at(i).intersects(feet.at(j))) << i << " " << j;
        for (int i = 0; i + 1 < tops.size(); ++i)
            EXPECT_LE(tops.at(i).right(), tops.at(i + 1).left()) << i;
        if (width == 900) {
            EXPECT_EQ(hidden, 0);
        }
        EXPECT_FALSE(feet.isEmpty());
    }
}

// The day's last bar ends the day: where its end time would meet its start
// time under a narrow bar, the end time stands a line lower, clear of it
// and inside the chart, rather than being left out.
TEST(MacRuntime, LastBarKeepsItsEndTime)
{
    for (int width : {300, 340, 380}) {
        SCOPED_TRACE(width);
        ZVMacRuntime chart;
        chart.resize(width, 400);
        chart.show();
        QApplication::processEvents();
        chart.setRuntimeData({{day(7, 55), 30000}, {day(17, 0), 1800}});
        QApplication::processEvents();
        const RuntimeItem* last = chart.periods().last();
        ASSERT_TRUE(last->startTip->isVisible());
        ASSERT_TRUE(last->endTip->isVisible());
        const QRectF start = last->startTip->mapRectToScene(last->startTip->textRect());
        const QRectF end = last->endTip->mapRectToScene(last->endTip->textRect());
        EXPECT_FALSE(end.intersects(start));
        EXPECT_TRUE(QRectF(QPointF(0, 0), chart.chart()->size()).contains(end));
    }
}

// The chart's title is centred over the plot; the duration figure sits
// above its bar. With two periods the first, tall bar stands under the
// title: its figure must start below the title's box, not on it. Scrolled
// away from the title the axis has its plain 100 s of headroom again.
TEST(MacRuntime, TallBarsDurationStaysClearOfTheTitle)
{
    const QString title = QStringLiteral("运行时长");
    const struct {
        int width;
        int height;
    } sizes[] = {{900, 300}, {900, 420}, {1366, 300}, {1366, 420}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width).arg(size.height).toStdString());
        ZVMacRuntime chart;
        chart.resize(size.width, size.height);
        chart.show();
        QApplication::processEvents();
        chart.setRuntimeData({{day(7, 55), 34500}, {day(17, 40), 30}});
        QApplication::processEvents();

        QRectF titleBox;
        for (QGraphicsItem* item : chart.scene()->items()) {
            auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item);
            if (text && text->isVisible() && text->toPlainText() == title)
                titleBox = text->sceneBoundingRect();
        }
        ASSERT_FALSE(titleBox.isNull());
        ZVChartToolTips* tall = chart.periods().first()->durationTip;
        ASSERT_TRUE(tall->isVisible());
        const QRectF figure = tall->mapRectToScene(tall->textRect());
        // The case at hand: the figure shares the title's columns.
        EXPECT_LT(figure.left(), titleBox.right());
        EXPECT_GT(figure.right(), titleBox.left());
        EXPECT_FALSE(figure.intersects(titleBox)) << figure.top() << " " << titleBox.bottom();
        // Just below the title, still over its bar: the bar is lowered no
        // more than it takes.
        EXPECT_LT(figure.top(), titleBox.bottom() + 4);
        const QPointF barTop =
            chart.chart()->mapToScene(chart.chart()->mapToPosition(QPointF(2.5, 34500), chart.barSeries()));
        EXPECT_LT(figure.top(), barTop.y());

        // Paged to the start the tall bar stands left of the title: the
        // plain axis again.
        chart.scrollBarValueChanged(0);
        QApplication::processEvents();
        EXPECT_EQ(chart.yAxis()->max(), 34600);
    }
}

namespace {

// Both timelines with ten slots each, paged to the latest.
struct TenSlotTimelines {
    ZVMacProcess process;
    ZVMacRuntime runtime;

    TenSlotTimelines()
    {
        for (int i = 0; i < 10; ++i)
            process.addProcess("F", day(8 + i), 1, 60);
        process.showLatest();
        QMap<QString, int> periods;
        for (int i = 0; i < 10; ++i)
            periods.insert(day(1 + i), 600);
        runtime.setRuntimeData(periods);
    }
    std::array<ZVMacPagedChart*, 2> both() { return {&process, &runtime}; }
    static bool shown(ZVMacPagedChart* chart)
    {
        chart->resize(800, 400);
        chart->show();
        return QTest::qWaitForWindowExposed(chart);
    }
};

} // namespace

// Both timelines page alike: the wheel and the arrow keys scroll back and
// forth within the stops, a wheel turn with no single direction does
// nothing, a drag scrolls, and a right click brings back the range shown
// before the first scroll.
TEST(PagedCharts, WheelKeysDragStopsAndRightClick)
{
    TenSlotTimelines timelines;
    for (ZVMacPagedChart* chart : timelines.both()) {
        SCOPED_TRACE(chart->metaObject()->className());
        ASSERT_TRUE(timelines.shown(chart));
        QValueAxis* x = chart->xAxis();
        const double min0 = x->min();
        const double width = x->max() - x->min();

        wheel(chart, QPoint(0, 0));
        wheel(chart, QPoint(120, 120));
        EXPECT_EQ(x->min(), min0);

        wheel(chart, QPoint(0, 120)); // back
        const double back = x->min();
        EXPECT_LT(back, min0);
        EXPECT_NEAR(x->max() - x->min(), width, 1e-9);
        EXPECT_EQ(chart->scrollBar()->value(), qMin(int(x->max() / 6), chart->scrollBar()->maximum()));
        QTest::keyClick(chart, Qt::Key_Left);
        EXPECT_LT(x->min(), back);
        QTest::keyClick(chart, Qt::Key_Right);
        EXPECT_NEAR(x->min(), back, 1e-9);

        // A drag to the right goes back too; released, a move drags nothing.
        mouse(chart, QEvent::MouseButtonPress, QPoint(400, 200), Qt::LeftButton, Qt::LeftButton);
        mouse(chart, QEvent::MouseMove, QPoint(460, 200), Qt::NoButton, Qt::LeftButton);
        const double dragged = x->min();
        EXPECT_LT(dragged, back);
        mouse(chart, QEvent::MouseButtonRelease, QPoint(460, 200), Qt::LeftButton, Qt::NoButton);
        mouse(chart, QEvent::MouseMove, QPoint(520, 200), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(x->min(), dragged);

        mouse(chart, QEvent::MouseButtonPress, QPoint(400, 200), Qt::RightButton, Qt::RightButton);
        mouse(chart, QEvent::MouseButtonRelease, QPoint(400, 200), Qt::RightButton, Qt::NoButton);
        EXPECT_EQ(x->min(), min0);
        EXPECT_NEAR(x->max() - x->min(), width, 1e-9);

        // Back to the first slot and no further; forward to the last.
        for (int i = 0; i < 100 && x->min() >= 1; ++i)
            wheel(chart, QPoint(0, 120));
        const double left = x->min();
        EXPECT_LT(left, 1);
        wheel(chart, QPoint(0, 120));
        QTest::keyClick(chart, Qt::Key_Left);
        EXPECT_EQ(x->min(), left);
        const double lastEnd = 6.0 * 9 + 5;
        for (int i = 0; i < 100 && x->max() <= lastEnd; ++i)
            wheel(chart, QPoint(0, -120));
        const double right = x->max();
        EXPECT_GT(right, lastEnd);
        wheel(chart, QPoint(-120, 0));
        QTest::keyClick(chart, Qt::Key_Right);
        EXPECT_EQ(x->max(), right);
        chart->hide();
    }
}

// Touchpads and fine wheels send parts of a notch, many per swipe: together
// they scroll as far as the notches they add up to, not a whole step each.
// A free-spinning wheel's huge turn in one event scrolls one step.
TEST(PagedCharts, PartsOfNotchesScrollTheirPart)
{
    TenSlotTimelines timelines;
    for (ZVMacPagedChart* chart : timelines.both()) {
        SCOPED_TRACE(chart->metaObject()->className());
        ASSERT_TRUE(timelines.shown(chart));
        QValueAxis* x = chart->xAxis();
        double before = x->min();
        wheel(chart, QPoint(0, 120));
        const double notch = before - x->min();
        ASSERT_GT(notch, 0);

        struct Case {
            const char* what;
            QVector<QPoint> deltas;
            double notches; // back, negative forward
        } const cases[] = {
            {"touchpad, 8 x 15 up", QVector<QPoint>(8, QPoint(0, 15)), 1},
            {"high-resolution wheel, 2 x 30 up", QVector<QPoint>(2, QPoint(0, 30)), 0.5},
            {"touchpad, 8 x 15 down", QVector<QPoint>(8, QPoint(0, -15)), -1},
            {"horizontal touchpad, 8 x 15 right", QVector<QPoint>(8, QPoint(15, 0)), 1},
            {"fifty notches in one event", {QPoint(0, 120 * 50)}, 1},
            {"phases only", {QPoint(0, 0), QPoint(0, 0)}, 0},
        };
        for (const Case& c : cases) {
            before = x->min();
            for (const QPoint& d : c.deltas)
                wheel(chart, d);
            EXPECT_NEAR(before - x->min(), c.notches * notch, 1e-6) << c.what;
        }
        chart->hide();
    }
}

TEST(AreaChart, SharesStackInArrivalOrder)
{
    ZVMacProcessAbnAreaChart chart;
    chart.resize(600, 400);
    EXPECT_EQ(ZVMacProcessAbnAreaChart::share(1, 100), 2);
    EXPECT_EQ(ZVMacProcessAbnAreaChart::share(99, 100), 99);
    EXPECT_EQ(ZVMacProcessAbnAreaChart::share(INT_MAX, INT_MAX), 100); // no overflow

    chart.addSeriesValue(0, "K", 5);
    const SeriesBucket* k = chart.column(0).bucketMap.value("K");
    ASSERT_TRUE(k);
    EXPECT_EQ(k->upperSeries->at(1), QPointF(1, 100));
    EXPECT_EQ(k->tip->text(), "K(5)");
    EXPECT_EQ(k->tip->offset(), QPointF(0, -20));
    EXPECT_EQ(chart.column(0).totalTip->text(), "5");

    chart.addSeriesValue(2, "a", 1);
    chart.addSeriesValue(2, "b", 99);
    const SeriesBucket* a = chart.column(2).bucketMap.value("a");
    const SeriesBucket* b = chart.column(2).bucketMap.value("b");
    EXPECT_EQ(a->upperSeries->at(0).y(), 0);
    EXPECT_EQ(a->upperSeries->at(1).y(), 2);
    EXPECT_EQ(b->upperSeries->at(0).y(), 2);
    EXPECT_EQ(b->upperSeries->at(1).y(), 101);

    chart.addSeriesValue(5, "t", 90000); // column 1, a time
    EXPECT_EQ(chart.column(1).totalTip->text(), "01:00:00");
    EXPECT_EQ(chart.column(1).bucketMap.value("t")->tip->text(), "t\n01:00:00");

    for (int i = 0; i < 60; ++i)
        chart.addSeriesValue(3, QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')), 7);
    const SeriesBucket* last = chart.column(3).bucketMap.value("k59");
    EXPECT_EQ(last->upperSeries->at(1).y(), 120);
    const QColor first = chart.column(3).bucketMap.value("k00")->areaSeries->color();
    EXPECT_EQ(chart.column(3).bucketMap.value("k14")->areaSeries->color(), first);

    // Clearing hides every segment and label; the next day's keys take the
    // segments over in order, so the chart does not grow with refreshes.
    const auto visibleSeries = [&] {
        int n = 0;
        for (const QAbstractSeries* series : chart.chart()->series())
            n += series->isVisible();
        return n;
    };
    const int before = chart.chart()->series().size();
    EXPECT_EQ(before, 1 + 1 + 2 + 60);
    const SeriesBucket* firstOfColumn3 = chart.column(3).bucketMap.value("k00");
    chart.clearChart();
    EXPECT_EQ(visibleSeries(), 0);
    EXPECT_TRUE(chart.tips().isEmpty());
    EXPECT_TRUE(chart.column(3).bucketMap.isEmpty());
    EXPECT_EQ(chart.column(3).total, 0);
    chart.addSeriesValue(3, "new", 0); // a first value of 0 draws nothing
    const SeriesBucket* fresh = chart.column(3).bucketMap.value("new");
    EXPECT_EQ(fresh, firstOfColumn3);
    EXPECT_EQ(fresh->index, 0);
    EXPECT_EQ(fresh->upperSeries->count(), 0);
    EXPECT_EQ(fresh->tip->text(), QString());
    EXPECT_EQ(visibleSeries(), 1);

    for (int round = 0; round < 3; ++round) {
        chart.clearChart();
        QVector<QPair<QString, int>> day;
        for (int i = 0; i < 61; ++i) // one key more than ever before
            day.append({QStringLiteral("d%1").arg(i), 1});
        chart.addSeriesValues(3, day);
    }
    EXPECT_EQ(chart.chart()->series().size(), before + 1);
    EXPECT_EQ(visibleSeries(), 61);
    EXPECT_EQ(chart.column(3).bucketMap.value("d60")->index, 60);
    EXPECT_EQ(chart.column(3).bucketMap.value("d60")->tip->text(), "d60\n00:00:01");
    EXPECT_EQ(chart.column(3).total, 61);
}

// Shown, the key labels fit the room the chart has: each in the gap
// beside its column, the labels of a column clear of each other and of the
// chart's top, long names shortened while the value stays whole. Where the
// view is too narrow for them, the chart grows wider and scrolls.
TEST(AreaChart, KeyLabelsFitBesideTheirColumns)
{
    ZVMacProcessAbnAreaChart chart;
    chart.resize(650, 300);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    const QStringList names{"Waiting for template", "Other", "Thread throw", "Left the post", "Material change",
                            "Thread ball", "A rather long reason name for a stop", "Z"};
    QVector<QPair<QString, int>> stops, seconds;
    for (int i = 0; i < names.size(); ++i) {
        stops.append({names.at(i), 1});
        seconds.append({names.at(i), 600 + 60 * i});
    }
    chart.addSeriesValues(2, stops);
    chart.addSeriesValues(3, seconds);
    QTRY_VERIFY(chart.chart()->plotArea().width() > 100);
    QCoreApplication::processEvents();

    const QRectF plot = chart.chart()->plotArea();
    const double unit = plot.width() / chart.xAxis()->max();
    const double wide = chart.chart()->size().width();
    EXPECT_GT(wide, chart.viewport()->width());
    EXPECT_EQ(wide, chart.neededWidth());
    EXPECT_LT(chart.viewport()->height(), chart.height()); // a scroll bar below
    EXPECT_EQ(chart.chart()->size().height(), chart.viewport()->height());
    EXPECT_EQ(chart.sceneRect().width(), wide);
    for (int c : {2, 3}) {
        SCOPED_TRACE(c);
        const double gapLeft = plot.left() + (3 * c + 2) * unit;
        const double gapRight = c == 2 ? plot.left() + (3 * c + 4) * unit : wide;
        QList<QRectF> placed;
        for (const QString& name : names) {
            const ZVChartToolTips* tip = chart.column(c).bucketMap.value(name)->tip;
            ASSERT_TRUE(tip->isVisible()) << name.toStdString();
            const QRectF r = tip->mapRectToScene(QRectF(tip->textRect()));
            EXPECT_GE(r.left(), gapLeft - 1) << name.toStdString();
            EXPECT_LE(r.right(), gapRight + 1) << name.toStdString();
            EXPECT_GE(r.top(), 0) << name.toStdString();
            for (const QRectF& other : qAsConst(placed))
                EXPECT_FALSE(r.intersects(other.adjusted(0, 1, 0, -1))) << name.toStdString();
            placed.append(r);
            const QString text = tip->text();
            if (c == 2)
                EXPECT_TRUE(text.endsWith("(1)")) << text.toStdString();
            else
                EXPECT_TRUE(text.endsWith(zvmac::timeOfDay(600 + 60 * names.indexOf(name)))) << text.toStdString();
        }
    }
    // Names up to a score of characters or so stay whole: every stop
    // reason of the program's own, in English too.
    EXPECT_EQ(chart.column(2).bucketMap.value("Z")->tip->text(), "Z(1)");
    EXPECT_EQ(chart.column(2).bucketMap.value("Waiting for template")->tip->text(), "Waiting for template(1)");
    EXPECT_EQ(chart.column(2).bucketMap.value("Material change")->tip->text(), "Material change(1)");
    EXPECT_EQ(chart.column(3).bucketMap.value("Left the post")->tip->text(), "Left the post 00:13:00");
    EXPECT_NE(chart.column(2).bucketMap.value("A rather long reason name for a stop")->tip->text(),
              "A rather long reason name for a stop(1)");

    // Scrolled or not, the title stands whole over the part in sight.
    chart.chart()->setTitle(QStringLiteral("Processing/abnormal/alarms"));
    for (int value : {0, chart.horizontalScrollBar()->maximum()}) {
        chart.horizontalScrollBar()->setValue(value);
        QCoreApplication::processEvents();
        QRectF title;
        for (QGraphicsItem* item : chart.scene()->items())
            if (auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item); text && text->isVisible()
                && text->toPlainText() == chart.chart()->title())
                title = text->sceneBoundingRect();
        ASSERT_FALSE(title.isNull());
        EXPECT_TRUE(chart.mapToScene(chart.viewport()->rect()).boundingRect().contains(title))
            << value << ": " << title.left() << ".." << title.right();
    }

    // Wide enough, it does not scroll.
    chart.resize(qRound(wide) + 40, 300);
    QTRY_COMPARE(chart.chart()->size().width(), double(chart.width()));
    QTRY_COMPARE(chart.viewport()->height(), chart.height()); // no scroll bar below
    EXPECT_EQ(chart.chart()->size().height(), chart.height());
}

// The totals stand above every column, even one of many small keys that
// stacks past 105 (each share is at least 2), and that column stays whole
// inside the plot; a clear brings the axes back.
TEST(AreaChart, TotalsStandAboveEveryColumn)
{
    ZVMacProcessAbnAreaChart chart;
    chart.resize(900, 320);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    QVector<QPair<QString, int>> files{{"big", 950}};
    for (int i = 0; i < 10; ++i)
        files.append({QStringLiteral("f%1").arg(i), 5});
    chart.addSeriesValues(0, files);
    chart.addSeriesValues(1, {{"big", 600}, {"f0", 60}});
    chart.addSeriesValues(2, {{"a", 1}, {"b", 2}});
    QTRY_VERIFY(chart.chart()->plotArea().height() > 100);
    QCoreApplication::processEvents();

    QtCharts::QChart* c = chart.chart();
    const QRectF plot = c->plotArea();
    const SeriesBucket* last = chart.column(0).bucketMap.value("f9");
    EXPECT_EQ(last->upperSeries->at(1).y(), 115); // 95 and ten times 2
    const QPointF top = c->mapToPosition(last->upperSeries->at(1), last->areaSeries);
    EXPECT_GE(top.y(), plot.top());
    for (int col = 0; col < 3; ++col) {
        SCOPED_TRACE(col);
        const ZVChartToolTips* total = chart.column(col).totalTip;
        ASSERT_TRUE(total->isVisible());
        const QRectF text = total->mapRectToScene(QRectF(total->textRect()));
        EXPECT_GE(text.top(), plot.top() - 1);
        for (int other = 0; other < 3; ++other)
            for (const SeriesBucket* b : chart.column(other).bucketMap) {
                const QRectF r = QRectF(c->mapToPosition(b->upperSeries->at(1), b->areaSeries),
                                        c->mapToPosition(b->upperSeries->at(3), b->areaSeries))
                                     .normalized();
                EXPECT_FALSE(text.intersects(c->mapRectToScene(r))) << other;
            }
    }
    const auto* axis = qobject_cast<QtCharts::QValueAxis*>(c->axes(Qt::Vertical).first());
    ASSERT_TRUE(axis);
    const double raised = axis->max();
    EXPECT_GT(raised, 115);
    chart.clearChart();
    chart.addSeriesValues(0, {{"one", 1}, {"two", 1}});
    QCoreApplication::processEvents();
    EXPECT_LT(axis->max(), raised);
}

// Segments are made ahead in idle turns, so a first day whose columns
// have no more keys than a usual day adds no series (each new series costs
// the GUI thread a chart item and a legend entry); a bigger day still gets
// all its keys.
TEST(AreaChart, FirstDayTakesSegmentsMadeAhead)
{
    ZVMacProcessAbnAreaChart chart;
    QTRY_VERIFY(chart.column(3).buckets.size() >= 12);
    QTest::qWait(20); // the idle maker has stopped
    const int made = chart.chart()->series().size();
    for (int c = 0; c < 4; ++c)
        for (const SeriesBucket* b : chart.column(c).buckets)
            EXPECT_FALSE(b->areaSeries->isVisible());

    QVector<QPair<QString, int>> files, reasons;
    for (int i = 0; i < 12; ++i) {
        files.append({QStringLiteral("F%1").arg(i), i + 1});
        reasons.append({QStringLiteral("R%1").arg(i), 60});
    }
    chart.addSeriesValues(0, files);
    chart.addSeriesValues(3, reasons);
    EXPECT_EQ(chart.chart()->series().size(), made);
    EXPECT_EQ(chart.column(0).total, 78);
    EXPECT_EQ(chart.column(0).totalTip->text(), "78");
    EXPECT_TRUE(chart.column(3).bucketMap.value("R0")->areaSeries->isVisible());
    EXPECT_FALSE(chart.column(3).buckets.last()->areaSeries->isVisible());

    QVector<QPair<QString, int>> many;
    for (int i = 0; i < chart.column(2).buckets.size() + 5; ++i)
        many.append({QStringLiteral("A%1").arg(i), 1});
    chart.addSeriesValues(2, many);
    EXPECT_EQ(chart.column(2).bucketMap.size(), many.size());
    EXPECT_EQ(chart.chart()->series().size(), made + 5);
}

// Keys are file and reason names as the machine sends them; marks that
// QString::arg() reads as placeholders are shown as they are.
TEST(AreaChart, KeyLabelsShowNamesWithPercentSignsAsTheyAre)
{
    ZVMacProcessAbnAreaChart chart;
    const QVector<QPair<QString, int>> files{{"50%1.dst", 3}, {"a%2b.dst", 4}, {"%%.dst", 5}};
    chart.addSeriesValues(0, files);
    for (const auto& f : files)
        EXPECT_EQ(chart.column(0).bucketMap.value(f.first)->tip->text().toStdString(),
                  (f.first + "(" + QString::number(f.second) + ")").toStdString());
}

// A batch sums per key and draws once: the same columns as adding the
// values one by one. It draws without animating, and the chart's
// animations are back a moment later, or at once for a value pushed
// on its own.
TEST(AreaChart, BatchEqualsValueByValue)
{
    const QVector<QPair<QString, int>> values{{"A", 1}, {"B", 2}, {"A", 3}, {"C", 0}, {"B", INT_MAX}};
    ZVMacProcessAbnAreaChart one, batch;
    for (const auto& v : values)
        one.addSeriesValue(1, v.first, v.second);
    batch.addSeriesValues(1, values);
    batch.addSeriesValues(1, {}); // nothing to add changes nothing

    EXPECT_EQ(batch.chart()->animationOptions(), QChart::NoAnimation);
    const SeriesData& got = batch.column(1);
    const SeriesData& want = one.column(1);
    EXPECT_EQ(got.total, INT_MAX); // saturated, not wrapped
    EXPECT_EQ(got.values, (QVector<int>{4, INT_MAX, 0}));
    EXPECT_EQ(got.values, want.values);
    EXPECT_EQ(got.totalTip->text(), want.totalTip->text());
    ASSERT_EQ(got.bucketMap.keys(), want.bucketMap.keys());
    for (const QString& key : got.bucketMap.keys()) {
        const SeriesBucket* g = got.bucketMap.value(key);
        const SeriesBucket* w = want.bucketMap.value(key);
        EXPECT_EQ(g->index, w->index) << key.toStdString();
        EXPECT_EQ(g->upperSeries->points(), w->upperSeries->points()) << key.toStdString();
        EXPECT_EQ(g->tip->text(), w->tip->text()) << key.toStdString();
    }
    EXPECT_EQ(batch.chart()->series().size(), 3);

    QTRY_COMPARE(batch.chart()->animationOptions(), QChart::AllAnimations);
    batch.addSeriesValues(2, {{"X", 1}, {"Y", 1}});
    EXPECT_EQ(batch.chart()->animationOptions(), QChart::NoAnimation);
    batch.addSeriesValues(2, {{"X", 1}}); // part of the same answer: not animated
    EXPECT_EQ(batch.chart()->animationOptions(), QChart::NoAnimation);
    batch.addSeriesValue(2, "X", 1);
    EXPECT_EQ(batch.chart()->animationOptions(), QChart::AllAnimations);
    EXPECT_EQ(batch.column(2).values, (QVector<int>{3, 1}));
}

// Peer times are read at fixed places without a time zone: what is
// printed again is exactly what came, and anything else is invalid.
TEST(WallTime, ReadsOnlyTheFullFormat)
{
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"2024-05-06 10:02:11", true},
        {"2024-03-31 02:30:00", true}, // a daylight-saving gap in many zones
        {"2024-02-29 23:59:59", true},
        {"2023-02-29 10:00:00", false},
        {"2024-05-06 24:00:00", false},
        {"2024-05-06T10:02:11", false},
        {"2024-5-6 10:02:11", false},
        {"2024-05-06 10:02:1x", false},
        {"2024-05-06 10:02:111", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const QDateTime t = zvmac::wallTime(QString::fromLatin1(c.text));
        EXPECT_EQ(t.isValid(), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(QLocale::c().toString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss")), QString::fromLatin1(c.text));
        }
    }
    EXPECT_EQ(zvmac::wallTime("2024-05-06 23:59:00").secsTo(zvmac::wallTime("2024-05-07 00:01:00")), 120);
}

// Run times are shown, and read back from their labels, as ASCII digits
// whatever digits the user's locale has (Arabic-Indic under ar_EG).
TEST(MacTimeTexts, AsciiDigitsUnderAnyLocale)
{
    SystemLocale arabic("ar_EG.UTF-8");
    EXPECT_EQ(zvmac::timeOfDay(9 * 3600 + 35 * 60), QStringLiteral("09:35:00"));
    EXPECT_EQ(zvmac::runTimeText(86400 + 60, QStringLiteral("%1(+%2)")), QStringLiteral("00:01:00(+1)"));
}
