// Screenshots of the installer for review, under Xvfb:
//   zv_installer_shots --grab FILE           grabs the whole screen (any program's windows)
//   zv_installer_shots --walk FOLDER OUTDIR [LANGUAGE]
//                                            runs the installer's windows from the installer
//                                            folder FOLDER through every phase, saving a PNG each;
//                                            LANGUAGE (0 simplified, 1 traditional, 2 English;
//                                            0 by default) is used after the language shots
// The walk uses the real windows and a real install into ~/.local/opt; it
// answers the message boxes itself after grabbing them.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <functional>

#include "dkwidget.h"
#include "mainwindow.h"
#include "zvinstallnames.h"
#include "zvoptionwidget.h"
#include "zvprogressbar.h"
#include "zvtopanimation.h"

namespace {

QString outDir;

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(5);
    }
}

bool waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        settle(20);
    }
    return true;
}

void grab(const QString& name)
{
    settle(300);
    const QString file = outDir + "/" + name + ".png";
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    qInfo("saved %s", qPrintable(file));
}

// Grabs the next modal box when it shows, then answers it with the button
// whose role is `role` (or the first one).
void grabNextBox(const QString& name, QMessageBox::ButtonRole role)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        timer->stop();
        timer->deleteLater();
        QTimer::singleShot(400, box, [=] {
            QGuiApplication::primaryScreen()->grabWindow(0).save(outDir + "/" + name + ".png");
            qInfo("saved %s", qPrintable(name));
            QAbstractButton* pick = box->buttons().value(0);
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == role)
                    pick = b;
            pick->click();
        });
    });
    timer->start(50);
}

int walk(const QString& folder, int language)
{
    zvinstall::setApplicationFolder(folder);
    auto* splash = new ZVTopAnimation;
    splash->setGeometry(ZVTopAnimation::placement(QGuiApplication::primaryScreen()->geometry()));
    MainWindow* window = nullptr;
    QObject::connect(splash, &ZVTopAnimation::sHandedOver, [&](MainWindow* w) { window = w; });
    splash->show();
    settle(600);
    grab("01-splash");
    if (!waitUntil([&] { return window != nullptr; }, 60000))
        return 1;
    window->move(560, 240);
    settle(900); // the language is applied 500 ms after the window opens
    ZVOptionWidget* options = window->optionWidget();
    // The uninstaller an install leaves is the installer of the folder, as
    // when the folder's own program runs (this tool is not that program).
    if (QFileInfo::exists(folder + "/ZVPackageUi"))
        options->setUninstallerSource(folder + "/ZVPackageUi");
    auto* combo = options->findChild<QComboBox*>("comboBox");
    grab("02-options-chs");
    combo->setCurrentIndex(1);
    grab("03-options-cht");
    combo->setCurrentIndex(2);
    grab("04-options-en");
    combo->setCurrentIndex(language);

    // Bad folder name, then a damaged package: each answered by its message.
    auto* edit = options->findChild<QLineEdit*>("lineEdit");
    const QString target = edit->text();
    edit->setText("/");
    grabNextBox("09-bad-folder-message", QMessageBox::AcceptRole);
    options->findChild<QPushButton*>("btn_install")->click();
    options->agreementPage()->on_btn_accept_clicked();
    settle(800);
    edit->setText(target);
    const QString package = options->packagePath();
    QFile::copy(package, package + ".good");
    {
        QFile f(package);
        f.open(QIODevice::ReadWrite);
        f.resize(f.size() / 2);
    }
    grabNextBox("10-damaged-package-message", QMessageBox::AcceptRole);
    options->findChild<QPushButton*>("btn_install")->click();
    options->agreementPage()->on_btn_accept_clicked();
    waitUntil([&] { return !options->isInstalling(); }, 10000);
    settle(800);
    QFile::remove(package);
    QFile::rename(package + ".good", package);

    // The agreement: counting, then ready.
    options->findChild<QPushButton*>("btn_install")->click();
    settle(1300);
    grab("05-licence-counting");
    waitUntil([&] { return options->agreementPage()->acceptButton()->isEnabled(); }, 8000);
    grab("06-licence-ready");

    // The close question (refused), over the options.
    options->agreementPage()->hide();
    grabNextBox("08-close-question", QMessageBox::RejectRole);
    QMetaObject::invokeMethod(window, "on_btn_close_clicked");
    settle(800);

    // Copying part-way: the copying phase at 4 of 10 entries.
    options->agreementPage()->show();
    emit options->sBeginInstall(true);
    emit options->sExtracFileMaxValue(10);
    for (int i = 0; i < 4; ++i)
        emit options->sExtracFile();
    options->agreementPage()->hide();
    grab("07-copying");
    emit options->sBeginInstall(false);

    // The real install; the program is started and the window stays for the shot.
    options->setQuitDelay(4000);
    bool finished = false;
    QObject::connect(options, &ZVOptionWidget::sFinishReport, [&](const QStringList& failures) {
        finished = true;
        if (!failures.isEmpty())
            qWarning("finishing failures: %s", qPrintable(failures.join("; ")));
    });
    options->findChild<QPushButton*>("btn_install")->click();
    options->agreementPage()->on_btn_accept_clicked();
    if (!waitUntil([&] { return finished; }, 30000))
        return 2;
    grab("11-finished");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(zvinstaller);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == "--grab") {
        settle(200);
        return QGuiApplication::primaryScreen()->grabWindow(0).save(args.at(2)) ? 0 : 1;
    }
    if ((args.size() == 4 || args.size() == 5) && args.at(1) == "--walk") {
        outDir = args.at(3);
        QDir().mkpath(outDir);
        return walk(args.at(2), args.size() == 5 ? args.at(4).toInt() : 0);
    }
    qWarning("usage: zv_installer_shots --grab FILE | --walk FOLDER OUTDIR [LANGUAGE]");
    return 2;
}
