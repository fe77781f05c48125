// The plan table: grouping of the model in its three modes, the user-role
// values the delegate and the window read, the even columns, the painted
// bar, and the selection the window edits.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTableView>
#include <QTranslator>

#include "plan_test_rows.h"
#include "zvplantable.h"
#include "zvplantablemodel.h"

using namespace zvplan;

namespace {

// Feeds small hand-made plan rows to the table and checks what comes out at the model, the view
// and the painted pixels. Plans go in through setPlans, the filter mode decides how they are
// grouped, and the tests read the groups back as display text plus user-role values at column
// numbers that shift with the mode. Tests that need geometry or pixels show the table and run the
// event loop first, because layout and painting arrive as events. The helpers flatten a header or
// a row into strings, so one comparison also catches a wrong number of columns.
QStringList headers(const QAbstractItemModel& m)
{
    QStringList out;
    for (int c = 0; c < m.columnCount(); ++c)
        out << m.headerData(c, Qt::Horizontal).toString();
    return out;
}

QStringList displayRow(const QAbstractItemModel& m, int row)
{
    QStringList out;
    for (int c = 0; c < m.columnCount(); ++c)
        out << m.index(row, c).data().toString();
    return out;
}

// Six entries of which four are usable: the two-element list and the plain string must be skipped
// without disturbing their neighbours. The fifth entry repeats machine u1 with file F1 under
// another name and notify percentage, which shows that grouping goes by the uuid and which of the
// two values each mode keeps.
QVariantList samplePlans()
{
    return {
        planRow("u1", "M1", "F1", 40, 12, 80),
        planRow("u1", "M1", "F2", 10, 5, 0),
        planRowStrings("u2", "M2", "F1", 60, 30, 50),
        QVariant(QVariantList{"short", "row"}),
        planRow("u1", "M1-later-name", "F1", 20, 8, 90),
        QVariant(QStringLiteral("not a list")),
    };
}

} // namespace

TEST(PlanTableModel, GroupsInEveryModeAndSkipsShortRows)
{
    ZVPlanTable table;
    ZVPlanTableModel& model = *table.model();
    // The tester follows the model's signals and aborts the run as soon as they disagree with its
    // rows and columns, so each mode change below is checked for consistency as well.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(headers(model), (QStringList{"设备", "文件", "进度", "百分比"}));
    EXPECT_EQ(model.rowCount(), 0);
    table.setPlans(samplePlans());

    // Mode 0: machine-and-file pairs in first-seen order, sums, first name
    // and first notify percentage of a pair.
    ASSERT_EQ(model.rowCount(), 3);
    // The two u1/F1 plans merge: produced 12 + 8 = 20, planned 40 + 20 = 60. The percentage column
    // has no display text; its value is read through user roles.
    EXPECT_EQ(displayRow(model, 0), (QStringList{"M1", "F1", "20 / 60", ""}));
    EXPECT_EQ(displayRow(model, 1), (QStringList{"M1", "F2", "5 / 10", ""}));
    EXPECT_EQ(displayRow(model, 2), (QStringList{"M2", "F1", "30 / 60", ""}));
    EXPECT_EQ(model.index(0, 0).data(Qt::UserRole).toString(), "u1");
    // The uuid hangs on the machine column alone, so a reader has to ask the column that shows the
    // machine, whose number differs between modes.
    EXPECT_FALSE(model.index(0, 1).data(Qt::UserRole).isValid());
    // The planned total as a number, so that no one has to parse it out of "20 / 60".
    EXPECT_EQ(model.index(0, 2).data(Qt::UserRole + 1).toInt(), 60);
    EXPECT_TRUE(model.index(0, 3).data(Qt::UserRole).toBool());
    // 80 comes from the first u1/F1 plan; the later plan of the pair says 90.
    EXPECT_EQ(model.index(0, 3).data(Qt::UserRole + 2).toInt(), 80);
    EXPECT_EQ(model.headerData(2, Qt::Vertical).toString(), "3");
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));

    // Mode 1: one row per machine, summed, no file and no notify value.
    table.setFilterMode(1);
    EXPECT_EQ(headers(model), (QStringList{"设备", "进度", "百分比"}));
    ASSERT_EQ(model.rowCount(), 2);
    // The three u1 plans add up across files: produced 12 + 5 + 8 = 25, planned 40 + 10 + 20 = 70.
    EXPECT_EQ(displayRow(model, 0), (QStringList{"M1", "25 / 70", ""}));
    // Without the file column, progress is column 1 and the percentage column 2, so the same roles
    // are asked one column further left than in mode 0.
    EXPECT_FALSE(model.index(0, 2).data(Qt::UserRole + 2).isValid());
    EXPECT_FALSE(model.index(0, 1).data(Qt::UserRole + 1).isValid());

    // Mode 2: one row per file; the last plan's notify percentage.
    table.setFilterMode(2);
    ASSERT_EQ(model.rowCount(), 2);
    // F1 adds up across both machines: produced 12 + 30 + 8 = 50, planned 40 + 60 + 20 = 120.
    EXPECT_EQ(displayRow(model, 0), (QStringList{"F1", "50 / 120", ""}));
    EXPECT_EQ(model.index(0, 2).data(Qt::UserRole + 2).toInt(), 90);
    EXPECT_FALSE(model.index(0, 0).data(Qt::UserRole).isValid());

    // Mode 3: the file column first.
    table.setFilterMode(3);
    EXPECT_EQ(headers(model), (QStringList{"文件", "设备", "进度", "百分比"}));
    // The same pair and sums as row 0 of mode 0; only the two name columns trade places, and the
    // uuid moves to column 1 with the machine.
    EXPECT_EQ(displayRow(model, 0), (QStringList{"F1", "M1", "20 / 60", ""}));
    EXPECT_EQ(model.index(0, 1).data(Qt::UserRole).toString(), "u1");

    // A mode outside 0..3 changes nothing.
    table.setFilterMode(7);
    EXPECT_EQ(headers(model), (QStringList{"文件", "设备", "进度", "百分比"}));
    EXPECT_EQ(model.rowCount(), 3);

    table.clearPlans();
    // Clearing drops the rows but keeps the four columns of mode 3.
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 4);
}

// New plans of the same day reach the view as row-level changes: a push
// updates its row only, new groups are inserted where they first occur,
// gone ones removed; the selection survives. Each step ends with the rows a
// fresh model builds from the same plans.
TEST(PlanTableModel, NewPlansChangeRowsNotTheModel)
{
    ZVPlanTable table;
    table.resize(800, 400);
    ZVPlanTableModel& model = *table.model();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // Puts the user-role values beside the display text, so a stale uuid, planned total or notify
    // percentage is caught even when the row looks right. The column numbers 0, 2 and 3 fit the
    // four-column layout of mode 0, which this test never leaves.
    auto rowsOf = [](const ZVPlanTableModel& m) {
        QList<QStringList> out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << displayRow(m, r) + QStringList{m.index(r, 0).data(Qt::UserRole).toString(),
                m.index(r, 2).data(Qt::UserRole + 1).toString(), m.index(r, 3).data(Qt::UserRole + 2).toString()};
        return out;
    };
    // Compares the row-by-row updated model with one built in a single go, so an update that
    // leaves a row out of place or out of date fails here even if its signal counts are right.
    auto expectFresh = [&](const QVariantList& plans) {
        ZVPlanTable fresh;
        fresh.setFilterMode(table.filterMode);
        fresh.setPlans(plans);
        EXPECT_EQ(rowsOf(model), rowsOf(*fresh.model()));
    };

    QVariantList plans{planRow("u1", "M1", "F1", 40, 12, 80), planRow("u2", "M2", "F1", 30, 3),
        planRow("u3", "M3", "F2", 20, 1), planRow("u4", "M4", "F3", 10, 0)};
    table.setPlans(plans);
    // Four rows entering an empty model are announced as one insertion, not four.
    EXPECT_EQ(inserted.size(), 1);
    expectFresh(plans);
    table.tableView()->selectRow(2);

    struct Step {
        const char* what;
        QVariantList plans;
        int changedRows; // -1: not checked
        int inserts;
        int removes;
    };
    // Signals are counted per contiguous run of rows. In the last step the order M0, M1, M2, M9,
    // M3, M4 shrinks to M9, M3: the first three rows go in one removal and M4 in a second, while
    // M9 moves from 0 to 1 produced and is the one changed row.
    const Step steps[] = {
        {"push on row 1", {plans[0], planRow("u2", "M2", "F1", 30, 4), plans[2], plans[3]}, 1, 0, 0},
        {"same plans again", {plans[0], planRow("u2", "M2", "F1", 30, 4), plans[2], plans[3]}, 0, 0, 0},
        {"new first and middle groups",
            {planRow("u0", "M0", "F0", 5, 0), plans[0], planRow("u2", "M2", "F1", 30, 4), planRow("u9", "M9", "F9", 7, 0),
                plans[2], plans[3]},
            0, 2, 0},
        {"gone groups around the selection", {planRow("u9", "M9", "F9", 7, 1), plans[2]}, 1, 0, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // These three spies start afresh for each step. The reset spy is left to accumulate, so
        // its zero below covers all steps so far.
        changed.clear();
        inserted.clear();
        removed.clear();
        table.setPlans(step.plans);
        // A set, because one row may be covered by several dataChanged signals or by a range; what
        // counts is how many different rows were touched.
        QSet<int> rowSet;
        for (const QList<QVariant>& args : qAsConst(changed))
            for (int r = args.at(0).toModelIndex().row(); r <= args.at(1).toModelIndex().row(); ++r)
                rowSet.insert(r);
        EXPECT_EQ(rowSet.size(), step.changedRows);
        EXPECT_EQ(inserted.size(), step.inserts);
        EXPECT_EQ(removed.size(), step.removes);
        EXPECT_EQ(resets.size(), 0);
        expectFresh(step.plans);
        // The selected plan is still M3/F2.
        const QModelIndexList selected = table.tableView()->selectionModel()->selectedRows();
        // The row number of M3 goes from 2 to 4 when groups are inserted above it and then to 1
        // when they go, so the selection has to follow the plan and not the position.
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.first().data().toString(), "M3");
    }

    // Groups that swap their order reset the model.
    table.setPlans({plans[2], planRow("u9", "M9", "F9", 7, 1)});
    // M9, M3 becomes M3, M9, which insertions and removals alone of missing or new groups cannot
    // express.
    EXPECT_EQ(resets.size(), 1);
    expectFresh({plans[2], planRow("u9", "M9", "F9", 7, 1)});
    table.setPlans({});
    EXPECT_EQ(model.rowCount(), 0);
}

// A push repaints the cells of its row, not the whole viewport: nothing
// when the row is scrolled away, the row's strip when it is shown.
TEST(PlanTable, PushRepaintsOnlyItsRow)
{
    ZVPlanTable table;
    table.resize(800, 300);
    QVariantList plans;
    for (int i = 0; i < 200; ++i)
        plans << planRow(QStringLiteral("u%1").arg(i), QStringLiteral("M%1").arg(i), "F", 100, i % 50);
    table.setPlans(plans);
    table.show();
    QWidget* viewport = table.tableView()->viewport();
    // Gathers the regions of the viewport's paint events. Returning false lets each event through,
    // so the view still paints as usual.
    struct PaintSpy : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } spy;
    viewport->installEventFilter(&spy);
    // Runs the pending first paint now; otherwise it would be counted against the first push and
    // look like a full repaint.
    QApplication::processEvents();
    ASSERT_FALSE(spy.painted.isEmpty()); // the first paint

    ZVPlanTableModel& model = *table.model();
    // Finds the row by machine name instead of taking the plan number for it, and spans the first
    // to the last column. An unknown plan gives a null rectangle.
    auto rowRect = [&](int plan) {
        for (int r = 0; r < model.rowCount(); ++r)
            if (model.index(r, 0).data().toString() == QStringLiteral("M%1").arg(plan))
                return table.tableView()->visualRect(model.index(r, 0))
                    .united(table.tableView()->visualRect(model.index(r, model.columnCount() - 1)));
        return QRect();
    };
    const struct {
        int plan;
        bool shown;
    } cases[] = {{150, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plan);
        // Guards the premise of each case: plan 150 really lies outside the 300-pixel table and
        // plan 1 inside it.
        ASSERT_EQ(rowRect(c.plan).intersects(viewport->rect()), c.shown);
        spy.painted = QRegion();
        // 77 lies above any produced count from i % 50, so the push is sure to change the row:
        // plan 150 goes from 0 and plan 1 from 1.
        plans[c.plan] = planRow(QStringLiteral("u%1").arg(c.plan), QStringLiteral("M%1").arg(c.plan), "F", 100, 77);
        table.setPlans(plans);
        QApplication::processEvents();
        EXPECT_EQ(spy.painted.isEmpty(), !c.shown);
        // The empty case needs its own test, since QRect::contains is false for a null rectangle.
        EXPECT_TRUE(rowRect(c.plan).contains(spy.painted.boundingRect()) || spy.painted.isEmpty())
            << spy.painted.boundingRect().y() << "+" << spy.painted.boundingRect().height();
    }
}

// Works on a bare model, with no table to set its columns: the test names the column keys itself
// and calls refresh after each change of them.
TEST(PlanTableModel, PercentageAndOddKeys)
{
    ZVPlanTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setColumnKeys({"设备", "文件"});
    model.refresh();
    // The edge cases of the arithmetic: more produced than planned (50 of 40 stays 125%, not cut
    // to 100), nothing planned (0% instead of a division by zero), and two "big" plans whose sums,
    // 2147483647 + 5, would overflow an int and stop at 2147483647 instead.
    model.setPlans({planRow("u", "M", "over", 40, 50), planRow("u", "M", "none", 0, 7),
        planRow("u", "M", "big", 2147483647, 2147483647), planRow("u", "M", "big", 5, 5)});
    const struct {
        int row;
        const char* progress;
        double percent;
    } cases[] = {{0, "50 / 40", 125.0}, {1, "7 / 0", 0.0}, {2, "2147483647 / 2147483647", 100.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(model.index(c.row, 2).data().toString(), QString::fromLatin1(c.progress));
        EXPECT_DOUBLE_EQ(model.index(c.row, 3).data(Qt::UserRole + 1).toDouble(), c.percent);
    }
    // Keys that name neither order leave the name columns blank.
    model.setColumnKeys({"x", "y"});
    model.refresh();
    EXPECT_FALSE(model.index(0, 0).data().isValid());
    EXPECT_FALSE(model.index(0, 1).data(Qt::UserRole).isValid());
    // Progress does not depend on the keys, so it stays readable beside the blank name columns.
    EXPECT_EQ(model.index(0, 2).data().toString(), "50 / 40");
}

// The column captions are translated, so the order of the name columns must not hinge on one
// language's text. The translator goes in before the table is built, and the mode is switched both
// ways under each catalogue.
TEST(PlanTableModel, FileColumnFirstInEveryLanguage)
{
    for (const char* lang : {"plan_chs", "plan_cht", "plan_en"}) {
        SCOPED_TRACE(lang);
        QTranslator translator;
        ASSERT_TRUE(translator.load(QString::fromLatin1(lang), QStringLiteral(ZV_PLAN_LANGRC)));
        QCoreApplication::installTranslator(&translator);
        ZVPlanTable table;
        table.setPlans({planRow("u1", "M1", "F1", 10, 5)});
        table.setFilterMode(3);
        EXPECT_EQ(table.model()->index(0, 0).data().toString(), "F1");
        EXPECT_EQ(table.model()->index(0, 1).data().toString(), "M1");
        table.setFilterMode(0);
        EXPECT_EQ(table.model()->index(0, 0).data().toString(), "M1");
        QCoreApplication::removeTranslator(&translator);
    }
}

TEST(PlanTable, SelectedPlanPerMode)
{
    ZVPlanTable table;
    table.resize(800, 400);
    table.setPlans({planRow("u1", "M1", "F1", 40, 12, 80), planRow("u2", "M2", "F2", 30, 3, 0)});
    // Marker values: a refused call must leave the caller's variables untouched, which an empty
    // string could not show.
    QString uuid = "keep";
    QString mac = "keep";
    QString file = "keep";
    int count = -1;
    int notify = -1;
    EXPECT_FALSE(table.getSelectedPlan(uuid, mac, file, count, notify));
    EXPECT_EQ(uuid, "keep");
    table.tableView()->selectRow(0);
    ASSERT_TRUE(table.getSelectedPlan(uuid, mac, file, count, notify));
    EXPECT_EQ(uuid, "u1");
    EXPECT_EQ(mac, "M1");
    EXPECT_EQ(file, "F1");
    // The count is the planned 40, not the 12 already produced.
    EXPECT_EQ(count, 40);
    EXPECT_EQ(notify, 80);

    // Rows of these modes may merge several plans, so there is no single one to edit and the call
    // is refused even with a row selected.
    for (int mode : {1, 2}) {
        table.setFilterMode(mode);
        table.tableView()->selectRow(0);
        // Set again because the successful call above wrote "u1" into it.
        uuid = "keep";
        EXPECT_FALSE(table.getSelectedPlan(uuid, mac, file, count, notify));
        EXPECT_EQ(uuid, "keep");
    }
    table.setFilterMode(3);
    table.tableView()->selectRow(1);
    ASSERT_TRUE(table.getSelectedPlan(uuid, mac, file, count, notify));
    EXPECT_EQ(file, "F2");
    EXPECT_EQ(uuid, "u2");
    EXPECT_EQ(mac, "M2");
    EXPECT_EQ(count, 30);
    // A notify percentage of 0 is a value like any other and replaces the 80 left from the first
    // call.
    EXPECT_EQ(notify, 0);
}

// A change of language regroups nothing: the plan picked for editing stays
// picked in each grouping that offers editing, in every catalogue.
TEST(PlanTable, RetranslationKeepsThePickedPlan)
{
    const struct {
        int mode;
        const char* catalogue;
        int row;
    } cases[] = {{0, "plan_en", 1}, {3, "plan_cht", 1}, {3, "plan_en", 0}, {0, "plan_chs", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.catalogue);
        SCOPED_TRACE(c.mode);
        ZVPlanTable table;
        // Machines and files run in opposite order, M1 with F2 and M2 with F1, so sorting by file
        // or mixing up the name columns would change the picked plan.
        table.setPlans({planRow("u1", "M1", "F2", 40, 12), planRow("u2", "M2", "F1", 30, 3)});
        table.setFilterMode(c.mode);
        table.tableView()->selectRow(c.row);
        QString uuid, mac, file;
        int count = 0, notify = 0;
        ASSERT_TRUE(table.getSelectedPlan(uuid, mac, file, count, notify));
        const QString picked = uuid + mac + file;
        QTranslator translator;
        ASSERT_TRUE(translator.load(QString::fromLatin1(c.catalogue), QStringLiteral(ZV_PLAN_LANGRC)));
        QCoreApplication::installTranslator(&translator);
        table.retranslateUi();
        // Emptied so that a call that fills in nothing cannot pass on the values read before the
        // change of language.
        uuid.clear(), mac.clear(), file.clear();
        EXPECT_TRUE(table.getSelectedPlan(uuid, mac, file, count, notify));
        EXPECT_EQ(uuid + mac + file, picked);
        EXPECT_EQ(table.tableView()->currentIndex().row(), c.row);
        QCoreApplication::removeTranslator(&translator);
    }
}

TEST(PlanTable, EvenColumns)
{
    // (400 - 40 - 17) / 4 = 85.75, rounded down to 85, less 1 gives 84.
    EXPECT_EQ(ZVPlanTable::evenColumnWidth(400, 40, 17, 4), 84);
    // (10 - 40 - 17) / 4 = -11.75 goes down to -12 and then to -13; plain integer division would
    // stop at -11 and give -12.
    EXPECT_EQ(ZVPlanTable::evenColumnWidth(10, 40, 17, 4), -13); // rounded toward minus infinity, then -1
    ZVPlanTable table;
    table.resize(700, 300);
    table.show();
    QApplication::processEvents();
    QTableView* view = table.tableView();
    // Takes the scroll bar's size hint rather than its current width, so room for it is counted
    // even though this empty table has nothing to scroll.
    const int want = ZVPlanTable::evenColumnWidth(view->width(), view->verticalHeader()->width(),
        view->verticalScrollBar()->sizeHint().width(), 4);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(view->columnWidth(c), want);
}

// The bar of one cell painted into an image: text, progress and colour.
TEST(PlanItemDelegate, BarTextProgressAndColour)
{
    // Two decimals, but a plan short of its count never reads 100.00%.
    const struct {
        double percent;
        const char* text;
    } texts[] = {
        {0, "0.00%"},
        {66.666, "66.67%"},
        {99.994, "99.99%"},
        {99.995, "99.99%"},
        {99.996, "99.99%"},
        {99.9999999, "99.99%"},
        {100, "100.00%"},
        {100.004, "100.00%"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(ZVPlanItemDelegate::barText(t.percent), QString::fromLatin1(t.text)) << t.percent;
    // The bar's length is a whole percentage cut downwards, so like the text it is not full before
    // the plan is.
    EXPECT_EQ(ZVPlanItemDelegate::barProgress(99.996), 99);
    EXPECT_EQ(ZVPlanItemDelegate::barText(100.4), "100.40%");
    // Overproduction shows in the text, but the bar stops at 100.
    EXPECT_EQ(ZVPlanItemDelegate::barProgress(100.4), 100);
    // 1e300 does not fit an int, so the value has to be limited before it is converted; the other
    // way round the result is undefined in C++.
    EXPECT_EQ(ZVPlanItemDelegate::barProgress(1e300), 100);
    EXPECT_EQ(ZVPlanItemDelegate::chunkColor(79.99, 80), "141, 199, 63");
    // Reaching the notify percentage exactly already switches the colour, and a notify value of 0
    // is reached from the start.
    EXPECT_EQ(ZVPlanItemDelegate::chunkColor(80, 80), "47, 182, 116");
    EXPECT_EQ(ZVPlanItemDelegate::chunkColor(0, 0), "47, 182, 116");

    struct Case {
        int produced;
        int planned;
        int notify;
        QColor chunk;
    };
    // One piece apart on either side of the limit: 7999 of 10000 is 79.99%, 8000 is 80%. This
    // takes the colour choice through the model and the delegate to the pixel.
    const Case cases[] = {
        {7999, 10000, 80, QColor(141, 199, 63)},
        {8000, 10000, 80, QColor(47, 182, 116)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.produced);
        ZVPlanTable table;
        table.resize(800, 300);
        table.setPlans({planRow("u", "M", "F", c.planned, c.produced, c.notify)});
        table.show();
        QApplication::processEvents();
        QTableView* view = table.tableView();
        const QRect cell = view->visualRect(view->model()->index(0, 3));
        // As large as the viewport, so the cell's view coordinates serve as image coordinates. A
        // new QImage holds uninitialised pixels, hence the fill.
        QImage image(view->viewport()->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        view->viewport()->render(&image);
        // A point inside the chunk: just right of the bar's left end, at
        // the middle height (the text sits in the centre).
        const QColor seen = image.pixelColor(cell.left() + 3 + cell.height() / 2 + 4, cell.center().y());
        EXPECT_EQ(seen, c.chunk) << seen.name().toStdString();
    }
}
