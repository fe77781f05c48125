// The OEE pages as a user reaches them: the OEE button of the work area,
// then the module's entries for the table, the settings, the planned stops
// and the working time, against the test peer's seed on Monday 2024-05-06.
// With ZV_SHELL_SCREENSHOTS set, each page is saved as a picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "mainwindow.h"
#include "oeeplanshutsettingpage.h"
#include "oeeplanworktimesettingpage.h"
#include "oeetableviewmodel.h"
#include "oeetablewidget.h"
#include "shell_testing.h"
#include "zvdatetimeedit.h"
#include "zvlotshowmodule.h"
#include "zvoeemodule.h"
#include "zvoeewidgetmodule.h"

using namespace shelltest;

namespace {

class DialogSeam : public RecordingSeam
{
public:
    std::function<int(QDialog*)> onDialog = [](QDialog*) { return 0; };
    int runDialog(QDialog* dialog) override { return onDialog(dialog); }
};

// A dialog as the user sees it: shown, laid out, saved, then closed.
int shoot(QDialog* dialog, const QString& name)
{
    dialog->show();
    saveScreenshot(dialog, name);
    dialog->hide();
    return QDialog::Rejected;
}

} // namespace

TEST(OeePages, ReachableFromTheOeeButtonWithTheSeed)
{
    DialogSeam seam;
    peertest::PeerOnFreePort peer;
    ASSERT_TRUE(peer.start());
    MainWindow window;
    ASSERT_TRUE(loginAndWait(window, QStringLiteral("admin"), QStringLiteral("Adm1n-peer")));
    QTest::mouseClick(window.workArea()->button(QStringLiteral("toolBtn_oee")), Qt::LeftButton);
    ZVOEEWidgetModule* adapter = window.workArea()->oeeModule();
    ASSERT_TRUE(adapter->module());
    EXPECT_TRUE(adapter->isEditable()); // a super administrator
    ASSERT_TRUE(waitUntil([&] { return adapter->settings()->planOutShutItems.size() == 4; }));
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && QByteArray(top->metaObject()->className()).startsWith("zvoee::")) {
            top->setGeometry(top->screen()->geometry());
            saveScreenshot(top, QStringLiteral("oee-module"));
        }
    }

    // The table of Monday, in both detail modes.
    ZVOEEWidgetModule::oeeTablePageShowCB(adapter);
    OEETableWidget* table = adapter->table();
    ASSERT_TRUE(table);
    ASSERT_TRUE(waitUntil([&] { return table->model()->rowCount() == 20; }));
    table->findChild<ZVDateTimeEdit*>("widget_date")->setDate(QDate(2024, 5, 6));
    ASSERT_TRUE(waitUntil([&] {
        return table->model()->rowCount() == 20
            && table->model()->data(table->model()->index(0, 2)).toString() == "575";
    }));
    table->resize(1294, 600);
    saveScreenshot(table, QStringLiteral("oee-table"));
    table->findChild<QCheckBox*>("checkBox_planshut")->click();
    table->findChild<QCheckBox*>("checkBox_planoutshut")->click();
    table->findChild<QPushButton*>("btn_oeefunctionshow")->click();
    EXPECT_EQ(table->model()->columnCount(), 15);
    saveScreenshot(table, QStringLiteral("oee-table-detail"));
    int dialogs = 0;
    seam.onDialog = [&](QDialog* d) {
        ++dialogs;
        return shoot(d, QStringLiteral("oee-hide-columns"));
    };
    table->findChild<QPushButton*>("btn_hideColumn")->click();
    EXPECT_EQ(dialogs, 1);

    // The unplanned-stop names and the quality rate.
    ZVOEEWidgetModule::oeeSettingPageShowCB(adapter);
    EXPECT_TRUE(adapter->settings()->isVisible());
    EXPECT_EQ(adapter->settings()->nameEdit(1)->text(), "换线调试");
    saveScreenshot(adapter->settings(), QStringLiteral("oee-settings"));

    // The planned stops of the node in force on Monday, and the edit dialog
    // of the one limited to machines.
    ZVOEEWidgetModule::oeePlanShutSettingPageShowCB(adapter);
    OEEPlanShutSettingPage* plan = OEEPlanShutSettingPage::instance();
    EXPECT_TRUE(plan->isVisible());
    EXPECT_TRUE(plan->isEditable());
    plan->dateField()->setDate(QDate(2024, 5, 6));
    ASSERT_TRUE(waitUntil([&] { return plan->model()->rowCount() == 2; }));
    saveScreenshot(plan, QStringLiteral("oee-planned-stops"));
    plan->view()->selectRow(1);
    seam.onDialog = [&](QDialog* d) {
        ++dialogs;
        return shoot(d, QStringLiteral("oee-planned-stop-dialog"));
    };
    plan->findChild<QPushButton*>("btn_editPlanShut")->click();
    EXPECT_EQ(dialogs, 2);

    // The working time in force on Monday.
    ZVOEEWidgetModule::oeePlanWorkTimeSettingPageShowCB(adapter);
    OEEPlanWorkTimeSettingPage* work = OEEPlanWorkTimeSettingPage::instance();
    EXPECT_TRUE(work->isVisible());
    work->dateField()->setDate(QDate(2024, 5, 6));
    EXPECT_EQ(work->label("label_%1_interval", 0)->text(), "09:30(570)");
    saveScreenshot(work, QStringLiteral("oee-work-time"));
    seam.onDialog = [&](QDialog* d) {
        ++dialogs;
        return shoot(d, QStringLiteral("oee-work-time-dialog"));
    };
    work->findChild<QPushButton*>("btn_modify")->click();
    EXPECT_EQ(dialogs, 3);

    for (QWidget* w : {static_cast<QWidget*>(table), static_cast<QWidget*>(adapter->settings()),
                       static_cast<QWidget*>(plan), static_cast<QWidget*>(work)})
        w->hide();
}
