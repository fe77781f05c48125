// The plan-order dialog: its form, the sum against the total, the checks
// of OK through the message-box seam, filling and reading an order, the
// machine search, and Tab through the added rows.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCompleter>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include "focus_walk.h"
#include "mnemonic_text.h"
#include "system_locale.h"
#include "tooltip_text.h"
#include "workshopseams.h"
#include "zvplandatadlg.h"
#include "zvplandatadlg_form.h"

using namespace zvworkshop;

namespace {

// Drives the plan-order dialog the way a user would and checks what it shows, refuses and returns.
// Message boxes are replaced by a recorder, so pressing OK never waits for an answer and a test
// can read what would have been asked. Machines must be given before anything is ticked: ticking a
// machine's box adds a count row, and the counts feed the sum that is compared with the total. The
// same dialog and list of recorded boxes serve the helpers within a test, while tests that need a
// clean start build a dialog of their own.
struct Box {
    QString title, content, btn1, btn2;
};

class PlanDataDlgTest : public ::testing::Test
{
protected:
    // The runner outlives the fixture unless it is taken back, and it holds a pointer to the
    // fixture. Returning true answers as if the first button had been pressed.
    void SetUp() override
    {
        setMessageBoxRunner([this](const QString& t, const QString& c, const QString& b1, const QString& b2) {
            boxes.append({t, c, b1, b2});
            return true;
        });
        // u1 and u2 share the name "M", so tests can tell lookup by uuid from lookup by name. u9
        // has a name but isn't in the machine list, so it gets no box.
        dlg.setMacData({"u1", "u2", "u3"}, {{"u1", "M"}, {"u2", "M"}, {"u3", "Cutter-03"}, {"u9", "Gone"}});
    }
    // An empty runner removes the one that points to this fixture before the fixture is destroyed.
    void TearDown() override { setMessageBoxRunner({}); }

    // Indexes follow the uuid list given in SetUp: 0 is u1, 1 is u2 and 2 is u3.
    QCheckBox* box(int i) { return dlg.machineBoxes().at(i); }
    // The row is a place among the ticked machines, not a machine index: with boxes 0 and 2
    // ticked, count(1) belongs to u3. Clearing a box moves the later rows up, so fetch the field
    // again afterwards.
    QLineEdit* count(int row) { return dlg.countRows().at(row).second; }
    const Ui_ZVPlanDataDlg* ui() { return dlg.form(); }
    QString colour() { return ui()->label_currentSet->styleSheet(); }

    ZVPlanDataDlg dlg;
    QList<Box> boxes;
};

} // namespace

TEST_F(PlanDataDlgTest, FormNamesTextsSizeAndTabOrder)
{
    // A dialog without machines, so the form is checked as it is built and not as the fixture has
    // filled it.
    ZVPlanDataDlg fresh;
    const Ui_ZVPlanDataDlg* f = fresh.form();
    EXPECT_EQ(fresh.objectName(), QStringLiteral("ZVPlanDataDlg"));
    EXPECT_EQ(fresh.size(), QSize(706, 558));
    EXPECT_EQ(fresh.windowTitle(), QStringLiteral("Dialog"));
    const struct {
        const char* name;
        QString text;
    } labels[] = {{"label_planName_title", "订单计划："}, {"label_file_title", "文件："},
                  {"label_planCount_title", "计划数："}, {"label_notifyNum", "设置提示百分比:"},
                  {"label_currentSet", "0"},             {"label_slash", "/"},
                  {"label_total", "0"}};
    for (const auto& l : labels) {
        // Looked up by object name and not through the form's members, so a renamed widget fails
        // here, as it would for a style sheet or another search by name.
        auto* w = fresh.findChild<QLabel*>(QString::fromLatin1(l.name));
        ASSERT_NE(w, nullptr) << l.name;
        EXPECT_EQ(w->text(), l.text) << l.name;
    }
    EXPECT_EQ(fresh.findChild<QPushButton*>("btn_ok")->text(), QStringLiteral("确定"));
    EXPECT_EQ(fresh.findChild<QPushButton*>("btn_cancel")->text(), QStringLiteral("取消"));
    EXPECT_EQ(fresh.findChild<QLineEdit*>("lineEdit_macSearch")->placeholderText(), QStringLiteral("搜索设备"));
    EXPECT_EQ(fresh.findChild<QLineEdit*>("lineEdit_notifyNum")->placeholderText(),
              QStringLiteral("0或空表示不提示"));
    EXPECT_EQ(f->scrollArea_left->widget()->objectName(), QStringLiteral("scrollAreaWidgetContents_left"));
    EXPECT_EQ(f->scrollArea_right->widget()->objectName(), QStringLiteral("scrollAreaWidgetContents_right"));
    EXPECT_EQ(f->vLayout_selectMac->spacing(), 6);
    EXPECT_TRUE(fresh.windowFlags().testFlag(Qt::WindowCloseButtonHint));

    // The two scroll areas are stops of their own, between the search field and the buttons.
    const QStringList order{"lineEdit_planName", "lineEdit_fileName", "lineEdit_planCount", "lineEdit_notifyNum",
                            "lineEdit_macSearch", "scrollArea_left",  "scrollArea_right",   "btn_ok",
                            "btn_cancel"};
    QStringList seen;
    QWidget* w = f->lineEdit_planName;
    // The focus chain is a ring and also holds inner widgets such as viewports. Names outside the
    // list are skipped, a name counts once, and 200 steps bound the walk if one is missing.
    for (int i = 0; i < 200 && seen.size() < order.size(); ++i, w = w->nextInFocusChain())
        if (order.contains(w->objectName()) && !seen.contains(w->objectName()))
            seen << w->objectName();
    EXPECT_EQ(seen, order);
}

TEST_F(PlanDataDlgTest, OkRunsItsChecksInOrder)
{
    // A case with several faults expects the message for the first one: name, then file, then
    // total, then the sum. An empty total counts as 0, and a sum of 9 or 11 against 10 is refused
    // alike.
    const struct {
        const char* name;
        const char* file;
        const char* total;
        const char* first;
        QString message; // empty: accepted
        // Where the focus is after the message: the field it is about, or
        // the OK button that was clicked when no one field is at fault.
        const char* focus = "";
    } cases[] = {
        // A blank order name is refused before anything else.
        {"", "", "", "", "订单计划不能为空", "lineEdit_planName"},
        {"", "f.dst", "10", "10", "订单计划不能为空", "lineEdit_planName"},
        {"   ", "f.dst", "10", "10", "订单计划不能为空", "lineEdit_planName"},
        {"A1", "", "", "", "文件不能为空", "lineEdit_fileName"},
        {"A1", "", "10", "10", "文件不能为空", "lineEdit_fileName"},
        {"A1", "f.dst", "", "", "计划总数不能设置为0", "lineEdit_planCount"},
        {"A1", "f.dst", "0", "", "计划总数不能设置为0", "lineEdit_planCount"},
        {"A1", "f.dst", "10", "9", "计划数量不匹配，请全部设置，并等于计划总数", "btn_ok"},
        {"A1", "f.dst", "10", "11", "计划数量不匹配，请全部设置，并等于计划总数", "btn_ok"},
        {"A1", "f.dst", "10", "10", ""},
        {" A 1 ", "f.dst", "10", "10", ""}, // sent as typed
    };
    for (const auto& c : cases) {
        // The recorder belongs to the fixture and would carry a message over to the next case,
        // while the dialog is new each time and starts without a result.
        boxes.clear();
        ZVPlanDataDlg d;
        d.setMacData({"u1"}, {{"u1", "M"}});
        d.form()->lineEdit_planName->setText(QString::fromUtf8(c.name));
        d.form()->lineEdit_fileName->setText(QString::fromUtf8(c.file));
        d.form()->lineEdit_planCount->setText(QString::fromLatin1(c.total));
        // Ticking the machine creates its count row, so this has to come before the row is filled
        // in.
        d.machineBoxes().first()->click();
        d.countRows().first().second->setText(QString::fromLatin1(c.first));
        // Visibility and focus are checked below, so the dialog has to be on screen before OK is
        // pressed.
        d.show();
        // A click made in code doesn't move the focus. Setting it first puts it where a real click
        // would, so the mismatch cases can expect it to stay on OK.
        d.form()->btn_ok->setFocus();
        d.form()->btn_ok->click();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.isEmpty()) << c.total;
            EXPECT_EQ(d.result(), QDialog::Accepted);
            QString name, file;
            QMap<QString, int> counts;
            int notify = -1;
            d.getPlanData(name, file, counts, notify);
            // A blank name is refused, but an accepted one isn't trimmed: " A 1 " comes back with
            // its spaces.
            EXPECT_EQ(name, QString::fromUtf8(c.name));
        } else {
            // One message and no more: the checks stop at the first failure, even when all fields
            // are empty. ASSERT also guards the reads of the first box below.
            ASSERT_EQ(boxes.size(), 1) << c.total;
            EXPECT_EQ(boxes.first().title, QStringLiteral("提示"));
            EXPECT_EQ(boxes.first().content, c.message);
            EXPECT_EQ(boxes.first().btn1, QStringLiteral("确定"));
            EXPECT_TRUE(boxes.first().btn2.isEmpty());
            // A refusal must not cost the user the input, so the dialog remains open with both
            // texts as typed.
            EXPECT_TRUE(d.isVisible()) << "stays open";
            EXPECT_EQ(d.form()->lineEdit_planName->text(), QString::fromUtf8(c.name));
            EXPECT_EQ(d.form()->lineEdit_fileName->text(), QString::fromUtf8(c.file));
            EXPECT_EQ(focuswalk::nameOf(d.focusWidget()).toStdString(), c.focus) << c.total;
        }
    }
}

// An order and its file copied from a spreadsheet come with the cell's line
// end: the plan names the file the machines run, not one with a break.
TEST_F(PlanDataDlgTest, PastedOrderAndFileNamesStayOnOneLine)
{
    ZVPlanDataDlg d;
    d.setMacData({"u1"}, {{"u1", "M"}});
    d.show();
    // The first text has a tab inside and a line feed at the end, the second a carriage return and
    // line feed, as different systems write a line end.
    const struct {
        QLineEdit* field;
        const char* clipboard;
    } pastes[] = {{d.form()->lineEdit_planName, "订单\t01\n"}, {d.form()->lineEdit_fileName, "f.dst\r\n"}};
    for (const auto& p : pastes) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(p.clipboard));
        // A real paste is used because setText would not go through the field's clipboard
        // handling.
        p.field->paste();
    }
    // The remaining fields are filled to pass the checks, 10 of 10, so that the names can be read
    // from an accepted order.
    d.form()->lineEdit_planCount->setText("10");
    d.machineBoxes().first()->click();
    d.countRows().first().second->setText("10");
    d.form()->btn_ok->click();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    QString name, file;
    QMap<QString, int> counts;
    int notify = -1;
    d.getPlanData(name, file, counts, notify);
    // The tab inside the name becomes one space, while the line end disappears and leaves no space
    // behind.
    EXPECT_EQ(name, QStringLiteral("订单 01"));
    EXPECT_EQ(file, QStringLiteral("f.dst"));
}

TEST_F(PlanDataDlgTest, SumAgainstTotalIsGreenUpToItAndRedAbove)
{
    // An empty total is shown as 0 beside the sum, not as a blank.
    ui()->lineEdit_planCount->setText("");
    EXPECT_EQ(ui()->label_total->text(), QStringLiteral("0"));
    ui()->lineEdit_planCount->setText("10");
    EXPECT_EQ(ui()->label_total->text(), QStringLiteral("10"));
    // Ticks u1 and u3, so the second count row below is u3's.
    box(0)->click();
    box(2)->click();
    count(0)->setText("4");
    EXPECT_EQ(ui()->label_currentSet->text(), QStringLiteral("4"));
    EXPECT_EQ(colour(), QStringLiteral("color:green;"));
    count(1)->setText("6");
    EXPECT_EQ(colour(), QStringLiteral("color:green;")) << "equal is green";
    // 4 + 7 = 11 is above 10. Both the sum and the total turn red, so the pair reads as one.
    count(1)->setText("7");
    EXPECT_EQ(ui()->label_currentSet->text(), QStringLiteral("11"));
    EXPECT_EQ(colour(), QStringLiteral("color:red;"));
    EXPECT_EQ(ui()->label_total->styleSheet(), QStringLiteral("color:red;"));
    // Editing the total recolours too, not just editing a count: 11 of 11 is green again.
    ui()->lineEdit_planCount->setText("11");
    EXPECT_EQ(colour(), QStringLiteral("color:green;"));
    // Clearing a machine takes its count out of the sum and recolours.
    ui()->lineEdit_planCount->setText("5");
    EXPECT_EQ(colour(), QStringLiteral("color:red;"));
    // u3's 7 leaves the sum with its row. The remaining 4 is within the total of 5, so the colour
    // has to be worked out again here and not only on typing.
    box(2)->click();
    EXPECT_EQ(ui()->label_currentSet->text(), QStringLiteral("4"));
    EXPECT_EQ(colour(), QStringLiteral("color:green;"));
}

TEST_F(PlanDataDlgTest, CountsAndTotalTakeNineDigitsAndSumIn64Bits)
{
    ui()->lineEdit_planCount->setFocus();
    // Typed key by key, so the field's input limits apply; the tenth digit is refused and the
    // first nine stay.
    QTest::keyClicks(ui()->lineEdit_planCount, "1234567890");
    EXPECT_EQ(ui()->lineEdit_planCount->text(), QStringLiteral("123456789"));
    box(0)->click();
    box(1)->click();
    box(2)->click();
    QTest::keyClicks(count(0), "9999999999x");
    EXPECT_EQ(count(0)->text(), QStringLiteral("999999999"));
    count(1)->setText("999999999");
    count(2)->setText("999999999");
    // 3 x 999999999 = 2999999997, more than a 32-bit int can hold (2147483647). Added up in an
    // int, the sum would overflow.
    EXPECT_EQ(ui()->label_currentSet->text(), QStringLiteral("2999999997"));
    ui()->lineEdit_planName->setText("A1");
    ui()->lineEdit_fileName->setText("f");
    // The sum is far above the total of 123456789, so OK must report the mismatch and not accept a
    // wrapped value.
    ui()->btn_ok->click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().content, QStringLiteral("计划数量不匹配，请全部设置，并等于计划总数"));
    // The notice field takes two characters, so the last zero of "100" is refused and 10 remains.
    QTest::keyClicks(ui()->lineEdit_notifyNum, "100");
    EXPECT_EQ(ui()->lineEdit_notifyNum->text(), QStringLiteral("10"));
}

// The notice number is read back as ASCII digits: under ar_EG the user's own
// digits are refused as typed, not taken and then read as 0.
TEST_F(PlanDataDlgTest, NoticeTakesAsciiDigitsOnly)
{
    // The locale is set before the dialog is built, so the field's validator is created under it.
    SystemLocale arabic("ar_EG.UTF-8");
    ZVPlanDataDlg other;
    // The Arabic-Indic digits for 50. The validator must answer Invalid and not Intermediate,
    // since a line edit lets intermediate input stand while typing.
    QString typed = QString::fromUtf8("\u0665\u0660");
    // The validator takes the cursor position by reference, so it needs a variable and not a plain
    // number.
    int pos = typed.size();
    EXPECT_EQ(other.form()->lineEdit_notifyNum->validator()->validate(typed, pos), QValidator::Invalid);
    QTest::keyClicks(other.form()->lineEdit_notifyNum, "50");
    EXPECT_EQ(other.form()->lineEdit_notifyNum->text(), QStringLiteral("50"));
}

TEST_F(PlanDataDlgTest, ClearingOneOfTwoSameNamedMachinesRemovesItsOwnRow)
{
    box(0)->click();
    box(1)->click();
    // Different counts show which row went: 3 must remain, and 7 would mean that the name "M" had
    // picked the wrong one.
    count(0)->setText("3");
    count(1)->setText("7");
    box(1)->click(); // u2, also named "M"
    ASSERT_EQ(dlg.countRows().size(), 1);
    // Both labels read "M", so the tooltip, which holds the uuid, is what tells the rows apart.
    EXPECT_EQ(shownTooltipText(dlg.countRows().first().first->toolTip()), QStringLiteral("u1"));
    EXPECT_EQ(ui()->label_currentSet->text(), QStringLiteral("3"));
    QString name, file;
    QMap<QString, int> counts;
    int notify = -1;
    dlg.getPlanData(name, file, counts, notify);
    // The result is keyed by uuid, so two machines of the same name can't overwrite each other's
    // count.
    EXPECT_EQ(counts, (QMap<QString, int>{{"u1", 3}}));
}

// The machine boxes and count fields are added after the form is built;
// Tab must still reach them inside their lists, before OK and Cancel, also
// for a row added after others were cleared.
TEST_F(PlanDataDlgTest, TabReachesTheMachinesAndCountsInsideTheirLists)
{
    // The rows are created in the order u3, u1, u2, and u2's is then removed and made again. Tab
    // order that followed creation would differ from the order on screen.
    box(2)->click();
    box(0)->click();
    box(1)->click();
    box(1)->click();
    box(1)->click();
    ASSERT_EQ(dlg.countRows().size(), 3);
    // Key events reach the focus widget only in an open, active window, so the test stops here if
    // it can't get one.
    ASSERT_TRUE(focuswalk::openWindow(&dlg));
    // The walk begins one stop before the left list, so the first Tab should land on that scroll
    // area.
    ui()->lineEdit_macSearch->setFocus();
    const QList<QWidget*> expected{ui()->scrollArea_left, box(0), box(1), box(2), ui()->scrollArea_right,
                                   count(0), count(1), count(2), ui()->btn_ok, ui()->btn_cancel};
    QStringList want, got;
    for (QWidget* w : expected) {
        // The place in the expected list is added because boxes can't be told apart by name alone.
        // A widget that isn't expected gets -1.
        want << focuswalk::nameOf(w) + QLatin1Char('#') + QString::number(expected.indexOf(w));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* at = QApplication::focusWidget();
        got << focuswalk::nameOf(at) + QLatin1Char('#') + QString::number(expected.indexOf(at));
    }
    // Compared as one string, so a failure prints the full walk and not just the first wrong stop.
    EXPECT_EQ(got.join(QLatin1Char(' ')).toStdString(), want.join(QLatin1Char(' ')).toStdString());
}

// Uuids come from the server: the tooltips of the boxes and the count rows
// show them as sent, markup and entities included, and an order still
// reads and clears each machine by its own uuid.
TEST(PlanDataDlgUuids, TooltipsShowTheUuidAsSentAndOrdersKeepIt)
{
    const QStringList uuids{"<b>u1</b>", "A & B", "R&amp;D", "<img src=\"x.png\">"};
    ZVPlanDataDlg d;
    // Without a name map the uuid serves as the visible text too, so label and tooltip are both
    // tested with markup in them.
    d.setMacData(uuids, {});
    ASSERT_EQ(d.machineBoxes().size(), uuids.size());
    QMap<QString, int> expected;
    for (int i = 0; i < uuids.size(); ++i) {
        SCOPED_TRACE(uuids.at(i).toStdString());
        QCheckBox* box = d.machineBoxes().at(i);
        EXPECT_EQ(shownMnemonicText(box->text()), uuids.at(i)) << "a machine without a name shows its uuid";
        EXPECT_EQ(shownTooltipText(box->toolTip()), uuids.at(i));
        box->click();
        // The new row must come last as the boxes are ticked from top to bottom; the index i is
        // used for both lists below.
        ASSERT_EQ(d.countRows().size(), i + 1);
        EXPECT_EQ(shownTooltipText(d.countRows().at(i).first->toolTip()), uuids.at(i));
        // Counts 1 to 4 differ, so a count stored under the wrong uuid shows up in the comparison.
        d.countRows().at(i).second->setText(QString::number(i + 1));
        expected.insert(uuids.at(i), i + 1);
    }
    QString name, file;
    QMap<QString, int> counts;
    int notify = -1;
    d.getPlanData(name, file, counts, notify);
    EXPECT_EQ(counts, expected);
    // Clearing "A & B" moves the third uuid up to row 1. A lookup by the escaped text would have
    // missed the row.
    d.machineBoxes().at(1)->click();
    ASSERT_EQ(d.countRows().size(), uuids.size() - 1);
    EXPECT_EQ(d.countRows().at(1).first->text(), uuids.at(2));
    // An order read back with the raw uuid must find its box, so the escaping stays in the display
    // and doesn't reach the key.
    d.setPlanData("P", "f", {{uuids.at(3), 4}}, 0);
    EXPECT_TRUE(d.machineBoxes().at(3)->isChecked());
}

// Machine names are the server's: "&" in a check box text marks a shortcut
// letter, so "R&D" showed as "RD" and bound Alt+D. The count rows, the
// search and an order opened for editing go by the name as sent.
TEST(PlanDataDlgNames, MachineNamesShowAsSent)
{
    // Covers a single and a doubled ampersand, one at the end, markup, and bare signs that look
    // like the start of a tag.
    const QStringList names{"R&D", "A&&B", "<b>x</b>", "<img src='file:///etc/passwd'>", "x < y & z", "end&"};
    QStringList uuids;
    QMap<QString, QString> byUuid;
    QMap<QString, int> counts;
    for (int i = 0; i < names.size(); ++i) {
        uuids << QStringLiteral("u%1").arg(i);
        byUuid.insert(uuids.last(), names.at(i));
        counts.insert(uuids.last(), i + 1);
    }
    ZVPlanDataDlg d;
    d.setMacData(uuids, byUuid);
    ASSERT_EQ(d.machineBoxes().size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names.at(i).toStdString());
        QCheckBox* box = d.machineBoxes().at(i);
        EXPECT_EQ(shownMnemonicText(box->text()), names.at(i));
        // No key sequence may be read out of the text, or the name would bind a shortcut and steal
        // keys from the dialog.
        EXPECT_TRUE(QKeySequence::mnemonic(box->text()).isEmpty());
        box->click();
        ASSERT_EQ(d.countRows().size(), i + 1);
        EXPECT_EQ(d.countRows().at(i).first->text(), names.at(i));
        // Labels guess rich text by default, so the format has to be plain for a name with tags to
        // appear letter by letter.
        EXPECT_EQ(d.countRows().at(i).first->textFormat(), Qt::PlainText);
        // The search compares with the name as sent and not with the escaped box text, so it marks
        // both the box and its count row.
        d.form()->lineEdit_macSearch->setText(names.at(i));
        EXPECT_FALSE(box->styleSheet().isEmpty()) << "the search marks the box of that name";
        EXPECT_FALSE(d.countRows().at(i).first->styleSheet().isEmpty());
    }

    // A second dialog, filled through setPlanData and not by clicks, because opening an order
    // creates the count rows by another way.
    ZVPlanDataDlg edit;
    edit.setMacData(uuids, byUuid);
    edit.setPlanData("P", "f", counts, 0);
    ASSERT_EQ(edit.countRows().size(), names.size());
    // The map sorts u0 to u5 as the list has them, so row i belongs to name i.
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(edit.countRows().at(i).first->text(), names.at(i));
}

TEST_F(PlanDataDlgTest, SetPlanDataDropsUnknownMachinesAndTotalsTheRest)
{
    // u9 has a name but no box, so its 40 is dropped. The map would otherwise lead to a total that
    // no visible row could explain.
    dlg.setPlanData("P1", "f.dst", {{"u3", 5}, {"u1", 2}, {"u9", 40}}, 0);
    EXPECT_EQ(ui()->lineEdit_planName->text(), QStringLiteral("P1"));
    EXPECT_EQ(ui()->lineEdit_notifyNum->text(), QStringLiteral("0"));
    EXPECT_TRUE(box(0)->isChecked());
    EXPECT_FALSE(box(1)->isChecked());
    EXPECT_TRUE(box(2)->isChecked());
    // ASSERT guards the reads by index below: two of the three machines are left.
    ASSERT_EQ(dlg.countRows().size(), 2);
    EXPECT_EQ(dlg.countRows().at(0).first->text(), QStringLiteral("M")); // check-box order
    EXPECT_EQ(shownTooltipText(dlg.countRows().at(1).first->toolTip()), QStringLiteral("u3"));
    // The total isn't passed in but made from the machines kept: 5 + 2 = 7. It equals the sum, so
    // the opened order passes OK without a change.
    EXPECT_EQ(ui()->lineEdit_planCount->text(), QStringLiteral("7"));
    EXPECT_EQ(ui()->label_total->text(), QStringLiteral("7"));
    EXPECT_EQ(ui()->label_currentSet->text(), QStringLiteral("7"));
    EXPECT_EQ(colour(), QStringLiteral("color:green;"));
    ui()->btn_ok->click();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(PlanDataDlgTest, GetPlanDataLeavesOutZeroAndEmptyCounts)
{
    // Reading the order runs none of the OK checks, so an empty name comes back as it is.
    ui()->lineEdit_planName->setText("");
    ui()->lineEdit_fileName->setText("f.dst");
    box(0)->click();
    box(1)->click();
    box(2)->click();
    // One row has a zero, the middle one stays empty and the last has 12, so just u3 is expected
    // in the result.
    count(0)->setText("0");
    count(2)->setText("12");
    // The starting values "x" and -1 can't come from this form, so finding them afterwards would
    // mean an output was not written.
    QString name = "x", file;
    QMap<QString, int> counts;
    int notify = -1;
    dlg.getPlanData(name, file, counts, notify);
    EXPECT_EQ(name, QString());
    EXPECT_EQ(file, QStringLiteral("f.dst"));
    EXPECT_EQ(counts, (QMap<QString, int>{{"u3", 12}}));
    // An empty notice field is read as 0, the value its hint gives for no notice.
    EXPECT_EQ(notify, 0);
    ui()->lineEdit_notifyNum->setText("85");
    dlg.getPlanData(name, file, counts, notify);
    EXPECT_EQ(notify, 85);
}

TEST_F(PlanDataDlgTest, SearchCompletesByContainsAndMarksAnExactName)
{
    QCompleter* c = dlg.completer();
    ASSERT_NE(c, nullptr);
    // Small letters find "Cutter-03", so the case doesn't matter; the next prefix also shows that
    // a match may lie inside the name.
    c->setCompletionPrefix("cutter");
    EXPECT_EQ(c->completionCount(), 1);
    c->setCompletionPrefix("TER-0");
    EXPECT_EQ(c->completionCount(), 1);
    EXPECT_EQ(c->currentCompletion(), QStringLiteral("Cutter-03"));
    // The 0 in "Cutter-03" is a digit, so the letter matches "Gone" alone.
    c->setCompletionPrefix("o");
    EXPECT_EQ(c->completionCount(), 1) << "Gone, from the name map";
    // Ticked so that the machine has a count row, which the search should mark along with the box.
    box(2)->click();
    ui()->lineEdit_macSearch->setText("Cutter-0");
    EXPECT_TRUE(box(2)->styleSheet().isEmpty()) << "partial input marks nothing";
    ui()->lineEdit_macSearch->setText("Cutter-03");
    EXPECT_EQ(box(2)->styleSheet(), QStringLiteral("background-color: red;"));
    EXPECT_EQ(dlg.countRows().first().first->styleSheet(), QStringLiteral("background-color: red;"));
    // A new search clears the old mark on box 2 before setting its own. Of the two machines named
    // "M" it picks the first.
    ui()->lineEdit_macSearch->setText("M");
    EXPECT_EQ(box(0)->styleSheet(), QStringLiteral("background-color: red;"));
    EXPECT_TRUE(box(1)->styleSheet().isEmpty()) << "only the first of a name";
    EXPECT_TRUE(box(2)->styleSheet().isEmpty());
}

TEST_F(PlanDataDlgTest, CancelRejects)
{
    // A dialog that was never closed also has the result Rejected, so it is shown first and the
    // check for being hidden proves that Cancel closed it.
    dlg.show();
    ui()->btn_cancel->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());
}

// Made as small as it goes, the dialog still shows each field's label and
// the notice field's whole hint, and each machine list three rows of names
// whole, without a sideways scroll.
TEST_F(PlanDataDlgTest, SmallestDialogKeepsFieldsAndListsReadable)
{
    // The longer name is used, so the right list has to be wide enough for it too.
    box(2)->click(); // a count row on the right
    dlg.show();
    // Qt raises the size to the dialog's minimum, so this gives the smallest dialog a user can
    // drag it to. The events are then handled so the layouts have settled before measuring.
    dlg.resize(1, 1);
    QApplication::processEvents();
    for (const char* name : {"label_planName_title", "label_file_title", "label_planCount_title", "label_notifyNum"}) {
        auto* label = dlg.findChild<QLabel*>(QString::fromLatin1(name));
        EXPECT_GE(label->width(), label->sizeHint().width()) << name;
    }
    QLineEdit* hinted = ui()->lineEdit_notifyNum;
    // A line edit's own size hint takes no account of its placeholder, so the width has to be set
    // aside for it and is measured here in the field's font.
    EXPECT_GE(hinted->width(), hinted->fontMetrics().horizontalAdvance(hinted->placeholderText()) + 8);
    for (QScrollArea* list : {ui()->scrollArea_left, ui()->scrollArea_right}) {
        SCOPED_TRACE(list->objectName().toStdString());
        // A viewport at least as wide as its contents' minimum needs no sideways scrolling.
        EXPECT_GE(list->viewport()->width(), list->widget()->minimumSizeHint().width());
        // Three whole rows: the boxes and the spacing between them.
        EXPECT_GE(list->viewport()->height(), 3 * box(0)->sizeHint().height() + 2 * ui()->vLayout_selectMac->spacing());
    }
    dlg.hide();
}
