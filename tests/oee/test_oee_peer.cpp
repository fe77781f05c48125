// The OEE pages against the LAN test peer on Monday 2024-05-06 of the
// seed (work 570 min, lunch 60): the table's figures, its filter, pushes,
// and settings changes that reach the peer and come back into the table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "dealcenter_testing.h"
#include "lanpeer.h"
#include "oeeplanshutsettingpage.h"
#include "oeeplanworktimesettingpage.h"
#include "oeeseam.h"
#include "oeesetplanworktimedlg.h"
#include "oeesetplanworktimepage.h"
#include "oeesettingwidget.h"
#include "oeetableviewmodel.h"
#include "oeetablewidget.h"
#include "oeeweekdayvaluedlg.h"
#include "peer_fixture.h"
#include "qdealcenter.h"
#include "zvdatetimeedit.h"
#include "zvoeemodule.h"
#include "zvoeewidgetmodule.h"
#include "zvtimeedit.h"

namespace {

const QString kA01 = QStringLiteral("3f6c2a10-7d41-4e0b-9a52-000000000001");
const QString kA02 = QStringLiteral("3f6c2a10-7d41-4e0b-9a52-000000000002");
const QString kC01 = QStringLiteral("3f6c2a10-7d41-4e0b-9a52-000000000011");
const QString kMonday = QStringLiteral("2024-05-06");

class OeePeerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dealer = QDealCenter::instance();
        dealer->storeOeeShutItems({});
        ASSERT_TRUE(peer.start());
        seam.onBusy = [](QDialog* d) { return oeetest::runShown(d); };
        seam.onProgress = [](QDialog* d) { return oeetest::runShown(d); };
        peertest::login(dealer, QStringLiteral("admin"), QStringLiteral("Adm1n-peer"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !dealer->oeeShutItemsSnapshot().isEmpty() && dealer->getAllMacUuids().size() == 20; },
            10000));
    }

    void TearDown() override
    {
        EXPECT_TRUE(peertest::logout(dealer, peer.peer()));
        dealer->contentClear();
        dealer->storeOeeShutItems({});
    }

    // The adapter's table page on Monday, loaded.
    OEETableWidget* mondayTable(ZVOEEWidgetModule& adapter)
    {
        ZVOEEWidgetModule::oeeTablePageShowCB(&adapter);
        OEETableWidget* table = adapter.table();
        EXPECT_TRUE(table);
        table->findChild<ZVDateTimeEdit*>("widget_date")->setDate(QDate(2024, 5, 6));
        EXPECT_TRUE(QTest::qWaitFor([&] { return table->model()->rowCount() == 20; }, 10000));
        return table;
    }

    int rowOf(OEETableWidget* table, const QString& uuid)
    {
        for (int r = 0; r < table->model()->rowCount(); ++r)
            if (table->model()->uuidAt(r) == uuid)
                return r;
        return -1;
    }

    QStringList rowTexts(OEETableWidget* table, const QString& uuid)
    {
        QStringList out;
        const int r = rowOf(table, uuid);
        for (int c = 0; c < table->model()->columnCount(); ++c)
            out.append(table->model()->data(table->model()->index(r, c)).toString());
        return out;
    }

    QDealCenter* dealer = nullptr;
    oeetest::Seam seam;
    peertest::PeerOnFreePort peer;
};

// Every edit the planned-stop and work-time pages offer, each once, on the
// selected row and the first date.
void editEveryWay(OEEPlanShutSettingPage& planPage, OEEPlanWorkTimeSettingPage& workPage)
{
    planPage.on_btn_addPlanShut_clicked();
    planPage.on_btn_editPlanShut_clicked();
    planPage.on_btn_delPlanShut_clicked();
    planPage.on_btn_delDatePlanShut_clicked();
    workPage.on_btn_modify_clicked();
    workPage.deleteDate(0);
}

// The editable setting pages with the seed's unplanned-stop names: planned
// stops shown on planDate, working times on Monday.
struct SettingPages {
    explicit SettingPages(const QDate& planDate)
    {
        adapter.setEditable(true);
        names->setPlanOutShutItems({"抛线", "换线调试", "等待物料", "等待模板"});
        planPage.setEditable(true);
        planPage.dateField()->setDate(planDate);
        workPage.setEditable(true);
        workPage.dateField()->setDate(QDate(2024, 5, 6));
    }
    ZVOEEWidgetModule adapter;
    OEESettingWidget* names = adapter.settings();
    OEEPlanShutSettingPage planPage;
    OEEPlanWorkTimeSettingPage workPage;
};

} // namespace

TEST_F(OeePeerTest, MondayFiguresFilterAndPushes)
{
    ZVOEEWidgetModule adapter;
    adapter.setEditable(true);
    adapter.show(); // the busy indicator waits for the module's first data
    ASSERT_TRUE(adapter.module());
    OEETableWidget* table = mondayTable(adapter);
    table->findChild<QCheckBox*>("checkBox_planoutshut")->click();
    // 设备, W, run, processing, S, 抛线, 换线调试, 等待物料, 等待, U, A, P, Q, OEE
    EXPECT_EQ(rowTexts(table, kA01), (QStringList{"A-01", "570", "575", "90.00", "60.00", "3.48", "0", "0", "0",
                                                 "3.48", "99.32%", "17.77%", "100.00%", "17.65%"}));
    EXPECT_EQ(rowTexts(table, kA02), (QStringList{"A-02", "570", "600", "66.67", "60.00", "0", "0", "0", "0", "0",
                                                 "100.00%", "13.07%", "100.00%", "13.07%"}));
    EXPECT_EQ(rowTexts(table, kC01), (QStringList{"C-01", "570", "210", "45.00", "60.00", "0", "10.00", "0", "0",
                                                 "10.00", "98.04%", "9.00%", "100.00%", "8.82%"}));

    table->findChild<QCheckBox*>("checkBox_validData")->click();
    EXPECT_EQ(table->model()->rowCount(), 3);

    ASSERT_TRUE(peer.peer()->pushOeeRunTime(kA02, kMonday, 36060));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowTexts(table, kA02).at(2) == "601"; }, 5000));
    // The other pushes are dated today, not the shown Monday.
    ASSERT_TRUE(peer.peer()->pushOeeAbnormal(kA02, QStringLiteral("抛线"), 60));
    ASSERT_TRUE(peer.peer()->pushWorkLog(kA02, QStringLiteral("T1001.dst"), 1, 600));
    ASSERT_TRUE(peer.peer()->pushOeeRunTime(kA02, kMonday, 36120));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowTexts(table, kA02).at(2) == "602"; }, 5000));
    EXPECT_EQ(rowTexts(table, kA02).at(3), "66.67");
    EXPECT_EQ(rowTexts(table, kA02).at(5), "0");

    // A day with the pushes: today.
    table->findChild<ZVDateTimeEdit*>("widget_date")->setDate(QDate::currentDate());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf(table, kA02) >= 0; }, 10000));
    const QString before = rowTexts(table, kA02).at(5);
    ASSERT_TRUE(peer.peer()->pushOeeAbnormal(kA02, QStringLiteral("抛线"), 120));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowTexts(table, kA02).at(5) != before; }, 5000));
    const QStringList pushed = rowTexts(table, kA02);
    EXPECT_EQ(pushed.at(5).toDouble(), before.toDouble() + 2);

    // The next load counts the pushed stop once: it replaces what the push
    // added instead of adding to it. Also with a push that the peer sends
    // while the load is under way, before or after its answer.
    auto reload = [&] {
        table->refresh();
        return QTest::qWaitFor([&] { return rowOf(table, kA02) >= 0; }, 10000);
    };
    ASSERT_TRUE(reload());
    EXPECT_EQ(rowTexts(table, kA02), pushed);
    seam.onBusy = [&](QDialog* d) {
        EXPECT_TRUE(peer.peer()->pushOeeAbnormal(kA02, QStringLiteral("抛线"), 60));
        return oeetest::runShown(d);
    };
    ASSERT_TRUE(reload());
    seam.onBusy = [](QDialog* d) { return oeetest::runShown(d); };
    const double expected = pushed.at(5).toDouble() + 1;
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowTexts(table, kA02).at(5).toDouble() == expected; }, 5000))
        << rowTexts(table, kA02).at(5).toStdString();
    ASSERT_TRUE(reload());
    EXPECT_EQ(rowTexts(table, kA02).at(5).toDouble(), expected);

    // The machine's day page asks for the same day: the stops of its answer
    // are on the table already, and it takes them again on every load.
    peertest::Received dayStops(dealer, &QDealCenter::sUpdateOeeMacPlanOutShut);
    dealer->getMacData(QString(), kA02, QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy-MM-dd")));
    ASSERT_TRUE(dayStops.wait());
    EXPECT_EQ(rowTexts(table, kA02).at(5).toDouble(), expected);
}

TEST_F(OeePeerTest, SettingChangesReachThePeerAndTheTable)
{
    ZVOEEWidgetModule adapter;
    adapter.setEditable(true);
    // The names the module's start would bring.
    adapter.settings()->setPlanOutShutItems({"抛线", "换线调试", "等待物料", "等待模板"});
    OEETableWidget* table = mondayTable(adapter);
    auto a01Cell = [&](int column) { return rowTexts(table, kA01).value(column); };
    ASSERT_EQ(a01Cell(4), "60.00");

    // Add a planned stop on Monday for every machine.
    OEEPlanShutSettingPage planPage;
    planPage.setEditable(true);
    planPage.dateField()->setDate(QDate(2024, 5, 6));
    seam.onDialog = [](QDialog* d) {
        auto* dlg = qobject_cast<OEEWeekdayValueDlg*>(d);
        dlg->findChild<QLineEdit*>("lineEdit_item")->setText(QStringLiteral("会议"));
        dlg->timeEdit(0, true)->setTime(QTime(9, 0));
        dlg->timeEdit(0, false)->setTime(QTime(9, 30));
        return int(QDialog::Accepted);
    };
    planPage.findChild<QPushButton*>("btn_addPlanShut")->click();
    EXPECT_TRUE(peer.peer()->log().waitForMethod(0x0411, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return a01Cell(4) == "90.00"; }, 5000));
    EXPECT_EQ(seam.texts().last(), "添加计划停机项成功");

    // Edit it into a longer one.
    const int row = planPage.model()->rowCount() - 1;
    ASSERT_GE(row, 0);
    planPage.view()->selectRow(row);
    seam.onDialog = [](QDialog* d) {
        auto* dlg = qobject_cast<OEEWeekdayValueDlg*>(d);
        dlg->findChild<QLineEdit*>("lineEdit_item")->setText(QStringLiteral("例会"));
        dlg->timeEdit(0, false)->setTime(QTime(10, 0));
        return int(QDialog::Accepted);
    };
    planPage.findChild<QPushButton*>("btn_editPlanShut")->click();
    EXPECT_TRUE(peer.peer()->log().waitForMethod(0x0412, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return a01Cell(4) == "120.00"; }, 5000));

    // Delete it.
    planPage.view()->selectRow(planPage.model()->rowCount() - 1);
    planPage.findChild<QPushButton*>("btn_delPlanShut")->click();
    EXPECT_TRUE(peer.peer()->log().waitForMethod(0x0413, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return a01Cell(4) == "60.00"; }, 5000));

    // A Monday of 08:00 to 17:00 from that day on.
    OEEPlanWorkTimeSettingPage workPage;
    workPage.setEditable(true);
    workPage.dateField()->setDate(QDate(2024, 5, 6));
    seam.onDialog = [](QDialog* d) {
        qobject_cast<OEEWeekdayValueDlg*>(d)->timeEdit(0, false)->setTime(QTime(17, 0));
        return int(QDialog::Accepted);
    };
    workPage.findChild<QPushButton*>("btn_modify")->click();
    LanPeerRequest edit;
    ASSERT_TRUE(peer.peer()->log().waitForMethod(0x0415, 5000, &edit));
    EXPECT_EQ(edit.args.at(0).toString(), kMonday);
    EXPECT_TRUE(QTest::qWaitFor([&] { return a01Cell(1) == "540"; }, 5000));
    EXPECT_EQ(workPage.dates()->rowCount(), 2);

    // Rename an unplanned-stop reason: the detail header follows.
    table->findChild<QCheckBox*>("checkBox_planoutshut")->click();
    adapter.settings()->nameEdit(0)->setText(QStringLiteral("抛线2"));
    adapter.settings()->findChild<QPushButton*>("btn_save")->click();
    EXPECT_TRUE(peer.peer()->log().waitForMethod(0x0417, 5000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return table->model()->headerData(5, Qt::Horizontal).toString() == "抛线2"; }, 5000));
    EXPECT_EQ(a01Cell(5), "3.48");
}

TEST_F(OeePeerTest, WithoutTheEditRightNoSettingChangeLeaves)
{
    ZVOEEWidgetModule adapter;
    adapter.setEditable(false);
    OEEPlanShutSettingPage::setEditableRight(false);
    OEEPlanShutSettingPage planPage;
    OEEPlanWorkTimeSettingPage workPage;
    planPage.dateField()->setDate(QDate(2024, 5, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return planPage.model()->rowCount() == 2; }, 5000));
    planPage.view()->selectRow(0);
    workPage.dateField()->setDate(QDate(2024, 5, 1));
    seam.onDialog = [](QDialog*) { return int(QDialog::Accepted); };
    peer.peer()->log().clear();

    editEveryWay(planPage, workPage);
    adapter.settings()->setPlanOutShutItems({"抛线", "换线调试"});
    adapter.settings()->nameEdit(0)->setText(QStringLiteral("x"));
    adapter.settings()->on_btn_save_clicked();
    adapter.settings()->on_btn_restore_clicked();

    // A request that does leave, to know the others had their chance.
    QMetaObject::invokeMethod(dealer, "getDatePlanStop", Q_ARG(QString, QStringLiteral("2024-05-01")));
    QMetaObject::invokeMethod(dealer, "loadOEEData", Q_ARG(QString, QString()), Q_ARG(QStringList, {kA01}),
                              Q_ARG(QString, kMonday), Q_ARG(QString, kMonday), Q_ARG(int, 1));
    ASSERT_TRUE(peer.peer()->log().waitForMethod(0x0418, 5000));
    for (const LanPeerRequest& r : peer.peer()->log().entries())
        EXPECT_FALSE(r.method >= 0x0411 && r.method <= 0x0417) << std::hex << r.method;
    EXPECT_EQ(adapter.settings()->nameEdit(0)->text(), "x");
}

// The date list's delete menu runs its own event loop: a date that
// another client deletes meanwhile moves the rows, and the date deleted is
// still the one the menu was opened on.
TEST_F(OeePeerTest, TheDateMenuDeletesItsDateWhenRowsMoveMeanwhile)
{
    OEEPlanWorkTimeSettingPage workPage;
    workPage.setEditable(true);
    workPage.show();
    seam.onDialog = [](QDialog*) { return int(QDialog::Accepted); };
    for (const QDate& day : {QDate(2024, 5, 6), QDate(2024, 5, 13)}) {
        workPage.dateField()->setDate(day);
        workPage.findChild<QPushButton*>("btn_modify")->click();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return workPage.dates()->rowCount() == 3; }, 5000));
    auto shownDates = [&] {
        QStringList out;
        for (int r = 0; r < workPage.dates()->rowCount(); ++r)
            out << workPage.dates()->item(r)->text();
        return out;
    };
    ASSERT_EQ(shownDates().join(' ').toStdString(), "2024-05-01 2024-05-06 2024-05-13");
    peer.peer()->log().clear();

    bool menuShown = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        menuShown = true;
        // Another client's delete of the first date, confirmed to this one.
        dealer->delPlanWorkTimeResult(true, false, QStringLiteral("2024-05-01"));
        menu->setActiveAction(menu->actions().value(0));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTableView* view = workPage.dateTable();
    emit view->customContextMenuRequested(view->visualRect(workPage.dates()->index(1, 0)).center());
    ASSERT_TRUE(menuShown);

    LanPeerRequest del;
    ASSERT_TRUE(peer.peer()->log().waitForMethod(0x0416, 5000, &del));
    EXPECT_EQ(del.args.at(0).toString().toStdString(), "2024-05-06");
    ASSERT_TRUE(QTest::qWaitFor([&] { return workPage.dates()->rowCount() == 1; }, 5000));
    EXPECT_EQ(shownDates().join(' ').toStdString(), "2024-05-13");
}

// Edits made once the connection is gone (the client reconnecting, or not
// at all) are not taken for saved: each window says the edit failed, in
// the words a refused edit gets, opens no busy dialog that no answer would
// close, and keeps showing what the server holds.
TEST_F(OeePeerTest, EditsWithoutAConnectionAreReportedAsFailed)
{
    SettingPages pages(QDate(2024, 5, 1));
    OEESettingWidget* names = pages.names;
    OEEPlanShutSettingPage& planPage = pages.planPage;
    OEEPlanWorkTimeSettingPage& workPage = pages.workPage;
    ASSERT_TRUE(QTest::qWaitFor([&] { return planPage.model()->rowCount() == 2; }, 5000));
    const auto shownWeek = [](const std::function<QLabel*(const char*, int)>& label, int first) {
        QStringList out;
        for (int n = first; n < first + 7; ++n)
            out << label("label_%1_on", n)->text() + "-" + label("label_%1_off", n)->text();
        return out;
    };
    const auto workWeek = [&] {
        return shownWeek([&](const char* p, int n) { return workPage.label(p, n); }, 0);
    };
    const QStringList workBefore = workWeek();
    const int datesBefore = workPage.dates()->rowCount();
    ASSERT_GT(datesBefore, 0);
    OEESetPlanWorkTimePage weekPage;
    MapIdxWorkTime week;
    week.insert(0, {540, "08:00:00", "17:00:00"});
    weekPage.setWorkTimeValues(kMonday, week);
    const auto weekShown = [&] {
        return shownWeek([&](const char* p, int n) { return weekPage.label(p, n); }, 1);
    };
    const QStringList weekBefore = weekShown();
    const QVariantList rowsBefore = planPage.model()->datas();

    peer.peer()->closeAllConnections();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dealer->isLoggedIn(); }, 5000));
    // Answers still on their way (a second read of the shown date) land
    // before the row is chosen, so that they cannot take the choice away.
    QMetaObject::invokeMethod(dealer, [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::processEvents();
    planPage.view()->selectRow(0);
    ASSERT_EQ(planPage.view()->selectionModel()->selectedRows().size(), 1);
    seam.boxes.clear();
    int busyRuns = 0;
    seam.onBusy = [&](QDialog*) {
        ++busyRuns;
        return 0;
    };
    int weekDialogResult = -1;
    seam.onDialog = [&](QDialog* d) {
        if (auto* dlg = qobject_cast<OEEWeekdayValueDlg*>(d)) {
            dlg->findChild<QLineEdit*>("lineEdit_item")->setText(QStringLiteral("会议"));
            dlg->timeEdit(0, true)->setTime(QTime(9, 0));
            dlg->timeEdit(0, false)->setTime(QTime(9, 30));
            return int(QDialog::Accepted);
        }
        auto* dlg = qobject_cast<OEESetPlanWorkTimeDlg*>(d);
        EXPECT_TRUE(dlg);
        if (!dlg)
            return 0;
        dlg->timeEdit(1, false)->setTime(QTime(18, 0));
        dlg->findChild<QPushButton*>("btn_save")->click();
        weekDialogResult = dlg->result();
        return dlg->result();
    };

    editEveryWay(planPage, workPage);
    names->nameEdit(0)->setText(QStringLiteral("抛线2"));
    names->on_btn_save_clicked();
    weekPage.findChild<QPushButton*>("btn_modify")->click();

    EXPECT_EQ(seam.texts(), (QStringList{"添加计划停机项失败", "编辑计划停机项失败", "删除计划停机项失败", "删除失败",
                                         "修改计划上班时间失败", "删除失败", "编辑非计划停机项失败",
                                         "修改计划上班时间失败"}));
    EXPECT_EQ(busyRuns, 0);
    EXPECT_EQ(planPage.model()->datas(), rowsBefore);
    EXPECT_EQ(workPage.dates()->rowCount(), datesBefore);
    EXPECT_EQ(workWeek(), workBefore);
    EXPECT_EQ(weekShown(), weekBefore);
    EXPECT_EQ(weekDialogResult, int(QDialog::Rejected));
    EXPECT_EQ(names->planOutShutItems, (QStringList{"抛线", "换线调试", "等待物料", "等待模板"}));
}

// A logout hides every OEE window, the dashboard too. The next account's
// first show asks again for the unplanned-stop names and today's figures,
// and its table, opened again, loads the shown day afresh under those
// names instead of keeping the last account's rows.
TEST_F(OeePeerTest, TheNextSessionSeesItsOwnData)
{
    const auto dashboards = [] {
        QSet<QWidget*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (QLatin1String(w->metaObject()->className()) == QLatin1String("zvoee::ZVOEEPage"))
                found.insert(w);
        return found;
    };
    const QSet<QWidget*> before = dashboards();
    ZVOEEWidgetModule adapter;
    adapter.setEditable(true);
    adapter.show();
    const QSet<QWidget*> made = dashboards() - before;
    ASSERT_EQ(made.size(), 1);
    QWidget* dashboard = *made.begin();
    EXPECT_TRUE(dashboard->isVisible());
    OEETableWidget* table = mondayTable(adapter);
    table->findChild<QCheckBox*>("checkBox_planoutshut")->click();
    ASSERT_EQ(table->model()->headerData(5, Qt::Horizontal).toString(), "抛线");
    ZVOEEWidgetModule::oeeSettingPageShowCB(&adapter);

    adapter.hide();
    EXPECT_FALSE(dashboard->isVisible());
    EXPECT_FALSE(table->isVisible());
    EXPECT_FALSE(adapter.settings()->isVisible());

    // Another account (one that is granted every group); as if on another
    // server, its unplanned stops have other names.
    ASSERT_TRUE(peertest::logout(dealer, peer.peer()));
    dealer->contentClear();
    peertest::login(dealer, QStringLiteral("shebeiyuan"), QStringLiteral("sby-2024"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !dealer->oeeShutItemsSnapshot().isEmpty() && dealer->getAllMacUuids().size() == 20; }, 10000));
    QList<oee_shut_item> items = dealer->oeeShutItemsSnapshot();
    QStringList names;
    for (oee_shut_item& item : items) {
        if (item.type == 1) {
            item.name = QStringLiteral("停机%1").arg(names.size() + 1);
            names << item.name;
        }
    }
    ASSERT_FALSE(names.isEmpty());
    dealer->storeOeeShutItems(items);
    peer.peer()->log().clear();

    adapter.show();
    EXPECT_TRUE(dashboard->isVisible());
    LanPeerRequest today;
    EXPECT_TRUE(peer.peer()->log().waitForMethod(0x041a, 5000, &today));
    EXPECT_EQ(today.args.value(2).toInt(), 5);
    EXPECT_EQ(adapter.settings()->planOutShutItems, names);

    ZVOEEWidgetModule::oeeTablePageShowCB(&adapter);
    EXPECT_TRUE(peer.peer()->log().waitForMethod(0x0418, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return table->model()->rowCount() == 20; }, 10000));
    EXPECT_EQ(table->model()->headerData(5, Qt::Horizontal).toString(), names.first());

    table->hide();
    delete table;
    delete adapter.module(); // the adapter leaves its module to the program's end
}

// Each setting change the server refuses, tried again at once: the second
// goes through, and the unplanned-stop names typed for the refused change
// are still in their edit for it.
TEST_F(OeePeerTest, ARefusedSettingChangeGoesThroughOnTheNextTry)
{
    SettingPages pages(QDate(2024, 5, 6));
    OEESettingWidget* names = pages.names;
    OEEPlanShutSettingPage& planPage = pages.planPage;
    OEEPlanWorkTimeSettingPage& workPage = pages.workPage;
    seam.onDialog = [](QDialog* d) {
        if (auto* dlg = qobject_cast<OEEWeekdayValueDlg*>(d)) {
            dlg->findChild<QLineEdit*>("lineEdit_item")->setText(QStringLiteral("会议"));
            dlg->timeEdit(0, true)->setTime(QTime(9, 0));
            dlg->timeEdit(0, false)->setTime(QTime(9, 30));
        }
        return int(QDialog::Accepted);
    };
    struct Case {
        const char* name;
        quint16 method;
        std::function<void()> act;
        QString failed, succeeded;
    };
    const Case cases[] = {
        {"planned stop", 0x0411, [&] { planPage.findChild<QPushButton*>("btn_addPlanShut")->click(); },
         "添加计划停机项失败", "添加计划停机项成功"},
        {"working time", 0x0415, [&] { workPage.findChild<QPushButton*>("btn_modify")->click(); },
         "修改计划上班时间失败", "修改计划上班时间成功"},
        {"unplanned names", 0x0417,
         [&] {
             names->nameEdit(0)->setText(QStringLiteral("抛线2"));
             names->on_btn_save_clicked();
         },
         "编辑非计划停机项失败", "编辑非计划停机项成功"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int asked = peer.peer()->log().entries(c.method).size();
        peer.peer()->refuseNext(c.method);
        seam.boxes.clear();
        c.act();
        ASSERT_TRUE(QTest::qWaitFor([&] { return seam.texts().size() == 1; }, 5000));
        EXPECT_EQ(seam.texts(), QStringList{c.failed});
        c.act();
        ASSERT_TRUE(QTest::qWaitFor([&] { return seam.texts().size() == 2; }, 5000));
        EXPECT_EQ(seam.texts().last(), c.succeeded);
        EXPECT_EQ(peer.peer()->log().entries(c.method).size(), asked + 2);
    }
    EXPECT_EQ(names->planOutShutItems.value(0), QStringLiteral("抛线2"));
}
