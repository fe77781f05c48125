// DKGroupManagementDlg: groups, users and operators (分组管理). For now a
// placeholder dialog with the interface the work area uses.
#ifndef DKGROUPMANAGEMENTDLG_H
#define DKGROUPMANAGEMENTDLG_H

#include <QDialog>

class QLabel;

class DKGroupManagementDlg : public QDialog
{
    Q_OBJECT

public:
    explicit DKGroupManagementDlg(QWidget* parent = nullptr);

    void setSuperAdmin(bool isSuper);
    void setAdminColumnVisible(bool isSuper);
    void clearAll();
    void retranslate();

    bool isSuperAdmin() const { return m_isSuper; }

private:
    QLabel* m_label;
    bool m_isSuper = false;
    bool m_adminColumn = false;
};

#endif
