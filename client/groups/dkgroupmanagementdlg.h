// DKGroupManagementDlg: the administrator's window for groups and members
// (分组管理). The group tree on the left holds the level-1 groups with their
// level-2 groups; three tabs on the right list the client users, machines
// and operators of the selected level-2 group (or of all groups) and act on
// them. Everything shown comes from the dispatcher's records, read on the
// GUI thread where the dispatcher changes them; every change is a request
// to the server, and the window follows the dispatcher's result signals.
//
// A request of this window sets a pending flag of its own; its result slot
// applies the answer in every case but closes the busy indicator and shows
// its message only under that flag. A busy indicator that the user cancels
// clears its flag, so a request the server never answers ends there.
//
// Rights: the server enforces them; the window never sends what the login
// may not ask. Group requests and everything about client users need the
// super administrator, machines and operators an administrator. Without a
// network client nothing is sent and no busy indicator is shown.
//
// The code is spread over five files: this class's construction, tree,
// loading and the shared slots (dkgroupmanagementdlg.cpp), groups, moves,
// deletions and saving (_groups), users (_users), machines (_macs) and
// operators with their list files (_operators).
#ifndef DKGROUPMANAGEMENTDLG_H
#define DKGROUPMANAGEMENTDLG_H

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPixmap>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <initializer_list>

namespace operatorlist {
struct ReadResult;
}

class DKGroupSortDlg;
class GroupManagementEditDlg;
class QAction;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class QWidget;

typedef QMap<QString, QStringList> MapStringStringList;

class DKGroupManagementDlg : public QDialog
{
    Q_OBJECT

public:
    explicit DKGroupManagementDlg(QWidget* parent = nullptr);
    ~DKGroupManagementDlg() override;

    // The login's rights; the work area calls it after construction and
    // after every login. It applies the super-administrator rule and the
    // administrator column rule as well.
    void setLoginRights(bool isAdmin, bool isSuper);
    void setSuperAdmin(bool isSuper);
    void setAdminColumnVisible(bool isSuper);
    void clearAll();
    void retranslate();

    bool isSuperAdmin() const { return isSuper; }
    bool isAdminLogin() const { return isAdmin; }
    // How many requests of this window wait for their answer.
    int pendingCount() const;
    QString exportDirectory() const { return exportDir; }

    // The destination menu of a move: one submenu per level-1 group titled
    // with its name, one action per level-2 group; the group shown
    // (shownLv1, shownLv2; both empty for none) is left out, and a level-1
    // group whose only level-2 group it is gets no submenu. Caller owns it.
    static QMenu* buildDestinationMenu(const QStringList& lv1Names, const MapStringStringList& lv2Names,
                                       const QString& shownLv1, const QString& shownLv2);
    // How a destination menu is run: at the cursor by default. A test
    // installs a chooser that picks an action; an empty one restores the
    // default.
    using MenuRunner = std::function<QAction*(QMenu*)>;
    static void setMenuRunner(const MenuRunner& runner);

    QPair<QString, QString> getDstMoveGroup();

    // Cell widgets of the tables. The loaders do not make them at once: a
    // cell keeps its value in its item and gets its widget when its row
    // first comes into view (thousands of rows would otherwise mean tens of
    // thousands of widgets). cellWidgetsMade() makes those of a row now.
    void cellWidgetsMade(QTableWidget* table, int row);
    static void setPasswordCell(QTableWidget* table, int row, int column, const QString& password);
    static void setSwitchCell(QTableWidget* table, int row, int column, bool checked);
    void setGroupButtonCell(int row, int column);
    int searchMac(int startRow);
    int searchOperator(int startRow);

public slots:
    // ---- tree and loading
    void on_treeWidget_itemClicked(QTreeWidgetItem* item, int column);
    void loadItemByGroup(int type, const QString& lv1Name, const QString& lv2Name);
    void loadAllItem(int type);
    void on_btn_loadAllUser_clicked();
    void on_btn_loadAllMac_clicked();
    void on_btn_loadAllOperator_clicked();
    void on_tabWidget_currentChanged(int index);
    void on_btn_cancel_clicked();

    // ---- groups, moves, deletions, saving
    void addGroupToTree(const QString& lv1Name, const QString& lv2Name, bool needAddOthers);
    void updateLv1NameResult(const QString& lv1Name, const QString& newLv1Name);
    void updateLv2NameResult(const QString& lv1Name, const QString& oldLv2Name, const QString& newLv2Name);
    void sortGroupResult(const QString& lv1Name, const QStringList& lv2Names);
    void removeLv1Group(const QString& lv1Name);
    void removeLv2Group(const QString& lv1Name, const QString& lv2Name);
    void sortItemResult(bool result, const QString& lv1Name, const QString& lv2Name, const QStringList& macs);
    void on_btn_appendGroup_clicked();
    void on_btn_editGroup_clicked();
    void on_btn_sortGroup_clicked();
    void on_btn_deleteGroup_clicked();
    void on_btn_moveUserTo_clicked();
    void on_btn_moveMacTo_clicked();
    void on_btn_moveOperatorTo_clicked();
    void on_btn_addUserToGroup_clicked();
    void on_btn_addMacToGroup_clicked();
    void on_btn_addOperatorToGroup_clicked();
    void moveItemToGroupResult(bool result, const QStringList& items, const QString& dstLv1Name,
                               const QString& dstLv2Name);
    void deleteItem(int type);
    void on_btn_deleteUser_clicked();
    void on_btn_deleteMac_clicked();
    void on_btn_deleteOperator_clicked();
    void deleteItemResult(bool result, const QStringList& items);
    void on_btn_ok_clicked();

    // ---- users
    void addUserToTable(int row, const QString& account);
    void on_btn_addUser_clicked();
    void userItemDoubleClicked(QTableWidgetItem* item);
    void updateClient(const QString& account);
    void on_tableWidget_user_cellClicked(int row, int column);
    void selectGroupBtnClicked();
    void addClientResult(bool result, const QString& account, const QString& lv1Name, const QString& lv2Name);
    void updateClientResult(bool result, const QString& oldAccount, const QString& newAccount, const QString& oldName,
                            const QString& newName, const QString& oldPassword, const QString& newPassword,
                            bool oldIsAdmin, bool isAdmin);
    void updateUserPermissionResult(bool result, const QString& account, int permissionValue);
    void updateUserGroupPermissionResult(bool result, const QString& account, const MapStringStringList& mapGroups);

    // ---- machines
    void addMacToTable(int row, const QString& uuid);
    void addGroupMac(const QString& uuid, const QString& lv1Name, const QString& lv2Name);
    void updateMacState(const QString& uuid, int workState, const QString& nickName, const QString& ipAddr);
    void updateMacStateNameText(int row, int state);
    void updateMacName(QTableWidgetItem* item);
    void on_btn_up_clicked();
    void on_btn_down_clicked();
    void on_tableWidget_mac_itemClicked(QTableWidgetItem* item);
    void on_tableWidget_mac_cellClicked(int row, int column);
    void on_btn_search_clicked();
    void on_btn_searchFrom0_clicked();

    // ---- operators
    void addOperatorToTable(int row, const QString& user);
    void on_btn_addOperator_clicked();
    void addOperatorUserResult(bool result, const QString& user, const QString& lv1Name, const QString& lv2Name);
    void updateOperator(QTableWidgetItem* item);
    void updateOperatorResult(bool result, const QString& user, const QString& oldName, const QString& newName,
                              const QString& oldPassword, const QString& newPassword, bool isLimitLogin,
                              bool newIsLimitLogin);
    void on_tableWidget_operator_cellClicked(int row, int column);
    void on_btn_importOperators_clicked();
    void addOperatorUsersResult(bool result, const QVariantList& dataList);
    void on_btn_exportOperators_clicked();
    void on_btn_user_search_clicked();
    void on_btn_user_searchFrom0_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum Right { SuperRight, AdminRight };
    enum CellKind { NoCell = 0, PasswordCell, SwitchCell, GroupButtonCell, StateCell };

    void setupUi();
    // A tab page of the form: a notice over a grid of buttons, one line of
    // the grid per inner list; the caller adds the rest of the page to the
    // layout returned.
    struct ButtonSlot {
        QPushButton** button;
        const char* name;
    };
    using ButtonGrid = std::initializer_list<std::initializer_list<ButtonSlot>>;
    QVBoxLayout* addTabPage(QWidget** page, const char* pageName, QLabel** notice, const char* noticeName,
                            ButtonGrid buttons);
    // A search field with its "next" and "from the start" buttons.
    static QHBoxLayout* searchRow(QWidget* page, QLineEdit** key, const char* keyName, ButtonSlot next,
                                  ButtonSlot fromStart);
    void connectDispatcher();
    void buildTree();
    // True when the login holds the right and a network client exists.
    bool maySend(Right right) const;
    // Runs the busy indicator for a request under *flag; a cancel clears
    // the flag, an answer has cleared it already.
    void runBusy(bool* flag, const QString& title, const QString& text);
    // Ends the busy indicator and clears *flag; false when it was not set.
    bool takeFlag(bool* flag);
    // True (and the waiting rename ends as failed) for a group rename answer
    // without a new name.
    bool refuseNamelessGroup(const QString& newName);
    bool message(const QString& title, const QString& text, bool question = false);
    int runEditor(GroupManagementEditDlg& dialog);
    // Whether the dispatcher still knows the group (lv2Name empty: the
    // level-1 group); tells the user when it went while they were asked.
    bool groupStillThere(const QString& lv1Name, const QString& lv2Name);
    void connectLv2Choices(GroupManagementEditDlg& dialog);
    // The level-2 group of the current tree item, or two empty names.
    QPair<QString, QString> currentLv2Group() const;
    QTreeWidgetItem* findLv1Item(const QString& lv1Name) const;
    QTreeWidgetItem* findLv2Item(const QString& lv1Name, const QString& lv2Name) const;
    // Whether the level-2 group lv1Name/lv2Name is the one shown. Kept as
    // names beside the caption: names may hold "-", so the caption's text
    // cannot tell two groups apart.
    bool showsLv2Group(const QString& lv1Name, const QString& lv2Name) const;
    void showGroup(bool isLv2, const QString& lv1Name, const QString& lv2Name = QString());
    void clearShownGroup();
    QTableWidget* tableOf(int type) const;
    // The buttons of a tab that need a level-2 group: enabled exactly when
    // one is shown.
    void setGroupButtons(int tab, bool lv2);
    static void clearTable(QTableWidget* table);
    void clearSelectionState();
    void resetPending();
    // Rows whose member the dispatcher no longer holds leave the tables.
    void pruneGoneRows();
    // The chosen group's members again, as stored (after a move or a
    // refused order).
    void reloadShownGroup();
    void setUserRowSwitches(int row, int permissionValue);
    int findRow(QTableWidget* table, int column, const QString& key) const;
    QString textAt(QTableWidget* table, int row, int column) const;
    void moveMacRow(int step);
    int searchIn(QTableWidget* table, QLineEdit* key, int column, int startRow, bool clickMac);
    void moveSelected(int type, QTableWidget* table, int keyColumn, const QString& nothingSelected);
    void addToGroup(int type);
    void sendMove(int type, const QStringList& keys, const QString& lv1Name, const QString& lv2Name,
                  bool queued);
    // Takes the pending move that an answer is for; false when the answer
    // is not for one of this window's moves.
    bool takeMove(const QStringList& keys, const QString& lv1Name, const QString& lv2Name);
    QPair<QString, QString> importTarget() const;
    // The rows of a read list that name an operator the client knows, as
    // the text that refuses the list; empty when there are none.
    static QString knownOperatorRows(const operatorlist::ReadResult& read);
    void exportOperatorsFinished(const QString& path, bool ok);

    static MenuRunner& menuRunner();

    void setLazyCell(QTableWidget* table, int row, int column, CellKind kind, const QVariant& value);
    QVariant cellValue(QTableWidget* table, int row, int column) const;
    // Sets the value of a lazy cell and of its widget when it has one.
    void setCellValue(QTableWidget* table, int row, int column, const QVariant& value);
    void makeCellWidgets(QTableWidget* table, int first, int last);
    // Makes the widgets of the rows in view, as many as fit one turn's
    // share; the rest, and the widgets of rows just loaded, are owed to the
    // next turn.
    void makeVisibleCellWidgets(QTableWidget* table);
    void oweCellWidgets(QTableWidget* table);
    void selectGroupForRow(int row);
    void fillUserRow(int row, const QString& account);
    // Every account name in use: the listed ones and the one logged in.
    static QStringList knownAccounts();
    void fillMacRow(int row, const QString& uuid);
    void fillOperatorRow(int row, const QString& user);
    int macRow(const QString& uuid);

    // ---- the form
    QLabel* label_picture = nullptr;
    QWidget* widget = nullptr;
    QLabel* label_current_select_text = nullptr;
    QLabel* label_current_select = nullptr;
    QWidget* widget_groupBtn = nullptr;
    QPushButton* btn_appendGroup = nullptr;
    QPushButton* btn_editGroup = nullptr;
    QPushButton* btn_deleteGroup = nullptr;
    QPushButton* btn_sortGroup = nullptr;
    QTreeWidget* treeWidget = nullptr;
    QTabWidget* tabWidget = nullptr;
    QWidget* tabWidgetPage1 = nullptr;
    QWidget* tabWidgetPage2 = nullptr;
    QWidget* tabWidgetPage3 = nullptr;
    QLabel* label_user = nullptr;
    QPushButton* btn_addUser = nullptr;
    QPushButton* btn_deleteUser = nullptr;
    QPushButton* btn_addUserToGroup = nullptr;
    QPushButton* btn_moveUserTo = nullptr;
    QPushButton* btn_loadAllUser = nullptr;
    QTableWidget* tableWidget_user = nullptr;
    QLabel* label_mac = nullptr;
    QPushButton* btn_loadAllMac = nullptr;
    QPushButton* btn_addMacToGroup = nullptr;
    QPushButton* btn_deleteMac = nullptr;
    QPushButton* btn_moveMacTo = nullptr;
    QLineEdit* lineEdit_key = nullptr;
    QPushButton* btn_search = nullptr;
    QPushButton* btn_searchFrom0 = nullptr;
    QPushButton* btn_up = nullptr;
    QPushButton* btn_down = nullptr;
    QTableWidget* tableWidget_mac = nullptr;
    QLabel* label_operator = nullptr;
    QPushButton* btn_addOperator = nullptr;
    QPushButton* btn_deleteOperator = nullptr;
    QPushButton* btn_addOperatorToGroup = nullptr;
    QPushButton* btn_moveOperatorTo = nullptr;
    QPushButton* btn_loadAllOperator = nullptr;
    QPushButton* btn_exportOperators = nullptr;
    QPushButton* btn_importOperators = nullptr;
    QLineEdit* lineEdit_user_key = nullptr;
    QPushButton* btn_user_search = nullptr;
    QPushButton* btn_user_searchFrom0 = nullptr;
    QTableWidget* tableWidget_operator = nullptr;
    QPushButton* btn_ok = nullptr;
    QPushButton* btn_cancel = nullptr;

    // ---- state
    QList<QPixmap> stateIcons;
    QList<QPixmap> smallStateIcons; // the same at 16 x 16, made once
    int macRowHint = -1;            // where the last machine report found its row
    QList<QTableWidget*> cellWidgetsOwed; // tables whose rows in view wait for widgets
    bool isAppendingGroup = false;
    bool isEditingGroup = false;
    // The group whose members the tables show (no level-2 name for a
    // level-1 group); nothing while no caption stands.
    bool m_hasShownGroup = false;
    bool m_shownIsLv2 = false;
    QString m_shownLv1;
    QString m_shownLv2;
    bool isRemovingLv1Group = false;
    bool isRemovingLv2Group = false;
    bool isSortingItems = false;
    bool isUpdatingClient = false;
    bool isUpdatingGroupPermission = false;
    bool isAddingUser = false;
    // The moves and additions this window sent and not yet heard of. Moves
    // show no busy indicator, so several may wait at once, and each answer
    // is matched to its own request: one answer must not take another's
    // report, nor a refusal go unsaid because a success came first.
    struct PendingMove {
        QStringList keys;
        QString lv1Name;
        QString lv2Name;
    };
    QList<PendingMove> movesPending;
    bool isDeletingItems = false;
    bool isUpdatingOperator = false;
    bool isAddingOperator = false;
    bool isSortingGroup = false; // the group order sent, waiting for it
    // Whose edit the two flags above wait for: with other clients about,
    // another account's or operator's answer may come first.
    QString updatingAccount;
    QString updatingOperator;
    bool isSuper = false;
    bool isAdmin = false;
    QString exportDir;
    DKGroupSortDlg* m_sortDlg = nullptr;
};

#endif
