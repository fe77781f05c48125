// The rights editor. The switches are reached through one table indexed by
// bit, so the record and the form never disagree on which switch is which.
#include "zvmacpermissionuseritempage.h"
#include "ui_zvmacpermissionuseritempage.h"

#include <QLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <array>
#include <cstring>

#include "dkswitchbtn.h"
#include "utils.h"

namespace {

// The rights' field names, in bit order; the switches are named after them.
const char* const kRights[ZVMacPermissionUserItemPage::kRightCount] = {
    "query_status",
    "file_read",
    "file_write",
    "file_query",
    "file_modify",
    "file_delete",
    "file_execution",
    "synchronous_resources",
    "log_query",
    "log_management",
    "remote_monitor",
    "remote_control",
    "system_upgrade",
    "param_write",
    "normal_msg",
    "state_msg",
    "alarm_msg",
    "debug_msg",
    "command_msg",
};

// Bulk changes visit the switches in the alphabetical order of their names;
// only the order of their change notifications shows it.
const std::array<int, ZVMacPermissionUserItemPage::kRightCount>& alphabeticalBits()
{
    static const auto order = [] {
        std::array<int, ZVMacPermissionUserItemPage::kRightCount> bits{};
        for (int i = 0; i < ZVMacPermissionUserItemPage::kRightCount; ++i)
            bits[i] = i;
        std::sort(bits.begin(), bits.end(),
                  [](int a, int b) { return std::strcmp(kRights[a], kRights[b]) < 0; });
        return bits;
    }();
    return order;
}

void tell(const QString& text)
{
    Utils::instance()->messageBoxAndResult(ZVMacPermissionUserItemPage::tr("提示"), text,
                                           ZVMacPermissionUserItemPage::tr("确定"));
}

} // namespace

ZVMacPermissionUserItemPage::ZVMacPermissionUserItemPage(QWidget* parent)
    : QDialog(parent, Qt::WindowCloseButtonHint)
    , ui(new Ui::ZVMacPermissionUserItemPage)
{
    ui->setupUi(this);
    for (int bit = 0; bit < kRightCount; ++bit)
        m_switches[bit] = findChild<DKSwitchBtn*>(QLatin1String("switch_") + QLatin1String(kRights[bit]));
    // Only typed digits: no paste menu, no input method composing text.
    ui->lineEdit->setContextMenuPolicy(Qt::NoContextMenu);
    ui->lineEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
    ui->lineEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,11}")), this));
    // The bulk buttons come first in the focus chain; as automatic defaults
    // they took the Enter typed after the account and switched every right
    // on. Enter belongs to OK and its checks.
    for (QPushButton* bulk : {ui->btnSetAll, ui->btnReverseAll, ui->btnCancelAll})
        bulk->setAutoDefault(false);
    // Embedded as a picture or a panel, clicks belong to the parent unless
    // the embedder says otherwise.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

ZVMacPermissionUserItemPage::~ZVMacPermissionUserItemPage()
{
    delete ui;
}

const char* ZVMacPermissionUserItemPage::rightName(int bit)
{
    return bit >= 0 && bit < kRightCount ? kRights[bit] : "";
}

DKSwitchBtn* ZVMacPermissionUserItemPage::rightSwitch(int bit) const
{
    return bit >= 0 && bit < kRightCount ? m_switches[bit] : nullptr;
}

void ZVMacPermissionUserItemPage::retranslate()
{
    const QString title = windowTitle();
    ui->retranslateUi(this);
    setWindowTitle(title);
    if (!ui->lineEdit->isReadOnly())
        ui->lineEdit->setPlaceholderText(tr("请输入手机号码"));
}

void ZVMacPermissionUserItemPage::setToolbarVisible(bool visible)
{
    ui->widget_toolbar->setVisible(visible);
}

void ZVMacPermissionUserItemPage::setBottomVisible(bool visible)
{
    ui->widget_bottom->setVisible(visible);
}

void ZVMacPermissionUserItemPage::setAccountEditable(bool editable)
{
    ui->lineEdit->setVisible(editable);
    ui->lineEdit->setReadOnly(!editable);
    ui->lineEdit->setStyleSheet(editable ? QString() : QStringLiteral("QLineEdit{border:0px;background:transparent;}"));
    ui->lineEdit->setPlaceholderText(editable ? tr("请输入手机号码") : QString());
}

void ZVMacPermissionUserItemPage::setCheckModified(bool on)
{
    m_checkModified = on;
}

void ZVMacPermissionUserItemPage::setAccount(const QString& account)
{
    m_account = account;
    ui->lineEdit->setText(account);
}

void ZVMacPermissionUserItemPage::setPermission(const gntp_user2_power& permission)
{
    m_permission = permission;
    const quint32 bits = permission.toUInt();
    for (int bit = 0; bit < kRightCount; ++bit)
        m_switches[bit]->setChecked(bits & (1u << bit));
}

void ZVMacPermissionUserItemPage::getAccount(QString& account) const
{
    account = m_account;
}

void ZVMacPermissionUserItemPage::getPermission(gntp_user2_power& permission) const
{
    permission = m_permission;
}

quint32 ZVMacPermissionUserItemPage::switchedRights() const
{
    quint32 bits = 0;
    for (int bit = 0; bit < kRightCount; ++bit) {
        if (m_switches[bit]->isChecked())
            bits |= 1u << bit;
    }
    return bits;
}

void ZVMacPermissionUserItemPage::updatePermission()
{
    m_permission = gntp_user2_power::fromUInt(switchedRights());
}

void ZVMacPermissionUserItemPage::settleSwitches()
{
    if (layout())
        layout()->activate();
    for (DKSwitchBtn* sw : m_switches)
        sw->settle();
}

void ZVMacPermissionUserItemPage::on_btnOk_clicked()
{
    if (!ui->lineEdit->isReadOnly()) {
        const QString text = ui->lineEdit->text();
        if (text.isEmpty()) {
            tell(tr("权限账号不能为空!"));
            return;
        }
        if (text.size() != 11) {
            tell(tr("权限账号需为11位, 请重新输入。"));
            return;
        }
    }
    const quint32 bits = switchedRights();
    // The stored rest counts: a record with bits above 18 is always changed.
    if (m_checkModified && bits == m_permission.toUInt() && ui->lineEdit->text() == m_account) {
        tell(tr("未修改!"));
        return;
    }
    m_permission = gntp_user2_power::fromUInt(bits);
    m_account = ui->lineEdit->text();
    accept();
}

void ZVMacPermissionUserItemPage::on_btnCancel_clicked()
{
    reject();
}

void ZVMacPermissionUserItemPage::on_btnSetAll_clicked()
{
    setPermissionState(2);
}

void ZVMacPermissionUserItemPage::on_btnReverseAll_clicked()
{
    setPermissionState(1);
}

void ZVMacPermissionUserItemPage::on_btnCancelAll_clicked()
{
    setPermissionState(2);
    setPermissionState(1);
}

void ZVMacPermissionUserItemPage::setPermissionState(int type)
{
    for (int bit : alphabeticalBits()) {
        DKSwitchBtn* sw = m_switches[bit];
        sw->setChecked((sw->isChecked() ? 1 : 0) != type);
    }
}
