// One machine in several views of one client at once: pages detached into
// windows of their own beside the page the stack shows, against the LAN
// test peer, with what the peer was asked counted.
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QLabel>
#include <QSet>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "dkfiledockpage.h"
#include "dkremotepage.h"
#include "mainwindow.h"
#include "qdealcenter.h"
#include "shell_testing.h"
#include "zvpermissiondatamodel.h"
#include "zvpermissionpage.h"
#include "zvlotshowmodule.h"
#include "zvmacdatapage.h"
#include "zvmacpage.h"
#include "zvmacprocessabnareachart.h"

using namespace shelltest;

namespace {

using Area = ZVloTShowModule;

constexpr quint16 kDayData = 0x0700;
constexpr quint16 kMachineFiles = 0x0500;

QString dayText(const ZVMacPage* day, const char* name)
{
    auto* l = day->findChild<QLabel*>(QLatin1String(name));
    return l ? l->text() : QStringLiteral("<missing>");
}

// Requests of one method the peer got for one machine.
int requestsFor(LanPeer* peer, quint16 method, const QString& uuid)
{
    int n = 0;
    for (const LanPeerRequest& r : peer->log().entries(method))
        n += r.args.value(0).toString() == uuid ? 1 : 0;
    return n;
}

// A client logged in as admin against a peer of its own, its main window
// shown, and the seed's machines the tests pick.
class MachineInManyViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.start());
        const LanPeerSeed& seed = peer.peer()->data();
        a01 = seed.uuidOfMachineNamed(QStringLiteral("A-01"));
        a02 = seed.uuidOfMachineNamed(QStringLiteral("A-02"));
        c01 = seed.uuidOfMachineNamed(QStringLiteral("C-01"));
        s01 = seed.uuidOfMachineNamed(QStringLiteral("S-01"));
        for (const QString& uuid : {a01, a02, c01, s01})
            ASSERT_FALSE(uuid.isEmpty());
        window = std::make_unique<MainWindow>();
        window->resize(1600, 1000);
        window->show();
        ASSERT_TRUE(loginAndWait(*window, QStringLiteral("admin"), QStringLiteral("Adm1n-peer")));
        area = window->workArea();
    }

    RecordingSeam seam;
    peertest::PeerOnFreePort peer;
    std::unique_ptr<MainWindow> window;
    Area* area = nullptr;
    QString a01, a02, c01, s01;
};

} // namespace

// The day page and the file page detached while the stack shows the remote
// screen: a machine picked in the tree reaches both windows, each asking
// once, so neither keeps the last machine's counters or files under the
// new machine (a push of the new one would add to the old day; a delete
// would send the old list's names to the new machine).
TEST_F(MachineInManyViews, DetachedPagesFollowThePickedMachine)
{
    ZVMacPage* day = area->macDataPage()->page();
    DKFileDockPage* files = area->filePage();

    area->toggleDock(Area::PageMacData);
    area->toggleDock(Area::PageFiles);
    ASSERT_TRUE(area->dock(Area::PageMacData)->isVisible());
    ASSERT_TRUE(area->dock(Area::PageFiles)->isVisible());
    QTest::mouseClick(area->button(QStringLiteral("toolBtn_remotePage")), Qt::LeftButton);
    ASSERT_EQ(area->currentPage(), Area::PageRemote);

    area->currentItemChanged(a01, QStringLiteral("A-01"), 2, QString(), QString());
    ASSERT_TRUE(waitUntil([&] { return dayText(day, "label_totalProcess") == QLatin1String("240"); }))
        << dayText(day, "label_totalProcess").toStdString();
    EXPECT_EQ(dayText(day, "label_macName"), QStringLiteral("A-01"));
    ASSERT_TRUE(waitUntil([&] { return files->listedFiles().contains(QStringLiteral("A01")); }))
        << files->listedFiles().join(QLatin1Char(' ')).toStdString();

    area->currentItemChanged(a02, QStringLiteral("A-02"), 2, QString(), QString());
    EXPECT_EQ(dayText(day, "label_macName"), QStringLiteral("A-02"));
    ASSERT_TRUE(waitUntil([&] { return files->listedFiles() == QStringList{QStringLiteral("B07")}; }))
        << files->listedFiles().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(files->currentUuid(), a02);
    EXPECT_EQ(requestsFor(peer.peer(), kDayData, a01), 1);
    EXPECT_EQ(requestsFor(peer.peer(), kDayData, a02), 1);
    EXPECT_EQ(requestsFor(peer.peer(), kMachineFiles, a02), 1);

    // The stack on the day page whose window stands apart: one request per
    // pick still, not one for the stack and one for the window.
    QTest::mouseClick(area->button(QStringLiteral("toolBtn_MacPage")), Qt::LeftButton);
    const int before = requestsFor(peer.peer(), kDayData, a01);
    area->currentItemChanged(a01, QStringLiteral("A-01"), 2, QString(), QString());
    ASSERT_TRUE(waitUntil([&] { return dayText(day, "label_totalProcess") == QLatin1String("240"); }));
    // The connection keeps the order of requests: once a later one is in,
    // any second request of that pick is too.
    const int asked = requestsFor(peer.peer(), kDayData, a02);
    area->currentItemChanged(a02, QStringLiteral("A-02"), 2, QString(), QString());
    ASSERT_TRUE(waitUntil([&] { return requestsFor(peer.peer(), kDayData, a02) == asked + 1; }));
    EXPECT_EQ(requestsFor(peer.peer(), kDayData, a01), before + 1);
}

// The button of a detached page only shows its empty place in the stack:
// the window already shows the picked machine. Asked again while its first
// answer is still on the way, the day would count its stops and alarms
// twice (the processing records are kept from doubling, those are not).
TEST_F(MachineInManyViews, ButtonOfADetachedPageAsksNoSecondDay)
{
    ZVMacPage* day = area->macDataPage()->page();
    auto* columns = day->findChild<ZVMacProcessAbnAreaChart*>(QStringLiteral("cv_processAbn"));
    ASSERT_TRUE(columns);
    area->toggleDock(Area::PageMacData);
    QTest::mouseClick(area->button(QStringLiteral("toolBtn_remotePage")), Qt::LeftButton);

    // The alarms come last of a day's answers.
    peertest::Received alarms(QDealCenter::instance(), &QDealCenter::sGetMacPageAlarmByDateResult);
    area->currentItemChanged(a01, QStringLiteral("A-01"), 2, QString(), QString());
    ASSERT_TRUE(waitUntil([&] { return alarms.calls.size() == 1; }));
    const int stops = columns->column(2).total;
    const int stopSeconds = columns->column(3).total;
    ASSERT_GT(stops, 0);
    ASSERT_EQ(dayText(day, "label_totalProcess"), QStringLiteral("240"));

    // The pick and the button in one go, before any answer.
    alarms.calls.clear();
    area->currentItemChanged(a01, QStringLiteral("A-01"), 2, QString(), QString());
    QTest::mouseClick(area->button(QStringLiteral("toolBtn_MacPage")), Qt::LeftButton);
    EXPECT_EQ(area->currentPage(), Area::PageMacData);
    // A file list asked after them answers after theirs.
    peertest::Received lists(QDealCenter::instance(), &QDealCenter::sLoadFileList);
    QMetaObject::invokeMethod(QDealCenter::instance(), "loadFiles", Qt::QueuedConnection, Q_ARG(QString, QString()),
                              Q_ARG(QString, a01), Q_ARG(QString, QStringLiteral("/Work/")), Q_ARG(int, 0));
    ASSERT_TRUE(lists.wait());
    ASSERT_TRUE(waitUntil([&] { return !alarms.calls.isEmpty(); }));
    EXPECT_EQ(requestsFor(peer.peer(), kDayData, a01), 2);
    EXPECT_EQ(alarms.calls.size(), 1);
    EXPECT_EQ(columns->column(2).total, stops);
    EXPECT_EQ(columns->column(3).total, stopSeconds);
    EXPECT_EQ(dayText(day, "label_totalProcess"), QStringLiteral("240"));
}

// A machine that goes from the workshop (its group removed by another
// client) while the file page lists its files and the remote page watches
// it: both let go of it, as the day page does. Left on show, the list
// offered deletes and renames on a machine the server no longer has, and
// the screen kept a picture and buttons of a machine the tree no longer
// offers to pick.
TEST_F(MachineInManyViews, FilesAndScreenLetGoOfAMachineThatLeavesTheWorkshop)
{
    DKFileDockPage* files = area->filePage();
    DKRemotePage* screen = area->remotePage();
    area->toggleDock(Area::PageRemote);
    QTest::mouseClick(area->button(QStringLiteral("toolBtn_fileManager")), Qt::LeftButton);
    area->currentItemChanged(a01, QStringLiteral("A-01"), 2, QString(), QString());
    ASSERT_TRUE(waitUntil([&] { return files->listedFiles().contains(QStringLiteral("A01")); }));
    screen->on_monitor_clicked();
    ASSERT_TRUE(waitUntil([&] { return screen->records().value(a01).mode == 1; }));
    ASSERT_TRUE(screen->form()->monitor->isEnabled());

    // Another group's removal leaves them be.
    QSignalSpy lv2Removed(QDealCenter::instance(), &QDealCenter::sRemoveLv2GroupResult);
    ASSERT_TRUE(peer.peer()->pushGroupRemoval(QStringLiteral("二车间"), QStringLiteral("D线")));
    ASSERT_TRUE(waitUntil([&] { return lv2Removed.size() == 1; }));
    EXPECT_EQ(files->currentUuid(), a01);
    EXPECT_EQ(screen->currentMac(), a01);
    EXPECT_FALSE(files->listedFiles().isEmpty());

    ASSERT_TRUE(peer.peer()->pushGroupRemoval(QStringLiteral("一车间"), QStringLiteral("A线")));
    ASSERT_TRUE(waitUntil([&] { return lv2Removed.size() == 2; }));
    EXPECT_TRUE(files->currentUuid().isEmpty());
    EXPECT_TRUE(files->listedFiles().isEmpty());
    EXPECT_EQ(files->pendingRequest(), 0);
    EXPECT_TRUE(screen->currentMac().isEmpty());
    EXPECT_FALSE(screen->records().contains(a01));
    EXPECT_TRUE(screen->form()->label->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_FALSE(screen->form()->monitor->isEnabled());
    EXPECT_FALSE(screen->form()->control->isEnabled());

    // The next machine picked is served as ever.
    area->currentItemChanged(c01, QStringLiteral("C-01"), 2, QString(), QString());
    EXPECT_EQ(screen->currentMac(), c01);
    EXPECT_TRUE(screen->form()->monitor->isEnabled());
    ASSERT_TRUE(waitUntil(
        [&] { return files->currentUuid() == c01 && files->listedFiles() == QStringList{QStringLiteral("C11")}; }))
        << files->listedFiles().join(QLatin1Char(' ')).toStdString();
}

// The permission window beside the main one: machines that leave the
// workshop (their group removed elsewhere) take their rows along, in both
// choices, as a machine gone offline does. Kept, their switches would send
// rights for machines the server no longer has.
TEST_F(MachineInManyViews, PermissionWindowLetsGoOfMachinesThatLeaveTheWorkshop)
{
    area->on_toolBtn_permission_clicked();
    ZVPermissionPage* rights = area->permissionPage();
    ASSERT_TRUE(rights);
    QSignalSpy lv2Removed(QDealCenter::instance(), &QDealCenter::sRemoveLv2GroupResult);
    auto machinesShown = [&] {
        const ZVPermissionDataModel& model = rights->model();
        QSet<QString> uuids;
        for (int row = 0; row < model.rowCount(); ++row)
            uuids.insert(model.index(row, model.machineColumn()).data(ZVPermissionDataModel::UuidRole).toString());
        return uuids;
    };

    // 单选: the chosen machine's rows.
    rights->currentItemChanged(c01, QStringLiteral("C-01"), 2, QString(), QString());
    ASSERT_TRUE(waitUntil([&] { return rights->model().rowCount() > 0; }));
    ASSERT_TRUE(peer.peer()->pushGroupRemoval(QStringLiteral("二车间"), QStringLiteral("C线")));
    ASSERT_TRUE(waitUntil([&] { return lv2Removed.size() == 1; }));
    EXPECT_TRUE(rights->currentMachine().isEmpty());
    EXPECT_EQ(rights->model().rowCount(), 0);

    // 多选: every online machine; A-01 goes with its group, S-01 stays.
    rights->findChild<QTabWidget*>(QStringLiteral("tabWidget_mode"))->setCurrentIndex(1);
    ASSERT_TRUE(waitUntil([&] { return machinesShown() == (QSet<QString>{a01, a02, s01}); }));
    ASSERT_TRUE(peer.peer()->pushGroupRemoval(QStringLiteral("一车间"), QStringLiteral("A线")));
    ASSERT_TRUE(waitUntil([&] { return lv2Removed.size() == 2; }));
    EXPECT_FALSE(rights->chosenMachines().contains(a01));
    EXPECT_FALSE(rights->chosenMachines().contains(a02));
    EXPECT_TRUE(rights->chosenMachines().contains(s01));
    EXPECT_EQ(machinesShown(), QSet<QString>{s01});
}
