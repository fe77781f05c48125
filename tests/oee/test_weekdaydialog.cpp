// The weekday dialog in both modes: durations while editing, the checks on
// save and where they leave the cursor, and what it reads back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "oeeseam.h"
#include "oeesetplanworktimedlg.h"
#include "oeeweekdayvaluedlg.h"
#include "scripted_picker.h"
#include "zvtimeedit.h"

namespace {

void setTimes(OEEWeekdayValueDlg& dlg, int weekday, const QString& on, const QString& off)
{
    dlg.timeEdit(weekday, true)->setTime(QTime::fromString(on, "HH:mm"));
    dlg.timeEdit(weekday, false)->setTime(QTime::fromString(off, "HH:mm"));
}

// Puts texts into a weekday's fields as typed, half-typed ones included.
void typeTimes(OEEWeekdayValueDlg& dlg, int weekday, const QString& on, const QString& off)
{
    dlg.timeEdit(weekday, true)->lineEdit()->setText(on);
    dlg.timeEdit(weekday, false)->lineEdit()->setText(off);
}

// The field that has the dialog's focus: a time field by its own name.
std::string fieldWithFocus(OEEWeekdayValueDlg& dlg)
{
    QWidget* focus = dlg.focusWidget();
    while (focus && focus->objectName() == QLatin1String("lineEdit") && focus->parentWidget())
        focus = focus->parentWidget();
    return focus ? focus->objectName().toStdString() : std::string();
}

// Presses 确定; true when the dialog accepted.
bool save(OEEWeekdayValueDlg& dlg)
{
    dlg.setResult(0);
    QTest::mouseClick(dlg.findChild<QPushButton*>("btn_save"), Qt::LeftButton);
    return dlg.result() == QDialog::Accepted;
}

} // namespace

TEST(OeeWeekdayDialog, PlannedStopModeChecksNameAndTimes)
{
    oeetest::Seam seam;
    struct Case {
        const char* name;
        const char* on;
        const char* off;
        const char* message; // nullptr: accepted
        // Where the cursor is after the message: the field it is about.
        const char* focus = "";
    } cases[] = {
        {"", "08:00", "09:00", "计划停机项 不能为空", "lineEdit_item"},
        {"a/b", "08:00", "09:00", "计划停机项 不能包含特殊字符", "lineEdit_item"},
        {"a\\b", "08:00", "09:00", "计划停机项 不能包含特殊字符", "lineEdit_item"},
        {"午休", "08:00", "09:00", "该 计划停机项 已经存在, 请重新输入", "lineEdit_item"},
        // Pasted with a spreadsheet cell's line end: the same item.
        {"午休\r\n", "08:00", "09:00", "该 计划停机项 已经存在, 请重新输入", "lineEdit_item"},
        {"   ", "08:00", "09:00", nullptr},
        {"会议", "10:00", "09:00", "存在开始时间大于结束时间，无效。", "widget_time_0_on"},
        {"会议", "12:00", "12:00", nullptr},
        {"会议", "08:00", "09:30", nullptr},
        {"会议", "8:00", "09:30", nullptr},
        // Half-typed or half-cleared times would leave as an empty time.
        {"会议", "", "09:00", "存在不完整的开始或结束时间，无效。", "widget_time_0_on"},
        {"会议", "08:00", "", "存在不完整的开始或结束时间，无效。", "widget_time_0_off"},
        {"会议", "8:0", "09:00", "存在不完整的开始或结束时间，无效。", "widget_time_0_on"},
        {"会议", "08:00", "9:", "存在不完整的开始或结束时间，无效。", "widget_time_0_off"},
        {"会议", "", "", nullptr}, // a day without times
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OEEWeekdayValueDlg dlg;
        dlg.setPlanShutVisible(true);
        dlg.setDatas(QString(), {"午休", "保养"}, {}, {});
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(dlg.intervalEdit(i)->text(), "0");
        dlg.findChild<QLineEdit*>("lineEdit_item")->setText(QString::fromUtf8(c.name));
        typeTimes(dlg, 0, c.on, c.off);
        seam.boxes.clear();
        EXPECT_EQ(save(dlg), c.message == nullptr);
        if (c.message) {
            ASSERT_EQ(seam.boxes.size(), 1);
            EXPECT_EQ(seam.boxes.at(0).text, QString::fromUtf8(c.message));
            EXPECT_EQ(dlg.timeEdit(0, true)->lineEdit()->text(), c.on) << "entries stay";
            EXPECT_EQ(dlg.timeEdit(0, false)->lineEdit()->text(), c.off);
            EXPECT_EQ(fieldWithFocus(dlg), c.focus);
        }
    }
    // Editing 午休: keeping its own name is no clash, taking another
    // item's name is.
    const struct {
        const char* name;
        bool accepted;
    } edits[] = {{"午休", true}, {"保养", false}};
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        OEEWeekdayValueDlg dlg;
        dlg.setPlanShutVisible(true);
        dlg.setDatas("午休", {"午休", "保养"}, {}, {});
        dlg.findChild<QLineEdit*>("lineEdit_item")->setText(QString::fromUtf8(e.name));
        typeTimes(dlg, 0, "12:00", "13:00");
        seam.boxes.clear();
        EXPECT_EQ(save(dlg), e.accepted);
        EXPECT_EQ(seam.boxes.size(), e.accepted ? 0 : 1);
    }
}

TEST(OeeWeekdayDialog, DurationsAndReadBack)
{
    OEEWeekdayValueDlg dlg;
    dlg.setPlanShutVisible(true);
    dlg.setDatas("午休", {"午休"}, {}, {});
    setTimes(dlg, 0, "08:00", "09:30");
    EXPECT_EQ(dlg.intervalEdit(0)->text(), "01:30(90)");
    setTimes(dlg, 1, "10:00", "09:00");
    EXPECT_EQ(dlg.intervalEdit(1)->text(), "00:00(0)");
    QString name;
    MapIntVariantList week;
    QStringList uuids{"stale"};
    dlg.getDatas(name, week, uuids);
    EXPECT_EQ(name, "午休"); // its own name may stay
    ASSERT_EQ(week.size(), 7);
    EXPECT_EQ(week.value(0), (QVariantList{"08:00:00", "09:30:00", 90.0}));
    EXPECT_EQ(week.value(1).value(2).toDouble(), -60.0);
    EXPECT_EQ(week.value(6), (QVariantList{"00:00:00", "00:00:00", 0.0}));
    EXPECT_TRUE(uuids.isEmpty());

    dlg.findChild<QPushButton*>("btn_clear")->click();
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(dlg.intervalEdit(i)->text(), "00:00(0)");
}

TEST(OeeWeekdayDialog, MachinesOnlyWhileTheBoxIsTicked)
{
    oeetest::Seam seam;
    OEEWeekdayValueDlg dlg;
    dlg.setPlanShutVisible(true);
    dlg.setDatas("保养", {"保养"}, {{5, {"08:00:00", "09:00:00", 60.0}}}, {"m-1", "m-2"});
    auto* box = dlg.findChild<QCheckBox*>("checkBox_selectMacs");
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(dlg.intervalEdit(5)->text(), "01:00(60)");
    EXPECT_EQ(dlg.timeEdit(5, false)->time(), QTime(9, 0));
    QString name;
    MapIntVariantList week;
    QStringList uuids;
    dlg.getDatas(name, week, uuids);
    EXPECT_EQ(uuids, (QStringList{"m-1", "m-2"}));
    box->click(); // untick: every machine again
    dlg.getDatas(name, week, uuids);
    EXPECT_TRUE(uuids.isEmpty());
    // Ticking asks for machines among all of them, offline ones too;
    // cancelling the choice leaves the box unticked.
    ScriptedPicker picker;
    box->click();
    EXPECT_FALSE(box->isChecked());
    picker.keys = QStringList{"m-3"};
    box->click();
    EXPECT_TRUE(box->isChecked());
    dlg.getDatas(name, week, uuids);
    EXPECT_EQ(uuids, QStringList{"m-3"});
    ASSERT_EQ(picker.requests.size(), 2);
    for (const ZVItemPicker::Request& r : picker.requests) {
        EXPECT_EQ(r.type, 0);
        EXPECT_EQ(r.kind, ZVItemPicker::AllItems);
    }
}

TEST(OeeWeekdayDialog, WorkTimeModeRefusesReversedAndUnchangedWeeks)
{
    oeetest::Seam seam;
    OEEWeekdayValueDlg dlg;
    dlg.setPlanShutVisible(false);
    MapIdxWorkTime week;
    for (int i = 0; i < 7; ++i)
        week.insert(i, oee_worktime_item{570, "08:00:00", "17:30:00"});
    dlg.setWorkTimeValues(week);
    EXPECT_EQ(dlg.intervalEdit(0)->text(), "09:30(570)");
    EXPECT_TRUE(dlg.intervalEdit(0)->isReadOnly());
    EXPECT_FALSE(save(dlg));
    EXPECT_EQ(seam.texts().last(), "未修改");
    // Changed and changed back is unchanged.
    setTimes(dlg, 2, "09:00", "17:30");
    setTimes(dlg, 2, "08:00", "17:30");
    EXPECT_FALSE(save(dlg));
    EXPECT_EQ(seam.texts().last(), "未修改");
    setTimes(dlg, 3, "22:00", "06:00"); // crosses midnight: refused
    setTimes(dlg, 5, "22:00", "06:00");
    EXPECT_FALSE(save(dlg));
    EXPECT_EQ(seam.texts().last(), "存在上班时间大于下班时间，无效。");
    EXPECT_EQ(fieldWithFocus(dlg), "widget_time_3_on") << "the first day at fault";
    setTimes(dlg, 5, "08:00", "17:30");
    // A cleared or half-typed time is refused, not saved as an empty time
    // with 0 minutes; the entries stay for another try.
    const struct {
        const char* on;
        const char* off;
    } incomplete[] = {{"", "17:30"}, {"08:00", ""}, {"8:0", "17:30"}, {"8:", "17:30"}, {"08:00", "17:3"}};
    for (const auto& c : incomplete) {
        typeTimes(dlg, 3, c.on, c.off);
        EXPECT_FALSE(save(dlg)) << c.on << " " << c.off;
        EXPECT_EQ(seam.texts().last(), "存在不完整的上班或下班时间，无效。") << c.on << " " << c.off;
        // The first of the day's two fields without a whole time.
        const bool onWhole = QTime::fromString(QString::fromLatin1(c.on), "HH:mm").isValid();
        EXPECT_EQ(fieldWithFocus(dlg), std::string("widget_time_3_") + (onWhole ? "off" : "on"))
            << c.on << " " << c.off;
        EXPECT_EQ(dlg.timeEdit(3, true)->lineEdit()->text(), c.on);
        EXPECT_EQ(dlg.timeEdit(3, false)->lineEdit()->text(), c.off);
    }
    // Both cleared is a day without times, as such a day is stored.
    typeTimes(dlg, 3, "", "");
    EXPECT_TRUE(save(dlg));
    MapIdxWorkTime empty;
    dlg.getWorkTimeValues(empty);
    EXPECT_EQ(empty.value(3).workOn, "");
    EXPECT_EQ(empty.value(3).workOff, "");
    EXPECT_EQ(empty.value(3).workInterval, 0.0);
    setTimes(dlg, 3, "12:00", "12:00");
    EXPECT_TRUE(save(dlg));
    MapIdxWorkTime out;
    dlg.getWorkTimeValues(out);
    ASSERT_EQ(out.size(), 7);
    EXPECT_EQ(out.value(3).workInterval, 0.0);
    EXPECT_EQ(out.value(0).workInterval, 570.0);
    EXPECT_EQ(out.value(0).workOn, "08:00:00");
}

// Enter in any field of the two week dialogs acts on 确定/保存, whose
// checks apply, and never on 清空, which wiped the whole week the user had
// just typed.
TEST(OeeWeekdayDialog, EnterInAFieldSavesAndNeverClears)
{
    oeetest::Seam seam;
    OEEWeekdayValueDlg stops;
    stops.setPlanShutVisible(true);
    stops.setDatas(QString(), {"午休"}, {}, {});
    stops.findChild<QLineEdit*>("lineEdit_item")->setText("会议");
    OEEWeekdayValueDlg work;
    work.setPlanShutVisible(false);
    OEESetPlanWorkTimeDlg worktime;
    const struct {
        const char* what;
        QDialog* dialog;
        QLineEdit* on;  // Monday's start, typed into
        QLineEdit* off; // Monday's end
        QWidget* enterIn;
    } cases[] = {
        {"stop: start time", &stops, stops.timeEdit(0, true)->lineEdit(), stops.timeEdit(0, false)->lineEdit(),
         stops.timeEdit(0, true)->lineEdit()},
        {"stop: end time", &stops, stops.timeEdit(0, true)->lineEdit(), stops.timeEdit(0, false)->lineEdit(),
         stops.timeEdit(0, false)->lineEdit()},
        {"stop: name", &stops, stops.timeEdit(0, true)->lineEdit(), stops.timeEdit(0, false)->lineEdit(),
         stops.findChild<QLineEdit*>("lineEdit_item")},
        {"stop: minutes", &stops, stops.timeEdit(0, true)->lineEdit(), stops.timeEdit(0, false)->lineEdit(),
         stops.intervalEdit(0)},
        {"work week", &work, work.timeEdit(0, true)->lineEdit(), work.timeEdit(0, false)->lineEdit(),
         work.timeEdit(0, false)->lineEdit()},
        {"planned work time", &worktime, worktime.timeEdit(1, true)->lineEdit(),
         worktime.timeEdit(1, false)->lineEdit(), worktime.timeEdit(1, false)->lineEdit()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.dialog->setResult(0);
        c.dialog->show();
        c.on->setText("08:00");
        c.off->setText("09:30");
        QSignalSpy cleared(c.dialog->findChild<QPushButton*>("btn_clear"), &QPushButton::clicked);
        QSignalSpy saved(c.dialog->findChild<QPushButton*>("btn_save"), &QPushButton::clicked);
        c.enterIn->setFocus();
        QTest::keyClick(c.enterIn, Qt::Key_Return);
        EXPECT_EQ(cleared.count(), 0);
        EXPECT_EQ(saved.count(), 1);
        EXPECT_EQ(c.on->text(), "08:00");
        EXPECT_EQ(c.off->text(), "09:30");
        c.dialog->hide();
    }
    // The planned-stop dialog took the typed stop as 确定 would.
    EXPECT_EQ(stops.result(), QDialog::Accepted);
}
