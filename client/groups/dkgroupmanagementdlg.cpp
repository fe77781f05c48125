#include "dkgroupmanagementdlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

DKGroupManagementDlg::DKGroupManagementDlg(QWidget* parent)
    : QDialog(parent)
    , m_label(new QLabel(this))
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(buttons);
    retranslate();
}

void DKGroupManagementDlg::setSuperAdmin(bool isSuper)
{
    m_isSuper = isSuper;
}

void DKGroupManagementDlg::setAdminColumnVisible(bool isSuper)
{
    m_adminColumn = isSuper;
}

void DKGroupManagementDlg::clearAll() {}

void DKGroupManagementDlg::retranslate()
{
    setWindowTitle(tr("分组管理"));
    m_label->setText(tr("分组管理"));
}
