// The OEE figures and the views that show them: pies, value bars, time
// stacks, and the rows and settings they are read from.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>

#include <limits>
#include <new>

#include "oee_test_rows.h"
#include "oeefigures.h"
#include "oeerows.h"
#include "page_walk.h"
#include "zvoeepiepage.h"
#include "zvoeepievaluechart.h"
#include "zvoeetimebarchart.h"
#include "zvoeevaluebarchart.h"

using namespace zvoee;
using oeetest::row;

TEST(OeeFigures, FromSums)
{
    const struct {
        const char* what;
        OeeSums sums;
        double availability, performance, oee;
        double quality = 100.0;
    } cases[] = {
        {"all planned time runs", {480, 0, 0, 28800}, 100, 100, 100},
        {"stops on both sides", {480, 60, 1800, 18000}, 92.857142857, 76.923076923, 71.428571429},
        {"quality scales OEE only", {480, 60, 1800, 18000}, 92.857142857, 76.923076923, 68.214285714, 95.5},
        // Negative unplanned stops leave time to operate without planned time.
        {"no planned time but operating", {480, 480, -1800, 900}, 0, 50, 0},
        {"faster than planned", {480, 0, 0, 32400}, 100, 112.5, 112.5},
        {"nothing planned", {0, 0, 0, 0}, 0, 0, 0},
        {"unplanned stops eat it all", {480, 60, 420 * 60, 1000}, 0, 0, 0},
        {"more unplanned than planned", {480, 60, 500 * 60, 1000}, 0, 0, 0},
        {"planned stop equals planned", {480, 480, 0, 1000}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const OeeFigures f = oeeFigures(c.sums, c.quality);
        EXPECT_NEAR(f.availability, c.availability, 1e-6);
        EXPECT_NEAR(f.performance, c.performance, 1e-6);
        EXPECT_NEAR(f.oee, c.oee, 1e-6);
        EXPECT_EQ(f.quality, c.quality);
    }
}

TEST(OeeFigures, RowsThatDidNotRunAddNothing)
{
    const OeeSums s = oeeSumsOf(oeetest::g1Rows());
    EXPECT_EQ(s.plannedMinutes, 480);
    EXPECT_EQ(s.plannedStopMinutes, 30);
    EXPECT_EQ(s.unplannedStopSeconds, 1200);
    EXPECT_EQ(s.processingSeconds, 21600);
    // Running time but empty fields: adds 0 everywhere.
    const OeeSums empty = oeeSumsOf({QVariant(QList<QVariant>{QString(), QString(), QString(), QString(), 10})});
    EXPECT_EQ(empty.plannedMinutes + empty.plannedStopMinutes + empty.unplannedStopSeconds + empty.processingSeconds, 0);
}

// Several rows that ran add up; a row with running time 0 adds nothing,
// while any other running time, even a negative one a peer sent, counts.
TEST(OeeFigures, SumsAddEveryRowThatRan)
{
    const OeeSums s = oeeSumsOf({row("A", "G", "g", 3600, 30, 1, 7200, 600, 480),
        row("B", "G", "g", 0, 60, 1, 600, 900, 480), row("C", "G", "g", -5, 15, 1, 1800, 300, 240),
        row("D", "H", "h", 100, 5, 1, 60, 30, 120)});
    EXPECT_EQ(s.plannedMinutes, 840);
    EXPECT_EQ(s.plannedStopMinutes, 50);
    EXPECT_EQ(s.unplannedStopSeconds, 930);
    EXPECT_EQ(s.processingSeconds, 9060);
}

TEST(OeeRows, ShortRowsAndSettingsReadDefaults)
{
    const OeeDataRow r = OeeDataRow::fromVariant(QVariant(QList<QVariant>{QStringLiteral("u"), QStringLiteral("M")}));
    EXPECT_EQ(r.macName, QStringLiteral("M"));
    EXPECT_EQ(r.lv1Name, QString());
    EXPECT_EQ(r.runningSeconds, 0);
    EXPECT_EQ(r.plannedMinutes, 0.0);
    EXPECT_EQ(OeeDataRow::fromVariant(QVariant()).macName, QString());

    const OeeDisplaySettings none;
    const double defaults[OeeSettingCount] = {35, 18, 0, 20, 12, 12, 9, 12, 300, 24, 24, 300, 9, 15, 300, 9, 16, 9, 300};
    for (int i = 0; i < OeeSettingCount; ++i)
        EXPECT_EQ(none.value(i), defaults[i]) << oeeSettingKey(i);
    const OeeDisplaySettings shortList({40.0, 20.0, 7.0});
    EXPECT_EQ(shortList.value(TopTitleFontSize), 40.0);
    EXPECT_EQ(shortList.value(DateTimeLocPos), 7.0);
    EXPECT_EQ(shortList.value(TitleFontSize), 20.0);
    EXPECT_EQ(shortList.value(OeePlanOutStopMinimumWidth), 300.0);
    EXPECT_EQ(OeeDisplaySettings({0, 0, 0, 0, 0, 0, 0, 0, 450.7}).whole(TableMinimumWidth), 450);
    EXPECT_STREQ(oeeSettingKey(OeePlanOutStopTipsValueFontSize), "oeePlanOutStopTipsValueFontSize");

    // A longer list (a newer program's settings) reads its known values
    // and writes nothing past them.
    QList<QVariant> longer;
    for (int i = 0; i < OeeSettingCount + 8; ++i)
        longer << double(i + 1);
    struct {
        OeeDisplaySettings settings;
        double after[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    } guarded;
    new (&guarded.settings) OeeDisplaySettings(longer);
    EXPECT_EQ(guarded.settings.value(OeeSettingCount - 1), double(OeeSettingCount));
    for (double v : guarded.after)
        EXPECT_EQ(v, -1.0);
}

TEST(OeeRows, StopEntriesTakeEitherMapKind)
{
    const OeePlanOutStopEntry typed = OeePlanOutStopEntry::fromVariant(
        oeetest::entry(QStringLiteral("G1"), {{QStringLiteral("抛线"), 120.0}}));
    EXPECT_EQ(typed.label, QStringLiteral("G1"));
    EXPECT_EQ(typed.seconds.value(QStringLiteral("抛线")), 120.0);
    const OeePlanOutStopEntry plain = OeePlanOutStopEntry::fromVariant(
        QVariant(QList<QVariant>{QStringLiteral("G2"), QVariantMap{{QStringLiteral("跳针"), 30}}}));
    EXPECT_EQ(plain.seconds.value(QStringLiteral("跳针")), 30.0);
    EXPECT_TRUE(OeePlanOutStopEntry::fromVariant(QVariant(QList<QVariant>{QStringLiteral("x"), 5})).seconds.isEmpty());
}

// One field that is no finite number (a peer that divided by zero) reads as
// 0: it must not turn the workshop's gauges, and every group above the
// machine, into "nan%".
TEST(OeeRows, NumbersThatAreNotFiniteReadAsZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (int field = 4; field <= 9; ++field) {
        for (double bad : {nan, inf, -inf}) {
            SCOPED_TRACE(QStringLiteral("field %1 value %2").arg(field).arg(bad).toStdString());
            QList<QVariant> damaged = oeetest::g1Rows();
            QList<QVariant> zeroed = damaged;
            QList<QVariant> fields = damaged.at(0).toList();
            fields[field] = bad;
            damaged[0] = QVariant(fields);
            fields[field] = field == 4 ? QVariant(0) : QVariant(0.0);
            zeroed[0] = QVariant(fields);
            ZVOEEPiePage pies, expected;
            pies.setData(damaged, 100.0);
            expected.setData(zeroed, 100.0);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(pies.chart(i)->valueText().toStdString(), expected.chart(i)->valueText().toStdString()) << i;
            EXPECT_EQ(pies.chart(0)->valueText().contains(QLatin1String("nan")), false);
        }
    }
    const OeePlanOutStopEntry typed =
        OeePlanOutStopEntry::fromVariant(oeetest::entry(QStringLiteral("G1"), {{QStringLiteral("a"), nan}, {QStringLiteral("b"), 60}}));
    EXPECT_EQ(typed.seconds, (QMap<QString, double>{{QStringLiteral("a"), 0.0}, {QStringLiteral("b"), 60.0}}));
    const OeePlanOutStopEntry plain = OeePlanOutStopEntry::fromVariant(
        QVariant(QList<QVariant>{QStringLiteral("G2"), QVariantMap{{QStringLiteral("a"), -inf}}}));
    EXPECT_EQ(plain.seconds.value(QStringLiteral("a"), -1.0), 0.0);
}

TEST(OeePiePage, GaugesShowTheFiguresOfAllRows)
{
    ZVOEEPiePage page;
    EXPECT_EQ(page.chart(0)->valueText(), QStringLiteral("63.0%")); // before the first load
    page.setData(oeetest::g1Rows(), 100.0);
    const char* expected[4] = {"80.0%", "95.6%", "83.7%", "100.0%"}; // OEE, A, Perf, Q
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(page.chart(i)->valueText(), QLatin1String(expected[i])) << i;
    EXPECT_EQ(page.chart(0)->title(), QStringLiteral("OEE 总值"));

    page.setData({}, 100.0);
    EXPECT_EQ(page.chart(0)->valueText(), QStringLiteral("0.0%"));
    EXPECT_EQ(page.chart(1)->valueText(), QStringLiteral("0.0%"));
    EXPECT_EQ(page.chart(2)->valueText(), QStringLiteral("0.0%"));
    EXPECT_EQ(page.chart(3)->valueText(), QStringLiteral("100.0%"));

    page.setData({row("A", "G", "g", 100, 0, 1, 32400, 0, 480)}, 100.0);
    EXPECT_EQ(page.chart(2)->valueText(), QStringLiteral("112.5%"));
}

TEST(OeePiePage, LayoutFollowsTheHeight)
{
    ZVOEEPiePage page;
    page.resize(800, 600);
    page.show();
    EXPECT_FALSE(page.isOneRow());
    const struct {
        int height;
        bool oneRow;
    } steps[] = {{299, true}, {250, true}, {300, false}, {500, false}, {299, true}};
    for (const auto& s : steps) {
        page.resize(800, s.height);
        QCoreApplication::processEvents();
        EXPECT_EQ(page.isOneRow(), s.oneRow) << s.height;
    }
}

TEST(OeePieValueChart, SegmentAngle)
{
    const struct {
        double value;
        int angle;
    } cases[] = {{0.5, 1}, {0.7, 2}, {1.0, 3}, {400.0 / 360, 4}, {0, 0}, {0.2, 0}, {63, 226}, {100, 360}, {112.5, 405}};
    for (const auto& c : cases) {
        EXPECT_EQ(ZVOEEPieValueChart::angleFor(c.value), c.angle) << c.value;
    }
    // The sweep is 4 - angle: 0.5 gives +3, angle 4 an empty segment.
    EXPECT_EQ(4 - ZVOEEPieValueChart::angleFor(0.5), 3);
    EXPECT_EQ(4 - ZVOEEPieValueChart::angleFor(400.0 / 360), 0);
}

// A gauge shows its whole figure inside the ring and its whole caption,
// from the small gauges of a 1366 x 768 dashboard (one row of four, some
// 80 pixels each) to the large ones of a 1920 x 1080 one: the longest
// caption in both languages, the widest figures.
TEST(OeePieValueChart, FigureAndCaptionWholeAtEverySize)
{
    const QSize sizes[] = {{80, 130}, {110, 150}, {200, 230}, {320, 300}};
    const char* captions[] = {"Performance", "Availability", "设备性能效率"};
    for (const QSize size : sizes) {
        for (const char* caption : captions) {
            for (const double value : {100.0, 112.5, 7.3}) {
                ZVOEEPieValueChart chart;
                chart.setBackground(QPixmap(QStringLiteral(":/image/bgRedPie.png")));
                chart.setArcColor(QColor(252, 145, 139));
                chart.setTitle(QString::fromUtf8(caption));
                chart.setValue(value);
                chart.resize(size);
                chart.show();
                const QList<pagewalk::Text> texts = pagewalk::windowTexts(&chart);
                const std::string at = QStringLiteral("%1x%2 %3 %4")
                                           .arg(size.width()).arg(size.height()).arg(QString::fromUtf8(caption)).arg(value)
                                           .toStdString();
                ASSERT_EQ(texts.size(), 2) << at;
                EXPECT_EQ(pagewalk::cut(texts).join(QLatin1Char('\n')).toStdString(), "") << at;
                EXPECT_EQ(pagewalk::overlapping(texts).join(QLatin1Char('\n')).toStdString(), "") << at;
                // The figure within the inner circle, 108 of the gauge's 200 units.
                const double side = qMin(size.width(), size.height() - 40);
                EXPECT_LE(texts.at(0).rect.width(), 108 * side / 200) << at;
            }
        }
    }
}

TEST(OeeValueBarChart, GroupsSumProcessingOfEveryRow)
{
    ZVOEEValueBarChart chart;
    chart.setData(oeetest::g1Rows(), 100.0);
    ASSERT_EQ(chart.groups().size(), 1);
    const OeeFigures f = chart.groupFigures(0);
    EXPECT_EQ(QString::number(f.performance, 'f', 2), QStringLiteral("86.05"));
    EXPECT_EQ(QString::number(f.availability, 'f', 2), QStringLiteral("95.56"));
    EXPECT_EQ(QString::number(f.oee, 'f', 2) + QLatin1Char('%'), QStringLiteral("82.22%"));

    // Only rows that did not run: processing summed, the times not.
    chart.setData({row("A", "G", "g", 0, 10, 1, 600, 60, 480)}, 100.0);
    EXPECT_EQ(chart.groups().at(0).sums.processingSeconds, 600);
    EXPECT_EQ(chart.groupFigures(0).oee, 0.0);

    chart.setLegendFontSize(9.7);
    EXPECT_EQ(chart.legendFontSize(), 9);
    chart.resize(400, 300);
    chart.setData({}, 100.0);
    EXPECT_FALSE(chart.grab().isNull()); // no groups: no division by 0
}

// A chart narrower than its legend draws the legend in a smaller font
// rather than pushing its first entry past the left edge.
TEST(OeeValueBarChart, NarrowChartKeepsItsLegendInside)
{
    ZVOEEValueBarChart chart;
    chart.setData(oeetest::g1Rows(), 100.0);
    chart.setStyleSheet(QStringLiteral("background: black"));
    chart.setAttribute(Qt::WA_StyledBackground);
    for (int width : {220, 260, 400}) {
        chart.resize(width, 200);
        const QImage image = chart.grab().toImage();
        // Nothing is drawn left of the margin in the legend's band.
        int lit = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 18; ++x)
                lit += qGray(image.pixel(x, y)) > 40 ? 1 : 0;
        EXPECT_EQ(lit, 0) << width;
    }
}

// Groups that all run alike put their OEE figures ("80.00%") side by side
// at one height, the closest they can come. Under the machine tree on the
// dashboard at its smallest the groups stand closer than a figure is wide:
// the figures take a smaller font, and none is written over another; with
// many groups some are left out. A wide chart keeps the set size and every
// figure, where it always wrote them.
TEST(OeeValueBarChart, FiguresOfNarrowGroupsNeverCoverOneAnother)
{
    const struct {
        int groups;
        QSize size;
        bool wide, allWritten;
    } cases[] = {
        {3, {1800, 300}, true, true}, {3, {906, 200}, true, true}, {3, {300, 200}, true, true},
        {4, {300, 200}, false, true}, {5, {300, 200}, false, true}, {12, {300, 200}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 groups at %2x%3").arg(c.groups).arg(c.size.width()).arg(c.size.height()).toStdString());
        QList<QVariant> rows;
        for (int i = 0; i < c.groups; ++i)
            rows << row(QStringLiteral("M%1").arg(i), QStringLiteral("G%1").arg(i), "g", 28800, 30, 100, 21600, 1200, 480);
        ZVOEEValueBarChart chart;
        chart.setData(rows, 100.0);
        const double setSize = chart.figureFont(QSize(1800, 300)).pointSizeF();
        ASSERT_EQ(setSize, chart.titleFontSize());
        const QVector<ZVOEEValueBarChart::Figure> figures = chart.figures(c.size);
        ASSERT_EQ(figures.size(), c.groups);
        int written = 0;
        for (int i = 0; i < figures.size(); ++i) {
            EXPECT_EQ(figures.at(i).text, QStringLiteral("80.00%"));
            if (figures.at(i).box.isEmpty())
                continue;
            ++written;
            for (int j = i + 1; j < figures.size(); ++j)
                EXPECT_FALSE(figures.at(i).box.intersects(figures.at(j).box)) << i << " and " << j;
        }
        EXPECT_EQ(chart.figureFont(c.size).pointSizeF() == setSize, c.wide);
        EXPECT_GE(chart.figureFont(c.size).pointSizeF(), 6.0);
        EXPECT_EQ(written == c.groups, c.allWritten) << written;
        EXPECT_GT(written, 0);
    }
}

// In a narrow chart a figure reaches over the next group's first bar. The
// figures are written over the bars: the first group's figure shows as
// much of itself as the last one's, which has no group after it. The
// middle group runs without stops but slowly, so its availability bar is
// tall and the OEE line drops away below the figures.
TEST(OeeValueBarChart, NextGroupsBarsDoNotHideAFigure)
{
    const QList<QVariant> rows{row("M0", "G0", "g", 28800, 30, 100, 21600, 1200, 480),
        row("M1", "G1", "g", 28800, 30, 100, 2000, 0, 480), row("M2", "G2", "g", 28800, 30, 100, 21600, 1200, 480)};
    ZVOEEValueBarChart chart;
    chart.setData(rows, 100.0);
    chart.setStyleSheet(QStringLiteral("background: black"));
    chart.setAttribute(Qt::WA_StyledBackground);
    for (const QSize size : {QSize(300, 200), QSize(1200, 300)}) {
        chart.resize(size);
        const QImage image = chart.grab().toImage();
        const QVector<ZVOEEValueBarChart::Figure> figures = chart.figures(size);
        ASSERT_EQ(figures.size(), 3);
        const auto whiteIn = [&image](const QRectF& box) {
            int white = 0;
            const QRect r = box.toAlignedRect() & image.rect();
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QRgb p = image.pixel(x, y);
                    white += qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200 ? 1 : 0;
                }
            return white;
        };
        const int last = whiteIn(figures.at(2).box);
        EXPECT_GT(last, 0);
        EXPECT_GE(whiteIn(figures.at(0).box), last * 19 / 20) << size.width();
    }
}

// A group adds the times of each of its rows that ran, whatever the
// running time as long as it is not 0, and the processing of every row.
TEST(OeeValueBarChart, GroupsAddTheTimesOfEveryRowThatRan)
{
    ZVOEEValueBarChart chart;
    chart.setData({row("A", "G", "g", 3600, 30, 1, 7200, 600, 480), row("B", "G", "g", 1, 10, 1, 600, 60, 240),
        row("C", "H", "h", 0, 60, 1, 1200, 900, 480), row("D", "G", "g", -5, 5, 1, 0, 30, 120)}, 100.0);
    ASSERT_EQ(chart.groups().size(), 2);
    const OeeSums& g = chart.groups().at(0).sums;
    EXPECT_EQ(chart.groups().at(0).name, QStringLiteral("G"));
    EXPECT_EQ(g.plannedMinutes, 840);
    EXPECT_EQ(g.plannedStopMinutes, 45);
    EXPECT_EQ(g.unplannedStopSeconds, 690);
    EXPECT_EQ(g.processingSeconds, 7800);
    const OeeSums& h = chart.groups().at(1).sums;
    EXPECT_EQ(h.plannedMinutes + h.plannedStopMinutes + h.unplannedStopSeconds, 0);
    EXPECT_EQ(h.processingSeconds, 1200);
}

TEST(OeeTimeBarChart, StacksAndScale)
{
    ZVOEETimeBarChart chart;
    EXPECT_EQ(chart.scaleLabels(), (QStringList{"24h", "20h", "16h", "12h", "8h", "4h"}));
    chart.setData(oeetest::g1Rows());
    ASSERT_EQ(chart.groups().size(), 1);
    const ZVOEETimeBarChart::Group& g = chart.groups().at(0);
    EXPECT_EQ(g.runningSeconds / 3600.0, 8.0);
    EXPECT_EQ(g.plannedStopMinutes / 60.0, 0.5);
    EXPECT_NEAR(g.unplannedStopSeconds / 3600.0, 0.333, 0.001);
    EXPECT_EQ(chart.scaleLabels(), (QStringList{"48h", "40h", "32h", "24h", "16h", "8h"}));
    // The stops of a row that did not run stay out, also when it opens its group.
    chart.setData({oeetest::g1Rows().at(1), oeetest::g1Rows().at(0)});
    EXPECT_EQ(chart.groups().at(0).plannedStopMinutes, 30.0);
    EXPECT_EQ(chart.groups().at(0).unplannedStopSeconds, 1200.0);

    chart.setData({row("a1", "A", "x", 1, 0, 0, 0, 0, 0), row("a2", "A", "x", 1, 0, 0, 0, 0, 0),
        row("b1", "B", "x", 1, 0, 0, 0, 0, 0), row("a3", "A", "x", 1, 0, 0, 0, 0, 0)});
    EXPECT_EQ(chart.scaleLabels(), (QStringList{"72h", "60h", "48h", "36h", "24h", "12h"}));
    chart.setData({});
    EXPECT_TRUE(chart.groups().isEmpty());
    EXPECT_EQ(chart.maxMachines(), 3);

    chart.setPeriod(true, QStringLiteral("2024-01-01"), QStringLiteral("2024-01-31"));
    EXPECT_TRUE(chart.isPeriodShown());
    EXPECT_EQ(chart.periodText(), QStringLiteral("2024-01-01 —— 2024-01-31"));
    chart.resize(600, 400);
    EXPECT_FALSE(chart.grab().isNull());
}

// A month of a thousand machines that ran all the time: the group's
// running time passes 2^31 seconds and must not wrap to a negative bar.
TEST(OeeTimeBarChart, RunningTimeOfALargeWorkshopOverAMonth)
{
    const int month = 31 * 24 * 3600;
    QList<QVariant> rows;
    for (int i = 0; i < 1000; ++i)
        rows << row(QStringLiteral("M%1").arg(i), "G", "g", month, 0, 0, month, 0, 31 * 24 * 60);
    ZVOEETimeBarChart chart;
    chart.setData(rows);
    ASSERT_EQ(chart.groups().size(), 1);
    EXPECT_EQ(chart.groups().at(0).runningSeconds, qint64(1000) * month);
    EXPECT_EQ(chart.maxMachines(), 1000);
}

// Scale labels closer than a line of text (the charts on a small screen or
// at 150 % scaling) ran into one another; every n-th is drawn instead, the
// top one always among them.
TEST(OeeChartScale, LabelStrideKeepsLabelsApart)
{
    const struct {
        double spacing, extent;
        int most, stride;
    } cases[] = {
        {32.0, 20.0, 6, 1}, // a large screen: every label, as always
        {20.0, 20.0, 6, 1}, // touching edge to edge still fits
        {12.0, 20.0, 6, 2}, {6.0, 20.0, 6, 4}, {4.0, 20.0, 6, 5},
        {1.0, 20.0, 6, 6},  {1.0, 20.0, 4, 4}, // one label left at most
        {0.0, 20.0, 4, 4},  {-2.0, 20.0, 6, 6}, // a chart with no room
        {5.0, 20.0, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(oeeLabelStride(c.spacing, c.extent, c.most), c.stride)
            << c.spacing << " " << c.extent << " " << c.most;
}

// A chart made shorter than its legend, labels and margins (a dock dragged
// small) draws no bar upside down below its axis, over the group names.
TEST(OeeCharts, ShortChartsDrawNoBarBelowTheAxis)
{
    ZVOEEValueBarChart values;
    values.setData(oeetest::g1Rows(), 100.0);
    ZVOEETimeBarChart times;
    times.setData(oeetest::g1Rows());
    const struct {
        QWidget* chart;
        double titlePoints;
        QList<QRgb> bars;
    } cases[] = {
        {&values, 12, {qRgb(2, 254, 197), qRgb(254, 100, 90), qRgb(183, 81, 242)}},
        {&times, 15, {qRgb(50, 203, 119)}},
    };
    for (const auto& c : cases) {
        const double hT = QFontMetricsF(oeeFontOfSize(c.chart->font(), c.titlePoints)).height();
        // The legend's swatches stand in the top band, above the bars.
        const int legendBottom = int(10 + QFontMetricsF(oeeFontOfSize(c.chart->font(), 9)).height()) + 2;
        for (int height : {200, 120, 110, 100, 90, 70}) {
            c.chart->resize(400, height);
            const QImage image = c.chart->grab().toImage();
            const int base = int(height - hT - 45);
            int below = 0;
            for (int y = qMax(legendBottom, base + 2); y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    below += c.bars.contains(image.pixel(x, y) | 0xFF000000u) ? 1 : 0;
            EXPECT_EQ(below, 0) << c.chart->metaObject()->className() << " " << height;
        }
    }
}
