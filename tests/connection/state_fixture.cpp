/*
 * Supplies fixed group, machine, user and operator lists and feeds them to the shared dispatcher
 * before each fixture test. The small builders in the unnamed namespace fill one record per call,
 * and the list functions return the same values on every call, so a test can compare the
 * dispatcher against them. Loading first waits for a network client and for idle record work, then
 * clears, resets view settings and hands over the lists. It returns after waiting for that work to
 * go idle again.
 */
#include "state_fixture.h"

#include <QMetaObject>
#include <QTest>

#include "dkworkqueue.h"

namespace statetest {

namespace {

// Members not set here keep whatever mac_info gives them by default; state is narrowed to unsigned
// char, so pass 0 to 255.
mac_info machine(const char* uuid, const char* name, int state, const char* ip, const char* lv1, const char* lv2,
                 int dayTotal)
{
    mac_info info;
    info.uuid = QString::fromLatin1(uuid);
    info.macName = QString::fromLatin1(name);
    info.state = static_cast<unsigned char>(state);
    info.ip = QString::fromLatin1(ip);
    info.lv1Name = QString::fromLatin1(lv1);
    info.lv2Name = QString::fromLatin1(lv2);
    info.dateTotal = dayTotal;
    return info;
}

user_info user(const char* account, const char* name, bool isAdmin, int permission, const char* lv1,
               const char* lv2)
{
    user_info info;
    info.account = QString::fromLatin1(account);
    info.name = QString::fromLatin1(name);
    info.password = QStringLiteral("pw");
    info.permissionValue = permission;
    info.isAdmin = isAdmin;
    info.lv1Name = QString::fromLatin1(lv1);
    info.lv2Name = QString::fromLatin1(lv2);
    // The group map repeats the two names as a single entry: user-1 gets WS-A mapped to a list
    // holding just A1.
    info.mapGroups.insert(info.lv1Name, QStringList{info.lv2Name});
    return info;
}

operator_user worker(const char* userName, const char* name, const char* lv1, const char* lv2)
{
    operator_user info;
    info.user = QString::fromLatin1(userName);
    info.name = QString::fromLatin1(name);
    info.password = QStringLiteral("op");
    info.lv1Name = QString::fromLatin1(lv1);
    info.lv2Name = QString::fromLatin1(lv2);
    return info;
}

} // namespace

QStringList groupOrder()
{
    return {QStringLiteral("WS-A"), QStringLiteral("WS-B")};
}

// A QMap iterates by key, so the level-1 order travels separately in groupOrder(); both must name
// the same groups.
QMap<QString, QStringList> groupLists()
{
    return {{QStringLiteral("WS-A"), {QStringLiteral("A1"), QStringLiteral("A2")}},
            {QStringLiteral("WS-B"), {QStringLiteral("B1")}}};
}

MacInfoList machineList()
{
    return {machine("mac-1", "Cutter 1", 1, "10.0.0.1", "WS-A", "A1", 11),
            machine("mac-2", "Cutter 2", 0, "10.0.0.2", "WS-A", "A1", 0),
            machine("mac-3", "Cutter 3", 2, "10.0.0.3", "WS-A", "A1", 33),
            machine("mac-4", "Press 4", 3, "10.0.0.4", "WS-A", "A2", 4),
            machine("mac-5", "Press 5", 0, "", "WS-A", "A2", 0),
            machine("mac-6", "Lathe 6", 1, "10.0.0.6", "WS-B", "B1", 66)};
}

UserInfoList userList()
{
    return {user("user-1", "Anna", true, 0, "WS-A", "A1"), user("user-2", "Ben", false, 0, "WS-A", "A2"),
            user("user-3", "Chen", false, 12, "WS-B", "B1")};
}

QStringList operatorOrder()
{
    return {QStringLiteral("op-1"), QStringLiteral("op-2")};
}

// Each key must equal the user name inside its record and appear in operatorOrder().
QMap<QString, operator_user> operatorList()
{
    return {{QStringLiteral("op-1"), worker("op-1", "Dora", "WS-A", "A1")},
            {QStringLiteral("op-2"), worker("op-2", "Emil", "WS-B", "B1")}};
}

void load(QDealCenter& center)
{
    // The user list is taken only while a network client exists.
    if (!center.hasClient())
        QMetaObject::invokeMethod(&center, "start", Qt::QueuedConnection);
    // The wait keeps this thread's events running. A timeout marks the test failed but does not
    // stop the load.
    EXPECT_TRUE(QTest::qWaitFor([&] { return center.hasClient(); }, 5000)) << "the dispatcher made no client";

    // Record work left by an earlier session (a late list or push) would
    // run after the clear, or hold the lists below back behind it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return center.recordWork()->isIdle(); }, 5000)) << "record work never ended";
    center.contentClear();
    // The dispatcher outlives each test: a panel width a test set would give
    // the next one another grid of tiles.
    center.macTableModel.panelWidth = 0;
    // Selection kinds would also carry over from the previous test, so all six tree models are
    // reset.
    for (DKTreeItemModel* model : {&center.macModel, &center.userModel, &center.operatorModel, &center.selMacModel,
                                   &center.selUserModel, &center.selOperatorModel})
        model->selectKind = DKTreeItemModel::SelectNotSet;
    center.addNewGroupResult(groupOrder(), groupLists());
    center.addMacInfos(machineList());
    center.addUserInfos(userList());
    center.addOperatorInfos(operatorOrder(), operatorList());
    // The add calls may leave their work queued, so a test may read the records only after this
    // wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return center.recordWork()->isIdle(); }, 5000)) << "the lists were not applied";
}

void StateFixture::SetUp()
{
    m_center = QDealCenter::instance();
    load(*m_center);
}

// Only the records are cleared here; no logout is requested.
void StateFixture::TearDown()
{
    m_center->contentClear();
}

} // namespace statetest
