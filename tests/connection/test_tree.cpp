// The dispatcher's records and group trees: lists, pushes, moves, sorts,
// removals and the clearing at logout, on the two-workshop fixture.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDate>
#include <QSignalSpy>
#include <QThread>
#include <QLocale>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "dealcenter_testing.h"
#include "no_thread_room.h"
#include "qdealcenter_tree_p.h"
#include "state_fixture.h"

using statetest::StateFixture;

namespace {

// The node at "L1", "L1/L2" or "L1/L2/key" of a tree, or null.
DKTreeItem* node(const DKTreeItemModel& model, const QString& path)
{
    // The walk starts at the root and takes one path component at a time. A level-1 name, a
    // level-2 name and an entry's uuid or account are all looked up the same way, by child().
    DKTreeItem* at = model.rootItem();
    for (const QString& key : path.split('/')) {
        // Once a step finds nothing, the pointer stays null for the rest of the path, so a path
        // through a missing group gives null instead of a crash.
        at = at ? at->child(key) : nullptr;
    }
    return at;
}

// "name (online/total)" of a group node, "-" when it is missing.
QString shown(const DKTreeItemModel& model, const QString& path)
{
    // The text is asked of the model under DisplayRole, so the tests compare what a view would
    // draw, counts included, and not the counters behind it.
    const DKTreeItem* item = node(model, path);
    return item ? model.data(model.indexOf(item), Qt::DisplayRole).toString() : QStringLiteral("-");
}

// Keys of a group node's children in display order.
QStringList childKeys(const DKTreeItemModel& model, const QString& path)
{
    QStringList keys;
    // An empty path has to be caught here: splitting an empty string yields one empty key, so
    // node() would search the root for a child with an empty name instead of returning the root.
    const DKTreeItem* item = path.isEmpty() ? model.rootItem() : node(model, path);
    if (item)
        for (const DKTreeItem* child : item->children)
            keys.append(child->key());
    // A missing group and a group without children both give an empty list. Where the difference
    // matters, a test has to check node() against null as well.
    return keys;
}

// One expected row: the path as node() takes it and the text as shown() returns it, with "-"
// standing for a group that must not exist.
struct Shown {
    const char* path;
    const char* text;
};

void expectShown(const DKTreeItemModel& model, std::initializer_list<Shown> rows)
{
    // The rows are checked with EXPECT and labelled with their path, so one call reports all the
    // wrong groups of a tree instead of stopping at the first.
    for (const Shown& row : rows)
        EXPECT_EQ(shown(model, row.path), QString::fromUtf8(row.text)) << row.path;
}

// Makes a machine as the server would list it. The name is derived from the uuid, so "mac-9"
// becomes "Name of mac-9", which later tests compare against. The state is narrowed to the
// record's unsigned char, and 0 means offline.
mac_info machine(const char* uuid, int state, const char* lv1, const char* lv2)
{
    mac_info info;
    info.uuid = uuid;
    info.macName = QStringLiteral("Name of %1").arg(uuid);
    info.state = static_cast<unsigned char>(state);
    info.ip = "10.1.1.1";
    info.lv1Name = lv1;
    info.lv2Name = lv2;
    return info;
}

} // namespace

// Adds nothing to the fixture but a suite name. The tests read the two-workshop lists through
// center() without loading them first; those that loop over cases call statetest::load() again,
// because a case changes what the next one needs.
class TreeTest : public StateFixture
{
};

// Checks the starting point the other tests count from. In the machine trees, mac-1 to mac-3 are
// in WS-A/A1, mac-4 and mac-5 in WS-A/A2 and mac-6 in WS-B/B1, with mac-2 and mac-5 offline.
TEST_F(TreeTest, ListsBuildRecordsTreesAndTiles)
{
    QDealCenter& c = center();
    EXPECT_EQ(c.lv1Names, (QStringList{"WS-A", "WS-B"}));
    EXPECT_EQ(c.groupMap.value("WS-A")->lv2Order, (QStringList{"A1", "A2"}));
    EXPECT_EQ(c.getAllMacUuids(), (QStringList{"mac-1", "mac-2", "mac-3", "mac-4", "mac-5", "mac-6"}));
    EXPECT_EQ(c.userAccounts, (QStringList{"user-1", "user-2", "user-3"}));
    EXPECT_EQ(c.adminAccounts, (QStringList{"user-1"}));
    EXPECT_EQ(c.operatorUsers, (QStringList{"op-1", "op-2"}));
    EXPECT_EQ(c.operatorNameMap.value("Emil"), "op-2");

    // The three machine trees are separate models fed from the same lists, so they must agree. A
    // workshop shows the sum of its groups: A1 (2/3) and A2 (1/2) give WS-A (3/5).
    for (DKTreeItemModel* model : {&c.treeModel, &c.permissionTreeModel, &c.macModel}) {
        expectShown(*model, {{"WS-A", "WS-A (3/5)"}, {"WS-A/A1", "A1 (2/3)"}, {"WS-A/A2", "A2 (1/2)"},
                             {"WS-B", "WS-B (1/1)"}, {"WS-B/B1", "B1 (1/1)"}});
        EXPECT_EQ(childKeys(*model, "WS-A/A1"), (QStringList{"mac-1", "mac-2", "mac-3"}));
    }
    // Users are not logged in yet; operators never count as online.
    expectShown(c.userModel, {{"WS-A", "WS-A (0/2)"}, {"WS-A/A1", "A1 (0/1)"}, {"WS-B/B1", "B1 (0/1)"}});
    // Groups stand in the operator tree even when no operator is in them: A2 shows (0/0) instead
    // of being left out.
    expectShown(c.operatorModel, {{"WS-A", "WS-A (0/1)"}, {"WS-A/A2", "A2 (0/0)"}, {"WS-B/B1", "B1 (0/1)"}});
    // The picked tree is different: it has no group nodes at all until something is picked.
    EXPECT_EQ(childKeys(c.selMacModel, ""), QStringList());

    const DKTreeItem* mac5 = node(c.treeModel, "WS-A/A2/mac-5");
    ASSERT_NE(mac5, nullptr);
    EXPECT_EQ(mac5->entryKind, DKTreeItem::Machine);
    EXPECT_EQ(mac5->name, "Press 5");
    EXPECT_EQ(mac5->workState, 0);
    EXPECT_EQ(mac5->checkMark, 0);
    const DKTreeItem* anna = node(c.userModel, "WS-A/A1/user-1");
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->entryKind, DKTreeItem::User);
    EXPECT_TRUE(anna->isAdmin);

    // The tiles keep the order of the machine list, so index 3 is the fourth machine, mac-4. The
    // output total expected here is 11 + 33 + 4 + 66 = 114.
    EXPECT_EQ(c.macTableModel.macCount(), 6);
    EXPECT_EQ(c.macTableModel.outputTotal(), 11 + 33 + 4 + 66);
    EXPECT_EQ(c.macTableModel.macList.at(3)->uuid, "mac-4");
}

TEST_F(TreeTest, PermissionValuesOfListedAndAddedUsers)
{
    QDealCenter& c = center();
    // Every value stays as the server lists it, 0 included: it is what the
    // account gets at login, administrator or not.
    EXPECT_EQ(c.userMap.value("user-1")->permissionValue, 0);
    EXPECT_EQ(c.userMap.value("user-2")->permissionValue, 0);
    EXPECT_EQ(c.userMap.value("user-3")->permissionValue, 12);

    // The bridge is made before the first add, because the number of busy-dialog closings at the
    // end is counted over all four addUserResult calls.
    dealtest::RecordingBridge bridge;
    QSignalSpy added(&c, &QDealCenter::sAddClient);
    struct Case {
        const char* account;
        bool isAdmin;
        int sent;
        int stored;
    };
    // An added account keeps the value the server's record carries.
    const Case cases[] = {{"new-admin", true, 0, 0}, {"new-admin-2", true, 255, 255}, {"new-user", false, 60, 60}};
    for (const Case& k : cases) {
        user_info info;
        info.account = k.account;
        info.name = k.account;
        info.isAdmin = k.isAdmin;
        info.permissionValue = k.sent;
        info.lv1Name = "WS-B";
        info.lv2Name = "B1";
        // The result method is called directly, so it has done its work when it returns and the
        // maps and the tree can be read on the next line.
        c.addUserResult(info);
        ASSERT_TRUE(c.userMap.contains(k.account));
        EXPECT_EQ(c.userMap.value(k.account)->permissionValue, k.stored) << k.account;
        EXPECT_EQ(c.userMap.value(k.account)->initialPermissionValue, k.stored) << k.account;
        const DKTreeItem* entry = node(c.userModel, QStringLiteral("WS-B/B1/%1").arg(k.account));
        ASSERT_NE(entry, nullptr);
        // The new entry has work state 1 although it is not counted as online. Its isAdmin flag is
        // expected to be false in all three cases; that an account is an administrator is read
        // from adminAccounts below.
        EXPECT_EQ(entry->workState, 1);
        EXPECT_FALSE(entry->isAdmin);
    }
    // Counted in total, not online.
    EXPECT_EQ(shown(c.userModel, "WS-B/B1"), "B1 (0/4)");
    // One signal for each of the three added accounts. The list of administrators grows at its end
    // by the two accounts that carry the flag, while new-user stays out of it.
    EXPECT_EQ(added.size(), 3);
    EXPECT_EQ(c.adminAccounts, (QStringList{"user-1", "new-admin", "new-admin-2"}));

    // A known account only closes the busy dialog and reports.
    c.addUserResult(statetest::userList().at(1));
    // The fourth signal comes from the account that was already known. The group count stays at
    // one user, so the repeated add made no second entry.
    EXPECT_EQ(added.size(), 4);
    EXPECT_EQ(shown(c.userModel, "WS-A/A2"), "A2 (0/1)");
    // Adding the comparison's bool counts the matching calls. Four are expected, one for each
    // addUserResult, so an add that changes nothing still has to close the dialog.
    int ends = 0;
    for (const auto& call : bridge.calls())
        ends += call.what == "endProBar";
    EXPECT_EQ(ends, 4);
}

// A list that arrives again must fill gaps without overwriting. The machine fields, the group
// announcements and the tree structure are checked separately, since each could go wrong without
// the others.
TEST_F(TreeTest, ListsAddOnlyWhatIsMissing)
{
    QDealCenter& c = center();
    // The tester is attached before the changes and watches the row notices as they come. In Fatal
    // mode a notice that does not fit the model's rows ends the test program at that point.
    QAbstractItemModelTester tester(&c.treeModel, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy groups(&c, &QDealCenter::sAddNewGroup);

    // A known machine keeps its name, state, ip, tile and entry.
    mac_info changed = statetest::machineList().at(0);
    // Name, state and ip all differ from the listed ones, so any field that was overwritten would
    // show in the comparisons below.
    changed.macName = "Changed";
    changed.state = 0;
    changed.ip = "10.9.9.9";
    // A level-1 name with no level-2 names creates nothing; a machine whose
    // level-2 node is missing stays out of the tree but its workshop counts it.
    c.addNewGroupResult({"WS-A", "WS-C"}, {{"WS-A", {"A1"}}, {"WS-C", {}}});
    c.addMacInfos({changed, machine("mac-7", 1, "WS-B", "B9")});

    // Nothing is announced yet: WS-A/A1 was known already, and WS-C has no level-2 name that could
    // be announced.
    EXPECT_EQ(groups.size(), 0);
    EXPECT_FALSE(c.groupMap.contains("WS-C"));
    EXPECT_EQ(node(c.treeModel, "WS-C"), nullptr);
    const mac_record* mac1 = c.macMap.value("mac-1");
    EXPECT_EQ(mac1->name, "Cutter 1");
    EXPECT_EQ(mac1->workState, 1);
    EXPECT_EQ(mac1->ip, "10.0.0.1");
    EXPECT_EQ(c.macTableModel.tile("mac-1")->macName, "Cutter 1");
    EXPECT_EQ(node(c.treeModel, "WS-A/A1/mac-1")->name, "Cutter 1");

    ASSERT_TRUE(c.macMap.contains("mac-7"));
    EXPECT_EQ(node(c.treeModel, "WS-B/B9"), nullptr);
    // WS-B was at (1/1). The new machine mac-7 is listed with state 1, yet without a level-2 node
    // only the total grows, which gives (1/2).
    for (DKTreeItemModel* model : {&c.treeModel, &c.permissionTreeModel, &c.macModel})
        EXPECT_EQ(shown(*model, "WS-B"), "WS-B (1/2)");
    // The tile does not depend on the tree: mac-7 gets one although it has no entry in any group.
    EXPECT_NE(c.macTableModel.tile("mac-7"), nullptr);

    // A new level-2 group is announced once and shows in all five trees.
    c.addNewGroupResult({"WS-B"}, {{"WS-B", {"B1", "B2"}}});
    c.addNewGroupResult({"WS-B"}, {{"WS-B", {"B1", "B2"}}});
    // The second, identical call must add nothing. The size is asserted before the first signal is
    // read, as at(0) on an empty list would end the program.
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups.at(0), (QVariantList{"WS-B", "B2", false}));
    for (DKTreeItemModel* model : {&c.treeModel, &c.permissionTreeModel, &c.macModel, &c.userModel, &c.operatorModel})
        EXPECT_EQ(childKeys(*model, "WS-B"), (QStringList{"B1", "B2"}));
}

// Pushes a series of states for mac-3 and checks for each whether it counts as a change. An empty
// name or ip in a push means that it carries none, so the kept value stays and the empty text
// alone is no change.
TEST_F(TreeTest, StatePushesPatchOnlyRealChanges)
{
    QDealCenter& c = center();
    QSignalSpy states(&c, &QDealCenter::sUpdateMacState);
    QSignalSpy views(&c, &QDealCenter::sUpdateView);
    // The expected fields describe the situation after the push: whether both signals came, the
    // text of group A1, and the name in the record, the tile and the signal.
    struct Case {
        const char* what;
        int state;
        const char* name;
        const char* ip;
        bool emits;
        const char* a1;
        const char* shownName; // where the push carries no name: the one kept
    };
    // The order of the cases matters, as each builds on what the one before left. "offline" takes
    // A1 from (2/3) to (1/3); "renamed" then repeats state 0, so its signal is due to the name
    // alone; the last case returns with state 3, which counts as online, and A1 is at (2/3) again.
    const Case cases[] = {
        {"repeat", 2, "Cutter 3", "10.0.0.3", false, "A1 (2/3)", "Cutter 3"},
        {"empty ip", 2, "Cutter 3", "", false, "A1 (2/3)", "Cutter 3"},
        {"offline", 0, "Cutter 3", "", true, "A1 (1/3)", "Cutter 3"},
        {"renamed", 0, "Cutter 3b", "", true, "A1 (1/3)", "Cutter 3b"},
        {"new ip", 0, "Cutter 3b", "10.0.0.33", true, "A1 (1/3)", "Cutter 3b"},
        {"no name, nothing new", 0, "", "", false, "A1 (1/3)", "Cutter 3b"},
        {"abnormal, no name", 3, "", "10.0.0.33", true, "A1 (2/3)", "Cutter 3b"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Both spies are emptied before each push, so the sizes below belong to this push and not
        // to the sum of all.
        states.clear();
        views.clear();
        c.macStateResult("mac-3", k.name, k.state, k.ip);
        EXPECT_EQ(states.size(), k.emits ? 1 : 0);
        EXPECT_EQ(views.size(), k.emits ? 1 : 0);
        // The check for an empty spy keeps last() off an empty list when the expected signal did
        // not come; the size comparison above has reported that already.
        if (k.emits && !states.isEmpty()) {
            EXPECT_EQ(states.last().at(2).toString(), k.shownName);
        }
        EXPECT_EQ(shown(c.treeModel, "WS-A/A1"), k.a1);
        EXPECT_EQ(c.macTableModel.tile("mac-3")->workState, k.state);
        EXPECT_EQ(c.macTableModel.tile("mac-3")->macName, k.shownName);
        EXPECT_EQ(c.macMap.value("mac-3")->name, k.shownName);
    }
    // After the loop the spy still holds the signal of the last case. That push carried no name,
    // and the signal is expected to fill in the kept one, "Cutter 3b".
    EXPECT_EQ(states.isEmpty() ? QVariantList() : states.last(),
              (QVariantList{"mac-3", 3, "Cutter 3b", "10.0.0.33"}));
    // The permission tree has entries of its own, so name, address and state must have been
    // written there too. WS-A is back at (3/5) because mac-3 went offline and came back.
    const DKTreeItem* entry = node(c.permissionTreeModel, "WS-A/A1/mac-3");
    EXPECT_EQ(entry->name, "Cutter 3b");
    EXPECT_EQ(entry->ipAddr, "10.0.0.33");
    EXPECT_EQ(entry->workState, 3);
    EXPECT_EQ(shown(c.macModel, "WS-A"), "WS-A (3/5)");

    // An unknown uuid changes nothing at all.
    states.clear();
    // A push does not create a machine: no signal, and the number of tiles stays at six.
    c.macStateResult("mac-x", "X", 1, "1.2.3.4");
    EXPECT_TRUE(states.isEmpty());
    EXPECT_EQ(c.macTableModel.macCount(), 6);
}

TEST_F(TreeTest, OfflineMachineLeavesThePickedTreeOnlyInOnlineOnlyMode)
{
    QDealCenter& c = center();
    for (const char* uuid : {"mac-1", "mac-6"})
        c.dlgSelectItem(0, uuid);
    // The mark is set by hand so that both modes can be told apart by it: it must survive the
    // first offline push and be taken back by the second.
    node(c.macModel, "WS-B/B1/mac-6")->checkMark = 1;
    // The first argument chooses the kind of items: 0 stands for machines here, and the operator
    // tests below pass 2.
    ASSERT_EQ(c.getSelectedItems(0), (QStringList{"mac-1", "mac-6"}));

    // All items: an offline machine stays picked.
    c.selMacModel.selectKind = DKTreeItemModel::SelectAllItems;
    // The mode is kept in each model separately, so it is set in the tree to pick from and in the
    // tree of picked items alike.
    c.macModel.selectKind = DKTreeItemModel::SelectAllItems;
    c.macStateResult("mac-6", "Lathe 6", 0, "");
    EXPECT_EQ(c.getSelectedItems(0), (QStringList{"mac-1", "mac-6"}));
    // The machine stays picked but its state is followed: the picked tree's count falls from (1/1)
    // to (0/1).
    EXPECT_EQ(shown(c.selMacModel, "WS-B"), "WS-B (0/1)");
    EXPECT_EQ(node(c.macModel, "WS-B/B1/mac-6")->checkMark, 1);

    // Online only: it goes, and its emptied groups with it.
    c.macStateResult("mac-6", "Lathe 6", 1, "");
    c.selMacModel.selectKind = DKTreeItemModel::SelectOnlineOnly;
    c.macModel.selectKind = DKTreeItemModel::SelectOnlineOnly;
    QAbstractItemModelTester tester(&c.selMacModel, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // This push has an effect because mac-6 was brought online again just above. Without that step
    // it would repeat state 0 and be dropped as no change, whatever the mode.
    c.macStateResult("mac-6", "Lathe 6", 0, "");
    EXPECT_EQ(c.getSelectedItems(0), (QStringList{"mac-1"}));
    EXPECT_EQ(childKeys(c.selMacModel, ""), (QStringList{"WS-A"}));
    EXPECT_EQ(node(c.macModel, "WS-B/B1/mac-6")->checkMark, 0);
    // The picked tree counts its own entries and not the machines of the real group, so A1 shows
    // (1/1) here while the full trees show (2/3).
    EXPECT_EQ(shown(c.selMacModel, "WS-A/A1"), "A1 (1/1)");
}

// The rows a tree's dataChanged notices covered, as "parent:first-last".
struct NoticeLog {
    // The notices in the order they came, for example "A1:0-1" for rows 0 to 1 below group A1. The
    // order is part of what the tests compare.
    QStringList notices;
    // Kept because the connection has no receiver object that would end it; the destructor has to.
    QMetaObject::Connection link;
    NoticeLog(DKTreeItemModel& model)
    {
        // The lambda holds this log's address and a reference to the model. The log must therefore
        // stay where it was made, and the model must outlive it.
        link = QObject::connect(&model, &QAbstractItemModel::dataChanged, [this, &model](const QModelIndex& a,
                                                                                        const QModelIndex& b) {
            // For a level-1 row the parent index is invalid, and itemFromIndex() is expected to
            // answer with the root item, not null, as the result is used unchecked. Such rows are
            // written as "root:0-1".
            const DKTreeItem* parent = model.itemFromIndex(a.parent());
            notices.append(QStringLiteral("%1:%2-%3").arg(parent->type == DKTreeItem::Root ? "root" : parent->key())
                               .arg(a.row()).arg(b.row()));
        });
    }
    // The models live on in the dispatcher after the test, so without this a later change would
    // call the lambda with the address of a log that is gone.
    ~NoticeLog() { QObject::disconnect(link); }
};

// A run of pushes ends with the records, trees and tiles that the same
// pushes one by one leave; the trees tell each touched group's rows once and
// the tiles once, at the end; the signals of each push come as it is taken.
TEST_F(TreeTest, ARunOfPushesTellsEachTouchedRowRangeOnceAtItsEnd)
{
    // The picked tree gets a tester as well, though nothing is picked, because the same pushes are
    // offered to it too.
    QDealCenter& c = center();
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (DKTreeItemModel* model : {&c.treeModel, &c.permissionTreeModel, &c.macModel, &c.selMacModel})
        testers.emplace_back(new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal));
    QSignalSpy states(&c, &QDealCenter::sUpdateMacState);
    QSignalSpy views(&c, &QDealCenter::sUpdateView);
    QSignalSpy tiles(&c.macTableModel, &QAbstractItemModel::dataChanged);
    NoticeLog tree(c.treeModel);
    NoticeLog perm(c.permissionTreeModel);

    // From here the models hold their row notices back. Starting from A1 (2/3), A2 (1/2) and B1
    // (1/1), the pushes lead to A1 (3/3), A2 (0/2) and B1 (0/1). WS-A gains mac-2 and loses mac-4,
    // so it stays at (3/5).
    c.beginMacStateBatch();
    c.macStateResult("mac-1", "Cutter 1", 3, "");   // A1 row 0, stays online
    c.macStateResult("mac-2", "Name of mac-2", 2, ""); // A1 row 1, comes online
    c.macStateResult("mac-4", "Name of mac-4", 0, ""); // A2 row 0, goes offline
    c.macStateResult("mac-6", "Name of mac-6", 0, ""); // B1 row 0, goes offline
    c.macStateResult("mac-1", "Cutter 1", 3, "");   // a repeat: no change
    c.macStateResult("nobody", "X", 1, "");         // unknown: nothing
    // Six pushes give four signals: the repeated one for mac-1 and the one for an unknown uuid
    // give none.
    EXPECT_EQ(states.size(), 4);
    EXPECT_EQ(views.size(), 4);
    // Only the notices wait, not the data. The tile of mac-4 already has its new state while the
    // views have not been told of it, so a receiver that reads records or tiles during the run
    // sees current values.
    EXPECT_TRUE(tree.notices.isEmpty());
    EXPECT_TRUE(tiles.isEmpty());
    EXPECT_EQ(c.macTableModel.tile("mac-4")->workState, 0);
    c.endMacStateBatch();

    // The deepest rows come first. mac-1 and mac-2 are rows 0 and 1 of A1 and share one notice;
    // then come the groups whose counts changed, A1 and A2 as "WS-A:0-1" and B1 as "WS-B:0-0"; the
    // two workshops come last as "root:0-1".
    const QStringList expected{"A1:0-1", "A2:0-0", "B1:0-0", "WS-A:0-1", "WS-B:0-0", "root:0-1"};
    EXPECT_EQ(tree.notices, expected);
    EXPECT_EQ(perm.notices, expected);
    ASSERT_EQ(tiles.size(), 1); // one box over the changed cells: 0..5 in a row of six
    EXPECT_EQ(tiles.at(0).at(0).toModelIndex(), c.macTableModel.index(0, 0));
    EXPECT_EQ(tiles.at(0).at(1).toModelIndex(), c.macTableModel.index(0, 5));
    // The comparison takes the first three arguments and leaves out the address, since this push
    // carried none.
    EXPECT_EQ(states.at(0).mid(0, 3), (QVariantList{"mac-1", 3, "Cutter 1"}));
    for (DKTreeItemModel* model : {&c.treeModel, &c.permissionTreeModel, &c.macModel}) {
        expectShown(*model, {{"WS-A", "WS-A (3/5)"}, {"WS-A/A1", "A1 (3/3)"}, {"WS-A/A2", "A2 (0/2)"},
                             {"WS-B", "WS-B (0/1)"}, {"WS-B/B1", "B1 (0/1)"}});
        EXPECT_EQ(node(*model, "WS-A/A1/mac-1")->name, "Cutter 1");
        EXPECT_EQ(node(*model, "WS-A/A1/mac-2")->workState, 2);
    }
    EXPECT_EQ(c.macMap.value("mac-1")->name, "Cutter 1");
    EXPECT_EQ(c.macTableModel.tile("mac-1")->macName, "Cutter 1");

    // Outside a run a push still tells its rows at once, one each.
    tree.notices.clear();
    // mac-5 is row 1 of A2, A2 is row 1 of WS-A and WS-A is row 0 of the root, so one push gives
    // three notices. Coming online, it raises WS-A from (3/5) to (4/5).
    c.macStateResult("mac-5", "Name of mac-5", 1, "");
    EXPECT_EQ(tree.notices, (QStringList{"A2:1-1", "WS-A:1-1", "root:0-0"}));
    EXPECT_EQ(shown(c.treeModel, "WS-A"), "WS-A (4/5)");
}

// What receivers or the online-only pick do inside a run: rows and records
// freed meanwhile are not touched afterwards, and the counts still end right.
TEST_F(TreeTest, ARunOfPushesSurvivesRowsAndRecordsGoingMidway)
{
    // Checks that a run does not hold on to items or records until its end: both a deletion by a
    // receiver and the removal from the picked tree free rows that earlier pushes of the same run
    // had touched.
    QDealCenter& c = center();
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (DKTreeItemModel* model : {&c.treeModel, &c.permissionTreeModel, &c.macModel, &c.selMacModel})
        testers.emplace_back(new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal));
    for (const char* uuid : {"mac-1", "mac-6"})
        c.dlgSelectItem(0, uuid);
    // In this mode a picked machine that goes offline is taken out of the picked tree, so pushes
    // within the run remove rows as well as change them.
    c.selMacModel.selectKind = DKTreeItemModel::SelectOnlineOnly;

    // A receiver deletes mac-3 when mac-2's push arrives, after mac-3 and
    // mac-1 were taken.
    QObject receiver;
    // The receiver lives on this thread, so the lambda runs inside the push for mac-2, before that
    // call returns. As the context object it also ends the connection when the test is over; the
    // dispatcher is shared by all tests.
    QObject::connect(&c, &QDealCenter::sUpdateMacState, &receiver, [&](const QString& uuid) {
        if (uuid == "mac-2")
            c.deleteMac("WS-A", "A1", "mac-3");
    });
    NoticeLog tree(c.treeModel);
    c.beginMacStateBatch();
    c.macStateResult("mac-3", "Name of mac-3", 3, "");
    c.macStateResult("mac-1", "Name of mac-1", 0, "");
    c.macStateResult("mac-6", "Name of mac-6", 0, ""); // leaves the picked tree
    c.macStateResult("mac-2", "Name of mac-2", 1, "");
    c.macStateResult("mac-3", "Name of mac-3", 1, ""); // gone by now
    c.macStateResult("mac-4", "Name of mac-4", 0, "");
    c.endMacStateBatch();

    EXPECT_EQ(c.macMap.value("mac-3"), nullptr);
    EXPECT_EQ(c.macTableModel.tile("mac-3"), nullptr);
    // Both picked machines, mac-1 and mac-6, were pushed offline, so nothing stays picked and the
    // emptied groups are gone too.
    EXPECT_EQ(c.getSelectedItems(0), (QStringList{}));
    EXPECT_EQ(childKeys(c.selMacModel, ""), (QStringList{}));
    for (DKTreeItemModel* model : {&c.treeModel, &c.permissionTreeModel, &c.macModel}) {
        EXPECT_EQ(childKeys(*model, "WS-A/A1"), (QStringList{"mac-1", "mac-2"}));
        // What is left is mac-1 (0), mac-2 (1), mac-4 (0) and mac-5 (0): one online of four in
        // WS-A. The push that made mac-3 abnormal must leave no trace in the counts.
        expectShown(*model, {{"WS-A", "WS-A (1/4)"}, {"WS-A/A1", "A1 (1/2)"}, {"WS-A/A2", "A2 (0/2)"},
                             {"WS-B", "WS-B (0/1)"}});
    }
    // The exact ranges are not compared here, as a deletion in the middle of the run moves the
    // rows. That some notice came at all is enough, since the testers watch its form.
    EXPECT_FALSE(tree.notices.isEmpty());
}

// A receiver of the state signal may delete the very machine it is told
// about; the receivers after it still get the address the push announced,
// not the text of a freed record.
TEST_F(TreeTest, ReceiversAfterOneThatDeletesThePushedMachineStillGetItsAddress)
{
    QDealCenter& c = center();
    QObject receiver;
    // Qt calls the receivers of a signal in the order they were connected. This one has to be
    // connected first, so that the record is gone when the next one is called.
    QObject::connect(&c, &QDealCenter::sUpdateMacState, &receiver, [&](const QString& uuid) {
        if (uuid == "mac-1")
            c.deleteMac("WS-A", "A1", "mac-1");
    });
    QStringList ips;
    // Copies the address while the signal is being delivered, which is the moment at which the
    // record it came from has already been freed.
    QObject::connect(&c, &QDealCenter::sUpdateMacState, &receiver,
                     [&](const QString&, int, const QString&, const QString& ip) { ips.append(ip); });

    // The push carries no address, so the one announced is the record's own. It has to be copied
    // before the signal goes out, or the second receiver would read the text of a deleted record.
    c.macStateResult("mac-1", "Cutter 1", 3, "");

    EXPECT_EQ(c.macMap.value("mac-1"), nullptr);
    EXPECT_EQ(ips, QStringList{"10.0.0.1"});
}

// A receiver may delete the machine a push tells of, from the state signal
// or from the view signal that follows it; the rest of the push then
// leaves the freed record alone and finds no tile for the machine.
TEST_F(TreeTest, APushOutlivesItsMachineDeletedByAReceiver)
{
    for (const bool fromView : {false, true}) {
        SCOPED_TRACE(fromView ? "view signal" : "state signal");
        QDealCenter& c = center();
        // Loading again brings mac-1 back for the second round, after the first one deleted it,
        // and sets its state so that the push below is a change again.
        statetest::load(c);
        QObject receiver;
        // Set before the deletion starts, so that a signal raised while the machine is being
        // deleted cannot start the deletion a second time.
        bool dropped = false;
        const auto drop = [&] {
            if (!dropped) {
                dropped = true;
                c.deleteMac("WS-A", "A1", "mac-1");
            }
        };
        if (fromView)
            QObject::connect(&c, &QDealCenter::sUpdateView, &receiver, drop);
        else
            QObject::connect(&c, &QDealCenter::sUpdateMacState, &receiver, drop);

        // The state has to differ from the listed one. A repeated state sends no signal, and then
        // nothing would be deleted and the test would check nothing.
        c.macStateResult("mac-1", "Cutter 1", 3, "");

        EXPECT_TRUE(dropped);
        EXPECT_EQ(c.macMap.value("mac-1"), nullptr);
        EXPECT_EQ(c.macTableModel.tile("mac-1"), nullptr);
        EXPECT_EQ(node(c.treeModel, "WS-A/A1/mac-1"), nullptr);
    }
}

// A push remembers where it found a machine's entries and tile. Whatever
// changes before the next push for the machine, that push lands where a
// search by its uuid and its record's group would put it, and nowhere else.
TEST_F(TreeTest, APushAfterTreesTilesOrRecordsChangedLandsWhereASearchWould)
{
    using Trees = std::initializer_list<DKTreeItemModel*>;
    // A case is a change made between two pushes and a check after the second. The functions get
    // the dispatcher as an argument and capture nothing, so they can be used anew in each round.
    struct Case {
        const char* what;
        std::function<void(QDealCenter&)> change;
        std::function<void(QDealCenter&)> check;
    };
    // The first push sets state 3 and the second state 2. In the checks, 3 therefore means that
    // the second push did not reach an entry, and 2 that it did.
    const Case cases[] = {
        {"machine moved: the picked tree keeps its entry in the old group, untouched",
         [](QDealCenter& c) { c.moveMacToGroupResult(true, {"mac-1"}, "WS-B", "B1"); },
         [](QDealCenter& c) {
             // Moving a machine does not move it in the picked tree. The second push looks for it
             // there under the record's new group, WS-B/B1, finds nothing and leaves the entry in
             // the old group at 3.
             EXPECT_EQ(node(c.selMacModel, "WS-A/A1/mac-1")->workState, 3);
             for (DKTreeItemModel* model : Trees{&c.treeModel, &c.permissionTreeModel, &c.macModel})
                 EXPECT_EQ(node(*model, "WS-B/B1/mac-1")->workState, 2);
         }},
        {"record replaced under its uuid by one of another group: no entry is its entry",
         [](QDealCenter& c) {
             // The copy has to be made before the original is deleted. The new record may be given
             // the freed one's address, so comparing addresses cannot show that the record was
             // replaced.
             mac_record moved = *c.macMap.value("mac-1");
             delete c.macMap.take("mac-1");
             moved.lv1Name = "WS-B";
             moved.lv2Name = "B1";
             c.macMap.insert("mac-1", new mac_record(moved));
         },
         [](QDealCenter& c) {
             EXPECT_EQ(c.macMap.value("mac-1")->lv2Name, "B1");
             EXPECT_EQ(c.macMap.value("mac-1")->workState, 2);
             // The entries still stand in WS-A/A1 while the record now names WS-B/B1, so a search
             // by the record's group finds none and they keep state 3. The tile is found by its
             // uuid alone and gets state 2.
             for (DKTreeItemModel* model : Trees{&c.treeModel, &c.permissionTreeModel, &c.macModel, &c.selMacModel})
                 EXPECT_EQ(node(*model, "WS-A/A1/mac-1")->workState, 3);
             EXPECT_EQ(c.macTableModel.tile("mac-1")->workState, 2);
         }},
        {"tile freed and made again",
         [](QDealCenter& c) {
             // After this the tile has the same uuid but is a new object, so a remembered pointer
             // to the first one must not be used by the second push.
             c.macTableModel.removeTile("mac-1");
             c.macTableModel.addTile("mac-1", "Cutter 1", 0, 0);
         },
         [](QDealCenter& c) { EXPECT_EQ(c.macTableModel.tile("mac-1")->workState, 2); }},
        {"another entry took the uuid in its group",
         [](QDealCenter& c) {
             // Puts a second entry with the same uuid into the group, behind the existing ones. A
             // search by key now answers with this one, so the place remembered by the first push
             // no longer matches.
             DKTreeItem* lv2 = node(c.treeModel, "WS-A/A1");
             auto* twin = new DKTreeItem(lv2);
             twin->type = DKTreeItem::Entry;
             twin->unique = "mac-1";
             c.treeModel.appendNode(lv2, twin);
         },
         [](QDealCenter& c) {
             // The first child is the original entry of mac-1, which keeps state 3. The last is
             // the twin, which the second push has to find and set to 2.
             const QList<DKTreeItem*> group = node(c.treeModel, "WS-A/A1")->children;
             EXPECT_EQ(group.at(0)->workState, 3);
             EXPECT_EQ(group.last()->workState, 2);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        QDealCenter& c = center();
        statetest::load(c);
        // mac-1 is picked before the first push, so that push finds an entry in the picked tree as
        // well and there is a place in each machine tree that can go out of date.
        c.dlgSelectItem(0, "mac-1");
        c.macStateResult("mac-1", "Cutter 1", 3, "");
        k.change(c);
        c.macStateResult("mac-1", "Cutter 1", 2, "");
        k.check(c);
    }
}

// A move takes the machine out of two counters, group and workshop, and adds it to two others.
// Both numbers of each are checked, because an online machine has to carry its online count along.
TEST_F(TreeTest, MovingAnOnlineMachineCarriesItsCounts)
{
    QDealCenter& c = center();
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (DKTreeItemModel* model : {&c.treeModel, &c.permissionTreeModel, &c.macModel})
        testers.emplace_back(new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal));
    QSignalSpy moved(&c, &QDealCenter::sMoveMacToGroupResult);

    // mac-1 is online, so A1 goes from (2/3) to (1/2) and B1 from (1/1) to (2/2). It is placed
    // behind mac-6, at the end of its new group.
    c.moveMacToGroupResult(true, {"mac-1"}, "WS-B", "B1");
    for (DKTreeItemModel* model : {&c.treeModel, &c.permissionTreeModel, &c.macModel}) {
        expectShown(*model, {{"WS-A", "WS-A (2/4)"}, {"WS-A/A1", "A1 (1/2)"}, {"WS-B", "WS-B (2/2)"},
                             {"WS-B/B1", "B1 (2/2)"}});
        EXPECT_EQ(childKeys(*model, "WS-B/B1"), (QStringList{"mac-6", "mac-1"}));
    }
    const mac_record* mac = c.macMap.value("mac-1");
    EXPECT_EQ(mac->lv1Name, "WS-B");
    EXPECT_EQ(mac->lv2Name, "B1");
    // The group records keep uuid lists of their own besides the trees. They must name the same
    // machines in the same order, since a later rebuild of the rows goes by them.
    EXPECT_EQ(c.groupMap.value("WS-A")->lv2Groups.value("A1")->macUuids, (QStringList{"mac-2", "mac-3"}));
    EXPECT_EQ(c.groupMap.value("WS-B")->lv2Groups.value("B1")->macUuids, (QStringList{"mac-6", "mac-1"}));

    // An offline machine moves only the totals; a refused or unknown
    // destination moves nothing but is still reported.
    c.moveMacToGroupResult(true, {"mac-5"}, "WS-A", "A1");
    // mac-5 is offline: A1 goes from (1/2) to (1/3) and A2 from (1/2) to (1/1), with the online
    // numbers unchanged.
    EXPECT_EQ(shown(c.treeModel, "WS-A/A1"), "A1 (1/3)");
    EXPECT_EQ(shown(c.treeModel, "WS-A/A2"), "A2 (1/1)");
    c.moveMacToGroupResult(false, {"mac-2"}, "WS-B", "B1");
    c.moveMacToGroupResult(true, {"mac-2"}, "WS-B", "nowhere");
    EXPECT_EQ(c.macMap.value("mac-2")->lv2Name, "A1");
    // Four calls, four signals, counting the refused move and the one to a group that does not
    // exist.
    EXPECT_EQ(moved.size(), 4);
}

TEST_F(TreeTest, MovingUsersAndOperators)
{
    QDealCenter& c = center();
    dealtest::RecordingBridge bridge;
    // user-2 leaves A2 for B1, is placed behind user-3 and takes one from the total of WS-A, which
    // drops from (0/2) to (0/1).
    c.moveUserToGroupResult(true, {"user-2"}, "WS-B", "B1");
    EXPECT_EQ(childKeys(c.userModel, "WS-B/B1"), (QStringList{"user-3", "user-2"}));
    EXPECT_EQ(shown(c.userModel, "WS-A"), "WS-A (0/1)");
    EXPECT_EQ(c.userMap.value("user-2")->lv2Name, "B1");

    c.moveUserToGroupResult(true, {"user-1"}, "WS-B", "nowhere");
    EXPECT_EQ(c.userMap.value("user-1")->lv2Name, "A1");
    const QList<dealtest::RecordingBridge::Call> calls = bridge.calls();
    // Asserted before last() is called, which needs at least one recorded call.
    ASSERT_FALSE(calls.isEmpty());
    // The move was answered with true but names an unknown group, so it is shown to the user as
    // failed. Title, message and button have to match these texts exactly.
    EXPECT_EQ(calls.last().texts, (QStringList{"提示", "用户移至其他分组失败。", "确定"}));

    // Operators also move in the picked tree.
    c.dlgSelectItem(2, "op-1");
    c.moveOperatorToGroupResult(true, {"op-1"}, "WS-B", "B1");
    EXPECT_EQ(childKeys(c.operatorModel, "WS-B/B1"), (QStringList{"op-2", "op-1"}));
    EXPECT_EQ(c.getSelectedItems(2), QStringList{"op-1"});
    EXPECT_EQ(c.operatorMap.value("op-1")->lv1Name, "WS-B");
}

// A user added one by one is drawn as on-line but was never counted as
// such; moving or deleting it must not take an online count it never gave.
TEST_F(TreeTest, AddedUserLeavesOnlineCountsAsTheyWereWhenMovedOrDeleted)
{
    QDealCenter& c = center();
    dealtest::RecordingBridge bridge;
    user_info info;
    info.account = "walk-in";
    info.name = "Walk In";
    info.lv1Name = "WS-B";
    info.lv2Name = "B1";
    c.addUserResult(info);
    // The total rises from one to two while the online number stays 0, although the entry itself
    // has work state 1.
    ASSERT_EQ(shown(c.userModel, "WS-B/B1"), "B1 (0/2)");

    // If the move went by the entry's work state, it would take one from an online count of 0 in
    // B1 and add one in A2. Only the totals may change: B1 from 2 to 1, A2 from 1 to 2.
    c.moveUserToGroupResult(true, {"walk-in"}, "WS-A", "A2");
    expectShown(c.userModel,
                {{"WS-B", "WS-B (0/1)"}, {"WS-B/B1", "B1 (0/1)"}, {"WS-A", "WS-A (0/3)"}, {"WS-A/A2", "A2 (0/2)"}});

    // The same holds for the removal: A2 goes back from (0/2) to (0/1), and no online count falls
    // below 0.
    c.removeUserResult(true, {"walk-in"});
    expectShown(c.userModel, {{"WS-A", "WS-A (0/2)"}, {"WS-A/A2", "A2 (0/1)"}});
}

TEST_F(TreeTest, SortingLevelTwoGroups)
{
    QDealCenter& c = center();
    c.addNewGroupResult({"WS-A"}, {{"WS-A", {"A3"}}}); // X, Y, Z = A1, A2, A3
    // An online machine in the new group makes the counts of the three groups differ, so counts
    // that end up at the wrong group after a sort would show. WS-A is now at (4/6).
    c.addMacInfos({machine("mac-8", 2, "WS-A", "A3")});
    QSignalSpy sorted(&c, &QDealCenter::sSortGroupResult);
    QSignalSpy views(&c, &QDealCenter::sUpdateView);
    QSignalSpy resets(&c.treeModel, &QAbstractItemModel::modelReset);
    // The pointer is used across all the sorts below, so a sort has to change the group's record
    // in place and must not replace it.
    const lv1_group* ws = c.groupMap.value("WS-A");

    // Another length: only the wish is stored.
    c.sortGroupResult("WS-A", {"A3", "A1"});
    // Two names for three groups cannot be an order of them. The names are kept in sortedLv2Names,
    // while lv2Order, which the rows follow, stays as it is.
    EXPECT_EQ(ws->sortedLv2Names, (QStringList{"A3", "A1"}));
    EXPECT_EQ(ws->lv2Order, (QStringList{"A1", "A2", "A3"}));
    // A name without a record: the other swaps stay, nothing is rebuilt.
    c.sortGroupResult("WS-A", {"A3", "A1", "A9"});
    // The names are put in place one after the other by swapping. From A1, A2, A3 the first swap
    // gives A3, A2, A1 and the second A3, A1, A2. A9 has no record, so the third place is left as
    // it is.
    EXPECT_EQ(ws->lv2Order, (QStringList{"A3", "A1", "A2"}));
    EXPECT_EQ(sorted.size(), 0);
    EXPECT_EQ(views.size(), 0);
    EXPECT_EQ(resets.size(), 0);

    // A permutation rebuilds each tree once, with the same counts.
    c.sortGroupResult("WS-A", {"A1", "A2", "A3"});
    // The call above restores A1, A2, A3 and this one reverses it. Both change the order, hence
    // two signals of each kind and two resets of the tree.
    c.sortGroupResult("WS-A", {"A3", "A2", "A1"});
    EXPECT_EQ(ws->lv2Order, (QStringList{"A3", "A2", "A1"}));
    ASSERT_EQ(sorted.size(), 2);
    EXPECT_EQ(sorted.at(1), (QVariantList{"WS-A", QStringList{"A3", "A2", "A1"}}));
    EXPECT_EQ(views.size(), 2);
    EXPECT_EQ(resets.size(), 2);
    for (DKTreeItemModel* model : {&c.treeModel, &c.permissionTreeModel, &c.macModel, &c.userModel, &c.operatorModel})
        EXPECT_EQ(childKeys(*model, "WS-A"), (QStringList{"A3", "A2", "A1"}));
    // A rebuild has to arrive at the old counts and not add to them. A3 with mac-8 (1/1), A2 (1/2)
    // and A1 (2/3) again give WS-A (4/6).
    expectShown(c.treeModel,
                {{"WS-A", "WS-A (4/6)"}, {"WS-A/A3", "A3 (1/1)"}, {"WS-A/A1", "A1 (2/3)"}, {"WS-A/A2", "A2 (1/2)"}});
    expectShown(c.userModel, {{"WS-A", "WS-A (0/2)"}, {"WS-A/A1", "A1 (0/1)"}});
    expectShown(c.operatorModel, {{"WS-A", "WS-A (0/1)"}});

    // The same order again only reports.
    c.sortGroupResult("WS-A", {"A3", "A2", "A1"});
    // The signal still goes out, so whoever asked for the sort gets an answer, but the number of
    // resets stays at two.
    EXPECT_EQ(sorted.size(), 3);
    EXPECT_EQ(resets.size(), 2);
}

TEST_F(TreeTest, SortingMachinesOfAGroup)
{
    QDealCenter& c = center();
    QSignalSpy sorted(&c, &QDealCenter::sSortItemResult);
    // A refused sort leaves the order alone and is still reported, which is why two signals are
    // expected at the end.
    c.sortItemResult(false, "WS-A", "A1", {"mac-3", "mac-1", "mac-2"});
    EXPECT_EQ(childKeys(c.treeModel, "WS-A/A1"), (QStringList{"mac-1", "mac-2", "mac-3"}));
    c.sortItemResult(true, "WS-A", "A1", {"mac-3", "mac-1", "mac-2"});
    for (DKTreeItemModel* model : {&c.treeModel, &c.permissionTreeModel, &c.macModel})
        EXPECT_EQ(childKeys(*model, "WS-A/A1"), (QStringList{"mac-3", "mac-1", "mac-2"}));
    // The stored order has to follow the trees, because lookups read it and rows are rebuilt from
    // it.
    EXPECT_EQ(c.getGroupMacInfo("WS-A", "A1").uuids, (QStringList{"mac-3", "mac-1", "mac-2"}));
    EXPECT_EQ(sorted.size(), 2);
}

// A server of another version may echo only part of the order, none of it,
// a machine twice or a machine of another group. The order is taken for the
// group's own machines; none of them leaves the group or the trees, and no
// machine comes in or shows twice, also after the group's rows are rebuilt.
TEST_F(TreeTest, SortAnswerThatNamesOtherMachinesLosesNone)
{
    // items is the order in the server's answer, and order is what the trees and the stored list
    // must show after it.
    struct Case {
        const char* what;
        QStringList items;
        QStringList order;
    };
    // Machines of the group come first in the order of the answer, counted at their first mention;
    // the ones not named follow in their former order. With {mac-4, mac-2}, mac-4 belongs to A2
    // and is passed over, mac-2 goes first, and mac-1 and mac-3 follow.
    const Case cases[] = {
        {"no order at all", {}, {"mac-1", "mac-2", "mac-3"}},
        {"one machine of three", {"mac-3"}, {"mac-3", "mac-1", "mac-2"}},
        {"a repeat", {"mac-3", "mac-3", "mac-1"}, {"mac-3", "mac-1", "mac-2"}},
        {"a machine of another group", {"mac-4", "mac-2"}, {"mac-2", "mac-1", "mac-3"}},
        {"an unknown uuid", {"nobody", "mac-2", "mac-1", "mac-3"}, {"mac-2", "mac-1", "mac-3"}},
    };
    QDealCenter& c = center();
    for (const Case& k : cases) {
        // Each case starts from the same order, because the places of the machines that the answer
        // leaves out depend on the order before it.
        c.sortItemResult(true, "WS-A", "A1", {"mac-1", "mac-2", "mac-3"});
        c.sortItemResult(true, "WS-A", "A1", k.items);
        for (DKTreeItemModel* model : {&c.treeModel, &c.permissionTreeModel, &c.macModel}) {
            EXPECT_EQ(childKeys(*model, "WS-A/A1"), k.order) << k.what;
            expectShown(*model, {{"WS-A/A1", "A1 (2/3)"}, {"WS-A/A2", "A2 (1/2)"}, {"WS-A", "WS-A (3/5)"}});
        }
        EXPECT_EQ(c.getGroupMacInfo("WS-A", "A1").uuids, k.order) << k.what;
        EXPECT_EQ(c.getGroupMacInfo("WS-A", "A2").uuids, (QStringList{"mac-4", "mac-5"})) << k.what;
    }
    // A rebuild of the level-2 rows goes by the stored order.
    c.sortGroupResult("WS-A", {"A2", "A1"});
    // The last case left A1 as mac-2, mac-1, mac-3. The rebuilt rows must show just that, which
    // they do only if the stored list was corrected along with the trees.
    EXPECT_EQ(childKeys(c.treeModel, "WS-A/A1"), (QStringList{"mac-2", "mac-1", "mac-3"}));
    EXPECT_EQ(childKeys(c.treeModel, "WS-A/A2"), (QStringList{"mac-4", "mac-5"}));
}

TEST_F(TreeTest, RemovingGroupsRemovesWhatTheyHeld)
{
    QDealCenter& c = center();
    QSignalSpy removed(&c, &QDealCenter::sRemoveLv2GroupResult);
    // The group takes its machines, users and operators with it: three machines, user-1 and op-1,
    // together with their tiles and the indexes by name and role.
    c.removeLv2GroupResult(true, "WS-A", "A1");
    EXPECT_EQ(removed.size(), 1);
    for (const char* uuid : {"mac-1", "mac-2", "mac-3"}) {
        EXPECT_FALSE(c.macMap.contains(uuid)) << uuid;
        EXPECT_EQ(c.macTableModel.tile(uuid), nullptr) << uuid;
    }
    EXPECT_FALSE(c.userMap.contains("user-1"));
    EXPECT_FALSE(c.adminAccounts.contains("user-1"));
    EXPECT_FALSE(c.operatorMap.contains("op-1"));
    EXPECT_FALSE(c.operatorNameMap.contains("Dora"));
    EXPECT_EQ(c.groupMap.value("WS-A")->lv2Order, QStringList{"A2"});
    // Two of the three removed machines were online, so WS-A goes from (3/5) to (1/2). The user
    // and operator trees lose one entry each from their totals.
    for (DKTreeItemModel* model : {&c.treeModel, &c.permissionTreeModel, &c.macModel})
        EXPECT_EQ(shown(*model, "WS-A"), "WS-A (1/2)");
    EXPECT_EQ(shown(c.userModel, "WS-A"), "WS-A (0/1)");
    EXPECT_EQ(shown(c.operatorModel, "WS-A"), "WS-A (0/0)");
    EXPECT_EQ(childKeys(c.treeModel, "WS-A"), QStringList{"A2"});

    // The last level-2 group takes its level-1 group along, in the records
    // and in every tree.
    c.removeLv2GroupResult(true, "WS-B", "B1");
    EXPECT_FALSE(c.groupMap.contains("WS-B"));
    EXPECT_EQ(c.lv1Names, QStringList{"WS-A"});
    for (DKTreeItemModel* model :
         {&c.treeModel, &c.permissionTreeModel, &c.macModel, &c.userModel, &c.operatorModel})
        EXPECT_EQ(childKeys(*model, ""), QStringList{"WS-A"});

    // The workshop still holds A2 at this point, so this is the removal of a group that is not
    // empty, and the records below it have to go as well.
    c.removeLv1GroupResult(true, "WS-A");
    EXPECT_TRUE(c.groupMap.isEmpty());
    EXPECT_TRUE(c.macMap.isEmpty());
    EXPECT_TRUE(c.userMap.isEmpty());
    EXPECT_EQ(childKeys(c.treeModel, ""), QStringList());
    EXPECT_EQ(c.macTableModel.macCount(), 0);
}

TEST_F(TreeTest, DeletingMachinesUsersAndOperators)
{
    QDealCenter& c = center();
    dealtest::RecordingBridge bridge;
    // An unknown uuid in the list must not keep the known one from being deleted. mac-1 was
    // online, so A1 goes from (2/3) to (1/2).
    c.deleteMacResult(true, {"mac-1", "mac-unknown"});
    EXPECT_FALSE(c.macMap.contains("mac-1"));
    EXPECT_EQ(shown(c.treeModel, "WS-A/A1"), "A1 (1/2)");
    EXPECT_EQ(c.macTableModel.macCount(), 5);
    c.deleteMacResult(false, {"mac-2"});
    EXPECT_TRUE(c.macMap.contains("mac-2"));

    c.removeUserResult(true, {"user-1"});
    EXPECT_EQ(c.userAccounts, (QStringList{"user-2", "user-3"}));
    EXPECT_EQ(shown(c.userModel, "WS-A"), "WS-A (0/1)");
    c.deleteOperatorUserResult(true, {"op-2"});
    EXPECT_EQ(c.operatorUsers, QStringList{"op-1"});
    EXPECT_EQ(shown(c.operatorModel, "WS-B/B1"), "B1 (0/0)");

    // Collects the message texts of the dialogs shown. value(1) gives an empty text for a call
    // with fewer texts, where at(1) would end the program.
    QStringList messages;
    for (const auto& call : bridge.calls())
        if (call.what == "messageBoxAndResult")
            messages.append(call.texts.value(1));
    // Just one message is expected, from the refused deletion of mac-2. The unknown uuid in the
    // first answer did not raise one.
    EXPECT_EQ(messages, QStringList{"删除设备失败。"});
}

TEST_F(TreeTest, RenamingGroupsFollowsRecordsAndTrees)
{
    QDealCenter& c = center();
    // The workshop's name is stored in several places: as a key of the group map, in each record
    // below it, in the users' group permissions and in the trees. The checks that follow go
    // through these one after the other.
    c.updateLv1NameResult(true, "WS-A", "Hall");
    EXPECT_EQ(c.lv1Names, (QStringList{"Hall", "WS-B"}));
    EXPECT_EQ(c.macMap.value("mac-4")->lv1Name, "Hall");
    // Group permissions are kept in a map with the workshop name as key, so the rename has to move
    // the entry to the new key with its list unchanged.
    EXPECT_EQ(c.userMap.value("user-1")->groupPermission.value("Hall"), QStringList{"A1"});
    EXPECT_EQ(c.operatorMap.value("op-1")->lv1Name, "Hall");
    for (DKTreeItemModel* model : {&c.treeModel, &c.permissionTreeModel, &c.macModel, &c.userModel, &c.operatorModel})
        EXPECT_EQ(childKeys(*model, ""), (QStringList{"Hall", "WS-B"}));
    EXPECT_EQ(shown(c.treeModel, "Hall"), "Hall (3/5)");

    c.updateLv2NameResult(true, "Hall", "A1", "Front");
    // The new name takes the place of the old one, so the group stays in front of A2.
    EXPECT_EQ(c.groupMap.value("Hall")->lv2Order, (QStringList{"Front", "A2"}));
    EXPECT_EQ(c.macMap.value("mac-1")->lv2Name, "Front");
    EXPECT_EQ(c.userMap.value("user-1")->lv2Name, "Front");
    EXPECT_EQ(c.userMap.value("user-1")->groupPermission.value("Hall"), QStringList{"Front"});
    EXPECT_EQ(c.operatorMap.value("op-1")->lv2Name, "Front");
    // Walks down by the new names, so it fails if a node shows its new name but is still found
    // under the old one.
    EXPECT_EQ(node(c.macModel, "Hall/Front/mac-1")->name, "Cutter 1");
    EXPECT_TRUE(c.getItemIndex(&c.userModel, "user-1").isValid());

    // A name another group holds changes nothing (it would lose a group),
    // and neither does an answer without a new name.
    c.updateLv1NameResult(true, "Hall", "WS-B");
    EXPECT_EQ(c.lv1Names, (QStringList{"Hall", "WS-B"}));
    // B1 alone in WS-B shows that the refused rename did not merge the two workshops or put one in
    // place of the other.
    EXPECT_EQ(c.groupMap.value("WS-B")->lv2Order, QStringList{"B1"});
    c.updateLv1NameResult(true, "Hall", "");
    c.updateLv2NameResult(true, "Hall", "Front", "");
    EXPECT_EQ(c.lv1Names, (QStringList{"Hall", "WS-B"}));
    EXPECT_EQ(c.groupMap.value("Hall")->lv2Order, (QStringList{"Front", "A2"}));
    EXPECT_EQ(c.macMap.value("mac-1")->lv2Name, "Front");
    for (DKTreeItemModel* model : {&c.treeModel, &c.macModel, &c.userModel})
        EXPECT_EQ(childKeys(*model, ""), (QStringList{"Hall", "WS-B"}));
    EXPECT_NE(node(c.macModel, "Hall/Front/mac-1"), nullptr);
}

TEST_F(TreeTest, EditingUsersOperatorsAndPermissions)
{
    QDealCenter& c = center();
    dealtest::RecordingBridge bridge;
    // Account, name and administrator flag change in one answer, so the record has to move to a
    // new key and the user has to be found under it in the map, the account lists and the tree.
    c.updateClientResult(true, "user-2", "user-2b", "Ben", "Benno", "pw", "pw2", false, true);
    ASSERT_TRUE(c.userMap.contains("user-2b"));
    // Fetched under the new account, since the user is no longer in the map under the old one.
    const user_record* ben = c.userMap.value("user-2b");
    EXPECT_EQ(ben->name, "Benno");
    EXPECT_TRUE(ben->isAdmin);
    EXPECT_EQ(ben->permissionValue, 1); // listed as 0, bit 0 with the flag
    // The new administrator is added at the end of its list, whereas in userAccounts below the new
    // account takes the place of the old.
    EXPECT_EQ(c.adminAccounts, (QStringList{"user-1", "user-2b"}));
    EXPECT_EQ(c.userAccounts, (QStringList{"user-1", "user-2b", "user-3"}));
    const DKTreeItem* entry = node(c.userModel, "WS-A/A2/user-2b");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, "Benno");
    EXPECT_TRUE(entry->isAdmin);
    // Another client's edit, told to every client, leaves this client's
    // busy dialog to what it waits for.
    for (const auto& call : bridge.calls())
        EXPECT_NE(call.what, "endProBar");

    // Taking an account another user holds would lose that user.
    c.updateClientResult(true, "user-3", "user-1", "Chen", "Chen", "pw", "pw", false, false);
    // user-1 must still be Anna. If the record of user-3 were stored under that account, it would
    // replace hers in the map.
    EXPECT_EQ(c.userMap.value("user-1")->name, "Anna");
    EXPECT_EQ(c.userMap.value("user-3")->name, "Chen");

    // An edit answered with no account at all is a failed edit: nothing
    // changes, and the window that asked hears of a failure.
    QSignalSpy edits(&c, &QDealCenter::sUpdateClientResult);
    c.updateClientResult(true, "user-3", "", "Chen", "Chan", "pw", "pw", false, false);
    ASSERT_EQ(edits.size(), 1);
    // The answer came with true, yet the signal has to carry false, because the first argument
    // tells the waiting window how the edit ended.
    EXPECT_FALSE(edits.at(0).at(0).toBool());
    EXPECT_EQ(c.userAccounts, (QStringList{"user-1", "user-2b", "user-3"}));
    EXPECT_EQ(c.userMap.value("user-3")->name, "Chen");
    EXPECT_EQ(node(c.userModel, "WS-B/B1/user-3")->name, "Chen");
    QStringList failures;
    for (const auto& call : bridge.calls())
        if (call.what == "messageBoxAndResult")
            failures.append(call.texts.value(1));
    // The bridge has recorded since the start of the test, so a single message also shows that the
    // edit with the account already in use did not raise this one.
    EXPECT_EQ(failures, QStringList{"编辑用户失败。"});

    QSignalSpy groupRights(&c, &QDealCenter::sUpdateUserGroupPermissionResult);
    // A user without a record gives no signal, unlike the machine permissions further down, where
    // an unknown uuid is reported.
    c.updateUserGroupPermissionResult(true, "nobody", {{"WS-A", {"A1"}}});
    EXPECT_EQ(groupRights.size(), 0);
    c.updateUserGroupPermissionResult(true, "user-3", {{"WS-A", {"A1", "A2"}}});
    EXPECT_EQ(groupRights.size(), 1);
    EXPECT_EQ(c.userMap.value("user-3")->groupPermission.value("WS-A"), (QStringList{"A1", "A2"}));

    c.updateUserPermissionResult(true, "user-3", 28);
    EXPECT_EQ(c.userMap.value("user-3")->permissionValue, 28);
    // A refused change must leave the value at 28 and not store the 4 that came with it.
    c.updateUserPermissionResult(false, "user-3", 4);
    EXPECT_EQ(c.userMap.value("user-3")->permissionValue, 28);

    c.updateOperatorResult(true, "op-1", "Dora", "Dorota", "op", "new", false, true);
    // This map finds an operator's account by name. After a rename the old name has to be taken
    // out, or a lookup of it would still lead to op-1.
    EXPECT_EQ(c.operatorNameMap.value("Dorota"), "op-1");
    EXPECT_FALSE(c.operatorNameMap.contains("Dora"));
    EXPECT_TRUE(c.operatorMap.value("op-1")->isLimitLogin);
    EXPECT_EQ(node(c.operatorModel, "WS-A/A1/op-1")->name, "Dorota");

    QSignalSpy rights(&c, &QDealCenter::sSetMacPermissionResult);
    c.setMacPermissionResult(true, "mac-4", MapUserPower());
    c.setMacPermissionResult(true, "mac-x", MapUserPower());
    ASSERT_EQ(rights.size(), 2);
    // The signal names the machine for the user: by its name if there is a record, otherwise by
    // the uuid as it came.
    EXPECT_EQ(rights.at(0).at(2).toString(), "Press 4");
    EXPECT_EQ(rights.at(1).at(2).toString(), "mac-x");
}

TEST_F(TreeTest, LookupsAnswerFromTheRecords)
{
    QDealCenter& c = center();
    // Machines of A1 in stored order a, b, c, d with states 0, 2, 0, 1.
    c.macStateResult("mac-1", "Cutter 1", 0, "");
    c.addMacInfos({machine("mac-9", 1, "WS-A", "A1")});
    // Places the offline machines at positions one and three and the online ones at two and four,
    // so that sorting the online ones first visibly changes the order.
    c.sortItemResult(true, "WS-A", "A1", {"mac-1", "mac-3", "mac-2", "mac-9"});
    const group_mac_info info = c.getGroupMacInfo("WS-A", "A1");
    EXPECT_EQ(info.count, 4);
    EXPECT_EQ(info.onlineCount, 2);
    // Online machines come first and each half keeps the stored order: mac-3 and mac-9 with states
    // 2 and 1, then mac-1 and mac-2, both 0.
    EXPECT_EQ(info.onlineFirstUuids, (QStringList{"mac-3", "mac-9", "mac-1", "mac-2"}));
    EXPECT_EQ(info.macNames.value("mac-9"), "Name of mac-9");
    EXPECT_EQ(c.getGroupMacInfo("WS-A", "none").count, 0);

    EXPECT_EQ(c.getMacNameUuidMap().value("Lathe 6"), "mac-6");
    EXPECT_EQ(c.getUserNameAccountMap().value("Chen"), "user-3");
    QMap<QString, QString> names{{"kept", "Kept"}};
    // The map is added to and not cleared: seven machines, mac-9 among them, and the entry already
    // there make eight.
    c.getMacUuidNameMap(names);
    EXPECT_EQ(names.size(), 8);
    EXPECT_EQ(names.value("kept"), "Kept");

    const QModelIndex at = c.getItemIndex(&c.treeModel, "mac-5");
    ASSERT_TRUE(at.isValid());
    EXPECT_EQ(c.treeModel.itemFromIndex(at)->unique, "mac-5");
    // mac-5 is the second machine of A2, and A2 is the second group of WS-A, so both rows are 1.
    EXPECT_EQ(at.row(), 1);
    EXPECT_EQ(at.parent().row(), 1);
    EXPECT_TRUE(c.getItemIndex(&c.operatorModel, "op-2").isValid());
    EXPECT_FALSE(c.getItemIndex(&c.selMacModel, "mac-5").isValid());
    EXPECT_FALSE(c.getItemIndex(&c.treeModel, "mac-unknown").isValid());

    // mac-1 went offline and mac-9 came in online, so WS-A has mac-3, mac-4 and mac-9 online out
    // of six machines.
    EXPECT_EQ(c.lv1MacCounts("WS-A"), std::make_pair(3, 6));
    EXPECT_EQ(c.lv1UserCounts("WS-A"), std::make_pair(0, 2));
    EXPECT_EQ(c.lv1OperatorCount("WS-B"), 1);
    EXPECT_EQ(c.lv1OperatorCount("none"), 0);

    c.updatePermissionMacSelected({"mac-6", "mac-2", "mac-6", "nope"});
    // The workshops stand in the order in which the uuids first name them, so WS-B is in front.
    // The repeated mac-6 counts once, as B1 (1/1) shows, and the unknown uuid adds no group.
    EXPECT_EQ(childKeys(c.permissionMacModel, ""), (QStringList{"WS-B", "WS-A"}));
    EXPECT_EQ(shown(c.permissionMacModel, "WS-B/B1"), "B1 (1/1)");
    EXPECT_EQ(shown(c.permissionMacModel, "WS-A/A1"), "A1 (0/1)");
}

TEST_F(TreeTest, DayTotalsAndWorkLogsReachRecordsAndTiles)
{
    QDealCenter& c = center();
    c.updateMacDateTotal({{"mac-2", 7}, {"mac-x", 9}});
    EXPECT_EQ(c.macMap.value("mac-2")->dayTotal, 7);

    QSignalSpy plans(&c, &QDealCenter::sUpdateMacProcessPlan);
    QSignalSpy process(&c, &QDealCenter::sUpdateProcess);
    // Taken once and used for the logs and the call alike. The C locale keeps the digits plain
    // whatever locale the tests run under.
    const QString today = QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy-MM-dd"));
    // Builds one work log. The plan order goes into startTime, as that is the field from which the
    // expected order keys "P1" and "P2" come.
    auto log = [&](const char* file, const char* order, int count, const QString& date) {
        work_log w;
        w.fileName = file;
        w.startTime = order;
        w.count = count;
        w.date = date;
        return w;
    };
    // Two entries for b.dst under P1 have to be added up, 2 + 4 = 6. The one for P9 has another
    // date and must not appear in the day's plan.
    const WorkLogList logs{log("b.dst", "P1", 2, today), log("a.dst", "P2", 3, today), log("b.dst", "P1", 4, today),
                           log("a.dst", "P9", 5, "2000-01-01")};
    c.updateMacWorkLogResult("mac-2", "Cutter 2", today, logs, {{"b.dst", 6}, {"c.dst", 1}}, MapFileProcessData());
    ASSERT_EQ(plans.size(), 1);
    const QVariantList rows = plans.at(0).at(1).toList();
    // One row for each file in the day's logs, sorted by file name, so a.dst comes first although
    // b.dst was logged first. c.dst has a total but no log of the day, and so no row.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).toList().value(0).toString(), "a.dst");
    EXPECT_EQ(rows.at(0).toList().value(1).value<MapStringInt>(), (MapStringInt{{"P2", 3}}));
    // a.dst has no entry in the totals, so its third column is 0. For b.dst it is the 6 from the
    // totals map, which here equals the sum of its logs.
    EXPECT_EQ(rows.at(0).toList().value(2).toInt(), 0);
    EXPECT_EQ(rows.at(1).toList().value(1).value<MapStringInt>(), (MapStringInt{{"P1", 6}}));
    EXPECT_EQ(rows.at(1).toList().value(2).toInt(), 6);
    EXPECT_EQ(process.size(), 1);
    // The tile adds up all the totals, also that of a file without a row: 6 for b.dst and 1 for
    // c.dst make 7.
    EXPECT_EQ(c.macTableModel.tile("mac-2")->processCount, 7);

    // Totals that overflow an int stop at its end instead of wrapping.
    c.updateMacWorkLogResult("mac-2", "Cutter 2", today, {}, {{"a.dst", INT_MAX}, {"b.dst", 5}}, MapFileProcessData());
    // INT_MAX + 5 does not fit an int, and signed overflow is undefined in C++, so the sum has to
    // be limited before it is stored. The next call checks the lower end the same way.
    EXPECT_EQ(c.macTableModel.tile("mac-2")->processCount, INT_MAX);
    c.updateMacWorkLogResult("mac-2", "Cutter 2", today, {}, {{"a.dst", INT_MIN}, {"b.dst", -5}}, MapFileProcessData());
    EXPECT_EQ(c.macTableModel.tile("mac-2")->processCount, INT_MIN);

    // So do the plan order counts of the day's records.
    plans.clear();
    c.updateMacWorkLogResult("mac-2", "Cutter 2", today,
        {log("a.dst", "P1", INT_MAX, today), log("a.dst", "P1", 3, today), log("a.dst", "P2", INT_MIN, today),
         log("a.dst", "P2", -1, today)},
        {}, MapFileProcessData());
    // P1 reaches INT_MAX with its first log and stays there when 3 more come; P2 is at INT_MIN and
    // stays there when 1 is taken off.
    ASSERT_EQ(plans.size(), 1);
    EXPECT_EQ(plans.at(0).at(1).toList().value(0).toList().value(1).value<MapStringInt>(),
              (MapStringInt{{"P1", INT_MAX}, {"P2", INT_MIN}}));
}

TEST_F(TreeTest, ContentClearEmptiesEveryTree)
{
    QDealCenter& c = center();
    // Fills the picked trees and the permission tree first. They are empty after a plain load, and
    // clearing them would then prove nothing.
    c.dlgSelectAll(0, QString(), QString());
    c.dlgSelectAll(1, QString(), QString());
    c.dlgSelectItem(2, "op-2");
    c.updatePermissionMacSelected({"mac-1"});

    c.contentClear();
    for (DKTreeItemModel* model : {&c.macModel, &c.operatorModel, &c.treeModel, &c.permissionTreeModel,
                                   &c.permissionMacModel, &c.userModel, &c.selOperatorModel, &c.selMacModel,
                                   &c.selUserModel})
        EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(c.macTableModel.macCount(), 0);
    // Checked apart from the tile count, because the table model has this container of its own
    // besides the tiles.
    EXPECT_TRUE(c.macTableModel.macRecords.isEmpty());
    EXPECT_TRUE(c.groupMap.isEmpty() && c.macMap.isEmpty() && c.userMap.isEmpty() && c.operatorMap.isEmpty());
    EXPECT_TRUE(c.lv1Names.isEmpty() && c.userAccounts.isEmpty() && c.operatorNameMap.isEmpty());
}

// Results reach the trees on the GUI thread, in the order they arrived.
TEST_F(TreeTest, ResultsFromTheDispatcherThreadArriveInOrderOnTheGuiThread)
{
    QDealCenter& c = center();
    QAbstractItemModelTester tester(&c.treeModel, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QThread* guiThread = QThread::currentThread();
    QList<int> seen;
    QObject receiver;
    // With a direct connection the lambda runs on whichever thread sends the signal. The thread
    // check inside therefore tests where the result was handled, and not where Qt delivered the
    // signal.
    QObject::connect(&c, &QDealCenter::sUpdateMacState, &receiver, [&](const QString&, int state) {
        EXPECT_EQ(QThread::currentThread(), guiThread);
        seen.append(state);
    }, Qt::DirectConnection);
    // The test needs the dispatcher to live on another thread. Otherwise the queued calls would
    // stay on this one, and the thread check would hold by itself.
    ASSERT_NE(c.thread(), guiThread);
    // mac-6 starts at state 1, so each of the five states differs from the one before it and none
    // is dropped as a repeat. That is why exactly five signals can be waited for.
    for (int state : {0, 2, 3, 1, 0})
        QMetaObject::invokeMethod(&c, "macStateResult", Qt::QueuedConnection, Q_ARG(QString, "mac-6"),
                                  Q_ARG(QString, "Lathe 6"), Q_ARG(int, state), Q_ARG(QString, ""));
    c.moveMacToGroupResult(true, {"mac-4"}, "WS-B", "B1"); // direct, on this thread
    // Waiting has to let this thread handle its events, as the pushes from the dispatcher's thread
    // are carried out here.
    ASSERT_TRUE(dealtest::waitUntil([&] { return seen.size() == 5; }));
    EXPECT_EQ(seen, (QList<int>{0, 2, 3, 1, 0}));
    // B1 holds mac-6, whose last state is 0, and the moved mac-4, which is online: one of two.
    EXPECT_EQ(shown(c.treeModel, "WS-B/B1"), "B1 (1/2)");
    EXPECT_EQ(node(c.treeModel, "WS-B/B1/mac-6")->workState, 0);
}

// The network client finds the result methods by name and argument types.
TEST(TreeCallbackTest, ResultMethodsAreFoundUnderTheCallbacksTypes)
{
    // Builds the text by which Qt looks up a method: {bool, QString} for removeLv1GroupResult
    // gives "removeLv1GroupResult(bool,QString)".
    auto sig = [](const char* name, std::initializer_list<int> types) {
        QByteArray s = QByteArray(name) + '(';
        bool first = true;
        for (int type : types) {
            if (!first)
                s += ',';
            first = false;
            // The name comes from the registered type, so the text follows the registration of the
            // type and not the spelling used in this list.
            s += QMetaType::typeName(type);
        }
        // Brings the text into the form in which Qt stores signatures. The lookup compares text,
        // so a stray space would be enough to miss the method.
        return QMetaObject::normalizedSignature((s + ')').constData());
    };
    QDealCenter::instance(); // registers the type names
    const int str = QMetaType::QString;
    const int list = QMetaType::QStringList;
    const int b = QMetaType::Bool;
    const QByteArray signatures[] = {
        sig("addNewGroupResult", {list, qMetaTypeId<QMap<QString, QStringList>>()}),
        sig("addMacInfos", {qMetaTypeId<QList<mac_info>>()}),
        sig("addNewMac", {qMetaTypeId<mac_info>()}),
        sig("addUserInfos", {qMetaTypeId<QList<user_info>>()}),
        sig("addUserResult", {qMetaTypeId<user_info>()}),
        sig("addOperatorInfos", {list, qMetaTypeId<QMap<QString, operator_user>>()}),
        sig("addOperatorUsersResult", {b, qMetaTypeId<QList<QVariant>>()}),
        sig("addOperatorUserResult", {b, str, str, str, str, str, b, b}),
        sig("macStateResult", {str, str, QMetaType::Int, str}),
        sig("updateMacDateTotal", {qMetaTypeId<QMap<QString, int>>()}),
        sig("updateMacWorkLogResult", {str, str, str, qMetaTypeId<QList<work_log>>(),
                                       qMetaTypeId<QMap<QString, int>>(),
                                       qMetaTypeId<QMap<QString, oee_process_data>>()}),
        sig("updateLv1NameResult", {b, str, str}),
        sig("updateLv2NameResult", {b, str, str, str}),
        sig("removeLv1GroupResult", {b, str}),
        sig("removeLv2GroupResult", {b, str, str}),
        sig("sortGroupResult", {str, list}),
        sig("sortItemResult", {b, str, str, list}),
        sig("moveMacToGroupResult", {b, list, str, str}),
        sig("moveUserToGroupResult", {b, list, str, str}),
        sig("moveOperatorToGroupResult", {b, list, str, str}),
        sig("deleteMacResult", {b, list}),
        sig("removeUserResult", {b, list}),
        sig("deleteOperatorUserResult", {b, list}),
        sig("updateClientResult", {b, str, str, str, str, str, str, b, b}),
        sig("updateUserPermissionResult", {b, str, QMetaType::Int}),
        sig("updateUserGroupPermissionResult", {b, str, qMetaTypeId<QMap<QString, QStringList>>()}),
        sig("updateOperatorResult", {b, str, str, str, str, str, b, b}),
        sig("setMacPermissionResult", {b, str, qMetaTypeId<QMap<QString, gntp_user2_power>>()}),
    };
    // indexOfMethod() answers -1 when no method has this signature. A method renamed or given
    // another parameter type still compiles and fails only here, with its signature shown.
    for (const QByteArray& s : signatures)
        EXPECT_GE(QDealCenter::staticMetaObject.indexOfMethod(s.constData()), 0) << s.constData();
}

// Every model of the dispatcher stays consistent for attached views through
// a whole session: lists, picks, moves, state changes, sorts, removals and
// the logout.
TEST(TreeModelsTest, EveryModelPassesTheModelTesterThroughASession)
{
    QDealCenter& c = *QDealCenter::instance();
    // The dispatcher is one object for the whole test program, so whatever an earlier test left is
    // cleared before the testers are attached.
    c.contentClear();
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    // The testers are attached while the models are empty, so they also follow the insertion of
    // the first rows.
    for (QAbstractItemModel* model : std::initializer_list<QAbstractItemModel*>{
             &c.macModel, &c.operatorModel, &c.treeModel, &c.permissionTreeModel, &c.permissionMacModel,
             &c.userModel, &c.selOperatorModel, &c.selMacModel, &c.selUserModel, &c.macTableModel})
        testers.emplace_back(new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal));

    statetest::load(c);
    // With this mode the offline pushes below remove rows from the picked tree too, and do not
    // merely change them.
    c.selMacModel.selectKind = DKTreeItemModel::SelectOnlineOnly;
    c.dlgSelectAll(0, QString(), QString());
    c.dlgSelectAll(1, QString(), QString());
    c.dlgSelectAll(2, QString(), QString());
    c.updatePermissionMacSelected(c.getAllMacUuids());
    // The pushes, sorts and removals that follow work on groups that have already gained or lost
    // members, and not on the lists as they were loaded.
    c.moveMacToGroupResult(true, {"mac-1", "mac-4"}, "WS-B", "B1");
    c.moveUserToGroupResult(true, {"user-1"}, "WS-A", "A2");
    c.moveOperatorToGroupResult(true, {"op-2"}, "WS-A", "A1");
    for (int state : {0, 2, 0, 1})
        c.macStateResult("mac-6", "Lathe 6", state, "10.0.0.66");
    c.macStateResult("mac-3", "Cutter 3", 0, "");
    // Leaves out mac-1, which was moved into B1 above, so the incomplete order is also tried with
    // the testers attached.
    c.sortItemResult(true, "WS-B", "B1", {"mac-4", "mac-6"});
    c.sortGroupResult("WS-A", {"A2", "A1"});
    c.updateLv2NameResult(true, "WS-A", "A2", "Back");
    c.dlgRemoveSelItem(0, "mac-6", "WS-B", "B1");
    c.deleteMacResult(true, {"mac-2"});
    c.removeLv2GroupResult(true, "WS-A", "A1");
    c.removeLv1GroupResult(true, "WS-B");
    // Another width is set before the reset, so the testers see the tile table reset with a panel
    // size that it did not have when they were attached.
    c.macTableModel.panelWidth = 450;
    c.macTableModel.resetModel();
    c.contentClear();
    // The mode belongs to the shared dispatcher and is not a part of the lists, so it is put back
    // by hand for the tests that run after this one.
    c.selMacModel.selectKind = DKTreeItemModel::SelectNotSet;
    EXPECT_EQ(c.treeModel.rowCount(), 0);
}

// A long list's records are freed on a thread of their own; a process that
// can make no more threads frees them where it is instead of ending.
TEST(TreeDisposal, ALongListIsFreedInPlaceWhenNoThreadCanBeMade)
{
    // The disposal runs in a child process, so that a process ended by a failed thread start shows
    // as a result here instead of taking the test program with it.
    const zvtest::ChildEnd end = zvtest::runWithoutThreadRoom([] {
        MacInfoList macs;
        QStringList names;
        // Running up to and including kLongList gives one element more than the limit, so both
        // lists count as long whether or not the limit itself does.
        for (int i = 0; i <= dealtree::kLongList; ++i) {
            macs.append(machine("M", 1, "L1", "L2"));
            names.append(QString::number(i));
        }
        // Both lists are handed over by move, which leaves the function to free the elements.
        // Records and plain strings are tried, as they are different list types.
        dealtree::disposeElsewhere(std::move(macs));
        dealtree::disposeElsewhere(std::move(names));
        // Reached only if both calls came back, so the value says that the child lived through
        // them.
        return true;
    });
    // A system on which such a child cannot be made is kept apart from a failed disposal: the test
    // is skipped there and does not fail.
    if (end == zvtest::ChildEnd::Unavailable)
        GTEST_SKIP() << "no child without room for threads can be made here";
    EXPECT_EQ(end, zvtest::ChildEnd::Passed);
}
