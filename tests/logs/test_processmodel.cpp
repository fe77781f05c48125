// The process log model without a window: headers per layout, key codes,
// cell texts, the grouped layouts' rows, subtotals and merged cells, and
// the header sort.
#include <gtest/gtest.h>

#include "logrecords.h"
#include "logtable.h"
#include "zvquerylogprocessmodel.h"

using namespace logtest;
using M = ZVQueryLogProcessModel;

namespace {

// D is the machine key. The "D1" and "D2" strings in the records below are dates and have nothing
// to do with it.
enum { F = M::KeyFile, D = M::KeyMac, O = M::KeyOperator };

// Every option is set first and updateModel() builds the table once at the end. Tests load their
// records before calling this, because the build works from the records held at that moment.
void choose(M& m, int mode, QList<int> keys, bool stop = false, bool standby = false, bool process = false)
{
    m.setMode(mode);
    m.setKeys(keys);
    m.setShowStop(stop);
    m.setShowStandby(standby);
    m.setShowProcessTime(process);
    m.updateModel();
}

TEST(ProcessModel, HeadersPerLayoutAndOptions)
{
    // Mode 2 lists single runs, 1 groups by date and 0 gives totals. The flags count only where
    // the layout has columns for them: standby adds nothing by date, totals ignore all three, and
    // the list shows the processing time even with its flag off. An unknown mode such as 7 yields
    // no headers.
    const struct {
        int mode;
        QList<int> keys;
        bool stop, standby, process;
        const char* headers;
    } cases[] = {
        {2, {D, F}, true, true, false,
         "加工日期|开始时间|设备|文件|文件针数|底线用量|完成针数|针距|加工时长|暂停时长|实际加工时长|加工件数|待机时间"},
        {2, {F}, false, false, true, "加工日期|开始时间|文件|文件针数|底线用量|完成针数|针距|加工时长|加工件数"},
        {1, {F}, false, false, false, "加工日期|文件|件数|总计"},
        {1, {F}, false, true, false, "加工日期|文件|件数|总计"},
        {1, {F, O}, true, false, true,
         "加工日期|文件|件数|操作员|件数|加工时长|平均加工时长|暂停时长|平均暂停时长|实际加工时长|实际平均加工时长|总计"},
        {0, {O, D}, true, true, true, "操作员|件数|设备|件数|总计"},
        {7, {F}, false, false, false, ""},
    };
    for (const auto& c : cases) {
        M m;
        choose(m, c.mode, c.keys, c.stop, c.standby, c.process);
        EXPECT_EQ(headersOf(m).join(QLatin1Char('|')), QString::fromUtf8(c.headers)) << c.mode;
        EXPECT_EQ(m.columnCount(), m.headers().size());
        // The model holds no rows here, so index(0, 0) is invalid and so is its parent. The column
        // count must come from the headers, not from a first row.
        EXPECT_EQ(m.columnCount(m.index(0, 0).parent()), m.headers().size());
    }
}

TEST(ProcessModel, KeyOrderCodeTable)
{
    // With two or three keys the first two decide the code: file-machine is 1, file-operator 2,
    // machine-file 3, and so on. {F} and {F, D} both give 1, so a code means something only
    // together with the number of keys. Detail mode, an unknown mode, and an empty, repeated, too
    // long or unknown key list all give 0.
    const struct {
        int mode;
        QList<int> keys;
        int code;
    } cases[] = {
        {0, {F}, 1}, {1, {D}, 2}, {0, {O}, 3},
        {0, {F, D}, 1}, {0, {F, O}, 2}, {1, {D, F}, 3}, {0, {D, O, F}, 4}, {0, {O, F}, 5}, {1, {O, D, F}, 6},
        {2, {D, O, F}, 0}, {0, {}, 0}, {0, {F, F}, 0}, {0, {F, D, O, F}, 0}, {0, {4}, 0}, {3, {F}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(M::keyOrderCode(c.mode, c.keys), c.code) << c.mode << " " << c.keys.size();
}

TEST(ProcessModel, DetailCellsKeepServerOrder)
{
    M m;
    // The 3723.9 seconds show as 01:02:03: the fraction is cut off, not rounded up to 04.
    zv_log_process_detail a = run("2024-03-05", "M1", "F1", "op", 7, 3723.9);
    a.startTime = "2024-03-05 07:08:09";
    a.fileStitches = 1200;
    a.bobbinUsage = 35;
    a.completedStitches = 1100;
    // Stitch length is held in thousandths of the unit shown, so 2500 reads 2.5, and 3000 keeps
    // its decimal as 3.0.
    a.stitchLength = 2500;
    // The pause is in milliseconds while the other durations are in seconds: 3723456 is 3723 s and
    // 456 ms, hence 01:02:03.456.
    a.pauseTime = 3723456;
    // One day and 3661 seconds: the clock part wraps to 01:01:01 and the day goes into the suffix
    // (+1).
    a.actualProcessTime = 90061;
    a.standbyTime = 60;
    a.standbyMarked = true;
    zv_log_process_detail b = run("2024-03-04", "M2", "F2", "op", 1);
    b.startTime = "07:08:09"; // a time of day alone does not parse
    b.stitchLength = 3000;
    m.setProcessLogs({a, b});
    choose(m, 2, {}, true, true);
    // The later date stays on top because the detail list does not sort. No keys are chosen, so
    // the machine, file and operator columns are absent and standby is column 10.
    EXPECT_EQ(rowsOf(m), (QStringList{
        "2024-03-05|07:08:09|1200|35|1100|2.5|01:02:03|01:02:03.456|01:01:01(+1)|7|00:01:00",
        "2024-03-04||0|0|0|3.0|00:00:00|00:00:00.000|00:00:00|1|00:00:00"}));
    EXPECT_TRUE(m.mergedCells().isEmpty());
    // Numbers stay numbers; only the standby column carries the red flag.
    EXPECT_EQ(m.index(0, 2).data().type(), QVariant::Double);
    for (int c = 0; c < m.columnCount(); ++c) {
        const QVariant flag = m.index(0, c).data(Qt::UserRole + 1);
        EXPECT_EQ(flag.isValid(), c == m.columnCount() - 1) << c;
    }
    // Both rows carry a valid flag in this column, so validity alone does not mean red; the
    // boolean value decides.
    EXPECT_TRUE(m.index(0, 10).data(Qt::UserRole + 1).toBool());
    EXPECT_FALSE(m.index(1, 10).data(Qt::UserRole + 1).toBool());
    EXPECT_EQ(m.headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
    EXPECT_EQ(m.index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_EQ(m.index(0, 0).data(Qt::FontRole).value<QFont>().pointSize(), 12);
    EXPECT_FALSE(m.data(m.index(0, 0).sibling(0, 0), Qt::ToolTipRole).isValid());
}

// Totals mode, keys machine then file: machine A's two rows merge.
TEST(ProcessModel, WorkedExampleTotalsTwoKeys)
{
    M m;
    m.setProcessLogs({run("d", "A", "F1", "o", 3), run("d", "A", "F2", "o", 2), run("d", "B", "F1", "o", 4),
                      run("d", "A", "F1", "o", 1)});
    choose(m, 0, {D, F});
    // A with F1 sums 3 + 1 = 4 and with F2 has 2, so both A rows show the machine subtotal 6 in
    // columns 1 and 4.
    EXPECT_EQ(rowsOf(m), (QStringList{"A|6|F1|4|6", "A|6|F2|2|6", "B|4|F1|4|4"}));
    // Each entry reads row, column, row span, column span. The machine, its count and the total
    // merge; the file columns differ per row and stay single.
    EXPECT_EQ(cellsOf(m.mergedCells()), (QStringList{"0,0,2,1", "0,1,2,1", "0,4,2,1"}));
    // Two keys: the row carries only the two keys' texts.
    EXPECT_TRUE(m.rows()[0].operatorName.isEmpty());
    // Once the blocks are undone, a row may stand without its neighbours, so each subtotal cell
    // falls back to the row's own count: A's 6 becomes 4 and 2.
    m.restoreCounts();
    EXPECT_TRUE(m.mergedCells().isEmpty());
    EXPECT_EQ(rowsOf(m), (QStringList{"A|4|F1|4|4", "A|2|F2|2|2", "B|4|F1|4|4"}));
}

// Piece counts from the server anywhere in the int range: the merged
// counts, subtotals and the pieces sort stay exact instead of wrapping.
TEST(ProcessModel, CountsNearTheIntLimitSumWithoutWrapping)
{
    M m;
    m.setProcessLogs({run("d", "A", "F1", "o", INT_MAX), run("d", "A", "F2", "o", 2), run("d", "B", "F1", "o", 5),
                      run("d", "A", "F1", "o", 1)});
    choose(m, 0, {D, F});
    // INT_MAX + 1 is 2147483648, and F2's 2 pieces bring the machine to 2147483650.
    EXPECT_EQ(rowsOf(m), (QStringList{"A|2147483650|F1|2147483648|2147483650", "A|2147483650|F2|2|2147483650",
                                      "B|5|F1|5|5"}));
    // A subtotal wrapped to 32 bits would be negative and put B first in descending order.
    m.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(rowsOf(m).first().section(QLatin1Char('|'), 0, 0), "A");
}

// By date, key file, processing time shown: day D1 merges, the group of 0
// pieces keeps its sum as its average.
TEST(ProcessModel, WorkedExampleByDate)
{
    M m;
    m.setProcessLogs({run("D1", "M", "F1", "o", 2, 100), run("D1", "M", "F2", "o", 0, 30),
                      run("D1", "M", "F1", "o", 3, 200), run("D2", "M", "F1", "o", 1, 50)});
    choose(m, 1, {F}, false, false, true);
    // F1 has 2 + 3 = 5 pieces in 100 + 200 = 300 s, so its average is 60 s. F2 has no pieces to
    // divide by, and its 30 s appear in both columns.
    EXPECT_EQ(rowsOf(m), (QStringList{"D1|F1|5|00:05:00|00:01:00|5", "D1|F2|0|00:00:30|00:00:30|5",
                                      "D2|F1|1|00:00:50|00:00:50|1"}));
    EXPECT_EQ(cellsOf(m.mergedCells()), (QStringList{"0,0,2,1", "0,5,2,1"}));
}

// Three keys in totals mode: a file after a file of several rows merges
// from its own first row, its machine below it first.
TEST(ProcessModel, WorkedExampleTotalsThreeKeys)
{
    M m;
    m.setProcessLogs({run("d", "M1", "F1", "O1", 1), run("d", "M2", "F1", "O1", 2), run("d", "M1", "F2", "O1", 3),
                      run("d", "M1", "F2", "O2", 4)});
    choose(m, 0, {F, D, O});
    EXPECT_EQ(rowsOf(m), (QStringList{"F1|3|M1|1|O1|1|3", "F1|3|M2|2|O1|2|3", "F2|7|M1|7|O1|3|7",
                                      "F2|7|M1|7|O2|4|7"}));
    // The order of the list is checked too. F1's machines have one row each, so only the file
    // merges there; under F2 the machine block of rows 2 and 3 is listed before the file's own
    // columns.
    EXPECT_EQ(cellsOf(m.mergedCells()),
              (QStringList{"0,0,2,1", "0,1,2,1", "0,6,2,1", "2,2,2,1", "2,3,2,1", "2,0,2,1", "2,1,2,1", "2,6,2,1"}));
}

TEST(ProcessModel, TotalColumnMovesWithOptions)
{
    const struct {
        bool process, stop;
        int T;
    } cases[] = {{false, false, 3}, {true, false, 5}, {false, true, 7}, {true, true, 9}};
    // Date, file and count put the total at column 3. Processing time inserts two columns before
    // it and stop time four, so both together move it to 9.
    for (const auto& c : cases) {
        M m;
        m.setProcessLogs({run("D1", "M", "F1", "o", 2), run("D1", "M", "F2", "o", 3)});
        choose(m, 1, {F}, c.stop, false, c.process);
        EXPECT_EQ(m.headers().value(c.T), QStringLiteral("总计"));
        EXPECT_EQ(cellsOf(m.mergedCells()), (QStringList{"0,0,2,1", QStringLiteral("0,%1,2,1").arg(c.T)}));
        // Row 1 lies under the merged cell but still holds the day's sum 2 + 3 = 5 itself.
        EXPECT_EQ(m.index(1, c.T).data().toInt(), 5);
    }
}

TEST(ProcessModel, ByDateThreeKeysNestsDayKeyAndSecondKey)
{
    M m;
    m.setProcessLogs({run("D1", "M1", "F1", "O1", 1), run("D1", "M1", "F1", "O2", 2), run("D1", "M1", "F2", "O1", 3),
                      run("D1", "M2", "F1", "O1", 4), run("D2", "M1", "F1", "O1", 5)});
    choose(m, 1, {D, F, O});
    // M1 has 1 + 2 + 3 = 6 on D1 and M2 has 4, which makes the day 10. M1 on D2 starts again at 5,
    // because a key group never reaches across a date.
    EXPECT_EQ(rowsOf(m), (QStringList{"D1|M1|6|F1|3|O1|1|10", "D1|M1|6|F1|3|O2|2|10", "D1|M1|6|F2|3|O1|3|10",
                                      "D1|M2|4|F1|4|O1|4|10", "D2|M1|5|F1|5|O1|5|5"}));
    // Blocks are listed from the inside out: the file over two rows, the machine over three, the
    // day with its total over four.
    EXPECT_EQ(cellsOf(m.mergedCells()),
              (QStringList{"0,3,2,1", "0,4,2,1", "0,1,3,1", "0,2,3,1", "0,0,4,1", "0,7,4,1"}));
}

TEST(ProcessModel, TotalsOneKeyKeepsFirstAppearance)
{
    M m;
    m.setProcessLogs({run("d", "M", "Z", "o", 1), run("d", "M", "A", "o", 2), run("d", "M", "Z", "o", 3)});
    choose(m, 0, {F});
    // Z stays first although A sorts before it. With one key each group is a single row, so there
    // is nothing to merge.
    EXPECT_EQ(rowsOf(m), (QStringList{"Z|4|4", "A|2|2"}));
    EXPECT_TRUE(m.mergedCells().isEmpty());
}

// One uuid under two names in the range: two groups, each with its own sum.
TEST(ProcessModel, RenamedMachineKeepsBothGroups)
{
    M m;
    const QString u = QStringLiteral("same-uuid");
    m.setProcessLogs({run("D1", "Old", "F", "o", 1, 10, u), run("D1", "New", "F", "o", 2, 20, u),
                      run("D1", "Old", "F", "o", 4, 40, u), run("D1", "New", "F", "o", 8, 80, u)});
    choose(m, 1, {D});
    // The groups go by name, not by the shared uuid: New is 2 + 8 and Old 1 + 4. New comes first
    // although Old arrives first, unlike the one-key totals above.
    EXPECT_EQ(rowsOf(m), (QStringList{"D1|New|10|15", "D1|Old|5|15"}));
    choose(m, 0, {D, F});
    EXPECT_EQ(rowsOf(m), (QStringList{"New|10|F|10|10", "Old|5|F|5|5"}));
}

TEST(ProcessModel, GroupedLayoutsWithoutUsableKeysAreEmpty)
{
    // The lists are empty, repeated and unknown: none gives a usable grouping, so the record must
    // not appear under a wrong one.
    for (const QList<int>& keys : {QList<int>{}, QList<int>{F, F}, QList<int>{9}}) {
        M m;
        m.setProcessLogs({run("d", "M", "F", "o", 1)});
        choose(m, 0, keys);
        EXPECT_EQ(m.rowCount(), 0);
        choose(m, 2, keys);
        EXPECT_EQ(m.rowCount(), 1); // detail mode does not look at the keys
    }
}

TEST(ProcessModel, RepeatedBuildsGiveTheSameTable)
{
    ZVLogProcess recs;
    // The four remainders together repeat only after 420 steps, so all 300 records differ and each
    // keeps its own row. What is tested is the row order and the nesting of the blocks.
    for (int i = 0; i < 300; ++i)
        recs << run(QStringLiteral("D%1").arg(i % 4), QStringLiteral("M%1").arg(i % 7), QStringLiteral("F%1").arg(i % 5),
                    QStringLiteral("O%1").arg(i % 3), i % 9, i);
    M m;
    m.setProcessLogs(recs);
    choose(m, 1, {O, F, D}, true, false, true);
    const QStringList first = rowsOf(m);
    const QStringList cells = cellsOf(m.mergedCells());
    for (int i = 0; i < 3; ++i) {
        // A rebuild has to start from the records again. Summing counts already replaced by
        // subtotals would make them grow with each pass.
        m.updateModel();
        EXPECT_EQ(rowsOf(m), first);
        EXPECT_EQ(cellsOf(m.mergedCells()), cells);
    }
}

TEST(ProcessModel, HeaderSortTable)
{
    zv_log_process_detail a = run("2024-01-02", "B", "F2", "o", 3);
    a.startTime = "2024-01-02 09:00:00";
    zv_log_process_detail b = run("2024-01-01", "A", "F1", "o", 1);
    b.startTime = "2024-01-01 10:00:00";
    zv_log_process_detail c = run("2024-01-02", "C", "F3", "o", 2);
    c.startTime = "2024-01-02 08:00:00";
    M m;
    m.setProcessLogs({a, b, c});
    choose(m, 2, {D});
    // Column 2 is the machine, after date and start time, so one letter per row spells out the
    // order.
    const auto macs = [&m]() {
        QString s;
        for (int r = 0; r < m.rowCount(); ++r)
            s += m.index(r, 2).data().toString();
        return s;
    };
    m.sort(0, Qt::AscendingOrder); // date, then start clock
    EXPECT_EQ(macs(), QStringLiteral("ACB"));
    m.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(macs(), QStringLiteral("BCA"));
    m.sort(1, Qt::AscendingOrder); // clock alone: the days interleave
    EXPECT_EQ(macs(), QStringLiteral("CBA"));
    m.sort(m.columnCount() - 1, Qt::AscendingOrder); // pieces
    EXPECT_EQ(macs(), QStringLiteral("ACB"));
    m.sort(m.columnCount(), Qt::AscendingOrder); // out of range: unchanged
    EXPECT_EQ(macs(), QStringLiteral("ACB"));
}

TEST(ProcessModel, SortEmptiesMergedCellsAndKeepsSubtotals)
{
    M m;
    m.setProcessLogs({run("d", "A", "F1", "o", 3), run("d", "A", "F2", "o", 2), run("d", "B", "F1", "o", 4)});
    choose(m, 0, {D, F});
    ASSERT_FALSE(m.mergedCells().isEmpty());
    // Even a column that does not exist drops the merged cells, so a caller cannot rely on them
    // after any sort() call.
    m.sort(99, Qt::AscendingOrder);
    EXPECT_TRUE(m.mergedCells().isEmpty());
    choose(m, 0, {D, F});
    m.sort(3, Qt::DescendingOrder); // the file's own count
    // Both A rows keep the subtotal 5 after sorting; only the spans are gone, unlike after
    // restoreCounts().
    EXPECT_EQ(rowsOf(m), (QStringList{"B|4|F1|4|4", "A|5|F1|3|5", "A|5|F2|2|5"}));
    EXPECT_TRUE(m.mergedCells().isEmpty());
}

TEST(ProcessModel, ClearKeepsHeaders)
{
    M m;
    m.setProcessLogs({run("d", "A", "F1", "o", 3)});
    choose(m, 0, {F});
    // Clearing drops the rows and infos but not the layout, so the headers still match the chosen
    // keys.
    m.clear();
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(headersOf(m), (QStringList{"文件", "件数", "总计"}));
    EXPECT_TRUE(m.infos().isEmpty());
}

} // namespace
