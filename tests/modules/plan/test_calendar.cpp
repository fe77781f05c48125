// The month calendar and its cells: date arithmetic against QDate, the
// grid of a month, navigation at the range edges, the signals, and the
// colours that reach the cells through the style sheet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "system_locale.h"
#include "zvcalendaritem.h"
#include "zvcalendarwidget.h"
#include "zvdatetimeedit.h"

using namespace zvplan;

namespace {

// Reads the day numbers in grid order, leading and trailing cells included, so one list comparison
// covers a whole month. The numbers carry no month; MonthGrids checks that apart, through
// dayType().
QList<int> days(const ZVCalendarWidget& c)
{
    QList<int> out;
    for (ZVCalendarItem* i : c.cells())
        out << i->date().day();
    return out;
}

// Both ends are included: range(25, 31) gives seven numbers. Runs are joined with + to spell out a
// grid.
QList<int> range(int from, int to)
{
    QList<int> out;
    for (int d = from; d <= to; ++d)
        out << d;
    return out;
}

// Gives the first selected cell in grid order, or -1 when none is selected.
int selectedIndex(const ZVCalendarWidget& c)
{
    for (int i = 0; i < c.cells().size(); ++i)
        if (c.cells().at(i)->isSelect())
            return i;
    return -1;
}

} // namespace

TEST(PlanCalendar, FirstWeekdayMatchesQDate)
{
    // The years are those the calendar can navigate; NavigationAndEdges tests the steps out of
    // them.
    for (int y = 1901; y <= 2099; ++y)
        for (int m = 1; m <= 12; ++m) {
            // QDate numbers Monday 1 to Sunday 7. The remainder turns Sunday into 0 and keeps the
            // rest, which is the Sunday-first column of the month's first day.
            ASSERT_EQ(ZVCalendarWidget::firstWeekday(y, m), QDate(y, m, 1).dayOfWeek() % 7) << y << "-" << m;
            ASSERT_EQ(ZVCalendarWidget::daysInMonth(y, m), QDate(y, m, 1).daysInMonth()) << y << "-" << m;
        }
    // 1 March 2024 is a Friday, hence 5. Month 13 does not exist: the helpers must answer it with
    // fixed values, 0 days before it and 30 days in it.
    EXPECT_EQ(ZVCalendarWidget::firstWeekday(2024, 3), 5);
    EXPECT_EQ(ZVCalendarWidget::daysBeforeMonth(2024, 13), 0);
    EXPECT_EQ(ZVCalendarWidget::daysInMonth(2024, 13), 30);
}

TEST(PlanCalendar, MonthGrids)
{
    // firstCurrent is the index of the cell holding the 1st, which equals the number of leading
    // cells.
    struct Case {
        QDate month;
        QList<int> days;
        int firstCurrent;
    };
    // Each row adds up to 42 cells, as 7 + 31 + 4 for January 2023. That month and February 2015
    // start on a Sunday, where firstWeekday() is 0, yet a full week of the month before still
    // leads. October 2022 starts on a Saturday and has six leading cells.
    const Case cases[] = {
        {QDate(2023, 1, 1), range(25, 31) + range(1, 31) + range(1, 4), 7},
        {QDate(2015, 2, 1), range(25, 31) + range(1, 28) + range(1, 7), 7},
        {QDate(2022, 10, 1), range(25, 30) + range(1, 31) + range(1, 5), 6},
    };
    ZVCalendarWidget cal;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month.toString(Qt::ISODate).toStdString());
        // Each case sets the 1st of its month, so the selected cell must be the one at
        // firstCurrent.
        cal.setDate(c.month);
        EXPECT_EQ(days(cal), c.days);
        EXPECT_EQ(cal.cells().at(c.firstCurrent - 1)->dayType(), ZVCalendarItem::DayType_MonthPre);
        EXPECT_EQ(selectedIndex(cal), c.firstCurrent);
    }
    // Weekends of the shown month only: October 2022 starts on a Saturday.
    EXPECT_EQ(cal.cells().at(6)->dayType(), ZVCalendarItem::DayType_WeekEnd);
    // The calendar still shows the last case: cell 6 is Saturday the 1st, cell 7 Sunday the 2nd
    // and cell 8 Monday the 3rd.
    EXPECT_EQ(cal.cells().at(7)->dayType(), ZVCalendarItem::DayType_WeekEnd);
    EXPECT_EQ(cal.cells().at(8)->dayType(), ZVCalendarItem::DayType_MonthCurrent);
    EXPECT_EQ(cal.cells().at(0)->dayType(), ZVCalendarItem::DayType_MonthPre); // a Sunday in September
    // Cell 41 is Saturday 5 November: belonging to a neighbouring month outranks being a weekend.
    EXPECT_EQ(cal.cells().at(41)->dayType(), ZVCalendarItem::DayType_MonthNext);
}

TEST(PlanCalendar, NavigationAndEdges)
{
    ZVCalendarWidget cal;
    QSignalSpy clicked(&cal, &ZVCalendarWidget::clicked);
    QSignalSpy selection(&cal, &ZVCalendarWidget::selectionChanged);

    // A day the target month lacks becomes the 1st, not the month's last day: 31 January steps to
    // 1 February, and 29 February 2024 to 1 February 2025.
    cal.setDate(QDate(2024, 1, 31));
    cal.showNextMonth();
    EXPECT_EQ(cal.date(), QDate(2024, 2, 1));
    cal.setDate(QDate(2024, 2, 29));
    cal.showNextYear();
    EXPECT_EQ(cal.date(), QDate(2025, 2, 1));

    // The step is a pointer to a member function, so one loop can drive all four navigation slots.
    struct Edge {
        QDate from;
        void (ZVCalendarWidget::*step)();
    };
    const Edge refused[] = {
        {QDate(1901, 1, 15), &ZVCalendarWidget::showPreviousMonth},
        {QDate(1901, 6, 15), &ZVCalendarWidget::showPreviousYear},
        {QDate(2099, 12, 15), &ZVCalendarWidget::showNextMonth},
        {QDate(2099, 3, 15), &ZVCalendarWidget::showNextYear},
    };
    for (const Edge& e : refused) {
        cal.setDate(e.from);
        // setDate() itself emits clicked when the date changes, so the spy is emptied between it
        // and the step.
        clicked.clear();
        (cal.*e.step)();
        EXPECT_EQ(cal.date(), e.from);
        EXPECT_EQ(clicked.size(), 0);
    }
    cal.setDate(QDate(2024, 5, 10));
    // Neither text changes the date: one is no number, the other no month.
    cal.yearChanged(QStringLiteral("abc"));
    cal.monthChanged(QStringLiteral("13"));
    EXPECT_EQ(cal.date(), QDate(2024, 5, 10));
    cal.yearChanged(QStringLiteral("2030"));
    EXPECT_EQ(cal.date(), QDate(2030, 5, 10));
    // February 2031 has 28 days, so day 30 falls back to the 1st as in the steps above.
    cal.dateChanged(2031, 2, 30);
    EXPECT_EQ(cal.date(), QDate(2031, 2, 1));

    // Signals: none for the held date, one each for another, two for today.
    clicked.clear();
    selection.clear();
    // dateChanged() above left exactly this date, so setting it again must be silent.
    cal.setDate(QDate(2031, 2, 1));
    EXPECT_EQ(clicked.size(), 0);
    cal.setDate(QDate(2031, 3, 1));
    EXPECT_EQ(clicked.size(), 1);
    EXPECT_EQ(selection.size(), 1);
    clicked.clear();
    cal.showToday();
    EXPECT_EQ(clicked.size(), 2);
    EXPECT_EQ(clicked.last().at(0).toDate(), QDate::currentDate());

    // A date-field text that does not parse is ignored.
    cal.setDate(QDate(2024, 4, 10));
    clicked.clear();
    // Emitting the field's own signal takes the path of an edit without typing into the field.
    emit cal.dateField()->sDateTimeChanged(QStringLiteral("garbage"));
    EXPECT_EQ(cal.date(), QDate(2024, 4, 10));
    EXPECT_EQ(clicked.size(), 0);
    emit cal.dateField()->sDateTimeChanged(QStringLiteral("2024-04-12"));
    EXPECT_EQ(cal.date(), QDate(2024, 4, 12));
}

TEST(PlanCalendar, NeighbourCellsSelectTheirOwnDate)
{
    ZVCalendarWidget cal;
    cal.setDate(QDate(2024, 4, 10));
    // April 2024 starts on a Monday: its one leading cell is 31 March.
    ZVCalendarItem* lead = cal.cells().at(0);
    // The rest of the test rests on this cell being a March date, so a mismatch ends it here.
    ASSERT_EQ(lead->date(), QDate(2024, 3, 31));
    QSignalSpy clicked(&cal, &ZVCalendarWidget::clicked);
    QTest::mouseClick(lead, Qt::LeftButton);
    EXPECT_EQ(cal.date(), QDate(2024, 3, 31));
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.first().at(0).toDate(), QDate(2024, 3, 31));
    // The click turned the grid to March, so the selected cell is looked up anew: five leading
    // cells put the 31st at index 35.
    EXPECT_EQ(cal.cells().at(selectedIndex(cal))->date(), QDate(2024, 3, 31));

    // With March in cells 5 to 35, cell 41 is 6 April, and clicking it moves forward again.
    QTest::mouseClick(cal.cells().at(41), Qt::LeftButton);
    EXPECT_EQ(cal.date().month(), 4);

    // A refused step leaves the date alone, at either end of the range.
    const struct {
        QDate shown;
        int cell;
    } refused[] = {{QDate(1901, 1, 20), 0}, {QDate(2099, 12, 20), 41}};
    // The clicked cells lie just outside the range: cell 0 of January 1901 is 30 December 1900,
    // and cell 41 of December 2099 is 9 January 2100.
    for (const auto& r : refused) {
        cal.setDate(r.shown);
        clicked.clear();
        ASSERT_NE(cal.cells().at(r.cell)->date().year(), r.shown.year());
        QTest::mouseClick(cal.cells().at(r.cell), Qt::LeftButton);
        EXPECT_EQ(cal.date(), r.shown);
        EXPECT_EQ(clicked.size(), 0);
    }
}

TEST(PlanCalendar, PlanMarks)
{
    ZVCalendarWidget cal;
    cal.setDate(QDate(2024, 3, 10));
    // Searches the grid as it stands, so it is called afresh after each change of month. It gives
    // null for a date not shown.
    auto cellOf = [&](const QDate& d) {
        for (ZVCalendarItem* i : cal.cells())
            if (i->date() == d)
                return i;
        // The cast gives both returns one type; a bare nullptr would break the lambda's return
        // type deduction.
        return static_cast<ZVCalendarItem*>(nullptr);
    };
    QSignalSpy clicked(&cal, &ZVCalendarWidget::clicked);
    cal.addPlanDate(QStringLiteral("2024-03-05"));
    EXPECT_TRUE(cellOf(QDate(2024, 3, 5))->hasPlan());
    EXPECT_EQ(clicked.size(), 1);
    // A date already marked is no change and emits nothing, whereas the first marking emitted
    // clicked once.
    cal.addPlanDate(QStringLiteral("2024-03-05"));
    EXPECT_EQ(clicked.size(), 1);
    // February 2024 has 4 leading cells and 29 days, so 5 March is a trailing cell at index 37.
    // The mark belongs to the date, not to the cell, and must show there too.
    cal.setDate(QDate(2024, 2, 10));
    EXPECT_TRUE(cellOf(QDate(2024, 3, 5))->hasPlan());
    clicked.clear();
    cal.removePlanDate(QStringLiteral("2024-01-01"));
    EXPECT_EQ(clicked.size(), 0);
    cal.removePlanDate(QStringLiteral("2024-03-05"));
    EXPECT_FALSE(cellOf(QDate(2024, 3, 5))->hasPlan());
}

// Plan dates are the server's texts. Under a locale with other digits
// (Arabic-Indic under ar_EG) a day with a plan is still marked, and a
// double-clicked day is still named in the server's digits.
TEST(PlanCalendar, PlanDatesUnderALocaleWithOtherDigits)
{
    SystemLocale arabic("ar_EG.UTF-8");
    ZVCalendarWidget cal;
    cal.setDate(QDate(2024, 3, 10));
    cal.addPlanDate(QStringLiteral("2024-03-05"));
    ZVCalendarItem* marked = nullptr;
    for (ZVCalendarItem* i : cal.cells()) {
        // Comparing both ways on each cell catches a mark on a wrong day as well as a missing one.
        EXPECT_EQ(i->hasPlan(), i->date() == QDate(2024, 3, 5)) << qPrintable(i->date().toString(Qt::ISODate));
        if (i->date() == QDate(2024, 3, 5))
            marked = i;
    }
    ASSERT_NE(marked, nullptr);
    QSignalSpy doubleClicked(marked, &ZVCalendarItem::sDoubleClicked);
    QTest::mouseDClick(marked, Qt::LeftButton);
    ASSERT_EQ(doubleClicked.size(), 1);
    EXPECT_EQ(doubleClicked.first().at(0).toString(), QStringLiteral("2024-03-05"));
}

TEST(PlanCalendarItem, GeometryAndPixels)
{
    EXPECT_EQ(ZVCalendarItem::discRect(40, 30), QRect(8, 3, 24, 24));        // r 12 at (20, 15)
    EXPECT_EQ(ZVCalendarItem::planMarkRect(40, 30), QRect(6, 5, 4, 4));      // r 2 at (8, 7)
    EXPECT_EQ(ZVCalendarItem::dayPixelSize(40, 30), 15);

    ZVCalendarItem cell;
    cell.resize(40, 30);
    cell.setDate(QDate(2024, 3, 5));
    cell.setHasPlan(true);
    cell.setSelect(true);
    QImage image(40, 30, QImage::Format_ARGB32);
    // Black is none of the expected colours, so a pixel the cell left unpainted would fail the
    // checks below.
    image.fill(Qt::black);
    cell.render(&image);
    // The disc is centred at (20, 15) with radius 12: y = 6 is 9 above the centre, y = 1 is 14
    // above it. The plan dot's centre at (8, 7) is about 14.4 away, clear of the disc.
    EXPECT_EQ(image.pixelColor(20, 6), QColor(208, 47, 18));   // inside the disc, above the number
    EXPECT_EQ(image.pixelColor(20, 1), QColor(255, 255, 255)); // outside it
    EXPECT_EQ(image.pixelColor(8, 7), QColor(135, 206, 250));  // the plan dot

    // Setting a value the cell already holds must not schedule a repaint. The border colour was
    // not set before, so this one has to equal its default.
    const int before = cell.updateCount();
    cell.setSelect(true);
    cell.setBorderColor(QColor(180, 180, 180));
    cell.setDate(QDate(2024, 3, 5));
    EXPECT_EQ(cell.updateCount(), before);

    QSignalSpy clicked(&cell, &ZVCalendarItem::clicked);
    QSignalSpy doubled(&cell, &ZVCalendarItem::sDoubleClicked);
    // A double click arrives as press, release, double click.
    QTest::mouseClick(&cell, Qt::LeftButton);
    QTest::mouseDClick(&cell, Qt::LeftButton);
    EXPECT_EQ(doubled.size(), 1);
    EXPECT_EQ(doubled.first().at(0).toString(), "2024-03-05");
    // The whole gesture gives one clicked; the double click is told by its own signal and adds no
    // second one.
    EXPECT_EQ(clicked.size(), 1);
}

// The calendar's rules select its namespaced cells: a colour set on the
// calendar reaches every cell.
TEST(PlanCalendar, ColoursReachTheCells)
{
    ZVCalendarWidget cal;
    cal.show();
    cal.setCurrentTextColor(QColor(1, 2, 3));
    cal.setSelectBgColor(QColor(9, 8, 7));
    QApplication::processEvents();
    for (ZVCalendarItem* cell : cal.cells()) {
        // Qt applies qproperty- rules when a widget is polished, so the getters are read after
        // that.
        cell->ensurePolished();
        EXPECT_EQ(cell->currentTextColor(), QColor(1, 2, 3));
        EXPECT_EQ(cell->selectBgColor(), QColor(9, 8, 7));
        // This colour was not set here: changing two colours must leave the others at their
        // defaults.
        EXPECT_EQ(cell->otherBgColor(), QColor(240, 240, 240));
    }
    // Style sheet selectors write the namespace separator :: as --, and the colour (1, 2, 3)
    // becomes #010203.
    EXPECT_TRUE(cal.styleSheet().contains(QStringLiteral("zvplan--ZVCalendarItem{qproperty-currentTextColor:#010203;}")));
}
