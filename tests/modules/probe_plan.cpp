// The plan window in the coexistence test: opened through the facade
// alone, with no settings file of its own in the way.
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "module_probe.h"
#include "zvplanmodule.h"

ZV_MODULE_PROBE(
    QStringLiteral("ZVPlanModule"), QStringLiteral("zvplan"), 4,
    [] {
        return newTopLevelWindow([] {
            static QTemporaryDir folder;
            static ZVPlanModule* module = new ZVPlanModule;
            module->loadPlanInit(folder.path(), {}, {});
        });
    },
    [](QWidget* window) {
        QCoreApplication::processEvents();
        for (QDockWidget* dock : window->findChildren<QDockWidget*>()) {
            EXPECT_EQ(dock->titleBarWidget()->objectName(), QStringLiteral("ZVDockTitleBar"));
            EXPECT_EQ(QString::fromLatin1(dock->metaObject()->className()), QStringLiteral("zvplan::QRoundedDockWidget"));
            EXPECT_FALSE(dock->grab().isNull());
        }
    });
