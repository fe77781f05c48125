// The plan-order page: order codes, regrouping and its settings, the
// combo cascade, the last-group hint, date navigation, the query filter
// and the add, edit and delete requests through the seams.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

#include "workshop_testing.h"
#include "borrowed_parent.h"
#include "local_zone.h"
#include "workshopseams.h"
#include "zvplandatadlg.h"
#include "zvplandatadlg_form.h"
#include "zvtableviewplanpage.h"
#include "zvtableviewplanpage_form.h"

using namespace zvworkshop;
using namespace workshoptest;

namespace {

using Counts = QMap<QString, int>;

const QString kPlan = QStringLiteral("订单计划");
const QString kFile = QStringLiteral("文件");
const QString kMac = QStringLiteral("设备");

QStringList items(QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

QVariantList machines()
{
    return {macRow("m1", "A-01", 2), macRow("m2", "B-02", 1), macRow("m3", "C-03", 0), macRow("m1", "A-01 new", 1)};
}

QVariantList rows()
{
    return {planRow("P1", "m1", "f1.dst", 10, 4, 30, "G", {}, "A-01", "2024-05-07"),
            planRow("P1", "m2", "f1.dst", 20, 5, 30, "G", {}, "B-02", "2024-05-07"),
            planRow("P2", "m3", "f2.dst", 5, 5, 0, "G", {}, "C-03", "2024-05-07"),
            planRow("P.x", "m2", "g*.dst", 7, 1, 0, "G", {}, "B-02", "2024-05-07")};
}

struct Box {
    QString title, content, btn1, btn2;
};

class PlanPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setMessageBoxRunner([this](const QString& t, const QString& c, const QString& b1, const QString& b2) {
            boxes.append({t, c, b1, b2});
            return answer;
        });
    }
    void TearDown() override
    {
        setMessageBoxRunner({});
        setDialogRunner({});
    }

    const Ui_ZVTableViewPlanPage* ui() { return page.form(); }
    // Steps to the day before and back; the day's orders come again as a
    // date query answers them, without their notify marks.
    void stepAwayAndBack(const QVariantList& rows)
    {
        ui()->pushButton_prev->click();
        page.queryDatePlan("2024-05-06", {});
        ui()->pushButton_next->click();
        page.queryDatePlan("2024-05-07", withoutMarks(rows));
    }
    static QVariantList withoutMarks(const QVariantList& rows)
    {
        QVariantList bare;
        for (const QVariant& v : rows)
            bare.append(QVariant(v.toList().mid(0, 8)));
        return bare;
    }
    // Opens the edit dialog on the picked row, sets the first machine's
    // count (count(old) gives the new text), renames the order when asked,
    // and gives the notify mark the dialog showed.
    int editPicked(const std::function<QString(const QString&)>& count, const QString& newName)
    {
        int shown = -1;
        setDialogRunner([&](QDialog* d) {
            auto* dlg = static_cast<ZVPlanDataDlg*>(d);
            shown = dlg->form()->lineEdit_notifyNum->text().toInt();
            if (!newName.isEmpty())
                dlg->form()->lineEdit_planName->setText(newName);
            QLineEdit* first = dlg->countRows().at(0).second;
            first->setText(count(first->text()));
            int total = 0;
            for (const auto& row : dlg->countRows())
                total += row.second->text().toInt();
            dlg->form()->lineEdit_planCount->setText(QString::number(total));
            dlg->form()->btn_ok->click();
            return dlg->result();
        });
        ui()->btnEdit->click();
        return shown;
    }
    // Adds an order of one file on one machine (its box in the dialog)
    // through the page's add dialog.
    void addOrder(const QString& name, const QString& file, int count, int notify, int machineBox)
    {
        setDialogRunner([=](QDialog* d) {
            auto* dlg = static_cast<ZVPlanDataDlg*>(d);
            dlg->form()->lineEdit_planName->setText(name);
            dlg->form()->lineEdit_fileName->setText(file);
            dlg->form()->lineEdit_planCount->setText(QString::number(count));
            dlg->form()->lineEdit_notifyNum->setText(QString::number(notify));
            dlg->machineBoxes().at(machineBox)->click();
            dlg->countRows().at(0).second->setText(QString::number(count));
            dlg->form()->btn_ok->click();
            return dlg->result();
        });
        ui()->btnAdd->click();
    }
    void load(int code, int filter = 1, bool fuzzy = false) { page.setData(machines(), rows(), fuzzy, code, filter); }
    QStringList headers()
    {
        QStringList out;
        for (int i = 0; i < page.proxyModel()->columnCount(); ++i)
            out << page.proxyModel()->headerData(i, Qt::Horizontal).toString();
        return out;
    }
    QStringList shownCombos()
    {
        QStringList out;
        for (QComboBox* c : {ui()->comboBox_idx1, ui()->comboBox_idx2, ui()->comboBox_idx3})
            out << (page.comboShown(c) ? c->currentText() : QStringLiteral("-"));
        return out;
    }
    QStringList column(int col)
    {
        QStringList out;
        for (int r = 0; r < page.proxyModel()->rowCount(); ++r)
            out << page.proxyModel()->index(r, col).data().toString();
        return out;
    }
    void select(int proxyRow) { ui()->tableView->selectRow(proxyRow); }
    int rowOf(int col, const QString& text) { return column(col).indexOf(text); }

    PinnedClock clock{at("2024-05-07 10:00:00")};
    ZVTableViewPlanPage page;
    QList<Box> boxes;
    bool answer = true;
};

} // namespace

TEST_F(PlanPageTest, OrderCodesSetBoxesAndCombos)
{
    const struct {
        int code;
        const char* boxes; // plan, file, machine
        QStringList idx1, idx2, idx3;
    } cases[] = {
        {1, "100", {kPlan}, {}, {}},
        {2, "010", {kFile}, {}, {}},
        {3, "001", {kMac}, {}, {}},
        {12, "110", {kPlan, kFile}, {kFile}, {}},
        {13, "101", {kPlan, kMac}, {kMac}, {}},
        {21, "110", {kFile, kPlan}, {kPlan}, {}},
        {23, "011", {kFile, kMac}, {kMac}, {}},
        {31, "101", {kMac, kPlan}, {kPlan}, {}},
        {32, "011", {kMac, kFile}, {kFile}, {}},
        {123, "111", {kPlan, kFile, kMac}, {kFile, kMac}, {kMac}},
        {0, "111", {kPlan, kFile, kMac}, {kFile, kMac}, {kMac}},
        {132, "111", {kPlan, kMac, kFile}, {kMac, kFile}, {kFile}},
        {213, "111", {kFile, kPlan, kMac}, {kPlan, kMac}, {kMac}},
        {231, "111", {kFile, kMac, kPlan}, {kMac, kPlan}, {kPlan}},
        {312, "111", {kMac, kPlan, kFile}, {kPlan, kFile}, {kFile}},
        {321, "111", {kMac, kFile, kPlan}, {kFile, kPlan}, {kPlan}},
    };
    for (const auto& c : cases) {
        // The code alone, on a fresh page.
        ZVTableViewPlanPage fresh;
        ASSERT_TRUE(fresh.applyOrderCode(c.code)) << c.code;
        const auto* f = fresh.form();
        const QString boxes = QString("%1%2%3")
                                  .arg(int(f->checkBox_plan->isChecked()))
                                  .arg(int(f->checkBox_file->isChecked()))
                                  .arg(int(f->checkBox_mac->isChecked()));
        EXPECT_EQ(boxes, QString::fromLatin1(c.boxes)) << c.code;
        EXPECT_EQ(items(f->comboBox_idx1), c.idx1) << c.code;
        EXPECT_EQ(fresh.comboShown(f->comboBox_idx2), !c.idx2.isEmpty()) << c.code;
        if (!c.idx2.isEmpty()) {
            EXPECT_EQ(items(f->comboBox_idx2), c.idx2) << c.code;
        }
        EXPECT_EQ(fresh.comboShown(f->comboBox_idx3), !c.idx3.isEmpty()) << c.code;

        // Then the regrouping keeps that order for the columns.
        ZVTableViewPlanPage loaded;
        loaded.setData(machines(), rows(), false, c.code, 1);
        EXPECT_EQ(loaded.planModel()->groupKeys(), c.idx1) << c.code;
        EXPECT_EQ(loaded.form()->btnEdit->isEnabled(), c.idx1.size() == 3) << c.code;
        EXPECT_EQ(loaded.form()->btnDel->isEnabled(), c.idx1.contains(kPlan)) << c.code;
    }
    EXPECT_FALSE(page.applyOrderCode(4));
    EXPECT_FALSE(page.applyOrderCode(1234));
    EXPECT_FALSE(ui()->checkBox_plan->isChecked());
}

TEST_F(PlanPageTest, ALaterCodeKeepsCheckedBoxesAndRegroups)
{
    load(123);
    QSignalSpy saved(&page, &ZVTableViewPlanPage::sSaveKeyAttr);
    page.setData(machines(), rows(), false, 23, 3);
    EXPECT_TRUE(ui()->checkBox_plan->isChecked());
    EXPECT_EQ(page.planModel()->groupKeys(), (QStringList{kFile, kMac, kPlan}));
    EXPECT_EQ(headers(), (QStringList{kFile, kMac, kPlan, "订单数", "完成量", "完成率"}));
    // Three settings per regrouping, exactly what setData takes back.
    ASSERT_EQ(saved.count(), 3);
    EXPECT_EQ(saved.at(0), (QList<QVariant>{"PlanFilterCheck", "0"}));
    EXPECT_EQ(saved.at(1), (QList<QVariant>{"PlanCheckOrder", "231"}));
    EXPECT_EQ(saved.at(2), (QList<QVariant>{"PlanFilter", "3"}));
    EXPECT_EQ(ui()->comboBox_filterType->currentText(), kMac);
}

// Today's orders are handed over again after every order change, with the
// same stored settings: the grouping and filter the user picked since stay.
TEST_F(PlanPageTest, TodaysRowsHandedOverAgainKeepTheUsersGroupingAndFilter)
{
    load(123, 1, false);
    ui()->checkBox_mac->click();
    ui()->checkBox_fuzzyMatch->setChecked(true);
    ui()->comboBox_filterType->setCurrentText(kFile);
    ASSERT_EQ(page.planModel()->groupKeys(), (QStringList{kPlan, kFile}));

    load(123, 1, false);
    EXPECT_FALSE(ui()->checkBox_mac->isChecked());
    EXPECT_EQ(page.planModel()->groupKeys(), (QStringList{kPlan, kFile}));
    EXPECT_EQ(shownCombos(), (QStringList{kPlan, kFile, "-"}));
    EXPECT_TRUE(ui()->checkBox_fuzzyMatch->isChecked());
    EXPECT_EQ(ui()->comboBox_filterType->currentText(), kFile);
    EXPECT_FALSE(ui()->btnEdit->isEnabled());
}

TEST_F(PlanPageTest, FilterTypeListsOnlyCheckedGroups)
{
    load(23, 1);
    EXPECT_EQ(items(ui()->comboBox_filterType), (QStringList{kFile, kMac}));
    EXPECT_EQ(ui()->comboBox_filterType->currentText(), kFile);
}

TEST_F(PlanPageTest, MachinesHeldOnceWithTheLaterName)
{
    load(123);
    EXPECT_EQ(page.macUuids(), (QStringList{"m1", "m2", "m3"}));
    EXPECT_EQ(page.macNames().value("m1"), QStringLiteral("A-01 new"));
    page.renameMachine("m9", "Z");
    EXPECT_EQ(page.macUuids().size(), 3);
    EXPECT_EQ(page.macNames().value("m9"), QStringLiteral("Z"));
}

TEST_F(PlanPageTest, UncheckingTheLastGroupBringsItBackWithAHint)
{
    load(2);
    page.show();
    QSignalSpy saved(&page, &ZVTableViewPlanPage::sSaveKeyAttr);
    ui()->checkBox_file->click();
    EXPECT_TRUE(ui()->checkBox_file->isChecked());
    EXPECT_TRUE(page.hint()->isVisible());
    ASSERT_TRUE(page.hint()->windowHandle());
    EXPECT_EQ(page.hint()->windowHandle()->transientParent(), page.window()->windowHandle());
    EXPECT_EQ(page.planModel()->groupKeys(), QStringList{kFile});
    EXPECT_EQ(saved.count(), 3) << "one rerun";
    EXPECT_TRUE(QTest::qWaitFor([this] { return !page.hint()->isVisible(); }, 6000));
}

TEST_F(PlanPageTest, TheHintFollowsThePageIntoAnotherWindow)
{
    load(2);
    page.show();
    ui()->checkBox_file->click();
    ASSERT_TRUE(page.hint()->isVisible());
    page.hint()->hide();

    QWidget detached;
    const BorrowedParent lent(page, detached);
    detached.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&detached));
    ui()->checkBox_file->click();
    EXPECT_TRUE(ui()->checkBox_file->isChecked());
    ASSERT_TRUE(page.hint()->isVisible());
    EXPECT_EQ(page.hint()->windowHandle()->transientParent(), detached.windowHandle());
}

TEST_F(PlanPageTest, AnUnknownCodeOnAFreshPageFallsBackToThePlanGroupOnce)
{
    QSignalSpy saved(&page, &ZVTableViewPlanPage::sSaveKeyAttr);
    page.setData(machines(), rows(), false, 99, 0);
    EXPECT_TRUE(ui()->checkBox_plan->isChecked());
    EXPECT_EQ(page.planModel()->groupKeys(), QStringList{kPlan});
    EXPECT_EQ(saved.count(), 3);
}

TEST_F(PlanPageTest, ComboCascadeKeepsEveryGroupOnce)
{
    load(123);
    ui()->comboBox_idx1->setCurrentText(kFile); // idx2 showed 文件
    EXPECT_EQ(shownCombos(), (QStringList{kFile, kPlan, kMac}));
    EXPECT_EQ(page.planModel()->groupKeys(), (QStringList{kFile, kPlan, kMac}));
    ui()->comboBox_idx2->setCurrentText(kMac);
    EXPECT_EQ(shownCombos(), (QStringList{kFile, kMac, kPlan}));
}

TEST_F(PlanPageTest, ColumnsShareTheWidth)
{
    EXPECT_EQ(ZVTableViewPlanPage::columnWidthFor(400, 40, 17, 3), 113);
    EXPECT_EQ(ZVTableViewPlanPage::columnWidthFor(400, 40, 17, 7), 48);
    EXPECT_EQ(ZVTableViewPlanPage::columnWidthFor(50, 40, 17, 3), -4);
    load(1);
    page.resize(952, 540);
    page.show();
    QTableView* v = ui()->tableView;
    page.updateTableColumnHeader();
    const int w = ZVTableViewPlanPage::columnWidthFor(v->width(), v->verticalHeader()->width(),
                                                      v->verticalScrollBar()->sizeHint().width(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(v->columnWidth(i), w) << i;
}

TEST_F(PlanPageTest, DateStepsAskOnceEachAndLateAnswersAreDropped)
{
    load(123);
    QSignalSpy asked(&page, &ZVTableViewPlanPage::sQueryDatePlan);
    ui()->pushButton_prev->click();
    ui()->pushButton_prev->click();
    ui()->pushButton_next->click();
    ASSERT_EQ(asked.count(), 3);
    EXPECT_EQ(asked.at(0).at(0).toDate(), QDate(2024, 5, 6));
    EXPECT_EQ(asked.at(1).at(0).toDate(), QDate(2024, 5, 5));
    EXPECT_EQ(page.shownDate(), QStringLiteral("2024-05-06"));
    page.queryDatePlan("2024-05-05", {planRow("LATE", "m1", "f", 1, 0)});
    EXPECT_EQ(page.planModel()->planDatas().size(), 4);
    page.queryDatePlan("2024-05-06", {planRow("Q", "m1", "f", 1, 0)});
    EXPECT_EQ(page.planModel()->planDatas().size(), 1);
    // Production reaches the table only while today is shown.
    page.updateMacProcess("m1", {processRow("f", {}, 1)});
    EXPECT_EQ(page.planModel()->planDatas().first().toList().at(7).toInt(), 0);
    ui()->pushButton->click();
    EXPECT_EQ(asked.count(), 4);
    ui()->pushButton->click();
    EXPECT_EQ(asked.count(), 4) << "already today";
}

TEST_F(PlanPageTest, QueryIsExactOrContainsAndAlwaysLiteral)
{
    load(3, 3);
    const struct {
        bool fuzzy;
        const char* text;
        int rows;
    } cases[] = {
        {false, "B-0", 0}, {true, "B-0", 1}, {false, "B-02", 1}, {true, "b-0", 0}, {true, "", 3}, {true, "-0", 3},
    };
    for (const auto& c : cases) {
        ui()->checkBox_fuzzyMatch->setChecked(c.fuzzy);
        ui()->lineEdit_filter->setText(QString::fromLatin1(c.text));
        ui()->btnQuery->click();
        EXPECT_EQ(page.proxyModel()->rowCount(), c.rows) << c.fuzzy << c.text;
    }
    // File column: "." and "*" are plain characters.
    ZVTableViewPlanPage files;
    files.setData(machines(), rows(), true, 2, 2);
    const struct {
        const char* text;
        int rows;
    } literal[] = {{"*", 1}, {"g*", 1}, {".", 3}, {"f.*", 0}, {"f1.dst", 1}};
    for (const auto& c : literal) {
        files.form()->lineEdit_filter->setText(QString::fromLatin1(c.text));
        files.form()->btnQuery->click();
        EXPECT_EQ(files.proxyModel()->rowCount(), c.rows) << c.text;
    }
    // A filter type that is no shown column lets nothing through.
    page.proxyModel()->setFilter(-1, QRegExp("x", Qt::CaseSensitive, QRegExp::RegExp));
    EXPECT_EQ(page.proxyModel()->rowCount(), 0);
}

TEST_F(PlanPageTest, AddSendsTheDialogsOrderForTheShownDay)
{
    load(123);
    QSignalSpy added(&page, &ZVTableViewPlanPage::sAddDatePlan);
    QStringList offered;
    setDialogRunner([&](QDialog* d) {
        auto* dlg = static_cast<ZVPlanDataDlg*>(d);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("新增订单"));
        for (QCheckBox* box : dlg->machineBoxes())
            offered << box->text();
        dlg->form()->lineEdit_planName->setText("N1");
        dlg->form()->lineEdit_fileName->setText("n.dst");
        dlg->form()->lineEdit_planCount->setText("30");
        dlg->form()->lineEdit_notifyNum->setText("80");
        dlg->machineBoxes().at(0)->click();
        dlg->machineBoxes().at(2)->click();
        dlg->countRows().at(0).second->setText("10");
        dlg->countRows().at(1).second->setText("20");
        dlg->form()->btn_ok->click();
        return dlg->result();
    });
    ui()->btnAdd->click();
    EXPECT_EQ(offered, (QStringList{"A-01 new", "B-02", "C-03"}));
    ASSERT_EQ(added.count(), 1);
    const QList<QVariant> a = added.first();
    EXPECT_EQ(a.at(0).toString(), QStringLiteral("2024-05-07"));
    EXPECT_EQ(a.at(1).toString(), QStringLiteral("N1"));
    EXPECT_EQ(a.at(2).toString(), QStringLiteral("n.dst"));
    EXPECT_EQ(a.at(3).value<Counts>(), (Counts{{"m1", 10}, {"m3", 20}}));
    EXPECT_EQ(a.at(4).toInt(), 80);

    setDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
    ui()->btnAdd->click();
    EXPECT_EQ(added.count(), 1) << "cancel sends nothing";
}

TEST_F(PlanPageTest, EditSendsTheWholeMapOrSaysUnchanged)
{
    load(123);
    page.planModel()->sort(0, Qt::DescendingOrder); // the selection is read through the proxy
    QSignalSpy edited(&page, &ZVTableViewPlanPage::sEditDatePlan);
    ui()->btnEdit->click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().content, QStringLiteral("请选择要编辑的订单"));

    const int row = rowOf(2, "B-02");
    ASSERT_GE(row, 0);
    select(row);
    int notifySeen = -1;
    setDialogRunner([&](QDialog* d) {
        auto* dlg = static_cast<ZVPlanDataDlg*>(d);
        notifySeen = dlg->form()->lineEdit_notifyNum->text().toInt();
        return int(QDialog::Accepted);
    });
    boxes.clear();
    ui()->btnEdit->click();
    EXPECT_EQ(notifySeen, 30) << "from the order's plan rows";
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().content, QStringLiteral("未修改"));
    EXPECT_EQ(edited.count(), 0);

    setDialogRunner([&](QDialog* d) {
        auto* dlg = static_cast<ZVPlanDataDlg*>(d);
        dlg->countRows().at(1).second->setText("25");
        return int(QDialog::Accepted);
    });
    ui()->btnEdit->click();
    ASSERT_EQ(edited.count(), 1);
    const QList<QVariant> e = edited.first();
    EXPECT_EQ(e.at(0).toString(), QStringLiteral("2024-05-07"));
    EXPECT_EQ(e.at(1).toString(), QStringLiteral("P1"));
    EXPECT_EQ(e.at(2).toString(), QStringLiteral("P1"));
    EXPECT_EQ(e.at(3).toString(), QStringLiteral("f1.dst"));
    EXPECT_EQ(e.at(4).toString(), QStringLiteral("f1.dst"));
    EXPECT_EQ(e.at(5).value<Counts>(), (Counts{{"m1", 10}, {"m2", 25}}));
    EXPECT_EQ(e.at(6).toInt(), 30);

    setDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
    ui()->btnEdit->click();
    EXPECT_EQ(edited.count(), 1);
}

TEST_F(PlanPageTest, DeleteAsksWithThePlanFromItsColumn)
{
    load(231); // plan is the third column
    QSignalSpy deleted(&page, &ZVTableViewPlanPage::sDelDatePlan);
    ui()->btnDel->click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().content, QStringLiteral("请选择要删除的订单"));
    boxes.clear();
    select(rowOf(2, "P2"));
    answer = false;
    ui()->btnDel->click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().content, QStringLiteral("是否要删除 P2 该计划订单?"));
    EXPECT_EQ(boxes.first().btn1, QStringLiteral("确定"));
    EXPECT_EQ(boxes.first().btn2, QStringLiteral("取消"));
    EXPECT_EQ(deleted.count(), 0);
    answer = true;
    ui()->btnDel->click();
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.first(), (QList<QVariant>{"2024-05-07", "P2"}));
}

// The dashboard reloads the page with the new day's orders at midnight,
// also while a confirmation or the edit dialog is open: the request must
// still name the day of the order the user picked.
TEST_F(PlanPageTest, EditAndDeleteKeepThePickedDayAcrossMidnight)
{
    auto midnight = [this] {
        clock.set(at("2024-05-08 00:00:01"));
        page.setData(machines(), {}, false, 123, 1);
    };
    {
        SCOPED_TRACE("delete");
        load(231);
        select(rowOf(2, "P2"));
        QSignalSpy deleted(&page, &ZVTableViewPlanPage::sDelDatePlan);
        setMessageBoxRunner([&](const QString&, const QString&, const QString&, const QString&) {
            midnight();
            return true;
        });
        ui()->btnDel->click();
        ASSERT_EQ(deleted.count(), 1);
        EXPECT_EQ(deleted.first(), (QList<QVariant>{"2024-05-07", "P2"}));
    }
    {
        SCOPED_TRACE("edit");
        clock.set(at("2024-05-07 23:59:00"));
        load(123);
        select(rowOf(2, "B-02"));
        QSignalSpy edited(&page, &ZVTableViewPlanPage::sEditDatePlan);
        setDialogRunner([&](QDialog* d) {
            static_cast<ZVPlanDataDlg*>(d)->countRows().at(1).second->setText("25");
            midnight();
            return int(QDialog::Accepted);
        });
        ui()->btnEdit->click();
        ASSERT_EQ(edited.count(), 1);
        EXPECT_EQ(edited.first().at(0).toString(), QStringLiteral("2024-05-07"));
        EXPECT_EQ(edited.first().at(1).toString(), QStringLiteral("P1"));
    }
}

TEST_F(PlanPageTest, LocalRowChangesFollowTheShownDay)
{
    load(123);
    page.addPlanRow("2024-05-06", planRow("X", "m1", "f", 1, 0));
    EXPECT_EQ(page.planModel()->planDatas().size(), 4);
    page.addPlanRow("2024-05-07", planRow("X", "m1", "f", 1, 0));
    EXPECT_EQ(page.planModel()->planDatas().size(), 5);
    page.editPlanRows("2024-05-07", "P1", "P9", "f1.dst", "f9.dst",
                      {planRow("P9", "m2", "f9.dst", 8, 0), planRow("P9", "m3", "f9.dst", 2, 0)});
    const QVariantList r = page.planModel()->planDatas();
    ASSERT_EQ(r.size(), 6);
    EXPECT_EQ(r.at(0).toList().at(0).toString(), QStringLiteral("P9")); // m1 kept, renamed
    EXPECT_EQ(r.at(0).toList().at(5).toString(), QStringLiteral("f9.dst"));
    EXPECT_EQ(r.at(1).toList().at(6).toInt(), 8); // m2 replaced
    EXPECT_EQ(r.at(5).toList().at(2).toString(), QStringLiteral("m3")); // appended
    page.deletePlanRows("2024-05-07", "P9");
    EXPECT_EQ(page.planModel()->planDatas().size(), 3);
}

// The dashboard loads the page with today's orders at start and again
// once the day has changed; whatever day the page was left on, the rows
// then stand under today, take today's production and ask for nothing.
TEST_F(PlanPageTest, TodaysRowsComeUnderTodaysDate)
{
    const struct {
        const char* what;
        const char* loadedAt; // when the page got its first rows
        int stepsBack;        // days the user stepped back afterwards
        const char* reloadAt; // when the dashboard loads it again
        const char* today;
    } cases[] = {
        {"past midnight, left on the old today", "2024-05-07 23:59:30", 0, "2024-05-08 00:00:01", "2024-05-08"},
        {"past midnight, left on an earlier day", "2024-05-07 22:00:00", 2, "2024-05-08 00:00:01", "2024-05-08"},
        {"same day, new session after browsing", "2024-05-07 09:00:00", 3, "2024-05-07 10:00:00", "2024-05-07"},
        {"past month and year end", "2024-12-31 23:59:59", 0, "2025-01-01 00:00:00", "2025-01-01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clock.set(at(c.loadedAt));
        ZVTableViewPlanPage p;
        p.setData(machines(), rows(), false, 123, 1);
        for (int i = 0; i < c.stepsBack; ++i)
            p.form()->pushButton_prev->click();
        clock.set(at(c.reloadAt));
        QSignalSpy asked(&p, &ZVTableViewPlanPage::sQueryDatePlan);
        p.setData(machines(), {planRow("N", "m1", "n.dst", 10, 0, 0, "G", {}, "A-01", c.today)}, false, 123, 1);
        EXPECT_EQ(p.shownDate().toStdString(), c.today);
        EXPECT_EQ(asked.count(), 0);
        p.updateMacProcess("m1", {processRow("n.dst", {}, 6)});
        EXPECT_EQ(p.planModel()->planDatas().first().toList().at(7).toInt(), 6);
    }
}

// Where the clocks go forward at midnight (Beirut, last Sunday of March),
// that day has no 00:00 in local time; it is a day like any other here.
TEST_F(PlanPageTest, ADayWithoutALocalMidnightIsShownAndTakesProduction)
{
    LocalZone zone("Asia/Beirut");
    clock.set(at("2024-03-31 08:00:00"));
    ZVTableViewPlanPage p;
    EXPECT_EQ(p.shownDate().toStdString(), "2024-03-31");
    p.setData(machines(), {planRow("N", "m1", "n.dst", 10, 0, 0, "G", {}, "A-01", "2024-03-31")}, false, 123, 1);
    EXPECT_EQ(p.shownDate().toStdString(), "2024-03-31");
    p.updateMacProcess("m1", {processRow("n.dst", {}, 6)});
    EXPECT_EQ(p.planModel()->planDatas().first().toList().at(7).toInt(), 6);
    QSignalSpy asked(&p, &ZVTableViewPlanPage::sQueryDatePlan);
    p.form()->pushButton_prev->click();
    p.form()->pushButton_next->click();
    ASSERT_EQ(asked.count(), 2);
    EXPECT_EQ(asked.at(0).at(0).toDate(), QDate(2024, 3, 30));
    EXPECT_EQ(asked.at(1).at(0).toDate(), QDate(2024, 3, 31));
}

// A day's orders fetched again (after a day step, or to see an added
// order) come without their notify marks: the server's answer to a date
// query does not carry them. Editing such an order must not quietly turn
// its notices off by sending 0; the page knows the mark from the day's
// data and from its own add and edit requests.
TEST_F(PlanPageTest, AnEditAfterAReloadKeepsTheOrdersNotifyMark)
{
    // Opens the edit dialog on the order's first row, sets the first
    // machine's count to count, and returns the mark the dialog showed.
    QSignalSpy edited(&page, &ZVTableViewPlanPage::sEditDatePlan);
    auto edit = [&](const QString& order, const QString& count, const QString& newName = QString()) {
        select(rowOf(0, order));
        return editPicked([&](const QString&) { return count; }, newName);
    };

    load(123);
    QVariantList reloaded = rows();
    stepAwayAndBack(reloaded);
    EXPECT_EQ(edit("P1", "12"), 30) << "the mark from the day's data";
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.last().at(6).toInt(), 30);

    // An order added here, then fetched with the day.
    addOrder("N1", "n.dst", 9, 80, 2);
    reloaded.append(planRow("N1", "m3", "n.dst", 9, 0, 0, "G", {}, "C-03", "2024-05-07"));
    stepAwayAndBack(reloaded);
    EXPECT_EQ(edit("N1", "7"), 80) << "the mark it was added with";
    EXPECT_EQ(edited.last().at(6).toInt(), 80);

    // Renamed in an edit: the mark goes with the new name.
    EXPECT_EQ(edit("N1", "8", "N2"), 80);
    reloaded.last() = planRow("N2", "m3", "n.dst", 8, 0, 0, "G", {}, "C-03", "2024-05-07");
    stepAwayAndBack(reloaded);
    EXPECT_EQ(edit("N2", "6"), 80);

    // An order of a day the page never had the marks of shows 0, as before.
    ui()->pushButton_prev->click();
    page.queryDatePlan("2024-05-06", withoutMarks({planRow("OLD", "m1", "o.dst", 4, 0, 0, "G", {}, "A-01",
                                                          "2024-05-06")}));
    EXPECT_EQ(edit("OLD", "5"), 0);
}

// An order can hold several files and an edit changes one order-and-file
// row, so a mark belongs to that row: renaming one file's row or adding a
// file to an order must leave the marks of the order's other files alone.
TEST_F(PlanPageTest, NotifyMarksBelongToEachFileOfAnOrder)
{
    QVariantList day = {planRow("P1", "m1", "f1.dst", 10, 4, 30, "G", {}, "A-01", "2024-05-07"),
                        planRow("P1", "m3", "f3.dst", 5, 0, 40, "G", {}, "C-03", "2024-05-07")};
    page.setData(machines(), day, false, 123, 1);
    auto reloadWithoutMarks = [&] { stepAwayAndBack(day); };
    // Opens the edit dialog on the order's row of that file, raises the
    // first machine's count by one (so the edit is sent) and renames the
    // order when asked; gives the mark the dialog showed.
    QSignalSpy edited(&page, &ZVTableViewPlanPage::sEditDatePlan);
    auto edit = [&](const QString& order, const QString& file, const QString& newName = QString()) {
        int row = -1;
        for (int r = 0; r < page.proxyModel()->rowCount(); ++r)
            if (page.proxyModel()->index(r, 0).data().toString() == order
                && page.proxyModel()->index(r, 1).data().toString() == file)
                row = r;
        EXPECT_GE(row, 0) << order.toStdString() << "/" << file.toStdString();
        select(row);
        return editPicked([](const QString& old) { return QString::number(old.toInt() + 1); }, newName);
    };

    // One file's row renamed: the order's other file keeps its own mark.
    EXPECT_EQ(edit("P1", "f1.dst", "P9"), 30);
    day[0] = planRow("P9", "m1", "f1.dst", 11, 4, 30, "G", {}, "A-01", "2024-05-07");
    reloadWithoutMarks();
    EXPECT_EQ(edit("P1", "f3.dst"), 40);
    ASSERT_FALSE(edited.isEmpty());
    EXPECT_EQ(edited.last().at(6).toInt(), 40) << "and sends it back";
    day[1] = planRow("P1", "m3", "f3.dst", 6, 0, 40, "G", {}, "C-03", "2024-05-07");
    EXPECT_EQ(edit("P9", "f1.dst"), 30) << "the renamed row took its mark along";

    // A file added to an existing order takes its own mark, not the order's.
    addOrder("P1", "f5.dst", 9, 70, 1);
    day[0] = planRow("P9", "m1", "f1.dst", 12, 4, 30, "G", {}, "A-01", "2024-05-07");
    day.append(planRow("P1", "m2", "f5.dst", 9, 0, 70, "G", {}, "B-02", "2024-05-07"));
    reloadWithoutMarks();
    EXPECT_EQ(edit("P1", "f3.dst"), 40);
    EXPECT_EQ(edit("P1", "f5.dst"), 70);
}

// Rows of a date query carry no records while their produced pieces count
// what the host had: the records of the next report must not be counted
// again for orders sharing a file on a machine (a report without records
// in between says nothing of them), later records must, and the row padded
// for them must not pass for one without a notify mark.
TEST_F(PlanPageTest, ReportsAfterADateQueryCountEachRecordOnce)
{
    const QVariantList day = {planRow("P1", "m1", "f1.dst", 10, 10, 30, "G", {}, "A-01", "2024-05-07"),
                              planRow("P2", "m1", "f1.dst", 10, 5, 60, "G", {}, "A-01", "2024-05-07")};
    page.setData(machines(), day, false, 123, 1);
    stepAwayAndBack(day);

    page.updateMacProcess("m1", {processRow("f1.dst", {}, 15)});
    EXPECT_EQ(column(4), (QStringList{"10", "5"})) << "a report without records";
    Records records = {{"2024-05-07 08:10:00", 10}, {"2024-05-07 08:20:00", 5}};
    page.updateMacProcess("m1", {processRow("f1.dst", records, 15)});
    EXPECT_EQ(column(4), (QStringList{"10", "5"})) << "the records the answer counted already";
    records.insert("2024-05-07 08:30:00", 3);
    page.updateMacProcess("m1", {processRow("f1.dst", records, 18)});
    EXPECT_EQ(column(4), (QStringList{"10", "8"})) << "a later record goes to the order still short";

    select(rowOf(0, "P2"));
    int shown = -1;
    setDialogRunner([&](QDialog* d) {
        shown = static_cast<ZVPlanDataDlg*>(d)->form()->lineEdit_notifyNum->text().toInt();
        return int(QDialog::Rejected);
    });
    ui()->btnEdit->click();
    EXPECT_EQ(shown, 60);
}

// Production reports come in all day while today is shown: each one must
// leave the user's pick, and the order a header click gave, as they were,
// so that editing or deleting the picked order still works.
TEST_F(PlanPageTest, AProductionReportKeepsThePickAndTheSortOrder)
{
    load(123);
    ui()->tableView->sortByColumn(4, Qt::AscendingOrder); // produced
    EXPECT_EQ(column(4), (QStringList{"1", "4", "5", "5"}));
    const int row = rowOf(2, "A-01");
    select(row);
    page.updateMacProcess("m1", {processRow("f1.dst", {}, 9)});
    EXPECT_EQ(column(4), (QStringList{"1", "5", "5", "9"})) << "the new figure sorted in";
    const QModelIndexList picked = ui()->tableView->selectionModel()->selectedRows();
    ASSERT_EQ(picked.size(), 1) << "the pick survives the report";
    EXPECT_EQ(picked.first().sibling(picked.first().row(), 2).data().toString(), QStringLiteral("A-01"));
    EXPECT_EQ(picked.first().sibling(picked.first().row(), 4).data().toInt(), 9);

    // Editing it now opens the picked order.
    QString planShown;
    setDialogRunner([&](QDialog* d) {
        planShown = static_cast<ZVPlanDataDlg*>(d)->form()->lineEdit_planName->text();
        return int(QDialog::Rejected);
    });
    ui()->btnEdit->click();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(planShown, QStringLiteral("P1"));
}

// A header click sorts stably from the order shown, so rows of equal value
// keep the order an earlier click gave them; a report must not put them
// back into group order.
TEST_F(PlanPageTest, RowsOfEqualValueKeepTheirPlaceAcrossReports)
{
    load(123);
    ui()->tableView->sortByColumn(2, Qt::DescendingOrder); // machine
    ui()->tableView->sortByColumn(4, Qt::AscendingOrder);  // produced: P2 and P1/B-02 tie at 5
    const QStringList orders = {"P.x", "P1", "P2", "P1"};
    const QStringList macs = {"B-02", "A-01", "C-03", "B-02"};
    ASSERT_EQ(column(0), orders);
    ASSERT_EQ(column(2), macs);

    page.updateMacProcess("m1", {processRow("f1.dst", {}, 4)}); // no figure changes
    EXPECT_EQ(column(0), orders);
    EXPECT_EQ(column(2), macs);

    page.updateMacProcess("m2", {processRow("g*.dst", {}, 2)}); // another row's figure
    EXPECT_EQ(column(0), orders);
    EXPECT_EQ(column(2), macs);
    EXPECT_EQ(column(4), (QStringList{"2", "4", "5", "5"}));
}

// A reload builds the rows anew in group order; the header's arrow must
// not claim a sort the rows no longer have.
TEST_F(PlanPageTest, AReloadClearsTheSortArrowWithTheSort)
{
    QHeaderView* header = ui()->tableView->horizontalHeader();
    load(123);
    EXPECT_EQ(header->sortIndicatorSection(), -1) << "no arrow before any click";
    ui()->tableView->sortByColumn(4, Qt::AscendingOrder);
    EXPECT_EQ(header->sortIndicatorSection(), 4);
    page.updateMacProcess("m1", {processRow("f1.dst", {}, 9)});
    EXPECT_EQ(header->sortIndicatorSection(), 4) << "a report keeps the sort and its arrow";

    page.queryDatePlan("2024-05-07", rows());
    EXPECT_EQ(header->sortIndicatorSection(), -1);
    EXPECT_EQ(column(0), (QStringList{"P1", "P1", "P2", "P.x"})) << "group order";
}
