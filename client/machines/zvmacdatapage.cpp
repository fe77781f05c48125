/*
 * Hosts the day page as central widget and forwards calls to it, counting the refreshes.
 */
#include "zvmacdatapage.h"

#include "ui_zvmacdatapage.h"
#include "zvmacpage.h"

ZVMacDataPage::ZVMacDataPage(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::ZVMacDataPage)
{
    ui->setupUi(this);
    if (!macPage) {
        macPage = new ZVMacPage;
        setCentralWidget(macPage); // replaces and deletes the form's central widget
    }
}

ZVMacDataPage::~ZVMacDataPage()
{
    // Frees the form object only; the day page goes with the window as its child.
    delete ui;
}

void ZVMacDataPage::setCurrentMac(const QString& uuid, const QString& macName)
{
    // Only stores the machine; the page shows it at the next refresh().
    macPage->setCurrentMac(uuid, macName);
}

void ZVMacDataPage::refresh()
{
    ++m_refreshCount;
    macPage->refresh();
}

void ZVMacDataPage::resetPage()
{
    macPage->resetData();
}

void ZVMacDataPage::retranslate()
{
    macPage->retranslate();
}

QString ZVMacDataPage::currentUuid() const
{
    return macPage->currentUuid();
}
