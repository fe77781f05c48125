// ZVPermissionPage: the machine permission window (设备权限). The operator
// chooses one machine (单选) or several (多选), the page asks the server for
// the rights that machine users hold on them and shows one row per machine
// and user; rights are granted, edited and withdrawn for all chosen rows at
// once, each change counting one reply per machine. Only a login with the
// machine-permission right (or a super administrator) sends anything.
// GUI thread only; the dispatcher is reached by queued invocations.
#ifndef ZVPERMISSIONPAGE_H
#define ZVPERMISSIONPAGE_H

#include <QModelIndex>
#include <QStringList>
#include <QWidget>

#include "dealtypes.h"
#include "zvpermissiondatamodel.h"
#include "zvpermissionfilterproxymodel.h"

class DKTreeSubItemDelegate;
class QAbstractButton;
class QTableView;
class ZVPowerWidgetDelegate;

namespace Ui {
class ZVPermissionPage;
}

class ZVPermissionPage : public QWidget
{
    Q_OBJECT

public:
    // The change awaiting replies.
    enum Operation { NoOperation = 0, AddOperation = 1, EditOperation = 2, DeleteOperation = 3 };

    explicit ZVPermissionPage(QWidget* parent = nullptr);
    ~ZVPermissionPage() override;

    // The login's rights: bit 8 of its permission value, or a super
    // administrator, lets the page query and change machine rights.
    void setLoginRights(int permissionValue, bool isSuper);
    bool mayChangeRights() const { return m_permitted; }
    // Logout: rows, filter, chosen machines and any change awaiting replies
    // go; the next account starts from an empty page.
    void clearAll();
    void retranslate();

    // Column widths of the table for the width available to its columns:
    // every column but the last a sixth, the last the rest of two thirds,
    // at least 760.
    static QList<int> columnWidths(int available, int columns);
    // The operation's name in messages ("添加", "编辑", "删除").
    static QString operationName(int operation);

    // Read by tests and the demo.
    QTableView* table() const;
    ZVPermissionDataModel& model() { return dataModel; }
    ZVPermissionFilterProxyModel& proxy() { return filterModel; }
    ZVPowerWidgetDelegate* rightsDelegate() const { return powerDelegate; }
    QString currentMachine() const { return currentUuid; }
    QStringList chosenMachines() const { return selectedUuids; }
    QStringList awaitedMachines() const { return pendingUuids; }
    int pendingChange() const { return pendingOperation; }
    // A change of rights now awaits one reply from each of these machines
    // (the change slots call it right before they send).
    void expectReplies(int operation, const QStringList& uuids);
    // Spans laid on the table now: none while a filter hides rows.
    QList<SpanInfo> activeSpans() const;

public slots:
    void currentItemChanged(const QString& uuid, const QString& macName, int state, const QString& lv1Name,
                            const QString& lv2Name);
    void on_btnSelectMac_clicked();
    void on_tabWidget_mode_currentChanged(int index);
    void macState(const QString& uuid, int workState, const QString& macName, const QString& ip);
    // Drops the rows of chosen machines the dispatcher no longer knows.
    void onMachinesMayBeGone();
    void queryMacPermissionsResult(const MacUserPowerList& powerList);
    void on_tableView_permission_clicked(const QModelIndex& index);
    void on_tableView_permission_doubleClicked(const QModelIndex& index);
    void on_tabWidget_filter_currentChanged(int index);
    void on_btnAdd_clicked();
    void on_btnEdit_clicked();
    void on_btnDel_clicked();
    void on_btnRestore_clicked();
    void on_btnFilter_clicked();
    void on_btnClearSelected_clicked();
    void setMacPermissionResult(bool result, const QString& uuid, const QString& macName,
                                const MapUserPower& mapUserPower);

    void updateTableView();
    void refreshSelectedMacs();
    void clearSelectedTree();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct RowRef {
        QString uuid;
        QString account;
        quint32 rights = 0;
    };
    RowRef rowAt(int proxyRow) const;
    // Forgets a chosen machine (gone offline or from the workshop) and
    // its rows.
    void dropMachine(const QString& uuid);
    // Machines and their accounts named by the selected cells of column 1,
    // with the machines in selection order in `uuids`. Nothing is awaited
    // yet: the change asks the user first, in an event loop of its own.
    MapStringStringList collectSelectedRows(bool skipEmptyAccount, quint32* lastRights, int* named,
                                            QStringList* uuids);
    QStringList macsWithAccount(const QString& account) const;
    void applySpans();
    void setColumnWidths();
    void fitRightsNames();
    void select(const QModelIndex& index, bool on);
    bool mayQuery() const;
    bool maySend() const;
    void query(const QStringList& uuids);
    // Runs the busy dialog until the last awaited reply; when the user
    // cancels it first, the change is forgotten (later replies are stray).
    void awaitReplies(const QString& title);
    // Clears what an earlier change left; false when the login may not send.
    bool beginChange();
    // Runs the rights editor for a grant (AddOperation) or an edit; an edit
    // of one row starts from that row. False when the user cancels.
    bool runRightsEditor(Operation operation, const RowRef* row, QString* account, gntp_user2_power* record);
    void finishChange();
    void tell(const QString& text);

    Ui::ZVPermissionPage* ui;
    QString currentUuid;
    QStringList selectedUuids;
    int pendingOperation = NoOperation;
    QStringList pendingUuids;
    int succeededCount = 0;
    DKTreeSubItemDelegate* treeDelegate = nullptr;
    ZVPermissionDataModel dataModel;
    ZVPermissionFilterProxyModel filterModel;
    ZVPowerWidgetDelegate* powerDelegate = nullptr;
    bool mousePressed = false;
    QAbstractButton* cornerButton = nullptr; // the table's, never painted
    QModelIndex pressIndex;

    bool m_permitted = false;
    int m_rightsWidth = 0;
    int m_awaitedCount = 0;    // machines of the change awaiting replies
    bool m_rowsChanged = false; // a reply changed rows not shown yet
    // Refusals of the change under way, told once the busy dialog is
    // closed: a box in front of it would leave it waiting for nothing.
    QStringList m_refusals;
    void tellRefusals();
    bool m_expandQueued = false;
};

#endif
