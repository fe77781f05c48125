// The dashboard's rate ring, podium and per-machine table, the vertical
// bar chart's axis, and the painted charts' choice of axis labels.
#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QTableView>

#include <gtest/gtest.h>

#include <climits>

#include "workshop_testing.h"
#include "workshopaxislabels.h"
#include "zvitempixmaptext.h"
#include "zvtablemodel.h"
#include "zvtableviewwidget.h"
#include "zvworkshopplanratepage.h"
#include "zvworkshopplantable.h"
#include "zvworkshopverticalbarchart.h"

using namespace zvworkshop;
using namespace workshoptest;

TEST(WorkshopRateRingTest, FiguresLabelsAndSpan)
{
    ZVWorkshopPlanRatePage page;
    EXPECT_EQ(page.completedLabel()->title(), QStringLiteral("已完成量"));
    EXPECT_EQ(page.lastLabel()->title(), QStringLiteral("未完成量"));
    EXPECT_EQ(page.chart()->percentText(), QStringLiteral("0.00%"));

    const struct {
        int total, completed;
        const char* percent;
        int span;
        int outstanding;
    } cases[] = {
        {120, 105, "87.50%", 236, 15},
        {0, 7, "0.00%", 0, -7},
        {100, 150, "150.00%", 405, -50},
        {100, 100, "100.00%", 270, 0},
        {1000, 4, "0.40%", 1, 996},
        {1000, 18, "1.80%", 4, 982},
        // One piece short of a large day is not shown as done.
        {20000, 19999, "99.99%", 269, 1},
        // The span is held at two turns either way.
        {100, 267, "267.00%", 720, -167},
        {1, 8000000, "800000000.00%", 720, -7999999},
        {1, INT_MAX, "214748364700.00%", 720, 1 - INT_MAX},
        {1, -INT_MAX, "-214748364700.00%", -720, INT_MAX},
    };
    for (const auto& c : cases) {
        page.setData(c.total, c.completed);
        EXPECT_EQ(page.chart()->percentText(), QString::fromLatin1(c.percent)) << c.total << "/" << c.completed;
        EXPECT_EQ(ZVWorkshopPlanRateChart::spanOf(
                      ZVWorkshopPlanRateChart::percentOf(page.chart()->totalCount(), page.chart()->completedCount())),
                  c.span);
        EXPECT_EQ(page.completedLabel()->value(), c.completed);
        EXPECT_EQ(page.lastLabel()->value(), c.outstanding);
    }
    page.setData(120, 105);
    EXPECT_EQ(page.chart()->totalText(), QStringLiteral("今日总单: 120 "));
    // The outstanding count of extreme totals stays in range.
    page.setData(INT_MAX, -5);
    EXPECT_EQ(page.lastLabel()->value(), INT_MAX);
}

TEST(WorkshopRateRingTest, BandIsPaintedWhereThePercentageReaches)
{
    const QColor band(0, 228, 255);
    auto render = [](int total, int completed) {
        ZVWorkshopPlanRateChart chart;
        chart.resize(200, 200);
        chart.setTotalCount(total);
        chart.setCompletedCount(completed);
        QImage img(200, 200, QImage::Format_ARGB32);
        img.fill(Qt::black);
        chart.render(&img);
        return img;
    };
    // On radius 61 around (100, 100): Qt angle a at (100 + 61 cos a, 100 - 61 sin a).
    auto at = [](const QImage& img, double deg) {
        const double r = qDegreesToRadians(deg);
        return img.pixelColor(int(std::lround(100 + 61 * std::cos(r))), int(std::lround(100 - 61 * std::sin(r))));
    };
    const QImage half = render(100, 50); // span 135: band from -138 to -273
    EXPECT_EQ(at(half, -160), band);
    EXPECT_EQ(at(half, -250), band);
    EXPECT_NE(at(half, -300), band);
    const QImage none = render(0, 50);
    EXPECT_NE(at(none, -160), band);
    const QImage full = render(100, 100); // to -408 = -48
    EXPECT_EQ(at(full, -10), band);
    EXPECT_NE(at(full, -90), band) << "the gap at the bottom stays free";

    // Past about 134 % the band closes the ring, so the span's bound draws
    // what any larger span would.
    const struct {
        int total, completed;
    } over[] = {{100, 150}, {1, 8'000'000}, {1, INT_MAX}};
    for (const auto& c : over) {
        const QImage img = render(c.total, c.completed);
        for (double deg : {-10.0, -90.0, -160.0, -250.0, 45.0, 135.0})
            EXPECT_EQ(at(img, deg), band) << c.total << "/" << c.completed << " at " << deg;
    }
}

TEST(WorkshopBarChartAxisTest, MaximumAndStep)
{
    const struct {
        qint64 maxV;
        int rows;
        qint64 axisMax, step;
    } cases[] = {
        {57, 1, 67, 11},   {100, 1, 110, 18}, {101, 1, 201, 33}, {10, 1, 11, 1},  {0, 1, 1, 0},
        {4, 2, 5, 0},      {0, 0, 1, 0},      {11, 1, 21, 3},    {1000, 1, 1100, 183},
        {INT_MAX, 1, 3147483647LL, 524580607LL},
    };
    for (const auto& c : cases) {
        const auto axis = ZVWorkshopVerticalBarchart::axisFor(c.maxV, c.rows);
        EXPECT_EQ(axis.max, c.axisMax) << c.maxV;
        EXPECT_EQ(axis.step, c.step) << c.maxV;
    }
    ZVWorkshopVerticalBarchart chart;
    chart.resize(600, 300);
    chart.setData({QVariant(QVariantList{"G", INT_MAX, 5})});
    QImage img(600, 300, QImage::Format_ARGB32);
    chart.render(&img); // must finish
}

// A production-state chart shorter than its labels and margins (the
// dashboard on a laptop screen, or made small) has no room for bars: none
// is drawn upside down below the horizontal axis, over the group names.
TEST(WorkshopBarChartTest, ShortChartDrawsNoBarBelowTheAxis)
{
    ZVWorkshopVerticalBarchart chart;
    chart.setData({QVariant(QVariantList{"一车间", 350, 277}), QVariant(QVariantList{"二车间", 180, 1240})});
    QFont f15 = chart.font();
    f15.setPointSize(15);
    const int rowH = int(QFontMetricsF(f15).height());
    for (int height : {300, 160, 120, 100, 60, 20}) {
        chart.resize(400, height);
        QImage img(chart.size(), QImage::Format_ARGB32);
        img.fill(Qt::black);
        chart.render(&img);
        const int base = height - rowH - 45;
        int below = 0;
        for (int y = qMax(0, base + 2); y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                below += (img.pixel(x, y) & 0xFFFFFF) == 0x8675E7u;
        EXPECT_EQ(below, 0) << height;
    }
}

// Labels one grid step apart that are taller than the step would run into
// one another (the time-line's percentages and the bar chart's counts on a
// laptop screen or at 125-150 % scaling); every n-th is drawn instead.
TEST(WorkshopAxisLabelsTest, StrideKeepsLabelsApart)
{
    const struct {
        double spacing, extent;
        int most, stride;
    } cases[] = {
        {24.0, 17.0, 4, 1}, // a large screen: every label, as always
        {17.0, 17.0, 4, 1}, // touching edge to edge still fits
        {12.0, 17.0, 4, 2}, {6.0, 17.0, 4, 3}, {4.3, 17.0, 4, 4},
        {1.0, 17.0, 4, 4},  // never more than one label left
        {0.0, 17.0, 6, 6},  {-3.0, 17.0, 6, 6}, // a chart with no room at all
        {5.0, 17.0, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(axislabels::stride(c.spacing, c.extent, c.most), c.stride)
            << c.spacing << " " << c.extent << " " << c.most;
}

// Time marks along the time-line's axis: on a narrow chart the ones that
// would overlap the mark before are left out, left to right.
TEST(WorkshopAxisLabelsTest, ShownAlongLeavesOutLabelsThatWouldTouch)
{
    const struct {
        const char* name;
        QVector<double> centres, widths;
        double gap;
        QVector<bool> shown;
    } cases[] = {
        {"wide", {50, 100, 150, 200}, {35, 35, 35, 35}, 4, {true, true, true, true}},
        {"narrow", {50, 78, 106, 134, 162}, {35, 35, 35, 35, 35}, 4, {true, false, true, false, true}},
        {"gap counts", {0, 40}, {36, 36}, 4, {true, true}},
        {"gap counts 2", {0, 39}, {36, 36}, 4, {true, false}},
        {"empty marks neither shown nor blocking", {10, 20, 30}, {20, 0, 20}, 0, {true, false, true}},
        {"empty", {}, {}, 4, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(axislabels::shownAlong(c.centres, c.widths, c.gap), c.shown) << c.name;
}

// Point labels taken from the newest back: one that would cover a label
// already placed, or come within the gap of it, tries the other side of
// its point if that is in the room, then is left out.
TEST(WorkshopAxisLabelsTest, PlacedApartMovesOrDropsLabelsThatWouldCover)
{
    auto box = [](double x, double y) { return QRectF(x, y, 40, 20); };
    const struct {
        const char* name;
        QVector<QRectF> first, second;
        QVector<int> where;
    } cases[] = {
        {"apart", {box(0, 0), box(50, 0), box(100, 0)}, {box(0, 30), box(50, 30), box(100, 30)}, {0, 0, 0}},
        {"a gap apart", {box(0, 0), box(46, 0)}, {box(0, 30), box(46, 30)}, {0, 0}},
        {"closer than the gap: the older one turns over", {box(0, 0), box(45, 0)}, {box(0, 30), box(45, 30)}, {1, 0}},
        {"edges touching", {box(0, 0), box(40, 0)}, {box(0, 30), box(40, 30)}, {1, 0}},
        {"the older one turns over", {box(0, 0), box(20, 0)}, {box(0, 30), box(20, 30)}, {1, 0}},
        {"no room on either side", {box(0, 0), box(20, 0)}, {box(0, 10), box(20, 10)}, {-1, 0}},
        {"three in a row", {box(0, 0), box(23, 0), box(46, 0)}, {box(0, 30), box(23, 30), box(46, 30)}, {0, 1, 0}},
        {"none", {}, {}, {}},
    };
    const QRectF room(-100, -100, 1000, 150);
    for (const auto& c : cases)
        EXPECT_EQ(axislabels::placedApart(c.first, c.second, room, 6), c.where) << c.name;
    // Places outside the room (on the axis) are not taken, except by the
    // newest label when it has no other.
    const struct {
        const char* name;
        QVector<QRectF> first, second;
        QVector<int> where;
    } roomCases[] = {
        {"the other side is on the axis", {box(0, 0), box(20, 0)}, {box(0, 60), box(20, 60)}, {-1, 0}},
        {"its own place is on the axis", {box(0, 60), box(100, 0)}, {box(0, 0), box(100, 30)}, {1, 0}},
        {"no room for either", {box(0, 60), box(100, 60)}, {box(0, 200), box(100, 200)}, {-1, 0}},
    };
    for (const auto& c : roomCases)
        EXPECT_EQ(axislabels::placedApart(c.first, c.second, room, 6), c.where) << c.name;
}

namespace {

QVariantList dayRows()
{
    return {planRow("A", "m2", "f1", 10, 5, 0, "G", {}, "Two"),   planRow("B", "m2", "f1", 10, 1, 0, "G", {}, "Two*"),
            planRow("A", "m2", "f2", 20, 4, 0, "G", {}, "Two"),   planRow("A", "m1", "f1", 10, 2, 0, "G", {}, "One"),
            planRow("A", "m3", "f1", 0, 0, 0, "G", {}, "Three"),  planRow("A", "m4", "f1", 50, 10, 0, "G", {}, "Four")};
}

QStringList column(ZVTableModel* m, int col)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, col).data().toString();
    return out;
}

} // namespace

TEST(WorkshopTableWidgetTest, MachinesSummedAndOrderedByRate)
{
    ZVTableViewWidget w;
    QAbstractItemModelTester tester(w.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    w.setPlanDatas(dayRows());
    // m2: 40 ordered, 10 produced over two files (25%); m1 20%; m4 20%; m3 0 ordered.
    EXPECT_EQ(column(w.model(), 0), (QStringList{"Three", "One", "Four", "Two"}));
    EXPECT_EQ(column(w.model(), 1), (QStringList{"0", "10", "50", "40"}));
    EXPECT_EQ(column(w.model(), 2), (QStringList{"0", "2", "10", "10"}));
    EXPECT_EQ(column(w.model(), 3), (QStringList{"0.00%", "20.00%", "20.00%", "25.00%"}));
    EXPECT_EQ(w.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("设备名称"));

    // A push replaces a known file's produced count; an unknown file changes nothing.
    w.updateProcessCounts("m1", {processRow("f1", {}, 9), processRow("zz", {}, 100)});
    EXPECT_EQ(column(w.model(), 0), (QStringList{"Three", "Four", "Two", "One"}));
    EXPECT_EQ(column(w.model(), 2).last(), QStringLiteral("9"));
    w.updateProcessCounts("nobody", {processRow("f1", {}, 9)});
    EXPECT_EQ(w.model()->rowCount(), 4);

    // addPlanDatas: known file adds, new file joins the machine, new machine adds a row.
    w.addPlanDatas({planRow("C", "m4", "f1", 50, 0), planRow("C", "m4", "f9", 100, 0), planRow("C", "m5", "f1", 10, 10)});
    const auto totals = w.model()->macDatas();
    const FileCounts m4 = totals.value("m4").value(1).value<FileCounts>();
    EXPECT_EQ(m4.value("f1"), qMakePair(100, 10));
    EXPECT_EQ(m4.value("f9"), qMakePair(100, 0));
    EXPECT_EQ(totals.value("m4").value(0).toString(), QStringLiteral("Four"));
    EXPECT_EQ(w.model()->rowCount(), 5);

    w.setPlanDatas({});
    EXPECT_EQ(w.model()->rowCount(), 0);
    EXPECT_FALSE(w.topRowsChanged());
}

TEST(WorkshopTableWidgetTest, ViewSettings)
{
    ZVTableViewWidget w;
    QTableView* v = w.tableView();
    EXPECT_EQ(v->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(v->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(v->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_FALSE(v->showGrid());
    EXPECT_EQ(v->frameStyle(), 0);
    EXPECT_NE(qobject_cast<ZVTableViewDelegate*>(v->itemDelegate()), nullptr);
    EXPECT_EQ(v->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // The delegate paints a focused cell as an unfocused one.
    w.setPlanDatas(dayRows());
    w.resize(400, 300);
    auto paintCell = [&](QStyle::State state) {
        QImage img(120, 40, QImage::Format_ARGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        QStyleOptionViewItem opt;
        opt.initFrom(v);
        opt.rect = QRect(0, 0, 120, 40);
        opt.state = state;
        v->itemDelegate()->paint(&p, opt, w.model()->index(0, 0));
        return img;
    };
    const QStyle::State base = QStyle::State_Enabled | QStyle::State_Selected;
    EXPECT_EQ(paintCell(base | QStyle::State_HasFocus), paintCell(base));
}

// The table is see-through over the dashboard's picture: the corner above
// the row numbers shows that ground too, not a black square.
TEST(WorkshopTableWidgetTest, CornerAboveTheRowNumbersIsSeeThrough)
{
    const QColor ground(20, 40, 110);
    QWidget back;
    back.setAutoFillBackground(true);
    QPalette pal = back.palette();
    pal.setColor(QPalette::Window, ground);
    back.setPalette(pal);
    auto* w = new ZVTableViewWidget(&back);
    w->setPlanDatas(dayRows());
    back.resize(420, 320);
    w->resize(420, 320);
    back.show();
    QCoreApplication::processEvents();
    QTableView* v = w->tableView();
    const int side = v->verticalHeader()->width();
    const int height = v->horizontalHeader()->height();
    ASSERT_GT(side, 2);
    const QImage corner = back.grab(QRect(v->mapTo(&back, QPoint(0, 0)), QSize(side, height))).toImage();
    int groundPixels = 0;
    for (int y = 0; y < corner.height(); ++y)
        for (int x = 0; x < corner.width(); ++x)
            if (QColor(corner.pixel(x, y)) == ground)
                ++groundPixels;
    EXPECT_GT(groundPixels, corner.width() * corner.height() * 9 / 10);
}

TEST(WorkshopPodiumTest, PlacesFollowTheFirstThreeRows)
{
    ZVWorkshopPlanTable table;
    EXPECT_FALSE(table.place(0)->pixmap().isNull());
    EXPECT_EQ(table.place(0)->text(), QString());
    table.setData({planRow("A", "m1", "f", 10, 9, 0, "G", {}, "Nine")});
    EXPECT_EQ(table.place(0)->text(), QStringLiteral("Nine\n9"));
    EXPECT_EQ(table.place(1)->text(), QString()) << "a place without a machine stays empty";

    table.setData(dayRows());
    EXPECT_EQ(table.place(0)->text(), QStringLiteral("Three\n0")); // middle: the lowest rate
    EXPECT_EQ(table.place(1)->text(), QStringLiteral("One\n2"));
    EXPECT_EQ(table.place(2)->text(), QStringLiteral("Four\n10"));

    // Unchanged first rows leave the podium alone.
    table.place(1)->setText("marker");
    table.updateMacProcess("m2", {processRow("f1", {}, 6)});
    EXPECT_EQ(table.place(1)->text(), QStringLiteral("marker"));
    table.updateMacName("m1", "Uno");
    EXPECT_EQ(table.place(1)->text(), QStringLiteral("Uno\n2"));
}

// A new day with fewer machines than places: the places it does not fill
// must not go on showing yesterday's machines. The second case keeps the
// first two rows exactly as they were, so only the lost third row changes.
TEST(WorkshopPodiumTest, PlacesWithoutAMachineAreEmptiedByTheNextDay)
{
    const struct {
        const char* name;
        QVariantList day;
        QStringList podium; // places 0 (middle), 1 (left), 2 (right)
    } cases[] = {
        {"one machine", {planRow("A", "m9", "f", 10, 9, 0, "G", {}, "Nine")}, {"Nine\n9", "", ""}},
        {"first two rows unchanged",
         {planRow("A", "m3", "f1", 0, 0, 0, "G", {}, "Three"), planRow("A", "m1", "f1", 10, 2, 0, "G", {}, "One")},
         {"Three\n0", "One\n2", ""}},
        {"no machine", {}, {"", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZVWorkshopPlanTable table;
        table.setData(dayRows());
        ASSERT_EQ(table.place(2)->text(), QStringLiteral("Four\n10"));
        table.setData(c.day);
        EXPECT_EQ((QStringList{table.place(0)->text(), table.place(1)->text(), table.place(2)->text()}), c.podium);
        // And the next day that fills them again shows its machines.
        table.setData(dayRows());
        EXPECT_EQ(table.place(2)->text(), QStringLiteral("Four\n10"));
    }
}
