// When a plan notice fires, and its text, on the pure notice book.
#include <gtest/gtest.h>

#include "plan_test_rows.h"
#include "plannotices.h"

using namespace zvplan;

TEST(PlanNotices, FiresOnceAtTheFileShare)
{
    PlanNoticeBook book;
    QVariantList rows{planRow("u", "M", "F", 100, 40, 50)};
    // Entering the rows arms one notice for the machine. At 40 of 100 the file is under its 50
    // percent, at 55 it fires, and firing uses the notice up, so 60 stays silent.
    book.enterRows(rows);
    EXPECT_TRUE(computeDayFigures(rows, book).notices.isEmpty());
    rows[0] = planRow("u", "M", "F", 100, 55, 50);
    EXPECT_EQ(computeDayFigures(rows, book).notices, QStringList{"设备：M\n文件:F(55/100)55.00%"});
    rows[0] = planRow("u", "M", "F", 100, 60, 50);
    EXPECT_TRUE(computeDayFigures(rows, book).notices.isEmpty());
    // Loaded again: fires again at once.
    book.enterRows(rows);
    EXPECT_EQ(computeDayFigures(rows, book).notices.size(), 1);
}

TEST(PlanNotices, Cases)
{
    struct Case {
        const char* name;
        QVariantList rows;
        QStringList notices;
    };
    // Shares add up over a file's rows in order: after M1 the file has 10 of 200 (5%), after M2
    // 105 of 200 (52.5%), so the notice names M2. A machine has one armed file, its last row's: F2
    // replaces F1, whose 10 of 10 then goes unannounced. Reaching the percentage exactly is
    // enough, as 9 of 10 at 90 shows.
    const Case cases[] = {
        {"running file share",
            {planRow("u1", "M1", "F", 100, 10, 50), planRow("u2", "M2", "F", 100, 95, 50)},
            {"设备：M2\n文件:F(105/200)52.50%"}},
        {"later file of a machine wins",
            {planRow("u1", "M", "F1", 10, 10, 50), planRow("u1", "M", "F2", 10, 0, 50)}, {}},
        {"planned 0", {planRow("u1", "M", "F", 0, 5, 10)}, {}},
        {"no percentage", {planRow("u1", "M", "F", 10, 10, 0)}, {}},
        {"one percent", {planRow("u1", "M", "F", 100, 1, 1)}, {"设备：M\n文件:F(1/100)1.00%"}},
        {"numbers as strings", {planRowStrings("u1", "M", "F", 10, 9, 90)}, {"设备：M\n文件:F(9/10)90.00%"}},
        {"short rows skipped", {QVariant(QVariantList{"u", "M", "F", 1, 1}), planRow("u1", "M", "F", 4, 4, 100)},
            {"设备：M\n文件:F(4/4)100.00%"}},
        {"names holding arg markers stay as sent", {planRow("u1", "M%3", "F%1%2", 10, 9, 90)},
            {"设备：M%3\n文件:F%1%2(9/10)90.00%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh book per case, since a book remembers what is armed and what has fired.
        PlanNoticeBook book;
        book.enterRows(c.rows);
        EXPECT_EQ(computeDayFigures(c.rows, book).notices, c.notices);
    }
}

TEST(PlanNotices, SumsSaturate)
{
    PlanNoticeBook book;
    // Adding 5 to 2147483647 would overflow an int, so the sums stop at that maximum. The two rows
    // have different uuids but share a machine name and a file name, and so meet in one entry of
    // either map.
    const QVariantList rows{planRow("u1", "M", "F", 2147483647, 2147483647), planRow("u2", "M", "F", 5, 5)};
    const DayFigures f = computeDayFigures(rows, book);
    EXPECT_EQ(f.planned, 2147483647);
    EXPECT_EQ(f.machines.value("M"), qMakePair(2147483647, 2147483647));
    EXPECT_EQ(f.files.value("F"), qMakePair(2147483647, 2147483647));
}

// Rows come as variant lists (read in place) or as anything that converts
// to a list; only six values make a row.
TEST(PlanRows, ReadsListsAndConvertibleRows)
{
    // Numbers may come as text or as int, even mixed within one row. Text with commas is a single
    // value, not a list, and is refused.
    const struct {
        const char* what;
        QVariant row;
        bool ok;
    } cases[] = {
        {"variant list", QVariantList{"u", "M", "F", "40", 12, "80"}, true},
        {"string list", QStringList{"u", "M", "F", "40", "12", "80"}, true},
        {"five values", QVariantList{"u", "M", "F", "40", 12}, false},
        {"seven values", QVariantList{"u", "M", "F", "40", 12, "80", "x"}, false},
        {"no list", QVariant(QStringLiteral("u,M,F,40,12,80")), false},
        {"empty", QVariant(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlanRowView r;
        // A mark to show that a refused row leaves the planned count as it was; an accepted row
        // overwrites it with 40.
        r.planned = -1;
        EXPECT_EQ(readPlanRow(c.row, &r), c.ok);
        if (!c.ok) {
            EXPECT_EQ(r.planned, -1);
            continue;
        }
        EXPECT_EQ(r.uuid, "u");
        EXPECT_EQ(r.macName, "M");
        EXPECT_EQ(r.fileName, "F");
        EXPECT_EQ(r.planned, 40);
        EXPECT_EQ(r.produced, 12);
        EXPECT_EQ(r.notify, 80);
    }
}
