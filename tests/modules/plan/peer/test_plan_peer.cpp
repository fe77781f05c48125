// The plan window fed by the test peer through the host, as a user would
// drive it: today's rows and marks, another day, add, edit and delete as
// the peer receives them, and a pushed work log that fires its notice.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QLocale>

#include "lanpeer.h"
#include "lanpeerseed.h"
#include "planhost.h"
#include "planseams.h"
#include "qdealcenter.h"
#include "ui_zvsetplandlg.h"
#include "zvcalendarwidget.h"
#include "zvdocktitlebar.h"
#include "zvhistogrampiewidget.h"
#include "zvdbsqlite.h"
#include "zvplandialogs.h"
#include "zvplanmodule.h"
#include "zvplanmoduleprivate.h"
#include "zvplanpage.h"
#include "zvplanrategauge.h"
#include "zvplantable.h"

using namespace zvplan;

namespace {

QString day(int offset)
{
    return QLocale::c().toString(QDate::currentDate().addDays(offset), QStringLiteral("yyyy-MM-dd"));
}

QAction* find(QMenu* menu, const QString& path)
{
    QMenu* m = menu;
    const QStringList parts = path.split('/');
    for (int i = 0; i < parts.size(); ++i)
        for (QAction* a : m->actions())
            if (a->text() == parts.at(i)) {
                if (i == parts.size() - 1)
                    return a;
                m = a->menu();
                break;
            }
    return nullptr;
}

int rowOf(ZVPlanTable* table, const QString& mac, const QString& file)
{
    auto* m = table->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString() == mac && m->index(r, 1).data().toString() == file)
            return r;
    return -1;
}

// Waits for the answer of that day (earlier answers may still arrive).
bool waitForDay(QSignalSpy& days, const QString& date)
{
    return QTest::qWaitFor(
        [&] {
            for (const QList<QVariant>& d : days)
                if (d.at(0).toString() == date)
                    return true;
            return false;
        },
        10000);
}

} // namespace

// The module may go before its host (the test below deletes it first): the
// host then lets go of it instead of writing into freed memory.
TEST(PlanModuleWithPeer, HostOutlivesItsModule)
{
    auto* module = new ZVPlanModule;
    {
        PlanHost host(module);
        EXPECT_EQ(host.module(), module);
        delete module;
        EXPECT_EQ(host.module(), nullptr);
    }
}

TEST(PlanModuleWithPeer, DaysPlansAndPushes)
{
    LanPeerSeed seed;
    QString error;
    ASSERT_TRUE(LanPeerSeed::load(LanPeerSeed::defaultPath(), &seed, &error)) << error.toStdString();
    ZVDBSqlite::instance();
    LanPeerThread peer(seed);
    ASSERT_TRUE(peer.peer()->listen(0));
    qputenv("ZV_LAN_PORT", QByteArray::number(peer.peer()->port()));

    QStringList notices;
    setNotifier([&](const QString& title, const QString& content) { notices << title + "|" + content; });
    std::function<int(QDialog&)> dialog;
    setDialogRunner([&](QDialog& d) { return dialog ? dialog(d) : int(QDialog::Rejected); });
    bool confirm = false;
    setMessageBoxRunner([&](const QString&, const QString&, const QString&, const QString&) { return confirm; });

    auto* module = new ZVPlanModule;
    PlanHost host(module);
    host.setProgramPath(QDir::currentPath());
    QSignalSpy init(&host, &PlanHost::initLoaded);
    QSignalSpy days(&host, &PlanHost::dayLoaded);
    host.login(QStringLiteral("127.0.0.1"), QStringLiteral("admin"), QStringLiteral("Adm1n-peer"));
    ASSERT_TRUE(init.wait(10000));
    ZVPlanPage* page = ZVPlanModulePrivate::pageOf(module);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());

    // Today's rows, counts sent as strings, and the marked days.
    ZVPlanTable* table = page->planTable();
    ASSERT_EQ(table->model()->rowCount(), 5);
    EXPECT_EQ(table->model()->index(0, 2).data().toString(), "60 / 100");
    EXPECT_EQ(page->rows().first().toList().at(3).type(), QVariant::String);
    for (int offset : {-1, 0, 1, 2})
        EXPECT_TRUE(page->calendar()->planDates.contains(day(offset))) << offset;
    // The plan already past its percentage fired during the load.
    EXPECT_EQ(notices, QStringList{day(0) + "|设备：A-01\n文件:T1002.dst(60/100)60.00%"});

    // Another day: exactly one request.
    peer.peer()->log().clear();
    page->calendar()->setDate(QDate::currentDate().addDays(1));
    ASSERT_TRUE(waitForDay(days, day(1)));
    EXPECT_EQ(peer.peer()->log().entries(0x1024).size(), 1);
    EXPECT_EQ(table->model()->rowCount(), 1);

    // Add on the shown day: the peer gets exactly the plan, the day reloads.
    peer.peer()->log().clear();
    days.clear();
    const QString b02 = seed.uuidOfMachineNamed("B-02");
    dialog = [&](QDialog& d) {
        auto* dlg = qobject_cast<ZVSetPlanDlg*>(&d);
        if (!dlg)
            return int(QDialog::Rejected);
        for (QCheckBox* box : dlg->machineBoxes())
            if (box->text() == QStringLiteral("B-02"))
                box->click();
        dlg->form()->lineEdit_fileName->setText(QStringLiteral("NEW.dst"));
        dlg->form()->lineEdit_planCount->setText(QStringLiteral("25"));
        dlg->form()->lineEdit_notifyNum->setText(QStringLiteral("80"));
        dlg->countField(b02)->setText(QStringLiteral("25"));
        dlg->form()->btn_ok->click();
        return dlg->result();
    };
    std::unique_ptr<QMenu> menu(page->buildDockMenu(page->dock("dockWidget_planTable")));
    find(menu.get(), "计划设置/新增计划")->trigger();
    ASSERT_TRUE(waitForDay(days, day(1)));
    LanPeerRequest add;
    ASSERT_TRUE(peer.peer()->log().waitForMethod(0x1021, 5000, &add));
    ASSERT_EQ(add.args.size(), 4);
    EXPECT_EQ(add.args.at(0).toString(), day(1));
    EXPECT_EQ(add.args.at(1).toString(), "NEW.dst");
    EXPECT_EQ(add.args.at(2).toMap(), (QVariantMap{{b02, 25}}));
    EXPECT_EQ(add.args.at(3).toInt(), 80);
    ASSERT_EQ(table->model()->rowCount(), 2);
    EXPECT_NE(rowOf(table, "B-02", "NEW.dst"), -1);

    // Edit and delete send their arguments; a cancelled delete nothing.
    peer.peer()->log().clear();
    days.clear();
    table->tableView()->selectRow(rowOf(table, "B-02", "NEW.dst"));
    dialog = [](QDialog& d) {
        auto* e = qobject_cast<ZVEditPlanDlg*>(&d);
        if (!e)
            return int(QDialog::Rejected);
        e->setPlanInfo(QString(), QString(), QString(), 30, 90);
        return int(QDialog::Accepted);
    };
    menu.reset(page->buildDockMenu(page->dock("dockWidget_planTable")));
    find(menu.get(), "计划设置/编辑计划")->trigger();
    LanPeerRequest edit;
    ASSERT_TRUE(peer.peer()->log().waitForMethod(0x1022, 5000, &edit));
    EXPECT_EQ(edit.args, (QVariantList{day(1), b02, "NEW.dst", 30, 90}));
    ASSERT_TRUE(waitForDay(days, day(1)));
    EXPECT_EQ(table->model()->index(rowOf(table, "B-02", "NEW.dst"), 2).data().toString(), "0 / 30");

    peer.peer()->log().clear();
    table->tableView()->selectRow(rowOf(table, "B-02", "NEW.dst"));
    confirm = false;
    find(menu.get(), "计划设置/删除计划")->trigger();
    confirm = true;
    find(menu.get(), "计划设置/删除计划")->trigger();
    LanPeerRequest del;
    ASSERT_TRUE(peer.peer()->log().waitForMethod(0x1023, 5000, &del));
    EXPECT_EQ(del.args, (QVariantList{day(1), b02, "NEW.dst"}));
    ASSERT_TRUE(peer.peer()->log().waitForMethod(0x1024, 5000));
    EXPECT_EQ(peer.peer()->log().entries(0x1023).size(), 1);

    // A slow server: the user looks at the day after tomorrow and, before
    // its answer comes, goes back to today. The late answer marks the
    // calendar but leaves today's table, gauge and charts as they are.
    const int asked = peer.peer()->log().entries(0x1024).size();
    peer.peer()->holdNext(0x1024);
    page->calendar()->setDate(QDate::currentDate().addDays(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.peer()->log().entries(0x1024).size() == asked + 1; }, 5000));
    days.clear();
    page->calendar()->setDate(QDate::currentDate());
    ASSERT_TRUE(waitForDay(days, day(0)));
    const QString todayGauge = page->gauge()->countText();
    const int todayFiles = page->fileChart()->items().size();
    const int todayMachines = page->machineChart()->items().size();
    ASSERT_NE(todayGauge, "0 / 0");
    ASSERT_GT(todayFiles, 0);
    EXPECT_GT(peer.peer()->releaseHeld(), 0);
    ASSERT_TRUE(waitForDay(days, day(2)));
    EXPECT_EQ(page->currentDateText(), day(0));
    EXPECT_TRUE(page->calendar()->planDates.contains(day(2)));
    EXPECT_EQ(table->model()->rowCount(), 5);
    EXPECT_EQ(page->gauge()->countText(), todayGauge);
    EXPECT_EQ(page->fileChart()->items().size(), todayFiles);
    EXPECT_EQ(page->machineChart()->items().size(), todayMachines);

    // Today: a pushed work log raises the row and fires exactly the seeded
    // notice.
    notices.clear();
    QSignalSpy pushed(&host, &PlanHost::processUpdated);
    ASSERT_TRUE(peer.peer()->pushWorkLog(seed.uuidOfMachineNamed("A-02"), QStringLiteral("T1001.dst"), 10));
    ASSERT_TRUE(pushed.wait(10000));
    EXPECT_EQ(table->model()->index(rowOf(table, "A-02", "T1001.dst"), 2).data().toString(), "85 / 100");
    EXPECT_EQ(notices, QStringList{day(0) + "|设备：A-02\n文件:T1001.dst(85/100)85.00%"});
    // The peer counts it too: the day asked again shows it.
    days.clear();
    page->loadDatePlan(day(0), {});
    QMetaObject::invokeMethod(QDealCenter::instance(), "getDatePlan", Qt::QueuedConnection, Q_ARG(QString, QString()),
        Q_ARG(QString, day(0)));
    ASSERT_TRUE(waitForDay(days, day(0)));
    EXPECT_EQ(table->model()->index(rowOf(table, "A-02", "T1001.dst"), 2).data().toString(), "85 / 100");

    menu.reset(); // a child of the page, which goes with the module
    delete module;
    setNotifier({});
    setDialogRunner({});
    setMessageBoxRunner({});
    QMetaObject::invokeMethod(QDealCenter::instance(), "cancelLogin");
    (void)QTest::qWaitFor([&] { return peer.peer()->connections().isEmpty(); }, 5000);
    qunsetenv("ZV_LAN_PORT");
    QMetaObject::invokeMethod(ZVDBSqlite::instance(), [] {}, Qt::BlockingQueuedConnection);
}
