// The work area's machine tree and the group send's machine picker against
// the LAN test peer, as a user meets them: the group menu, the search pop-up
// and a pick made in the real dialog. With ZV_SHELL_SCREENSHOTS set (under
// Xvfb) each step is saved as a picture of the whole screen.
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "dkfiledockpage.h"
#include "dktreeitemmodel.h"
#include "mainwindow.h"
#include "qdealcenter.h"
#include "shell_testing.h"
#include "zvcustomtreeview.h"
#include "zvitemselectdlg.h"
#include "zvlotshowmodule.h"

using namespace shelltest;

namespace {

QModelIndex entryOf(ZVCustomTreeView* tree, const QString& name)
{
    const DKTreeItemModel* model = tree->treeModel();
    for (const DKTreeItem* lv1 : model->rootItem()->children)
        for (const DKTreeItem* lv2 : lv1->children)
            for (const DKTreeItem* entry : lv2->children)
                if (entry->name == name)
                    return model->indexOf(entry);
    return QModelIndex();
}

} // namespace

TEST(WorkAreaTree, GroupMenuSearchAndTheGroupSendPicker)
{
    RecordingSeam seam;
    peertest::PeerOnFreePort peer;
    ASSERT_TRUE(peer.start());
    MainWindow window;
    ASSERT_TRUE(loginAndWait(window, QStringLiteral("admin"), QStringLiteral("Adm1n-peer")));
    window.resize(1500, 950);
    ZVloTShowModule* area = window.workArea();
    ZVCustomTreeView* tree = area->machineTree();
    QTreeView* view = tree->treeView();
    saveScreen(QStringLiteral("tree-workarea"));

    // A level-2 row of the work area offers the sort switch and the address.
    const QModelIndex lineA = view->model()->index(0, 0, view->model()->index(0, 0));
    view->scrollTo(lineA);
    const QPoint at = view->visualRect(lineA).center();
    QCursor::setPos(view->viewport()->mapToGlobal(at));
    QStringList offered;
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            offered << action->text();
        saveScreen(QStringLiteral("tree-menu"));
        menu->close();
    });
    tree->customTreeViewCustomContextMenuRequest(at);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("自动排序"), QStringLiteral("显示设备地址")}));

    // Typing part of a name pops every machine that holds it.
    tree->comboBox()->lineEdit()->setFocus();
    QTest::keyClicks(tree->comboBox()->lineEdit(), QStringLiteral("a-0"));
    ASSERT_NE(tree->searchCompleter(), nullptr);
    EXPECT_EQ(tree->searchCompleter()->completionCount(), 5);
    saveScreen(QStringLiteral("tree-search"));
    if (tree->searchCompleter())
        tree->searchCompleter()->popup()->hide();
    tree->comboBox()->setEditText(QStringLiteral("B-03"));
    EXPECT_EQ(view->currentIndex(), entryOf(tree, QStringLiteral("B-03")));

    // 群发文件 opens the machine picker in online-only mode; two picks.
    const QString a01 = QDealCenter::instance()->getMacNameUuidMap().value(QStringLiteral("A-01"));
    const QString b03 = QDealCenter::instance()->getMacNameUuidMap().value(QStringLiteral("B-03"));
    bool okEnabled = false;
    QTimer::singleShot(0, [&] {
        ZVItemSelectDlg* dialog = ZVItemSelectDlg::macSelectDlg();
        dialog->resize(900, 760);
        for (const QString& name : {QStringLiteral("A-01"), QStringLiteral("A-04"), QStringLiteral("B-03")})
            dialog->leftTree()->on_treeView_clicked(entryOf(dialog->leftTree(), name));
        okEnabled = dialog->okButton()->isEnabled();
        saveScreen(QStringLiteral("picker-groupsend"));
        dialog->okButton()->click();
    });
    const int choosers = seam.fileChoosers;
    area->on_toolBtn_sendFiletoMacs_clicked();
    EXPECT_TRUE(okEnabled);
    // A-04 is offline: the online-only picker let it be.
    EXPECT_EQ(ZVItemSelectDlg::macSelectDlg()->selectedItems(), (QStringList{a01, b03}));
    // The picked machines reach the file page, which asks for the files to send.
    EXPECT_EQ(seam.fileChoosers, choosers + 1);
    ZVItemSelectDlg::macSelectDlg()->clearSelection();
}
