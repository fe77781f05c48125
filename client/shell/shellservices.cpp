#include "shellservices.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "dkmodalseam.h"
#include "utils.h"
#include "zvprogressbar.h"
#include "zvresources.h"

namespace shell {

void initResources()
{
    zvInitResources();
}

void startServices()
{
    initResources();
    Utils::instance();
    ZVProgressBar::instance();
}

void messageBox(const QString& title, const QString& text, const QString& button)
{
    Utils::instance()->messageBoxAndResult(title, text, button);
}

void information(const QString& title, const QString& text)
{
    DKModalSeam::current()->messageBox(title, text, {QCoreApplication::translate("MainWindow", "确定")}, nullptr,
                                       QMessageBox::Information);
}

int runBusy(const QString& text, QWidget* parent)
{
    ZVProgressBar* busy = ZVProgressBar::instance();
    busy->setText(text);
    // The indicator is shared, and a wait elsewhere may have made it one
    // that cannot be closed; closing this one is how a login is cancelled.
    busy->setStaticLogo(true);
    return busy->start(parent);
}

void stopBusy()
{
    ZVProgressBar::instance()->stop();
}

void endProBar()
{
    Utils::instance()->endProBar();
}

} // namespace shell
