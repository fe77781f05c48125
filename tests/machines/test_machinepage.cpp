// The processing statistics page: totals per file as two pies and a bar
// chart, for the machine and day it is keyed with.
#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QEventLoop>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QPieSeries>

#include "dkchartviewitem.h"
#include "one_text_translator.h"
#include "dkmachinepage.h"

namespace {

work_log record(const QString& file, int count, int seconds)
{
    work_log w;
    w.fileName = file;
    w.count = count;
    w.seconds = seconds;
    return w;
}

// Animations live as children of the chart's graphics items; the chart
// frees none it replaced until its items go.
int chartAnimations(const DKChartViewItem* item)
{
    int n = 0;
    const QGraphicsScene* scene = item->chart()->scene();
    for (QGraphicsItem* it : scene->items())
        if (QGraphicsObject* o = it->toGraphicsObject())
            n += o->findChildren<QAbstractAnimation*>(QString(), Qt::FindDirectChildrenOnly).size();
    return n;
}

// The pies make the slots of a usual day's files ahead, a few per idle
// turn from the page's start; how many turns that takes depends on the
// machine's load, so a test that counts what the charts hold waits for it.
bool spareSlotsMade(const DKMachinePage& page)
{
    for (const DKChartViewItem* pie : {page.countChart(), page.timeChart()}) {
        const auto* series = qobject_cast<const QtCharts::QPieSeries*>(pie->chart()->series().value(0));
        if (!series || series->count() < 20)
            return false;
    }
    return true;
}

// A real event loop turn, so deferred deletions and layout passes run.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

TEST(MachinePage, GroupsRecordsByFileIntoSlicesAndBars)
{
    DKMachinePage page;
    page.show(); // shown, every batch reaches the charts at once
    // Unkeyed, nothing is taken.
    page.addWorkLogs("u", "2024-05-06", {record("A", 1, 1)});
    EXPECT_EQ(page.fileStatistic("A"), nullptr);

    page.setMacDate("u", "2024-05-06");
    page.addWorkLogs("u", "2024-05-06", {record("A", 3, 60), record("A", 2, 30)});
    DKChartViewItem* pieces = page.countChart();
    DKChartViewItem* times = page.timeChart();
    DKChartViewItem* bars = page.barChart();
    ASSERT_EQ(pieces->pieSliceCount(), 1);
    EXPECT_EQ(pieces->pieSliceLabel(0), "A (5件)");
    EXPECT_EQ(times->pieSliceLabel(0), "A (00:01:30)");
    EXPECT_EQ(pieces->color(0), QColor(255, 128, 128));
    EXPECT_EQ(times->color(0), QColor(255, 128, 128));
    EXPECT_EQ(bars->categories(), QStringList{"A"});
    EXPECT_EQ(bars->value(0, 0), 5);
    EXPECT_EQ(bars->color(0), QColor(Qt::green));

    page.addWorkLogs("u", "2024-05-06", {record("B", 4, 90000)});
    EXPECT_EQ(pieces->categoryIndex("B"), 1);
    EXPECT_EQ(pieces->color(1), QColor(255, 255, 128));
    EXPECT_EQ(times->pieSliceLabel(1), "B (01:00:00)");
    EXPECT_EQ(bars->categories(), (QStringList{"A", "B"}));
    EXPECT_EQ(bars->value(0, 1), 4);
    EXPECT_EQ(bars->barCount(), 2);
    // Another machine or day is dropped.
    page.addWorkLogs("v", "2024-05-06", {record("A", 9, 9)});
    page.addWorkLogs("u", "2024-05-07", {record("A", 9, 9)});
    EXPECT_EQ(page.fileStatistic("A")->count, 5);

    // The fifteenth file takes the first colour again.
    for (int i = 2; i < 15; ++i)
        page.addWorkLogs("u", "2024-05-06", {record(QStringLiteral("F%1").arg(i), 1, 1)});
    EXPECT_EQ(pieces->color(14), QColor(255, 128, 128));

    // resetCharts keeps the totals: the next record of B shows only B, and
    // A comes back with its old total at its next record.
    page.resetCharts();
    page.addWorkLogs("u", "2024-05-06", {record("B", 1, 1)});
    ASSERT_EQ(pieces->pieSliceCount(), 1);
    EXPECT_EQ(pieces->pieSliceLabel(0), "B (5件)");
    EXPECT_EQ(bars->categories(), QStringList{"B"});
    page.addWorkLogs("u", "2024-05-06", {record("A", 1, 1)});
    EXPECT_EQ(pieces->pieSliceLabel(1), "A (6件)");

    // The same key again starts from zero.
    page.setMacDate("u", "2024-05-06");
    EXPECT_EQ(page.fileStatistic("A"), nullptr);
    EXPECT_EQ(pieces->pieSliceCount(), 1);
    EXPECT_EQ(pieces->pieSliceLabel(0), "");
    EXPECT_EQ(bars->barCount(), 1);
    EXPECT_EQ(bars->categories(), QStringList{""});

    // A file name from the peer is shown, never interpreted.
    page.addWorkLogs("u", "2024-05-06", {record("<b>x</b>", 1, 1)});
    EXPECT_EQ(pieces->pieSliceLabel(0), "&lt;b&gt;x&lt;/b&gt; (1件)");
    page.setFileStatistic("2024-05-06", "u", "<b>x</b>", 7, 70);
    EXPECT_EQ(page.fileStatistic("<b>x</b>")->count, 7);
    EXPECT_EQ(bars->value(0, 0), 7);
}

// The legend lists the files and nothing else. The pies make their spare
// slots in idle turns from the start, while their legends are still
// hidden (no day yet); a spare slot's entry must not appear once the first
// day's files show the legend.
TEST(MachinePage, LegendsListOnlyTheFiles)
{
    DKMachinePage page;
    page.resize(900, 600);
    page.show();
    DKChartViewItem* const pies[] = {page.countChart(), page.timeChart()};
    auto legendEntries = [](DKChartViewItem* pie) {
        settle(); // the legend lays its entries out in a later turn
        QStringList shown;
        for (QtCharts::QLegendMarker* marker : pie->chart()->legend()->markers())
            if (marker->isVisible())
                shown << marker->label();
        return shown;
    };
    // The spare slots are made while nothing is shown.
    for (DKChartViewItem* pie : pies)
        ASSERT_FALSE(pie->chart()->legend()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return spareSlotsMade(page); }, 30000));

    page.setMacDate("u", "2024-05-06");
    page.addWorkLogs("u", "2024-05-06", {record("A", 3, 60), record("B", 2, 30)});
    EXPECT_EQ(legendEntries(page.countChart()), (QStringList{"A (3件)", "B (2件)"}));
    EXPECT_EQ(legendEntries(page.timeChart()), (QStringList{"A (00:01:00)", "B (00:00:30)"}));

    // A new day: the legend goes with the files and comes back with the
    // next day's.
    page.setMacDate("u", "2024-05-07");
    for (DKChartViewItem* pie : pies)
        EXPECT_TRUE(legendEntries(pie).isEmpty());
    page.addWorkLogs("u", "2024-05-07", {record("C", 1, 10)});
    EXPECT_EQ(legendEntries(page.countChart()), QStringList{"C (1件)"});
}

// A whole day in one batch shows what the same records one by one show:
// slices, colours, legend texts and bars in the order the files came.
TEST(MachinePage, OneBatchEqualsRecordByRecord)
{
    WorkLogList day;
    for (int i = 0; i < 200; ++i)
        day.append(record(QStringLiteral("F%1").arg(i * 7 % 16), 1 + i % 3, 10 + i));
    DKMachinePage one, batch;
    one.setMacDate("u", "2024-05-06");
    batch.setMacDate("u", "2024-05-06");
    for (const work_log& w : day)
        one.addWorkLogs("u", "2024-05-06", {w});
    batch.addWorkLogs("u", "2024-05-06", day);

    for (auto chart : {&DKMachinePage::countChart, &DKMachinePage::timeChart}) {
        DKChartViewItem* got = (batch.*chart)();
        DKChartViewItem* want = (one.*chart)();
        ASSERT_EQ(got->pieSliceCount(), 16);
        ASSERT_EQ(got->pieSliceCount(), want->pieSliceCount());
        for (int i = 0; i < got->pieSliceCount(); ++i) {
            EXPECT_EQ(got->pieSliceLabel(i), want->pieSliceLabel(i)) << i;
            EXPECT_EQ(got->value(0, i), want->value(0, i)) << i;
            EXPECT_EQ(got->color(i), want->color(i)) << i;
            EXPECT_EQ(got->color(i), DKMachinePage::sliceColour(i)) << i;
        }
    }
    EXPECT_EQ(batch.barChart()->categories(), one.barChart()->categories());
    EXPECT_EQ(batch.barChart()->categories().first(), "F0");
    EXPECT_EQ(batch.barChart()->categories().at(1), "F7");
    for (int b = 0; b < 16; ++b)
        EXPECT_EQ(batch.barChart()->value(0, b), one.barChart()->value(0, b)) << b;

    // A later batch with a known and a new file grows the bars by one.
    const WorkLogList more{record("F0", 5, 5), record("NEW", 2, 2), record("F0", 1, 1)};
    batch.addWorkLogs("u", "2024-05-06", more);
    EXPECT_EQ(batch.barChart()->barCount(), 17);
    EXPECT_EQ(batch.barChart()->categories().last(), "NEW");
    EXPECT_EQ(batch.barChart()->value(0, 16), 2);
    EXPECT_EQ(batch.barChart()->value(0, 0), batch.fileStatistic("F0")->count);
    DKChartViewItem* pieces = batch.countChart();
    ASSERT_EQ(pieces->pieSliceCount(), 17);
    EXPECT_EQ(pieces->categoryIndex("NEW"), 16);
    EXPECT_EQ(pieces->pieSliceLabel(16), "NEW (2件)");
    EXPECT_EQ(pieces->color(16), DKMachinePage::sliceColour(16));
    EXPECT_EQ(pieces->value(0, pieces->categoryIndex("F0")), batch.fileStatistic("F0")->count);
}

// The page redraws its pies for every machine, day and login of a long
// working day: a redraw may reuse the chart's animations but must not pile
// up new ones.
TEST(MachinePage, RedrawingTheDayKeepsTheChartsAnimationsBounded)
{
    DKMachinePage page;
    page.resize(900, 600);
    page.show();
    DKChartViewItem* const charts[] = {page.countChart(), page.timeChart(), page.barChart()};
    auto redraw = [&](int round) {
        const QString day = QStringLiteral("2024-05-%1").arg(1 + round % 2, 2, 10, QLatin1Char('0'));
        page.setMacDate("u", day);
        WorkLogList logs;
        for (int f = 0; f < 6; ++f)
            logs.append(record(QStringLiteral("F%1").arg(f), 1 + f + round, 60 * (f + 1)));
        page.addWorkLogs("u", day, logs);
        settle();
    };
    redraw(0);
    redraw(1);
    // Each slot made ahead brings its own animation: count from when the
    // page has made them all, or a loaded machine, which makes them over
    // more of the redraws' turns, shows them as growth.
    ASSERT_TRUE(QTest::qWaitFor([&] { return spareSlotsMade(page); }, 30000));
    settle();
    int before[3];
    for (int c = 0; c < 3; ++c)
        before[c] = chartAnimations(charts[c]);
    for (int round = 2; round < 22; ++round)
        redraw(round);
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(chartAnimations(charts[c]), before[c]);
    }
    EXPECT_EQ(page.countChart()->pieSliceCount(), 6);
}

// Hidden (the day page's other view is in front), the page takes the
// records at once but draws them in a later idle turn, or when shown,
// whichever comes first; a reset drops what was still to be drawn.
TEST(MachinePage, HiddenPageDrawsInALaterTurnOrWhenShown)
{
    DKMachinePage page;
    page.setMacDate("u", "2024-05-06");
    auto* pieces = page.findChild<DKChartViewItem*>("chart_processCount");
    auto* bars = page.findChild<DKChartViewItem*>("chart_process");
    ASSERT_TRUE(pieces && bars);

    page.addWorkLogs("u", "2024-05-06", {record("A", 2, 20), record("B", 1, 10)});
    EXPECT_EQ(page.fileStatistic("A")->count, 2);
    EXPECT_TRUE(page.hasPendingFiles());
    EXPECT_EQ(pieces->pieSliceLabel(0), "");
    QTRY_VERIFY(!page.hasPendingFiles());
    ASSERT_EQ(pieces->pieSliceCount(), 2);
    EXPECT_EQ(pieces->pieSliceLabel(1), "B (1件)");

    page.addWorkLogs("u", "2024-05-06", {record("C", 4, 40)});
    page.setFileStatistic("2024-05-06", "u", "A", 7, 70);
    EXPECT_EQ(bars->barCount(), 2);
    page.show();
    EXPECT_FALSE(page.hasPendingFiles());
    EXPECT_EQ(bars->categories(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(bars->value(0, 0), 7);
    EXPECT_EQ(pieces->pieSliceLabel(2), "C (4件)");

    page.hide();
    page.addWorkLogs("u", "2024-05-06", {record("D", 1, 1), record("D", 1, 1)});
    page.resetCharts();
    EXPECT_FALSE(page.hasPendingFiles());
    EXPECT_EQ(bars->categories(), QStringList{""});
}

// A language switch relabels the files on show at once; a file kept over
// a chart reset but not on show stays off the pie.
TEST(MachinePage, LanguageSwitchRelabelsTheFilesOnShow)
{
    DKMachinePage page;
    page.show();
    page.setMacDate("u", "2024-05-06");
    page.addWorkLogs("u", "2024-05-06", {record("A", 3, 30), record("B", 2, 20)});
    page.resetCharts();
    page.addWorkLogs("u", "2024-05-06", {record("B", 1, 10)});
    DKChartViewItem* pieces = page.countChart();
    ASSERT_EQ(pieces->pieSliceCount(), 1);
    EXPECT_EQ(pieces->pieSliceLabel(0), "B (3件)");

    // Stands in for the English catalogue: only the pieces legend's unit.
    OneTextTranslator english("DKMachinePage", QString::fromUtf8("%1 (%2件)"), QStringLiteral("%1 (%2 pcs)"));
    QCoreApplication::installTranslator(&english);
    page.retranslate();
    QCoreApplication::removeTranslator(&english);
    ASSERT_EQ(pieces->pieSliceCount(), 1);
    EXPECT_EQ(pieces->pieSliceLabel(0), "B (3 pcs)");
    EXPECT_EQ(pieces->categoryIndex("A"), -1);
    EXPECT_EQ(page.timeChart()->pieSliceLabel(0), "B (00:00:30)");
}

// A file name from the peer is text, never a format: its "%n" stays as sent
// in both pies' labels, and the count goes where the label's format puts it.
TEST(MachinePage, FileNamesHoldingArgMarkersLabelTheSlicesAsSent)
{
    struct Case {
        const char* file;
        int count;
        const char* countLabel;
        const char* timeLabel;
    };
    const Case cases[] = {
        {"F%2", 3, "F%2 (3件)", "F%2 (00:01:00)"},
        {"%1", 4, "%1 (4件)", "%1 (00:01:00)"},
        {"%2%1", 5, "%2%1 (5件)", "%2%1 (00:01:00)"},
        {"50%", 6, "50% (6件)", "50% (00:01:00)"},
        {"<i>%2</i>", 7, "&lt;i&gt;%2&lt;/i&gt; (7件)", "&lt;i&gt;%2&lt;/i&gt; (00:01:00)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        DKMachinePage page;
        page.show();
        page.setMacDate("u", "2024-05-06");
        page.addWorkLogs("u", "2024-05-06", {record(QString::fromUtf8(c.file), c.count, 60)});
        ASSERT_EQ(page.countChart()->pieSliceCount(), 1);
        EXPECT_EQ(page.countChart()->pieSliceLabel(0), QString::fromUtf8(c.countLabel));
        EXPECT_EQ(page.timeChart()->pieSliceLabel(0), QString::fromUtf8(c.timeLabel));
    }
}
