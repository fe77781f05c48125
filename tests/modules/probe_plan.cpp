// The plan window in the coexistence test: opened through the facade
// alone, with no settings file of its own in the way.
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDockWidget>
#include <QTemporaryDir>
#include <QLocale>

#include <gtest/gtest.h>

#include <memory>

#include "module_probe.h"
#include "zvplanmodule.h"

namespace {

// The module and its folder live for one round of the tests. Hiding the plan
// window hands its layout to a writer thread; deleting the module waits for
// that write, so no thread still writes into the folder while the process
// ends and the folder goes.
std::unique_ptr<ZVPlanModule> module;
std::unique_ptr<QTemporaryDir> folder;

ZVPlanModule* planModule()
{
    if (!module)
        module = std::make_unique<ZVPlanModule>();
    return module.get();
}

QString settingsFolder()
{
    if (!folder)
        folder = std::make_unique<QTemporaryDir>();
    return folder->path();
}

class PlanModuleRound : public ::testing::Environment {
public:
    void TearDown() override
    {
        module.reset();
        folder.reset();
    }
};

const auto* const planModuleRound = ::testing::AddGlobalTestEnvironment(new PlanModuleRound);

} // namespace

ZV_MODULE_PROBE(
    QStringLiteral("ZVPlanModule"), QStringLiteral("zvplan"), 4,
    [] { return newTopLevelWindow([] { planModule()->loadPlanInit(settingsFolder(), {}, {}); }); },
    [](QWidget* window) {
        QCoreApplication::processEvents();
        for (QDockWidget* dock : window->findChildren<QDockWidget*>()) {
            EXPECT_EQ(dock->titleBarWidget()->objectName(), QStringLiteral("ZVDockTitleBar"));
            EXPECT_EQ(QString::fromLatin1(dock->metaObject()->className()), QStringLiteral("zvplan::QRoundedDockWidget"));
            EXPECT_FALSE(dock->grab().isNull());
        }
    },
    [] {
        // A plan of today already past its notice percentage, on a machine
        // of its own each time: a machine's notice is posted once.
        static int call = 0;
        const QString machine = QStringLiteral("M%1").arg(++call);
        const QString today = QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy-MM-dd"));
        planModule()->loadPlanInit(settingsFolder(), {today},
            {QVariant(QVariantList{QStringLiteral("u1"), machine, QStringLiteral("F1"), 100, 60, 50})});
    });
