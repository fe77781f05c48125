// Duration texts, stamps and the merged-cell meta-type.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QVariant>

#include <cmath>
#include <limits>

#include "mergedcell.h"
#include "system_locale.h"
#include "zvlogduration.h"
#include "zvlogstamp.h"

namespace {

// Pins the clock to whole seconds, cut rather than rounded, with full days moved into the suffix:
// 200000 is 2 days (172800) plus 27200 seconds, which is 07:33:20. Negative and non-finite input
// gives zero without a suffix.
TEST(LogDuration, SecondsTable)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},          {59, "00:00:59"},         {59.9, "00:00:59"},
        {3599, "00:59:59"},       {3600, "01:00:00"},       {86399, "23:59:59"},
        {86400, "00:00:00(+1)"},  {86401, "00:00:01(+1)"},  {90000, "01:00:00(+1)"},
        {90061, "01:01:01(+1)"},  {172800, "00:00:00(+2)"}, {172800.5, "00:00:00(+2)"},
        {200000, "07:33:20(+2)"}, {inf, "00:00:00"},        {-inf, "00:00:00"},
        {std::nan(""), "00:00:00"}, {-1, "00:00:00"},     {-0.5, "00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zvlog::formatDuration(c.v), QString::fromUtf8(c.text)) << c.v;
}

// Same rules with milliseconds as the unit: 3723456 is 3600000 + 120000 + 3456, hence
// 01:02:03.456. The fraction of a millisecond is dropped too.
TEST(LogDuration, MillisecondsTable)
{
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {0, "00:00:00.000"},
        {3723456, "01:02:03.456"},
        {3723456.9, "01:02:03.456"},
        {86399999, "23:59:59.999"},
        {90000000, "01:00:00.000(+1)"}, // 25 h: the day is not lost
        {86400000.0 * 3 + 1, "00:00:00.001(+3)"},
        {std::nan(""), "00:00:00.000"},
        {-5, "00:00:00.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zvlog::formatMsecs(c.v), QString::fromUtf8(c.text)) << c.v;
}

// Values far beyond any 64-bit integer must neither overflow the clock nor be worked off day by
// day; the 50 ms limit covers all three calls together.
TEST(LogDuration, HugeValuesReturnAtOnce)
{
    QElapsedTimer t;
    t.start();
    const QString s = zvlog::formatDuration(1e300);
    const QString ms = zvlog::formatMsecs(1e300);
    const QString max = zvlog::formatDuration(std::numeric_limits<double>::max());
    EXPECT_LT(t.elapsed(), 50);
    EXPECT_TRUE(s.endsWith(QLatin1Char(')'))) << qPrintable(s);
    // 1e300 / 86400 is about 1.157e295, so the day count starts with 1 whether it is written in
    // full or with an exponent.
    EXPECT_TRUE(s.contains(QStringLiteral("(+1"))) << qPrintable(s);
    // Index 8 is right behind HH:MM:SS, so a dot there shows that the hours kept two digits.
    EXPECT_EQ(ms.mid(8, 1), QStringLiteral("."));
    EXPECT_TRUE(max.startsWith(QStringLiteral("00:00:00(+")) || max.size() > 12);
    // Just above the largest exact integer the clock still stays a clock.
    EXPECT_EQ(zvlog::formatDuration(9007199254740993.0).mid(2, 1), QStringLiteral(":"));
}

// clockOf returns the time part only for a real date and time in exactly this layout; wrong
// separators, missing zeros, outer spaces and impossible dates all give an empty text.
TEST(LogClock, ClockOfRecordTimes)
{
    const struct {
        const char* time;
        const char* clock;
    } cases[] = {
        {"2024-05-06 08:10:00", "08:10:00"}, {"2024-02-29 23:59:59", "23:59:59"}, // a leap day
        {"2023-02-29 10:00:00", ""},         {"2024-04-31 10:00:00", ""},         // no such day
        {"2024-13-01 10:00:00", ""},         {"2024-00-10 10:00:00", ""},
        {"2024-05-06 24:00:00", ""},         {"2024-05-06 12:60:00", ""},         {"2024-05-06 12:00:60", ""},
        {"2024-05-06 8:10:00", ""},          {"2024-05-06T08:10:00", ""},         {" 2024-05-06 08:10:00", ""},
        {"2024-05-06 08:10:00 ", ""},        {"2024-05-06", ""},                  {"", ""},
        {"２024-05-06 08:10:00", ""}, // a full-width digit is no digit here
    };
    for (const auto& c : cases)
        EXPECT_EQ(zvlog::clockOf(QString::fromUtf8(c.time)), QString::fromUtf8(c.clock)) << c.time;
}

// A stamp is the current second, or the last stamp plus one second when the clock has not passed
// it. The steps below build on each other, so their order matters.
TEST(LogStamp, DistinctWithinOneSecondAndMonotonic)
{
    QDateTime now(QDate(2024, 3, 1), QTime(8, 30, 0, 250));
    // The clock reads now by reference, so each assignment to now moves the time that next sees.
    ZVLogStamp::setClock([&now]() { return now; });
    EXPECT_EQ(ZVLogStamp::next(), QStringLiteral("20240301083000"));
    // 08:30:00.750 is still the second already used, so the two following stamps run ahead to :01
    // and :02.
    now = now.addMSecs(500);
    EXPECT_EQ(ZVLogStamp::next(), QStringLiteral("20240301083001"));
    EXPECT_EQ(ZVLogStamp::next(), QStringLiteral("20240301083002"));
    // Later than the last stamp, 08:30:02, so the stamp follows the clock again.
    now = QDateTime(QDate(2024, 3, 1), QTime(8, 31, 0));
    EXPECT_EQ(ZVLogStamp::next(), QStringLiteral("20240301083100"));
    now = QDateTime(QDate(2024, 3, 1), QTime(8, 0, 0)); // the clock went back
    EXPECT_EQ(ZVLogStamp::next(), QStringLiteral("20240301083101"));
    {
        // The stamp goes to the server: the user's digits (Arabic-Indic
        // under ar_EG) do not change it.
        SystemLocale arabic("ar_EG.UTF-8");
        // Must lie after 08:31:01, the last stamp; otherwise the result would come from counting
        // on and not from formatting this time.
        now = QDateTime(QDate(2024, 3, 1), QTime(9, 0, 0));
        EXPECT_EQ(ZVLogStamp::next(), QStringLiteral("20240301090000"));
    }
    // Drops the lambda before now goes out of scope. The real time is unknown here, so only the
    // length is checked: four digits of year and five pairs.
    ZVLogStamp::setClock({});
    EXPECT_EQ(ZVLogStamp::next().size(), 14);
}

// Checks both the name the type is registered under, which must be the alias itself, and that the
// cells come back equal and in order.
TEST(MergedCells, TravelInsideAVariant)
{
    registerMergedCellList();
    const MergedCellList cells{{0, 0, 2, 1}, {3, 4, 5, 1}};
    const QVariant v = QVariant::fromValue(cells);
    EXPECT_STREQ(v.typeName(), "MergedCellList");
    EXPECT_EQ(v.value<MergedCellList>(), cells);
}

} // namespace
