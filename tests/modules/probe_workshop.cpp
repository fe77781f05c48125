// The workshop dashboard in the coexistence test.
#include <QCoreApplication>
#include <QDockWidget>

#include <gtest/gtest.h>

#include "module_probe.h"
#include "zvworkshopmanage.h"

ZV_MODULE_PROBE(
    QStringLiteral("ZVWorkshopManage"), QStringLiteral("zvworkshop"), 6,
    [] {
        return newTopLevelWindow([] {
            static ZVWorkshopManage* module = new ZVWorkshopManage;
            module->show();
        });
    },
    [](QWidget* window) {
        window->resize(1920, 1080);
        QCoreApplication::processEvents();
        for (QDockWidget* dock : window->findChildren<QDockWidget*>()) {
            // The module's own title bar: at least 150 pixels high.
            EXPECT_GE(dock->titleBarWidget()->height(), 150) << dock->objectName().toStdString();
            EXPECT_EQ(dock->titleBarWidget()->objectName(), QStringLiteral("ZVDockTitleBar"));
            EXPECT_FALSE(dock->windowTitle().startsWith(QStringLiteral("global")));
            EXPECT_FALSE(dock->grab().isNull());
        }
    });
