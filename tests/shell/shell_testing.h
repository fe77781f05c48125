// Helpers of the shell tests: a modal seam that answers every box at once
// and records it, a test peer on a free port, and the steps of logging in
// through the real dialog.
#ifndef SHELL_TESTING_H
#define SHELL_TESTING_H

#include <gtest/gtest.h>

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "dkmodalseam.h"
#include "zvprogressbar.h"
#include "peer_fixture.h"

class MainWindow;
class QWidget;

namespace shelltest {

// Answers message boxes with their first button and the busy indicator
// with `busyResult` (1: it was stopped, the login goes on; 0: the user
// closed it), without a nested event loop.
class RecordingSeam : public DKModalSeam
{
public:
    struct Box {
        QString title;
        QString text;
        QStringList buttons;
    };

    RecordingSeam() { DKModalSeam::install(this); }
    ~RecordingSeam() override { DKModalSeam::install(nullptr); }

    int messageBox(const QString& title, const QString& text, const QStringList& buttons, QWidget*,
                   QMessageBox::Icon) override
    {
        boxes.append(Box{title, text, buttons});
        return 0;
    }
    int runBusy(QDialog* dialog) override
    {
        ++busyRuns;
        auto* bar = qobject_cast<ZVProgressBar*>(dialog);
        busyClosable = bar && bar->isClosable();
        return busyResult;
    }
    int runProgress(QDialog*) override
    {
        ++progressRuns;
        return 1;
    }
    QStringList openFileNames(QWidget*, const QString&, const QString&, const QString&) override
    {
        ++fileChoosers;
        return QStringList();
    }

    // The texts of the boxes shown so far.
    QStringList texts() const;
    int count(const QString& text) const { return texts().count(text); }

    QList<Box> boxes;
    int busyRuns = 0;
    int busyResult = 1;
    // Whether the last busy indicator could be closed by the user.
    bool busyClosable = false;
    int progressRuns = 0;
    int fileChoosers = 0;
};

// A recording seam that answers a folder chooser with `folder` at once.
class FolderSeam : public RecordingSeam
{
public:
    QString existingDirectory(QWidget*, const QString&, const QString&) override { return folder; }
    QString folder;
};

bool waitUntil(const std::function<bool()>& pred, int ms = 5000);

// Stores the settings a login saves, before the window reads them.
void storeLogin(const QString& user, const QString& password, bool remember, bool autoLogin,
                const QString& ip = QStringLiteral("127.0.0.1"));

// Forgets the stored login when it ends.
struct StoredLoginForgotten {
    StoredLoginForgotten() = default;
    StoredLoginForgotten(const StoredLoginForgotten&) = delete;
    StoredLoginForgotten& operator=(const StoredLoginForgotten&) = delete;
    ~StoredLoginForgotten() { storeLogin(QString(), QString(), false, false, QString()); }
};

// The login row of the settings file as the next start reads it: server
// address, user, password; empty when there is none. Callers wait for the
// store's thread first where a save may still be queued.
QStringList storedLogin();

// Starts the peer program as run.sh does, on a free port named on its
// first line, with `extra` arguments after it, and returns that line;
// empty when it did not start.
QString startPeerChild(QProcess& peer, const QStringList& extra = {});

// Types the three fields of the window's login dialog and clicks 登录.
void typeAndLogin(MainWindow& window, const QString& user, const QString& password,
                  const QString& ip = QStringLiteral("127.0.0.1"));
// The same, then waits for the work area with its machines.
::testing::AssertionResult loginAndWait(MainWindow& window, const QString& user, const QString& password,
                                        int machines = 20);

// The peer's seed with a work file "/Work/BIG.xsd" of `bytes` on A-01,
// for fetches a paced peer keeps under way.
LanPeerSeed seedWithBigFile(int bytes);

// 文件管理 on a machine of the tree: waits until its files are listed and
// selects the row of `file` (a name without its extension, as listed).
::testing::AssertionResult selectMachineFile(MainWindow& window, const QString& uuid, const QString& machine,
                                             const QString& file);

// Machine rows and group texts of the work area's tree, in tree order.
QStringList treeTexts(MainWindow& window);
int treeMachineCount(MainWindow& window);

// The first top-level window of the class that is not among `leftBefore`.
// A module's windows stay when the module goes (they are not its to
// delete), so a test sharing its process with an earlier one passes the
// windows that were there before it started.
QWidget* topLevelOf(const char* className, const QList<QWidget*>& leftBefore);
// The top-level windows shown now: what a test passes as `leftBefore`.
QList<QWidget*> visibleTopLevels();

// Where screenshots go (ZV_SHELL_SCREENSHOTS), or empty for none.
QString screenshotDir();
void saveScreenshot(QWidget* widget, const QString& name);
// The whole screen, for what stands over other windows (pop-ups, dialogs).
void saveScreen(const QString& name);

} // namespace shelltest

#endif
