// The OEE dashboard in the coexistence test.
#include <QCoreApplication>
#include <QDockWidget>

#include <gtest/gtest.h>

#include "module_probe.h"
#include "zvoeemodule.h"

ZV_MODULE_PROBE(
    QStringLiteral("ZVOEEModule"), QStringLiteral("zvoee"), 4,
    [] {
        return newTopLevelWindow([] {
            static ZVOEEModule* module = new ZVOEEModule;
            module->show();
        });
    },
    [](QWidget* window) {
        window->resize(1600, 1000);
        QCoreApplication::processEvents();
        for (QDockWidget* dock : window->findChildren<QDockWidget*>()) {
            // The module's own title bar: 80 pixels high, painted by it.
            EXPECT_EQ(dock->titleBarWidget()->height(), 80) << dock->objectName().toStdString();
            EXPECT_EQ(dock->titleBarWidget()->objectName(), QStringLiteral("ZVOEEDockTitleBar"));
            EXPECT_FALSE(dock->windowTitle().startsWith(QStringLiteral("global")));
            EXPECT_FALSE(dock->grab().isNull());
        }
    },
    {}); // posts no notices
