// The tree view in each configuration in use, over the dispatcher's trees
// filled by a login against the LAN test peer: clicks, the remove strip,
// search, hidden groups, the expand rule.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include "dktreesubitemdelegate.h"
#include "group_testing.h"
#include "paint_counter.h"
#include "qdealcenter.h"
#include "zvcustomtreeview.h"

using namespace grouptest;

namespace {

// The five ways the tests set up the view. The value is also printed with each failed check, so a
// failure in a loop can be traced to its configuration by number.
enum Config { WorkArea, Permission, LeftTree, RightTree, OperatorLeft };

// Puts the view over one of the dispatcher's shared trees. Marks set through one view therefore
// stay in the model after that view is gone, until the fixture clears them.
void configure(ZVCustomTreeView& view, Config config)
{
    QDealCenter& c = *QDealCenter::instance();
    switch (config) {
    case WorkArea:
        view.setShowMacInfo(true);
        view.setShowStateIcon(true);
        view.setTreeModel(false, &c.treeModel, false, 0);
        break;
    case Permission:
        view.setShowMacInfo(true);
        view.setShowStateIcon(true);
        view.setTreeModel(false, &c.permissionTreeModel, false, 0);
        // Online-only mode and single selection together give this tree its rule: offline machines
        // cannot be picked, and a new pick replaces the old one.
        view.setOnlineOnlyMode();
        view.singleSelect = true;
        break;
    case LeftTree:
        view.setShowMacInfo(true);
        view.setShowStateIcon(true);
        view.setTreeModel(false, &c.macModel, true, 0);
        view.setAllItemsMode();
        break;
    case RightTree:
        view.setShowMacInfo(true);
        // Of the five configurations only this one has the remove strip, and it works on the list
        // of picked machines instead of a full tree.
        view.setShowRemoveButton(true);
        view.setTreeModel(false, &c.selMacModel, false, 0);
        view.setAllItemsMode();
        break;
    case OperatorLeft:
        view.setShowUserRole(true);
        view.setShowStateIcon(true);
        // The last argument is 2 for operators and 0 for the machine trees, the same numbers the
        // selection dialogs use as their type.
        view.setTreeModel(false, &c.operatorModel, true, 2);
        view.setAllItemsMode();
        break;
    }
    // Tall enough to show many rows without scrolling, so that the rectangles used for clicks lie
    // inside the viewport.
    view.resize(400, 1800);
    view.show();
    // Lays the rows out at once, as visualRect is asked before any event loop has run.
    view.treeView()->doItemsLayout();
}

void clearMarks(DKTreeItemModel& model)
{
    for (DKTreeItem* lv1 : model.rootItem()->children)
        for (DKTreeItem* lv2 : lv1->children)
            for (DKTreeItem* entry : lv2->children)
                if (entry->checkMark) {
                    entry->checkMark = 0;
                    // Writing the field alone tells nobody. The model has to report the change, or
                    // attached views would keep showing the old mark.
                    model.nodeChanged(entry);
                }
}

QStringList marked(const DKTreeItemModel& model)
{
    // Names come out in tree order, so a test can compare the whole list and see at once whether
    // any other machine is marked.
    QStringList names;
    for (const DKTreeItem* lv1 : model.rootItem()->children)
        for (const DKTreeItem* lv2 : lv1->children)
            for (const DKTreeItem* entry : lv2->children)
                if (entry->checkMark)
                    names << entry->name;
    return names;
}

} // namespace

class TreeViewTest : public LoggedInSuite
{
protected:
    void SetUp() override
    {
        LoggedInSuite::SetUp();
        QDealCenter& c = center();
        // These trees outlive each test, so marks and the selection mode left by an earlier one
        // are reset before the view is built.
        for (DKTreeItemModel* model : {&c.treeModel, &c.permissionTreeModel, &c.macModel, &c.operatorModel}) {
            clearMarks(*model);
            model->selectKind = DKTreeItemModel::SelectNotSet;
        }
        c.selMacModel.clear();
        // The testers are attached once the trees have been reset, and follow every change the
        // test itself makes.
        for (QAbstractItemModel* model : std::initializer_list<QAbstractItemModel*>{
                 &c.treeModel, &c.permissionTreeModel, &c.macModel, &c.selMacModel, &c.operatorModel})
            testers.emplace_back(
                new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal));
    }
    void TearDown() override
    {
        // The mode is put back here too, since the permission configuration sets online-only on a
        // tree that others share.
        center().permissionTreeModel.selectKind = DKTreeItemModel::SelectNotSet;
        center().selMacModel.clear();
    }

    QModelIndex entryIndex(DKTreeItemModel& model, const QString& macName)
    {
        // Goes from the machine's name to its key and from there to the index in the given model,
        // as one machine has a different index in each tree.
        return center().getItemIndex(&model, uuidOf(macName));
    }

    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

TEST_F(TreeViewTest, GroupRowsOnlyToggleTheirExpansionInEveryConfiguration)
{
    // Picks one machine, so that the list of picked machines has a group of each level for the
    // RightTree round.
    center().dlgSelectItem(0, uuidOf(QStringLiteral("A-01")));
    for (Config config : {WorkArea, Permission, LeftTree, RightTree, OperatorLeft}) {
        ZVCustomTreeView view;
        configure(view, config);
        QSignalSpy current(&view, &ZVCustomTreeView::sCurrentItemChanged);
        QSignalSpy removed(&view, &ZVCustomTreeView::sRemoveSelItem);
        const QModelIndex lv1 = view.treeModel()->index(0, 0);
        const QModelIndex lv2 = view.treeModel()->index(0, 0, lv1);
        ASSERT_TRUE(lv2.isValid()) << config;
        // Each group is clicked twice and ends expanded again, so the second-level row is still
        // visible when its turn comes.
        for (const QModelIndex& group : {lv1, lv2}) {
            ASSERT_TRUE(view.treeView()->isExpanded(group)) << config;
            view.on_treeView_clicked(group);
            EXPECT_FALSE(view.treeView()->isExpanded(group)) << config;
            view.on_treeView_clicked(group);
            EXPECT_TRUE(view.treeView()->isExpanded(group)) << config;
        }
        // The signals are summed: a click on a group row may send neither a pick nor a removal.
        EXPECT_EQ(current.size() + removed.size(), 0) << config;
        EXPECT_TRUE(marked(*view.treeModel()).isEmpty()) << config;
    }
}

TEST_F(TreeViewTest, WorkAreaClickChecksOneMachineAndRepeats)
{
    ZVCustomTreeView view;
    configure(view, WorkArea);
    QSignalSpy current(&view, &ZVCustomTreeView::sCurrentItemChanged);
    view.on_treeView_clicked(entryIndex(center().treeModel, QStringLiteral("A-04")));
    view.on_treeView_clicked(entryIndex(center().treeModel, QStringLiteral("C-02")));
    // The second click on C-02 must be reported again, which makes three signals, while the mark
    // stays where it is.
    view.on_treeView_clicked(entryIndex(center().treeModel, QStringLiteral("C-02")));
    ASSERT_EQ(current.size(), 3);
    // Offline machines count in the work area too.
    EXPECT_EQ(current.at(0).at(1).toString(), QStringLiteral("A-04"));
    // The signal carries key, name, state, first-level and second-level name, in this order.
    EXPECT_EQ(current.at(2), (QList<QVariant>{uuidOf(QStringLiteral("C-02")), QStringLiteral("C-02"), 3,
                                              QStringLiteral("二车间"), QStringLiteral("C线")}));
    // Only the last click leaves a mark, so A-04 has lost its own.
    EXPECT_EQ(marked(center().treeModel), QStringList{QStringLiteral("C-02")});
}

TEST_F(TreeViewTest, PermissionTreeIgnoresOfflineAndTheCheckedMachine)
{
    ZVCustomTreeView view;
    configure(view, Permission);
    QSignalSpy current(&view, &ZVCustomTreeView::sCurrentItemChanged);
    QSignalSpy removed(&view, &ZVCustomTreeView::sRemoveSelItem);
    DKTreeItemModel& model = center().permissionTreeModel;
    view.on_treeView_clicked(entryIndex(model, QStringLiteral("A-04"))); // offline
    EXPECT_EQ(current.size(), 0);
    view.on_treeView_clicked(entryIndex(model, QStringLiteral("A-01")));
    view.on_treeView_clicked(entryIndex(model, QStringLiteral("A-01"))); // checked already
    // Neither the offline machine nor the repeated click counts, so one signal stands for three
    // clicks.
    EXPECT_EQ(current.size(), 1);
    view.on_treeView_clicked(entryIndex(model, QStringLiteral("B-02")));
    EXPECT_EQ(current.size(), 2);
    // Moving the mark from A-01 to B-02 is reported as a new pick only, not as a removal of the
    // old one.
    EXPECT_EQ(removed.size(), 0);
    EXPECT_EQ(marked(model), QStringList{QStringLiteral("B-02")});
}

TEST_F(TreeViewTest, LeftTreeTogglesWithTwoSignals)
{
    ZVCustomTreeView view;
    configure(view, LeftTree);
    QSignalSpy current(&view, &ZVCustomTreeView::sCurrentItemChanged);
    QSignalSpy removed(&view, &ZVCustomTreeView::sRemoveSelItem);
    const QModelIndex a04 = entryIndex(center().macModel, QStringLiteral("A-04"));
    // The first click marks the machine and sends the pick signal, the second unmarks it and sends
    // the removal, one signal each.
    view.on_treeView_clicked(a04);
    EXPECT_EQ(marked(center().macModel), QStringList{QStringLiteral("A-04")});
    view.on_treeView_clicked(a04);
    ASSERT_EQ(current.size(), 1);
    ASSERT_EQ(removed.size(), 1);
    // A removal carries only the key and the two group names, without the machine's name and
    // state.
    EXPECT_EQ(removed.at(0), (QList<QVariant>{uuidOf(QStringLiteral("A-04")), QStringLiteral("一车间"),
                                              QStringLiteral("A线")}));
    EXPECT_TRUE(marked(center().macModel).isEmpty());

    // Online only: an offline machine cannot be picked by a click.
    view.setOnlineOnlyMode();
    view.on_treeView_clicked(a04);
    EXPECT_EQ(current.size(), 1);
    EXPECT_TRUE(marked(center().macModel).isEmpty());
}

TEST_F(TreeViewTest, RightTreeReportsOnlyReleasesInTheRemoveStrip)
{
    const QString a01 = uuidOf(QStringLiteral("A-01"));
    // The tree of picked machines is empty after the setup, so one is put in to have a row to
    // click.
    center().dlgSelectItem(0, a01);
    ZVCustomTreeView view;
    configure(view, RightTree);
    QSignalSpy current(&view, &ZVCustomTreeView::sCurrentItemChanged);
    QSignalSpy removed(&view, &ZVCustomTreeView::sRemoveSelItem);
    QTreeView* tree = view.treeView();
    // Three nested lookups lead to the first entry of the first group on both levels.
    const QModelIndex entry = tree->model()->index(0, 0, tree->model()->index(0, 0, tree->model()->index(0, 0)));
    ASSERT_TRUE(entry.isValid());
    const QRect rect = tree->visualRect(entry);
    // Checks that the row is really laid out as a card before positions inside it are used.
    ASSERT_GT(rect.height(), 60);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 40, rect.center().y()));
    // The strip begins somewhere between these two points: 29 pixels from the right edge is still
    // outside, 5 pixels is inside. With right() at 399 these are x 370 and 394.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(rect.right() - 29, rect.center().y()));
    EXPECT_EQ(removed.size(), 0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(rect.right() - 5, rect.center().y()));
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0), (QList<QVariant>{a01, QStringLiteral("一车间"), QStringLiteral("A线")}));
    // A click beside the strip does not count as a pick here either, unlike in the other trees.
    EXPECT_EQ(current.size(), 0);
}

TEST_F(TreeViewTest, SearchPopsMatchingNamesAndAFullNameChecksItsMachine)
{
    ZVCustomTreeView view;
    configure(view, WorkArea);
    QSignalSpy current(&view, &ZVCustomTreeView::sCurrentItemChanged);
    // Typed in small letters and only in part: every name containing the text must be offered
    // whatever its case, and nothing may be picked yet.
    QTest::keyClicks(view.comboBox()->lineEdit(), QStringLiteral("a-0"));
    QCompleter* completer = view.searchCompleter();
    ASSERT_NE(completer, nullptr);
    QStringList popped;
    // The completion model holds just the filtered rows, so this list is what the popup offers.
    for (int row = 0; row < completer->completionModel()->rowCount(); ++row)
        popped << completer->completionModel()->index(row, 0).data().toString();
    EXPECT_EQ(popped, (QStringList{"A-01", "A-02", "A-03", "A-04", "A-05"}));
    EXPECT_EQ(current.size(), 0);

    // A full name needs no Enter: the text change alone picks the machine, marks it and makes its
    // row the current one.
    view.comboBox()->setEditText(QStringLiteral("B-03"));
    ASSERT_EQ(current.size(), 1);
    EXPECT_EQ(current.at(0).at(0).toString(), uuidOf(QStringLiteral("B-03")));
    EXPECT_EQ(marked(center().treeModel), QStringList{QStringLiteral("B-03")});
    EXPECT_EQ(view.treeView()->currentIndex(), entryIndex(center().treeModel, QStringLiteral("B-03")));
    // After a full match there is nothing left to offer, so the completer is gone.
    EXPECT_EQ(view.searchCompleter(), nullptr);
}

TEST_F(TreeViewTest, OperatorTreesFindNothing)
{
    ZVCustomTreeView view;
    configure(view, OperatorLeft);
    QSignalSpy current(&view, &ZVCustomTreeView::sCurrentItemChanged);
    // Part of a name, a full name and a key are tried in turn. The completer exists each time but
    // has no matches, so no text can pick an operator.
    for (const QString& text : {QStringLiteral("赵"), QStringLiteral("赵磊"), QStringLiteral("op01")}) {
        view.comboBox()->setEditText(text);
        ASSERT_NE(view.searchCompleter(), nullptr);
        EXPECT_EQ(view.searchCompleter()->completionCount(), 0);
    }
    EXPECT_EQ(current.size(), 0);
    EXPECT_TRUE(marked(center().operatorModel).isEmpty());
}

TEST_F(TreeViewTest, HiddenGroupsAndWhatIsReported)
{
    ZVCustomTreeView view;
    configure(view, LeftTree);
    // The placeholder shows that findHiddenGroup leaves its arguments untouched when no group is
    // hidden.
    QString lv1 = QStringLiteral("none");
    QString lv2 = QStringLiteral("none");
    view.findHiddenGroup(lv1, lv2);
    EXPECT_EQ(lv1, QStringLiteral("none"));

    // An only child hides its level-1 row.
    const DKTreeItem* sample = center().macModel.rootItem()->child(QStringLiteral("样品间"));
    ASSERT_NE(sample, nullptr);
    // Hiding only the second-level row would leave an empty parent in the tree, so the parent's
    // row goes instead. The group is still reported under both names.
    view.setGroupHidden(QStringLiteral("样品间"), QStringLiteral("打样组"), true);
    EXPECT_TRUE(view.treeView()->isRowHidden(sample->row(), QModelIndex()));
    view.findHiddenGroup(lv1, lv2);
    EXPECT_EQ(QStringList({lv1, lv2}), QStringList({"样品间", "打样组"}));
    view.setGroupHidden(QStringLiteral("样品间"), QStringLiteral("打样组"), false);
    EXPECT_FALSE(view.treeView()->isRowHidden(sample->row(), QModelIndex()));

    // One of two hides its own row only.
    view.setGroupHidden(QStringLiteral("一车间"), QStringLiteral("A线"), true);
    const QModelIndex workshop = center().macModel.index(0, 0);
    EXPECT_FALSE(view.treeView()->isRowHidden(0, QModelIndex()));
    // Row 0 below the first workshop is A线. Its parent stays visible because another group is left
    // in it.
    EXPECT_TRUE(view.treeView()->isRowHidden(0, workshop));
    view.findHiddenGroup(lv1, lv2);
    EXPECT_EQ(QStringList({lv1, lv2}), QStringList({"一车间", "A线"}));
    // Unknown names change nothing.
    view.setGroupHidden(QStringLiteral("一车间"), QStringLiteral("Z线"), true);
    view.setGroupHidden(QStringLiteral("无"), QStringLiteral("A线"), true);
    // Row 1 is the neighbour of the hidden group, and neither the unknown line nor the unknown
    // workshop may affect it.
    EXPECT_FALSE(view.treeView()->isRowHidden(1, workshop));
}

TEST_F(TreeViewTest, AScreenReaderReadsEveryRowByItsName)
{
    // The machine cards have no display text of their own (their delegate
    // paints them from the item); a screen reader must still hear a name.
    for (Config config : {WorkArea, Permission, LeftTree, OperatorLeft}) {
        // The right tree is left out of this loop, as it has no rows unless something was picked.
        ZVCustomTreeView view;
        configure(view, config);
        QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(view.treeView());
        // Both parts are checked before use, since the query can give null and the table interface
        // is what marks this as an item view.
        ASSERT_TRUE(tree && tree->tableInterface()) << config;
        QStringList names;
        int unnamed = 0;
        for (int i = 0; i < tree->childCount(); ++i) {
            QAccessibleInterface* row = tree->child(i);
            // Children with another role, such as header cells, are passed over, so only real tree
            // rows are counted.
            if (!row || row->role() != QAccessible::TreeItem)
                continue;
            const QString name = row->text(QAccessible::Name);
            unnamed += name.isEmpty() ? 1 : 0;
            names << name;
        }
        // Without a minimum number of rows, a tree that exposes none would pass the check for
        // unnamed rows.
        EXPECT_GT(names.size(), 10) << config;
        EXPECT_EQ(unnamed, 0) << config << ": " << names.join(QLatin1Char('|')).toStdString();
        if (config == WorkArea) {
            // A group reads with its online and total counts. A线 (4/5) fits the five machines A-01
            // to A-05, of which A-04 is offline.
            EXPECT_EQ(names.mid(0, 4).join(QLatin1Char('|')).toStdString(), "一车间 (8/10)|A线 (4/5)|A-01|A-02");
        }
    }
}

TEST(TreeView, OneGroupTreeIsKeptExpanded)
{
    // Declared before the view, so it is destroyed after it.
    DKTreeItemModel model;
    DKTreeItem* lv1 = addGroup(model, model.rootItem(), QStringLiteral("一车间"));
    DKTreeItem* lv2 = addGroup(model, lv1, QStringLiteral("A线"));
    addEntry(model, lv2, DKTreeItem::Machine, QStringLiteral("u"), QStringLiteral("A-01"), 1);
    ZVCustomTreeView view;
    view.setTreeModel(false, &model, false, 0);
    EXPECT_TRUE(view.treeView()->isExpanded(model.indexOf(lv2)));
    // Closes both levels, so that the refresh has to open them again by itself.
    view.treeView()->collapseAll();
    view.refreshLayout();
    EXPECT_TRUE(view.treeView()->isExpanded(model.indexOf(lv1)));
    EXPECT_TRUE(view.treeView()->isExpanded(model.indexOf(lv2)));
    // The refresh runs every second in every tree, shown or not: once the
    // tree is open it lays out and repaints nothing.
    view.show();
    // The first paint must be over before counting starts, or it would be taken for one caused by
    // the refresh.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    PaintCounter paints(&view);
    PaintCounter::settle();
    // Reset after settling and before the refresh, so only repaints that the refresh causes are
    // counted.
    paints.reset();
    view.refreshLayout();
    PaintCounter::settle();
    EXPECT_EQ(paints.paintedWidgets.count(view.treeView()->viewport()), 0);
    view.hide();

    // A second group ends the rule; groups that arrive open.
    DKTreeItem* lv2b = addGroup(model, lv1, QStringLiteral("B线"));
    EXPECT_TRUE(view.treeView()->isExpanded(model.indexOf(lv2b)));
    // With two groups in the tree a collapsed state is the user's choice, and the refresh must
    // leave it alone.
    view.treeView()->collapseAll();
    view.refreshLayout();
    EXPECT_FALSE(view.treeView()->isExpanded(model.indexOf(lv1)));

    EXPECT_FALSE(view.isEmpty());
    // Clearing the view is seen through isEmpty() on both sides, so the false before it shows that
    // the check can tell the difference.
    view.clearItems();
    EXPECT_TRUE(view.isEmpty());
}
