// The figures of one machine day, as the table, the export and the filter
// compute them.
#include <gtest/gtest.h>
#include <limits>

#include <QVector>

#include "oeefigures.h"
#include "oeerecords.h"

using namespace oeefigures;
using oeetest::record;

TEST(OeeFigures, TableOfDays)
{
    struct Case {
        double work, planned;
        int unplanned;
        QList<double> processing;
        double quality;
        double loading, operating;
        const char *a, *p, *oee;
    } cases[] = {
        {480, 60, 1800, {18000}, 100, 420, 390, "92.86%", "76.92%", "71.43%"},
        {480, 60, 1800, {18000}, 95.5, 420, 390, "92.86%", "76.92%", "68.21%"},
        {450, 75.5, 690, {7200.6, 3600.7}, 95.5, 374.5, 363, "96.93%", "49.59%", "45.90%"},
        {0, 0, 0, {3600}, 100, 0, 0, "0.00%", "0.00%", "0.00%"},
        {480, 480, 0, {3600}, 100, 0, 0, "0.00%", "0.00%", "0.00%"},
        {480, 500, 0, {3600}, 100, -20, -20, "0.00%", "0.00%", "0.00%"},
        // A negative push leaves time to operate without loading time.
        {480, 480, -1800, {900}, 100, 0, 30, "0.00%", "50.00%", "0.00%"},
        // Processing above the operating time is not clamped.
        {480, 60, 0, {28800}, 100, 420, 420, "100.00%", "114.29%", "114.29%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work);
        SCOPED_TRACE(c.planned);
        const oee_mac_data r = record(c.processing, {{"断线", c.unplanned}}, {{"午休", c.planned}});
        const Figures f = compute(r, c.work, 1, c.quality);
        EXPECT_DOUBLE_EQ(f.loading, c.loading);
        EXPECT_NEAR(f.operating, c.operating, 1e-9);
        EXPECT_EQ(percentText(f.availability), c.a);
        EXPECT_EQ(percentText(f.performance), c.p);
        EXPECT_EQ(percentText(f.oee), c.oee);
    }
}

TEST(OeeFigures, ProcessingTruncatesAfterEachFile)
{
    struct Case {
        QList<double> seconds;
        qint64 total;
        const char* text;
    } cases[] = {
        {{10.7, 10.7}, 20, "0.33"},
        {{59.9, 59.9}, 118, "1.97"},
        {QVector<double>(100, 0.9).toList(), 0, "0"},
        {{}, 0, "0"},
        // Times near the int range's ends add up past it, not held at it.
        {{2147483647.0, 10.0}, qint64(INT_MAX) + 10, "35791394.28"},
        {{-2147483648.0, -10.5}, qint64(INT_MIN) - 10, "-35791394.30"},
        {{2147483647.0, 2147483647.0}, 2 * qint64(INT_MAX), "71582788.23"},
        {{3e12}, 3000000000000, "50000000000.00"},
        // A time no integer holds stops at the last whole second a double
        // counts exactly.
        {{1e300, 1e300}, 9007199254740992, "150119987579016.53"},
        {{-1e300}, -9007199254740992, "-150119987579016.53"},
    };
    for (const Case& c : cases) {
        const oee_mac_data r = record(c.seconds);
        EXPECT_EQ(processSeconds(r), c.total);
        EXPECT_EQ(minutesText(compute(r, 480, 0, 100).processMinutes), c.text);
        // No processing and no running time: the valid-data filter drops it.
        EXPECT_EQ(isIdle(r), c.total == 0);
    }
}

// The running time is shown in minutes with its fraction; a day is idle
// only with neither processing nor running time.
TEST(OeeFigures, RunningMinutesAndIdleDays)
{
    struct Case {
        int runSeconds;
        QList<double> processing;
        double runMinutes;
        bool idle;
    } cases[] = {
        {450, {}, 7.5, false},
        {0, {}, 0, true},
        {0, {30}, 0, false},
        {-30, {}, -0.5, false}, // a negative push is no idle day either
    };
    for (const Case& c : cases) {
        const oee_mac_data r = record(c.processing, {}, {}, c.runSeconds);
        EXPECT_DOUBLE_EQ(compute(r, 480, 0, 100).runMinutes, c.runMinutes) << c.runSeconds;
        EXPECT_EQ(isIdle(r), c.idle) << c.runSeconds;
    }
}

TEST(OeeFigures, UnplannedStopsCountOnlyTheShownItemsAndMissingOnesAsZero)
{
    const oee_mac_data r = record({}, {{"a", 60}, {"b", 120}, {"c", 600}});
    EXPECT_DOUBLE_EQ(compute(r, 480, 2, 100).planOutShutMinutes, 3.0);
    EXPECT_DOUBLE_EQ(compute(r, 480, 5, 100).planOutShutMinutes, 13.0); // positions 3, 4 missing
    EXPECT_DOUBLE_EQ(compute(r, 480, 0, 100).planOutShutMinutes, 0.0);
    EXPECT_EQ(planOutShutSeconds(r, 7), 0);
    EXPECT_EQ(planOutShutSeconds(r, -1), 0);

    // Entries near the int range's end add up without wrapping.
    const oee_mac_data big = record({}, {{"a", INT_MAX}, {"b", INT_MAX}});
    EXPECT_DOUBLE_EQ(compute(big, 480, 2, 100).planOutShutMinutes, 2 * double(INT_MAX) / 60);
}

TEST(OeeFigures, Texts)
{
    EXPECT_EQ(minutesText(0), "0");
    EXPECT_EQ(minutesText(1440), "1440.00");
    EXPECT_EQ(minutesText(-1.5), "-1.50"); // only 0 itself reads "0"
    EXPECT_EQ(fixedText(0), "0.00");
    EXPECT_EQ(shortText(480), "480");
    EXPECT_EQ(shortText(437.5), "437.5");
    EXPECT_EQ(shortText(1e6), "1e+06");
    EXPECT_EQ(percentText(1234.5), "1234.50%"); // no grouping
}

TEST(OeeFigures, DurationTexts)
{
    struct Case {
        double minutes;
        const char* text;
    } cases[] = {
        {0, "00:00(0)"},     {30, "00:30(30)"},     {90.5, "01:30(90.5)"}, {510, "08:30(510)"},
        {1439, "23:59(1439)"}, {1440, "00:00(1440)"}, {1500, "01:00(1500)"}, {-60, "23:00(-60)"},
        {-30, "23:30(-30)"},
        // A day and 59 seconds: the clock turns over after whole days.
        {1440.99, "00:00(1440.99)"}, {1234.56, "20:34(1234.56)"},
        // Past every integer type the clock still turns over whole days;
        // values without a time of day get a placeholder.
        {1e18, "10:40(1e+18)"}, {1e300, "13:15(1e+300)"}, {-1e300, "10:44(-1e+300)"},
        {std::numeric_limits<double>::infinity(), "--:--(inf)"},
        {-std::numeric_limits<double>::infinity(), "--:--(-inf)"},
        {std::numeric_limits<double>::max(), "--:--(1.79769e+308)"},
        {std::numeric_limits<double>::quiet_NaN(), "--:--(nan)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(durationText(c.minutes), c.text) << c.minutes;
}
