// Every window of the client on a 1366x768 laptop screen: a window that
// cannot shrink below the screen hides its buttons off the edge, and a
// dialog that opens larger than the screen does the same until the user
// finds a way to move it. Room is left for a 40 px task bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QLayout>
#include <functional>
#include <memory>

#include "dkgroupmanagementdlg.h"
#include "dkgroupselectdlg.h"
#include "dkgroupsortdlg.h"
#include "dkitemsortdlg.h"
#include "dkprogressbar.h"
#include "groupmanagementeditdlg.h"
#include "mainwindow.h"
#include "oeeplanshutsettingpage.h"
#include "oeesetplanworktimedlg.h"
#include "oeetablehidecolumndlg.h"
#include "oeeweekdayvaluedlg.h"
#include "userlogindlg.h"
#include "zvdatetimewidget.h"
#include "zvmacpermissionuseritempage.h"
#include "zvmacplandialog.h"
#include "zvpermissionpage.h"
#include "zvqueryexportselectdlg.h"
#include "zvstatisticpage.h"
#include "zvtimewidget.h"

namespace {

const QSize kLaptopRoom(1366, 768 - 40);

struct WindowCase
{
    const char* name;
    std::function<QWidget*()> make;
};

template <typename T>
WindowCase windowCase(const char* name)
{
    return {name, [] { return new T; }};
}

// The smallest size the window can be given: its own minimum where it set
// one, else what its layout needs.
QSize smallest(QWidget* window)
{
    const QSize own = window->minimumSize();
    const QSize hint = window->minimumSizeHint();
    return QSize(own.width() > 0 ? own.width() : hint.width(), own.height() > 0 ? own.height() : hint.height());
}

bool fits(const QSize& size)
{
    return size.width() <= kLaptopRoom.width() && size.height() <= kLaptopRoom.height();
}

} // namespace

TEST(ScreenFit, EveryWindowShrinksToALaptopScreenAndOpensInsideTheScreen)
{
    const WindowCase cases[] = {
        windowCase<MainWindow>("MainWindow"),
        windowCase<userLoginDlg>("userLoginDlg"),
        windowCase<ZVStatisticPage>("ZVStatisticPage"),
        windowCase<ZVPermissionPage>("ZVPermissionPage"),
        windowCase<DKGroupManagementDlg>("DKGroupManagementDlg"),
        windowCase<DKGroupSelectDlg>("DKGroupSelectDlg"),
        windowCase<DKGroupSortDlg>("DKGroupSortDlg"),
        windowCase<DKItemSortDlg>("DKItemSortDlg"),
        windowCase<GroupManagementEditDlg>("GroupManagementEditDlg"),
        windowCase<ZVMacPermissionUserItemPage>("ZVMacPermissionUserItemPage"),
        windowCase<OEEWeekdayValueDlg>("OEEWeekdayValueDlg"),
        windowCase<OEEPlanShutSettingPage>("OEEPlanShutSettingPage"),
        windowCase<OEESetPlanWorkTimeDlg>("OEESetPlanWorkTimeDlg"),
        windowCase<OEETableHideColumnDlg>("OEETableHideColumnDlg"),
        windowCase<ZVQueryExportSelectDlg>("ZVQueryExportSelectDlg"),
        windowCase<DKProgressBar>("DKProgressBar"),
        windowCase<ZVTimeWidget>("ZVTimeWidget"),
        windowCase<ZVDateTimeWidget>("ZVDateTimeWidget"),
        {"ZVMacPlanDialog", [] { return new ZVMacPlanDialog(QStringLiteral("2026-12-15")); }},
    };
    for (const WindowCase& c : cases) {
        std::unique_ptr<QWidget> window(c.make());
        if (window->layout())
            window->layout()->activate();
        const QSize least = smallest(window.get());
        EXPECT_TRUE(fits(least)) << c.name << " cannot shrink below " << least.width() << "x" << least.height();
        // Opened as the program opens it: no larger than a laptop screen,
        // or than the screen this runs on where that is larger (a window
        // may open larger there, as long as it shrinks to the laptop).
        window->show();
        QCoreApplication::processEvents();
        const QSize bound = kLaptopRoom.expandedTo(QGuiApplication::primaryScreen()->availableGeometry().size());
        const QSize opens = window->size();
        EXPECT_TRUE(opens.width() <= bound.width() && opens.height() <= bound.height())
            << c.name << " opens at " << opens.width() << "x" << opens.height();
        window->hide();
    }
}
