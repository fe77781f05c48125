// The client with assistive technology switched on. Qt's accessibility layer
// only comes alive on a real display with the accessibility bus, so these
// cases skip on the offscreen platform; ctest runs them once more under Xvfb
// with a bus of their own (see CMakeLists.txt). Every event the layer sends
// is checked for naming a row or cell that exists, and the accessible tree
// of each page is read through, as a screen reader reads it, while the
// models below it fill, change, empty at a logout and go away.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "mainwindow.h"
#include "shell_testing.h"
#include "zvlotshowmodule.h"
#include "zvprotocolresolver.h"

using namespace shelltest;

namespace {

using Area = ZVloTShowModule;

QStringList g_faults;
int g_events = 0;

QString describe(QObject* object)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(object->metaObject()->className()), object->objectName());
}

// What a screen reader does with an event: it asks for the object and, for
// an event about a child (a row or cell), for that child.
void checkEvent(QAccessibleEvent* event)
{
    ++g_events;
    QObject* object = event->object();
    if (!object || event->child() < 0)
        return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (iface && !iface->child(event->child()))
        g_faults << QStringLiteral("event %1 on %2 names child %3 of %4")
                        .arg(int(event->type()))
                        .arg(describe(object))
                        .arg(event->child())
                        .arg(iface->childCount());
}

// Reads the tree below `iface` as a screen reader walks it: every child by
// its index, its name, role, state and place; a child that cannot be made
// or is cached under another index than it is asked by is a fault.
void readTree(QAccessibleInterface* iface, int depth, int& nodes)
{
    if (!iface || !iface->isValid() || depth > 60 || nodes > 40000)
        return;
    ++nodes;
    (void)iface->text(QAccessible::Name);
    (void)iface->role();
    (void)iface->state();
    (void)iface->rect();
    const int count = iface->childCount();
    // Tables are read a screenful at a time.
    for (int i = 0; i < qMin(count, 300); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (child && !child->isValid()) {
            g_faults << QStringLiteral("child %1 of %2 is a row or cell that no longer exists").arg(i).arg(describe(iface->object()));
            continue;
        }
        if (!child) {
            g_faults << QStringLiteral("child %1 of %2 (%3 children) missing").arg(i).arg(iface->text(QAccessible::Name)).arg(count);
            continue;
        }
        if (iface->tableInterface() && iface->indexOfChild(child) != i)
            g_faults << QStringLiteral("child %1 of %2 says it is child %3 (%4)")
                            .arg(i)
                            .arg(describe(iface->object()))
                            .arg(iface->indexOfChild(child))
                            .arg(child->text(QAccessible::Name));
        readTree(child, depth + 1, nodes);
    }
}

int readWindow(QWidget* window)
{
    int nodes = 0;
    readTree(QAccessible::queryAccessibleInterface(window), 0, nodes);
    return nodes;
}

// Every window shown: the main window and those its buttons open.
int readAllWindows()
{
    int nodes = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            nodes += readWindow(w);
    return nodes;
}

class AccessibilityOn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_faults.clear();
        g_events = 0;
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a display with the accessibility bus";
        previous = QAccessible::installUpdateHandler(checkEvent);
        installed = true;
        // The bridge turns the layer on once the bus has answered.
        if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000))
            GTEST_SKIP() << "needs a display with the accessibility bus";
    }
    void TearDown() override
    {
        if (installed)
            QAccessible::installUpdateHandler(previous);
    }

    QAccessible::UpdateHandler previous = nullptr;
    bool installed = false;
};

} // namespace

TEST_F(AccessibilityOn, PagesReadThroughWhileTheirModelsChangeAndGo)
{
    RecordingSeam seam;
    peertest::PeerOnFreePort peer;
    ASSERT_TRUE(peer.start());
    const QString a01 = peer.peer()->data().uuidOfMachineNamed(QStringLiteral("A-01"));
    const QString c02 = peer.peer()->data().uuidOfMachineNamed(QStringLiteral("C-02"));
    auto window = std::make_unique<MainWindow>();
    ASSERT_TRUE(loginAndWait(*window, QStringLiteral("admin"), QStringLiteral("Adm1n-peer")));
    Area* area = window->workArea();
    const char* const pages[] = {"toolBtn_MacPage", "toolBtn_macsLogs", "toolBtn_fileManager", "toolBtn_remotePage"};
    // The windows beside the main window, and the group dialog (modal: read
    // and closed from inside its own loop).
    for (const char* button : {"toolBtn_panelPage", "toolBtn_oee", "toolBtn_plan", "toolBtn_permission"}) {
        SCOPED_TRACE(button);
        QTest::mouseClick(area->button(QLatin1String(button)), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_GT(readAllWindows(), 100);
    }
    bool groupsRead = false;
    QTimer::singleShot(200, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        groupsRead = dialog && readWindow(dialog) > 50;
        if (dialog)
            dialog->reject();
    });
    QTest::mouseClick(area->button(QStringLiteral("toolBtn_groupManagement")), Qt::LeftButton);
    EXPECT_TRUE(groupsRead);

    for (int round = 0; round < 2; ++round) {
        // Machines leaving the workshop and moving between groups while the
        // trees and tables showing them are read.
        peer.peer()->runScript([&](ZVProtocolResolver& r) {
            r.lanMoveMacToGroupResponse(true, {a01}, QStringLiteral("二车间"), QStringLiteral("C线"));
            r.lanDeleteMacResponse(true, {c02});
        });
        EXPECT_TRUE(waitUntil([&] {
            const QString rows = treeTexts(*window).join(QLatin1Char('|'));
            return !rows.contains(QStringLiteral("C-02")) && rows.contains(QStringLiteral("A-01"));
        }));
        readAllWindows();
        for (const char* page : pages) {
            SCOPED_TRACE(page);
            QTest::mouseClick(area->button(QLatin1String(page)), Qt::LeftButton);
            area->currentItemChanged(a01, QStringLiteral("A-01"), 2, QString(), QString());
            QCoreApplication::processEvents();
            EXPECT_GT(readWindow(window.get()), 50);
            area->currentItemChanged(c02, QStringLiteral("C-02"), 3, QString(), QString());
            peer.peer()->pushLiveRound();
            QCoreApplication::processEvents();
            readAllWindows();
        }
        // The logout empties every model below the pages; the next login
        // fills them again.
        QTest::mouseClick(area->button(QStringLiteral("toolBtnLogOut")), Qt::LeftButton);
        readAllWindows();
        ASSERT_TRUE(loginAndWait(*window, QStringLiteral("admin"), QStringLiteral("Adm1n-peer")));
        readAllWindows();
    }
    window.reset();
    EXPECT_GT(g_events, 0);
    EXPECT_EQ(g_faults.join(QLatin1Char('\n')).toStdString(), "");
}
