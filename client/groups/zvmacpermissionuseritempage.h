// ZVMacPermissionUserItemPage: the nineteen rights of one machine user on one
// machine as labelled on/off switches, with an account field, bulk buttons
// and OK/Cancel. The permission page uses it three ways: as a modal editor
// for adding and editing rights, embedded (switches only) as its rights
// filter, and as the picture of a rights cell. It talks to nobody: callers
// preset it, run it, and read the account and record back.
#ifndef ZVMACPERMISSIONUSERITEMPAGE_H
#define ZVMACPERMISSIONUSERITEMPAGE_H

#include <QDialog>
#include <QString>

#include "zvresolvertypes.h"

class DKSwitchBtn;

namespace Ui {
class ZVMacPermissionUserItemPage;
}

class ZVMacPermissionUserItemPage : public QDialog
{
    Q_OBJECT

public:
    // Rights carried by the switches: bits 0 to 18 of the record; the bits
    // above are a rest no switch shows.
    static constexpr int kRightCount = 19;
    static constexpr quint32 kRightsMask = (1u << kRightCount) - 1;

    explicit ZVMacPermissionUserItemPage(QWidget* parent = nullptr);
    ~ZVMacPermissionUserItemPage() override;

    void setToolbarVisible(bool visible);
    void setBottomVisible(bool visible);
    // An editable account field is shown with a hint; otherwise it is
    // hidden, read-only and never checked by OK.
    void setAccountEditable(bool editable);
    // While on, OK refuses an unchanged account and record.
    void setCheckModified(bool on);
    bool checkModified() const { return m_checkModified; }

    void setAccount(const QString& account);
    // Keeps the whole record; the switches show bits 0 to 18.
    void setPermission(const gntp_user2_power& permission);
    void getAccount(QString& account) const;
    void getPermission(gntp_user2_power& permission) const;
    // Switches to record (the rest cleared), without closing.
    void updatePermission();

    // The form's texts again in the current language (an embedded panel
    // follows its page; editors and pictures are made in the language of
    // the moment).
    void retranslate();

    // The switch of a right (0 to 18), for callers that look at one.
    DKSwitchBtn* rightSwitch(int bit) const;
    // The rights the switches show now, packed (bits 19 to 31 zero).
    quint32 switchedRights() const;
    // Puts every switch at its resting place at once, for a still picture.
    void settleSwitches();

    // The right's field name.
    static const char* rightName(int bit);

public slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_btnSetAll_clicked();
    void on_btnReverseAll_clicked();
    void on_btnCancelAll_clicked();
    // Each switch goes on exactly when its state (0 or 1) differs from type:
    // 2 all on, 1 all toggled, 0 nothing.
    void setPermissionState(int type);

private:
    Ui::ZVMacPermissionUserItemPage* ui;
    QString m_account;
    gntp_user2_power m_permission;
    bool m_checkModified = true;
    DKSwitchBtn* m_switches[kRightCount] = {};
};

#endif
