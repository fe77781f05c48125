// The top-machines model, the plan-order model and its sort proxy.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include "workshop_testing.h"
#include "zvtableheaderview.h"
#include "zvtablemodel.h"
#include "zvtableplanmodel.h"
#include "zvtablesortproxymodel.h"

using namespace zvworkshop;
using namespace workshoptest;

namespace {

// Checks how the workshop table models turn machine and plan data into rows, and how those rows
// behave when reports, sorts and filters arrive. The helpers build one machine's data and read one
// column back as text, so a test compares what a view would show. A table model is given its
// headers and then its machines; a plan model is given group keys, has them applied, and then
// takes plan rows. Progress reports are sent by machine uuid and change the produced counts.
// Sorting through the proxy reorders the source model, so the last test reads both.
QVariantList entry(const QString& name, const FileCounts& counts)
{
    // Position matters: the name comes first and the counts second. The model has to recover the
    // counts from the variant, and a machine with something else in second place is treated like
    // one without files.
    return QVariantList{name, QVariant::fromValue(counts)};
}

QStringList column(const QAbstractItemModel& model, int col)
{
    // Reads the display text from the top row down, through the base class interface, so the same
    // helper serves a source model and the proxy in front of it.
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out.append(model.index(r, col).data().toString());
    return out;
}

// The keys double as column captions: the proxy test at the end expects the first horizontal
// header to be this same order key.
const QString O = ZVTablePlanModel::orderKey();
const QString F = ZVTablePlanModel::fileKey();
const QString M = ZVTablePlanModel::machineKey();

} // namespace

TEST(WorkshopTableModelTest, RowsOrderedByRateThenUuid)
{
    // The tester is attached while the model is still empty, so it also watches the fill. In Fatal
    // mode a signal that doesn't match the rows stops the run at once.
    ZVTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.initHeaders();
    // Counts are {planned, produced} by file. The entries are given out of order, and "x" holds a
    // string where the counts belong, which must lead to zero figures and not to a missing row.
    model.setMacDatas({{"b", entry("B", {{"f", {2, 1}}})},
                       {"c", entry("C", {{"f", {8, 1}}})},
                       {"a", entry("A", {{"f", {4, 2}}})},
                       {"z", entry("Z", {{"f", {3, 2}}, {"g", {0, 0}}})},
                       {"y", entry("Y", {})},
                       {"x", QVariantList{"X", QStringLiteral("not counts")}}});
    // Lowest rate first: X and Y have 0 %, C has 1 of 8, A and B both have 50 % and fall back to
    // uuid order "a", "b", and Z comes last with 2 of 3.
    EXPECT_EQ(column(model, 0), QStringList({"X", "Y", "C", "A", "B", "Z"}));
    EXPECT_EQ(column(model, 3), QStringList({"0.00%", "0.00%", "12.50%", "50.00%", "50.00%", "66.67%"}));
    // Row 5 is Z, whose figures are summed over its files: 3 + 0 planned and 2 + 0 produced. The
    // file with nothing planned doesn't disturb the rate.
    EXPECT_EQ(model.index(5, 1).data().toInt(), 3);
    EXPECT_EQ(model.index(5, 2).data().toInt(), 2);
    // The decoration role of the name column carries the machine's uuid as text, not a picture, so
    // a delegate can look the machine up. The neighbouring column has none.
    EXPECT_EQ(model.index(2, 0).data(Qt::DecorationRole).toString(), QStringLiteral("c"));
    EXPECT_FALSE(model.index(2, 1).data(Qt::DecorationRole).isValid());
    EXPECT_EQ(model.index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_EQ(model.index(0, 0).data(Qt::FontRole).value<QFont>().pointSize(), 12);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("今日订单量"));
    // Columns run from 0 to 3, so 4 has no caption. Row captions count from 1.
    EXPECT_FALSE(model.headerData(4, Qt::Horizontal).isValid());
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
    EXPECT_EQ(ZVTableModel::rateText(100.0), QStringLiteral("100.00%"));
    // Rounded to two decimals, 99.9975 would read 100.00. The text stops at 99.99 for a rate below
    // 100, so a full 100.00% means the plan is met.
    EXPECT_EQ(ZVTableModel::rateText(99.995), QStringLiteral("99.99%"));
    EXPECT_EQ(ZVTableModel::rateText(99.9975), QStringLiteral("99.99%"));
}

TEST(WorkshopTableModelTest, UpdatesMoveRowsWithTheirIndexes)
{
    // Machine a starts at 40 % and b at 50 %, so a stands first until a report lifts it past b.
    ZVTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.initHeaders();
    model.setMacDatas({{"a", entry("A", {{"f", {10, 4}}})}, {"b", entry("B", {{"f", {10, 5}}})}});
    // A persistent index follows its machine only if the model remaps it while reordering;
    // otherwise it would stay on row 0 and name B after the first move.
    const QPersistentModelIndex aName = model.index(0, 0);
    // The spies are made after the fill, so they count just the signals of the updates below.
    QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // The cases build on each other. A report replaces the file's count and doesn't add to it: 7
    // of 10 puts a behind b, and 2 of 10 brings it back. A file the machine has no plan for
    // changes no figure.
    const struct {
        const char* name;
        QVariantList report;
        QStringList order;
        int produced; // of machine a
    } cases[] = {
        {"replace 4 by 7", {processRow("f", {}, 7)}, {"B", "A"}, 7},
        {"unknown file", {processRow("g", {}, 1)}, {"B", "A"}, 7},
        {"back to 2", {processRow("f", {}, 2)}, {"A", "B"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.updateMacProcess("a", c.report);
        EXPECT_EQ(column(model, 0), c.order);
        EXPECT_EQ(aName.data().toString(), QStringLiteral("A"));
        EXPECT_EQ(model.index(aName.row(), 2).data().toInt(), c.produced);
    }
    // Three reports give three layout changes, the one for the unknown file included, and no
    // reset, which would have dropped the persistent index.
    EXPECT_EQ(layout.count(), 3);
    EXPECT_EQ(reset.count(), 0);

    // A new name shows through the same index. A name or a report for an unknown uuid is ignored
    // and adds no row.
    model.updateMacName("a", QStringLiteral("A-renamed"));
    EXPECT_EQ(aName.data().toString(), QStringLiteral("A-renamed"));
    model.updateMacName("nobody", QStringLiteral("x"));
    model.updateMacProcess("nobody", {processRow("f", {}, 9)});
    EXPECT_EQ(column(model, 0), QStringList({"A-renamed", "B"}));
}

TEST(WorkshopTableModelTest, TopRowsAndRowInfo)
{
    ZVTableModel model;
    model.initHeaders();
    model.setMacDatas({{"a", entry("A", {{"f", {10, 1}}})}, {"b", entry("B", {{"f", {10, 2}}})}});
    // Asking clears the mark: the fill sets it, the first call reports it and the second finds
    // nothing new. The caller must therefore act on the answer it gets.
    EXPECT_TRUE(model.isTopChanged());
    EXPECT_FALSE(model.isTopChanged());
    // The order stays A, B, with 10 % and now 30 %, yet the mark is set again: changed figures
    // count as a change, not just a changed order.
    model.updateMacProcess("b", {processRow("f", {}, 3)});
    EXPECT_TRUE(model.isTopChanged());

    // With two rows, 2 is one past the end. An index out of range leaves both output arguments as
    // they were, so the caller's starting values survive.
    QString name = QStringLiteral("unchanged");
    int produced = -1;
    model.getRowInfo(2, name, produced);
    model.getRowInfo(-1, name, produced);
    EXPECT_EQ(name, QStringLiteral("unchanged"));
    EXPECT_EQ(produced, -1);
    model.getRowInfo(1, name, produced);
    EXPECT_EQ(name, QStringLiteral("B"));
    EXPECT_EQ(produced, 3);
}

TEST(WorkshopTableModelTest, HeaderPaintsInnerBoxBetweenStrips)
{
    ZVTableModel model;
    model.initHeaders();
    ZVTableHeaderView header(Qt::Horizontal);
    // The sections come from the model's columns, so the model must be set before they can be
    // resized. Four sections of 100 px then fill the 400 px width.
    header.setModel(&model);
    header.setFontSize(12.9);
    EXPECT_DOUBLE_EQ(header.fontSize(), 12.9);
    header.resize(400, 30);
    for (int i = 0; i < 4; ++i)
        header.resizeSection(i, 100);
    QImage img(400, 30, QImage::Format_ARGB32);
    // Black is neither of the two expected colours, so a pixel the header left unpainted would
    // fail the comparison.
    img.fill(Qt::black);
    header.render(&img);
    // The samples lie in the first section, x from 0 to 99. Pixels 2 and 97 fall on the strips at
    // its sides, 6 and 94 just inside them on the inner box.
    EXPECT_EQ(img.pixelColor(2, 2), QColor(2, 20, 100));
    EXPECT_EQ(img.pixelColor(97, 2), QColor(2, 20, 100));
    EXPECT_EQ(img.pixelColor(6, 2), QColor(11, 70, 130));
    EXPECT_EQ(img.pixelColor(94, 2), QColor(11, 70, 130));
}

TEST(WorkshopPlanModelTest, KeyOrderCodes)
{
    // Two keys are coded by their order, and a third doesn't alter the code or get checked, as the
    // "x" after M, F shows. A repeated key, an unknown one among the first two, or a fourth key
    // gives 0. Codes 1 to 3 stand for one key as well as for a pair, so they mean something only
    // along with the number of keys.
    const struct {
        QStringList keys;
        int code;
    } cases[] = {
        {{}, 0},         {{O}, 1},           {{F}, 2},          {{M}, 3},          {{O, F}, 1},
        {{O, M}, 2},     {{F, O}, 3},        {{F, M}, 4},       {{M, O}, 5},       {{M, F}, 6},
        {{O, F, M}, 1},  {{M, F, "x"}, 6},   {{O, O}, 0},       {{"x"}, 0},        {{O, "x"}, 0},
        {{O, F, M, O}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZVTablePlanModel::keyOrderCode(c.keys), c.code) << c.keys.join(',').toStdString();
}

TEST(WorkshopPlanModelTest, GroupingByKeys)
{
    // Rows one and four agree in order, machine and file, so they show whether a grouping merges.
    // M1 is the name of two uuids, u1 and u2.
    const QVariantList rows{planRow("A", "u1", "f1", 3, 2, 0, "G", {}, "M1"),
                            planRow("B", "u2", "f2", 5, 1, 0, "G", {}, "M1"),
                            planRow("A", "u3", "f2", 0, 0, 0, "G", {}, "M2"),
                            planRow("A", "u1", "f1", 1, 1, 0, "G", {}, "M1")};
    // By machine name, M1 adds up to 3 + 5 + 1 = 9 planned and 2 + 1 + 1 = 4 produced, and keeps
    // the uuid of its first row. With three keys nothing is merged, so the two like rows stay
    // apart. A repeated key gives no rows.
    const struct {
        QStringList keys;
        QList<QVariantList> expected;
    } cases[] = {
        {{M}, {{"M1", 9, 4, 4.0 * 100 / 9, "u1"}, {"M2", 0, 0, 0.0, "u3"}}},
        {{O}, {{"A", 4, 3, 75.0}, {"B", 5, 1, 20.0}}},
        {{O, F}, {{"A", "f1", 4, 3, 75.0, "u1"}, {"A", "f2", 0, 0, 0.0, "u3"}, {"B", "f2", 5, 1, 20.0, "u2"}}},
        {{F, M, O},
         {{"f1", "M1", "A", 3, 2, 2.0 * 100 / 3, "u1"},
          {"f2", "M1", "B", 5, 1, 20.0, "u2"},
          {"f2", "M2", "A", 0, 0, 0.0, "u3"},
          {"f1", "M1", "A", 1, 1, 100.0, "u1"}}},
        {{O, O}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys.join(',').toStdString());
        ZVTablePlanModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Setting the keys doesn't put them to use; applying them does. Both come before the data
        // here, so the rows are grouped once by the right keys.
        model.setGroupKeys(c.keys);
        model.applyGroupKeys();
        model.setPlanDatas(rows);
        // The columns are the keys plus planned, produced and rate, even for the refused pair. A
        // uuid at the end of a display row lies past the last column and isn't shown.
        EXPECT_EQ(model.columnCount(), c.keys.size() + 3);
        ASSERT_EQ(model.rowCount(), c.expected.size());
        for (int r = 0; r < c.expected.size(); ++r)
            EXPECT_EQ(model.displayRows().at(r).toList(), c.expected.at(r)) << r;
    }
}

TEST(WorkshopPlanModelTest, RateTextAndUpdates)
{
    ZVTablePlanModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setGroupKeys({O});
    model.applyGroupKeys();
    // Every rate with two decimals: a third, none, a fraction, a whole
    // order and one just short of it.
    model.setPlanDatas({planRow("A", "u1", "f", 3, 2), planRow("B", "u1", "f", 0, 0), planRow("C", "u2", "f", 2, 1),
                        planRow("C", "u2", "f", 10, 12), planRow("D", "u3", "f", 8, 4), planRow("E", "u3", "f", 40, 13),
                        planRow("G", "u4", "f", 20000, 19999)});
    // With one key the rate is column 3. C adds its two rows to 13 of 12, which gives 108.33 %, so
    // a rate isn't capped at 100; G has 99.995 % and stays at 99.99.
    EXPECT_EQ(column(model, 3),
              QStringList({"66.67%", "0.00%", "108.33%", "50.00%", "32.50%", "99.99%"}));
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("完成率"));

    // Two rows of one file on a machine share the report's records, the
    // first row still short taking them first; the host's count alone
    // cannot be split between them.
    model.updateMacProcess("u2", {processRow("f", {}, 5)});
    EXPECT_EQ(column(model, 2), QStringList({"2", "0", "13", "4", "13", "19999"}));
    // This report has a record of 3 pieces. C's first row is short with 1 of 2 and takes them,
    // rising to 4, while the second keeps 12, so the order shows 16. Place 7 of a stored plan row
    // is the produced count.
    model.updateMacProcess("u2", {processRow("f", {{"2024-05-07 08:00:00", 3}}, 3)});
    EXPECT_EQ(model.planDatas().at(2).toList().at(7).toInt(), 4);
    EXPECT_EQ(model.planDatas().at(3).toList().at(7).toInt(), 12);
    EXPECT_EQ(column(model, 2), QStringList({"2", "0", "16", "4", "13", "19999"}));

    // Clearing removes the rows and the merged cells but keeps the applied keys, hence still 1 + 3
    // columns.
    model.clearDatas();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_TRUE(model.spans().isEmpty());
}

// Keys set but not yet applied: the report builds the rows anew, and its
// pieces must be in them.
TEST(WorkshopPlanModelTest, AReportWhileNewKeysWaitIsCredited)
{
    ZVTablePlanModel model;
    model.setGroupKeys({O});
    model.applyGroupKeys();
    model.setPlanDatas({planRow("A", "u1", "f", 10, 2), planRow("B", "u2", "f", 10, 1)});
    // From here the applied keys and the waiting ones differ, and the report is what brings the
    // new ones into use.
    model.setGroupKeys({O, ZVTablePlanModel::fileKey()});
    model.updateMacProcess("u1", {processRow("f", {{"2024-05-07 08:00:00", 7}}, 7)});
    // One row alone has this file on u1, so the reported 7 replaces the old 2 and isn't added to
    // it.
    EXPECT_EQ(model.planDatas().at(0).toList().at(7).toInt(), 7);
    const QVariantList shown = model.displayRows();
    ASSERT_EQ(shown.size(), 2);
    // The first four values are the two keys, the plan and the count. The file name in second
    // place proves that the rows were built with the new keys.
    EXPECT_EQ(shown.at(0).toList().mid(0, 4), (QVariantList{"A", "f", 10, 7}));
}

TEST(WorkshopPlanModelTest, SortMovesRowsWithTheirIndexes)
{
    ZVTablePlanModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setGroupKeys({O});
    model.applyGroupKeys();
    // The rates are 10 %, 9.5 % and 10 %. As text "9.50%" would come after "10.00%", so the rate
    // column has to be compared by value; a and c tie and keep their order.
    model.setPlanDatas({planRow("a", "u", "f", 100, 10), planRow("B", "u", "f", 1000, 95),
                        planRow("c", "u", "f", 10, 1)});
    const QPersistentModelIndex b = model.index(1, 0);
    QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);

    // Each case starts from the order the one before left. Names compare by character code, so
    // capitals come before small letters.
    const struct {
        int column;
        Qt::SortOrder order;
        QStringList names;
    } cases[] = {
        {3, Qt::AscendingOrder, {"B", "a", "c"}},   // 9.5 % before 10 %
        {0, Qt::AscendingOrder, {"B", "a", "c"}},   // "B" before "a"
        {0, Qt::DescendingOrder, {"c", "a", "B"}},
        {1, Qt::DescendingOrder, {"B", "a", "c"}},
        {-1, Qt::AscendingOrder, {"B", "a", "c"}},  // out of range: unchanged
        {4, Qt::AscendingOrder, {"B", "a", "c"}},
    };
    for (const auto& c : cases) {
        model.sort(c.column, c.order);
        EXPECT_EQ(column(model, 0), c.names) << c.column;
        EXPECT_EQ(b.data().toString(), QStringLiteral("B"));
    }
    // The four valid columns signal a layout change, even the second case, which moves no row. The
    // two columns out of range return without one.
    EXPECT_EQ(layout.count(), 4);
}

TEST(WorkshopSortProxyTest, FilterRules)
{
    ZVTablePlanModel model;
    model.setGroupKeys({O});
    model.applyGroupKeys();
    QVariantList rows;
    // Chosen to tell the rules apart: a longer name, other case, text in front, a real dot, and a
    // letter where a dot pattern would match.
    for (const char* name : {"A1", "A10", "a1", "XA1", "A.1", "AB1"})
        rows.append(planRow(name, "u", "f", 1, 0));
    model.setPlanDatas(rows);
    ZVTableSortProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    proxy.setSourceModel(&model);

    // A fixed string must equal the whole cell, while the other syntax looks for the pattern
    // anywhere in it. Both are literal and mind the case, whatever the expression says: "A.1"
    // doesn't find "AB1", and "a1" stays hidden. An empty pattern shows the full list even for a
    // column that doesn't exist, but a pattern on column -1 shows nothing.
    const struct {
        int column;
        QRegExp rx;
        QStringList shown;
    } cases[] = {
        {0, QRegExp("A1", Qt::CaseInsensitive, QRegExp::FixedString), {"A1"}},
        {0, QRegExp("A1", Qt::CaseInsensitive, QRegExp::RegExp), {"A1", "A10", "XA1"}},
        {0, QRegExp("A.1", Qt::CaseSensitive, QRegExp::RegExp), {"A.1"}},
        {0, QRegExp("", Qt::CaseSensitive, QRegExp::FixedString), {"A1", "A10", "a1", "XA1", "A.1", "AB1"}},
        {-1, QRegExp("A1", Qt::CaseSensitive, QRegExp::RegExp), {}},
        {7, QRegExp("", Qt::CaseSensitive, QRegExp::RegExp), {"A1", "A10", "a1", "XA1", "A.1", "AB1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rx.pattern().toStdString());
        proxy.setFilter(c.column, c.rx);
        EXPECT_EQ(proxy.filterColumn(), c.column);
        EXPECT_EQ(column(proxy, 0), c.shown);
        EXPECT_EQ(proxy.rowCount(), c.shown.size());
    }

    // Given a plain string, the filter looks for it anywhere in the cell. Five names hold a
    // capital A; "a1" doesn't.
    proxy.setFilter(0, QStringLiteral("A"));
    EXPECT_EQ(proxy.rowCount(), 5);
    // Sorting goes to the source; the view numbers rows from the top.
    proxy.sort(0, Qt::DescendingOrder);
    // The source itself is reordered, including the hidden "a1" on top. After the shared "A", the
    // codes fall from "B" over "1" to ".".
    EXPECT_EQ(column(model, 0), QStringList({"a1", "XA1", "AB1", "A10", "A1", "A.1"}));
    EXPECT_EQ(column(proxy, 0), QStringList({"XA1", "AB1", "A10", "A1", "A.1"}));
    // XA1 is the second row of the source but the first one shown, so its number is counted in the
    // proxy. The column captions still come from the source.
    EXPECT_EQ(proxy.headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
    EXPECT_EQ(proxy.headerData(0, Qt::Horizontal).toString(), O);
}
