// The process tab offscreen, driven by clicks: what reaches the model and
// the saved values, the layout states, the refusal of an empty basis, the
// filter and the column widths.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QApplication>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>
#include <QWindow>

#include "borrowed_parent.h"
#include "logrecords.h"
#include "logtable.h"
#include "recordingservices.h"
#include "zvqueryprocesspage.h"

using namespace logtest;

namespace {

// The page is not handed the recorder, yet its saves arrive there. The recorder is declared first,
// so it exists before the page is built and is destroyed after it.
struct ProcessTab : ::testing::Test {
    RecordingServices services;
    ZVQueryProcessPage page;

    void SetUp() override
    {
        page.resize(1200, 600);
        page.show();
        // Simulated clicks need a window that is really on screen. A failed assertion here skips
        // the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }
    template <typename T>
    T* w(const char* name) { return page.findChild<T*>(QString::fromLatin1(name)); }
    QCheckBox* box(const char* name) { return w<QCheckBox>(name); }
    QComboBox* combo(const char* name) { return w<QComboBox>(name); }
    // The press lands near the left edge because a check box reacts only on its indicator and
    // text, and the middle of a stretched one can miss both. A failed assertion leaves only this
    // helper; the calling test goes on.
    void click(QAbstractButton* b)
    {
        ASSERT_TRUE(b->isVisible()) << qPrintable(b->objectName());
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }
    QStringList items(const char* name)
    {
        QStringList out;
        QComboBox* c = combo(name);
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    void load(const ZVLogProcess& records)
    {
        // The stamp has to be set before the results arrive, since results under another stamp are
        // dropped. refresh() then builds the table.
        page.setTimeStamp(QStringLiteral("ts"));
        page.queryProcessLogResult(QStringLiteral("ts"), records);
        page.refresh(QStringLiteral("ts"));
    }
    // Joins the three stored values as check/order/filter. In the check number 1 is the date, 2
    // the start time and 4 the processing time; the order has one digit per key, with 1 file, 2
    // machine and 3 operator.
    QString saved()
    {
        return services.last("QryLogs2ProcessCheck") + "/" + services.last("QryLogs2ProcessCheckOrder") + "/"
            + services.last("QryLogs2ProcessFilter");
    }
};

ZVLogProcess sample()
{
    // Two records share day D1 and two share machine M1, but each file occurs once. Grouping by
    // file therefore keeps three rows, while D1 still forms a block of two.
    return {run("D1", "M1", "F1", "O1", 2), run("D1", "M2", "F3", "O2", 3), run("D2", "M1", "F2", "O1", 4)};
}

TEST_F(ProcessTab, FirstStartWithDefaults)
{
    page.applyCfg(0, 1, 1);
    EXPECT_TRUE(box("checkBox_file")->isChecked());
    load(sample());
    EXPECT_TRUE(combo("comboBox_idx1")->isVisible());
    EXPECT_FALSE(combo("comboBox_idx2")->isVisible());
    EXPECT_EQ(items("comboBox_idx1"), QStringList{"文件"});
    EXPECT_EQ(combo("comboBox_filterType")->currentText(), QStringLiteral("文件"));
    EXPECT_EQ(page.mode(), 0);
    // The files keep the order of their records, so F3 stands before F2.
    EXPECT_EQ(rowsOf(*page.proxyModel()), (QStringList{"F1|2|2", "F3|3|3", "F2|4|4"}));
    EXPECT_EQ(saved(), QStringLiteral("0/1/1"));
}

TEST_F(ProcessTab, StoredOrderIsRestoredAndKept)
{
    page.applyCfg(1, 213, 2);
    // Each combo offers only what the ones before it left over. With the order 213 the third has
    // just the operator.
    EXPECT_EQ(items("comboBox_idx1"), (QStringList{"设备", "文件", "操作员"}));
    EXPECT_EQ(items("comboBox_idx2"), (QStringList{"文件", "操作员"}));
    EXPECT_EQ(items("comboBox_idx3"), QStringList{"操作员"});
    load(sample());
    // After the refresh the first combo lists the keys in their fixed order and the stored first
    // key is the selected entry, no longer the first one.
    EXPECT_EQ(items("comboBox_idx1"), (QStringList{"文件", "设备", "操作员"}));
    EXPECT_EQ(combo("comboBox_idx1")->currentText(), QStringLiteral("设备"));
    EXPECT_EQ(items("comboBox_idx2"), (QStringList{"文件", "操作员"}));
    EXPECT_EQ(combo("comboBox_idx2")->currentText(), QStringLiteral("文件"));
    EXPECT_EQ(items("comboBox_idx3"), QStringList{"操作员"});
    EXPECT_EQ(saved(), QStringLiteral("1/213/2"));
    EXPECT_EQ(page.keyOrder(), (QList<int>{2, 1, 3}));
}

TEST_F(ProcessTab, AddingAKeyKeepsTheChosenOrder)
{
    page.applyCfg(0, 21, 1);
    load(sample());
    click(box("checkBox_operator"));
    EXPECT_EQ(combo("comboBox_idx1")->currentText(), QStringLiteral("设备"));
    EXPECT_EQ(combo("comboBox_idx2")->currentText(), QStringLiteral("文件"));
    EXPECT_EQ(combo("comboBox_idx3")->currentText(), QStringLiteral("操作员"));
    // The newly checked key goes to the end: 21 becomes 213, not a re-sorted 123.
    EXPECT_EQ(services.last("QryLogs2ProcessCheckOrder"), QStringLiteral("213"));
    // Picking another first key: the later combos take what is left.
    combo("comboBox_idx1")->setCurrentIndex(2);
    // Entry 2 of the first combo is the operator. File and machine remain and follow in their
    // fixed order, so 213 turns into 312, not 321.
    EXPECT_EQ(page.keyOrder(), (QList<int>{3, 1, 2}));
    EXPECT_EQ(services.last("QryLogs2ProcessCheckOrder"), QStringLiteral("312"));
}

// The layout states and how the date and time boxes follow.
TEST_F(ProcessTab, LayoutStateTable)
{
    // Checking the date turns totals into the by-date layout, and the start time turns that into
    // the detail list, which brings in the file key and swaps the processing time box for standby.
    // In the fifth row the file is cleared during the detail list: the start time goes with it and
    // the page falls back to mode 1. Clearing the date unchecks the options that depend on it and
    // hides them.
    const struct {
        int check, order;
        const char* clickBox;
        int mode;
        const char* checked; // of date, start, process, stop, standby, file
        const char* visible; // of start, process, stop, standby
    } cases[] = {
        {0, 1, "checkBox_date", 1, "100001", "1110"},
        {1, 1, "checkBox_date", 0, "000001", "0000"},
        {1, 2, "checkBox_startTime", 2, "110001", "1011"},
        {3, 1, "checkBox_startTime", 1, "100001", "1110"},
        {1 | 2 | 8 | 16, 12, "checkBox_file", 1, "100000", "1110"},
        {1 | 8, 12, "checkBox_file", 1, "100000", "1110"},
        {1 | 4 | 8, 1, "checkBox_date", 0, "000001", "0000"},
    };
    for (const auto& c : cases) {
        // A fresh recorder for each row keeps last() from returning a value stored by the row
        // before.
        RecordingServices local;
        ZVQueryProcessPage p;
        p.resize(1200, 600);
        p.show();
        p.applyCfg(c.check, c.order, 1);
        p.setTimeStamp("t");
        p.refresh("t");
        auto* b = p.findChild<QCheckBox*>(QString::fromLatin1(c.clickBox));
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
        EXPECT_EQ(p.mode(), c.mode) << c.clickBox << c.check;
        QString checked, visible;
        for (const char* n : {"checkBox_date", "checkBox_startTime", "checkBox_showProcessTime", "checkBox_showStop",
                              "checkBox_standby", "checkBox_file"})
            checked += p.findChild<QCheckBox*>(QString::fromLatin1(n))->isChecked() ? '1' : '0';
        // isHidden() tells whether the box itself was hidden, whatever the state of its window, so
        // this loop need not wait for the page to be exposed.
        for (const char* n : {"checkBox_startTime", "checkBox_showProcessTime", "checkBox_showStop", "checkBox_standby"})
            visible += p.findChild<QCheckBox*>(QString::fromLatin1(n))->isHidden() ? '0' : '1';
        EXPECT_EQ(checked, QString::fromLatin1(c.checked)) << c.clickBox << " from " << c.check;
        EXPECT_EQ(visible, QString::fromLatin1(c.visible)) << c.clickBox << " from " << c.check;
        // Only the low six bits of the stored number are compared with the page's own value.
        EXPECT_EQ(local.last("QryLogs2ProcessCheck").toInt() & 63, p.checkValue());
    }
}

TEST_F(ProcessTab, StartTimeChecksTheFileKey)
{
    page.applyCfg(1, 2, 2);
    load(sample());
    click(box("checkBox_startTime"));
    EXPECT_TRUE(box("checkBox_file")->isChecked());
    EXPECT_TRUE(box("checkBox_showProcessTime")->isHidden());
    EXPECT_FALSE(box("checkBox_standby")->isHidden());
    EXPECT_FALSE(box("checkBox_standby")->isChecked());
    // 0x13 picks the bits 1, 2 and 16. The result 3 means date and start time are set and bit 16
    // is clear.
    EXPECT_EQ(services.last("QryLogs2ProcessCheck").toInt() & 0x13, 3);
    // The detail list has one row per record, so nothing is combined.
    EXPECT_EQ(page.model()->rowCount(), 3);
}

TEST_F(ProcessTab, TheLastKeyCannotBeClearedAndTheWarningGoes)
{
    page.applyCfg(1 | 8, 2, 2);
    load(sample());
    // Forgets what load() stored, so that the count below covers the click alone.
    services.reset();
    click(box("checkBox_mac"));
    EXPECT_TRUE(box("checkBox_mac")->isChecked());
    EXPECT_TRUE(page.tooltip()->isVisible());
    // Shown beside the page's window: Wayland places a tooltip window only
    // relative to a parent.
    ASSERT_TRUE(page.tooltip()->windowHandle());
    EXPECT_EQ(page.tooltip()->windowHandle()->transientParent(), page.window()->windowHandle());
    // One save each for check, order and filter. Putting the check mark back must not trigger a
    // second round.
    EXPECT_EQ(services.saves.size(), 3); // one pass stored the values once
    EXPECT_EQ(page.keyOrder(), QList<int>{2});
    QElapsedTimer t;
    t.start();
    // qWait() runs the event loop, without which no timer could hide the warning. Six seconds is
    // the cap, and the warning has to last at least 2.5.
    while (page.tooltip()->isVisible() && t.elapsed() < 6000)
        QTest::qWait(50);
    EXPECT_FALSE(page.tooltip()->isVisible());
    EXPECT_GE(t.elapsed(), 2500);
}

// A detached page lives in another window than the one it was made in; its
// warning has to name that window as its parent, or Wayland shows it beside
// the main window.
TEST_F(ProcessTab, TheWarningFollowsThePageIntoAnotherWindow)
{
    page.applyCfg(1 | 8, 2, 2);
    load(sample());
    click(box("checkBox_mac"));
    ASSERT_TRUE(page.tooltip()->isVisible());
    // Hidden by hand, so that the visibility check further down proves a second warning and not
    // the first one still showing.
    page.tooltip()->hide();

    QWidget detached;
    // Declared after detached, so it ends first. A widget deletes its children, and the page is a
    // member of the fixture that must not still be a child of detached by then.
    const BorrowedParent lent(page, detached);
    detached.resize(1200, 600);
    detached.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&detached));
    click(box("checkBox_mac"));
    EXPECT_TRUE(box("checkBox_mac")->isChecked());
    ASSERT_TRUE(page.tooltip()->isVisible());
    EXPECT_EQ(page.tooltip()->windowHandle()->transientParent(), detached.windowHandle());
}

TEST_F(ProcessTab, RefreshBeforeSettingsEndsAfterOnePass)
{
    // With applyCfg() never called, the refresh itself has to settle on the file key, without a
    // warning and with one set of three saves.
    load(sample());
    EXPECT_TRUE(box("checkBox_file")->isChecked());
    EXPECT_FALSE(page.tooltip()->isVisible());
    EXPECT_EQ(services.saves.size(), 3);
    EXPECT_EQ(saved(), QStringLiteral("0/1/1"));
    EXPECT_EQ(page.model()->rowCount(), 3);
}

TEST_F(ProcessTab, FilterColumnsExactAndFuzzy)
{
    page.applyCfg(1, 12, 2);
    load(sample());
    ASSERT_EQ(page.mode(), 1);
    auto* edit = w<QLineEdit>("lineEdit_filter");
    edit->setText("M1");
    click(w<QPushButton>("btnFilterQuery"));
    // By date the columns run date, file, count, machine, count, total, so the machine is column
    // 3.
    EXPECT_EQ(page.proxyModel()->filterColumn(), 3);
    EXPECT_EQ(page.proxyModel()->rowCount(), 2);
    // A span over rows that the filter removes would cover the wrong ones, so filtering gives up
    // the merged cells.
    EXPECT_TRUE(page.model()->mergedCells().isEmpty());
    for (int r = 0; r < page.proxyModel()->rowCount(); ++r)
        EXPECT_EQ(page.proxyModel()->index(r, 3).data().toString(), QStringLiteral("M1"));
    edit->setText("M");
    click(w<QPushButton>("btnFilterQuery"));
    EXPECT_EQ(page.proxyModel()->rowCount(), 0); // exact
    // Checking the box alone is not relied on: the query button is pressed again to apply it.
    click(box("checkBox_fuzzyMatch"));
    click(w<QPushButton>("btnFilterQuery"));
    EXPECT_EQ(page.proxyModel()->rowCount(), 3); // contains
    edit->setText(".*");
    click(w<QPushButton>("btnFilterQuery"));
    EXPECT_EQ(page.proxyModel()->rowCount(), 0); // taken literally
    click(w<QPushButton>("btnFilterRestore"));
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(page.proxyModel()->rowCount(), 3);
    // Restoring brings the blocks back as well as the rows, and D1 spans two rows in the view
    // again.
    EXPECT_FALSE(page.model()->mergedCells().isEmpty());
    EXPECT_EQ(page.table()->rowSpan(0, 0), 2);
}

TEST_F(ProcessTab, FilterColumnPerLayout)
{
    // Totals start at the first key, by date has one column before it and the detail list two.
    // Grouped layouts put a count after each key, so the third key by date sits at 1 + 2 * 2 = 5.
    // In the last row only the machine is stored; the start time adds the file behind it, at
    // column 3.
    const struct {
        int check, order, filter, column;
    } cases[] = {
        {0, 12, 2, 2}, {0, 21, 1, 2}, {1, 12, 1, 1}, {1, 123, 3, 5}, {3, 12, 2, 3}, {3, 2, 1, 3},
    };
    for (const auto& c : cases) {
        ZVQueryProcessPage p;
        p.applyCfg(c.check, c.order, c.filter);
        p.setTimeStamp("t");
        p.refresh("t");
        p.findChild<QLineEdit*>("lineEdit_filter")->setText("x");
        // The slot is called directly because this page is never shown and could not take a click.
        p.on_btnFilterQuery_clicked();
        EXPECT_EQ(p.proxyModel()->filterColumn(), c.column) << c.check << " " << c.order << " " << c.filter;
    }
}

TEST_F(ProcessTab, PressSelectsTheMergedBlockShiftDoesNothing)
{
    page.applyCfg(1, 1, 1);
    load(sample()); // D1 has two rows
    QTableView* t = page.table();
    const QRect cell = t->visualRect(page.proxyModel()->index(1, 2));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cell.center());
    // Column 2 is not merged itself, yet a press on D1's second row selects both rows of the day.
    EXPECT_EQ(t->selectionModel()->selectedRows().size(), 2);
    t->clearSelection();
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::ShiftModifier, cell.center());
    EXPECT_TRUE(t->selectionModel()->selectedIndexes().isEmpty());
    const QRect last = t->visualRect(page.proxyModel()->index(2, 2));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, last.center());
    // D2 has one row, so its block is that row alone.
    EXPECT_EQ(t->selectionModel()->selectedRows().size(), 1);
}

TEST_F(ProcessTab, ResizeSharesTheWidth)
{
    page.applyCfg(1, 1, 1);
    load(sample());
    page.resize(1000, 600);
    QTableView* t = page.table();
    const int n = page.model()->columnCount();
    // The scroll bar's size hint is taken off whether or not the bar is showing, so the widths do
    // not jump when it appears.
    const int expect = (t->width() - t->verticalHeader()->width() - t->verticalScrollBar()->sizeHint().width()) / n - 1;
    // The last column is left out of the comparison. The header does not go below its minimum
    // section size, hence the maximum.
    for (int c = 0; c < n - 1; ++c)
        EXPECT_EQ(t->columnWidth(c), std::max(expect, t->horizontalHeader()->minimumSectionSize())) << c;
}

TEST_F(ProcessTab, HeaderSortDropsTheSpans)
{
    page.applyCfg(1, 1, 1);
    load(sample());
    // The span has to exist before the click, or its absence afterwards would prove nothing.
    ASSERT_EQ(page.table()->rowSpan(0, 0), 2);
    QHeaderView* h = page.table()->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(3) + 5, h->height() / 2));
    EXPECT_EQ(page.table()->rowSpan(0, 0), 1);
    EXPECT_TRUE(page.model()->mergedCells().isEmpty());
}

TEST_F(ProcessTab, ResultsOfAnotherStampAreIgnored)
{
    page.setTimeStamp("mine");
    page.queryProcessLogResult("other", sample());
    page.refresh("mine");
    EXPECT_EQ(page.model()->rowCount(), 0);
    page.refresh("other");
    // The three saves come from the refresh for "mine"; a refresh under a foreign stamp stores
    // nothing.
    EXPECT_EQ(services.saves.size(), 3);
}

TEST_F(ProcessTab, ExportFollowsTheLayout)
{
    page.applyCfg(1 | 4, 1, 1);
    zv_log_process_detail r = run("D1", "M1", "F1", "O1", 2, 90061);
    load({r});
    QVariantList data;
    page.exportData(data);
    ASSERT_EQ(data.size(), 4);
    // One width per exported column, in the same order as the headers that follow.
    EXPECT_EQ(data[0].toStringList(), (QStringList{"15", "10", "10", "15", "15", "10"}));
    EXPECT_EQ(data[1].toStringList(), (QStringList{"加工日期", "文件", "件数", "加工时长", "平均加工时长", "总计"}));
    const QVariantList row = data[2].toList().value(0).toList();
    // 90061 s is written 25:1:1: hours run past 24 and nothing is padded, unlike the (+1) form in
    // the table. Half of it, 45030.5 s, is cut to 12:30:30. Counts stay numbers.
    EXPECT_EQ(row, (QVariantList{"D1", "F1", 2, "25:1:1", "12:30:30", 2}));
    EXPECT_EQ(ZVQueryProcessPage::exportDuration(86400), QStringLiteral("24:0:0"));
    // Just below a full day the fraction is cut, so the result does not round up to 24:0:0.
    EXPECT_EQ(ZVQueryProcessPage::exportDuration(86399.9), QStringLiteral("23:59:59"));
}

TEST(TextColorDelegate, RedOnlyWhereFlagged)
{
    QStandardItemModel m(1, 2);
    for (int c = 0; c < 2; ++c) {
        // Solid block characters give large areas in the pure text colour, where thin letters
        // could leave only blended edge pixels.
        auto* item = new QStandardItem(QStringLiteral("███"));
        // The same role carries the standby flag in the process model. Column 0 holds an explicit
        // false, so a delegate that only checks whether the value exists would fail.
        item->setData(c == 1, Qt::UserRole + 1);
        m.setItem(0, c, item);
    }
    ZVTableModelTextColorDelegate d;
    for (int c = 0; c < 2; ++c) {
        QImage img(80, 30, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        QStyleOptionViewItem opt;
        opt.rect = img.rect();
        opt.palette = QApplication::palette();
        d.paint(&p, opt, m.index(0, c));
        // Painting has to be finished before the pixels are read.
        p.end();
        bool red = false;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor px = img.pixelColor(x, y);
                // One clearly red pixel is enough; the margins allow for blending at the edges of
                // the glyphs.
                red = red || (px.red() > 200 && px.green() < 80 && px.blue() < 80);
            }
        EXPECT_EQ(red, c == 1) << c;
    }
}

} // namespace
