// The small pieces of the group management window: the group sort dialog,
// the group permission dialog, the machines table's delegate and the
// three-layout table model.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include "admin_testing.h"
#include "dark_palette.h"
#include "dkgroupselectdlg.h"
#include "dkgroupsortdlg.h"
#include "dktableitemmodelforgmdlg.h"
#include "focus_walk.h"
#include "qdealcenter.h"
#include "qtablenoeditdelegateforgroupmanage.h"
#include "system_locale.h"

using namespace admintest;

namespace {

struct SortButtons {
    bool up;
    bool down;
};

SortButtons buttons(DKGroupSortDlg& dlg)
{
    return {dlg.findChild<QPushButton*>(QStringLiteral("btn_up"))->isEnabled(),
            dlg.findChild<QPushButton*>(QStringLiteral("btn_down"))->isEnabled()};
}

} // namespace

TEST(GroupSortDlg, MovesTheCurrentRowWithinBoundsAndSetsItsButtons)
{
    DKGroupSortDlg dlg;
    dlg.clearItems();
    dlg.addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    auto* list = dlg.findChild<QListWidget*>(QStringLiteral("listWidget"));
    struct Case {
        int select;
        bool up, down;
    };
    for (const Case& c : {Case{0, false, true}, Case{1, true, true}, Case{2, true, false}}) {
        list->setCurrentRow(c.select);
        EXPECT_EQ(buttons(dlg).up, c.up) << c.select;
        EXPECT_EQ(buttons(dlg).down, c.down) << c.select;
    }
    // Up at the top and down at the bottom change nothing, also for a row
    // made current without a selection change.
    list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    dlg.on_btn_up_clicked();
    list->setCurrentRow(2, QItemSelectionModel::NoUpdate);
    dlg.on_btn_down_clicked();
    EXPECT_EQ(dlg.orderedItems(), (QStringList{"A", "B", "C"}));
    // Repeated moves carry the same name along.
    list->setCurrentRow(2);
    dlg.on_btn_up_clicked();
    dlg.on_btn_up_clicked();
    EXPECT_EQ(dlg.orderedItems(), (QStringList{"C", "A", "B"}));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_FALSE(buttons(dlg).up);

    // A reused dialog holds only the new names, both buttons enabled.
    dlg.clearItems();
    dlg.addItems({QStringLiteral("X")});
    EXPECT_EQ(dlg.orderedItems(), QStringList{"X"});
    EXPECT_TRUE(buttons(dlg).up && buttons(dlg).down);
    list->setCurrentRow(0); // one row: first and last
    EXPECT_FALSE(buttons(dlg).up || buttons(dlg).down);
    dlg.clearItems();
    list->setCurrentRow(-1);
    dlg.on_listWidget_itemSelectionChanged();
    EXPECT_TRUE(buttons(dlg).up);
    EXPECT_FALSE(buttons(dlg).down); // empty list
}

TEST(GroupTableDelegate, GivesAnEditorOnlyBeyondTheFourthColumn)
{
    QStandardItemModel model(1, 6);
    QTableView view;
    view.setModel(&model);
    QTableNoEditDelegateForGroupManage delegate(&view);
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(delegate.createEditor(view.viewport(), QStyleOptionViewItem(), model.index(0, column)), nullptr);
    QWidget* editor = delegate.createEditor(view.viewport(), QStyleOptionViewItem(), model.index(0, 4));
    auto* edit = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(edit, nullptr);
    auto* validator = qobject_cast<const QIntValidator*>(edit->validator());
    ASSERT_NE(validator, nullptr);
    EXPECT_EQ(validator->bottom(), 0);
    EXPECT_EQ(validator->top(), 99999);
    QString text = QStringLiteral("999999");
    int pos = 0;
    EXPECT_EQ(validator->validate(text, pos), QValidator::Invalid);
    delete editor;
    // The value is read with QString::toInt: a group separator or another
    // script's digits would be read as 0.
    for (const char* locale : {"C", "de_DE.UTF-8", "ar_EG.UTF-8"}) {
        SystemLocale system(locale);
        QWidget* other = delegate.createEditor(view.viewport(), QStyleOptionViewItem(), model.index(0, 4));
        for (const char* typed : {"1,000", "1.000", "\u0661\u0662"}) {
            QString t = QString::fromUtf8(typed);
            EXPECT_EQ(qobject_cast<QLineEdit*>(other)->validator()->validate(t, pos), QValidator::Invalid)
                << locale << " " << typed;
        }
        delete other;
    }
}

TEST(GroupTableModel, ShowsTheFieldsOfItsModeAndOnlyAnnouncesChanges)
{
    DKTableItemModelForGMDlg::Row a{{"a0", "a1", "a2", "a3"}};
    DKTableItemModelForGMDlg::Row b{{"b0", "b1", "b2", "b3"}};
    struct Case {
        int mode;
        int columns;
        QStringList firstRow; // "" for an invalid variant
    };
    const Case cases[] = {
        {1, 7, {"a0", "a1", "", "", "", "", ""}},
        {2, 4, {"", "a0", "a1", "a3"}},
        {3, 4, {"a0", "a1", "", ""}},
        {0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        DKTableItemModelForGMDlg model(c.mode);
        model.rows() << &a << &b;
        EXPECT_EQ(model.columnCount(), c.columns);
        QStringList got;
        for (int column = 0; column < model.columnCount(); ++column) {
            const QVariant value = model.data(model.index(0, column));
            EXPECT_EQ(value, model.data(model.index(0, column), Qt::ToolTipRole));
            got << (value.isValid() ? value.toString() : QString());
        }
        EXPECT_EQ(got, c.firstRow);
        EXPECT_FALSE(model.data(model.index(0, 9)).isValid());
    }
    // The insert and remove calls only announce, within the model's bounds.
    DKTableItemModelForGMDlg model(2);
    model.rows() << &a << &b;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    EXPECT_TRUE(model.insertRows(2, 1)); // appending
    EXPECT_FALSE(model.insertRows(3, 1));
    EXPECT_FALSE(model.insertRows(-1, 1));
    EXPECT_FALSE(model.insertRows(0, 0));
    EXPECT_TRUE(model.removeRows(0, 2)); // all rows from row 0
    EXPECT_FALSE(model.removeRows(0, 0));
    EXPECT_FALSE(model.removeRows(1, 2));
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(model.rowCount(), 2); // the list is the caller's
    EXPECT_TRUE(model.insertColumns(4, 1));
    EXPECT_FALSE(model.removeColumns(2, 3));
    EXPECT_EQ(model.columnCount(), 4);
}

class GroupSelectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session.reset(new Session(QStringLiteral("admin"), passwordOf(QStringLiteral("admin"))));
        ASSERT_TRUE(session->ready());
    }
    void TearDown() override { session.reset(); }
    static QString colour(QCheckBox* box) { return box->styleSheet(); }

    ScriptSeam seam;
    std::unique_ptr<Session> session;
};

TEST_F(GroupSelectTest, MarksTheAccountsGroupsAndColoursEveryChange)
{
    DKGroupSelectDlg dlg;
    dlg.on_btn_clearSelect_clicked();
    dlg.setUserGroups({{QStringLiteral("一车间"), {QStringLiteral("A线")}},
                       {QStringLiteral("gone"), {QStringLiteral("x")}}});
    QCheckBox* a = dlg.checkBox(QStringLiteral("一车间"), QStringLiteral("A线"));
    QCheckBox* b = dlg.checkBox(QStringLiteral("一车间"), QStringLiteral("B线"));
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->isChecked());
    EXPECT_EQ(colour(a), QStringLiteral("QCheckBox{color:rgb(19,206,102)};"));
    EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(colour(b), QString()); // the palette's text colour
    EXPECT_EQ(dlg.selectedGroups(), (MapStringStringList{{QStringLiteral("一车间"), {QStringLiteral("A线")}}}));

    dlg.on_btn_reverse_clicked();
    EXPECT_FALSE(a->isChecked());
    EXPECT_TRUE(b->isChecked());
    EXPECT_EQ(colour(b), QStringLiteral("QCheckBox{color:red};"));
    dlg.on_btn_selectAll_clicked();
    EXPECT_EQ(colour(a), QStringLiteral("QCheckBox{color:red};"));
    EXPECT_EQ(dlg.selectedGroups().size(), 4);
    a->click(); // a user's click
    EXPECT_EQ(colour(a), QString());
    EXPECT_EQ(dlg.selectedGroups().value(QStringLiteral("一车间")), QStringList{QStringLiteral("B线")});

    // An unmarked box stays readable on a dark desktop scheme's background.
    {
        DarkPaletteScope dark;
        dlg.show();
        QStyleOptionButton option;
        option.initFrom(a);
        option.text = a->text();
        const QRect text = a->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, a);
        EXPECT_GT(lightnessSpread(a, text), 100);
        dlg.hide();
    }

    // Saving needs one group and a confirmation.
    dlg.on_btn_clearSelect_clicked();
    EXPECT_TRUE(dlg.selectedGroups().isEmpty());
    dlg.on_btn_save_clicked();
    EXPECT_EQ(seam.texts, QStringList{QStringLiteral("至少选择一个分组")});
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    b->click();
    seam.answer = 1; // 取消
    dlg.on_btn_save_clicked();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    seam.answer = 0;
    dlg.on_btn_save_clicked();
    EXPECT_EQ(seam.texts.last(), QStringLiteral("是否要更新分组权限?"));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

// The group boxes are made after the buttons: Tab still walks the groups
// in the list, top to bottom, before the buttons under it.
TEST_F(GroupSelectTest, TabWalksTheGroupsBeforeTheButtons)
{
    DKGroupSelectDlg dlg;
    ASSERT_TRUE(focuswalk::openWindow(&dlg));
    QStringList expected{QStringLiteral("scrollArea")};
    for (QCheckBox* box : dlg.findChildren<QCheckBox*>())
        expected << box->objectName();
    ASSERT_GT(expected.size(), 3);
    expected << QStringLiteral("btn_selectAll") << QStringLiteral("btn_reverse") << QStringLiteral("btn_clearSelect")
             << QStringLiteral("btn_save") << QStringLiteral("btn_cancel") << QStringLiteral("scrollArea");
    QStringList seen{focuswalk::currentFocus()};
    seen += focuswalk::walk(expected.size() - 1);
    EXPECT_EQ(seen.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
}

// Enter after ticking a group is 保存 with its question, never 全选: that
// gave the account every group.
TEST_F(GroupSelectTest, EnterOnATickedGroupIsSaveNotSelectAll)
{
    DKGroupSelectDlg dlg;
    dlg.on_btn_clearSelect_clicked();
    dlg.setUserGroups({{QStringLiteral("一车间"), {QStringLiteral("A线")}}});
    QCheckBox* b = dlg.checkBox(QStringLiteral("一车间"), QStringLiteral("B线"));
    ASSERT_TRUE(b);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    b->setFocus(Qt::MouseFocusReason);
    b->click();
    seam.answer = 1; // 取消 the question: the dialog stays for a look
    QTest::keyClick(b, Qt::Key_Return);
    EXPECT_EQ(dlg.selectedGroups(),
              (MapStringStringList{{QStringLiteral("一车间"), {QStringLiteral("A线"), QStringLiteral("B线")}}}));
    EXPECT_EQ(seam.texts, QStringList{QStringLiteral("是否要更新分组权限?")});
    EXPECT_TRUE(dlg.isVisible());
}
