// The calendar pop-up and the date-time field.
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "dark_palette.h"
#include "local_zone.h"
#include "zvdatetimeedit.h"
#include "zvdatetimewidget.h"
#include "zvdaybutton.h"
#include "zvtimescrollwidget.h"
#include "zvtimewidget.h"

namespace {

// The three lists run in parallel: one index names the same cell in each, in the order of
// dayButtons(). That lets a test find day d of the shown month at index lead + d - 1, where lead
// is the number of cells before the 1st.
struct Grid {
    QList<int> numbers;
    // 1 marks a cell of the previous month, 3 one of the shown month and 2 one of the next month.
    QList<int> monthTypes;
    QStringList types;
};

// Takes a snapshot, so a test has to call it again after a click that changes the calendar. On the
// way it checks that the text of a cell is the number the cell holds; a mismatch is recorded and
// the copying goes on.
Grid gridOf(const ZVDateTimeWidget& w)
{
    Grid g;
    for (const ZVDayButton* cell : w.dayButtons()) {
        g.numbers.append(cell->data().toInt());
        g.monthTypes.append(cell->monthType());
        g.types.append(cell->property("type").toString());
        EXPECT_EQ(cell->text(), QString::number(cell->data().toInt()));
    }
    return g;
}

// The calendar set to a date and shown on it, as an opening does.
struct Calendar {
    ZVDateTimeWidget w;
    // The date is set before the window is shown, and the pending events are handled so that a
    // test starts clicking on a calendar that has already been through its showing.
    explicit Calendar(const QDateTime& at)
    {
        w.setDateTime(at);
        w.show();
        QApplication::processEvents();
    }
    // Finds a button by its object name. Callers use the result without a null check, so the name
    // must be that of a QPushButton inside the pop-up.
    QPushButton* button(const char* name)
    {
        return w.findChild<QPushButton*>(QString::fromLatin1(name));
    }
};

// 1 March 2024 is a Friday, so five February days come first and 5 March sits at index 5 + 5 - 1 =
// 9. The minute 7 shows whether texts pad to two digits.
const QDateTime kMarch5(QDate(2024, 3, 5), QTime(14, 7));

} // namespace

TEST(DayButtonTest, StyleCodesPickTheirType)
{
    // The week type matters for code 2, where 1 gives weekend and 2 gives workday. Code 11 stays a
    // workday even with week type 1, codes 4 and 10 both mean the selected day, and code 0 gives
    // an empty type.
    struct Case {
        int code, weekType;
        const char* type;
    } const cases[] = {
        {1, 2, "no-current-month-day"}, {2, 2, "workday"}, {2, 1, "weekend"}, {3, 2, "current-day"},
        {4, 2, "select-day"},           {10, 1, "select-day"}, {11, 1, "workday"}, {0, 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZVDayButton::typeForCode(c.code, c.weekType), QString::fromLatin1(c.type)) << c.code;
    ZVDayButton b(7, nullptr);
    EXPECT_EQ(b.id(), 7);
    EXPECT_EQ(ZVDayButton().id(), -1);
    EXPECT_EQ(b.dayType(), 3);
    // The week type goes in first, so that it is in place when day type 2 is set; the pair 2 and 1
    // then reads as weekend, as in the table above.
    b.setWeekType(1);
    b.setDayType(2);
    EXPECT_EQ(b.property("type").toString(), QStringLiteral("weekend"));
}

// Leading days of the previous month by the first weekday, the month's own
// days, then the next month's to fill 42 cells.
TEST(CalendarTest, GridLayoutByMonth)
{
    // lead is the weekday number of the 1st, Monday 1 to Sunday 7, so there is at least one
    // leading day. March 2024 starts on a Friday: lead 5, the first cell shows 29 - 5 + 1 = 25
    // February, and 42 - 5 - 31 = 6 cells are left for April.
    struct Case {
        QDate date;
        int lead, count, firstShown;
    } const cases[] = {
        {QDate(2023, 10, 1), 7, 31, 24},  // starts on a Sunday: a whole row of September
        {QDate(2024, 1, 1), 1, 31, 31},   // starts on a Monday: one day of December
        {QDate(2024, 2, 10), 4, 29, 28},  // leap February
        {QDate(2023, 2, 10), 3, 28, 29},
        {QDate(2024, 3, 5), 5, 31, 25},
    };
    for (const Case& c : cases) {
        Calendar cal(QDateTime(c.date, QTime(9, 0)));
        const Grid g = gridOf(cal.w);
        // Stops the test on a short grid, since the at() calls below need their index to be in
        // range.
        ASSERT_EQ(g.numbers.size(), 42);
        EXPECT_EQ(g.numbers.first(), c.firstShown) << c.date.toString().toStdString();
        EXPECT_EQ(g.monthTypes.count(1), c.lead);
        EXPECT_EQ(g.monthTypes.count(3), c.count);
        EXPECT_EQ(g.monthTypes.count(2), 42 - c.lead - c.count);
        EXPECT_EQ(g.numbers.at(c.lead), 1);
        EXPECT_EQ(g.numbers.at(c.lead + c.count - 1), c.count);
        // The selected day is looked up by its place as well as counted, so a selection drawn on a
        // grey cell with the same number would fail.
        EXPECT_EQ(g.types.at(c.lead + c.date.day() - 1), QStringLiteral("select-day"));
        EXPECT_EQ(g.types.count(QStringLiteral("select-day")), 1);
        // Grey cells are those outside the month: 42 - 31 = 11 for March 2024. The selected day
        // lies in the month and so takes nothing from this count.
        EXPECT_EQ(g.types.count(QStringLiteral("no-current-month-day")), 42 - c.count);
    }
}

TEST(CalendarTest, PagingWrapsTheYearAndKeepsAValidDay)
{
    struct Case {
        QDate from;
        bool forward;
        QDate to;
    } const cases[] = {
        {QDate(2024, 1, 15), false, QDate(2023, 12, 15)},
        {QDate(2023, 12, 15), true, QDate(2024, 1, 15)},
        {QDate(2024, 1, 31), true, QDate(2024, 2, 29)},  // clamps to the month's last day
        {QDate(2023, 1, 31), true, QDate(2023, 2, 28)},
        {QDate(2024, 3, 31), false, QDate(2024, 2, 29)},
        {QDate(2024, 5, 31), true, QDate(2024, 6, 30)},
    };
    for (const Case& c : cases) {
        // A new calendar for each case, because paging moves the kept date: a day clamped from 31
        // to 29 would otherwise carry over into the next case.
        Calendar cal(QDateTime(c.from, QTime(9, 0)));
        cal.button(c.forward ? "btnNext" : "btnPrev")->click();
        EXPECT_EQ(cal.w.dateTime().date(), c.to) << c.from.toString().toStdString();
        // The kept date, the month shown and the year on the header button must move together, and
        // the new page must still have exactly one selected cell.
        EXPECT_EQ(cal.w.shownMonth(), c.to.month());
        EXPECT_EQ(cal.w.findChild<QPushButton*>(QStringLiteral("btnYear"))->text(), QString::number(c.to.year()));
        EXPECT_EQ(gridOf(cal.w).types.count(QStringLiteral("select-day")), 1);
    }
}

TEST(CalendarTest, GreyCellOfTheNextMonthMovesThereWithTheDaySelected)
{
    Calendar cal(kMarch5);
    // Index 41 is the sixth cell after the 5 leading days and the 31 days of March, hence 6 April.
    ZVDayButton* last = cal.w.dayButtons().last();  // 6 April
    ASSERT_EQ(last->monthType(), 2);
    last->click();
    EXPECT_EQ(cal.w.dateTime().date(), QDate(2024, 4, 6));
    // Picking a day changes the date and leaves the time of day as it was.
    EXPECT_EQ(cal.w.dateTime().time(), QTime(14, 7));
    // Fetched after the first click, when the grid shows April. 1 April 2024 is a Monday, so there
    // is one leading day, 31 March, and clicking it pages backwards.
    ZVDayButton* first = cal.w.dayButtons().first();  // 31 March
    first->click();
    EXPECT_EQ(cal.w.dateTime().date(), QDate(2024, 3, 31));
}

TEST(CalendarTest, TodayIsMarkedOnlyWhenNotSelected)
{
    const QDate today = QDate::currentDate();
    // The other day has to lie in the same month as today, so that today is on the page as one of
    // the month's own days. On the 1st the day before would be in the previous month, so the day
    // after is taken.
    const QDate other = today.day() == 1 ? today.addDays(1) : today.addDays(-1);
    Calendar cal(QDateTime(other, QTime(9, 0)));
    Grid g = gridOf(cal.w);
    EXPECT_EQ(g.types.count(QStringLiteral("current-day")), 1);
    const int lead = QDate(today.year(), today.month(), 1).dayOfWeek();
    EXPECT_EQ(g.types.at(lead + today.day() - 1), QStringLiteral("current-day"));
    cal.button("btnToday")->click();
    g = gridOf(cal.w);
    EXPECT_EQ(g.types.count(QStringLiteral("current-day")), 0);
    EXPECT_EQ(g.types.at(lead + today.day() - 1), QStringLiteral("select-day"));
    // Paging on selects a day of the next month. Today may still be on the page as a grey leading
    // cell, and there it must not be marked as the current day.
    cal.button("btnNext")->click();
    EXPECT_EQ(gridOf(cal.w).types.count(QStringLiteral("current-day")), 0);
}

TEST(CalendarTest, YearAndMonthPages)
{
    Calendar cal(kMarch5);
    cal.button("btnYear")->click();
    EXPECT_EQ(cal.w.currentPage(), 1);
    const QList<ZVDayButton*> years = cal.w.yearButtons();
    // The page starts ten years before the selected one: 2024 gives 2014 to 2033, so a year's
    // index is year - 2014, which puts 2024 at 10 and 2020 at 6.
    ASSERT_EQ(years.size(), 20);
    EXPECT_EQ(years.first()->data().toInt(), 2014);
    EXPECT_EQ(years.last()->data().toInt(), 2033);
    EXPECT_EQ(years.at(10)->property("type").toString(), QStringLiteral("select-day"));  // row 2, column 2
    EXPECT_EQ(years.at(9)->property("type").toString(), QStringLiteral("workday"));
    EXPECT_FALSE(cal.button("btnMonth")->isVisible());
    EXPECT_FALSE(cal.button("btnNext")->isVisible());
    EXPECT_TRUE(cal.button("btnYear")->isVisible());
    years.at(6)->click();  // 2020
    EXPECT_EQ(cal.w.currentPage(), 0);
    // Choosing a year goes back to the calendar page and keeps month and day.
    EXPECT_EQ(cal.w.dateTime().date(), QDate(2020, 3, 5));
    EXPECT_TRUE(cal.button("btnMonth")->isVisible());

    cal.button("btnMonth")->click();
    EXPECT_EQ(cal.w.currentPage(), 2);
    const QList<ZVDayButton*> months = cal.w.monthButtons();
    ASSERT_EQ(months.size(), 12);
    // Months are indexed from 0, so index 2 is March.
    EXPECT_EQ(months.at(2)->property("type").toString(), QStringLiteral("select-day"));
    EXPECT_FALSE(cal.button("btnToday")->isVisible());
    EXPECT_FALSE(cal.w.findChild<QWidget*>(QStringLiteral("wdgConfirm"))->isVisible());
    // Closed on the month page and opened again: the calendar page, with
    // every header button and the confirm row.
    cal.w.hide();
    // Showing the window has to reset the page and bring back what the month page had hidden; the
    // pop-up is the same object from one opening to the next.
    cal.w.show();
    EXPECT_EQ(cal.w.currentPage(), 0);
    for (const char* name : {"btnPrev", "btnMonth", "btnYear", "btnToday", "btnNext"})
        EXPECT_TRUE(cal.button(name)->isVisible()) << name;
    EXPECT_TRUE(cal.w.findChild<QWidget*>(QStringLiteral("wdgConfirm"))->isVisible());
    months.at(1)->click();
}

TEST(CalendarTest, ConfirmTextFollowsTheMode)
{
    Calendar cal(kMarch5);
    // The signal carries the date as text. Switching the mode between the two clicks changes how
    // the same kept value is written, not the value itself.
    QSignalSpy spy(&cal.w, &ZVDateTimeWidget::sDateTime);
    cal.button("btnConfirm")->click();
    cal.w.setTimeVisible(false);
    EXPECT_FALSE(cal.w.isTimeVisible());
    cal.button("btnConfirm")->click();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("2024-03-05 14:07"));
    EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("2024-03-05"));
}

TEST(CalendarTest, InvalidValuesLeaveTheKeptDateAlone)
{
    ZVDateTimeWidget w;
    w.setDateTime(kMarch5);
    w.setDate(QDate());
    w.setDateTime(QDateTime());
    EXPECT_EQ(w.dateTime(), kMarch5);
    // Shown only after the invalid values were passed in, so the month and year on the page must
    // come from the date that was kept.
    w.show();
    EXPECT_EQ(w.shownMonth(), 3);
    EXPECT_EQ(w.shownYear(), 2024);
}

TEST(CalendarTest, PopUpsStayReadableUnderADarkDesktopScheme)
{
    // The pop-ups' texts are dark grey by their own style: what they are
    // drawn on stays light whatever the desktop's scheme.
    DarkPaletteScope dark;
    // Both pop-ups are built while the dark palette is in force, so they meet it from construction
    // on.
    ZVDateTimeWidget date;
    ZVTimeWidget time;
    const struct {
        QWidget* popUp;
        const char* child;
    } cases[] = {
        {&date, "label_1"}, {&date, "label_hour"}, {&date, "btnCancel"},
        {&time, "label_hour"}, {&time, "btnCancel"},
    };
    for (const auto& c : cases) {
        c.popUp->show();
        auto* child = c.popUp->findChild<QWidget*>(QLatin1String(c.child));
        ASSERT_TRUE(child) << c.child;
        child->show(); // the date pop-up shows its time row only in one mode
        // The child's rectangle in the pop-up's own coordinates, because the measurement is made
        // on the pop-up: the text is judged against the ground it is really drawn on.
        const QRect area(child->mapTo(c.popUp, QPoint(0, 0)), child->size());
        EXPECT_GT(lightnessSpread(c.popUp, area), 100) << c.popUp->metaObject()->className() << " " << c.child;
    }
}

// The labels over the hour and minute wheels show their whole text in the
// font the pop-up gives them, whatever the desktop's font family and in a
// translation wider than the Chinese ("Minute").
TEST(CalendarTest, WheelLabelsAreAsWideAsTheirText)
{
    // The application font is shared by the whole process. It is kept here and put back at the
    // end, so that later tests do not run with the last family of the table.
    const QFont desktop = QApplication::font();
    const struct {
        const char* family;
        const char* minuteText; // null: the form's own
    } cases[] = {
        {"WenQuanYi Micro Hei", nullptr}, {"DejaVu Sans", nullptr}, {"Liberation Serif", nullptr},
        {"DejaVu Sans", "Minute"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        QFont f = desktop;
        f.setFamily(QString::fromLatin1(c.family));
        // Set before the pop-ups are constructed, so that they are built under this font.
        QApplication::setFont(f);
        ZVDateTimeWidget date;
        ZVTimeWidget time;
        for (QWidget* popUp : {static_cast<QWidget*>(&date), static_cast<QWidget*>(&time)}) {
            if (c.minuteText)
                popUp->findChild<QLabel*>(QStringLiteral("label_min"))->setText(QString::fromLatin1(c.minuteText));
            popUp->show();
            for (const char* name : {"label_hour", "label_min"}) {
                auto* label = popUp->findChild<QLabel*>(QLatin1String(name));
                ASSERT_TRUE(label) << name;
                label->show(); // the date pop-up shows its time row only in one mode
                // Text widths are fractional and label widths whole pixels, so the need is rounded
                // up: a text 30.2 wide needs 31 pixels.
                const int need = int(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(label->text())));
                // contentsRect leaves out frame and margins, so this is the room the text really
                // has.
                EXPECT_GE(label->contentsRect().width(), need)
                    << popUp->metaObject()->className() << " " << name << " " << label->text().toStdString();
            }
            popUp->hide();
        }
    }
    QApplication::setFont(desktop);
}

TEST(DateTimeEditTest, TextReadsAsDateOrDateTime)
{
    // A default QDate or QDateTime stands for an invalid result. Text without a time gives a date
    // but no date-time, and a day that does not exist, such as 30 February, reads like an empty
    // field.
    struct Case {
        const char* text;
        QDate date;
        const char* dateText;
        QDateTime dateTime;
    } const cases[] = {
        {"2024-03-05 14:07", QDate(2024, 3, 5), "2024-03-05", QDateTime(QDate(2024, 3, 5), QTime(14, 7))},
        {"2024-03-05", QDate(2024, 3, 5), "2024-03-05", QDateTime()},
        {"", QDate(), "", QDateTime()},
        {"2024-02-30", QDate(), "", QDateTime()},
    };
    ZVDateTimeEdit field;
    EXPECT_TRUE(field.text().isEmpty());
    for (const Case& c : cases) {
        field.lineEdit()->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(field.date(), c.date) << c.text;
        EXPECT_EQ(field.dateText(), QString::fromLatin1(c.dateText)) << c.text;
        EXPECT_EQ(field.dateTime(), c.dateTime) << c.text;
    }
}

TEST(DateTimeEditTest, SettersWriteTheTextAndMoveThePopUp)
{
    ZVDateTimeEdit field;
    QSignalSpy spy(&field, &ZVDateTimeEdit::sDateTimeChanged);
    field.setDateTime(kMarch5);
    EXPECT_EQ(field.text(), QStringLiteral("2024-03-05 14:07"));
    EXPECT_EQ(field.popupWidget()->dateTime(), kMarch5);
    field.setDate(QDate(2024, 2, 29));
    EXPECT_EQ(field.text(), QStringLiteral("2024-02-29"));
    // A bare date moves the pop-up's day and keeps its time, 14:07 from the call before.
    EXPECT_EQ(field.popupWidget()->dateTime(), QDateTime(QDate(2024, 2, 29), QTime(14, 7)));
    field.setDate(QDate(2024, 2, 29));  // same text: no signal
    // An invalid date clears the text, while the pop-up stays on the last valid date.
    field.setDate(QDate());
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_EQ(field.popupWidget()->dateTime().date(), QDate(2024, 2, 29));
    // One signal per change of the text: the date-time, the bare date and the clearing. The
    // repeated date adds none.
    EXPECT_EQ(spy.count(), 3);
}

TEST(DateTimeEditTest, ConfirmWritesCancelKeepsAndTheNextOpeningShowsThePick)
{
    ZVDateTimeEdit field;
    field.resize(400, 38);
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    // Without the time the field writes bare dates, and the height checked at the end belongs to
    // this mode.
    field.setTimeVisible(false);
    field.setDate(QDate(2024, 3, 5));
    field.popup();
    ASSERT_TRUE(field.popupFrame()->isVisible());
    ZVDateTimeWidget* cal = field.popupWidget();
    // Index 14 is 5 leading days + 10 - 1. Cancel leaves the field's text alone, but the pop-up
    // remembers the pick, so confirming after the second opening writes 10 March without another
    // click.
    cal->dayButtons().at(5 + 9)->click();  // 10 March
    cal->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    EXPECT_FALSE(field.popupFrame()->isVisible());
    EXPECT_EQ(field.text(), QStringLiteral("2024-03-05"));
    field.popup();
    EXPECT_EQ(cal->dateTime().date(), QDate(2024, 3, 10));
    cal->findChild<QPushButton*>(QStringLiteral("btnConfirm"))->click();
    EXPECT_FALSE(field.popupFrame()->isVisible());
    EXPECT_EQ(field.text(), QStringLiteral("2024-03-10"));
    EXPECT_EQ(field.popupFrame()->height(), 380);
}

TEST(DateTimeEditTest, BordersAndReadOnlyText)
{
    ZVDateTimeEdit field;
    EXPECT_TRUE(field.lineEdit()->isReadOnly());
    EXPECT_TRUE(field.lineEdit()->styleSheet().contains(QStringLiteral("1px solid white")));
    field.setBlackBorder();
    // Compared as a whole, because the black border replaces the earlier style sheet and so has to
    // bring padding and background with it.
    EXPECT_EQ(field.lineEdit()->styleSheet(),
              QStringLiteral("border-radius:10px;border:1px solid black;padding-left:5px; padding-right:5px;"
                             "padding-top:5px;padding-bottom:5px;background:transparent;"));
}

// Readings of the wall clock on the days the clocks change, and on other
// calendar edges: the field and its pop-up write, read and confirm each
// one as it is, also the hour that local time skips.
TEST(DateTimeEditTest, ReadingsOnDaylightSavingDaysStayWhole)
{
    // In a skipped hour the clock jumps, in Berlin from 02:00 to 03:00, so no instant reads 02:30;
    // in a repeated hour two instants do. A value passed through an instant could come back as
    // another reading.
    const struct {
        const char* zone;
        QDate date;
        QTime time;
        const char* text;
    } cases[] = {
        {"Europe/Berlin", QDate(2026, 3, 29), QTime(2, 30), "2026-03-29 02:30"},     // skipped hour
        {"Europe/Berlin", QDate(2026, 10, 25), QTime(2, 30), "2026-10-25 02:30"},    // repeated hour
        {"America/New_York", QDate(2026, 3, 8), QTime(2, 15), "2026-03-08 02:15"},   // skipped hour
        {"America/New_York", QDate(2026, 3, 8), QTime(3, 0), "2026-03-08 03:00"},
        {"Europe/Berlin", QDate(2024, 2, 29), QTime(23, 59), "2024-02-29 23:59"},
    };
    LocalZone zone("UTC");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.text);
        // Has to come before the QDateTime values below are built, since without a zone argument
        // they are in local time.
        zone.set(c.zone);
        // The date part, yyyy-MM-dd, is the first ten characters.
        const QString day = QString::fromLatin1(c.text).left(10);

        ZVDateTimeEdit field;
        field.setDateTime(QDateTime(c.date, c.time));
        EXPECT_EQ(field.text().toStdString(), c.text);
        EXPECT_EQ(field.date(), c.date);
        EXPECT_EQ(field.dateText(), day) << field.dateText().toStdString();
        // Date and time are compared apart, as readings of the clock, rather than as one point in
        // time.
        EXPECT_EQ(field.dateTime().date(), c.date);
        EXPECT_EQ(field.dateTime().time(), c.time);

        // The same reading goes through the pop-up on its own, confirmed once with the time and
        // once as a bare date.
        Calendar cal(QDateTime(c.date, c.time));
        QSignalSpy spy(&cal.w, &ZVDateTimeWidget::sDateTime);
        cal.button("btnConfirm")->click();
        cal.w.setTimeVisible(false);
        cal.button("btnConfirm")->click();
        ASSERT_EQ(spy.count(), 2);
        EXPECT_EQ(spy.at(0).at(0).toString().toStdString(), c.text);
        EXPECT_EQ(spy.at(1).at(0).toString(), day) << spy.at(1).at(0).toString().toStdString();
    }
}
