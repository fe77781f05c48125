/*
 * Wraps the one panel its form creates: translating and hiding are passed on to that panel,
 * panel() lends it to callers, and the window adds just its own translated title.
 */
#include "zvstatisticpage.h"

#include "ui_zvstatisticpage.h"
#include "zvmacpanelpage.h"

ZVStatisticPage::ZVStatisticPage(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ZVStatisticPage)
{
    ui->setupUi(this);
}

ZVStatisticPage::~ZVStatisticPage()
{
    delete ui;
}

void ZVStatisticPage::retranslate()
{
    // The title follows the language too, not only the panel.
    setWindowTitle(QCoreApplication::translate("ZVStatisticPage", "设备统计面板"));
    ui->page_style2->retranslate();
}

void ZVStatisticPage::hidePanel()
{
    ui->page_style2->hidePanel();
}

ZVMacPanelPage* ZVStatisticPage::panel() const
{
    return ui->page_style2;
}
