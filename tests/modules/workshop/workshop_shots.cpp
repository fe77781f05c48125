// Screenshots of the workshop dashboard for looking at it: a day of plan
// orders with the clock pinned at 13:00, the dashboard menu, and full
// screen. Runs on a real display (Xvfb at 1920x1080):
//   workshop_shots <output folder> [en]
// "en" shows it in English (the client's translations).
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QElapsedTimer>
#include <QTimer>
#include <QTranslator>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>

#include "workshop_testing.h"
#include "workshopseams.h"
#include "zvnotifymanager.h"
#include "zvplandatadlg.h"
#include "zvplandatadlg_form.h"
#include "zvtableviewplanpage.h"
#include "zvtableviewplanpage_form.h"
#include "zvworkshopmanagemainpage.h"
#include "zvworkshopmanagepage.h"

using namespace zvworkshop;
using namespace workshoptest;

namespace {

void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Without a window manager (a bare Xvfb) maximized and full screen change
// nothing; the window then takes the whole screen by hand.
void fillScreen(QWidget& window)
{
    settle();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (window.geometry() != screen)
        window.setGeometry(screen);
}

bool shoot(const QDir& out, const char* name)
{
    settle();
    return QGuiApplication::primaryScreen()->grabWindow(0).save(out.filePath(QString::fromLatin1(name)));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3)
        return 2;
    QTranslator english;
    const bool startInEnglish = argc == 3 && QByteArray(argv[2]) == "en";
#ifdef ZV_WORKSHOP_LANGRC
    if (!english.load(QStringLiteral("en.qm"), QStringLiteral(ZV_WORKSHOP_LANGRC)))
        return 2;
    if (startInEnglish)
        QCoreApplication::installTranslator(&english);
#endif
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    PinnedClock clock(at("2024-05-07 13:00:00"));

    ZVWorkshopManagePage window;
    loadShotDay(window);
    window.showMaximized();
    fillScreen(window);
    bool ok = shoot(out, "dashboard.png");

    // The menu, opened by a right click on the time-line dock.
    ZVWorkshopManageMainPage::setMenuRunner([&](QMenu* menu, const QPoint& at) -> QAction* {
        menu->popup(at);
        ok = shoot(out, "menu.png") && ok;
        menu->hide();
        return nullptr;
    });
    const QPoint local(300, 300);
    QWidget* dock = window.mainPage()->findChild<QWidget*>(QStringLiteral("dockWidget_datePlanProgress"));
    QContextMenuEvent event(QContextMenuEvent::Mouse, local, dock->mapToGlobal(local));
    QCoreApplication::sendEvent(dock, &event);

    window.toggleFullScreen();
    fillScreen(window);
    ok = shoot(out, "fullscreen.png") && ok;
    ZVWorkshopManageMainPage::setMenuRunner([&](QMenu* menu, const QPoint& at) -> QAction* {
        menu->popup(at);
        ok = shoot(out, "fullscreen_menu.png") && ok;
        menu->hide();
        return nullptr;
    });
    QCoreApplication::sendEvent(dock, &event);
    window.toggleFullScreen();
    fillScreen(window);
    ok = shoot(out, "back.png") && ok;

    // The plan-order page in two groupings, over the dashboard.
    ZVTableViewPlanPage* page = window.mainPage()->planPage();
    page->setGeometry(200, 150, 1100, 600);
    page->show();
    ok = shoot(out, "planpage_231.png") && ok;
    page->setData({macRow("m01", "A-01", 2), macRow("m03", "A-03", 1), macRow("m04", "A-04", 0),
                   macRow("m05", "A-05", 3), macRow("m11", "C-01", 2), macRow("m15", "D-01", 2)},
                  window.mainPage()->planDatas(), false, 1, 1);
    page->form()->checkBox_file->setChecked(false);
    page->form()->checkBox_mac->setChecked(false);
    page->updateTableColumnHeader();
    ok = shoot(out, "planpage_plan.png") && ok;
    page->setData({macRow("m01", "A-01", 2)}, window.mainPage()->planDatas(), false, 123, 1);

    // Both dialogs and the delete question, shown as the page opens them.
    setDialogRunner([&](QDialog* d) {
        auto* dlg = static_cast<ZVPlanDataDlg*>(d);
        if (dlg->windowTitle() == QStringLiteral("新增订单")) {
            dlg->form()->lineEdit_planName->setText(QStringLiteral("新订单"));
            dlg->form()->lineEdit_fileName->setText(QStringLiteral("T3001.dst"));
            dlg->form()->lineEdit_planCount->setText(QStringLiteral("100"));
            dlg->machineBoxes().at(0)->click();
            dlg->countRows().at(0).second->setText(QStringLiteral("120"));
        }
        dlg->move(400, 200);
        dlg->show();
        ok = shoot(out, dlg->windowTitle() == QStringLiteral("新增订单") ? "dialog_add.png" : "dialog_edit.png") && ok;
        dlg->hide();
        return int(QDialog::Rejected);
    });
    page->form()->btnAdd->click();
    page->form()->tableView->selectRow(0);
    page->form()->btnEdit->click();
    setMessageBoxRunner([&](const QString& title, const QString& content, const QString& b1, const QString& b2) {
        QMessageBox box;
        box.setWindowTitle(title);
        box.setTextFormat(Qt::PlainText);
        box.setText(content);
        box.addButton(b1, QMessageBox::ActionRole);
        box.addButton(b2, QMessageBox::ActionRole);
        box.show();
        box.move(600, 400);
        ok = shoot(out, "delete_question.png") && ok;
        return false;
    });
    page->form()->btnDel->click();
    page->hide();

    // Five toasts and the count bubble over the dashboard.
    for (int i = 1; i <= 8; ++i)
        zvnotify::ZVNotifyManager::instance()->notify(QStringLiteral("2024-05-07"),
                                                      QStringLiteral("计划订单：今日订单%1(85/100)85.00%").arg(i));
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 800)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ok = shoot(out, "toasts.png") && ok;
    zvnotify::ZVNotifyManager::instance()->dismissAll();

    // The other language, switched to with the dashboard and its order page
    // open (grouped by machine, then order).
    page->applyOrderCode(31);
    page->updateTableColumnHeader();
    page->show();
    if (startInEnglish)
        QCoreApplication::removeTranslator(&english);
    else
        QCoreApplication::installTranslator(&english);
    ok = shoot(out, "switched.png") && ok;
    return ok ? 0 : 1;
}
