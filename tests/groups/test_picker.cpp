// The shared selection dialogs against the LAN test peer, run through the
// picker seam as every opener runs them.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "dktreesubitemdelegate.h"
#include "group_testing.h"
#include "lanpeer.h"
#include "qdealcenter.h"
#include "zvcustomtreeview.h"
#include "zvitempicker.h"
#include "zvitemselectdlg.h"

using namespace grouptest;

namespace {

// Walks the three levels in child order, so the list comes out in tree order, which the select-all
// test compares position by position. A skipLv2 name leaves out that second-level group under
// whichever parent it stands. With onlineOnly, entries whose workState is 0 are dropped.
QStringList keysOf(const DKTreeItemModel& model, bool onlineOnly, const QString& skipLv2 = QString())
{
    QStringList keys;
    for (const DKTreeItem* lv1 : model.rootItem()->children)
        for (const DKTreeItem* lv2 : lv1->children)
            if (lv2->name != skipLv2)
                for (const DKTreeItem* entry : lv2->children)
                    if (!onlineOnly || entry->workState != 0)
                        keys << entry->unique;
    return keys;
}

// The entry row of a tree by its key.
QModelIndex rowOf(ZVCustomTreeView* view, const QString& unique)
{
    // The key is looked up only among the entries of each second-level group, never among the
    // groups themselves. The index belongs to this view's own model, so one key gives different
    // indexes for the left and the right tree.
    const DKTreeItemModel* model = view->treeModel();
    for (const DKTreeItem* lv1 : model->rootItem()->children)
        for (const DKTreeItem* lv2 : lv1->children)
            if (const DKTreeItem* entry = lv2->child(unique))
                return model->indexOf(entry);
    // An unknown key gives an invalid index, which is how the remove test sees that an entry has
    // left the right tree.
    return QModelIndex();
}

void clickStrip(ZVCustomTreeView* view, const QModelIndex& index)
{
    QTreeView* tree = view->treeView();
    // The layout is forced now because visualRect needs rows that are already laid out, and a
    // pending layout would otherwise wait for the event loop.
    tree->doItemsLayout();
    const QRect rect = tree->visualRect(index);
    // The click lands 4 pixels inside the right edge, halfway down the row: a row from x 0 to
    // right() 299 is hit at x 295.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(rect.right() - 4, rect.center().y()));
}

// Runs steps while the dialog of a type is open (inside its modal loop).
void whileOpen(const std::function<void()>& steps)
{
    // The zero timer fires once an event loop runs, so this must be called before pick(), whose
    // modal loop then runs the steps. The steps have to close the dialog, or pick() does not
    // return. They may capture locals by reference because those outlive the pick.
    QTimer::singleShot(0, steps);
}

// Records what an opener asks and answers with scripted keys.
class ScriptedPicker : public ZVItemPicker
{
public:
    // The object installs itself for its own lifetime, and the destructor puts null back so that
    // later tests reach the real dialog again.
    ScriptedPicker() { install(this); }
    ~ScriptedPicker() override { install(nullptr); }
    QList<Request> requests;
    QStringList keys;

protected:
    bool answer(const Request& request, QStringList* out) override
    {
        // The request is copied before the answer is given, so a test can check afterwards what
        // the opener asked.
        requests << request;
        *out = keys;
        // An empty script counts as a cancelled pick.
        return !keys.isEmpty();
    }
};

// Records the default's steps.
class SpyTarget : public ZVItemPicker::Target
{
public:
    // Every call appends one word to the same list, so the order across different methods can be
    // compared in one go.
    void setOnlineOnlyMode() override { steps << QStringLiteral("online"); }
    void setAllItemsMode() override { steps << QStringLiteral("all"); }
    void clearSelection() override { steps << QStringLiteral("clear"); }
    void setGroupHidden(const QString& lv1, const QString& lv2, bool hide) override
    {
        steps << QStringLiteral("%1 %2/%3").arg(hide ? "hide" : "show", lv1, lv2);
    }
    bool run() override
    {
        steps << QStringLiteral("run");
        // The step is recorded before the answer is given, so a cancelled run leaves "run" in the
        // list too.
        return accept;
    }
    QStringList selectedItems() const override
    {
        steps << QStringLiteral("read");
        return {QStringLiteral("k")};
    }
    // Mutable because selectedItems() is const and still has to record its "read".
    mutable QStringList steps;
    bool accept = true;
};

} // namespace

TEST(Picker, DefaultStepsInOrder)
{
    struct Case {
        ZVItemPicker::Kind kind;
        bool clear;
        const char* lv1;
        const char* lv2;
        bool accept;
        QStringList steps;
    };
    // The expected steps state the order: the mode first, then the clear if asked, then hiding,
    // then the run. KindUnchanged adds no mode step. The result is read only after an accepted
    // run, and before the closing "clear", which would otherwise empty it. A hidden group is shown
    // again and the selection cleared even when the run was cancelled, as in the last case.
    const Case cases[] = {
        {ZVItemPicker::OnlineOnly, false, "", "", true, {"online", "run", "read"}},
        {ZVItemPicker::AllItems, true, "", "", false, {"all", "clear", "run"}},
        {ZVItemPicker::KindUnchanged, false, "一车间", "A线", true,
         {"hide 一车间/A线", "run", "read", "show 一车间/A线", "clear"}},
        {ZVItemPicker::AllItems, true, "一车间", "A线", false,
         {"all", "clear", "hide 一车间/A线", "run", "show 一车间/A线", "clear"}},
    };
    for (const Case& c : cases) {
        SpyTarget spy;
        spy.accept = c.accept;
        ZVItemPicker::Request request;
        request.kind = c.kind;
        request.clearFirst = c.clear;
        request.hiddenLv1 = QString::fromUtf8(c.lv1);
        request.hiddenLv2 = QString::fromUtf8(c.lv2);
        // The stale key makes the cancelled cases meaningful: the output must be emptied, not
        // merely left alone.
        QStringList keys{QStringLiteral("stale")};
        EXPECT_EQ(ZVItemPicker::runSteps(spy, request, &keys), c.accept);
        EXPECT_EQ(spy.steps, c.steps);
        EXPECT_EQ(keys, c.accept ? QStringList{QStringLiteral("k")} : QStringList());
    }
}

TEST(Picker, AnInstalledAnswererReplacesTheDialog)
{
    ScriptedPicker scripted;
    scripted.keys = QStringList{QStringLiteral("u-1"), QStringLiteral("u-2")};
    QStringList keys;
    // The arguments of pick() come back below as the fields of one Request, while the keys and the
    // true result come from the script.
    EXPECT_TRUE(ZVItemPicker::pick(1, ZVItemPicker::AllItems, true, &keys, QStringLiteral("办公室"),
                                   QStringLiteral("管理组")));
    EXPECT_EQ(keys, scripted.keys);
    // Asserted, because first() below must not be called on an empty list.
    ASSERT_EQ(scripted.requests.size(), 1);
    const ZVItemPicker::Request& request = scripted.requests.first();
    EXPECT_EQ(request.type, 1);
    EXPECT_EQ(request.kind, ZVItemPicker::AllItems);
    EXPECT_TRUE(request.clearFirst);
    EXPECT_EQ(request.hiddenLv2, QStringLiteral("管理组"));
    // exists(1) is asked first, so the dialog accessor runs only when a user dialog is already
    // there. No dialog and a hidden dialog both pass.
    EXPECT_FALSE(ZVItemSelectDlg::exists(1) && ZVItemSelectDlg::userSelectDlg()->isVisible());
}

class PickerTest : public LoggedInSuite
{
protected:
    void SetUp() override
    {
        // The base login comes first, as the models and the dialog below are used in their
        // logged-in state.
        LoggedInSuite::SetUp();
        QDealCenter& c = center();
        // Each tester watches one model for the rest of the test and, in Fatal mode, aborts the
        // run as soon as the model breaks the item model contract, for example by a wrong row
        // insertion.
        for (QAbstractItemModel* model : std::initializer_list<QAbstractItemModel*>{
                 &c.macModel, &c.selMacModel, &c.userModel, &c.selUserModel, &c.operatorModel, &c.selOperatorModel})
            testers.emplace_back(
                new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal));
        dialog = ZVItemSelectDlg::macSelectDlg();
        // The dialog is shared by all tests, so its mode is set anew. The separate clear is still
        // needed: setting the mode it already has keeps the picks.
        dialog->setAllItemsMode();
        dialog->clearSelection();
    }
    void TearDown() override { dialog->clearSelection(); }

    // Owned by the fixture, which gtest creates afresh for each test, so the testers do not pile
    // up on the long-lived models.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    // Not owned: the pointer is the one shared machine dialog.
    ZVItemSelectDlg* dialog = nullptr;
};

TEST_F(PickerTest, OneInstancePerTypeAndOkFollowsThePickedTree)
{
    EXPECT_EQ(ZVItemSelectDlg::macSelectDlg(), ZVItemSelectDlg::macSelectDlg());
    // The position in this array is the type number: 0 machines, 1 users, 2 operators.
    ZVItemSelectDlg* const dialogs[] = {ZVItemSelectDlg::macSelectDlg(), ZVItemSelectDlg::userSelectDlg(),
                                        ZVItemSelectDlg::operatorSelectDlg()};
    for (int type = 0; type < 3; ++type) {
        EXPECT_EQ(dialogs[type]->type(), type);
        EXPECT_EQ(ZVItemSelectDlg::instance(type), dialogs[type]);
        EXPECT_FALSE(dialogs[type]->okButton()->isEnabled()) << type;
    }
    EXPECT_NE(dialogs[0], dialogs[1]);
    EXPECT_NE(dialogs[1], dialogs[2]);
    // A type past the last one gives null instead of a dialog.
    EXPECT_EQ(ZVItemSelectDlg::instance(3), nullptr);
    EXPECT_EQ(dialogs[0]->windowTitle(), QStringLiteral("设备选择对话框"));
    EXPECT_EQ(dialogs[2]->rightTree()->parentWidget(), dialogs[2]);

    // A click in the left tree toggles: the first picks A-04 and enables OK, the second on the
    // same row takes it back and disables OK again.
    dialog->leftTree()->on_treeView_clicked(rowOf(dialog->leftTree(), uuidOf(QStringLiteral("A-04"))));
    EXPECT_TRUE(dialog->okButton()->isEnabled());
    dialog->leftTree()->on_treeView_clicked(rowOf(dialog->leftTree(), uuidOf(QStringLiteral("A-04"))));
    EXPECT_FALSE(dialog->okButton()->isEnabled());
    // Reversing an empty selection picks entries, so OK must follow a bulk change as well as a
    // single click.
    dialog->on_btn_Reverse_clicked();
    EXPECT_TRUE(dialog->okButton()->isEnabled());
    dialog->on_btn_ClearSelected_clicked();
    EXPECT_FALSE(dialog->okButton()->isEnabled());
}

TEST_F(PickerTest, APickJustBeforeOkIsInTheResult)
{
    const QString a01 = uuidOf(QStringLiteral("A-01"));
    whileOpen([&] {
        // The pick and the OK click follow each other with no return to the event loop between
        // them, so a pick that reached the result only through a queued event would be missing
        // from keys.
        dialog->leftTree()->on_treeView_clicked(rowOf(dialog->leftTree(), a01));
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    });
    QStringList keys;
    EXPECT_TRUE(ZVItemPicker::pick(0, ZVItemPicker::AllItems, true, &keys));
    EXPECT_EQ(keys, QStringList{a01});
    EXPECT_FALSE(dialog->isVisible());

    // The list still holds A-01 from the first pick, so the empty list below shows that a cancel
    // clears it.
    whileOpen([&] { dialog->reject(); });
    EXPECT_FALSE(ZVItemPicker::pick(0, ZVItemPicker::KindUnchanged, false, &keys));
    EXPECT_TRUE(keys.isEmpty());
}

// Enter after a name typed into the search box: the named machine is the
// pick and Enter is OK. It used to press 全选 and pick every machine.
TEST_F(PickerTest, EnterInTheSearchBoxKeepsThePickAndIsOk)
{
    const QString a01 = uuidOf(QStringLiteral("A-01"));
    QStringList afterEnter;
    whileOpen([&] {
        QComboBox* search = dialog->leftTree()->comboBox();
        // Focus moves as the user's click would move it, with its events.
        QApplication::setActiveWindow(dialog);
        search->lineEdit()->setFocus(Qt::MouseFocusReason);
        // The dialog lives for the whole run: a name typed by an earlier
        // test may still stand in the box.
        search->clearEditText();
        // Setting the text puts the whole name in at once, which picks the machine before Enter is
        // sent.
        search->setEditText(QStringLiteral("A-01"));
        QTest::keyClick(search->lineEdit(), Qt::Key_Return);
        // Read inside the modal loop, right after Enter, to tell a wrong selection apart from a
        // wrong result of pick().
        afterEnter = dialog->selectedItems();
        // If Enter did not close the dialog, the reject ends the modal loop, so the test fails on
        // its checks instead of hanging.
        if (dialog->isVisible())
            dialog->reject();
    });
    QStringList keys;
    EXPECT_TRUE(ZVItemPicker::pick(0, ZVItemPicker::AllItems, true, &keys));
    EXPECT_EQ(afterEnter, QStringList{a01});
    EXPECT_EQ(keys, QStringList{a01});
}

TEST_F(PickerTest, OnlineOnlySelectAllTakesTheOnlineMachinesInTreeOrder)
{
    const QStringList online = keysOf(center().macModel, true);
    // The fixed count guards the comparison below: two empty lists would agree as well.
    ASSERT_EQ(online.size(), 15);
    whileOpen([&] {
        dialog->on_btn_SelectAll_clicked();
        dialog->okButton()->click();
    });
    QStringList keys;
    ASSERT_TRUE(ZVItemPicker::pick(0, ZVItemPicker::OnlineOnly, false, &keys));
    // The comparison covers the order too, not just the set of keys.
    EXPECT_EQ(keys, online);
    EXPECT_TRUE(dialog->isOnlineOnly());

    // The hidden group is left out, and shown again afterwards.
    const QStringList withoutA = keysOf(center().macModel, true, QStringLiteral("A线"));
    // Leaving out A线 takes away its 4 online machines: 15 - 4 = 11.
    ASSERT_EQ(withoutA.size(), 11);
    bool hiddenWhileOpen = false;
    whileOpen([&] {
        // Row 0 below the first top-level row is A线. The state is noted here because the group is
        // shown again before pick() returns.
        hiddenWhileOpen = dialog->leftTree()->treeView()->isRowHidden(0, center().macModel.index(0, 0));
        dialog->on_btn_SelectAll_clicked();
        dialog->okButton()->click();
    });
    // A pick without a hidden group ends with no clear step, so the 15 machines of the first pick
    // may still stand. This one asks for a clear first.
    ASSERT_TRUE(ZVItemPicker::pick(0, ZVItemPicker::OnlineOnly, true, &keys, QStringLiteral("一车间"),
                                   QStringLiteral("A线")));
    EXPECT_TRUE(hiddenWhileOpen);
    EXPECT_EQ(keys, withoutA);
    EXPECT_FALSE(dialog->leftTree()->treeView()->isRowHidden(0, center().macModel.index(0, 0)));
    // A pick that hid a group leaves nothing selected behind, unlike the plain pick above.
    EXPECT_TRUE(dialog->selectedItems().isEmpty());
}

TEST_F(PickerTest, RemoveButtonDropsOnTheRightAndUnchecksOnTheLeft)
{
    const QString a01 = uuidOf(QStringLiteral("A-01"));
    const QString b03 = uuidOf(QStringLiteral("B-03"));
    bool gone = false;
    bool unchecked = false;
    whileOpen([&] {
        for (const QString& key : {a01, b03})
            dialog->leftTree()->on_treeView_clicked(rowOf(dialog->leftTree(), key));
        // Only the right tree is clicked, yet the mark in the left one has to go as well.
        clickStrip(dialog->rightTree(), rowOf(dialog->rightTree(), a01));
        gone = !rowOf(dialog->rightTree(), a01).isValid();
        // The index is looked up by key after the removal instead of being kept from before it.
        const QModelIndex left = rowOf(dialog->leftTree(), a01);
        unchecked = dialog->leftTree()->treeModel()->itemFromIndex(left)->checkMark == 0;
        dialog->okButton()->click();
    });
    QStringList keys;
    ASSERT_TRUE(ZVItemPicker::pick(0, ZVItemPicker::KindUnchanged, false, &keys));
    EXPECT_TRUE(gone);
    EXPECT_TRUE(unchecked);
    EXPECT_EQ(keys, QStringList{b03});
}

TEST_F(PickerTest, AllItemsModeTwiceClearsOnce)
{
    // The setup left the dialog in all-items mode, so both of these calls are real changes. The
    // repeated call after the pick changes nothing and must keep A-04, while the switch to
    // online-only clears it.
    dialog->setOnlineOnlyMode();
    dialog->setAllItemsMode();
    const QString a04 = uuidOf(QStringLiteral("A-04"));
    dialog->leftTree()->on_treeView_clicked(rowOf(dialog->leftTree(), a04));
    dialog->setAllItemsMode();
    EXPECT_EQ(dialog->selectedItems(), QStringList{a04});
    dialog->setOnlineOnlyMode();
    EXPECT_TRUE(dialog->selectedItems().isEmpty());
}

TEST_F(PickerTest, AStatePushRecoloursAPickedBall)
{
    const QString a01 = uuidOf(QStringLiteral("A-01"));
    dialog->leftTree()->on_treeView_clicked(rowOf(dialog->leftTree(), a01));
    const QModelIndex picked = rowOf(dialog->rightTree(), a01);
    ASSERT_TRUE(picked.isValid());
    DKTreeItem* entry = center().selMacModel.itemFromIndex(picked);
    DKTreeSubItemDelegate* delegate = dialog->rightTree()->delegate();
    // The picture is kept as an image, so it can be compared after the state has changed.
    const QImage working = delegate->leftPicture(*entry).toImage();
    // The spy is connected before the push, or an early change signal would be missed.
    QSignalSpy changed(&center().selMacModel, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(peer()->pushMachineState(a01, 3));
    // The push travels through the peer's connection, so the event loop has to run until the new
    // state reaches the entry in the right tree.
    ASSERT_TRUE(waitUntil([&] { return entry->workState == 3; }));
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_NE(delegate->leftPicture(*entry).toImage(), working);
    // State 2 is pushed and waited for, so the test does not end with the machine in state 3.
    ASSERT_TRUE(peer()->pushMachineState(a01, 2));
    ASSERT_TRUE(waitUntil([&] { return entry->workState == 2; }));
}

TEST_F(PickerTest, UserPickerMarksAdministrators)
{
    ZVItemSelectDlg* users = ZVItemSelectDlg::userSelectDlg();
    EXPECT_EQ(users->windowTitle(), QStringLiteral("用户选择对话框"));
    const QModelIndex zuzhang = rowOf(users->leftTree(), QStringLiteral("zuzhang"));
    const QModelIndex lina = rowOf(users->leftTree(), QStringLiteral("lina"));
    ASSERT_TRUE(zuzhang.isValid());
    ASSERT_TRUE(lina.isValid());
    DKTreeSubItemDelegate* delegate = users->leftTree()->delegate();
    // The mark is read from the texts the delegate prepares for the card, so no painting is
    // needed. An ordinary user gets an empty mark, not another word.
    EXPECT_EQ(delegate->cardTexts(*center().userModel.itemFromIndex(zuzhang)).roleMark, QStringLiteral("[管理员]"));
    EXPECT_EQ(delegate->cardTexts(*center().userModel.itemFromIndex(lina)).roleMark, QString());
}

// Cancel clicked once holds the focus, and with it the default, when the
// picker opens again. A click into the search box that reaches the window
// before it is active (a late window manager) moves the focus without a
// focus-out for Cancel: Enter after the typed name must still be OK.
TEST_F(PickerTest, EnterInTheSearchBoxIsOkAfterCancelWasClicked)
{
    const QString a01 = uuidOf(QStringLiteral("A-01"));
    auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("btn_Cancel"));
    ASSERT_NE(cancel, nullptr);
    whileOpen([&] {
        // The first opening is only there to click Cancel once in an active window.
        QApplication::setActiveWindow(dialog);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    QStringList keys;
    EXPECT_FALSE(ZVItemPicker::pick(0, ZVItemPicker::AllItems, true, &keys));
    // With no active window, the second opening starts in the situation described above.
    QApplication::setActiveWindow(nullptr);

    bool okWasDefault = false;
    whileOpen([&] {
        QComboBox* search = dialog->leftTree()->comboBox();
        search->clearEditText();
        // The click comes before the window is made active, and this order is the point of the
        // test.
        QTest::mouseClick(search->lineEdit(), Qt::LeftButton);
        QApplication::setActiveWindow(dialog);
        // Typed key by key, unlike the test above, so the name is complete and picked only with
        // its last character.
        QTest::keyClicks(search->lineEdit(), QStringLiteral("A-01"));
        // Both buttons are read before Enter is sent, because Enter may already close the dialog.
        okWasDefault = dialog->okButton()->isDefault() && !cancel->isDefault();
        QTest::keyClick(search->lineEdit(), Qt::Key_Return);
        if (dialog->isVisible())
            dialog->reject();
    });
    const bool accepted = ZVItemPicker::pick(0, ZVItemPicker::AllItems, true, &keys);
    EXPECT_TRUE(okWasDefault);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(keys, QStringList{a01});
}
