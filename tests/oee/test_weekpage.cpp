// The week page and its own edit dialog, numbered Monday 1 to Sunday 7,
// and the dialog's Tab order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QLocale>

#include "focus_walk.h"
#include "oeeseam.h"
#include "oeesetplanworktimedlg.h"
#include "oeesetplanworktimepage.h"
#include "zvtimeedit.h"

namespace {

// Keys pass through as given, one below the row numbers of the page's labels: key 0 shows in row
// 1, key 6 in row 7. A key outside 0 to 6 is not filtered out, which lets a test hand the page a
// stray entry.
MapIdxWorkTime weekOf(const QList<QPair<int, oee_worktime_item>>& entries)
{
    MapIdxWorkTime week;
    for (const auto& e : entries)
        week.insert(e.first, e.second);
    return week;
}

} // namespace

TEST(OeeWeekPage, ShowsTheWeekSundayFirstAndLoadsItIntoTheDialog)
{
    oeetest::Seam seam;
    OEESetPlanWorkTimePage page;
    page.setWorkTimeValues("2024-05-06", {});
    EXPECT_EQ(page.dialog()->date, "2024-05-06");
    EXPECT_EQ(page.label("label_%1_interval", 1)->text(), "00:00(0)");

    // The label puts the stored minutes in brackets and a clock text before them that wraps at a
    // day: 1439 gives 23:59, 1440 gives 00:00 and -30 counts back to 23:30. Key 7 belongs to no
    // row, so the seven rows must come out as if it were absent.
    page.setWorkTimeValues("2024-05-07", weekOf({{0, {0, "08:00:00", "08:00:00"}},
                                                  {1, {1439, "00:00:00", "23:59:00"}},
                                                  {2, {1440, "", ""}},
                                                  {6, {-30, "08:00", "09:00:00"}},
                                                  {7, {60, "01:00:00", "02:00:00"}}}));
    EXPECT_EQ(page.label("label_%1_interval", 1)->text(), "00:00(0)");
    EXPECT_EQ(page.label("label_%1_interval", 2)->text(), "23:59(1439)");
    EXPECT_EQ(page.label("label_%1_interval", 3)->text(), "00:00(1440)");
    EXPECT_EQ(page.label("label_%1_on", 3)->text(), "");
    EXPECT_EQ(page.label("label_%1_on", 7)->text(), "08"); // no seconds to drop
    EXPECT_EQ(page.label("label_%1_interval", 7)->text(), "23:30(-30)");
    EXPECT_EQ(page.label("label_%1_week", 7)->text(), "日");

    // A result changes the texts but keeps the durations the modify button loads.
    page.editPlanWorkTimeResult(true, false, weekOf({{1, {600, "07:00:00", "17:00:00"}}}));
    EXPECT_EQ(page.label("label_%1_on", 2)->text(), "07:00");
    // The first flag decides here: with false the 09:00 passed along is not taken, row 2 keeps
    // 07:00 from the result before, and the user is told of the failure.
    page.editPlanWorkTimeResult(false, true, weekOf({{1, {60, "09:00:00", "10:00:00"}}}));
    EXPECT_EQ(page.label("label_%1_on", 2)->text(), "07:00");
    EXPECT_EQ(seam.texts().last(), "修改计划上班时间失败");

    page.clearWorkTimeValues();
    MapIdxWorkTime loaded;
    // The hook has to be in place before the click below, as it reads the fields while the dialog
    // exists. Its 0 has the value of QDialog::Rejected.
    seam.onDialog = [&](QDialog* d) {
        auto* dlg = qobject_cast<OEESetPlanWorkTimeDlg*>(d);
        // Rows 1 to 7 go back to keys 0 to 6. The minutes come from the valueMin property, not
        // from the formatted label text.
        for (int n = 1; n <= 7; ++n)
            loaded.insert(n - 1, {dlg->intervalLabel(n)->property("valueMin").toDouble(),
                                  QLocale::c().toString(dlg->timeEdit(n, true)->time(), QStringLiteral("HH:mm:ss")),
                                  QLocale::c().toString(dlg->timeEdit(n, false)->time(), QStringLiteral("HH:mm:ss"))});
        return 0;
    };
    page.findChild<QPushButton*>("btn_modify")->click();
    // Without this check a click that opened no dialog would leave the map empty and the loop
    // below would pass with nothing compared.
    ASSERT_EQ(loaded.size(), 7);
    for (const oee_worktime_item& item : loaded) {
        EXPECT_EQ(item.workInterval, 0.0);
        EXPECT_EQ(item.workOn, "00:00:00");
    }
}

namespace {

// Eight hours, 08:00 to 16:00, every day.
MapIdxWorkTime fullWeek()
{
    MapIdxWorkTime week;
    for (int k = 0; k < 7; ++k)
        week.insert(k, {480, "08:00:00", "16:00:00"});
    return week;
}

} // namespace

TEST(OeeWeekDialog, LiveDurationsAndTheChecksOfSave)
{
    oeetest::Seam seam;
    OEESetPlanWorkTimeDlg dlg;
    // The loaded week is also what save compares against, so it must be set before the edits.
    dlg.setWorkTimeValues(fullWeek());
    EXPECT_EQ(dlg.intervalLabel(1)->text(), "08:00(480)");

    // 17:30 less 08:00 is 570 minutes, shown as 09:30. Going back to 16:00 restores the loaded
    // week.
    dlg.timeEdit(1, false)->setTime(QTime(17, 30));
    EXPECT_EQ(dlg.intervalLabel(1)->text(), "09:30(570)");
    dlg.timeEdit(1, false)->setTime(QTime(16, 0));
    seam.boxes.clear();
    dlg.findChild<QPushButton*>("btn_save")->click(); // changed and back: nothing
    EXPECT_TRUE(seam.boxes.isEmpty());
    EXPECT_EQ(seam.progressRuns, 0);

    // 18:00 to 08:00 blocks the save; the text keeps its last value.
    dlg.timeEdit(2, true)->setTime(QTime(18, 0));
    // Row 2 still ends at 16:00, so the span is now -120 minutes; the label stays at 480 while the
    // times are reversed.
    EXPECT_EQ(dlg.intervalLabel(2)->text(), "08:00(480)");
    dlg.findChild<QPushButton*>("btn_save")->click();
    EXPECT_EQ(seam.texts().last(), "存在上班时间大于下班时间，无效。");

    dlg.findChild<QPushButton*>("btn_clear")->click();
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(dlg.intervalLabel(n)->text(), "00:00(0)");

    // The answer closes the dialog, whatever it says.
    dlg.show();
    dlg.editPlanWorkTimeResult(false, false);
    // The dialog was shown first because one never shown is not visible either, and this check
    // would prove nothing.
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
}

// A cleared or half-typed time is refused on save: sent, it would store the
// day as an empty time with 0 minutes of work.
TEST(OeeWeekDialog, IncompleteTimesAreRefusedNotSentAsEmpty)
{
    oeetest::Seam seam;
    OEESetPlanWorkTimeDlg dlg;
    dlg.setWorkTimeValues(fullWeek());
    // Held in one variable because the loop tells the refused cases by comparing this pointer, not
    // the characters.
    const char* const incomplete = "存在不完整的上班或下班时间，无效。";
    // The two weeks that pass the checks differ from the loaded 08:00 to 16:00; an unchanged day
    // would end the save without a message.
    const struct {
        const char* on;
        const char* off;
        const char* message;
    } cases[] = {
        {"", "17:30", incomplete},     {"8:", "17:30", incomplete}, {"08:00", "17:3", incomplete},
        {"08:00", "", incomplete},     {"8:0", "", incomplete},
        // No session here: a week that passes the checks is sent and told
        // as failed.
        {"", "", "修改计划上班时间失败"}, {"08:00", "17:30", "修改计划上班时间失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.on) + " " + c.off);
        dlg.setResult(0);
        // The text goes straight into the line edit, since setTime could not leave a half-typed
        // entry such as "8:" behind.
        dlg.timeEdit(3, true)->lineEdit()->setText(QString::fromUtf8(c.on));
        dlg.timeEdit(3, false)->lineEdit()->setText(QString::fromUtf8(c.off));
        dlg.findChild<QPushButton*>("btn_save")->click();
        // Guards the next line, as last() must not be called on an empty list.
        ASSERT_FALSE(seam.boxes.isEmpty());
        EXPECT_EQ(seam.texts().last(), QString::fromUtf8(c.message));
        // Rejected is 0 too, so both kinds of case expect that the dialog was not accepted.
        EXPECT_EQ(dlg.result(), c.message == incomplete ? 0 : int(QDialog::Rejected));
        // Several cases share one message; a leftover box would let the next case pass on it.
        seam.boxes.clear();
    }
    EXPECT_EQ(seam.progressRuns, 0);
}

TEST(OeeWeekDialog, TabWalksTheColumnsAsTheyStandSundayFirst)
{
    oeetest::Seam seam;
    OEESetPlanWorkTimeDlg dialog;
    // Stops here if the window does not open, because the key clicks below need a widget that has
    // the focus.
    ASSERT_TRUE(focuswalk::openWindow(&dialog));
    // A time field takes the focus in its line edit; name it by its field.
    const auto fieldOf = [](QWidget* w) {
        for (QWidget* p = w; p; p = p->parentWidget())
            if (qobject_cast<ZVTimeEdit*>(p))
                return p->objectName().remove(QStringLiteral("widget_time_"));
        return focuswalk::nameOf(w);
    };
    QStringList seen{fieldOf(QApplication::focusWidget())};
    // The starting widget and 15 Tabs make 16 stops: two fields for each of seven days and the two
    // buttons.
    for (int i = 0; i < 15; ++i) {
        // The focus widget is asked for anew each time, since the previous Tab moved it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << fieldOf(QApplication::focusWidget());
    }
    EXPECT_EQ(seen.join(QLatin1Char(' ')).toStdString(),
              "btn_clear 7_on 7_off 1_on 1_off 2_on 2_off 3_on 3_off 4_on 4_off 5_on 5_off 6_on 6_off btn_save");
}
