// The planned-stop and work-time settings pages and the unplanned-stop
// settings page: what they show from the dispatcher's cache and how they
// follow the server's results. Requests need a server; the peer test sends
// them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include "oeeplanshutsettingpage.h"
#include "oeeplanworktimesettingpage.h"
#include "oeeseam.h"
#include "oeesettingwidget.h"
#include "qdealcenter.h"
#include "zvdatetimeedit.h"

namespace {

oee_shut_item planStop(int id, const QString& name, const QStringList& dates)
{
    oee_shut_item item;
    item.type = 0;
    item.id = id;
    item.name = name;
    item.dates = dates;
    for (const QString& d : dates) {
        oee_plan_shut_data s;
        s.name = name;
        s.weekdayValues.insert(0, {"12:00:00", "13:00:00", 60.0});
        item.planShutDatas.insert(d, s);
    }
    return item;
}

oee_shut_item weekday(int id, const QList<QPair<QString, double>>& dates)
{
    oee_shut_item item;
    item.type = 2;
    item.id = id;
    for (const auto& d : dates) {
        item.dates.append(d.first);
        item.workTimes.insert(d.first, oee_worktime_item{d.second, "08:00:00", "16:00:00"});
    }
    return item;
}

QStringList names(const OEEPlanStopDataModel& model)
{
    QStringList out;
    model.getPlanShutItemNames(out);
    return out;
}

class OeeSettingPagesTest : public ::testing::Test
{
protected:
    void TearDown() override { QDealCenter::instance()->storeOeeShutItems({}); }
    oeetest::Seam seam;
};

} // namespace

TEST_F(OeeSettingPagesTest, PlanShutPageFollowsTheNodeInForce)
{
    QDealCenter::instance()->storeOeeShutItems(
        {planStop(1, "午休", {"2024-05-01", "2024-06-01"}), planStop(2, "保养", {"2024-05-01"})});
    OEEPlanShutSettingPage page;
    QComboBox* nodes = page.nodeList();
    auto* delDay = page.findChild<QPushButton*>("btn_delDatePlanShut");
    EXPECT_EQ(nodes->count(), 2);
    struct Case {
        QDate date;
        const char* node;
        bool delDayShown;
        QStringList rows;
    } cases[] = {
        {QDate(2024, 4, 30), "2024-05-01", false, {}},
        {QDate(2024, 5, 1), "2024-05-01", true, {"午休", "保养"}},
        {QDate(2024, 5, 15), "2024-05-01", false, {"午休", "保养"}},
        {QDate(2024, 6, 2), "2024-06-01", false, {"午休"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString().toStdString());
        page.model()->clearDatas();
        page.dateField()->setDate(c.date);
        EXPECT_EQ(nodes->currentText(), c.node);
        EXPECT_EQ(delDay->isVisibleTo(&page), c.delDayShown);
        if (c.rows.isEmpty()) {
            QTest::qWait(50);
            EXPECT_EQ(page.model()->rowCount(), 0);
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return page.model()->rowCount() == c.rows.size(); }, 5000));
            EXPECT_EQ(names(*page.model()), c.rows);
        }
    }
    // Picking a node moves the date field there.
    nodes->setCurrentIndex(0);
    EXPECT_EQ(page.dateField()->dateText(), "2024-05-01");
    EXPECT_TRUE(delDay->isVisibleTo(&page));

    // A reply for a node no longer current is dropped.
    page.getDatePlanDatas("2024-06-01", {QVariant(QVariantList{"x", QVariant(), QStringList()})});
    EXPECT_NE(names(*page.model()), QStringList{"x"});

    // So is one for the node that stays current in the list when the page
    // has since stepped to a date before every node: no item is in force
    // there, and the table stays empty.
    page.dateField()->setDate(QDate(2024, 5, 15));
    page.dateField()->setDate(QDate(2024, 4, 30));
    ASSERT_EQ(nodes->currentText(), "2024-05-01");
    page.getDatePlanDatas("2024-05-01", {QVariant(QVariantList{"x", QVariant(), QStringList()})});
    EXPECT_EQ(page.model()->rowCount(), 0);
}

TEST_F(OeeSettingPagesTest, PlanShutResultsChangeRowsAndNodes)
{
    QDealCenter::instance()->storeOeeShutItems({planStop(1, "午休", {"2024-05-01", "2024-06-01"})});
    OEEPlanShutSettingPage page;
    page.dateField()->setDate(QDate(2024, 5, 15));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.model()->rowCount() == 1; }, 5000));
    const QMap<int, QVariantList> week{{0, {"09:00:00", "09:30:00", 30.0}}};

    // An add on a day that is no node yet: the row joins, the day becomes a
    // node and current, the delete-day button stays hidden.
    page.addPlanShutItemResult(true, false, "会议", "2024-05-15", week, {});
    EXPECT_EQ(names(*page.model()), (QStringList{"午休", "会议"}));
    EXPECT_EQ(page.nodeList()->currentText(), "2024-05-15");
    EXPECT_EQ(page.nodeList()->itemText(1), "2024-05-15");
    EXPECT_FALSE(page.findChild<QPushButton*>("btn_delDatePlanShut")->isVisibleTo(&page));
    EXPECT_TRUE(seam.boxes.isEmpty());

    page.editPlanShutItemResult(true, true, "会议", "例会", "2024-05-15", week, {"m-1"});
    EXPECT_EQ(names(*page.model()), (QStringList{"午休", "例会"}));
    EXPECT_EQ(seam.texts().last(), "编辑计划停机项成功");
    page.addPlanShutItemResult(true, true, "别日", "2024-05-16", week, {});
    EXPECT_EQ(page.model()->rowCount(), 2);
    page.delPlanShutItemResult(false, true, "午休");
    EXPECT_EQ(seam.texts().last(), "删除计划停机项失败");
    EXPECT_EQ(page.model()->rowCount(), 2);
    page.delPlanShutItemResult(true, false, "午休");
    EXPECT_EQ(names(*page.model()), QStringList{"例会"});

    // Deleting the current node: the next becomes current and the date
    // field follows it.
    page.delPlanShutByDateResult(true, true, "2024-05-15");
    EXPECT_EQ(page.nodeList()->currentText(), "2024-06-01");
    EXPECT_EQ(page.dateField()->dateText(), "2024-06-01");
    EXPECT_EQ(seam.texts().last(), "删除成功");
    // The last nodes gone: the field keeps its date.
    page.delPlanShutByDateResult(true, false, "2024-06-01");
    page.delPlanShutByDateResult(true, false, "2024-05-01");
    EXPECT_EQ(page.nodeList()->count(), 0);
    EXPECT_EQ(page.dateField()->dateText(), "2024-05-01");
}

// Deleting the only date node leaves no items in force: the table must not
// go on listing the deleted node's items, which an edit would then target.
TEST_F(OeeSettingPagesTest, DeletingTheLastNodeEmptiesTheTable)
{
    QDealCenter::instance()->storeOeeShutItems({planStop(1, "午休", {"2024-05-01"})});
    OEEPlanShutSettingPage page;
    page.dateField()->setDate(QDate(2024, 5, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.model()->rowCount() == 1; }, 5000));
    auto* delDay = page.findChild<QPushButton*>("btn_delDatePlanShut");
    ASSERT_TRUE(delDay->isVisibleTo(&page));

    page.delPlanShutByDateResult(true, false, "2024-05-01");
    EXPECT_EQ(page.nodeList()->count(), 0);
    EXPECT_EQ(page.model()->rowCount(), 0);
    EXPECT_FALSE(delDay->isVisibleTo(&page));
    // A late answer for the deleted node does not bring its items back.
    page.getDatePlanDatas("2024-05-01", {QVariant(QVariantList{"午休", QVariant(), QStringList()})});
    EXPECT_EQ(page.model()->rowCount(), 0);
}

TEST_F(OeeSettingPagesTest, PlanShutPageWithoutNodesOrRights)
{
    OEEPlanShutSettingPage page;
    EXPECT_EQ(page.dateField()->date(), QDate::currentDate());
    EXPECT_EQ(page.nodeList()->count(), 0);
    EXPECT_FALSE(page.findChild<QPushButton*>("btn_delDatePlanShut")->isVisibleTo(&page));

    page.setEditable(true);
    page.findChild<QPushButton*>("btn_editPlanShut")->click();
    page.findChild<QPushButton*>("btn_delPlanShut")->click();
    EXPECT_EQ(seam.texts(), (QStringList{"请选择要编辑的计划停机项", "请选择要删除的计划停机项"}));

    int dialogs = 0;
    seam.onDialog = [&](QDialog*) {
        ++dialogs;
        return 0;
    };
    page.setEditable(false);
    for (const char* name : {"btn_addPlanShut", "btn_editPlanShut", "btn_delPlanShut", "btn_delDatePlanShut"})
        EXPECT_FALSE(page.findChild<QPushButton*>(name)->isEnabled()) << name;
    page.on_btn_addPlanShut_clicked();
    page.on_btn_editPlanShut_clicked();
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(seam.boxes.size(), 2);
}

TEST_F(OeeSettingPagesTest, WorkTimePageShowsTheWeekInForce)
{
    // 2024-02-15 stored after the other two, as an edit appends it.
    QDealCenter::instance()->storeOeeShutItems(
        {weekday(0, {{"2024-01-01", 480}, {"2024-03-01", 90.5}, {"2024-02-15", 1440}}),
         weekday(2, {{"2024-01-01", 480}})});
    OEEPlanWorkTimeSettingPage page;
    ASSERT_EQ(page.dates()->rowCount(), 3);
    EXPECT_EQ(page.dates()->item(1)->text(), "2024-02-15");
    struct Case {
        QDate date;
        const char* inForce;
        const char* monday;
    } cases[] = {
        {QDate(2023, 12, 31), nullptr, "00:00(0)"},
        {QDate(2024, 1, 1), "2024-01-01", "08:00(480)"},
        {QDate(2024, 2, 20), "2024-02-15", "00:00(1440)"},
        {QDate(2024, 5, 20), "2024-03-01", "01:30(90.5)"},
    };
    for (const Case& c : cases) {
        page.dateField()->setDate(c.date);
        const QModelIndexList selected = page.dateTable()->selectionModel()->selectedRows();
        if (c.inForce) {
            ASSERT_EQ(selected.size(), 1);
            EXPECT_EQ(selected.first().data().toString(), c.inForce);
        } else {
            EXPECT_TRUE(selected.isEmpty());
        }
        EXPECT_EQ(page.label("label_%1_interval", 0)->text(), c.monday);
    }
    EXPECT_EQ(page.label("label_%1_on", 0)->text(), "08:00");
    EXPECT_EQ(page.label("label_%1_interval", 1)->text(), "00:00(0)");
}

TEST_F(OeeSettingPagesTest, WorkTimeResultsInsertReplaceAndDeleteDates)
{
    QDealCenter::instance()->storeOeeShutItems({weekday(0, {{"2024-01-01", 480}, {"2024-03-01", 300}})});
    OEEPlanWorkTimeSettingPage page;
    page.dateField()->setDate(QDate(2024, 2, 19)); // a Monday
    MapIdxWorkTime week;
    week.insert(0, oee_worktime_item{510, "08:00:00", "16:30:00"});
    page.editDatePlanWorkTimeResult(true, false, "2024-02-12", week); // not the field's date
    EXPECT_EQ(page.dates()->rowCount(), 2);
    page.editDatePlanWorkTimeResult(true, true, "2024-02-19", week);
    ASSERT_EQ(page.dates()->rowCount(), 3);
    EXPECT_EQ(page.dates()->item(1)->text(), "2024-02-19");
    EXPECT_EQ(page.label("label_%1_off", 0)->text(), "16:30");
    EXPECT_EQ(seam.texts().last(), "修改计划上班时间成功");
    page.editDatePlanWorkTimeResult(true, false, "2024-02-19", week);
    EXPECT_EQ(page.dates()->rowCount(), 3);

    page.delPlanWorkTimeResult(true, true, "2024-02-19");
    EXPECT_EQ(page.dates()->rowCount(), 2);
    EXPECT_EQ(page.label("label_%1_interval", 0)->text(), "08:00(480)");
    EXPECT_EQ(seam.texts().last(), "删除成功");
    page.delPlanWorkTimeResult(false, true, "2024-01-01");
    EXPECT_EQ(seam.texts().last(), "删除失败");
    EXPECT_EQ(page.dates()->rowCount(), 2);

    page.setEditable(false);
    EXPECT_FALSE(page.findChild<QPushButton*>("btn_modify")->isEnabled());
    EXPECT_EQ(page.dateTable()->contextMenuPolicy(), Qt::NoContextMenu);
}

// The single windows outlive a logout: opened again, or open when a login's
// OEE data arrive, they show the data of now, and the end of a session
// hides them.
TEST_F(OeeSettingPagesTest, SingleWindowsShowTheDataOfTheCurrentSession)
{
    QDealCenter* dealer = QDealCenter::instance();
    dealer->storeOeeShutItems({planStop(1, "午休", {"2024-05-01"}), weekday(0, {{"2024-01-01", 480}})});
    OEEPlanShutSettingPage::showInstance(false);
    OEEPlanWorkTimeSettingPage::showInstance(false);
    OEEPlanShutSettingPage* stops = OEEPlanShutSettingPage::instance();
    OEEPlanWorkTimeSettingPage* work = OEEPlanWorkTimeSettingPage::instance();
    const auto nodes = [&] {
        QStringList out;
        for (int i = 0; i < stops->nodeList()->count(); ++i)
            out << stops->nodeList()->itemText(i);
        return out;
    };
    const auto dates = [&] {
        QStringList out;
        for (int r = 0; r < work->dates()->rowCount(); ++r)
            out << work->dates()->item(r)->text();
        return out;
    };
    EXPECT_EQ(nodes(), QStringList{"2024-05-01"});
    EXPECT_EQ(dates(), QStringList{"2024-01-01"});

    // The next login's data, with both windows still open.
    dealer->storeOeeShutItems({planStop(1, "午休", {"2024-05-01", "2024-07-01"}),
                               weekday(0, {{"2024-01-01", 480}, {"2024-06-03", 300}})});
    dealer->initOEEUI2();
    EXPECT_EQ(nodes(), (QStringList{"2024-05-01", "2024-07-01"}));
    EXPECT_EQ(dates(), (QStringList{"2024-01-01", "2024-06-03"}));
    stops->dateField()->setDate(QDate(2024, 7, 2));
    EXPECT_EQ(stops->nodeList()->currentText(), "2024-07-01");
    work->dateField()->setDate(QDate(2024, 6, 3)); // a Monday
    EXPECT_EQ(work->label("label_%1_interval", 0)->text(), "05:00(300)");

    // The session ends; the next one has other data, seen when reopened.
    OEEPlanShutSettingPage::hideInstance();
    OEEPlanWorkTimeSettingPage::hideInstance();
    EXPECT_FALSE(stops->isVisible());
    EXPECT_FALSE(work->isVisible());
    dealer->storeOeeShutItems({planStop(2, "保养", {"2024-08-01"})});
    dealer->initOEEUI2(); // hidden windows read nothing until opened
    EXPECT_EQ(nodes().size(), 2);
    OEEPlanShutSettingPage::showInstance(false);
    OEEPlanWorkTimeSettingPage::showInstance(false);
    EXPECT_EQ(nodes(), QStringList{"2024-08-01"});
    EXPECT_TRUE(dates().isEmpty());
    EXPECT_EQ(work->label("label_%1_interval", 0)->text(), "00:00(0)");
    delete stops;
    delete work;
}

TEST_F(OeeSettingPagesTest, UnplannedStopNamesAndQualityRate)
{
    OEESettingWidget page;
    EXPECT_EQ(page.planOutShutItems.size(), 10);
    EXPECT_EQ(page.findChild<QLineEdit*>("lineEdit_qualityRate")->text(), "100");
    page.setPlanOutShutItems({"断线", "换梭", "缺料", "等待"});
    EXPECT_EQ(page.nameEdit(3)->text(), "等待");
    EXPECT_FALSE(page.nameEdit(4)->isEnabled()); // no item 4 on the server

    auto* save = page.findChild<QPushButton*>("btn_save");
    save->click();
    EXPECT_EQ(seam.texts().last(), "没有修改项");
    page.nameEdit(1)->clear();
    save->click();
    EXPECT_EQ(seam.texts().last(), "非计划停机项不能为空");

    // An answer takes the names; twelve names fill the ten edits.
    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve.append(QString("n%1").arg(i));
    page.editPlanOutShutItemResult(true, true, twelve);
    EXPECT_EQ(page.planOutShutItems.size(), 12);
    EXPECT_EQ(page.nameEdit(9)->text(), "n9");
    EXPECT_EQ(seam.texts().last(), "编辑非计划停机项成功");
    page.editPlanOutShutItemResult(false, true, {});
    EXPECT_EQ(seam.texts().last(), "编辑非计划停机项失败");
    EXPECT_EQ(page.planOutShutItems.size(), 12);

    // Restore, then close: the applied names are back.
    page.findChild<QPushButton*>("btn_restore")->click();
    EXPECT_EQ(page.nameEdit(0)->text(), "设备故障");
    page.close();
    EXPECT_EQ(page.nameEdit(0)->text(), "n0");

    auto* rate = page.findChild<QLineEdit*>("lineEdit_qualityRate");
    auto* apply = page.findChild<QPushButton*>("btn_qualityRate");
    struct Case {
        const char* text;
        const char* message;
        double held;
    } cases[] = {
        {"100", "未修改", 100}, {"100.0", "未修改", 100}, {"150", "品质率不能大于100", 100},
        {"95.5", "设置成功", 95.5}, {"", "请输入有效的品质率", 95.5}, {"85.", "请输入有效的品质率", 95.5},
        {"0", "设置成功", 0},
    };
    for (const Case& c : cases) {
        rate->setText(c.text);
        apply->click();
        EXPECT_EQ(seam.texts().last(), QString::fromUtf8(c.message)) << c.text;
        EXPECT_EQ(page.qualityRate, c.held) << c.text;
    }
    // A Chinese input method in full-width mode commits full-width digits;
    // digits of another script match the pattern but are no number here.
    rate->clear();
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("９５．５"));
    QApplication::sendEvent(rate, &commit);
    EXPECT_EQ(rate->text(), "95.5");
    apply->click();
    EXPECT_EQ(seam.texts().last(), "设置成功");
    EXPECT_EQ(page.qualityRate, 95.5);
    rate->setText(QString::fromUtf8("٩٠"));
    apply->click();
    EXPECT_EQ(seam.texts().last(), "请输入有效的品质率");
    EXPECT_EQ(page.qualityRate, 95.5);

    page.setEditable(false);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(page.nameEdit(0)->isEnabled());
    EXPECT_TRUE(rate->isEnabled());
}

// Stops are pushed and renamed by item name, so a name given to a second
// item would count its stops under the first. Only the names being changed
// are checked: duplicates the server already holds do not block other edits.
TEST_F(OeeSettingPagesTest, UnplannedStopNamesMustNotRepeat)
{
    const struct {
        const char* what;
        QStringList held;
        QMap<int, QString> typed;
        const char* message;
    } cases[] = {
        {"another item's name", {"断线", "换梭", "缺料"}, {{2, "断线"}}, "非计划停机项不能重复"},
        {"another item's name pasted with a line end", {"断线", "换梭", "缺料"}, {{2, "断线\n"}},
         "非计划停机项不能重复"},
        {"two new names alike", {"断线", "换梭", "缺料"}, {{1, "等待"}, {2, "等待"}}, "非计划停机项不能重复"},
        // No session here: an edit that passes the checks is told as failed.
        {"two names swapped", {"断线", "换梭", "缺料"}, {{0, "换梭"}, {1, "断线"}}, "编辑非计划停机项失败"},
        {"held duplicates", {"断线", "断线", "缺料"}, {{2, "等待"}}, "编辑非计划停机项失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OEESettingWidget page;
        page.setPlanOutShutItems(c.held);
        for (auto it = c.typed.cbegin(); it != c.typed.cend(); ++it)
            page.nameEdit(it.key())->setText(it.value());
        seam.boxes.clear();
        page.on_btn_save_clicked();
        ASSERT_EQ(seam.boxes.size(), 1);
        EXPECT_EQ(seam.texts().last(), QString::fromUtf8(c.message));
        EXPECT_EQ(page.planOutShutItems, c.held);
    }
}

// The language box's choice goes out with the next save. A wheel turned to
// scroll the page passes over the box; a box the user clicked takes it.
TEST_F(OeeSettingPagesTest, WheelOverTheUnfocusedLanguageBoxScrollsThePage)
{
    OEESettingWidget page;
    page.resize(549, 160);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    auto* box = page.findChild<QComboBox*>("comboBox");
    QScrollBar* bar = page.findChild<QScrollArea*>()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    auto wheelDown = [box] {
        const QPoint at = box->rect().center();
        QWheelEvent event(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // As from the window system: only such a wheel goes on to the
        // parents, and sendEvent would clear the mark.
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(box, &event);
    };
    page.nameEdit(0)->setFocus();
    wheelDown();
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_GT(bar->value(), 0);

    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    wheelDown();
    EXPECT_EQ(box->currentIndex(), 1);
}

// The week cards take the room the rows really have. The row numbers come
// with the first rows and widen at the tenth, and a vertical scroll bar may
// come: none of these may leave the cards wider than the table, cut at the
// right behind a horizontal scroll bar.
TEST_F(OeeSettingPagesTest, PlanShutCardsFitTheTableOnceRowsCome)
{
    QDealCenter::instance()->storeOeeShutItems({planStop(1, "午休", {"2024-05-01"})});
    OEEPlanShutSettingPage page;
    page.showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QTableView* view = page.view();
    auto fits = [view] {
        const int room = view->viewport()->width();
        const int used = view->columnWidth(0) + view->columnWidth(1);
        return !view->horizontalScrollBar()->isVisible() && used <= room
            && used >= room - view->verticalScrollBar()->sizeHint().width();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.model()->rowCount() == 1; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(fits()) << view->viewport()->width() << " " << view->columnWidth(1);

    QVariantList rows;
    for (int i = 0; i < 12; ++i)
        rows << QVariant(QVariantList{QStringLiteral("停机%1").arg(i), QVariant(), QStringList()});
    page.model()->setDatas(rows);
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->verticalScrollBar()->isVisible(); }, 5000));
    EXPECT_TRUE(fits()) << view->viewport()->width() << " " << view->columnWidth(1);
    EXPECT_EQ(view->columnWidth(0), 200);
}
