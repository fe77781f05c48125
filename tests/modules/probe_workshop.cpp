// The workshop dashboard in the coexistence test.
#include <QCoreApplication>
#include <QDate>
#include <QDockWidget>
#include <QLocale>

#include <gtest/gtest.h>

#include "module_probe.h"
#include "zvworkshopmanage.h"

namespace {

ZVWorkshopManage* workshopModule()
{
    static ZVWorkshopManage* module = new ZVWorkshopManage;
    return module;
}

} // namespace

ZV_MODULE_PROBE(
    QStringLiteral("ZVWorkshopManage"), QStringLiteral("zvworkshop"), 6,
    [] { return newTopLevelWindow([] { workshopModule()->show(); }); },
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
    },
    [] {
        // An order of today past its notice percentage (60 of 100, notify
        // 50), on a machine of its own each time: a notice is posted once.
        static int call = 0;
        const QString name = QStringLiteral("M%1").arg(++call);
        const QString today = QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy-MM-dd"));
        const QVariantList row{QStringLiteral("O%1").arg(call), today, QStringLiteral("u1"), name,
            QStringLiteral("G1"), QStringLiteral("F1"), 100, 60, 50, QVariant::fromValue(QMap<QString, int>())};
        const QVariantList machine{QStringLiteral("u1"), name, 1};
        workshopModule()->initDatas({QVariant(QVariantList{QVariant(row)}), 1, 0, 0}, {QVariant(machine)}, {},
            QStringLiteral("08:00:00"), QStringLiteral("17:00:00"), 540);
    });
