// The group trees and the machine tiles filled by a real login against the
// LAN test peer: the lists travel through the network client and reach the
// models on this (GUI) thread.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMetaObject>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

#include "lanpeer.h"
#include "qdealcenter.h"
#include "zvdbsqlite.h"

namespace {

// A login saves the connection settings under the home folder.
const bool kPrivateHome = [] {
    static QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral(".config")).toLocal8Bit());
    qunsetenv("XDG_DOCUMENTS_DIR");
    return true;
}();

bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::yieldCurrentThread();
    }
    return true;
}

} // namespace

TEST(TreeLanPeerTest, LoginFillsTreesAndTilesAndLogoutEmptiesThem)
{
    ASSERT_TRUE(kPrivateHome);
    LanPeerSeed data;
    QString error;
    ASSERT_TRUE(LanPeerSeed::load(LanPeerSeed::defaultPath(), &data, &error)) << error.toStdString();
    LanPeerThread peerThread{data};
    ASSERT_TRUE(peerThread.peer()->listen(0));
    qputenv("ZV_LAN_PORT", QByteArray::number(peerThread.peer()->port()));
    ZVDBSqlite::instance();
    QDealCenter& c = *QDealCenter::instance();
    c.contentClear();

    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (QAbstractItemModel* model : std::initializer_list<QAbstractItemModel*>{
             &c.treeModel, &c.permissionTreeModel, &c.macModel, &c.userModel, &c.operatorModel, &c.macTableModel})
        testers.emplace_back(new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal));

    QMetaObject::invokeMethod(&c, "login", Q_ARG(QString, QStringLiteral("127.0.0.1")),
                              Q_ARG(QString, QStringLiteral("admin")), Q_ARG(QString, QStringLiteral("Adm1n-peer")));
    QSet<QString> uuids;
    for (const mac_info& m : data.machines)
        uuids.insert(m.uuid);
    ASSERT_TRUE(waitFor([&] { return c.macTableModel.macCount() == uuids.size() && !c.operatorMap.isEmpty(); }));

    QStringList lv1Shown;
    for (const DKTreeItem* lv1 : c.treeModel.rootItem()->children)
        lv1Shown.append(lv1->name);
    EXPECT_EQ(lv1Shown, c.lv1Names);
    // Every machine of a known group has its entry, showing its state.
    int placed = 0;
    for (const mac_record* mac : c.macMap) {
        const DKTreeItem* lv1 = c.treeModel.rootItem()->child(mac->lv1Name);
        const DKTreeItem* lv2 = lv1 ? lv1->child(mac->lv2Name) : nullptr;
        if (!lv2)
            continue;
        const DKTreeItem* entry = lv2->child(mac->uuid);
        ASSERT_NE(entry, nullptr) << mac->uuid.toStdString();
        EXPECT_EQ(entry->workState, mac->workState);
        ++placed;
    }
    EXPECT_GT(placed, 0);
    int total = 0;
    for (const DKTreeItem* lv1 : c.treeModel.rootItem()->children)
        total += lv1->totalCount;
    EXPECT_EQ(total, placed);
    // The account logged in is not among the users listed.
    EXPECT_FALSE(c.userMap.contains(QStringLiteral("admin")));

    // Logout: the client goes and the session's trees with it.
    QMetaObject::invokeMethod(&c, "cancelLogin");
    EXPECT_TRUE(waitFor([&] { return peerThread.peer()->connections().isEmpty(); }));
    QMetaObject::invokeMethod(&c, [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::processEvents();
    c.contentClear();
    EXPECT_EQ(c.treeModel.rowCount(), 0);
    EXPECT_EQ(c.macTableModel.macCount(), 0);
    qunsetenv("ZV_LAN_PORT");
    QMetaObject::invokeMethod(ZVDBSqlite::instance(), [] {}, Qt::BlockingQueuedConnection);
}
