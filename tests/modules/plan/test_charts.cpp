// The gauge and the rate charts, checked through their plain geometry.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "zvhistogrampiewidget.h"
#include "zvplanrategauge.h"

using namespace zvplan;

TEST(PlanRateGauge, TextsAndNeedle)
{
    struct Case {
        double planned;
        double produced;
        const char* rate;
        const char* counts;
        double needle;
    };
    const Case cases[] = {
        {0, 5, "0.00%", "0 / 0", 240},
        {60, 45, "75.00%", "45 / 60", 15},
        {50, 60, "120.00%", "60 / 50", -60},
        {2e6, 1e6, "50.00%", "1e+06 / 2e+06", 90},
        {20000, 19999, "99.99%", "19999 / 20000", 240 - 300 * 0.99995},
        {10, -5, "-50.00%", "-5 / 10", 240}, // the needle stops at the scale's start
    };
    ZVPlanRateGauge gauge;
    EXPECT_EQ(gauge.rateText(), "0.00%");
    EXPECT_EQ(gauge.countText(), "0 / 0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        gauge.setPlanData(c.planned, c.produced);
        EXPECT_EQ(gauge.rateText(), QString::fromLatin1(c.rate));
        EXPECT_EQ(gauge.countText(), QString::fromLatin1(c.counts));
        EXPECT_DOUBLE_EQ(gauge.needleAngle(), c.needle);
    }
    gauge.resize(300, 200);
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    gauge.render(&image);
    // The ring's red start, lower left of the dial (side 200: scale 1),
    // inside the ring and short of the ticks.
    EXPECT_EQ(image.pixelColor(150 - 66, 100 + 38), QColor(253, 87, 87));
}

TEST(PlanHistogram, ItemsColoursAndSlices)
{
    ZVHistogramPieWidget chart;
    EXPECT_TRUE(chart.pieStyle);
    QMap<QString, QPair<int, int>> data;
    data.insert("M1", {5, 10});
    data.insert("M2", {10, 10});
    data.insert("M3", {4, 0});
    chart.setItems(data);
    ASSERT_EQ(chart.items().size(), 3);
    EXPECT_EQ(chart.items().at(0).text, "M1(5/10)");
    EXPECT_DOUBLE_EQ(chart.items().at(2).percent, 0.0); // planned 0
    EXPECT_EQ(chart.items().at(1).color, QColor(255, 153, 0));

    // 50 and 100 percent: 120 and 240 degrees from 12 o'clock.
    chart.clearItems();
    data.remove("M3");
    chart.setItems(data);
    const QVector<PieSlice> slices = ZVHistogramPieWidget::pieSlices(chart.items());
    ASSERT_EQ(slices.size(), 2);
    EXPECT_DOUBLE_EQ(slices.at(0).start, 90);
    EXPECT_DOUBLE_EQ(slices.at(0).span, 120);
    EXPECT_DOUBLE_EQ(slices.at(1).span, 240);
    EXPECT_EQ(slices.at(0).quadrant, 0);

    // Twice without clearing: both sets, colours from entry 0 again.
    chart.setItems(data);
    EXPECT_EQ(chart.items().size(), 4);
    EXPECT_EQ(chart.items().at(2).color, QColor(207, 42, 39));

    // A single item: the lower left stack. All zero: upper right.
    QVector<HistogramItem> one(1);
    one[0].percent = 30;
    EXPECT_EQ(ZVHistogramPieWidget::pieSlices(one).at(0).quadrant, 1);
    QVector<HistogramItem> zeros(3);
    for (const PieSlice& s : ZVHistogramPieWidget::pieSlices(zeros))
        EXPECT_EQ(s.quadrant, 3);

    // 49 entries: the 49th wraps to the palette's first colour.
    QMap<QString, QPair<int, int>> many;
    for (int i = 0; i < 49; ++i)
        many.insert(QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')), {i, 48});
    chart.clearItems();
    chart.setItems(many);
    ASSERT_EQ(chart.items().size(), 49);
    EXPECT_EQ(chart.items().at(48).color, ZVHistogramPieWidget::palette48().at(0));
    EXPECT_EQ(chart.items().at(47).color, QColor(71, 17, 48));

    // Both styles paint without fault, the empty chart nothing at all.
    chart.resize(400, 300);
    for (bool pie : {true, false}) {
        chart.pieStyle = pie;
        QImage image(400, 300, QImage::Format_ARGB32);
        image.fill(Qt::white);
        chart.render(&image);
    }
    chart.clearItems();
    QImage empty(400, 300, QImage::Format_ARGB32);
    empty.fill(Qt::white);
    chart.render(&empty);
    int other = 0;
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x)
            other += empty.pixel(x, y) != empty.pixel(0, 0);
    EXPECT_EQ(other, 0);
}

namespace {

// A busy chart: 200 machines of long names, the first n pieces further on.
QMap<QString, QPair<int, int>> machineRates(int extra)
{
    QMap<QString, QPair<int, int>> data;
    for (int i = 0; i < 200; ++i) {
        const int planned = 400 + (i * 37) % 300;
        data.insert(QStringLiteral("缝纫机-%1").arg(i, 3, 10, QLatin1Char('0')),
                    {(i * 53) % planned + (i == 0 ? extra : 0), planned});
    }
    return data;
}

// Opaque pixels of no pattern, as a window's backing store may hold.
QImage noise(const QSize& size, quint32 seed)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    return image;
}

// The pie as a chart that never painted before draws it over under.
QImage drawnPie(const QMap<QString, QPair<int, int>>& data, const QImage& under, const QRegion& region)
{
    ZVHistogramPieWidget chart;
    chart.resize(under.size());
    chart.setItems(data);
    QImage out = under;
    chart.render(&out, region.boundingRect().topLeft(), region, QWidget::DrawChildren);
    EXPECT_EQ(chart.pieCacheStats().kept + chart.pieCacheStats().patched, 0);
    return out;
}

} // namespace

// A repaint of an unchanged pie over unchanged pixels copies the kept
// pixels; whatever it does, the picture is the one drawing gives.
TEST(PlanHistogram, KeptPieIsExactlyTheDrawnPie)
{
    const QSize size(520, 340);
    const auto before = machineRates(0);
    const auto pushed = machineRates(1);
    const QImage under1 = noise(size, 1);
    const QImage under2 = noise(size, 2);
    const QRegion all;
    const QRegion left(QRect(0, 0, 260, 340));
    const QRegion right(QRect(260, 0, 260, 340));
    const struct {
        const char* step;
        const QMap<QString, QPair<int, int>>* data;
        const QImage* under;
        QRegion region;
        int hits; // kept paints so far
    } steps[] = {
        {"first paint", &before, &under1, all, 0},
        {"unchanged", &before, &under1, all, 1},
        {"a part of it", &before, &under1, left, 2},
        {"other pixels under it", &before, &under2, all, 2},
        {"unchanged over those", &before, &under2, all, 3},
        {"a push, left half", &pushed, &under2, left, 3},
        {"the right half was never painted", &pushed, &under2, all, 3},
        {"the right half alone", &pushed, &under2, right, 4},
        {"back to the first entries", &before, &under2, all, 4},
    };
    ZVHistogramPieWidget chart;
    chart.resize(size);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        // Set anew each time: equal entries are the same pie.
        chart.clearItems();
        chart.setItems(*s.data);
        QImage out = *s.under;
        chart.render(&out, s.region.boundingRect().topLeft(), s.region, QWidget::DrawChildren);
        EXPECT_EQ(chart.pieCacheStats().kept, s.hits);
        EXPECT_TRUE(out == drawnPie(*s.data, *s.under, s.region));
    }
}

// The same through a window's own backing store, as the event loop paints.
TEST(PlanHistogram, KeptPieOnScreenIsTheDrawnPie)
{
    ZVHistogramPieWidget chart;
    chart.resize(480, 320);
    chart.setItems(machineRates(0));
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    chart.repaint();
    const int hits = chart.pieCacheStats().kept;
    const QImage drawn = chart.screen()->grabWindow(chart.winId()).toImage();
    chart.repaint();
    EXPECT_EQ(chart.pieCacheStats().kept, hits + 1);
    EXPECT_TRUE(chart.screen()->grabWindow(chart.winId()).toImage() == drawn);
    // Bars in between: the window's background is filled again under the
    // pie, so the kept pixels serve once more.
    chart.pieStyle = false;
    chart.repaint();
    EXPECT_FALSE(chart.screen()->grabWindow(chart.winId()).toImage() == drawn);
    chart.pieStyle = true;
    chart.repaint();
    EXPECT_EQ(chart.pieCacheStats().kept, hits + 2);
    EXPECT_TRUE(chart.screen()->grabWindow(chart.winId()).toImage() == drawn);
}

// 200 machines of long names with plans of thousands of pieces, as on a
// busy day: a push of a few pieces moves a few slice edges.
QMap<QString, QPair<int, int>> busyDay()
{
    QMap<QString, QPair<int, int>> data;
    for (int i = 0; i < 200; ++i) {
        const int planned = 4000 + (i * 37) % 3000;
        data.insert(QStringLiteral("缝纫机-%1").arg(i, 3, 10, QLatin1Char('0')), {(i * 371) % planned, planned});
    }
    return data;
}

// Pushes as production brings them: each adds pieces to one machine, which
// moves a few slice edges, that machine's label and some leaders; now and
// then one machine gets far ahead, which moves most of the pie. Whatever
// the chart draws again or copies, each picture is the one a chart that
// never painted before draws, also when only a part is repainted or the
// pixels under it differ.
TEST(PlanHistogram, PushedPieIsExactlyTheDrawnPie)
{
    const QSize size(520, 340);
    const QImage under1 = noise(size, 3);
    const QImage under2 = noise(size, 4);
    const QRegion all;
    const QRegion top(QRect(0, 0, size.width(), 150));
    QMap<QString, QPair<int, int>> data = busyDay();
    ZVHistogramPieWidget chart;
    chart.resize(size);
    QRandomGenerator random(7);
    for (int push = 0; push < 60; ++push) {
        SCOPED_TRACE(push);
        auto it = data.begin() + int(random.bounded(data.size()));
        it->first += push % 13 == 12 ? 40000 : 1 + int(random.bounded(3));
        const QImage& under = push % 10 == 9 ? under2 : under1;
        const QRegion& region = push % 7 == 6 ? top : all;
        chart.clearItems();
        chart.setItems(data);
        QImage out = under;
        chart.render(&out, region.boundingRect().topLeft(), region, QWidget::DrawChildren);
        ASSERT_TRUE(out == drawnPie(data, under, region));
    }
    // Most pushes were drawn again where they changed alone; the far
    // pushes, the other pixels under it and the first paint were drawn.
    const auto stats = chart.pieCacheStats();
    EXPECT_GE(stats.patched, 30);
    EXPECT_GE(stats.drawn, 4);
}

// The same through a window's own backing store, repainted by the event
// loop after each push as the plan window's are.
TEST(PlanHistogram, PushedPieOnScreenIsTheDrawnPie)
{
    ZVHistogramPieWidget chart;
    chart.resize(480, 320);
    QMap<QString, QPair<int, int>> data = busyDay();
    chart.setItems(data);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    ZVHistogramPieWidget fresh;
    fresh.resize(chart.size());
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    for (int push = 0; push < 12; ++push) {
        SCOPED_TRACE(push);
        data[data.keys().at((push * 61) % data.size())].first += 1;
        chart.clearItems();
        chart.setItems(data);
        fresh.clearItems();
        fresh.setItems(data);
        QCoreApplication::processEvents();
        chart.repaint(); // whatever the event loop left, it is painted now
        fresh.repaint();
        EXPECT_TRUE(chart.screen()->grabWindow(chart.winId()).toImage()
                    == fresh.screen()->grabWindow(fresh.winId()).toImage());
    }
    EXPECT_GE(chart.pieCacheStats().patched, 8);
}

namespace {

// The demo day's charts: five machines (one upper left, three upper right
// and one lower right label) and three files.
QMap<QString, QPair<int, int>> dayMachines()
{
    return {{"A-01", {60, 100}}, {"A-02", {75, 100}}, {"B-01", {20, 80}}, {"C-01", {10, 50}}, {"D-01", {0, 40}}};
}

QMap<QString, QPair<int, int>> dayFiles()
{
    return {{"T1001.dst", {85, 150}}, {"T1002.dst", {60, 100}}, {"T2001.dst", {20, 120}}};
}

QMap<QString, QPair<int, int>> longMachineNames()
{
    QMap<QString, QPair<int, int>> data;
    for (int i = 0; i < 6; ++i)
        data.insert(QStringLiteral("缝纫机-long-name-%1").arg(i), {10 + 17 * i, 100});
    return data;
}

// The charts at the plan docks' sizes (with 1920×1080 and 1366×768
// screens) and at other shapes; roomy: there is room for the plain
// picture (pie: a smaller pie leaves room beside it for the corner rows;
// bars: every text at its bar as the bars stand at full scale).
struct ChartCase {
    const char* what;
    QSize size;
    QMap<QString, QPair<int, int>> data;
    bool roomy;
};

const ChartCase chartCases[] = {
    {"machines, dock at 1920", {448, 339}, dayMachines(), false},
    {"files, dock at 1920", {448, 339}, dayFiles(), false},
    {"machines, dock at 1366", {318, 224}, dayMachines(), false},
    {"files, dock at 1366", {318, 223}, dayFiles(), false},
    {"long names, narrow", {360, 420}, longMachineNames(), false},
    {"files, a little narrow", {760, 340}, dayFiles(), true},
};

// Whether the segment a-b passes through r: sampled every quarter pixel,
// which is finer than any pen.
bool segmentMeets(const QPoint& a, const QPoint& b, const QRectF& r)
{
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
    const int n = std::max(1, int(std::ceil(length * 4)));
    for (int k = 0; k <= n; ++k) {
        const QPointF at = QPointF(a) + (QPointF(b) - QPointF(a)) * (double(k) / n);
        if (r.contains(at))
            return true;
    }
    return false;
}

// Leaders are 2 pixels wide: a leader meets a label when it comes within a
// pixel of its rectangle. The faults as "leader i crosses label j; ...",
// then "leader i crosses leader j; ...".
std::string leaderFaults(const QVector<QRect>& labels, const QVector<QPolygon>& leaders)
{
    QStringList faults;
    for (int i = 0; i < leaders.size(); ++i) {
        const QPolygon& line = leaders.at(i);
        for (int j = 0; j < labels.size(); ++j) {
            const QRectF grown = QRectF(labels.at(j)).adjusted(-1, -1, 1, 1);
            for (int k = 0; k + 1 < line.size(); ++k)
                if (segmentMeets(line.at(k), line.at(k + 1), grown)) {
                    faults << QStringLiteral("leader %1 crosses label %2").arg(i).arg(j);
                    break;
                }
        }
    }
    // The pieces are level or upright: one leader's level piece crosses
    // another's upright one where each passes strictly inside the other.
    const auto inside = [](int v, int a, int b) { return v > std::min(a, b) && v < std::max(a, b); };
    for (int i = 0; i < leaders.size(); ++i)
        for (int j = 0; j < leaders.size(); ++j) {
            if (i == j)
                continue;
            const QPolygon& a = leaders.at(i);
            const QPolygon& b = leaders.at(j);
            bool crossed = false;
            for (int k = 0; k + 1 < a.size() && !crossed; ++k)
                for (int m = 0; m + 1 < b.size() && !crossed; ++m) {
                    const QPoint a0 = a.at(k), a1 = a.at(k + 1), b0 = b.at(m), b1 = b.at(m + 1);
                    crossed = a0.y() == a1.y() && b0.x() == b1.x() && inside(b0.x(), a0.x(), a1.x())
                              && inside(a0.y(), b0.y(), b1.y());
                }
            if (crossed)
                faults << QStringLiteral("leader %1 crosses leader %2").arg(i).arg(j);
        }
    return faults.join(QStringLiteral("; ")).toStdString();
}

} // namespace

// Long labels in a narrow chart: the pie gives way so that no label covers
// another or the pie, and none is cut. Where the corners cannot hold the
// labels beside the pie, they take rows of their own at the top and bottom
// edges and the pie fills the height between them. A wide chart keeps the
// full pie and the corner rows from the margin.
TEST(PlanHistogram, PieLabelsKeepClearOfEachOtherAndThePie)
{
    QFont f;
    f.setPointSize(12);
    const int fh = QFontMetrics(f).height();
    for (const ChartCase& c : chartCases) {
        SCOPED_TRACE(c.what);
        ZVHistogramPieWidget chart;
        chart.resize(c.size);
        chart.setItems(c.data);
        QVector<QRect> labels;
        const QRect pie = chart.pieGeometry(&labels);
        ASSERT_EQ(labels.size(), c.data.size());
        EXPECT_GE(pie.width(), 80);
        EXPECT_LT(pie.width(), std::min(c.size.width(), c.size.height()) - 40);
        EXPECT_TRUE(chart.rect().contains(pie));
        for (int i = 0; i < labels.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(chart.rect().contains(labels.at(i))) << "cut";
            EXPECT_FALSE(labels.at(i).intersects(pie));
            for (int j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(labels.at(i).intersects(labels.at(j))) << j;
        }
        if (c.roomy) {
            // The upper left stack's first label and the upper right
            // stack's last one (the last label) share the second row.
            EXPECT_EQ(labels.first().top(), fh);
            EXPECT_EQ(labels.last().top(), fh);
            continue;
        }
        // Rows of their own, down from the top edge and up from the
        // bottom one, with the pie 4 or 5 pixels from each block.
        QVector<int> above;
        QVector<int> below;
        for (const QRect& label : qAsConst(labels))
            (label.top() < pie.top() ? above : below) << label.top();
        std::sort(above.begin(), above.end());
        std::sort(below.begin(), below.end());
        for (int r = 0; r < above.size(); ++r)
            EXPECT_EQ(above.at(r), r * fh);
        for (int r = 0; r < below.size(); ++r)
            EXPECT_EQ(below.at(r), c.size.height() - (below.size() - r) * fh);
        const int upperGap = pie.top() - above.size() * fh;
        const int lowerGap = c.size.height() - below.size() * fh - (pie.bottom() + 1);
        EXPECT_TRUE(upperGap >= 4 && upperGap <= 5) << upperGap;
        EXPECT_TRUE(lowerGap >= 4 && lowerGap <= 5) << lowerGap;
    }

    // Room enough: the pie fills the smaller side less 20 on each side,
    // the first upper left label starts one line down at a tenth of it.
    ZVHistogramPieWidget wide;
    wide.resize(1200, 400);
    wide.setItems(dayMachines());
    QVector<HistogramItem> items = wide.items();
    QVector<QRect> labels;
    EXPECT_EQ(wide.pieGeometry(&labels), QRect(600 - 180, 200 - 180, 360, 360));
    const QString first = QStringLiteral("%1(%2%)").arg(items.at(0).text).arg(items.at(0).percent, 0, 'f', 2);
    ASSERT_EQ(ZVHistogramPieWidget::pieSlices(items).at(0).quadrant, 0);
    EXPECT_EQ(labels.at(0), QRect(40, fh, QFontMetrics(f).horizontalAdvance(first), fh));
    // The upper right stack's bottom label shares the first row.
    const QRect& upperRight = labels.at(labels.size() - 1);
    EXPECT_EQ(upperRight.top(), fh);
    EXPECT_EQ(upperRight.right(), 1200 - 40 - 10 - 1);
}

// A machine or file name is text, never a format: its "%n" stays as sent in
// the item's text and in the pie label drawn for it.
TEST(PlanHistogram, NamesHoldingArgMarkersStayAsSent)
{
    struct Case {
        const char* name;
        int produced;
        int planned;
        const char* text;
        const char* label;
    };
    const Case cases[] = {
        {"F%2", 3, 4, "F%2(3/4)", "F%2(3/4)(75.00%)"},
        {"Line%1", 5, 10, "Line%1(5/10)", "Line%1(5/10)(50.00%)"},
        {"%3%2%1", 1, 3, "%3%2%1(1/3)", "%3%2%1(1/3)(33.33%)"},
        {"99%", 0, 0, "99%(0/0)", "99%(0/0)(0.00%)"},
    };
    QFont f;
    f.setPointSize(12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZVHistogramPieWidget chart;
        chart.resize(1200, 400);
        QMap<QString, QPair<int, int>> data;
        data.insert(QString::fromUtf8(c.name), {c.produced, c.planned});
        chart.setItems(data);
        ASSERT_EQ(chart.items().size(), 1);
        EXPECT_EQ(chart.items().at(0).text, QString::fromUtf8(c.text));
        EXPECT_EQ(ZVHistogramPieWidget::pieLabel(chart.items().at(0)), QString::fromUtf8(c.label));
        // The drawn label is that text: its width is the label's.
        QVector<QRect> labels;
        chart.pieGeometry(&labels);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.at(0).width(), QFontMetrics(f).horizontalAdvance(QString::fromUtf8(c.label)));
    }
}

// No leader runs through a label, its own included; each ends just beside
// its own label, in the label's row, and keeps out of the pie. At the
// docks' sizes and the other shapes, and then over a range of sizes
// wherever the labels themselves keep clear of each other.
TEST(PlanHistogram, LeadersCrossNoLabel)
{
    // Returns whether the labels kept clear of each other and the pie, so
    // that the leaders were checked.
    const auto check = [](const QSize& size, const QMap<QString, QPair<int, int>>& data) {
        ZVHistogramPieWidget chart;
        chart.resize(size);
        chart.setItems(data);
        QVector<QRect> labels;
        QVector<QPolygon> leaders;
        const QRect pie = chart.pieGeometry(&labels, &leaders);
        EXPECT_EQ(leaders.size(), labels.size());
        for (int i = 0; i < labels.size(); ++i) {
            if (!chart.rect().contains(labels.at(i)) || labels.at(i).intersects(pie))
                return false;
            for (int j = i + 1; j < labels.size(); ++j)
                if (labels.at(i).intersects(labels.at(j)))
                    return false;
        }
        EXPECT_EQ(leaderFaults(labels, leaders), "");
        const QPointF centre = QRectF(pie).center();
        for (int i = 0; i < leaders.size(); ++i) {
            SCOPED_TRACE(i);
            const QPolygon& line = leaders.at(i);
            const QRect& label = labels.at(i);
            for (int k = 0; k + 1 < line.size(); ++k)
                EXPECT_TRUE(line.at(k).x() == line.at(k + 1).x() || line.at(k).y() == line.at(k + 1).y())
                    << "piece " << k << " is neither level nor upright";
            const QPoint end = line.last();
            EXPECT_TRUE(end.y() >= label.top() && end.y() <= label.bottom()) << "not in the label's row";
            const int gap = end.x() < label.left() ? label.left() - end.x() : end.x() - label.right();
            EXPECT_TRUE(gap >= 3 && gap <= 12) << "ends " << gap << " from its label";
            // Past the rim point (a pixel or two inside the rim, as
            // truncated), every piece keeps out of the pie.
            for (int k = 1; k + 1 < line.size(); ++k)
                for (double t = 0; t <= 1.0; t += 1.0 / 64) {
                    const QPointF at = QPointF(line.at(k)) + (QPointF(line.at(k + 1)) - QPointF(line.at(k))) * t;
                    EXPECT_GE(std::hypot(at.x() - centre.x(), at.y() - centre.y()), pie.width() / 2.0 - 2)
                        << "piece " << k << " enters the pie";
                }
        }
        return true;
    };
    for (const ChartCase& c : chartCases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(check(c.size, c.data));
    }
    {
        SCOPED_TRACE("wide");
        EXPECT_TRUE(check({1200, 400}, dayMachines()));
    }
    int checked = 0;
    for (const auto& data : {dayMachines(), dayFiles(), longMachineNames()})
        for (int w = 240; w <= 1240; w += 50)
            for (int h = 180; h <= 580; h += 50) {
                SCOPED_TRACE(QStringLiteral("%1 items at %2x%3").arg(data.size()).arg(w).arg(h).toStdString());
                checked += check({w, h}, data);
            }
    EXPECT_GE(checked, 500);
}

namespace {

// The demo day with one machine at rate percent of its plan.
QMap<QString, QPair<int, int>> machinesWithRate(int percent)
{
    auto data = dayMachines();
    data["A-02"] = {percent, 100};
    return data;
}

// The demo's files with a last one of a long name.
QMap<QString, QPair<int, int>> filesWithLongLastName(const QString& name)
{
    auto data = dayFiles();
    data.insert(name, {30, 120});
    return data;
}

// What is wrong with a bar chart's texts, as "name 2: cut; ...": a text
// cut by the chart's sides, a name not below the bars, a percentage not
// over its bar, or one lifted off its bar without a tick down to it, and
// texts, ticks and bars that run into each other. Left-out texts (empty)
// count as faults only when all must be there.
std::string barFaults(const ZVHistogramPieWidget& chart, const QVector<ZVHistogramPieWidget::BarPlace>& places,
                      bool all)
{
    QStringList faults;
    QVector<QPair<QString, QRect>> texts;
    for (int i = 0; i < places.size(); ++i) {
        const auto& place = places.at(i);
        const auto fault = [&](const char* what, const QString& text) { faults << text.arg(i) + ": " + what; };
        if (place.bar.bottom() != places.first().bar.bottom())
            fault("not on the base line", "bar %1");
        for (const auto& [kind, text] : {qMakePair(QStringLiteral("name %1"), place.name),
                                         qMakePair(QStringLiteral("percentage %1"), place.percent)}) {
            if (text.isEmpty()) {
                if (all)
                    fault("left out", kind);
                continue;
            }
            if (!chart.rect().contains(text))
                fault("cut", kind);
            texts.append({kind.arg(i), text});
        }
        if (!place.name.isEmpty() && place.name.top() <= place.bar.bottom())
            fault("not below the bars", "name %1");
        if (place.percent.isEmpty())
            continue;
        const int middle = place.bar.center().x();
        if (place.percent.bottom() >= place.bar.top() || place.percent.left() > middle || place.percent.right() < middle)
            fault("not over its bar", "percentage %1");
        if (place.tick.isNull()) {
            if (place.percent.bottom() < place.bar.top() - 4)
                fault("lifted without a tick", "percentage %1");
        } else if (place.tick.width() != 1 || place.tick.top() != place.percent.bottom() + 1
                   || place.tick.bottom() != place.bar.top() - 1 || place.tick.left() <= place.percent.left()
                   || place.tick.left() >= place.percent.right() || place.tick.left() < place.bar.left()
                   || place.tick.left() > place.bar.right()) {
            fault("tick not from it to its bar", "percentage %1");
        }
    }
    for (int i = 0; i < texts.size(); ++i) {
        for (int j = i + 1; j < texts.size(); ++j)
            if (texts.at(i).second.intersects(texts.at(j).second))
                faults << texts.at(i).first + " runs into " + texts.at(j).first;
        for (int k = 0; k < places.size(); ++k) {
            if (texts.at(i).second.intersects(places.at(k).bar))
                faults << texts.at(i).first + QStringLiteral(" runs into bar %1").arg(k);
            if (texts.at(i).second.intersects(places.at(k).tick))
                faults << texts.at(i).first + QStringLiteral(" runs into tick %1").arg(k);
        }
    }
    return faults.join(QStringLiteral("; ")).toStdString();
}

} // namespace

// Bars keep their places (from x = 40, 10 pixels apart). Every name and
// percentage is whole inside the chart, clear of every other text and of
// every bar: names too wide for their bars take further lines below them,
// a name too wide for the chart is shortened, and a percentage that would
// run into another or into a bar beside it slides or rises clear, with a
// tick down to its bar; one without a tick stands just above its bar. The
// bars give up height to the texts above them where the chart is short.
// With room, the picture is the plain one: bars scaled so that 100 %
// reaches the top, percentages centred just above them.
TEST(PlanHistogram, BarTextsKeepClearOfEachOther)
{
    QFont f;
    f.setPointSize(12);
    const int fh = QFontMetrics(f).height();
    const QString longName = QStringLiteral("Z9001-embroidery-long.dst");
    const ChartCase cases[] = {
        {"machines, dock at 1920", {448, 339}, dayMachines(), true},
        {"files, dock at 1920", {448, 339}, dayFiles(), true},
        {"machines, dock at 1366", {318, 224}, dayMachines(), false},
        {"files, dock at 1366", {318, 224}, dayFiles(), false},
        {"files, dock at 1366 less a pixel", {318, 223}, dayFiles(), false},
        {"machines, a short dock", {318, 160}, dayMachines(), false},
        {"long names, narrow", {360, 420}, longMachineNames(), false},
        {"files, a little narrow", {760, 340}, dayFiles(), true},
        {"wide", {1200, 400}, dayMachines(), true},
        {"a bar at 100 %, dock at 1366", {318, 224}, machinesWithRate(100), false},
        {"a bar at 100 %, dock at 1920", {448, 339}, machinesWithRate(100), false},
        {"a bar at 140 %, dock at 1366", {318, 224}, machinesWithRate(140), false},
        {"a bar at 140 %, dock at 1920", {448, 339}, machinesWithRate(140), false},
        {"a long last name, dock at 1366", {318, 224}, filesWithLongLastName(longName), false},
        {"a long last name, dock at 1920", {448, 339}, filesWithLongLastName(longName), false},
        {"a last name wider than the chart", {318, 224},
         filesWithLongLastName(longName + QStringLiteral("-of-a-name-far-too-long-for-any-dock")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZVHistogramPieWidget chart;
        chart.resize(c.size);
        chart.setItems(c.data);
        const QVector<ZVHistogramPieWidget::BarPlace> places = chart.barGeometry();
        ASSERT_EQ(places.size(), c.data.size());
        EXPECT_EQ(barFaults(chart, places, true), "");
        const int barW = (c.size.width() - 100) / c.data.size();
        const int base = places.first().bar.bottom() + 1;
        for (int i = 0; i < places.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& place = places.at(i);
            EXPECT_EQ(place.bar.left(), 40 + i * (barW + 10));
            EXPECT_EQ(place.bar.width(), barW);
            // A name is shortened only when it cannot fit at all.
            const QString& full = chart.items().at(i).text;
            if (place.nameText != full) {
                EXPECT_TRUE(place.nameText.endsWith(QChar(0x2026)) && full.startsWith(place.nameText.chopped(1)));
            }
            if (QFontMetrics(f).horizontalAdvance(full) > c.size.width()) {
                EXPECT_NE(place.nameText, full);
            }
            if (c.roomy) {
                EXPECT_EQ(place.bar.height(), int(base * chart.items().at(i).percent / 100));
                EXPECT_EQ(place.percent.bottom(), place.bar.top() - 1);
                EXPECT_LE(std::abs(place.percent.center().x() - place.bar.center().x()), 1);
            }
        }
    }

    // With room for one line, the names sit centred under their bars, the
    // base line 20 pixels (or a line, when that is taller) above the bottom.
    ZVHistogramPieWidget wide;
    wide.resize(1200, 400);
    wide.setItems(dayMachines());
    for (const auto& place : wide.barGeometry()) {
        EXPECT_EQ(place.bar.bottom(), 400 - std::max(20, fh) - 1);
        EXPECT_EQ(place.name.top(), 400 - std::max(20, fh));
        EXPECT_LE(std::abs(place.name.center().x() - place.bar.center().x()), 1);
    }
}

// Over a range of sizes and a row of bars of about the same height, what
// is placed is never cut and never runs into anything; down to docks a
// little smaller than at 1366×768, nothing is left out.
TEST(PlanHistogram, BarTextsKeepClearAtAnySize)
{
    QMap<QString, QPair<int, int>> even;
    for (int i = 0; i < 7; ++i)
        even.insert(QStringLiteral("M-%1").arg(i), {40 + 3 * i, 100});
    int whole = 0;
    int charts = 0;
    for (const auto& data : {dayMachines(), dayFiles(), longMachineNames(), machinesWithRate(140), even})
        for (int w = 240; w <= 1240; w += 50)
            for (int h = 150; h <= 600; h += 50) {
                SCOPED_TRACE(QStringLiteral("%1 items at %2x%3").arg(data.size()).arg(w).arg(h).toStdString());
                ZVHistogramPieWidget chart;
                chart.resize(w, h);
                chart.setItems(data);
                const auto places = chart.barGeometry();
                EXPECT_EQ(barFaults(chart, places, false), "");
                const bool all = barFaults(chart, places, true).empty();
                whole += all;
                ++charts;
                if (w >= 290 && h >= 200 && data.size() <= 5) {
                    EXPECT_TRUE(all) << barFaults(chart, places, true);
                }
            }
    EXPECT_GE(whole, charts * 9 / 10);
}
