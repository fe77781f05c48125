// The user and operator pickers and the edit dialog as a user sees them,
// over the logged-in dispatcher. With ZV_GROUPS_SCREENSHOTS set (run under
// Xvfb) each is saved as a picture; the checks hold in every run.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include "group_testing.h"
#include "groupmanagementeditdlg.h"
#include "qdealcenter.h"
#include "zvcustomtreeview.h"
#include "zvitempicker.h"
#include "zvitemselectdlg.h"

using namespace grouptest;

namespace {

QModelIndex rowOf(ZVCustomTreeView* view, const QString& unique)
{
    // The key is searched below every second-level group of the view's own model, and the first
    // match wins. An unknown key falls through to an invalid index.
    const DKTreeItemModel* model = view->treeModel();
    for (const DKTreeItem* lv1 : model->rootItem()->children)
        for (const DKTreeItem* lv2 : lv1->children)
            if (const DKTreeItem* entry = lv2->child(unique))
                return model->indexOf(entry);
    return QModelIndex();
}

} // namespace

class Screens : public LoggedInSuite
{
};

TEST_F(Screens, UserAndOperatorPickers)
{
    struct Case {
        int type;
        QStringList picks;
        const char* title;
        const char* shot;
    };
    const Case cases[] = {
        {1, {"zuzhang", "lina"}, "用户选择对话框", "picker-users"},
        {2, {"op01", "op05"}, "操作员选择对话框", "picker-operators"},
    };
    for (const Case& c : cases) {
        ZVItemSelectDlg* dialog = ZVItemSelectDlg::instance(c.type);
        QStringList shownRight;
        // Queued before pick(), whose modal loop runs it. It ends by clicking OK, without which
        // pick() would not return.
        QTimer::singleShot(0, [&] {
            dialog->resize(900, 700);
            for (const QString& key : c.picks)
                dialog->leftTree()->on_treeView_clicked(rowOf(dialog->leftTree(), key));
            // The first group of the right tree exists only because of the picks just made, so
            // this line has to stay after the clicks.
            shownRight << dialog->rightTree()->treeModel()->rootItem()->childAt(0)->name;
            saveScreen(QString::fromUtf8(c.shot));
            dialog->okButton()->click();
        });
        QStringList keys;
        ASSERT_TRUE(ZVItemPicker::pick(c.type, ZVItemPicker::AllItems, true, &keys));
        // Compared as sets, because the result need not follow the order of the clicks.
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()), QSet<QString>(c.picks.begin(), c.picks.end()));
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.title));
        // One name shows that the queued steps ran exactly once during this opening.
        EXPECT_EQ(shownRight.size(), 1);
        // A pick that hides no group leaves its selection standing in the shared dialog, so it is
        // cleared here.
        dialog->clearSelection();
    }
}

TEST_F(Screens, EditDialogNewUserAndEditMachine)
{
    QDealCenter& c = center();
    const QStringList lv1Names = c.lv1Names;
    // An unknown first-level name gives an empty list, since child() is checked for null first.
    auto lv2Names = [&c](const QString& lv1) {
        QStringList names;
        if (const DKTreeItem* group = c.treeModel.rootItem()->child(lv1))
            for (const DKTreeItem* lv2 : group->children)
                names << lv2->name;
        return names;
    };
    {
        GroupManagementEditDlg dialog;
        // The dialog asks for second-level names by signal and gets them through setLv2Names. The
        // connection has to stand before the first-level name is set, or the request would go
        // unanswered.
        QObject::connect(&dialog, &GroupManagementEditDlg::sLoadLv2Names, &dialog,
                         [&](const QString& lv1) { dialog.setLv2Names(lv2Names(lv1)); });
        dialog.setNewUserMode(lv1Names, c.userMap.keys());
        dialog.setLv1Name(QStringLiteral("一车间"));
        dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_UserOrMacname"))->setText(QStringLiteral("liuyang"));
        dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_OperatorName"))->setText(QStringLiteral("刘洋"));
        dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_PwdOruuid"))->setText(QStringLiteral("secret"));
        dialog.show();
        // The test never sets a second-level name, so A线 can only come from the list just
        // supplied.
        EXPECT_EQ(dialog.getLv2Name(), QStringLiteral("A线"));
        // An empty message means the input is accepted.
        EXPECT_EQ(dialog.validationMessage(), QString());
        saveWidget(&dialog, QStringLiteral("edit-newuser"));
    }
    {
        const mac_record* mac = c.macMap.value(uuidOf(QStringLiteral("A-01")));
        // value() gives null for an unknown key, so this stops the test before the record is used.
        ASSERT_NE(mac, nullptr);
        GroupManagementEditDlg dialog;
        dialog.setEditMacMode(mac->uuid, mac->name, mac->workState, mac->lv1Name, mac->lv2Name);
        dialog.show();
        EXPECT_TRUE(dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_UserOrMacname"))->isEnabled());
        // The field that took the password in new-user mode holds the machine's key here.
        EXPECT_EQ(dialog.getPwdOruuid(), mac->uuid);
        saveWidget(&dialog, QStringLiteral("edit-machine"));
    }
}
