/*
 * Builds the title bar from its form and passes each setter and getter straight to one widget of
 * that form, so the shown state lives in those widgets and not here.
 */
#include "zvcustomtitle.h"
#include "ui_zvcustomtitle.h"

#include "zvresources.h"

ZVCustomTitle::ZVCustomTitle(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ZVCustomTitle)
{
    zvInitResources();
    ui->setupUi(this);
    // Qt hides a window whose flags change, so a parent already on screen has to be shown again
    // after this.
    if (parent)
        parent->setWindowFlags(Qt::FramelessWindowHint);
}

ZVCustomTitle::~ZVCustomTitle()
{
    delete ui;
}

void ZVCustomTitle::setTitle(const QString& text) { ui->label_title->setText(text); }
void ZVCustomTitle::setLogoVisible(bool visible) { ui->label_logo->setVisible(visible); }
void ZVCustomTitle::setButtonsVisible(bool visible) { ui->widget_titleBarButton->setVisible(visible); }
void ZVCustomTitle::setCloudSyncVisible(bool visible) { ui->btn_cloudSync->setVisible(visible); }
void ZVCustomTitle::setMinimizeVisible(bool visible) { ui->btn_minimize->setVisible(visible); }
void ZVCustomTitle::setMaximizeVisible(bool visible) { ui->btn_maximize->setVisible(visible); }
void ZVCustomTitle::setCloseVisible(bool visible) { ui->btn_close->setVisible(visible); }
// No click is connected in this class: the caller connects the buttons, which die with this
// widget.
QPushButton* ZVCustomTitle::cloudSyncButton() const { return ui->btn_cloudSync; }
QPushButton* ZVCustomTitle::minimizeButton() const { return ui->btn_minimize; }
QPushButton* ZVCustomTitle::maximizeButton() const { return ui->btn_maximize; }
QPushButton* ZVCustomTitle::closeButton() const { return ui->btn_close; }
