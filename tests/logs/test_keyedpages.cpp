// The abnormal-stop, alarm and run-time tabs offscreen: saved values,
// restored choices, filters, spans and their exported tables.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "logrecords.h"
#include "logtable.h"
#include "recordingservices.h"
#include "zvqueryabnormalpage.h"
#include "zvqueryalarmpage.h"
#include "zvqueryruntimepage.h"

using namespace logtest;

namespace {

// Gives the page a real, exposed window. click() accepts visible buttons only, and the mouse
// positions taken from table cells need a finished layout, so tests that click call this first.
template <typename Page>
void show(Page& p)
{
    p.resize(1200, 600);
    p.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&p));
}

// Finds the button by object name as a QAbstractButton, so push buttons and check boxes both work.
// The ASSERT leaves this helper only: a missing or hidden button is reported with its name and the
// calling test goes on.
void click(QWidget* page, const char* name)
{
    auto* b = page->findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_TRUE(b && b->isVisible()) << name;
    // Near the left edge rather than the centre: a check box reacts on its indicator and text, and
    // in a wide one the centre can lie beyond both.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
}

// Reads a combo's entries in their order. The named combo must exist on the page, as its pointer
// is used without a check.
QStringList items(QWidget* page, const char* name)
{
    QStringList out;
    auto* c = page->findChild<QComboBox*>(QString::fromLatin1(name));
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// Four records for three different key sets: the two of D1, M1 and 断线 last 60 and 30 seconds and
// merge into one row of 90. The 86400 seconds on D2 are exactly one day, which brings out the day
// count in the duration text.
ZVAbnormalInfoList stops()
{
    return {stop("D1", "M1", "断线", 60), stop("D1", "M2", "缺料", 120), stop("D1", "M1", "断线", 30),
            stop("D2", "M1", "等待", 86400)};
}

TEST(AbnormalTab, NothingStoredGivesTheReasonAlone)
{
    RecordingServices s;
    ZVQueryAbnormalPage p;
    show(p);
    // The arguments are the option bits, the key order as decimal digits and the filter key. Zeros
    // restore nothing, so key 3, the reason, stays as the one key and the one filter choice.
    p.applyCfg(0, 0, 0);
    p.setTimeStamp("t");
    // The answer and the refresh carry the stamp set just before.
    p.queryAbnormalLogResult("t", stops());
    p.refresh("t");
    EXPECT_EQ(p.keyOrder(), QList<int>{3});
    EXPECT_EQ(items(&p, "comboBox_filterType"), QStringList{"原因"});
    EXPECT_EQ(headersOf(*p.model()), (QStringList{"原因", "开始时间", "结束时间", "处理时长"}));
    EXPECT_EQ(s.last("QryLogs2Abnormal"), QStringLiteral("0"));
    // The order stored is the one in force, "3", not the 0 that was restored; the filter key below
    // goes the same way.
    EXPECT_EQ(s.last("QryLogs2AbnormalCheckOrder"), QStringLiteral("3"));
    EXPECT_EQ(s.last("QryLogs2AbnormalFilter"), QStringLiteral("3"));
}

TEST(AbnormalTab, RestoredOrderMergesAndStoresAgain)
{
    RecordingServices s;
    ZVQueryAbnormalPage p;
    show(p);
    // Order 213 reads digit by digit: machine (2), date (1), reason (3). Option value 5 has bit 1
    // set, which is merge mode.
    p.applyCfg(5, 213, 2);
    // A combo offers the keys that the places before it have left, hence three, two and one
    // entries. After a restore they stand in the stored order.
    EXPECT_EQ(items(&p, "comboBox_idx0"), (QStringList{"设备", "日期", "原因"}));
    EXPECT_EQ(items(&p, "comboBox_idx1"), (QStringList{"日期", "原因"}));
    EXPECT_EQ(items(&p, "comboBox_idx2"), QStringList{"原因"});
    p.setTimeStamp("t");
    p.queryAbnormalLogResult("t", stops());
    p.refresh("t");
    EXPECT_EQ(headersOf(*p.model()), (QStringList{"设备", "日期", "原因", "次数", "处理时长"}));
    // Rows are sorted by the keys in their chosen order. M1 on D1 counts 2 records and 60 + 30 =
    // 90 seconds, shown as 00:01:30; a full day shows as 00:00:00 with (+1) behind it.
    EXPECT_EQ(rowsOf(*p.proxyModel()), (QStringList{"M1|D1|断线|2|00:01:30", "M1|D2|等待|1|00:00:00(+1)",
                                                    "M2|D1|缺料|1|00:02:00"}));
    // M1 covers the rows of D1 and D2, so its cell spans both.
    EXPECT_EQ(p.table()->rowSpan(0, 0), 2);
    EXPECT_EQ(s.last("QryLogs2Abnormal"), QStringLiteral("5"));
    EXPECT_EQ(s.last("QryLogs2AbnormalCheckOrder"), QStringLiteral("213"));
    EXPECT_EQ(s.last("QryLogs2AbnormalFilter"), QStringLiteral("2"));
    // Merge mode hides the in-place box; its state is still stored.
    EXPECT_TRUE(p.findChild<QCheckBox*>("checkBox_inplaceTime")->isHidden());
    // The exported table: every model row, widths by key.
    QVariantList data;
    p.exportData(data);
    // The export has four parts in a fixed order: column widths, headers, rows and merged cells.
    ASSERT_EQ(data.size(), 4);
    EXPECT_EQ(data[0].toStringList(), (QStringList{"25", "10", "25", "10", "10"}));
    EXPECT_EQ(data[2].toList().size(), 3);
    // The count is exported as a number, the duration as its text.
    EXPECT_EQ(data[2].toList()[0].toList(), (QVariantList{"M1", "D1", "断线", 2, "00:01:30"}));
    EXPECT_EQ(data[3].value<MergedCellList>().size(), 1);
}

TEST(AbnormalTab, UnknownOrdersChangeNothing)
{
    // Keys run from 1 to 3, each used at most once. So 4 is no key, 1234 ends in one that does not
    // exist and 33 repeats one.
    for (int order : {4, 1234, 33}) {
        RecordingServices s;
        ZVQueryAbnormalPage p;
        p.applyCfg(0, order, 7);
        EXPECT_EQ(items(&p, "comboBox_idx0"), QStringList{}) << order;
        // 1234 begins with the valid date key, yet the date box stays unchecked: an order is taken
        // whole or not at all.
        EXPECT_FALSE(p.findChild<QCheckBox*>("checkBox_date")->isChecked());
    }
}

TEST(AbnormalTab, FilterOnTheMachineExactThenFuzzy)
{
    RecordingServices s;
    ZVQueryAbnormalPage p;
    show(p);
    // Keys machine and reason, no merging, and the filter set to key 2, the machine.
    p.applyCfg(0, 23, 2);
    p.setTimeStamp("t");
    p.queryAbnormalLogResult("t", stops());
    p.refresh("t");
    p.findChild<QLineEdit*>("lineEdit_filter")->setText("M");
    click(&p, "btnFilterQuery");
    // An exact match needs the whole cell text, and no machine is called just "M".
    EXPECT_EQ(p.proxyModel()->rowCount(), 0);
    click(&p, "checkBox_fuzzyMatch");
    click(&p, "btnFilterRestore"); // the abnormal tab's restore keeps the text
    EXPECT_EQ(p.proxyModel()->rowCount(), 4);
    p.findChild<QLineEdit*>("lineEdit_filter")->setText("M2");
    click(&p, "btnFilterQuery");
    EXPECT_EQ(rowsOf(*p.proxyModel()).size(), 1);
    QVariantList data;
    p.exportData(data); // every model row, not only the shown ones
    EXPECT_EQ(data[2].toList().size(), 4);
    // Unmerged columns: the two keys at 25, then start, end and duration at 10.
    EXPECT_EQ(data[0].toStringList(), (QStringList{"25", "25", "10", "10", "10"}));
    EXPECT_EQ(data[2].toList()[0].toList().value(2), QVariant("D1 08:00:00"));
}

TEST(AlarmTab, CheckingTheDateAndTheLargestBlock)
{
    RecordingServices s;
    ZVQueryAlarmPage p;
    show(p);
    // Option value 1 is merge mode; with no stored order the alarm text is the only key.
    p.applyCfg(1, 0, 0);
    p.setTimeStamp("t");
    p.queryAlarmLogResult("t", {alarm("D1", "M1", "断线"), alarm("D1", "M2", "断线"), alarm("D1", "M1", "缺底线"),
                                alarm("D2", "M1", "断线")});
    p.refresh("t");
    EXPECT_EQ(s.last("QryLogs2AlarmCheckOrder"), QStringLiteral("3"));
    click(&p, "checkBox_date");
    // The entries are listed by key number, so the date comes first, but the place keeps its old
    // choice. A newly checked key goes to the end of the order: 3 becomes 31, then 312.
    EXPECT_EQ(items(&p, "comboBox_idx0"), (QStringList{"日期", "报警内容"}));
    EXPECT_EQ(p.findChild<QComboBox*>("comboBox_idx0")->currentText(), QStringLiteral("报警内容"));
    EXPECT_EQ(s.last("QryLogs2AlarmCheckOrder"), QStringLiteral("31"));
    // Checking the date adds no filter choice.
    EXPECT_EQ(items(&p, "comboBox_filterType"), QStringList{"报警内容"});
    click(&p, "checkBox_mac");
    EXPECT_EQ(s.last("QryLogs2AlarmCheckOrder"), QStringLiteral("312"));
    // 断线 spans 3 rows, and inside it D1 spans 2: a press takes the larger.
    EXPECT_EQ(cellsOf(p.model()->mergedCells()), (QStringList{"0,1,2,1", "0,0,3,1"}));
    QTableView* t = p.table();
    // Row 1 lies in both blocks, so the press has to choose: three selected rows mean the 断线
    // block, two would mean D1.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(p.proxyModel()->index(1, 3)).center());
    EXPECT_EQ(t->selectionModel()->selectedRows().size(), 3);
    // Restore empties the text.
    p.findChild<QLineEdit*>("lineEdit_filter")->setText("断线");
    click(&p, "btnFilterQuery");
    EXPECT_EQ(p.proxyModel()->rowCount(), 3);
    click(&p, "btnFilterRestore");
    EXPECT_TRUE(p.findChild<QLineEdit*>("lineEdit_filter")->text().isEmpty());
    EXPECT_EQ(p.proxyModel()->rowCount(), 4);
    QVariantList data;
    p.exportData(data);
    EXPECT_EQ(data[0].toStringList(), (QStringList{"25", "25", "25", "25"}));
    EXPECT_EQ(data[2].toList()[0].toList(), (QVariantList{"断线", "D1", "M1", 1}));
}

// Picking a key in an order combo puts it at that place; the later combos
// take the keys left, in key-number order, and the order is stored. The
// time box goes with merge mode and comes back with its state.
template <typename Page>
void pickKeysAndMerge(const char* fixed, const char* timeBox, const char* prefix)
{
    RecordingServices s;
    Page p;
    show(p);
    p.applyCfg(2, 123, 2); // time box on, keys date, machine, fixed
    p.setTimeStamp("t");
    p.refresh("t");
    auto* first = p.template findChild<QComboBox*>("comboBox_idx0");
    // Chosen by text because an entry's index depends on which keys the combo offers at the
    // moment. Order 1, 2, 3 becomes 3, 1, 2: the picked key moves to the front and the others
    // close up.
    first->setCurrentIndex(first->findText(QString::fromUtf8(fixed)));
    EXPECT_EQ(p.keyOrder(), (QList<int>{3, 1, 2}));
    EXPECT_EQ(items(&p, "comboBox_idx1"), (QStringList{"日期", "设备"}));
    EXPECT_EQ(items(&p, "comboBox_idx2"), QStringList{"设备"});
    EXPECT_EQ(s.last(QString::fromLatin1(prefix) + "CheckOrder"), QStringLiteral("312"));
    auto* second = p.template findChild<QComboBox*>("comboBox_idx1");
    // A pick in the second place leaves the first alone and hands the last place the key that
    // remains.
    second->setCurrentIndex(second->findText(QStringLiteral("设备")));
    EXPECT_EQ(p.keyOrder(), (QList<int>{3, 2, 1}));
    EXPECT_EQ(items(&p, "comboBox_idx2"), QStringList{"日期"});
    EXPECT_EQ(s.last(QString::fromLatin1(prefix) + "CheckOrder"), QStringLiteral("321"));
    EXPECT_EQ(p.model()->headers().mid(0, 3), (QStringList{QString::fromUtf8(fixed), "设备", "日期"}));

    auto* time = p.template findChild<QCheckBox*>(QString::fromLatin1(timeBox));
    click(&p, "checkBox_merge");
    EXPECT_TRUE(time->isHidden());
    // The hidden box keeps its tick, so the stored value is 2 for the time box plus 1 for merging,
    // 3 in all. Leaving merge mode takes off the 1 alone.
    EXPECT_TRUE(time->isChecked());
    EXPECT_EQ(s.last(QString::fromLatin1(prefix)), QStringLiteral("3"));
    click(&p, "checkBox_merge");
    EXPECT_FALSE(time->isHidden());
    EXPECT_EQ(s.last(QString::fromLatin1(prefix)), QStringLiteral("2"));
}

TEST(KeyedTabs, PickingKeysAndMergeMode)
{
    {
        // Both pages run through the same helper lines, so a failure needs the page's name.
        SCOPED_TRACE("abnormal");
        pickKeysAndMerge<ZVQueryAbnormalPage>("原因", "checkBox_inplaceTime", "QryLogs2Abnormal");
    }
    {
        SCOPED_TRACE("alarm");
        pickKeysAndMerge<ZVQueryAlarmPage>("报警内容", "checkBox_solveTime", "QryLogs2Alarm");
    }
}

TEST(RuntimeTab, OptionBitsFilterAndExport)
{
    RecordingServices s;
    ZVQueryRuntimePage p;
    show(p);
    p.applyCfg(21);
    // Restoring the options must not store them again.
    EXPECT_TRUE(s.saves.isEmpty());
    EXPECT_EQ(p.optionValue(), 21);
    p.setTimeStamp("t");
    // The two periods of A-01 on D1 become one row: earliest start, latest end, and 90000 + 60 =
    // 90060 seconds, which is 01:01:00 and one day. "a-01" is a machine of its own, as names
    // differ by case.
    p.queryRuntimeLogResult("t", {period("D1", "A-01", "08:00", "12:00", 90000, 3600),
                                  period("D1", "A-01", "13:00", "18:00", 60), period("D2", "A-011", "08:00", "09:00", 3600),
                                  period("D1", "a-01", "08:00", "09:00", 1)});
    // This stamp is not the current one, so the empty answer must leave the records above in
    // place.
    p.queryRuntimeLogResult("old", {});
    p.refresh("t");
    EXPECT_EQ(s.last("QryLogs2Runtime"), QStringLiteral("21"));
    EXPECT_EQ(rowsOf(*p.proxyModel()), (QStringList{"A-01|D1|08:00|18:00|01:01:00(+1)|01:00:00",
                                                    "A-011|D2|08:00|09:00|01:00:00|00:00:00",
                                                    "a-01|D1|08:00|09:00|00:00:01|00:00:00"}));
    auto* edit = p.findChild<QLineEdit*>("lineEdit_filter");
    edit->setText("A-0");
    click(&p, "btnFilterQuery");
    EXPECT_EQ(p.proxyModel()->rowCount(), 2); // fuzzy, case-sensitive
    click(&p, "checkBox_fuzzyMatch");
    edit->setText("A-01");
    click(&p, "btnFilterQuery");
    EXPECT_EQ(p.proxyModel()->rowCount(), 1);
    // An option click under a filter: the filter follows the machine column.
    click(&p, "checkBox_dateFirst");
    // With the date in front the machine column moves from 0 to 1.
    EXPECT_EQ(p.proxyModel()->filterColumn(), 1);
    EXPECT_EQ(p.proxyModel()->rowCount(), 1);
    // D1 has two machines, but the filter shows one of them, so nothing is left to span.
    EXPECT_EQ(p.table()->rowSpan(0, 0), 1);
    const QVariantList data = p.exportData();
    ASSERT_EQ(data.size(), 4);
    EXPECT_EQ(data[0].toStringList(), (QStringList{"15", "25", "15", "15", "15", "15"}));
    // The filter narrows the view, not the export.
    EXPECT_EQ(data[2].toList().size(), 3);
    EXPECT_TRUE(data[3].value<MergedCellList>().isEmpty());
    click(&p, "btnFilterRestore");
    EXPECT_EQ(p.proxyModel()->rowCount(), 3);
    EXPECT_EQ(p.table()->rowSpan(0, 0), 2); // D1 spans its two machines
}

// Many records lay out on a worker. An export taken while a new layout is
// still on its way writes the table that is on screen: its headers, rows and
// widths all of the layout shown, never a mix with the coming one.
TEST(RuntimeTab, ExportDuringALayoutWritesTheTableShown)
{
    RecordingServices s;
    ZVQueryRuntimePage p;
    show(p);
    // A threshold of 0 sends even these three records to the worker.
    p.model()->setAsyncThreshold(0);
    p.setTimeStamp("t");
    p.queryRuntimeLogResult("t", {period("D1", "M1", "D1 08:00", "D1 12:00", 14400, 3600),
                                  period("D1", "M1", "D1 13:00", "D1 14:00", 3600),
                                  period("D2", "M2", "D2 08:00", "D2 09:00", 3600)});
    p.refresh("t");
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.model()->rowCount() == 3; }, 5000));
    // Rows and column count are kept as texts and a number, so they can be compared after the next
    // layout has been asked for.
    const QStringList shown = rowsOf(*p.model());
    const int shownColumns = p.model()->columnCount();

    struct Case {
        const char* box;
    };
    for (const Case& c : {Case{"checkBox_dateFirst"}, Case{"checkBox_merge"}, Case{"checkBox_processTime"}}) {
        SCOPED_TRACE(c.box);
        click(&p, c.box); // starts a new layout
        // Nothing between the click and this line waits for the worker. If the old rows were
        // already gone, the export below would prove nothing.
        ASSERT_EQ(rowsOf(*p.model()), shown); // still the old one on screen
        const QVariantList data = p.exportData();
        ASSERT_EQ(data.size(), 4);
        // A width or header list built from the new options could differ in length from the
        // columns on screen.
        EXPECT_EQ(data[0].toStringList().size(), shownColumns);
        EXPECT_EQ(data[1].toStringList().size(), shownColumns);
        QStringList rows;
        for (const QVariant& row : data[2].toList()) {
            QStringList cells;
            for (const QVariant& cell : row.toList())
                cells << cell.toString();
            rows << cells.join('|');
        }
        EXPECT_EQ(rows, shown);
        click(&p, c.box); // back to the layout shown
        // The next case has to start from the same settled layout, so the one begun by the click
        // back must finish first.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !p.model()->rebuildPending(); }, 5000));
        ASSERT_EQ(rowsOf(*p.model()), shown);
    }
}

} // namespace
