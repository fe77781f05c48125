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

// Day requests the peer got for one machine.
int dayRequestsFor(LanPeer* peer, const QString& uuid)
{
    int n = 0;
    for (const LanPeerRequest& r : peer->log().entries(kDayData))
        n += r.args.value(0).toString() == uuid ? 1 : 0;
    return n;
}

} // namespace

// The day page and the file page detached while the stack shows the remote
// screen: a machine picked in the tree reaches both windows, each asking
// once, so neither keeps the last machine's counters or files under the
// new machine (a push of the new one would add to the old day; a delete
// would send the old list's names to the new machine).
TEST(MachineInManyViews, DetachedPagesFollowThePickedMachine)
{
    RecordingSeam seam;
    peertest::PeerOnFreePort peer;
    ASSERT_TRUE(peer.start());
    const LanPeerSeed& seed = peer.peer()->data();
    const QString a01 = seed.uuidOfMachineNamed(QStringLiteral("A-01"));
    const QString a02 = seed.uuidOfMachineNamed(QStringLiteral("A-02"));
    ASSERT_FALSE(a01.isEmpty());
    ASSERT_FALSE(a02.isEmpty());
    MainWindow window;
    window.resize(1600, 1000);
    window.show();
    ASSERT_TRUE(loginAndWait(window, QStringLiteral("admin"), QStringLiteral("Adm1n-peer")));
    Area* area = window.workArea();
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
    EXPECT_EQ(dayRequestsFor(peer.peer(), a01), 1);
    EXPECT_EQ(dayRequestsFor(peer.peer(), a02), 1);
    int listsForA02 = 0;
    for (const LanPeerRequest& r : peer.peer()->log().entries(kMachineFiles))
        listsForA02 += r.args.value(0).toString() == a02 ? 1 : 0;
    EXPECT_EQ(listsForA02, 1);

    // The stack on the day page whose window stands apart: one request per
    // pick still, not one for the stack and one for the window.
    QTest::mouseClick(area->button(QStringLiteral("toolBtn_MacPage")), Qt::LeftButton);
    const int before = dayRequestsFor(peer.peer(), a01);
    area->currentItemChanged(a01, QStringLiteral("A-01"), 2, QString(), QString());
    ASSERT_TRUE(waitUntil([&] { return dayText(day, "label_totalProcess") == QLatin1String("240"); }));
    // The connection keeps the order of requests: once a later one is in,
    // any second request of that pick is too.
    const int asked = dayRequestsFor(peer.peer(), a02);
    area->currentItemChanged(a02, QStringLiteral("A-02"), 2, QString(), QString());
    ASSERT_TRUE(waitUntil([&] { return dayRequestsFor(peer.peer(), a02) == asked + 1; }));
    EXPECT_EQ(dayRequestsFor(peer.peer(), a01), before + 1);
}

// The button of a detached page only shows its empty place in the stack:
// the window already shows the picked machine. Asked again while its first
// answer is still on the way, the day would count its stops and alarms
// twice (the processing records are kept from doubling, those are not).
TEST(MachineInManyViews, ButtonOfADetachedPageAsksNoSecondDay)
{
    RecordingSeam seam;
    peertest::PeerOnFreePort peer;
    ASSERT_TRUE(peer.start());
    const QString a01 = peer.peer()->data().uuidOfMachineNamed(QStringLiteral("A-01"));
    ASSERT_FALSE(a01.isEmpty());
    MainWindow window;
    window.resize(1600, 1000);
    window.show();
    ASSERT_TRUE(loginAndWait(window, QStringLiteral("admin"), QStringLiteral("Adm1n-peer")));
    Area* area = window.workArea();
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
    EXPECT_EQ(dayRequestsFor(peer.peer(), a01), 2);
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
TEST(MachineInManyViews, FilesAndScreenLetGoOfAMachineThatLeavesTheWorkshop)
{
    RecordingSeam seam;
    peertest::PeerOnFreePort peer;
    ASSERT_TRUE(peer.start());
    const QString a01 = peer.peer()->data().uuidOfMachineNamed(QStringLiteral("A-01"));
    const QString c01 = peer.peer()->data().uuidOfMachineNamed(QStringLiteral("C-01"));
    ASSERT_FALSE(a01.isEmpty());
    ASSERT_FALSE(c01.isEmpty());
    MainWindow window;
    window.resize(1600, 1000);
    window.show();
    ASSERT_TRUE(loginAndWait(window, QStringLiteral("admin"), QStringLiteral("Adm1n-peer")));
    Area* area = window.workArea();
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
TEST(MachineInManyViews, PermissionWindowLetsGoOfMachinesThatLeaveTheWorkshop)
{
    RecordingSeam seam;
    peertest::PeerOnFreePort peer;
    ASSERT_TRUE(peer.start());
    const LanPeerSeed& seed = peer.peer()->data();
    const QString c01 = seed.uuidOfMachineNamed(QStringLiteral("C-01"));
    const QString s01 = seed.uuidOfMachineNamed(QStringLiteral("S-01"));
    const QString a01 = seed.uuidOfMachineNamed(QStringLiteral("A-01"));
    const QString a02 = seed.uuidOfMachineNamed(QStringLiteral("A-02"));
    MainWindow window;
    window.resize(1600, 1000);
    window.show();
    ASSERT_TRUE(loginAndWait(window, QStringLiteral("admin"), QStringLiteral("Adm1n-peer")));
    Area* area = window.workArea();
    area->on_toolBtn_permission_clicked();
    ZVPermissionPage* rights = area->permissionPage();
    ASSERT_TRUE(rights);
    QSignalSpy lv2Removed(QDealCenter::instance(), &QDealCenter::sRemoveLv2GroupResult);
    auto machinesShown = [&] {
        QSet<QString> uuids;
        for (int row = 0; row < rights->model().rowCount(); ++row)
            uuids.insert(rights->model().index(row, rights->model().machineColumn()).data(ZVPermissionDataModel::UuidRole).toString());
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
