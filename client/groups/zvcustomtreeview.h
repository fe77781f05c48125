// ZVCustomTreeView: the machine tree beside the work area's pages: a search
// box over a tree view of one of the dispatcher's tree models. For now a
// plain view: each machine shows its name and a state word, and a click on
// a machine emits sCurrentItemChanged.
#ifndef ZVCUSTOMTREEVIEW_H
#define ZVCUSTOMTREEVIEW_H

#include <QWidget>

class DKTreeItemModel;
class QComboBox;
class QTreeView;

class ZVCustomTreeView : public QWidget
{
    Q_OBJECT

public:
    explicit ZVCustomTreeView(QWidget* parent = nullptr);

    void setShowMacInfo(bool show);
    void setShowUserRole(bool show);
    void setShowRemoveButton(bool show);
    void setShowStateIcon(bool show);
    void setTreeModel(bool flag, DKTreeItemModel* model, bool isSourceTree, int mode);
    void clearItems();
    void retranslate();

    // The shared state words, index 0 offline to 3 abnormal; anything else
    // reads as offline.
    static QString stateWord(int workState);
    // What a machine row shows: its name and its state word.
    static QString machineText(const QString& name, int workState);

    QTreeView* treeView() const { return m_view; }
    DKTreeItemModel* treeModel() const { return m_model; }

signals:
    void sCurrentItemChanged(const QString& uuid, const QString& macName, int state, const QString& lv1Name,
                             const QString& lv2Name);

private:
    void onClicked(const QModelIndex& index);
    void scheduleExpand();

    QComboBox* m_search;
    QTreeView* m_view;
    DKTreeItemModel* m_model = nullptr;
    bool m_flag = false;
    bool m_isSourceTree = false;
    int m_mode = 0;
    bool m_expandPending = false;
};

#endif
