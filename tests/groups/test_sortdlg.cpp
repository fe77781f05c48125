// The item sort dialog and the tree row widget.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

#include "dkitemsortdlg.h"
#include "system_locale.h"
#include "dktreesubitem.h"

namespace {

const QStringList kKeys{"k1", "k2", "k3", "k4", "k5"};
// The names are picked for the search test: "1" occurs in rows 0, 1, 2 and 4 but not in row 3, and
// "alpha" in small letters occurs only in row 3.
const QMap<QString, QString> kNames{
    {"k1", "Alpha 10"}, {"k2", "beta 21"}, {"k3", "Gamma 12"}, {"k4", "alpha 30"}, {"k5", "Delta 11"}};

QStringList numbers(const QTableWidget* table)
{
    // Column 2 holds the running number, column 1 the name.
    QStringList out;
    for (int row = 0; row < table->rowCount(); ++row)
        out << table->item(row, 2)->text();
    return out;
}

void type(DKItemSortDlg& dialog, int row, const QString& number)
{
    // As the editor writes it back: the one change the slot sees.
    dialog.table()->item(row, 2)->setText(number);
}

template <typename T>
T* child(QWidget& parent, const char* name)
{
    // Gives null when no child of that type has the name, so a renamed widget shows up at its
    // first use.
    return parent.findChild<T*>(QLatin1String(name));
}

} // namespace

TEST(SortDialog, TypedNumberMovesTheRow)
{
    struct Case {
        int row;
        const char* typed;
        QStringList order;
    };
    // R = 5 rows; row 2 holds k3.
    const Case cases[] = {
        {2, "0", {"k3", "k1", "k2", "k4", "k5"}},  {2, "1", {"k3", "k1", "k2", "k4", "k5"}},
        {2, "3", {"k1", "k2", "k3", "k4", "k5"}},  {2, "5", {"k1", "k2", "k4", "k5", "k3"}},
        {2, "10", {"k1", "k2", "k4", "k5", "k3"}}, {0, "2", {"k2", "k1", "k3", "k4", "k5"}},
        {4, "x", {"k5", "k1", "k2", "k3", "k4"}},
    };
    for (const Case& c : cases) {
        DKItemSortDlg dialog;
        // A fresh dialog for each case, so every move starts from k1 to k5 with no current row.
        dialog.addItems(kKeys, kNames);
        const QString moved = kKeys.at(c.row);
        type(dialog, c.row, QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog.orderedKeys(), c.order) << c.typed;
        EXPECT_EQ(numbers(dialog.table()), (QStringList{"1", "2", "3", "4", "5"})) << c.typed;
        // The row's own number is no change: the table reports none.
        const bool own = QString::fromUtf8(c.typed) == QString::number(c.row + 1);
        const int at = c.order.indexOf(moved);
        EXPECT_EQ(dialog.table()->currentRow(), own ? -1 : at) << c.typed;
        // The name has to travel with its key, not only the number.
        EXPECT_EQ(dialog.table()->item(at, 1)->text(), kNames.value(moved)) << c.typed;
    }
}

TEST(SortDialog, SearchWrapsRespectsCaseAndIgnoresBlankKeys)
{
    DKItemSortDlg dialog;
    dialog.addItems(kKeys, kNames);
    QTableWidget* table = dialog.table();
    QLineEdit* key = child<QLineEdit>(dialog, "lineEdit_key");
    QPushButton* next = child<QPushButton>(dialog, "btn_search");
    QPushButton* fromTop = child<QPushButton>(dialog, "btn_seacrhFrom0");

    // A key of blanks selects nothing, although the names themselves contain a blank.
    key->setText(QStringLiteral("   "));
    next->click();
    EXPECT_EQ(table->currentRow(), -1);
    key->setText(QStringLiteral("zzz"));
    next->click();
    EXPECT_EQ(table->currentRow(), -1);

    // Case counts; blanks around the key do not; digits match inside.
    key->setText(QStringLiteral(" alpha "));
    next->click();
    // "Alpha 10" in row 0 is passed over because of its capital, so the search goes on to "alpha
    // 30".
    EXPECT_EQ(table->currentRow(), 3);
    next->click();
    EXPECT_EQ(table->currentRow(), 3); // the only match stays current
    key->setText(QStringLiteral("1"));
    // The search starts at the top even though row 3 is current. Going on from there would have
    // found row 4 first.
    fromTop->click();
    EXPECT_EQ(table->currentRow(), 0);
    next->click();
    EXPECT_EQ(table->currentRow(), 1);
    next->click();
    EXPECT_EQ(table->currentRow(), 2);
    next->click();
    // Row 3, "alpha 30", has no 1 and is skipped.
    EXPECT_EQ(table->currentRow(), 4);
    next->click(); // wraps to the top
    EXPECT_EQ(table->currentRow(), 0);
    // The hit becomes the current cell in the name column.
    EXPECT_EQ(table->currentColumn(), 1);
}

TEST(SortDialog, UpDownSwapNeighboursAndStopAtTheEnds)
{
    DKItemSortDlg dialog;
    dialog.addItems(kKeys.mid(0, 3), kNames);
    // The second call appends and goes on with the numbering, giving 4 and 5 instead of starting
    // at 1 again.
    dialog.addItems(kKeys.mid(3), kNames);
    QTableWidget* table = dialog.table();
    EXPECT_EQ(numbers(table), (QStringList{"1", "2", "3", "4", "5"}));
    QPushButton* up = child<QPushButton>(dialog, "btn_up");
    QPushButton* down = child<QPushButton>(dialog, "btn_down");
    up->click(); // nothing current
    EXPECT_EQ(dialog.orderedKeys(), kKeys);

    // Row 1 holds k2. Moving it up swaps it with k1, and the current row goes along to 0, where
    // the up button is disabled.
    table->setCurrentCell(1, 1);
    up->click();
    EXPECT_EQ(dialog.orderedKeys(), (QStringList{"k2", "k1", "k3", "k4", "k5"}));
    EXPECT_EQ(table->currentRow(), 0);
    EXPECT_FALSE(up->isEnabled());
    // Moved by the keyboard: the buttons did not follow, the ends still hold.
    table->setCurrentCell(4, 1);
    EXPECT_TRUE(down->isEnabled());
    // The button is still enabled on the last row, so the handler itself has to refuse the move.
    down->click();
    EXPECT_EQ(dialog.orderedKeys().last(), QStringLiteral("k5"));
    // The slot is called directly, because click() on the disabled up button would do nothing. It
    // moves k5 from row 4 to row 3.
    dialog.on_btn_up_clicked();
    EXPECT_EQ(dialog.orderedKeys(), (QStringList{"k2", "k1", "k3", "k5", "k4"}));
    EXPECT_EQ(numbers(table), (QStringList{"1", "2", "3", "4", "5"}));

    dialog.clearItems();
    EXPECT_TRUE(dialog.orderedKeys().isEmpty());
    // Clearing also lifts the disabled state left by the moves above.
    EXPECT_TRUE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
}

TEST(SortDialog, OnlyTheNumberColumnHasAnEditor)
{
    DKItemSortDlg dialog;
    dialog.addItems(kKeys, kNames);
    QAbstractItemDelegate* delegate = dialog.table()->itemDelegate();
    // The editors are created as children of this widget and go with it at the end of the test.
    QWidget parent;
    const QStyleOptionViewItem option;
    QAbstractItemModel* model = dialog.table()->model();
    EXPECT_EQ(delegate->createEditor(&parent, option, model->index(0, 0)), nullptr);
    EXPECT_EQ(delegate->createEditor(&parent, option, model->index(0, 1)), nullptr);
    auto* editor = qobject_cast<QLineEdit*>(delegate->createEditor(&parent, option, model->index(0, 2)));
    ASSERT_NE(editor, nullptr);
    int pos = 0;
    QString text = QStringLiteral("99999");
    // Five digits are the longest number accepted.
    EXPECT_EQ(editor->validator()->validate(text, pos), QValidator::Acceptable);
    text = QStringLiteral("100000");
    // Only "not acceptable" is asked here, as a validator may also call such input intermediate.
    EXPECT_NE(editor->validator()->validate(text, pos), QValidator::Acceptable);
    text = QStringLiteral("1a");
    EXPECT_EQ(editor->validator()->validate(text, pos), QValidator::Invalid);
    EXPECT_TRUE(dialog.table()->isColumnHidden(0));
    // The row number is read with QString::toInt: a group separator or
    // another script's digits would be read as 0 (the first row).
    for (const char* locale : {"C", "de_DE.UTF-8", "fr_FR.UTF-8", "ar_EG.UTF-8"}) {
        SystemLocale system(locale);
        // The editor is created while the locale is in force, so a validator that takes up the
        // locale at creation is tested as well.
        QWidget* other = delegate->createEditor(&parent, option, model->index(0, 2));
        for (const char* typed : {"1,000", "1.000", "1\u00a0000", "1 000", "\u0661\u0662"}) {
            // validate() takes the text by non-const reference, so it needs a variable of its own.
            QString t = QString::fromUtf8(typed);
            EXPECT_EQ(qobject_cast<QLineEdit*>(other)->validator()->validate(t, pos), QValidator::Invalid)
                << locale << " " << typed;
        }
        delete other;
    }
}

TEST(RowWidget, ShowsWhatItIsGiven)
{
    // The name carries markup to show that it is neither changed nor rendered. The key "admin"
    // matters for the role label further down.
    DKTreeSubItem row(QStringLiteral("admin"), QStringLiteral("<b>A-01</b>"));
    EXPECT_FALSE(row.isIpVisible());
    EXPECT_EQ(row.name(), QStringLiteral("<b>A-01</b>"));
    EXPECT_EQ(child<QLabel>(row, "label_name")->textFormat(), Qt::PlainText);
    EXPECT_EQ(row.unique(), QStringLiteral("admin"));
    EXPECT_EQ(row.indexText(), QStringLiteral("1"));
    EXPECT_EQ(child<QLabel>(row, "label_stateText")->text(), QStringLiteral("[离线]"));

    row.setIp(QStringLiteral("192.168.10.101"));
    EXPECT_EQ(child<QLabel>(row, "label_ip")->text(), QStringLiteral("IP: 192.168.10.101"));
    // Without an address the whole label is empty, with no "IP: " left over.
    row.setIp(QString());
    EXPECT_TRUE(child<QLabel>(row, "label_ip")->text().isEmpty());
    row.setIpVisible(true);
    EXPECT_TRUE(row.isIpVisible());

    struct Case {
        int state;
        const char* label;
    };
    // 3 and the unknown -1 both show as abnormal, yet state() returns the number as it was given.
    const Case states[] = {{0, "[离线]"}, {3, "[异常]"}, {5, "[在线]"}, {6, "[工作]"}, {-1, "[异常]"}};
    for (const Case& c : states) {
        row.setState(c.state);
        EXPECT_EQ(child<QLabel>(row, "label_stateText")->text(), QString::fromUtf8(c.label)) << c.state;
        EXPECT_EQ(row.state(), c.state);
    }

    row.setAdmin(true);
    EXPECT_EQ(child<QLabel>(row, "label_admin")->text(), QStringLiteral("[超级管理员]"));
    EXPECT_TRUE(row.isAdmin());
    // The role text depends on the key: "admin" is the super administrator, any other key tried
    // here a plain one. setAdmin is called again after the key changes, so the label is written
    // for the new key.
    row.setUnique(QStringLiteral("zuzhang"));
    row.setAdmin(true);
    EXPECT_EQ(child<QLabel>(row, "label_admin")->text(), QStringLiteral("[管理员]"));
    row.setAdmin(false);
    EXPECT_FALSE(row.isAdmin());

    QSignalSpy removed(&row, &DKTreeSubItem::sRemoveSelItem);
    child<QPushButton>(row, "btn_RemoveSel")->click();
    ASSERT_EQ(removed.size(), 1);
    // The signal carries the row widget itself, so a receiver can tell which row was clicked.
    EXPECT_EQ(removed.at(0).at(0).value<DKTreeSubItem*>(), &row);
}
