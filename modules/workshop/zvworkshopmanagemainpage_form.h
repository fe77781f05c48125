// The form of the dashboard's main window: an empty central widget and six
// docks, each with its view. Written by hand in the shape of a generated
// form, because its views live in this library's namespace.
#pragma once

#include <QCoreApplication>
#include <QMainWindow>
#include <QMetaObject>

#include "zvdockwidget.h"
#include "zvmacstatepage.h"
#include "zvworkshopdateplanprogress.h"
#include "zvworkshophorizontalbarchart.h"
#include "zvworkshopplanratepage.h"
#include "zvworkshopplantable.h"
#include "zvworkshopverticalbarchart.h"

namespace zvworkshop {

class Ui_ZVWorkshopManageMainPage
{
public:
    QWidget* centralwidget = nullptr;
    ZVDockWidget* dockWidget_table = nullptr;
    ZVWorkshopPlanTable* dockWidgetContents_table = nullptr;
    ZVDockWidget* dockWidget_planRate = nullptr;
    ZVWorkshopPlanRatePage* dockWidgetContents_planRate = nullptr;
    ZVDockWidget* dockWidget_datePlanTotalProgress = nullptr;
    ZVWorkshopHorizontalBarChart* dockWidgetContents_datePlanTotalProgress = nullptr;
    ZVDockWidget* dockWidget_macState = nullptr;
    ZVMacStatePage* dockWidgetContents_macState = nullptr;
    ZVDockWidget* dockWidget_datePlanProgress = nullptr;
    ZVWorkshopDatePlanProgress* dockWidgetContents_datePlanProgress = nullptr;
    ZVDockWidget* dockWidget_planState = nullptr;
    ZVWorkshopVerticalBarchart* dockWidgetContents_planState = nullptr;

    void setupUi(QMainWindow* window)
    {
        if (window->objectName().isEmpty())
            window->setObjectName(QStringLiteral("ZVWorkshopManageMainPage"));
        window->resize(800, 1217);
        centralwidget = new QWidget(window);
        centralwidget->setObjectName(QStringLiteral("centralwidget"));
        window->setCentralWidget(centralwidget);

        dockWidgetContents_table = new ZVWorkshopPlanTable();
        dockWidgetContents_table->setMinimumSize(520, 0);
        dockWidget_table = addDock(window, "dockWidget_table", dockWidgetContents_table, "dockWidgetContents_table");

        dockWidgetContents_planRate = new ZVWorkshopPlanRatePage();
        // The middle column's two charts open at their size hints and give
        // way to these minimums, so the dashboard fits a 720-high screen (a
        // 1080-high one at 150 % scaling) less a task bar; kept in the ratio
        // of those hints, which shares out the room of a large screen as
        // before.
        dockWidgetContents_planRate->setMinimumSize(400, 240);
        dockWidget_planRate =
            addDock(window, "dockWidget_planRate", dockWidgetContents_planRate, "dockWidgetContents_planRate");
        dockWidget_planRate->setMinimumSize(400, 259);
        dockWidget_planRate->setMaximumSize(524287, 524287);

        dockWidgetContents_datePlanTotalProgress = new ZVWorkshopHorizontalBarChart();
        dockWidgetContents_datePlanTotalProgress->setMinimumSize(0, 214);
        dockWidget_datePlanTotalProgress =
            addDock(window, "dockWidget_datePlanTotalProgress", dockWidgetContents_datePlanTotalProgress,
                    "dockWidgetContents_datePlanTotalProgress");

        // The right column shares its height by the views' size hints: the
        // state icons shrink with their dock (down to a row of small icons
        // over their counts) so that on a 768-line screen the time-line and
        // the status chart keep a plot that can be read.
        dockWidgetContents_macState = new ZVMacStatePage();
        dockWidgetContents_macState->setMinimumSize(0, 100);
        dockWidgetContents_macState->setMaximumSize(16777215, 250);
        dockWidget_macState =
            addDock(window, "dockWidget_macState", dockWidgetContents_macState, "dockWidgetContents_macState");

        dockWidgetContents_datePlanProgress = new ZVWorkshopDatePlanProgress();
        dockWidgetContents_datePlanProgress->setMinimumSize(0, 140);
        dockWidget_datePlanProgress = addDock(window, "dockWidget_datePlanProgress",
                                              dockWidgetContents_datePlanProgress,
                                              "dockWidgetContents_datePlanProgress");

        dockWidgetContents_planState = new ZVWorkshopVerticalBarchart();
        dockWidgetContents_planState->setMinimumSize(0, 140);
        dockWidget_planState =
            addDock(window, "dockWidget_planState", dockWidgetContents_planState, "dockWidgetContents_planState");

        window->setWindowTitle(QCoreApplication::translate("ZVWorkshopManageMainPage", "MainWindow"));
        QMetaObject::connectSlotsByName(window);
    }

private:
    static ZVDockWidget* addDock(QMainWindow* window, const char* name, QWidget* contents, const char* contentsName)
    {
        auto* dock = new ZVDockWidget(window);
        dock->setObjectName(QString::fromLatin1(name));
        dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
        contents->setObjectName(QString::fromLatin1(contentsName));
        dock->setWidget(contents);
        window->addDockWidget(Qt::LeftDockWidgetArea, dock);
        return dock;
    }
};

} // namespace zvworkshop
