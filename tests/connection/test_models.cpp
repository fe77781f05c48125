// The group tree model and the machine tile model on their own.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QVector>

#include <functional>

#include "dktableitemmodel.h"
#include "dktreeitemmodel.h"

namespace {

// Names the node before appending it, because a parent finds its groups by name: the node already
// carries its final key when the model announces the row.
DKTreeItem* addGroup(DKTreeItemModel& model, DKTreeItem* parent, int type, const QString& name)
{
    auto* node = new DKTreeItem(parent);
    node->type = type;
    node->setName(name);
    model.appendNode(parent, node);
    return node;
}

// An entry's key is its unique, so that is set before the append. The name comes afterwards, so
// every entry built here also goes through a rename while it is already a row of the model.
DKTreeItem* addEntry(DKTreeItemModel& model, DKTreeItem* parent, const QString& unique, const QString& name)
{
    auto* node = new DKTreeItem(parent);
    node->type = DKTreeItem::Entry;
    node->setUnique(unique);
    model.appendNode(parent, node);
    node->setName(name);
    return node;
}

// root / G1 (g1a: e1, e2) / G2 (g2a)
struct SmallTree {
    // The member order matters, since members are initialised as declared: the tester needs the
    // model's address, and the nodes come last so that the tester watches every append. On
    // destruction the tester goes before the model.
    DKTreeItemModel model;
    // In Fatal mode a broken model rule ends the whole test program at the faulty change instead
    // of failing one expectation.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    DKTreeItem* g1 = addGroup(model, model.rootItem(), DKTreeItem::Level1, "G1");
    DKTreeItem* g1a = addGroup(model, g1, DKTreeItem::Level2, "g1a");
    DKTreeItem* e1 = addEntry(model, g1a, "u-1", "First");
    DKTreeItem* e2 = addEntry(model, g1a, "u-2", "Second");
    DKTreeItem* g2 = addGroup(model, model.rootItem(), DKTreeItem::Level1, "G2");
    DKTreeItem* g2a = addGroup(model, g2, DKTreeItem::Level2, "g2a");
};

} // namespace

TEST(DKTreeItemModelTest, EmptyTreeHasNoRows)
{
    DKTreeItemModel model;
    EXPECT_EQ(model.rowCount(QModelIndex()), 0);
    EXPECT_FALSE(model.index(0, 0, QModelIndex()).isValid());
    EXPECT_EQ(model.columnCount(QModelIndex()), 1);
    EXPECT_EQ(model.selectKind, -1);
    ASSERT_NE(model.rootItem(), nullptr);
    EXPECT_EQ(model.rootItem()->type, DKTreeItem::Root);
}

TEST(DKTreeItemModelTest, IndexOutsideTheChildrenIsInvalid)
{
    SmallTree t;
    const QModelIndex g1 = t.model.index(0, 0);
    struct Case {
        int row;
        int column;
        bool valid;
    };
    // The root has two rows, G1 and G2, so rows 0 and 1 exist while 2 and -1 do not. Column 1 lies
    // outside the single column.
    const Case cases[] = {{0, 0, true}, {1, 0, true}, {2, 0, false}, {-1, 0, false}, {0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        // The same row is also tried under G1, always in column 0. G1 has one child, so just row 0
        // is valid there, including in the case whose own column is 1.
        const QModelIndex at = t.model.index(c.row, 0, g1);
        EXPECT_EQ(t.model.index(c.row, c.column, QModelIndex()).isValid(), c.valid);
        EXPECT_EQ(at.isValid(), c.row == 0);
    }
}

TEST(DKTreeItemModelTest, GroupRowsShowNameAndCountsEntriesShowNothing)
{
    SmallTree t;
    // The counts are plain fields set by the caller; appending entries does not raise them. That
    // is why g1a, with two entries, still shows "(0/0)" below.
    t.g1->onlineCount = 1;
    t.g1->totalCount = 2;
    const QModelIndex g1 = t.model.index(0, 0);
    const QModelIndex g1a = t.model.index(0, 0, g1);
    const QModelIndex e1 = t.model.index(0, 0, g1a);
    EXPECT_EQ(t.model.data(g1, Qt::DisplayRole).toString(), "G1 (1/2)");
    EXPECT_EQ(t.model.data(g1a, Qt::DisplayRole).toString(), "g1a (0/0)");
    EXPECT_FALSE(t.model.data(g1, Qt::ToolTipRole).isValid());
    EXPECT_FALSE(t.model.data(e1, Qt::DisplayRole).isValid());
    EXPECT_FALSE(t.model.data(QModelIndex(), Qt::DisplayRole).isValid());
}

// A name from the server is text, never a format: its "%n" stays as sent
// and the counts go where the row's own format puts them.
TEST(DKTreeItemModelTest, GroupRowsShowNamesHoldingArgMarkersAsSent)
{
    struct Case {
        const char* name;
        int online;
        int total;
        const char* shown;
    };
    // Filling a format by chained arg() calls would fail here. "%1 (%2/%3)" given "Line%1" becomes
    // "Line%1 (%2/%3)", and the next arg(5) replaces the name's own marker, giving "Line5
    // (%2/%3)". The expected text keeps the name whole.
    const Case cases[] = {
        {"Line%1", 5, 7, "Line%1 (5/7)"},
        {"F%2", 3, 4, "F%2 (3/4)"},
        {"%3%2%1", 1, 2, "%3%2%1 (1/2)"},
        {"100%", 0, 9, "100% (0/9)"},
        {"%L1 %99", 12, 34, "%L1 %99 (12/34)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DKTreeItemModel model;
        DKTreeItem* lv1 = addGroup(model, model.rootItem(), DKTreeItem::Level1, QString::fromUtf8(c.name));
        // The second level gets the same name and counts, so both group levels are held to the
        // same text.
        DKTreeItem* lv2 = addGroup(model, lv1, DKTreeItem::Level2, QString::fromUtf8(c.name));
        lv1->onlineCount = lv2->onlineCount = c.online;
        lv1->totalCount = lv2->totalCount = c.total;
        const QModelIndex top = model.index(0, 0);
        EXPECT_EQ(model.data(top, Qt::DisplayRole).toString(), QString::fromUtf8(c.shown));
        EXPECT_EQ(model.data(model.index(0, 0, top), Qt::DisplayRole).toString(), QString::fromUtf8(c.shown));
    }
}

TEST(DKTreeItemModelTest, ParentsAndRowsFollowTheTree)
{
    SmallTree t;
    const QModelIndex g1 = t.model.index(0, 0);
    const QModelIndex g1a = t.model.index(0, 0, g1);
    const QModelIndex e2 = t.model.index(1, 0, g1a);
    // A top-level row has an invalid parent index, and itemFromIndex() turns an invalid index back
    // into the root item. The two conventions have to agree for the walk up and down the tree to
    // close.
    EXPECT_FALSE(t.model.parent(g1).isValid());
    EXPECT_EQ(t.model.parent(e2), g1a);
    EXPECT_EQ(t.model.parent(e2).row(), 0);
    EXPECT_EQ(t.model.itemFromIndex(e2), t.e2);
    EXPECT_EQ(t.model.itemFromIndex(QModelIndex()), t.model.rootItem());
    EXPECT_EQ(t.model.indexOf(t.e2), e2);
    EXPECT_EQ(t.e2->row(), 1);
    EXPECT_EQ(t.g2->row(), 1);
}

TEST(DKTreeItemModelTest, RenamesKeepNodesReachableUnderTheirKeys)
{
    SmallTree t;
    // What matters is which field is the key. An entry stays under "u-1" when renamed, while a
    // group moves from "g1a" to "g1b" and its old key finds nothing. Changing an entry's unique
    // moves it in the same way.
    t.e1->setName("Renamed");
    EXPECT_EQ(t.g1a->child("u-1"), t.e1);
    t.g1a->setName("g1b");
    EXPECT_EQ(t.g1->child("g1b"), t.g1a);
    EXPECT_EQ(t.g1->child("g1a"), nullptr);
    t.e1->setUnique("u-9");
    EXPECT_EQ(t.g1a->child("u-9"), t.e1);
    EXPECT_EQ(t.g1a->child("u-1"), nullptr);
    // A group's unique and an entry's name are not keys.
    t.g1a->setUnique("ignored");
    EXPECT_EQ(t.g1->child("g1b"), t.g1a);
}

TEST(DKTreeItemModelTest, ChangesAnnounceThemselves)
{
    SmallTree t; // the tester checks every announcement
    DKTreeItem* e3 = addEntry(t.model, t.g2a, "u-3", "Third");
    // Row 1 of the root is G2 and its row 0 is g2a, so this counts the entry just added.
    EXPECT_EQ(t.model.rowCount(t.model.index(0, 0, t.model.index(1, 0))), 1);
    t.model.moveNode(e3, t.g1a);
    EXPECT_EQ(t.g1a->childCount(), 3);
    EXPECT_EQ(t.g2a->childCount(), 0);
    // The group holds e1, e2, e3 at this point. Moving e1 into the parent it already has must put
    // it last without listing it twice, which gives e2, e3, e1.
    t.model.moveNode(t.e1, t.g1a); // to the end of its own group
    EXPECT_EQ(t.g1a->children, (QList<DKTreeItem*>{t.e2, e3, t.e1}));
    // From here on t.e2 must not be used, since the node it points to has been deleted.
    t.model.deleteNode(t.e2);
    EXPECT_EQ(t.g1a->child("u-2"), nullptr);
    EXPECT_EQ(t.g1a->childCount(), 2);
    // The callback changes the item directly, past the model's own methods, so it has to run
    // inside rebuild() for views and the tester to learn of the change. The kept pointers to G1's
    // descendants are finished after this.
    t.model.rebuild([&] { t.g1->clearChildren(); });
    EXPECT_EQ(t.model.rowCount(t.model.index(0, 0)), 0);
    t.model.clear();
    EXPECT_EQ(t.model.rowCount(), 0);
}

// Kept node pointers are trusted while the generation stays: it must grow
// with every change that can free or move a node, or make a key find
// another node, and only then.
TEST(DKTreeItemModelTest, GenerationGrowsWhenAKeptNodeMayNoLongerBeWhatItsKeyFinds)
{
    SmallTree t;
    struct Case {
        const char* what;
        std::function<void()> change;
        bool grows;
    };
    // The cases run in this order on one tree and build on each other. After "Twin" has taken the
    // key "u-1", e1 is still in the tree and can be deleted through its pointer, although its key
    // no longer leads to it.
    const Case cases[] = {
        {"entry under a new key", [&] { addEntry(t.model, t.g2a, "u-3", "Third"); }, false},
        {"group under a new name", [&] { addGroup(t.model, t.model.rootItem(), DKTreeItem::Level1, "G3"); }, false},
        {"renamed entry", [&] { t.e2->setName("Other"); }, false},
        {"entry under a taken key", [&] { addEntry(t.model, t.g1a, "u-1", "Twin"); }, true},
        {"moved entry", [&] { t.model.moveNode(t.e2, t.g2a); }, true},
        {"deleted entry", [&] { t.model.deleteNode(t.e1); }, true},
        {"rebuilt", [&] { t.model.rebuild([] {}); }, true},
    };
    for (const Case& k : cases) {
        // Read anew for each case, so that a change made by an earlier case is not credited to
        // this one.
        const quint64 before = t.model.structureGeneration();
        k.change();
        EXPECT_EQ(t.model.structureGeneration() != before, k.grows) << k.what;
    }
}

TEST(DKTreeItemModelTest, ClearChildrenZeroesTheCounts)
{
    // Works on bare items without a model. Clearing has to empty the child list, the key lookup
    // and both counts together, or a group without children would go on showing its old numbers.
    DKTreeItem root;
    auto* child = new DKTreeItem(&root);
    child->type = DKTreeItem::Level1;
    child->setName("G");
    root.appendChild(child);
    root.onlineCount = 3;
    root.totalCount = 4;
    root.clearChildren();
    EXPECT_EQ(root.childCount(), 0);
    EXPECT_EQ(root.child("G"), nullptr);
    EXPECT_EQ(root.onlineCount, 0);
    EXPECT_EQ(root.totalCount, 0);
}

// ---- machine tiles

namespace {

// Tile n gets the uuid "m<n>", the name "M<n>" and the output n * 10, so tests can work out keys
// and totals from the number of states they pass.
void addTiles(DKTableItemModel& model, const QList<int>& states)
{
    int n = 0;
    for (int state : states) {
        ++n;
        model.addTile(QStringLiteral("m%1").arg(n), QStringLiteral("M%1").arg(n), state, n * 10);
    }
}

} // namespace

TEST(DKTableItemModelTest, GridFollowsThePanelWidth)
{
    struct Case {
        int width;
        int machines;
        int columns;
        int rows;
    };
    // The widths give one column per full 200 px: 1399 gives 6 and 1400 gives 7. Width 0 stands
    // for a panel not yet measured and gives 6, while 150 gives none and so no rows. Rows are
    // rounded up: 7 machines in 3 columns need 3 rows, 6 need 2.
    const Case cases[] = {{0, 7, 6, 2}, {150, 7, 0, 0}, {200, 7, 1, 7}, {600, 7, 3, 3}, {1399, 2, 6, 1},
                          {1400, 7, 7, 1}, {1400, 0, 7, 0}, {600, 6, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " px, " << c.machines << " machines");
        DKTableItemModel model;
        addTiles(model, QVector<int>(c.machines, 1).toList());
        // The width is a plain field, so resetModel() follows it to let the grid take it up.
        model.panelWidth = c.width;
        model.resetModel();
        EXPECT_EQ(model.columnCount(), c.columns);
        EXPECT_EQ(model.rowCount(), c.rows);
        EXPECT_EQ(model.macCount(), c.machines);
    }
}

TEST(DKTableItemModelTest, CountersAndDataIgnoreTheGrid)
{
    DKTableItemModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The six states split without overlap: two tiles at 0 are offline, 1 and 3 are online, and
    // two at 2 are working. A working tile is not counted as online as well.
    addTiles(model, {0, 1, 2, 3, 0, 2});
    model.panelWidth = 150; // no columns: no tiles shown, all counted
    model.resetModel();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.macCount(), 6);
    EXPECT_EQ(model.offlineCount(), 2);
    EXPECT_EQ(model.onlineCount(), 2); // states 1 and 3
    EXPECT_EQ(model.workingCount(), 2);
    EXPECT_EQ(model.outputTotal(), 10 + 20 + 30 + 40 + 50 + 60);

    // Tiles hold a day total anywhere in the int range; their sum does not
    // wrap to a negative workshop output.
    DKTableItemModel big;
    big.addTile("a", "A", 2, INT_MAX);
    big.addTile("b", "B", 2, INT_MAX);
    big.addTile("c", "C", 2, 2);
    // The sum is 2 * 2147483647 + 2 = 4294967296, which does not fit 32 bits. The cast comes
    // before the multiplication so that the expected value does not overflow either.
    EXPECT_EQ(big.outputTotal(), 2 * qint64(INT_MAX) + 2);

    // Width 0 brings back six columns, so index (0, 0) now names a real tile. The empty answers
    // below therefore come from data() itself and not from an invalid index.
    model.panelWidth = 0;
    model.resetModel();
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::DisplayRole).isValid());
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::UserRole).isValid());
}

TEST(DKTableItemModelTest, KnownUuidKeepsItsTileAndRemovalFreesIt)
{
    DKTableItemModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(model.addTile("a", "A", 1, 5));
    // A second add under a known uuid returns false and leaves the first name and state as they
    // were.
    EXPECT_FALSE(model.addTile("a", "Other", 0, 9));
    ASSERT_NE(model.tile("a"), nullptr);
    EXPECT_EQ(model.tile("a")->macName, "A");
    EXPECT_EQ(model.tile("a")->workState, 1);
    model.addTile("b", "B", 2, 0);
    EXPECT_EQ(model.macList.first()->uuid, "a");
    model.removeTile("a");
    EXPECT_EQ(model.tile("a"), nullptr);
    EXPECT_EQ(model.macList.size(), 1);
    // Removing an unknown uuid must leave the model alone; the tile "b" is still there until
    // clearTiles().
    model.removeTile("missing");
    model.clearTiles();
    EXPECT_EQ(model.macCount(), 0);
    // The ordered list and the lookup by uuid are two containers, and both have to be emptied.
    EXPECT_TRUE(model.macRecords.isEmpty());
}

// A changed tile announces its own cell, also once a removal before it has
// moved every later tile up by one.
TEST(DKTableItemModelTest, ChangedTileAnnouncesItsCellAfterTheOrderMoved)
{
    DKTableItemModel model;
    addTiles(model, {1, 1, 1, 1, 1, 1, 1});
    const int columns = model.columnCount();
    // With a single column the cell number would equal the row, and the test would not notice a
    // wrong column.
    ASSERT_GT(columns, 1);
    // Created after the tiles were added, so the spy holds nothing but the three changes below.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const QString last = model.macList.last()->uuid;
    model.tileChanged(last);
    model.removeTile(model.macList.first()->uuid);
    model.tileChanged(last);
    model.tileChanged(model.tile(last));
    ASSERT_EQ(changed.size(), 3);
    QList<int> cells;
    for (const QList<QVariant>& args : changed) {
        const QModelIndex at = args.at(0).value<QModelIndex>();
        cells.append(at.row() * columns + at.column());
    }
    // With six columns the last of seven tiles sits at row 1, column 0, which is cell 6. After the
    // first tile is removed it sits at row 0, column 5, which is cell 5, whether it is named by
    // uuid or by pointer.
    EXPECT_EQ(cells, (QList<int>{6, 5, 5}));
}

TEST(DKTableItemModelTest, InsertAndRemoveOnlyAnnounceWithinTheGrid)
{
    DKTableItemModel model;
    addTiles(model, {1, 1, 1, 1, 1, 1, 1}); // 7 in 6 columns: 2 rows
    const int rows = model.rowCount();
    ASSERT_EQ(rows, 2);
    struct Case {
        const char* what;
        bool result;
    };
    // The calls run while this array is being filled, from top to bottom, and just their results
    // are kept. The grid is 2 rows by 6 columns throughout.
    const Case cases[] = {
        {"insertRows(rowCount, 1)", model.insertRows(rows, 1)},
        {"insertRows(rowCount + 1, 1)", model.insertRows(rows + 1, 1)},
        {"insertRows(0, 0)", model.insertRows(0, 0)},
        {"insertRows(-1, 1)", model.insertRows(-1, 1)},
        {"removeRows(0, rowCount + 1)", model.removeRows(0, rows + 1)},
        {"removeRows(0, rowCount)", model.removeRows(0, rows)},
        {"insertColumns(6, 1)", model.insertColumns(6, 1)},
        {"removeColumns(0, 7)", model.removeColumns(0, 7)},
    };
    // Matches the cases by position. Inserting at the end (row 2, column 6) is accepted; a start
    // beyond the end, a negative start, a count of 0 and a removal of more than exists are
    // refused.
    const bool expected[] = {true, false, false, false, false, true, true, false};
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(cases[i].result, expected[i]) << cases[i].what;
    EXPECT_EQ(model.rowCount(), rows); // the data never change
    EXPECT_EQ(model.macCount(), 7);
}
