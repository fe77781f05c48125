// The connection to the server ends while the user works: windows that wait
// for their first data, and a fetch cut short by a server that stops and
// comes back a little later.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <string>
#include <utility>

#include "dkfiledockpage.h"
#include "dkfiledockpageform.h"
#include "mainwindow.h"
#include "oeetablewidget.h"
#include "peer_fixture.h"
#include "shell_testing.h"
#include "zvlotshowmodule.h"
#include "zvoeewidgetmodule.h"

using namespace shelltest;

namespace {

const QString kAdmin = QStringLiteral("admin");
const QString kAdminPassword = QStringLiteral("Adm1n-peer");
const QString kLost = QStringLiteral("连接服务器失败。");

// Runs `whileBusy` once, inside the next busy indicator: what happens while
// the user looks at it.
class BusySeam : public RecordingSeam
{
public:
    int runBusy(QDialog* dialog) override
    {
        RecordingSeam::runBusy(dialog);
        if (whileBusy)
            std::exchange(whileBusy, nullptr)();
        return 1;
    }
    QString existingDirectory(QWidget*, const QString&, const QString&) override { return folder; }

    std::function<void()> whileBusy;
    QString folder;
};

// Class names of the visible top-level windows, leaving out those of
// `leftBefore` (windows of earlier tests in the same process).
std::string visibleWindows(const QList<QWidget*>& leftBefore)
{
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !leftBefore.contains(w))
            names << QString::fromLatin1(w->metaObject()->className());
    names.sort();
    return names.join(QLatin1Char(' ')).toStdString();
}

} // namespace

// The OEE dashboard and its table wait for the day's figures before they
// show; a connection that ends meanwhile must not leave them standing next
// to the login dialog with the ended session's figures.
TEST(SessionLoss, OeeWindowsWaitingForDataStayClosed)
{
    BusySeam seam;
    peertest::PeerOnFreePort peer;
    ASSERT_TRUE(peer.start());
    const QList<QWidget*> leftBefore = visibleTopLevels();
    MainWindow window;
    ZVOEEWidgetModule* oee = window.workArea()->oeeModule();
    const auto openDashboard = [&] {
        QTest::mouseClick(window.workArea()->button(QStringLiteral("toolBtn_oee")), Qt::LeftButton);
    };
    const struct {
        const char* name;
        std::function<void()> beforeLoss; // reached with the connection up
        std::function<void()> open;       // waits in the busy indicator
    } cases[] = {
        {"dashboard", [] {}, openDashboard},
        {"table", openDashboard, [&] { ZVOEEWidgetModule::oeeTablePageShowCB(oee); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(loginAndWait(window, kAdmin, kAdminPassword));
        c.beforeLoss();
        seam.boxes.clear();
        const int busyBefore = seam.busyRuns;
        seam.whileBusy = [&] {
            peer.peer()->closeAllConnections();
            ASSERT_TRUE(waitUntil([&] { return !window.isLoggedIn() && window.loginDialog()->isVisible(); }));
        };
        c.open();
        EXPECT_EQ(seam.busyRuns, busyBefore + 1);
        EXPECT_EQ(visibleWindows(leftBefore), "userLoginDlg");
        EXPECT_EQ(seam.texts(), QStringList{kLost});
    }

    // With the connection up, both open as before.
    ASSERT_TRUE(loginAndWait(window, kAdmin, kAdminPassword));
    openDashboard();
    EXPECT_EQ(visibleWindows(leftBefore), "MainWindow zvoee::ZVOEEPage");
    ZVOEEWidgetModule::oeeTablePageShowCB(oee);
    ASSERT_TRUE(oee->table());
    EXPECT_TRUE(oee->table()->isVisible());
}

// The server stops while a machine's file is being fetched, the user tries
// to log in while it is away, and it comes back on the same port: one notice
// per failure, no task and no part of the file left behind, and the same
// fetch works in the next session.
TEST(SessionLoss, ServerStopsDuringAFetchAndComesBack)
{
    BusySeam seam;
    QTemporaryDir folder;
    seam.folder = folder.path();
    LanPeerSeed data = peertest::loadSeed();
    const QString a01 = data.uuidOfMachineNamed("A-01");
    const QByteArray content(400 * 1024, 'x');
    data.machineFiles[a01].insert(QStringLiteral("/Work/BIG.xsd"), content);
    peertest::PeerOnFreePort peer(data);
    ASSERT_TRUE(peer.start());
    const quint16 port = peer.peer()->port();
    peer.peer()->setTransferPace(2, 100);

    MainWindow window;
    ZVloTShowModule* area = window.workArea();
    DKFileDockPage* files = area->filePage();
    QTableWidget* running = files->form()->tableWidget_tsfing;
    QTableWidget* done = files->form()->tableWidget_tsfSuc;
    const auto fetchBig = [&] {
        QTest::mouseClick(area->button(QStringLiteral("toolBtn_fileManager")), Qt::LeftButton);
        area->currentItemChanged(a01, QStringLiteral("A-01"), 2, QString(), QString());
        if (!QTest::qWaitFor([&] { return files->listedFiles().contains(QStringLiteral("BIG")); }, 5000))
            return false;
        QTableWidget* list = files->form()->listWidFileList;
        for (int row = 0; row < list->rowCount(); ++row)
            if (list->item(row, 0)->text() == QStringLiteral("BIG"))
                list->selectRow(row);
        QTest::mouseClick(files->form()->btn_FileUpload, Qt::LeftButton);
        return true;
    };
    const auto savedFiles = [&] { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); };

    ASSERT_TRUE(loginAndWait(window, kAdmin, kAdminPassword));
    ASSERT_TRUE(fetchBig());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* bar = running->rowCount() ? qobject_cast<QProgressBar*>(running->cellWidget(0, 5)) : nullptr;
        return bar && bar->value() >= 5;
    }, 10000));
    ASSERT_EQ(savedFiles().size(), 1); // the part fetched so far, under a name of its own

    peer.peer()->stop();
    ASSERT_TRUE(waitUntil([&] { return !window.isLoggedIn() && window.loginDialog()->isVisible(); }));
    EXPECT_EQ(running->rowCount() + done->rowCount(), 0);
    EXPECT_EQ(savedFiles(), QStringList());
    typeAndLogin(window, kAdmin, kAdminPassword);
    ASSERT_TRUE(waitUntil([&] { return seam.texts().size() == 2; }));
    EXPECT_EQ(seam.texts(), (QStringList{kLost, kLost}));
    EXPECT_TRUE(window.loginDialog()->isVisible());

    peer.peer()->setTransferPace(0);
    ASSERT_TRUE(peer.peer()->listen(port));
    seam.boxes.clear();
    ASSERT_TRUE(loginAndWait(window, kAdmin, kAdminPassword));
    ASSERT_TRUE(fetchBig());
    ASSERT_TRUE(QTest::qWaitFor([&] { return done->rowCount() == 1; }, 10000));
    EXPECT_EQ(savedFiles(), QStringList{QStringLiteral("BIG.slw")});
    QFile saved(folder.filePath(QStringLiteral("BIG.slw")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), content);
    EXPECT_TRUE(seam.texts().isEmpty());
}
