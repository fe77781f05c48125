// The gauge and the rate charts, checked through their plain geometry.
#include <gtest/gtest.h>

#include <QImage>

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
