// The tree's context menu: what each tree and row offers, and what each
// action does.
#include <gtest/gtest.h>

#include <QMenu>
#include <QTreeView>

#include "dktreesubitemdelegate.h"
#include "group_testing.h"
#include "qdealcenter.h"
#include "zvcustomtreeview.h"
#include "zvdbsqlite.h"

using namespace grouptest;
using namespace treemenu;

// Checks the tree's context menu in two layers: the table that turns a tree kind, a row kind and a
// mode into a list of actions, and the view that works out those kinds, builds the popup and
// carries the actions out. The first three tests need no login and use plain values or a small
// local model. The last two work on the centre's own models, sort flag and selection, which do not
// belong to one view, so they set the state they depend on before they act.
TEST(TreeMenu, BuilderTable)
{
    using L = QList<Action>;
    struct Case {
        TreeKind tree;
        RowKind row;
        int mode;
        bool shown;
        L actions;
    };
    // Being shown and having actions are separate results: a group row of the selected tree in
    // mode 1 or 2 gives a shown menu with an empty list, while an entry row or no row gives no
    // menu. The lists are compared in order, so {MainTree, Level2Row, 0} must give AutoSort before
    // ShowAddress.
    const Case cases[] = {
        {SourceTree, NoRow, 0, false, {}},
        {SelectedTree, NoRow, 0, false, {}},
        {MainTree, NoRow, 0, false, {}},
        {SourceTree, EntryRow, 0, false, {}},
        {SourceTree, EntryRow, 1, false, {}},
        {SelectedTree, EntryRow, 2, false, {}},
        {MainTree, EntryRow, 0, false, {}},
        {SourceTree, Level1Row, 0, true, L{SelectAll, ShowAddress}},
        {SelectedTree, Level1Row, 0, true, L{ShowAddress}},
        {MainTree, Level1Row, 0, true, L{ShowAddress}},
        {SourceTree, Level1Row, 1, true, L{SelectAll}},
        {SourceTree, Level1Row, 2, true, L{SelectAll}},
        {SelectedTree, Level1Row, 1, true, L{}},
        {SelectedTree, Level1Row, 2, true, L{}},
        {SourceTree, Level2Row, 0, true, L{SelectAll, ShowAddress}},
        {SelectedTree, Level2Row, 0, true, L{ShowAddress}},
        {MainTree, Level2Row, 0, true, L{AutoSort, ShowAddress}},
        {SourceTree, Level2Row, 1, true, L{SelectAll}},
        {SourceTree, Level2Row, 2, true, L{SelectAll}},
        {SelectedTree, Level2Row, 1, true, L{}},
        {SelectedTree, Level2Row, 2, true, L{}},
    };
    // A failed EXPECT does not stop the loop, so the streamed tree, row and mode tell which table
    // row was wrong.
    for (const Case& c : cases) {
        const Menu menu = build(c.tree, c.row, c.mode);
        EXPECT_EQ(menu.shown, c.shown) << c.tree << " " << c.row << " " << c.mode;
        EXPECT_EQ(menu.actions, c.actions) << c.tree << " " << c.row << " " << c.mode;
    }
    EXPECT_EQ(text(SelectAll), QStringLiteral("全选"));
    EXPECT_EQ(text(AutoSort), QStringLiteral("自动排序"));
    EXPECT_EQ(text(ShowAddress), QStringLiteral("显示设备地址"));
}

TEST(TreeMenu, KindsOfTreesAndRows)
{
    DKTreeItemModel model;
    DKTreeItem* lv1 = addGroup(model, model.rootItem(), QStringLiteral("一车间"));
    DKTreeItem* lv2 = addGroup(model, lv1, QStringLiteral("A线"));
    DKTreeItem* mac = addEntry(model, lv2, DKTreeItem::Machine, QStringLiteral("u"), QStringLiteral("A-01"), 1);
    // The kind comes from the index alone, without a view: an invalid index is NoRow, and the
    // three items nested above give one kind each.
    EXPECT_EQ(ZVCustomTreeView::rowKind(QModelIndex()), NoRow);
    EXPECT_EQ(ZVCustomTreeView::rowKind(model.indexOf(lv1)), Level1Row);
    EXPECT_EQ(ZVCustomTreeView::rowKind(model.indexOf(lv2)), Level2Row);
    EXPECT_EQ(ZVCustomTreeView::rowKind(model.indexOf(mac)), EntryRow);

    ZVCustomTreeView view;
    view.setTreeModel(false, &model, false, 0);
    EXPECT_EQ(view.treeKind(), MainTree);
    view.setShowRemoveButton(true);
    EXPECT_EQ(view.treeKind(), SelectedTree);
    // The remove button was switched on above and this test does not switch it off again: with the
    // third argument true the view must be a source tree all the same.
    view.setTreeModel(false, &model, true, 0);
    EXPECT_EQ(view.treeKind(), SourceTree);
    // Where the table says not shown, the view returns a null pointer and not an empty menu, so a
    // caller has to test it before use.
    EXPECT_EQ(view.contextMenuFor(model.indexOf(mac)), nullptr);
    EXPECT_EQ(view.contextMenuFor(QModelIndex()), nullptr);
}

// Both views share one model, so a switch kept in the model would show up in the other view too.
TEST(TreeMenu, ShowAddressSwitchesTheKeyLineOfThisTreeOnly)
{
    DKTreeItemModel model;
    DKTreeItem* lv1 = addGroup(model, model.rootItem(), QStringLiteral("一车间"));
    addGroup(model, lv1, QStringLiteral("A线"));
    ZVCustomTreeView one;
    ZVCustomTreeView other;
    one.setTreeModel(false, &model, false, 0);
    other.setTreeModel(false, &model, false, 0);
    const QModelIndex row = model.indexOf(lv1);
    one.applyMenuAction(ShowAddress, row);
    EXPECT_TRUE(one.showAddress());
    EXPECT_TRUE(one.delegate()->showUserRole);
    EXPECT_FALSE(other.delegate()->showUserRole);
    // The caller owns the menu although the view is its parent. Declared after the view, it is
    // destroyed first and leaves the parent's child list; the other way round it would be deleted
    // twice.
    std::unique_ptr<QMenu> menu(one.contextMenuFor(row));
    ASSERT_TRUE(menu);
    // A popup of its tree's window: placed beside it wherever the system
    // places windows, not beside whichever window has the focus.
    EXPECT_EQ(menu->parentWidget(), &one);
    EXPECT_EQ(menu->windowType(), Qt::Popup);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_TRUE(menu->actions().first()->isChecked());
    std::unique_ptr<QMenu> otherMenu(other.contextMenuFor(row));
    EXPECT_FALSE(otherMenu->actions().first()->isChecked());
    // The action is a toggle: the same call that switched the address on switches it off.
    one.applyMenuAction(ShowAddress, row);
    EXPECT_FALSE(one.delegate()->showUserRole);
}

class TreeMenuTest : public LoggedInSuite
{
};

TEST_F(TreeMenuTest, AutoSortIsStoredAndSharedByEveryTree)
{
    QDealCenter& c = center();
    // AutoSort flips the flag, so the test needs a known start: false here, true after the first
    // call, false after the second.
    c.isOnlineSort = false;
    ZVCustomTreeView workArea;
    workArea.setTreeModel(false, &c.treeModel, false, 0);
    ZVCustomTreeView permission;
    permission.setTreeModel(false, &c.permissionTreeModel, false, 0);
    const QModelIndex lv2 = c.treeModel.index(0, 0, c.treeModel.index(0, 0));
    workArea.applyMenuAction(AutoSort, lv2);
    EXPECT_TRUE(c.isOnlineSort.load());

    // Another line in another tree's model: the tick can only come from the shared flag, not from
    // the row or the view that was used.
    const QModelIndex otherLv2 = c.permissionTreeModel.index(1, 0, c.permissionTreeModel.index(0, 0));
    std::unique_ptr<QMenu> menu(permission.contextMenuFor(otherLv2));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("自动排序"));
    EXPECT_TRUE(menu->actions().at(0)->isChecked());

    const QVector<ZVDBSqlite::SettingKey> keys{{"IsOnlineSort", ZVDBSqlite::Kind::Text, QString()}};
    // A failed read gives an empty string, which equals neither "1" nor "0", so the wait below
    // just tries again.
    auto stored = [&] {
        QVariantList values;
        return ZVDBSqlite::instance()->readKeys(keys, &values) ? values.value(0).toString() : QString();
    };
    // The flag is checked right after the action, but the stored value is polled for until it
    // arrives.
    EXPECT_TRUE(waitUntil([&] { return stored() == QStringLiteral("1"); }));
    permission.applyMenuAction(AutoSort, otherLv2);
    EXPECT_FALSE(c.isOnlineSort.load());
    EXPECT_TRUE(waitUntil([&] { return stored() == QStringLiteral("0"); }));
}

TEST_F(TreeMenuTest, SelectAllPassesTheFirstHiddenChildOrNone)
{
    QDealCenter& c = center();
    ZVCustomTreeView view;
    view.setTreeModel(false, &c.macModel, true, 0);
    const QModelIndex workshop = c.macModel.index(0, 0);
    const QModelIndex lineB = c.macModel.index(1, 0, workshop);

    ZVCustomTreeView::SelectAllArgs args = view.selectAllArgs(workshop);
    EXPECT_EQ(QStringList({args.lv1Name, args.lv2Name, args.hiddenLv1, args.hiddenLv2}),
              QStringList({"一车间", "", "", ""}));
    // Row 1 is hidden before row 0, yet A线 in row 0 is expected: the first hidden child goes by
    // row order, not by the order of hiding.
    view.treeView()->setRowHidden(1, workshop, true);
    view.treeView()->setRowHidden(0, workshop, true);
    args = view.selectAllArgs(workshop);
    EXPECT_EQ(QStringList({args.lv1Name, args.lv2Name, args.hiddenLv1, args.hiddenLv2}),
              QStringList({"一车间", "", "一车间", "A线"}));
    // B线 is itself hidden at this point, but the hidden names stay empty: only the children of the
    // row asked about count.
    args = view.selectAllArgs(lineB);
    EXPECT_EQ(QStringList({args.lv1Name, args.lv2Name, args.hiddenLv1, args.hiddenLv2}),
              QStringList({"一车间", "B线", "", ""}));

    // Run on the dispatcher: the hidden group is left out.
    view.treeView()->setRowHidden(1, workshop, false);
    // Selection state lives in the centre, so leftovers of an earlier selection are cleared before
    // the picks are compared.
    c.macModel.selectKind = DKTreeItemModel::SelectAllItems;
    c.clearSelection(0);
    c.selMacModel.clear();
    view.applyMenuAction(SelectAll, workshop);
    QStringList picked;
    for (const QString& key : c.getSelectedItems(0))
        picked << c.macMap.value(key)->name;
    // Row 0, A线, is still hidden, so selecting the whole workshop picks the five machines of B线
    // alone.
    EXPECT_EQ(picked, QStringList({"B-01", "B-02", "B-03", "B-04", "B-05"}));
    c.clearSelection(0);
    c.selMacModel.clear();
}
