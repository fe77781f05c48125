// The new-plan and edit-plan dialogs: the machine list, rows by uuid, the
// three OK checks and where they leave the cursor, counts whose int sum
// would wrap, the Tab order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCompleter>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "focus_walk.h"
#include "mnemonic_text.h"
#include "planseams.h"
#include "system_locale.h"
#include "ui_zveditplandlg.h"
#include "ui_zvsetplandlg.h"
#include "zvplandialogs.h"

using namespace zvplan;

namespace {

struct MessageLog {
    QStringList texts;
    MessageLog()
    {
        setMessageBoxRunner([this](const QString&, const QString& content, const QString&, const QString&) {
            texts << content;
            return true;
        });
    }
    ~MessageLog() { setMessageBoxRunner({}); }
};

QCheckBox* boxOf(ZVSetPlanDlg& dlg, int i)
{
    return dlg.machineBoxes().at(i);
}

void check(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
}

} // namespace

TEST(PlanSetDialog, MachinesRowsAndChecks)
{
    MessageLog log;
    ZVSetPlanDlg dlg;
    dlg.setMacData({"uA", "uB", "uC", "uD"}, {{"uA", "A"}, {"uB", "B"}, {"uD", "A"}});
    ASSERT_EQ(dlg.machineBoxes().size(), 4);
    EXPECT_EQ(boxOf(dlg, 2)->text(), "uC"); // no name: the uuid
    EXPECT_EQ(boxOf(dlg, 3)->text(), "A");
    Ui::ZVSetPlanDlg* ui = dlg.form();
    dlg.show();

    // Nothing checked, total 10: a mismatch.
    QTest::keyClicks(ui->lineEdit_fileName, "F1");
    QTest::keyClicks(ui->lineEdit_planCount, "10");
    EXPECT_EQ(ui->label_total->text(), "10");
    ui->btn_ok->click();
    EXPECT_EQ(log.texts.value(0), "计划数量不匹配，请全部设置，并等于计划总数");
    EXPECT_EQ(dlg.result(), 0);

    // Two machines named A: unchecking the second removes its own row.
    check(boxOf(dlg, 0));
    check(boxOf(dlg, 3));
    ASSERT_NE(dlg.countField("uA"), nullptr);
    ASSERT_NE(dlg.countField("uD"), nullptr);
    QTest::keyClicks(dlg.countField("uA"), "6");
    QTest::keyClicks(dlg.countField("uD"), "7");
    EXPECT_EQ(ui->label_currentSet->text(), "13");
    EXPECT_EQ(ui->label_total->styleSheet(), "color:red;");
    check(boxOf(dlg, 3));
    QApplication::processEvents();
    EXPECT_EQ(dlg.countField("uD"), nullptr);
    ASSERT_NE(dlg.countField("uA"), nullptr);
    EXPECT_EQ(ui->label_currentSet->text(), "6");
    EXPECT_EQ(ui->label_total->styleSheet(), "color:green;");

    check(boxOf(dlg, 1));
    QTest::keyClicks(dlg.countField("uB"), "4");
    check(boxOf(dlg, 2)); // checked, left empty
    ui->btn_ok->click();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    QString file;
    QMap<QString, int> counts;
    int notify = -1;
    dlg.getPlanData(file, counts, notify);
    EXPECT_EQ(file, "F1");
    EXPECT_EQ(counts, (QMap<QString, int>{{"uA", 6}, {"uB", 4}}));
    EXPECT_EQ(notify, 0);
}

// Machine names are the server's: "&" in a check box text marks a shortcut
// letter, so "R&D" showed as "RD" and bound Alt+D; markup in a label shows
// as typed. The count row and the search go by the name as sent.
TEST(PlanSetDialog, MachineNamesShowAsSent)
{
    const QStringList names{"R&D", "A&&B", "<b>x</b>", "<img src='file:///etc/passwd'>", "x < y & z", "end&"};
    MessageLog log;
    ZVSetPlanDlg dlg;
    QStringList uuids;
    QMap<QString, QString> byUuid;
    for (int i = 0; i < names.size(); ++i) {
        uuids << QStringLiteral("u%1").arg(i);
        byUuid.insert(uuids.last(), names.at(i));
    }
    dlg.setMacData(uuids, byUuid);
    ASSERT_EQ(dlg.machineBoxes().size(), names.size());
    Ui::ZVSetPlanDlg* ui = dlg.form();
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names.at(i).toStdString());
        QCheckBox* box = boxOf(dlg, i);
        EXPECT_EQ(shownMnemonicText(box->text()), names.at(i));
        EXPECT_TRUE(QKeySequence::mnemonic(box->text()).isEmpty());
        box->click();
        QLineEdit* field = dlg.countField(uuids.at(i));
        ASSERT_NE(field, nullptr);
        QLabel* label = nullptr;
        for (QLabel* l : dlg.findChildren<QLabel*>())
            if (l->property("zvplanUuid").toString() == uuids.at(i))
                label = l;
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), names.at(i));
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        ui->lineEdit_macSearch->setText(names.at(i));
        EXPECT_FALSE(box->styleSheet().isEmpty()) << "the search marks the box of that name";
    }
}

// Tab walks the form top to bottom, the machine search before the list it
// searches, and reaches the boxes and count rows (made after the form)
// inside their lists, before OK and Cancel.
TEST(PlanSetDialog, TabOrder)
{
    MessageLog log;
    ZVSetPlanDlg dlg;
    dlg.setMacData({"u1", "u2", "u3"}, {{"u1", "M1"}, {"u2", "M2"}, {"u3", "M3"}});
    check(boxOf(dlg, 2));
    check(boxOf(dlg, 0));
    Ui::ZVSetPlanDlg* ui = dlg.form();
    ASSERT_TRUE(focuswalk::openWindow(&dlg));
    ui->lineEdit_fileName->setFocus();
    const QList<QWidget*> expected{ui->lineEdit_planCount, ui->lineEdit_notifyNum, ui->lineEdit_macSearch,
                                   ui->scrollArea_left,    boxOf(dlg, 0),          boxOf(dlg, 1),
                                   boxOf(dlg, 2),          ui->scrollArea_right,   dlg.countField("u3"),
                                   dlg.countField("u1"),   ui->btn_ok,             ui->btn_cancel,
                                   ui->lineEdit_fileName};
    const auto label = [&](QWidget* w) {
        return focuswalk::nameOf(w) + QLatin1Char('#') + QString::number(expected.indexOf(w));
    };
    QStringList want, got;
    for (QWidget* w : expected) {
        want << label(w);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        got << label(QApplication::focusWidget());
    }
    EXPECT_EQ(got.join(QLatin1Char(' ')).toStdString(), want.join(QLatin1Char(' ')).toStdString());
}

TEST(PlanSetDialog, FieldsAndTotals)
{
    MessageLog log;
    ZVSetPlanDlg dlg;
    Ui::ZVSetPlanDlg* ui = dlg.form();
    dlg.setMacData({"u1", "u2", "u3"}, {{"u1", "M1"}, {"u2", "M2"}, {"u3", "M3"}});
    // After each refusal the cursor is back in the field it is about.
    ui->btn_ok->setFocus();
    ui->btn_ok->click();
    EXPECT_EQ(focuswalk::nameOf(dlg.focusWidget()).toStdString(), "lineEdit_fileName");
    QTest::keyClicks(ui->lineEdit_fileName, "F");
    ui->btn_ok->setFocus();
    ui->btn_ok->click();
    EXPECT_EQ(focuswalk::nameOf(dlg.focusWidget()).toStdString(), "lineEdit_planCount");
    QTest::keyClicks(ui->lineEdit_planCount, "12x34567890123");
    EXPECT_EQ(ui->lineEdit_planCount->text(), "123456789"); // digits only, at most nine
    QTest::keyClicks(ui->lineEdit_notifyNum, "100");
    EXPECT_EQ(ui->lineEdit_notifyNum->text(), "10");
    ui->lineEdit_planCount->clear();
    EXPECT_EQ(ui->label_total->text(), "0");
    ui->btn_ok->click();
    EXPECT_EQ(log.texts, (QStringList{"文件不能为空", "计划总数不能设置为0", "计划总数不能设置为0"}));

    // Three counts of 999999999 and a total of 2997 ... their int sum would
    // wrap; the 64-bit sum is a mismatch, never a match.
    ui->lineEdit_planCount->setText("999999999");
    for (int i = 0; i < 3; ++i) {
        check(dlg.machineBoxes().at(i));
        dlg.countField(QStringLiteral("u%1").arg(i + 1))->setText("999999999");
    }
    EXPECT_EQ(ui->label_currentSet->text(), "2999999997");
    log.texts.clear();
    ui->btn_ok->click();
    EXPECT_EQ(log.texts, (QStringList{"计划数量不匹配，请全部设置，并等于计划总数"}));

    // Search: only the exact name is highlighted, and a second call keeps
    // a single connection and completer.
    ui->lineEdit_macSearch->setText("M2");
    EXPECT_EQ(dlg.machineBoxes().at(1)->styleSheet(), "QCheckBox{background-color: red;}");
    ui->lineEdit_macSearch->setText("M");
    EXPECT_TRUE(dlg.machineBoxes().at(1)->styleSheet().isEmpty());
    dlg.setMacData({"u4"}, {{"u4", "M4"}});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dlg.findChildren<QCompleter*>().size(), 1);
    EXPECT_EQ(dlg.machineBoxes().size(), 4);
}

TEST(PlanSetDialog, APastedFileNameKeepsNoLineEnd)
{
    // A file name copied from a spreadsheet cell comes with its line end;
    // the plan must name the file the machines run.
    ZVSetPlanDlg dlg;
    Ui::ZVSetPlanDlg* ui = dlg.form();
    QGuiApplication::clipboard()->setText(QStringLiteral("F1.dst\r\n"));
    ui->lineEdit_fileName->paste();
    EXPECT_EQ(ui->lineEdit_fileName->text(), QStringLiteral("F1.dst"));
}

TEST(PlanEditDialog, FillsAndReads)
{
    MessageLog log;
    ZVEditPlanDlg dlg;
    Ui::ZVEditPlanDlg* ui = dlg.form();
    dlg.setPlanInfo("u1", "<b>M1</b>", "F1", 40, 80);
    EXPECT_EQ(ui->lineEdit_planCount->text(), "40");
    EXPECT_EQ(ui->lineEdit_notifyNum->text(), "80");
    EXPECT_EQ(ui->label_mac->text(), "<b>M1</b>");
    EXPECT_EQ(ui->label_mac->textFormat(), Qt::PlainText);
    EXPECT_TRUE(ui->label_mac->toolTip().contains("u1"));
    EXPECT_EQ(dlg.planCount(), 40);
    EXPECT_EQ(dlg.notifyNum(), 80);
    ui->lineEdit_planCount->clear();
    ui->lineEdit_notifyNum->clear();
    EXPECT_EQ(dlg.planCount(), 0);
    EXPECT_EQ(dlg.notifyNum(), 0);
    // An emptied or zero count would set the plan to 0 pieces: refused, the
    // dialog stays open with what was typed.
    dlg.show();
    for (const char* count : {"", "0", "000"}) {
        ui->lineEdit_planCount->setText(QString::fromLatin1(count));
        log.texts.clear();
        ui->btn_ok->setFocus();
        ui->btn_ok->click();
        EXPECT_EQ(log.texts, QStringList{"计划总数不能设置为0"}) << count;
        EXPECT_EQ(dlg.result(), 0) << count;
        EXPECT_TRUE(dlg.isVisible()) << count;
        EXPECT_EQ(ui->lineEdit_planCount->text(), QString::fromLatin1(count));
        EXPECT_EQ(focuswalk::nameOf(dlg.focusWidget()).toStdString(), "lineEdit_planCount") << count;
    }
    ui->lineEdit_planCount->clear();
    QTest::keyClicks(ui->lineEdit_notifyNum, "1001");
    EXPECT_EQ(ui->lineEdit_notifyNum->text(), "100");
    QTest::keyClicks(ui->lineEdit_planCount, "ab12");
    EXPECT_EQ(ui->lineEdit_planCount->text(), "12");
    log.texts.clear();
    ui->btn_ok->click();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_TRUE(log.texts.isEmpty());
    EXPECT_EQ(dlg.planCount(), 12);
    EXPECT_EQ(dlg.notifyNum(), 100);
}

// A notice percentage typed key by key stays in its field's range: the new
// plan's 0 to 99 and the edit's 0 to 100. A number above the top with no
// more digits than the top (150 under 100) must not stand in the field,
// or the plan would be sent with a notice it can only reach by producing
// more than planned.
// The percentage is read back as ASCII digits: under ar_EG the user's own
// digits are refused as typed, not taken and then read as 0.
TEST(PlanDialogs, NoticePercentageTakesAsciiDigitsOnly)
{
    SystemLocale arabic("ar_EG.UTF-8");
    ZVSetPlanDlg add;
    ZVEditPlanDlg edit;
    for (QLineEdit* field : {add.form()->lineEdit_notifyNum, edit.form()->lineEdit_notifyNum}) {
        QString typed = QString::fromUtf8("\u0665\u0660");
        int pos = typed.size();
        EXPECT_EQ(field->validator()->validate(typed, pos), QValidator::Invalid);
    }
    edit.form()->lineEdit_notifyNum->clear();
    QTest::keyClicks(edit.form()->lineEdit_notifyNum, "50");
    EXPECT_EQ(edit.notifyNum(), 50);
}

TEST(PlanDialogs, NoticePercentageStaysInRange)
{
    const struct {
        const char* typed;
        const char* newPlan;
        const char* edit;
    } cases[] = {
        {"150", "15", "15"},
        {"101", "10", "10"},
        {"999", "99", "99"},
        {"100", "10", "100"},
        {"99", "99", "99"},
        {"0", "0", "0"},
        {"a-5", "5", "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ZVSetPlanDlg add;
        QTest::keyClicks(add.form()->lineEdit_notifyNum, QString::fromLatin1(c.typed));
        EXPECT_EQ(add.form()->lineEdit_notifyNum->text().toStdString(), c.newPlan);
        ZVEditPlanDlg edit;
        edit.form()->lineEdit_notifyNum->clear();
        QTest::keyClicks(edit.form()->lineEdit_notifyNum, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.form()->lineEdit_notifyNum->text().toStdString(), c.edit);
        EXPECT_EQ(edit.notifyNum(), QString::fromLatin1(c.edit).toInt());
    }
}
