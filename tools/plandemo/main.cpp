// plandemo: the plan window fed by the LAN test peer, for trying the plan
// module as a user would.
//
//   plandemo [--host 127.0.0.1 --port N] [--user admin] [--lang 0|1|2]
//            [--live ms] [--scale] [--shots <folder>]
//
// The language follows the user's locale as DKManager's does (LANG,
// LC_ALL ...); --lang chooses one. Once the page shows, its title goes to
// standard output ("plandemo: showing <title>").
// Without --host a peer runs in this process with the seed file (or, with
// --scale, the large plan workshop). The password comes from
// $ZV_PLAN_PASSWORD or one line of standard input. --live pushes a work
// log of a few pieces on a machine with a plan today every ms
// milliseconds. --shots saves screenshots (both chart styles, the table's
// menu, both plan dialogs, the colour dialogs, a recoloured dock) into the
// folder and quits. The window keeps its dock
// colours and layout in planpagebgcolor.ini in the current directory.
#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QDockWidget>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QTableView>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

#include "lanpeer.h"
#include "lanpeerseed.h"
#include "planhost.h"
#include "planseams.h"
#include "qdealcenter.h"
#include "ui_zvcolorselectdlg.h"
#include "ui_zvsetplandlg.h"
#include "zv_crc.h"
#include "zv_platform_quit.h"
#include "zvdbsqlite.h"
#include "zvbasiccolorarea.h"
#include "zvcolorselectdlg.h"
#include "zvdocktitlebar.h"
#include "zvitemsetdlg.h"
#include "zvlanguage.h"
#include "zvhistogrampiewidget.h"
#include "zvplandialogs.h"
#include "zvplanmodule.h"
#include "zvplanmoduleprivate.h"
#include "zvplanpage.h"
#include "zvplantable.h"

namespace {

void save(const QPixmap& pixmap, const QString& dir, const char* name)
{
    const QString path = QDir(dir).filePath(QLatin1String(name));
    std::printf("%s %s\n", pixmap.save(path) ? "wrote" : "cannot write", qPrintable(path));
    // Line by line also into a pipe: whoever started the demo sees each
    // shot as it is taken.
    std::fflush(stdout);
}

QPixmap screen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0);
}

// Screenshots one step at a time, letting the window settle in between.
void takeShots(ZVPlanModule* module, const QString& dir)
{
    using namespace zvplan;
    ZVPlanPage* page = ZVPlanModulePrivate::pageOf(module);
    auto* steps = new QList<std::function<void()>>;
    *steps << [=] { page->planTable()->tableView()->selectRow(0); }
           << [=] { save(screen(), dir, "plan_pie.png"); }
           << [=] {
                  page->machineChart()->pieStyle = false;
                  page->fileChart()->pieStyle = false;
                  page->machineChart()->repaint();
                  page->fileChart()->repaint();
              }
           << [=] { save(screen(), dir, "plan_bars.png"); }
           << [=] {
                  QMenu* menu = page->buildDockMenu(page->dock("dockWidget_planTable"));
                  QDockWidget* dock = page->dock("dockWidget_planTable");
                  menu->popup(dock->mapToGlobal(QPoint(dock->width() - 260, 40)));
                  for (QAction* a : menu->actions())
                      if (a->menu() && a->text() == QStringLiteral("计划设置")) {
                          menu->setActiveAction(a);
                          a->menu()->popup(menu->mapToGlobal(QPoint(menu->width(), 40)));
                      }
                  QTimer::singleShot(600, [=] {
                      save(screen(), dir, "plan_menu.png");
                      menu->close();
                      menu->deleteLater();
                  });
              }
           << [] {}
           << [=] {
                  auto* add = new ZVSetPlanDlg;
                  QMap<QString, QString> names;
                  QDealCenter::instance()->getMacUuidNameMap(names);
                  add->setMacData(QDealCenter::instance()->getAllMacUuids(), names);
                  add->form()->lineEdit_fileName->setText(QStringLiteral("T5005.dst"));
                  add->form()->lineEdit_planCount->setText(QStringLiteral("120"));
                  add->form()->lineEdit_notifyNum->setText(QStringLiteral("80"));
                  add->machineBoxes().value(0)->click();
                  add->machineBoxes().value(2)->click();
                  if (QLineEdit* e = add->countField(QDealCenter::instance()->getAllMacUuids().value(0)))
                      e->setText(QStringLiteral("70"));
                  add->move(300, 200);
                  add->show();
                  auto* edit = new ZVEditPlanDlg;
                  edit->setPlanInfo(QStringLiteral("u"), QStringLiteral("A-01"), QStringLiteral("T1002.dst"), 100, 50);
                  edit->move(1000, 300);
                  edit->show();
                  QTimer::singleShot(600, [=] {
                      save(add->grab(), dir, "plan_dialog_new.png");
                      save(edit->grab(), dir, "plan_dialog_edit.png");
                      save(screen(), dir, "plan_dialogs.png");
                      delete add;
                      delete edit;
                  });
              }
           << [] {}
           << [=] {
                  // The colour dialog after a basic swatch and three custom
                  // colours; one showing a grey; the item colour dialog.
                  auto* pick = new ZVColorSelectDlg;
                  const Ui::ZVColorSelectDlg* ui = pick->form();
                  for (const char* hex : {"ff0080", "80ff", "f80"}) {
                      ui->lineEdit_colorHValue->setText(QLatin1String(hex));
                      QMetaObject::invokeMethod(pick, "on_lineEdit_colorHValue_textEdited",
                          Q_ARG(QString, QLatin1String(hex)));
                      ui->btnAddCustomColor->click();
                  }
                  pick->setColor(ZVBasicColorArea::paletteColor(2, 6));
                  pick->move(200, 150);
                  pick->show();
                  auto* grey = new ZVColorSelectDlg;
                  grey->setColor(QColor(128, 128, 128));
                  grey->move(1050, 150);
                  grey->show();
                  auto* items = new ZVItemSetDlg;
                  items->setItemColors({{QStringLiteral("A-01"), QColor(207, 42, 39)},
                      {QStringLiteral("B-02"), QColor(43, 120, 228)}, {QStringLiteral("C-03"), QColor(0, 158, 15)}});
                  items->move(600, 650);
                  items->show();
                  QTimer::singleShot(600, [=] {
                      save(pick->grab(), dir, "colour_dialog.png");
                      save(grey->grab(), dir, "colour_dialog_grey.png");
                      save(items->grab(), dir, "colour_items.png");
                      save(screen(), dir, "colour_dialogs.png");
                      delete pick;
                      delete grey;
                      delete items;
                  });
              }
           << [] {}
           << [=] {
                  // A recoloured dock (not saved: the shots leave the
                  // settings file alone).
                  page->dock("dockWidget_macPlan")->setBackgroundColor(QColor(255, 0, 132));
                  page->dock("dockWidget_totalPlanRate")->setBackgroundColor(QColor(0, 132, 255));
              }
           << [=] { save(screen(), dir, "plan_recoloured.png"); }
           << [] { QCoreApplication::quit(); };
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (!steps->isEmpty())
            steps->takeFirst()();
    });
    timer->start(1200);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    zvapi_init(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption hostOption(QStringLiteral("host"), QStringLiteral("Peer address (default: own peer)."),
        QStringLiteral("address"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Peer port."), QStringLiteral("port"));
    const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("Account."), QStringLiteral("name"),
        QStringLiteral("admin"));
    const QCommandLineOption langOption(QStringLiteral("lang"),
        QStringLiteral("0 chs, 1 cht, 2 en (default: from the locale, as DKManager)."), QStringLiteral("n"));
    const QCommandLineOption liveOption(QStringLiteral("live"), QStringLiteral("Push a work log every ms."),
        QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption scaleOption(QStringLiteral("scale"), QStringLiteral("The large plan workshop."));
    const QCommandLineOption shotsOption(QStringLiteral("shots"), QStringLiteral("Save screenshots and quit."),
        QStringLiteral("folder"));
    parser.addOptions({hostOption, portOption, userOption, langOption, liveOption, scaleOption, shotsOption});
    parser.process(app);

    const QString password = planHostPassword();
    ZVDBSqlite::instance();
    std::unique_ptr<LanPeerThread> peer;
    QString host = parser.value(hostOption);
    if (host.isEmpty()) {
        LanPeerSeed seed;
        QString error;
        if (!LanPeerSeed::load(LanPeerSeed::defaultPath(), &seed, &error)) {
            std::fprintf(stderr, "seed: %s\n", qPrintable(error));
            return 1;
        }
        if (parser.isSet(scaleOption))
            seed = LanPeerSeed::planScale(seed);
        peer = std::make_unique<LanPeerThread>(seed);
        if (!peer->peer()->listen(0)) {
            std::fprintf(stderr, "peer: %s\n", qPrintable(peer->peer()->errorString()));
            return 1;
        }
        host = QStringLiteral("127.0.0.1");
        qputenv("ZV_LAN_PORT", QByteArray::number(peer->peer()->port()));
    } else if (parser.isSet(portOption)) {
        qputenv("ZV_LAN_PORT", parser.value(portOption).toLatin1());
    }

    auto* module = new ZVPlanModule;
    PlanHost planHost(module);
    planHost.setProgramPath(QDir::currentPath());
    module->retranslateUi(parser.isSet(langOption) ? parser.value(langOption).toInt()
                                                   : zvLanguageForLocale(QLocale()));
    QObject::connect(&planHost, &PlanHost::loggedIn, [&](bool ok) {
        if (!ok) {
            std::fprintf(stderr, "login failed\n");
            QCoreApplication::exit(1);
        }
    });
    bool first = true;
    QObject::connect(&planHost, &PlanHost::initLoaded, [&] {
        if (!first)
            return;
        first = false;
        // Without a window manager (Xvfb) "maximised" does not fill the
        // screen; give the window the screen's size.
        if (QWidget* w = zvplan::ZVPlanModulePrivate::pageOf(module)) {
            w->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
            std::printf("plandemo: showing %s\n", w->windowTitle().toUtf8().constData());
            std::fflush(stdout);
        }
        if (parser.isSet(shotsOption))
            takeShots(module, parser.value(shotsOption));
    });
    const int live = parser.value(liveOption).toInt();
    if (live > 0 && peer) {
        auto* timer = new QTimer(&app);
        QObject::connect(timer, &QTimer::timeout, [&] {
            static int n = 0;
            const LanPeerSeed data = peer->peer()->data();
            // The peer's plan days are in ASCII digits whatever the locale.
            const QString today = QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy-MM-dd"));
            QList<LanPeerPlan> plans;
            for (const LanPeerPlan& p : data.plans)
                if (p.date == today)
                    plans << p;
            if (!plans.isEmpty()) {
                const LanPeerPlan& p = plans.at(n++ % plans.size());
                peer->peer()->pushWorkLog(p.uuid, p.fileName, 1 + n % 3);
            }
        });
        timer->start(live);
    }
    // A logout, shutdown or Ctrl+C ends the demo as closing its window
    // does: the page hides, which writes its layout, then the loop ends.
    const int quitRequests = zvplatform::catchQuitRequests();
    if (quitRequests >= 0) {
        auto* notifier = new QSocketNotifier(quitRequests, QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, [] {
            if (zvplatform::takeQuitRequest() == 0)
                return;
            QApplication::closeAllWindows();
            QCoreApplication::quit();
        });
    }
    planHost.login(host, parser.value(userOption), password);
    const int code = app.exec();
    delete module;
    QDealCenter::instance()->shutdown();
    return zvplatform::quitExitCode(code);
}
