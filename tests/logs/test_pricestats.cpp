// Piece-rate statistics as a plain function: the eight layouts over three
// records whose orders differ between first appearance and text order,
// filters, pricing, and what reaches the cells.
#include <gtest/gtest.h>

#include <QStringList>

#include "zvpricestats.h"

namespace {

QVector<ZVPriceRecord> threeRows()
{
    return zvPriceRecords({QStringList{"d1", "A", "Tom", "3"}, QStringList{"d1", "A", "Ann", "2"},
                           QStringList{"d2", "B", "Tom", "1"}});
}

QMap<QString, double> threePrices()
{
    return {{"A", 1.5}, {"B", 2.0}};
}

// Each row as its shown texts joined by "|"; covered cells are empty.
QStringList shownRows(const ZVPriceStats& s)
{
    QStringList out;
    for (int r = 0; r < s.rows; ++r) {
        QStringList cells;
        for (int c = 0; c < s.columns; ++c)
            cells << zvPriceCellText(s.at(r, c));
        out << cells.join('|');
    }
    return out;
}

QStringList spansOf(const ZVPriceStats& s)
{
    QStringList out;
    for (const ZVPriceSpan& sp : s.spans)
        out << QStringLiteral("%1,%2+%3").arg(sp.row).arg(sp.column).arg(sp.rowSpan);
    out.sort();
    return out;
}

} // namespace

TEST(PriceStats, EveryLayoutOfTheThreeRows)
{
    struct Case {
        ZVPriceLevels levels;
        bool byDate;
        QStringList rows;
        QStringList spans; // "row,column+rows", sorted
    };
    using L = ZVPriceLevels;
    const Case cases[] = {
        {L::Style, false, {"A|5|7.5|9.5", "B|1|2|"}, {"0,3+2"}},
        {L::Style, true, {"d1|A|5|7.5|7.5", "d2|B|1|2|2"}, {}},
        // Operators keep their first appearance: Tom before Ann.
        {L::Operator, false, {"Tom|4|6.5|9.5", "Ann|2|3|"}, {"0,3+2"}},
        {L::Operator, true, {"d1|Tom|3|4.5|7.5", "|Ann|2|3|", "d2|Tom|1|2|2"}, {"0,0+2", "0,4+2"}},
        // Styles outermost: styles and their operators in text order.
        {L::StyleThenOperator, false, {"A|5|7.5|Ann|2|3|9.5", "|||Tom|3|4.5|", "B|1|2|Tom|1|2|"},
         {"0,0+2", "0,1+2", "0,2+2", "0,6+3"}},
        {L::StyleThenOperator, true, {"d1|A|5|7.5|Ann|2|3|7.5", "||||Tom|3|4.5|", "d2|B|1|2|Tom|1|2|2"},
         {"0,0+2", "0,1+2", "0,2+2", "0,3+2", "0,7+2"}},
        // Operators outermost: first appearance without dates, text order
        // with them; their styles always in text order.
        {L::OperatorThenStyle, false, {"Tom|4|6.5|A|3|4.5|9.5", "|||B|1|2|", "Ann|2|3|A|2|3|"},
         {"0,0+2", "0,1+2", "0,2+2", "0,6+3"}},
        {L::OperatorThenStyle, true, {"d1|Ann|2|3|A|2|3|7.5", "|Tom|3|4.5|A|3|4.5|", "d2|Tom|1|2|B|1|2|2"},
         {"0,0+2", "0,7+2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("levels %1 date %2").arg(int(c.levels)).arg(c.byDate).toStdString());
        const ZVPriceStats s = zvPriceStats(threeRows(), threePrices(), c.byDate, c.levels);
        EXPECT_EQ(s.columns, zvPriceColumns(c.byDate, c.levels));
        EXPECT_EQ(shownRows(s), c.rows);
        EXPECT_EQ(spansOf(s), c.spans);
    }
}

TEST(PriceStats, FilterKeepsWholeTextMatchesOfOneLevel)
{
    struct Case {
        ZVPriceFilter::Level level;
        QString text;
        QStringList rows;
    };
    const Case cases[] = {
        {ZVPriceFilter::Style, "A", {"A|5|7.5|Ann|2|3|7.5", "|||Tom|3|4.5|"}},
        {ZVPriceFilter::Style, "a", {}},
        {ZVPriceFilter::Style, "A1", {}},
        {ZVPriceFilter::Operator, "Tom", {"A|3|4.5|Tom|3|4.5|6.5", "B|1|2|Tom|1|2|"}},
        {ZVPriceFilter::Operator, "", {"A|5|7.5|Ann|2|3|9.5", "|||Tom|3|4.5|", "B|1|2|Tom|1|2|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const ZVPriceStats s =
            zvPriceStats(threeRows(), threePrices(), false, ZVPriceLevels::StyleThenOperator, {c.level, c.text});
        EXPECT_EQ(shownRows(s), c.rows);
        EXPECT_EQ(s.columns, 7); // the header stays when nothing is left
    }
}

TEST(PriceStats, RecordsPricesAndCellValues)
{
    // Short rows are skipped, a piece count that is no number counts 0.
    const QVector<ZVPriceRecord> recs = zvPriceRecords(
        {QStringList{"d1", "A", "Tom"}, QStringList{"d1", "A", "Tom", "x"}, QStringList{"d1", "B", "Tom", "2", "extra"},
         QVariant(), QStringList{"d1", "C", "Ann", "2469135"}});
    ASSERT_EQ(recs.size(), 3);
    EXPECT_EQ(recs[0].pieces, 0);
    EXPECT_EQ(recs[1].pieces, 2);

    // Unlisted styles cost 0; prices are rounded as the list shows them;
    // amounts show in full, as the workbook holds them.
    const QMap<QString, double> prices{{"B", 1.23456789}, {"C", 0.5}};
    EXPECT_DOUBLE_EQ(zvUnitPrice(prices, "B"), 1.23457);
    EXPECT_DOUBLE_EQ(zvUnitPrice(prices, "none"), 0.0);
    const ZVPriceStats s = zvPriceStats(recs, prices, false, ZVPriceLevels::Style);
    EXPECT_EQ(shownRows(s), (QStringList{"A|0|0|1234569.96914", "B|2|2.46914|", "C|2469135|1234567.5|"}));
    EXPECT_EQ(s.at(2, 2).type(), QVariant::Double);
    EXPECT_EQ(s.at(2, 2).toDouble(), 1234567.5);
    EXPECT_EQ(s.at(0, 3).toDouble(), 2.46914 + 1234567.5);
    EXPECT_EQ(s.at(1, 1).type(), QVariant::LongLong);
    EXPECT_EQ(s.at(1, 0).type(), QVariant::String);

    const ZVPriceStats none = zvPriceStats({}, prices, true, ZVPriceLevels::OperatorThenStyle);
    EXPECT_EQ(none.rows, 0);
    EXPECT_EQ(none.columns, 8);
}

TEST(PriceStats, RepeatedRecordsAddUp)
{
    // The server may send one (date, style, operator) in several batches.
    QVariantList rows;
    for (int i = 0; i < 3; ++i)
        rows << QStringList{"d1", "A", "Tom", "2"};
    const ZVPriceStats s = zvPriceStats(zvPriceRecords(rows), {{"A", 0.5}}, true, ZVPriceLevels::OperatorThenStyle);
    EXPECT_EQ(shownRows(s), QStringList{"d1|Tom|6|3|A|6|3|3"});

    // Only records of one day add up: one style or operator on two days in
    // a row stays a row per day.
    const QVector<ZVPriceRecord> twoDays =
        zvPriceRecords({QStringList{"d1", "A", "Tom", "2"}, QStringList{"d2", "A", "Tom", "4"}});
    EXPECT_EQ(shownRows(zvPriceStats(twoDays, {{"A", 0.5}}, true, ZVPriceLevels::Style)),
              (QStringList{"d1|A|2|1|1", "d2|A|4|2|2"}));
    EXPECT_EQ(shownRows(zvPriceStats(twoDays, {{"A", 0.5}}, true, ZVPriceLevels::Operator)),
              (QStringList{"d1|Tom|2|1|1", "d2|Tom|4|2|2"}));
}

// Pay over a month runs into the thousands: every amount shows to the cent,
// so the shown amounts add up to the total beside them, and each text reads
// back as the value the workbook gets.
TEST(PriceStats, AmountsInTheThousandsAddUpAsShown)
{
    const QVector<ZVPriceRecord> recs =
        zvPriceRecords({QStringList{"d1", "A", "Tom", "14523"}, QStringList{"d1", "B", "Ann", "1233"}});
    const ZVPriceStats s = zvPriceStats(recs, {{"A", 0.85}, {"B", 1.25}}, false, ZVPriceLevels::Style);
    EXPECT_EQ(shownRows(s), (QStringList{"A|14523|12344.55|13885.8", "B|1233|1541.25|"}));
    double shownSum = 0;
    for (int r = 0; r < s.rows; ++r) {
        EXPECT_DOUBLE_EQ(zvPriceCellText(s.at(r, 2)).toDouble(), s.at(r, 2).toDouble());
        shownSum += zvPriceCellText(s.at(r, 2)).toDouble();
    }
    EXPECT_DOUBLE_EQ(shownSum, zvPriceCellText(s.at(0, 3)).toDouble());

    // No exponent from a million on, no noise of the binary products, no
    // negative zero, no digit of a small price lost, and an absurd amount
    // still in a few characters.
    const struct {
        double value;
        const char* text;
    } cases[] = {{1234567.5, "1234567.5"}, {0.85 * 3, "2.55"},   {2.0, "2"},
                 {0.0, "0"},               {-0.0, "0"},          {-2.5, "-2.5"},
                 {0.0123456, "0.0123456"}, {0.0123456 * 3, "0.0370368"},
                 {0.0000004, "4e-07"},     {1e300, "1e+300"}};
    for (const auto& c : cases)
        EXPECT_EQ(zvPriceCellText(c.value), QString::fromUtf8(c.text)) << c.value;
}

// A piece-rate below a tenth keeps all of its six digits: one piece costs
// what the price list shows, and the shown amounts still add up.
TEST(PriceStats, SmallPricesKeepEveryDigit)
{
    const QMap<QString, double> prices{{"A", 0.0123456}, {"B", 0.0000004}};
    const QVector<ZVPriceRecord> recs =
        zvPriceRecords({QStringList{"d1", "A", "Tom", "1"}, QStringList{"d1", "A", "Ann", "3"}, QStringList{"d1", "B", "Ann", "5"}});
    const ZVPriceStats s = zvPriceStats(recs, prices, false, ZVPriceLevels::Operator);
    EXPECT_EQ(shownRows(s), (QStringList{"Tom|1|0.0123456|0.0493844", "Ann|8|0.0370388|"}));
    EXPECT_EQ(zvPriceCellText(s.at(0, 2)), QString::number(prices.value("A"), 'g', 6));
}
