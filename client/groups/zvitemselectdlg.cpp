#include "zvitemselectdlg.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QMutex>
#include <QVBoxLayout>

#include "qdealcenter.h"

namespace {

QMutex g_dialogsMutex;
ZVItemSelectDlg* g_dialogs[3] = {nullptr, nullptr, nullptr};

} // namespace

ZVItemSelectDlg* ZVItemSelectDlg::instance(int type)
{
    if (type < 0 || type > 2)
        return nullptr;
    QMutexLocker lock(&g_dialogsMutex);
    if (!g_dialogs[type])
        g_dialogs[type] = new ZVItemSelectDlg(type);
    return g_dialogs[type];
}

bool ZVItemSelectDlg::exists(int type)
{
    QMutexLocker lock(&g_dialogsMutex);
    return type >= 0 && type <= 2 && g_dialogs[type];
}

ZVItemSelectDlg::ZVItemSelectDlg(int type)
    : m_type(type)
    , m_label(new QLabel(this))
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(buttons);
    retranslate();
}

void ZVItemSelectDlg::setOnlineOnlyMode()
{
    if (m_onlineOnly)
        return;
    m_onlineOnly = true;
    QDealCenter::instance()->clearSelection(m_type);
}

QStringList ZVItemSelectDlg::selectedItems() const
{
    return QDealCenter::instance()->getSelectedItems(m_type);
}

void ZVItemSelectDlg::clearTrees() {}

void ZVItemSelectDlg::retranslate()
{
    static const char* const kTitles[] = {
        QT_TR_NOOP("选择设备"), QT_TR_NOOP("选择用户"), QT_TR_NOOP("选择操作员")};
    setWindowTitle(tr(kTitles[m_type]));
    m_label->setText(tr(kTitles[m_type]));
}

void ZVItemSelectDlg::changeEvent(QEvent* event)
{
    // The user and operator dialogs are outside the work area's chain.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}
