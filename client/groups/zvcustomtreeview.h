// ZVCustomTreeView: one group tree of the client (the work area's machine
// tree, both trees of each selection dialog, the permission page's machine
// tree): an editable search box above a QTreeView whose entry rows the
// DKTreeSubItemDelegate paints. Clicks on entries set check marks on the
// nodes and become sCurrentItemChanged / sRemoveSelItem; typing a name pops
// the names that contain it and a full name acts as a click on its entry; a
// right click on a group row opens the tree's small menu.
//
// GUI thread only. The dispatcher's tree models announce every change, so
// the view follows them at once; the one-second timer only keeps a tree of
// a single group fully expanded.
#ifndef ZVCUSTOMTREEVIEW_H
#define ZVCUSTOMTREEVIEW_H

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class DKTreeItem;
class DKTreeItemModel;
class DKTreeSubItemDelegate;
class QComboBox;
class QCompleter;
class QMenu;
class QTreeView;

namespace treemenu {

// What the context menu tells trees apart by.
enum TreeKind { MainTree, SourceTree, SelectedTree };
enum RowKind { NoRow, Level1Row, Level2Row, EntryRow };
enum Action { SelectAll, AutoSort, ShowAddress };

struct Menu {
    bool shown = false;     // false: no menu at all
    QList<Action> actions;  // top to bottom; may be empty with shown set
};

// The menu a right click builds (the trees in use all have the management
// flag off).
Menu build(TreeKind tree, RowKind row, int mode);
// The action's text (translated in the view's context).
QString text(Action action);

} // namespace treemenu

class ZVCustomTreeView : public QWidget
{
    Q_OBJECT

public:
    explicit ZVCustomTreeView(QWidget* parent = nullptr);
    ~ZVCustomTreeView() override;

    void setTreeModel(bool manageable, DKTreeItemModel* model, bool isSourceTree, int mode);
    void setShowMacInfo(bool show);
    void setShowUserRole(bool show);
    void setShowRemoveButton(bool show);
    void setShowStateIcon(bool show);
    // Select kind 1 (online only) or 2 (all items), in the delegate and in
    // the shown model.
    void setOnlineOnlyMode();
    void setAllItemsMode();
    // Empties the shown tree.
    void clearItems();
    bool isEmpty() const;
    // Hides one level-2 group (its level-1 row when it is the only child).
    void setGroupHidden(const QString& lv1Name, const QString& lv2Name, bool hide);
    // The last hidden group in tree order; the names stay as they were
    // when none is hidden.
    void findHiddenGroup(QString& lv1Name, QString& lv2Name) const;
    void clearTreeSelection();
    // Sets the check mark of every entry to 0, announcing the changed ones.
    void clearAllMarks();
    void retranslate();
    // Rewrites the state texts every tree shares in the installed language;
    // the main window's tree does it when the program changes language.
    static void retranslateStateTexts();

    // Makes clicks exclusive (the permission page's tree).
    bool singleSelect = false;

    int mode() const { return m_mode; }
    bool isManageable() const { return m_manageable; }
    bool isSourceTree() const { return m_isSourceTree; }
    bool showAddress() const { return m_showAddress; }
    QTreeView* treeView() const { return m_treeView; }
    QComboBox* comboBox() const { return m_comboBox; }
    QCompleter* searchCompleter() const;
    DKTreeItemModel* treeModel() const { return m_model; }
    DKTreeSubItemDelegate* delegate() const { return m_delegate; }

    // The context menu: the kinds of this tree and of the row at an index.
    treemenu::TreeKind treeKind() const;
    static treemenu::RowKind rowKind(const QModelIndex& index);
    // The thin scroll bars every group tree and table of the group windows
    // share.
    static QString scrollBarStyleSheet();
    // The menu for a right click on index, or null when none is shown; the
    // caller owns it. Each action carries its treemenu::Action as data.
    QMenu* contextMenuFor(const QModelIndex& index);
    // What choosing an action on the row at index does.
    void applyMenuAction(treemenu::Action action, const QModelIndex& index);
    // "全选" on a group row: the names passed to the dispatcher.
    struct SelectAllArgs {
        QString lv1Name, lv2Name, hiddenLv1, hiddenLv2;
    };
    SelectAllArgs selectAllArgs(const QModelIndex& index) const;

signals:
    void sCurrentItemChanged(const QString& uuid, const QString& macName, int state, const QString& lv1Name,
                             const QString& lv2Name);
    void sRemoveSelItem(const QString& unique, const QString& lv1Name, const QString& lv2Name);
    // Declared for openers that listen; the menu asks the dispatcher itself.
    void sGroupSelectAll(const QString& lv1Name, const QString& lv2Name, int mode);

public slots:
    void on_treeView_clicked(const QModelIndex& index);
    void on_comboBox_currentTextChanged(const QString& text);
    void customTreeViewCustomContextMenuRequest(const QPoint& pos);
    // Once a second: a tree of one level-1 group with one level-2 group is
    // kept fully expanded.
    void refreshLayout();
    void onAddNewGroup(const QString& lv1Name, const QString& lv2Name, bool needAddOthers);

private:
    void onRowsInserted(const QModelIndex& parent, int first, int last);
    void setMark(DKTreeItem* entry, int mark);

    QWidget* m_widget = nullptr;
    QComboBox* m_comboBox = nullptr;
    QTreeView* m_treeView = nullptr;
    DKTreeSubItemDelegate* m_delegate = nullptr;
    QPointer<QCompleter> m_completer;
    QTimer m_refreshTimer;
    DKTreeItemModel* m_model = nullptr;
    int m_mode = -1;
    bool m_manageable = false;
    bool m_isSourceTree = false;
    bool m_showAddress = false;
};

#endif
