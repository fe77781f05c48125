// ZVItemSelectDlg: the modal dialog in which the user picks machines (type
// 0), client users (1) or operators (2): on the left every item of the type
// with a check mark, on the right what is picked, each with a remove
// button. The selection itself lives in the dispatcher (check marks on its
// all-items tree, the content of its picked tree); the dialog hands every
// click and button to the dispatcher's selection operations, which run at
// once on the GUI thread.
//
// One instance per type for the life of the program; openers reach it
// through ZVItemPicker, never by running it themselves.
#ifndef ZVITEMSELECTDLG_H
#define ZVITEMSELECTDLG_H

#include <QDialog>
#include <QStringList>

class QFrame;
class QLabel;
class QPushButton;
class ZVCustomTreeView;

class ZVItemSelectDlg : public QDialog
{
    Q_OBJECT

public:
    // The shared instances, made without parent on first use.
    static ZVItemSelectDlg* macSelectDlg();
    static ZVItemSelectDlg* userSelectDlg();
    static ZVItemSelectDlg* operatorSelectDlg();
    // The instance of a type 0..2 (null for any other type), and whether it
    // has been made.
    static ZVItemSelectDlg* instance(int type);
    static bool exists(int type);

    void setOnlineOnlyMode();
    void setAllItemsMode();
    void clearSelection();
    void setGroupHidden(const QString& lv1Name, const QString& lv2Name, bool hide);
    void clearTrees();
    // The picked keys in the picked tree's order.
    QStringList selectedItems() const;
    void retranslate();

    int type() const { return m_type; }
    int selectKind() const { return m_selectKind; }
    bool isOnlineOnly() const { return m_selectKind == 1; }
    ZVCustomTreeView* leftTree() const { return listWidget_left; }
    ZVCustomTreeView* rightTree() const { return listWidget_right; }
    QPushButton* okButton() const { return btn_Ok; }

public slots:
    void on_btn_SelectAll_clicked();
    void on_btn_Reverse_clicked();
    void on_btn_ClearSelected_clicked();
    void currentItemChanged(const QString& unique, const QString& macName, int workState, const QString& lv1Name,
                            const QString& lv2Name);
    void removeSelItem(const QString& unique, const QString& lv1Name, const QString& lv2Name);
    void cancelSelItem(const QString& unique, const QString& lv1Name, const QString& lv2Name);
    void dlgBtnCheck();

protected:
    void changeEvent(QEvent* event) override;

private:
    ZVItemSelectDlg(int type, QWidget* parent);
    void setupUi();
    void init(int type);

    int m_type = -1;
    int m_selectKind = 0;

    // The form.
    QLabel* label_left = nullptr;
    ZVCustomTreeView* listWidget_left = nullptr;
    QFrame* line = nullptr;
    QLabel* label_right = nullptr;
    ZVCustomTreeView* listWidget_right = nullptr;
    QPushButton* btn_SelectAll = nullptr;
    QPushButton* btn_Reverse = nullptr;
    QPushButton* btn_ClearSelected = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;
};

#endif
