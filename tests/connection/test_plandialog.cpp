// The machine plan dialog: rows from the machine records, set-all, search,
// OK only after a change, and the digits-only count editor.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>
#include <QValidator>

#include <memory>

#include "qtablecolumn1editdelegate.h"
#include "state_fixture.h"
#include "zvmacplandialog.h"

namespace {

// Drives a real ZVMacPlanDialog over six fixture machines, finding its widgets by object name.
// Set-up writes names and counts into the shared machine records first and only then builds the
// dialog for this date. The tests act through buttons, line edits and table items, then check the
// table columns, the dialog's visibility and result, or the map filled by getMacPlanCounts(). The
// delegate that edits counts is also tested on its own, against the same table model.
const QString kDate = QStringLiteral("2024-05-20");

class PlanDialogTest : public statetest::StateFixture
{
protected:
    void SetUp() override
    {
        StateFixture::SetUp();
        // Names that the search cases need, and counts for two dates.
        const char* names[] = {"A1", "A2", "B2", "C4", "C5", "C6"};
        // Machine i gets the count (i + 1) * 10, so mac-3 (i = 2) becomes B2 with 30. Distinct
        // counts expose swapped rows, and a 99 in the table would mean that the wrong date was
        // read.
        for (int i = 0; i < 6; ++i) {
            mac_record* mac = center().macMap.value(QStringLiteral("mac-%1").arg(i + 1));
            mac->name = QString::fromLatin1(names[i]);
            mac->planCounts.insert(kDate, (i + 1) * 10);
            mac->planCounts.insert(QStringLiteral("2024-05-21"), 99);
        }
        // Only this date is removed. The 99 for the next day stays, so the row must fall back to 0
        // and not to another date's count.
        center().macMap.value("mac-2")->planCounts.remove(kDate);
        dialog = std::make_unique<ZVMacPlanDialog>(kDate);
        table = dialog->findChild<QTableWidget*>("tableWidget");
        ASSERT_TRUE(table);
        // Shown because the tests use isVisible() to tell whether a click closed the dialog.
        dialog->show();
    }

    // A failed ASSERT leaves only this helper; the calling test records the failure but goes on
    // with its next line.
    void click(const char* button)
    {
        auto* b = dialog->findChild<QPushButton*>(button);
        ASSERT_TRUE(b) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // setText() bypasses the field's validator, so this can enter text that typing could not. The
    // range test therefore sends key clicks instead.
    void type(const char* field, const QString& text)
    {
        auto* edit = dialog->findChild<QLineEdit*>(field);
        ASSERT_TRUE(edit) << field;
        edit->setText(text);
    }
    QStringList column(int col) const
    {
        QStringList out;
        for (int row = 0; row < table->rowCount(); ++row)
            out << table->item(row, col)->text();
        return out;
    }

    std::unique_ptr<ZVMacPlanDialog> dialog;
    QTableWidget* table = nullptr;
};

TEST_F(PlanDialogTest, RowsFollowTheGroupOrderWithTheDatesCounts)
{
    EXPECT_EQ(dialog->windowTitle(), kDate);
    EXPECT_EQ(column(0), (QStringList{"A1", "A2", "B2", "C4", "C5", "C6"}));
    // mac-2 holds no count for the date: 0.
    EXPECT_EQ(column(1), (QStringList{"10", "0", "30", "40", "50", "60"}));
    QTableWidgetItem* name = table->item(0, 0);
    // The item carries the machine's uuid beside the visible name; the counts map is keyed by that
    // uuid, not by the name.
    EXPECT_EQ(name->data(Qt::UserRole + 1).toString(), "mac-1");
    EXPECT_FALSE(name->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(name->textAlignment(), int(Qt::AlignCenter));
    EXPECT_TRUE(table->item(0, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);

    // The table is merged into the given map: "other" has no row and survives, the 5 of mac-1 is
    // replaced by 10, and the missing machines are added.
    QMap<QString, int> counts{{"other", 1}, {"mac-1", 5}};
    dialog->getMacPlanCounts(counts);
    const QMap<QString, int> expected{{"other", 1},  {"mac-1", 10}, {"mac-2", 0}, {"mac-3", 30},
                                      {"mac-4", 40}, {"mac-5", 50}, {"mac-6", 60}};
    EXPECT_EQ(counts, expected);
}

TEST_F(PlanDialogTest, SetAll)
{
    // The empty and "0" cases must run first, since they expect the opening counts and the later
    // cases overwrite every row.
    const QStringList initial = column(1);
    struct Case {
        QString text;
        QStringList counts;
    } cases[] = {
        {"", initial},
        {"0", initial},
        {"5", {"5", "5", "5", "5", "5", "5"}},
        {"007", {"7", "7", "7", "7", "7", "7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        type("lineEdit", c.text);
        click("btnSetAll");
        EXPECT_EQ(column(1), c.counts);
    }
}

TEST_F(PlanDialogTest, SearchFindsNextAndWrapsOnce)
{
    // The spaces must be trimmed for this to match A2 and B2, as no name contains a space.
    type("lineEdit_search", " 2 ");
    // The current row is itself a match, so the first search has to begin one row below it to
    // reach B2.
    table->setCurrentCell(1, 0); // A2
    struct Step {
        const char* button;
        int row;
    } steps[] = {
        {"btn_search", 2},      // B2
        {"btn_search", 1},      // nothing below: wraps to A2
        {"btn_search", 2},      // B2 again
        {"btn_searchFrom0", 1}, // from the top: A2
    };
    for (const Step& step : steps) {
        click(step.button);
        EXPECT_EQ(table->currentRow(), step.row) << step.button;
    }

    // A text no row contains, or an empty one, leaves the selection.
    for (const char* text : {"Z", "a1", ""}) {
        // "a1" differs from the existing A1 only in case; a search that ignored case would move
        // the selection to row 0.
        type("lineEdit_search", text);
        click("btn_search");
        EXPECT_EQ(table->currentRow(), 1) << text;
        click("btn_searchFrom0");
        EXPECT_EQ(table->currentRow(), 1) << text;
    }
    type("lineEdit_search", "C");
    // The start row itself is examined: row 4 is C5 and matches, and the earlier C4 in row 3 is
    // not considered.
    EXPECT_EQ(dialog->search(4), 4);
    EXPECT_EQ(dialog->search(6), 5); // past the last row: start - 1
}

TEST_F(PlanDialogTest, SearchWithoutCurrentRowStartsAtTheTop)
{
    type("lineEdit_search", "2");
    // With no current item currentRow() is -1, so the row after it is 0 and the first match from
    // there is A2 in row 1.
    table->setCurrentItem(nullptr);
    ASSERT_EQ(table->currentRow(), -1);
    click("btn_search");
    EXPECT_EQ(table->currentRow(), 1);
}

TEST_F(PlanDialogTest, OkNeedsAChange)
{
    click("btnOK");
    EXPECT_TRUE(dialog->isVisible());

    // Edited back to its value at opening: still unchanged.
    table->item(2, 1)->setText("31");
    table->item(2, 1)->setText("30");
    click("btnOK");
    EXPECT_TRUE(dialog->isVisible());

    // The row of mac-2 goes from 0 to 4, a real difference from the opening value, so OK now
    // accepts.
    table->item(1, 1)->setText("4");
    click("btnOK");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
    QMap<QString, int> counts;
    // Accepting only hides the dialog; its table still exists and can be read afterwards.
    dialog->getMacPlanCounts(counts);
    EXPECT_EQ(counts.value("mac-2"), 4);
}

TEST_F(PlanDialogTest, CancelAndCloseReject)
{
    click("btnCancel");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), int(QDialog::Rejected));

    // The result is already Rejected from the cancel, so the visibility check is what proves that
    // close() took effect.
    dialog->show();
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), int(QDialog::Rejected));
}

TEST_F(PlanDialogTest, CountsAcceptDigitsOnly)
{
    QWidget parent;
    QTableColumn1EditDelegate delegate;
    const QStyleOptionViewItem option;
    // The name column gets no editor at all, in addition to its items lacking the editable flag.
    EXPECT_EQ(delegate.createEditor(&parent, option, table->model()->index(0, 0)), nullptr);
    auto* editor = qobject_cast<QLineEdit*>(delegate.createEditor(&parent, option, table->model()->index(0, 1)));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->parent(), &parent);
    EXPECT_EQ(editor->alignment(), Qt::AlignCenter);
    ASSERT_TRUE(editor->validator());

    auto* setAll = dialog->findChild<QLineEdit*>("lineEdit");
    ASSERT_TRUE(setAll && setAll->validator());
    struct Case {
        QString text;
        bool acceptable;
    } cases[] = {{"0", true}, {"123", true}, {"-1", false}, {"+1", false}, {" 1", false},
                 {"1 2", false}, {"1.5", false}, {"x", false}, {"", false}};
    for (const Case& c : cases) {
        for (const QValidator* validator : {editor->validator(), setAll->validator()}) {
            // validate() takes its text by non-const reference and may change it, so each
            // validator gets a fresh copy.
            QString text = c.text;
            int pos = 0;
            EXPECT_EQ(validator->validate(text, pos) == QValidator::Acceptable, c.acceptable) << c.text.toStdString();
        }
    }
}

// Counts are read back with toInt(): a typed number past its range would
// read as 0 and silently zero the plan, so the fields stop at nine digits.
TEST_F(PlanDialogTest, TypedCountsStayWithinRange)
{
    QWidget parent;
    QTableColumn1EditDelegate delegate;
    auto* cell = qobject_cast<QLineEdit*>(delegate.createEditor(&parent, QStyleOptionViewItem(), table->model()->index(0, 1)));
    ASSERT_TRUE(cell);
    auto* setAll = dialog->findChild<QLineEdit*>("lineEdit");
    ASSERT_TRUE(setAll);
    struct Case {
        const char* typed;
        const char* kept;
    } cases[] = {{"123", "123"}, {"999999999", "999999999"}, {"3000000000", "300000000"}, {"99999999999", "999999999"}};
    // Keys arrive one at a time and digits past the ninth are dropped: "3000000000" keeps
    // "300000000". Nine digits reach at most 999999999, below the int limit of 2147483647.
    for (QLineEdit* edit : {cell, setAll}) {
        for (const Case& c : cases) {
            edit->clear();
            QTest::keyClicks(edit, QString::fromLatin1(c.typed));
            bool ok = false;
            EXPECT_EQ(edit->text(), QString::fromLatin1(c.kept)) << c.typed;
            EXPECT_EQ(edit->text().toInt(&ok), QString::fromLatin1(c.kept).toInt()) << c.typed;
            // toInt() also returns 0 on failure, so the flag is checked separately from the value.
            EXPECT_TRUE(ok) << c.typed;
        }
    }

    // Set-all with the longest count reaches every row unchanged.
    setAll->clear();
    QTest::keyClicks(setAll, "9876543210");
    click("btnSetAll");
    EXPECT_EQ(column(1), (QStringList{"987654321", "987654321", "987654321", "987654321", "987654321", "987654321"}));
}

// A machine that stands in two level-2 groups is shown once; a uuid
// without a record is not shown.
TEST_F(PlanDialogTest, RepeatedOrUnknownUuidsGetNoExtraRow)
{
    lv2_group* b1 = center().groupMap.value("WS-B")->lv2Groups.value("B1");
    b1->macUuids << "mac-1" << "ghost";
    // A second dialog is needed, because the fixture's own was built before the group changed.
    ZVMacPlanDialog again(kDate);
    auto* t = again.findChild<QTableWidget*>("tableWidget");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->rowCount(), 6);
    // C6 is still last, so neither added uuid put a row after it.
    EXPECT_EQ(t->item(5, 0)->text(), "C6");
}

} // namespace
