// Selection state of the selection dialogs on the two-workshop fixture:
// machines A1 = mac-1 (on), mac-2 (off), mac-3 (on); A2 = mac-4 (on),
// mac-5 (off); B1 = mac-6 (on).
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <memory>
#include <vector>

#include "state_fixture.h"

namespace {

// Checks how picks made through QDealCenter appear in two trees per mode: a source tree whose
// entries carry check marks, and a picked tree whose group labels carry counts. Mode 0 works on
// the machine models and mode 1 on the user models. Two helpers read the trees directly, this one
// collecting marked keys in tree order and the other fetching a group's label. Set-up attaches
// model testers and signal spies, and each signal check clears the spies, so the counts cover only
// the calls since the previous check.
QStringList marked(const DKTreeItemModel& source)
{
    QStringList keys;
    for (const DKTreeItem* lv1 : source.rootItem()->children)
        for (const DKTreeItem* lv2 : lv1->children)
            for (const DKTreeItem* entry : lv2->children)
                if (entry->checkMark)
                    keys.append(entry->unique);
    return keys;
}

// An empty lv2 asks for the workshop's own label. "-" stands for a missing group at either level,
// which lets a test tell a removed node from one with a zero count.
QString shown(const DKTreeItemModel& model, const QString& lv1, const QString& lv2 = QString())
{
    const DKTreeItem* item = model.rootItem()->child(lv1);
    if (item && !lv2.isEmpty())
        item = item->child(lv2);
    return item ? model.data(model.indexOf(item), Qt::DisplayRole).toString() : QStringLiteral("-");
}

} // namespace

class SelectionTest : public statetest::StateFixture
{
protected:
    void SetUp() override
    {
        StateFixture::SetUp();
        QDealCenter& c = center();
        // In Fatal mode a tester aborts the run as soon as a model breaks the item model rules,
        // for instance by a badly announced insert or removal.
        for (DKTreeItemModel* model : {&c.macModel, &c.selMacModel, &c.userModel, &c.selUserModel,
                                       &c.operatorModel, &c.selOperatorModel})
            testers.emplace_back(
                new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal));
        // The spies are attached after the base set-up, so signals from loading the fixture are
        // not counted.
        views.reset(new QSignalSpy(&c, &QDealCenter::sUpdateView));
        checks.reset(new QSignalSpy(&c, &QDealCenter::sDlgBtnCheck));
    }

    // The source model's kind decides what is picked: the first test later switches only that one
    // back, and the offline machine is then picked too.
    void onlineOnly()
    {
        center().macModel.selectKind = DKTreeItemModel::SelectOnlineOnly;
        center().selMacModel.selectKind = DKTreeItemModel::SelectOnlineOnly;
    }

    // Both signals, each emitted n times since the last call.
    void expectSignals(int n)
    {
        EXPECT_EQ(views->size(), n);
        EXPECT_EQ(checks->size(), n);
        views->clear();
        checks->clear();
    }

    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    std::unique_ptr<QSignalSpy> views;
    std::unique_ptr<QSignalSpy> checks;
};

TEST_F(SelectionTest, GroupSelectAllPicksOnlineEntriesOnce)
{
    onlineOnly();
    QDealCenter& c = center();
    c.groupSelectAll("WS-A", "A1", 0, QString(), QString());
    EXPECT_EQ(c.getSelectedItems(0), (QStringList{"mac-1", "mac-3"}));
    EXPECT_EQ(marked(c.macModel), (QStringList{"mac-1", "mac-3"}));
    EXPECT_EQ(shown(c.selMacModel, "WS-A", "A1"), "A1 (2/2)");
    expectSignals(1);
    // Repeating the call adds no entry, yet both signals are still emitted.
    c.groupSelectAll("WS-A", "A1", 0, QString(), QString());
    EXPECT_EQ(c.getSelectedItems(0), (QStringList{"mac-1", "mac-3"}));
    expectSignals(1);

    // All items: the offline machine is picked as well.
    c.macModel.selectKind = DKTreeItemModel::SelectAllItems;
    // mac-2 is appended behind the two entries already picked. The workshop label then reads 2/3:
    // two online among three picked.
    c.groupSelectAll("WS-A", "A1", 0, QString(), QString());
    EXPECT_EQ(c.getSelectedItems(0), (QStringList{"mac-1", "mac-3", "mac-2"}));
    EXPECT_EQ(shown(c.selMacModel, "WS-A"), "WS-A (2/3)");
}

TEST_F(SelectionTest, HiddenGroupIsSkippedOnlyByTheWholeWorkshop)
{
    QDealCenter& c = center();
    // The last two arguments name the hidden group. With A1 left out, the workshop yields only A2,
    // including the offline mac-5, as this test does not restrict picks to online machines.
    c.groupSelectAll("WS-A", QString(), 0, "WS-A", "A1");
    EXPECT_EQ(c.getSelectedItems(0), (QStringList{"mac-4", "mac-5"}));
    c.clearSelection(0);
    // The picked tree is emptied by a separate call that emits neither signal, so the two expected
    // emissions come from the group pick and clearSelection().
    c.selMacModel.clear();
    expectSignals(2);

    // Here the hidden group is asked for by name, and its three machines are picked all the same.
    c.groupSelectAll("WS-A", "A1", 0, "WS-A", "A1");
    EXPECT_EQ(c.getSelectedItems(0), (QStringList{"mac-1", "mac-2", "mac-3"}));

    // Missing groups: nothing, not even a signal.
    views->clear();
    checks->clear();
    c.groupSelectAll("WS-X", QString(), 0, QString(), QString());
    c.groupSelectAll("WS-A", "A9", 0, QString(), QString());
    expectSignals(0);
}

TEST_F(SelectionTest, SelectAllThenReverseLeavesNothingPicked)
{
    QDealCenter& c = center();
    onlineOnly();
    // Covers both workshops: A2 is hidden, which drops mac-4, and mac-2 is offline, which leaves
    // mac-1, mac-3 and mac-6.
    c.dlgSelectAll(0, "WS-A", "A2");
    EXPECT_EQ(c.getSelectedItems(0), (QStringList{"mac-1", "mac-3", "mac-6"}));
    c.dlgSelectAll(0, "WS-A", "A2"); // no duplicates
    EXPECT_EQ(c.getSelectedItems(0), (QStringList{"mac-1", "mac-3", "mac-6"}));

    // The dialog empties the picked tree before it reverses.
    c.selMacModel.clear();
    // Reversing goes by the marks in the source tree, which survive the clearing above. All three
    // eligible machines are marked, so they are unmarked and nothing is picked.
    c.dlgReverseSelect(0, "WS-A", "A2");
    EXPECT_TRUE(c.getSelectedItems(0).isEmpty());
    EXPECT_TRUE(marked(c.macModel).isEmpty());
    expectSignals(3);

    // Reversing again picks what was unmarked; offline and hidden stay out.
    c.dlgReverseSelect(0, "WS-A", "A2");
    EXPECT_EQ(c.getSelectedItems(0), (QStringList{"mac-1", "mac-3", "mac-6"}));
}

TEST_F(SelectionTest, RemovingTheLastPickedEntryRemovesItsGroups)
{
    QDealCenter& c = center();
    c.dlgSelectItem(0, "mac-4");
    c.dlgSelectItem(0, "mac-5");
    c.dlgSelectItem(0, "mac-1");
    EXPECT_EQ(shown(c.selMacModel, "WS-A"), "WS-A (2/3)");
    // Before this, mac-4 and mac-1 are online and mac-5 is not, hence 2/3. Without mac-4 the
    // workshop drops to 1/2 and A2 to 0/1.
    c.dlgRemoveSelItem(0, "mac-4", "WS-A", "A2");
    EXPECT_EQ(shown(c.selMacModel, "WS-A"), "WS-A (1/2)");
    EXPECT_EQ(shown(c.selMacModel, "WS-A", "A2"), "A2 (0/1)");
    // A2 loses its last entry and disappears, while the workshop stays because A1 still holds
    // mac-1.
    c.dlgRemoveSelItem(0, "mac-5", "WS-A", "A2");
    EXPECT_EQ(shown(c.selMacModel, "WS-A", "A2"), "-");
    EXPECT_EQ(shown(c.selMacModel, "WS-A"), "WS-A (1/1)");
    c.dlgRemoveSelItem(0, "mac-1", "WS-A", "A1");
    EXPECT_EQ(c.selMacModel.rowCount(), 0);
    // Three picks and three removals, one emission of each signal per call.
    expectSignals(6);
    c.dlgRemoveSelItem(0, "mac-1", "WS-A", "A1"); // no level-1 node: silent
    expectSignals(0);
}

TEST_F(SelectionTest, PickByKeyAndCancelMark)
{
    QDealCenter& c = center();
    c.dlgSelectItem(1, "user-3");
    c.dlgSelectItem(1, "nobody"); // no record: nothing, but both signals
    c.dlgSelectItem(2, "op-1");
    expectSignals(3);
    EXPECT_EQ(c.getSelectedItems(1), QStringList{"user-3"});
    EXPECT_EQ(c.getSelectedItems(2), QStringList{"op-1"});
    // Picking by key leaves the source mark to the view.
    EXPECT_TRUE(marked(c.userModel).isEmpty());

    c.dlgSelectAll(1, QString(), QString());
    EXPECT_EQ(marked(c.userModel), (QStringList{"user-1", "user-2", "user-3"}));
    c.dlgCancelSelItem(1, "user-2", "WS-A", "A2");
    // An unknown key changes no mark but still emits, so it counts among the four calls checked at
    // the end.
    c.dlgCancelSelItem(1, "user-9", "WS-A", "A2");
    EXPECT_EQ(marked(c.userModel), (QStringList{"user-1", "user-3"}));
    c.clearSelection(1);
    EXPECT_TRUE(marked(c.userModel).isEmpty());
    expectSignals(4);
}

TEST_F(SelectionTest, PickedKeysComeInTreeOrder)
{
    QDealCenter& c = center();
    // mac-6 opens WS-B first, mac-3 then opens A1 and mac-4 opens A2. mac-1 joins the existing A1,
    // which puts it ahead of mac-4 although it was picked later.
    for (const char* uuid : {"mac-6", "mac-3", "mac-4", "mac-1"})
        c.dlgSelectItem(0, uuid);
    // Groups appear in the order first picked; entries within in pick order.
    EXPECT_EQ(c.getSelectedItems(0), (QStringList{"mac-6", "mac-3", "mac-1", "mac-4"}));
}

TEST_F(SelectionTest, UnknownModeDoesNothing)
{
    QDealCenter& c = center();
    // The key is a real machine, so only the mode can be the reason that nothing happens. 3 and -1
    // lie just outside the valid modes 0 to 2.
    c.dlgSelectItem(3, "mac-1");
    c.groupSelectAll("WS-A", "A1", 3, QString(), QString());
    c.dlgSelectAll(3, QString(), QString());
    c.dlgReverseSelect(-1, QString(), QString());
    c.clearSelection(3);
    c.dlgRemoveSelItem(3, "mac-1", "WS-A", "A1");
    c.dlgCancelSelItem(3, "mac-1", "WS-A", "A1");
    expectSignals(0);
    EXPECT_TRUE(c.getSelectedItems(3).isEmpty());
    for (int mode : {0, 1, 2})
        EXPECT_TRUE(c.getSelectedItems(mode).isEmpty());
}
