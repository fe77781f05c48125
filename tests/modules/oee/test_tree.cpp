// The machine tree: folding rows into nodes, node figures, the model's
// contract through loads, fonts, and the view's delegate and header.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include "oee_test_rows.h"
#include "zvoeetablepage.h"
#include "zvoeevaluebarchart.h"
#include "zvtreeitem.h"
#include "zvtreemodel.h"
#include "zvtreeview.h"

using namespace zvoee;
using oeetest::row;

namespace {

// "name: produced | OEE | A | Perf | Q" of every row, depth-first.
QStringList dump(const QAbstractItemModel& m, const QModelIndex& parent = QModelIndex(), int depth = 0)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(parent); ++r) {
        QStringList cells;
        for (int c = 1; c < 6; ++c)
            cells << m.index(r, c, parent).data().toString();
        const QModelIndex i = m.index(r, 0, parent);
        out << QString(depth * 2, QLatin1Char(' ')) + i.data().toString() + QStringLiteral(": ") + cells.join(QStringLiteral(" | "));
        out += dump(m, i, depth + 1);
    }
    return out;
}

} // namespace

TEST(OeeTreeModel, FiguresPerNode)
{
    ZVTreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.load(oeetest::g1Rows(), 100.0);
    EXPECT_EQ(dump(model), (QStringList{
                               "G1: 105 | 80.00% | 95.56% | 83.72% | 100.00%",
                               "  G1a: 105 | 80.00% | 95.56% | 83.72% | 100.00%",
                               "    M1: 100 | 80.00% | 95.56% | 83.72% | 100.00%",
                               "    M2: 5 | 0.00% | 0.00% | 0.00% | 100.00%",
                           }));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("OEE"));
    EXPECT_FALSE(model.headerData(6, Qt::Horizontal).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    const QModelIndex g1 = model.index(0, 0);
    EXPECT_EQ(g1.data(Qt::TextAlignmentRole), QVariant(uint(Qt::AlignLeft | Qt::AlignVCenter)));
    EXPECT_EQ(model.index(0, 3).data(Qt::TextAlignmentRole), QVariant(int(Qt::AlignCenter)));
    EXPECT_EQ(g1.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::green));
    EXPECT_EQ(model.index(0, 0, model.index(0, 0, g1)).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_FALSE(model.index(0, 0).data(Qt::ToolTipRole).isValid());
}

TEST(OeeTreeModel, FoldOrderAndNames)
{
    ZVTreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.load({row("M3", "B", "x", 0, 0, 1, 0, 0, 0), row("M1", "A", "x", 0, 0, 2, 0, 0, 0),
                   row("M2", "B", "y", 0, 0, 3, 0, 0, 0), row("M1", "A", "x", 0, 0, 7, 0, 0, 0),
                   row("M4", "A", "y", 0, 0, 4, 0, 0, 0)},
        100.0);
    // First mention decides the order; the later M1 replaces the earlier
    // one; "x" under A and under B are two groups.
    EXPECT_EQ(dump(model), (QStringList{
                               "B: 4 | 0.00% | 0.00% | 0.00% | 100.00%",
                               "  x: 1 | 0.00% | 0.00% | 0.00% | 100.00%",
                               "    M3: 1 | 0.00% | 0.00% | 0.00% | 100.00%",
                               "  y: 3 | 0.00% | 0.00% | 0.00% | 100.00%",
                               "    M2: 3 | 0.00% | 0.00% | 0.00% | 100.00%",
                               "A: 11 | 0.00% | 0.00% | 0.00% | 100.00%",
                               "  x: 7 | 0.00% | 0.00% | 0.00% | 100.00%",
                               "    M1: 7 | 0.00% | 0.00% | 0.00% | 100.00%",
                               "  y: 4 | 0.00% | 0.00% | 0.00% | 100.00%",
                               "    M4: 4 | 0.00% | 0.00% | 0.00% | 100.00%",
                           }));
}

// Machines are told apart by their uuid: two machines of one group that
// share a name are two rows, and the group counts both.
TEST(OeeTreeModel, MachinesOfOneNameStayApart)
{
    const auto named = [](const char* uuid, const char* mac, double produced) {
        QList<QVariant> fields = row(QString::fromLatin1(mac), QStringLiteral("G"), QStringLiteral("g"), 0, 0,
            produced, 0, 0, 0).toList();
        fields[0] = QString::fromLatin1(uuid);
        return QVariant(fields);
    };
    ZVTreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.load({named("u1", "A-01", 5), named("u2", "A-01", 7), named("u1", "A-01", 6), named("", "B", 1),
                   named("", "B", 2)},
        100.0);
    // u1 listed twice is one machine with its later values; rows without
    // a uuid still go by their name.
    EXPECT_EQ(dump(model), (QStringList{
                               "G: 15 | 0.00% | 0.00% | 0.00% | 100.00%",
                               "  g: 15 | 0.00% | 0.00% | 0.00% | 100.00%",
                               "    A-01: 6 | 0.00% | 0.00% | 0.00% | 100.00%",
                               "    A-01: 7 | 0.00% | 0.00% | 0.00% | 100.00%",
                               "    B: 2 | 0.00% | 0.00% | 0.00% | 100.00%",
                           }));
}

// A group's pieces are summed past the int range (two machines of two
// thousand million pieces each) and shown at its top, not wrapped to a
// negative count.
TEST(OeeTreeModel, GroupPiecesStopAtTheIntLimit)
{
    ZVTreeModel model;
    model.load({row("M1", "G", "g", 0, 0, 2e9, 0, 0, 0), row("M2", "G", "g", 0, 0, 2e9, 0, 0, 0),
                   row("M3", "H", "h", 0, 0, -2e9, 0, 0, 0), row("M4", "H", "h", 0, 0, -2e9, 0, 0, 0)},
        100.0);
    EXPECT_EQ(dump(model), (QStringList{
                               "G: 2147483647 | 0.00% | 0.00% | 0.00% | 100.00%",
                               "  g: 2147483647 | 0.00% | 0.00% | 0.00% | 100.00%",
                               "    M1: 2000000000 | 0.00% | 0.00% | 0.00% | 100.00%",
                               "    M2: 2000000000 | 0.00% | 0.00% | 0.00% | 100.00%",
                               "H: -2147483648 | 0.00% | 0.00% | 0.00% | 100.00%",
                               "  h: -2147483648 | 0.00% | 0.00% | 0.00% | 100.00%",
                               "    M3: -2000000000 | 0.00% | 0.00% | 0.00% | 100.00%",
                               "    M4: -2000000000 | 0.00% | 0.00% | 0.00% | 100.00%",
                           }));
}

TEST(OeeTreeModel, ALoadReplacesTheTreeAndAnEmptyOneEmptiesIt)
{
    ZVTreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    model.load(oeetest::g1Rows(), 100.0);
    // A later period without M2: M2 no longer counts in G1.
    model.load({row("M1", "G1", "G1a", 28800, 30, 100, 21600, 1200, 480), row("M9", "G2", "z", 3600, 0, 1, 3600, 0, 60)},
        100.0);
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(dump(model), (QStringList{
                               "G1: 100 | 80.00% | 95.56% | 83.72% | 100.00%",
                               "  G1a: 100 | 80.00% | 95.56% | 83.72% | 100.00%",
                               "    M1: 100 | 80.00% | 95.56% | 83.72% | 100.00%",
                               "G2: 1 | 100.00% | 100.00% | 100.00% | 100.00%",
                               "  z: 1 | 100.00% | 100.00% | 100.00% | 100.00%",
                               "    M9: 1 | 100.00% | 100.00% | 100.00% | 100.00%",
                           }));
    // A period without records, or the last machine removed: the table
    // shows no machine, as the charts beside it show no bar.
    model.load({}, 100.0);
    EXPECT_EQ(resets, 3);
    EXPECT_EQ(model.rowCount(), 0);
    model.load({}, 100.0);
    EXPECT_EQ(resets, 3);
    // Performance above 100 stays as it is.
    model.load({row("F", "G", "g", 100, 0, 1, 32400, 0, 480)}, 100.0);
    EXPECT_EQ(model.index(0, 4).data().toString(), QStringLiteral("112.50%"));
}

TEST(OeeTreeModel, TesterThroughTableLoadsAndHistorySwitches)
{
    ZVOEETablePage page;
    ZVTreeModel* model = page.treeWidget()->model();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    page.setData(oeetest::g1Rows(), 100.0);
    page.setPeriod(true, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"));
    EXPECT_EQ(page.label()->text(), QStringLiteral("2024-03-01 —— 2024-03-31"));
    page.setData({row("X", "H", "h", 1, 0, 1, 1, 0, 1)}, 100.0);
    page.setPeriod(false, QString(), QString());
    EXPECT_FALSE(page.isPeriodShown());
    EXPECT_EQ(page.label()->text(), QStringLiteral("2024-03-01 —— 2024-03-31"));
    page.setData({}, 100.0);
    page.setData(oeetest::g1Rows(), 100.0);
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("G1"));
}

TEST(OeeTreeView, FontsRowsAndHeader)
{
    ZVTreeViewWidget widget;
    widget.resize(600, 400);
    widget.setData(oeetest::g1Rows(), 100.0);
    ZVTreeModel* model = widget.model();
    const QModelIndex g1 = model->index(0, 0);
    const QModelIndex m1 = model->index(0, 0, model->index(0, 0, g1));
    EXPECT_EQ(g1.data(Qt::FontRole).value<QFont>().pointSizeF(), 12.0);
    EXPECT_EQ(m1.data(Qt::FontRole).value<QFont>().pointSizeF(), 10.0);
    widget.setDataFontSize(16);
    EXPECT_EQ(widget.dataFontSize(), 16.0);
    EXPECT_EQ(g1.data(Qt::FontRole).value<QFont>().pointSizeF(), 16.0);
    EXPECT_EQ(m1.data(Qt::FontRole).value<QFont>().pointSizeF(), 14.0);
    EXPECT_TRUE(widget.treeView()->isExpanded(g1));

    // Rows are 10 pixels taller than the base delegate makes them.
    QStyleOptionViewItem option;
    option.initFrom(widget.treeView());
    const QSize base = QStyledItemDelegate().sizeHint(option, m1);
    EXPECT_EQ(widget.treeView()->itemDelegate()->sizeHint(option, m1).height(), base.height() + 10);

    // The header keeps its height whatever its font size.
    const int headerHeight = widget.header()->minimumHeight();
    widget.setHeaderFontSize(20);
    EXPECT_EQ(widget.headerFontSize(), 20.0);
    EXPECT_EQ(widget.header()->minimumHeight(), headerHeight);
    EXPECT_EQ(widget.treeView()->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_FALSE(widget.grab().isNull());
}

// In the narrow dock of a small screen the column titles do not fit: each
// is shortened with an ellipsis rather than cut mid-character, and its
// tooltip keeps the whole title.
TEST(OeeTreeView, NarrowHeaderShortensTitlesAndTheTooltipKeepsThem)
{
    ZVTreeViewWidget widget;
    widget.setData(oeetest::g1Rows(), 100.0);
    const QAbstractItemModel* model = widget.model();
    QFont font;
    font.setPointSize(12);
    const QFontMetrics metrics(font);
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(model->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString(), title);
        const int whole = metrics.horizontalAdvance(title);
        EXPECT_EQ(ZVTreeHeaderView::shownTitle(title, font, whole + 1), title);
        const QString shortened = ZVTreeHeaderView::shownTitle(title, font, whole * 2 / 3);
        EXPECT_TRUE(shortened.endsWith(QChar(0x2026))) << shortened.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(shortened), whole * 2 / 3);
    }
}

// Every name (three indentations deep for a machine), every figure of a
// machine or a group row (groups in the larger font) and every column title
// is drawn whole: where the table has room (the dock of a 1366 or 1920
// screen) no column goes past it; where it has none, the columns keep their
// widths and the table scrolls sideways.
TEST(OeeTreeView, NamesFiguresAndTitlesStayWhole)
{
    const QList<QVariant> rows = {row("A-01", "一车间", "A线", 28800, 30, 267, 21600, 1200, 480),
                                  row("Line press 12", "一车间", "B线", 0, 60, 168, 600, 600, 480),
                                  row("C-01", "二车间", "C线", 3600, 0, 97, 3000, 0, 480)};
    ZVTreeViewWidget widget;
    widget.setData(rows, 100.0);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    ZVTreeView* view = widget.treeView();
    const QHeaderView* header = widget.header();
    const QAbstractItemModel* model = widget.model();
    const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    auto textWidth = [&](const QModelIndex& i) {
        const QFont f = i.data(Qt::FontRole).value<QFont>().resolve(view->font());
        return QFontMetrics(f).horizontalAdvance(i.data().toString()) + margin;
    };
    QList<QModelIndex> cells;
    for (QList<QModelIndex> pending{QModelIndex()}; !pending.isEmpty();) {
        const QModelIndex at = pending.takeLast();
        for (int r = 0; r < model->rowCount(at); ++r) {
            for (int c = 0; c < model->columnCount(at); ++c)
                cells.append(model->index(r, c, at));
            if (model->rowCount(model->index(r, 0, at)) > 0)
                pending.append(model->index(r, 0, at));
        }
    }
    ASSERT_EQ(cells.size(), 8 * 6);
    const QFontMetrics titles(oeeFontOfSize(header->font(), widget.headerFontSize()));
    // Just the room for every column (the platform's fonts decide how
    // much), with the widget's margins of 20 on either side.
    int enough = 40;
    for (int need : view->columnNeeds())
        enough += need;
    ASSERT_LT(enough, 1200);

    const struct {
        int width;
        bool room;
    } cases[] = {{enough, true}, {1200, true}, {300, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        widget.resize(c.width, 500);
        QCoreApplication::processEvents();
        const int available = view->viewport()->width();
        const int used = header->sectionPosition(5) + header->sectionSize(5);
        if (c.room) {
            EXPECT_EQ(used, available) << "the columns fill the table";
            EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
        } else {
            EXPECT_GT(used, available);
            EXPECT_TRUE(view->horizontalScrollBar()->isVisible());
        }
        for (const QModelIndex& i : cells)
            EXPECT_GE(view->visualRect(i).width(), textWidth(i)) << i.data().toString().toStdString();
        for (int s = 0; s < 6; ++s) {
            const QString title = model->headerData(s, Qt::Horizontal).toString();
            EXPECT_GE(header->sectionSize(s) - 10, titles.horizontalAdvance(title)) << title.toStdString();
        }
    }
}

TEST(OeeTreeView, ColumnWidths)
{
    const struct {
        int available;
        QVector<int> needs, widths;
    } cases[] = {
        {600, {80, 60, 60, 60, 60, 60}, {100, 100, 100, 100, 100, 100}}, // equal shares where all fit
        {605, {80, 60, 60, 60, 60, 60}, {101, 101, 101, 101, 101, 100}}, // the odd pixels go left
        {400, {100, 58, 58, 58, 58, 58}, {100, 60, 60, 60, 60, 60}},     // a wide name keeps its need
        {400, {160, 58, 58, 58, 58, 58}, {160, 58, 58, 58, 58, 58}},     // short of room: the needs, scrolled
        {0, {10, 10}, {10, 10}},
        {50, {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZVTreeView::columnWidths(c.available, c.needs), c.widths) << c.available;
}

// Every live answer measures the whole tree again, so with a thousand
// machines the measuring is on the answer's path: a row's font is asked for
// once, not once per cell.
TEST(OeeTreeView, MeasuringAsksEachRowForItsFontOnce)
{
    struct CountingModel : ZVTreeModel {
        mutable int fontAsks = 0;
        QVariant data(const QModelIndex& index, int role) const override
        {
            if (role == Qt::FontRole)
                ++fontAsks;
            return ZVTreeModel::data(index, role);
        }
    } model;
    QList<QVariant> rows;
    for (int m = 0; m < 40; ++m)
        rows << row(QStringLiteral("M-%1").arg(m, 2, 10, QLatin1Char('0')), "一车间", m < 20 ? "A线" : "B线",
                    3600 + m, 60, 10 + m, 1800, 0, 480);
    model.load(rows, 100.0);
    ZVTreeView view;
    view.setModel(&model);
    view.expandAll();
    model.fontAsks = 0;
    view.measureColumns();
    EXPECT_EQ(model.fontAsks, 1 + 2 + 40); // workshop, lines, machines
}

TEST(OeeTreeView, Chevron)
{
    // Indentation 20, row 30: a = 20 / 3.
    const QRect cell(40, 100, 200, 30);
    const double cx = 30, cy = 115, a = 20.0 / 3;
    const QPolygonF right = ZVTreeViewDelegate::chevron(cell, 20, false);
    ASSERT_EQ(right.size(), 3);
    EXPECT_NEAR(right.at(0).x(), cx - 2.22, 0.01);
    EXPECT_NEAR(right.at(1).x(), cx + 2.22, 0.01);
    EXPECT_NEAR(right.at(0).y(), cy - 4.44, 0.01);
    EXPECT_NEAR(right.at(2).y(), cy + 4.44, 0.01);
    const QPolygonF down = ZVTreeViewDelegate::chevron(cell, 20, true);
    EXPECT_EQ(down, QPolygonF({QPointF(cx - 2 * a / 3, cy - a / 3), QPointF(cx, cy + a / 3), QPointF(cx + 2 * a / 3, cy - a / 3)}));
}
