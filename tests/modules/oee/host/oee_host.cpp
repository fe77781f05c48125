// A small host for the OEE dashboard against the LAN test peer, for looking
// at it as a user would: the peer runs in this process with its seed, the
// dispatcher logs in, and the host plays the client's OEE adapter (creates
// the module, registers its callbacks, forwards the answers).
//
//   oee_host [--today yyyy-MM-dd] [--lang en] [--shots <folder>]
//
// --today sets the dashboard's "today" (the seed's days are fixed dates).
// --lang en shows the dashboard in English (the client's translations).
// --shots saves screenshots of the live dashboard, a dock in history mode,
// the menu, both dialogs and full screen into the folder, then quits.
#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QMenu>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

#include "lanpeer.h"
#include "lanpeerseed.h"
#include "oeeclock.h"
#include "oeedialogs.h"
#include "qdealcenter.h"
#include "zv_crc.h"
#include "zvcustommenu.h"
#include "zvdbsqlite.h"
#include "zvoeedateperioddlg.h"
#include "zvoeefontsizesettingpage.h"
#include "zvoeemainpage.h"
#include "zvoeemodule.h"
#include "zvoeepage.h"

namespace {

QDateTime g_now;
QDateTime hostNow()
{
    return QDateTime(g_now.date(), QTime::currentTime());
}

QDealCenter* dealer()
{
    return QDealCenter::instance();
}

void queryCB(const QDate& begin, const QDate& end, int type)
{
    std::printf("query %s %s %d\n", qPrintable(begin.toString(Qt::ISODate)), qPrintable(end.toString(Qt::ISODate)), type);
    QMetaObject::invokeMethod(dealer(), "queryDateOEEData", Qt::QueuedConnection, Q_ARG(QString, QString()),
        Q_ARG(QDate, begin), Q_ARG(QDate, end), Q_ARG(int, type));
}

void saveCB(const QString& key, const QString& attr)
{
    std::printf("save %s=%s\n", qPrintable(key), qPrintable(attr));
    QMetaObject::invokeMethod(dealer(), "saveKeyAttr", Qt::QueuedConnection, Q_ARG(QString, key), Q_ARG(QString, attr));
}

void pageCB(void*)
{
    std::printf("page requested\n");
}

zvoee::ZVOEEPage* windowOf()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<zvoee::ZVOEEPage*>(w))
            return p;
    return nullptr;
}

void save(const QPixmap& pixmap, const QString& dir, const char* name)
{
    const QString path = QDir(dir).filePath(QLatin1String(name));
    std::printf("%s %s\n", pixmap.save(path) ? "wrote" : "cannot write", qPrintable(path));
}

QPixmap screen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0);
}

// Runs the screenshots one step at a time, letting the window settle.
void takeShots(const QString& dir)
{
    using namespace zvoee;
    ZVOEEPage* window = windowOf();
    ZVOEEMainPage* page = window->mainPage();
    auto* steps = new QList<std::function<void()>>;
    *steps << [=] { save(screen(), dir, "oee_live.png"); }
           << [=] {
                  // The table dock in history mode, answered by the peer.
                  setOeeDialogRunner([](QDialog& d) {
                      if (auto* p = qobject_cast<ZVOEEDatePeriodDlg*>(&d)) {
                          p->setEndDate(QDate(2024, 5, 7));
                          p->setBeginDate(QDate(2024, 5, 6));
                      }
                      return int(QDialog::Accepted);
                  });
                  for (const char* dock : {"设备数据", "设备状态时间分布", "非计划停机时间分布"}) {
                      ZVCustomMenu menu(page);
                      const auto actions = page->buildContextMenu(&menu);
                      for (QAction* a : menu.actions())
                          if (a->menu() && a->text() == QString::fromUtf8(dock))
                              for (QAction* s : a->menu()->actions())
                                  if (s->text() == QStringLiteral("历史数据"))
                                      actions.value(s)();
                  }
                  setOeeDialogRunner({});
              }
           << [=] { save(screen(), dir, "oee_history.png"); }
           << [=] {
                  auto* menu = new ZVCustomMenu(page);
                  page->buildContextMenu(menu);
                  menu->popup(QPoint(700, 400));
                  QTimer::singleShot(400, [=] {
                      save(screen(), dir, "oee_menu.png");
                      // Without a compositor the translucent band shows
                      // black on screen; the widget itself carries the shadow.
                      QPixmap shot(menu->size());
                      shot.fill(QColor(30, 55, 155));
                      {
                          QPainter p(&shot);
                          p.drawPixmap(0, 0, menu->grab());
                      }
                      save(shot, dir, "oee_menu_shadow.png");
                      menu->close();
                      menu->deleteLater();
                  });
              }
           << [] {}
           << [=] {
                  auto* size = new ZVOEEFontSizeSettingPage;
                  size->setWindowTitle(QStringLiteral("表头文字大小"));
                  size->setValue(12);
                  size->show();
                  auto* period = new ZVOEEDatePeriodDlg;
                  period->move(900, 300);
                  period->show();
                  // "确定" on an empty field: refused, the old size back.
                  auto* refused = new ZVOEEFontSizeSettingPage;
                  refused->setWindowTitle(QStringLiteral("表头文字大小"));
                  refused->setMinimum(6);
                  refused->setValue(12);
                  refused->move(300, 600);
                  refused->show();
                  refused->lineEdit()->clear();
                  refused->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
                  QTimer::singleShot(400, [=] {
                      save(refused->grab(), dir, "oee_dialog_size_refused.png");
                      delete refused;
                      save(size->grab(), dir, "oee_dialog_size.png");
                      save(period->grab(), dir, "oee_dialog_period.png");
                      save(screen(), dir, "oee_dialogs.png");
                      delete size;
                      delete period;
                  });
              }
           << [] {}
           << [=] { window->toggleFullScreen(); }
           << [=] { save(screen(), dir, "oee_fullscreen.png"); }
           << [] { QCoreApplication::quit(); };
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (steps->isEmpty())
            return;
        steps->takeFirst()();
    });
    timer->start(1500);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    zvapi_init(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption today(QStringLiteral("today"), QStringLiteral("The dashboard's today."), QStringLiteral("date"),
        QStringLiteral("2024-05-06"));
    QCommandLineOption shots(QStringLiteral("shots"), QStringLiteral("Save screenshots and quit."), QStringLiteral("folder"));
    QCommandLineOption lang(QStringLiteral("lang"), QStringLiteral("Language: zh (default) or en."), QStringLiteral("code"),
        QStringLiteral("zh"));
    parser.addOptions({today, shots, lang});
    parser.process(app);
    QTranslator english;
#ifdef ZV_OEE_LANGRC
    if (parser.value(lang) == QLatin1String("en")) {
        if (!english.load(QStringLiteral("en.qm"), QStringLiteral(ZV_OEE_LANGRC)))
            std::fprintf(stderr, "no en.qm in %s\n", ZV_OEE_LANGRC);
        QCoreApplication::installTranslator(&english);
    }
#endif
    g_now = QDateTime(QDate::fromString(parser.value(today), Qt::ISODate), QTime(10, 0));
    if (!g_now.date().isValid()) {
        std::fprintf(stderr, "bad --today\n");
        return 2;
    }
    zvoee::setOeeClock(&hostNow);

    LanPeerSeed seed;
    QString error;
    if (!LanPeerSeed::load(LanPeerSeed::defaultPath(), &seed, &error)) {
        std::fprintf(stderr, "seed: %s\n", qPrintable(error));
        return 1;
    }
    ZVDBSqlite::instance();
    LanPeerThread peer(seed);
    if (!peer.peer()->listen(0)) {
        std::fprintf(stderr, "peer: %s\n", qPrintable(peer.peer()->errorString()));
        return 1;
    }
    qputenv("ZV_LAN_PORT", QByteArray::number(peer.peer()->port()));

    ZVOEEModule* module = nullptr;
    QObject::connect(dealer(), &QDealCenter::sLoginResult, &app, [&](bool ok) {
        if (!ok || module) {
            std::fprintf(stderr, "login %s\n", ok ? "again" : "failed");
            return;
        }
        // As the client's adapter does on its first show.
        module = new ZVOEEModule;
        module->setData(&app);
        module->setOEEPlanShutSettingPageShowCB(&pageCB);
        module->setOEEPlanWorkTimeSettingPageShowCB(&pageCB);
        module->setOEESettingPageShowCB(&pageCB);
        module->setOEETablePageShowCB(&pageCB);
        module->setQueryDateOEEDataCB(&queryCB);
        module->setOEEDataSaveCB(&saveCB);
        QObject::connect(dealer(), &QDealCenter::sInitOEEUI, module,
            [module](const QStringList& names, const QVariantList& values) {
                module->updatePlanOutStopItems(names);
                module->initDataSave(values);
            });
        QObject::connect(dealer(), &QDealCenter::sQueryDateOEEDataResult, module,
            [module](int type, const QVariantList& rows, const QVariantList& cur, const QVariantList& his) {
                std::printf("answer %d: %d rows\n", type, int(rows.size()));
                module->queryDateOEEDataResult(type, rows, cur, his);
            });
        // Pushed inputs mark the figures stale, as the client's adapter does.
        QObject::connect(dealer(), &QDealCenter::sUpdateProcess, module, [module] { module->updateData(); });
        QMetaObject::invokeMethod(dealer(), "initOEEUI2", Qt::QueuedConnection);
        queryCB(g_now.date(), g_now.date(), 5);
        module->show();
        // Without a window manager (Xvfb) "maximised" does not fill the
        // screen; give the window the screen's size.
        if (zvoee::ZVOEEPage* w = windowOf())
            w->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        if (parser.isSet(shots))
            takeShots(parser.value(shots));
    });
    QMetaObject::invokeMethod(dealer(), "login", Qt::QueuedConnection, Q_ARG(QString, QStringLiteral("127.0.0.1")),
        Q_ARG(QString, QStringLiteral("admin")), Q_ARG(QString, QStringLiteral("Adm1n-peer")));
    return app.exec();
}
