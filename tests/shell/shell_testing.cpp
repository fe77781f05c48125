/*
 * Drives the real client from a test: it stores a login, starts a peer process, fills in the login
 * dialog and reads the machine tree back. Steps that depend on the peer or the window poll through
 * waitUntil, which keeps the event loop running so that replies can arrive meanwhile. loginAndWait
 * chains the login steps and ends by comparing treeMachineCount, which shares its recursive walk
 * with treeTexts, with the number expected. The stored login is written through the settings
 * store's object but read back over a separate SQLite connection. Pictures are saved only when the
 * environment names a folder.
 */
#include "shell_testing.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "dkfiledockpage.h"
#include "dkfiledockpageform.h"
#include "dktreeitemmodel.h"
#include "dktreesubitemdelegate.h"
#include "mainwindow.h"
#include "qdealcenter.h"
#include "zvcustomtreeview.h"
#include "zvdbsqlite.h"
#include "zvlotshowmodule.h"

namespace shelltest {

// Rebuilt from boxes on each call, in the order shown and with repeats kept, so count() can tell
// how often a text appeared. count() matches whole texts, not parts of them.
QStringList RecordingSeam::texts() const
{
    QStringList out;
    for (const Box& box : boxes)
        out << box.text;
    return out;
}

bool waitUntil(const std::function<bool()>& pred, int ms)
{
    // Processes events between checks, so pred may run many times. Returns false if pred still
    // fails when ms have passed.
    return QTest::qWaitFor(pred, ms);
}

void storeLogin(const QString& user, const QString& password, bool remember, bool autoLogin, const QString& ip)
{
    // Blocks until the slot has run in the store's thread, so the caller must be on another thread
    // or it would wait for itself. The slot is looked up by name at run time: argument types and
    // order must match it, flags first, then address, user and password.
    QMetaObject::invokeMethod(ZVDBSqlite::instance(), "saveConnectCfg", Qt::BlockingQueuedConnection,
                              Q_ARG(bool, remember), Q_ARG(bool, autoLogin), Q_ARG(QString, ip),
                              Q_ARG(QString, user), Q_ARG(QString, password));
}

QStringList storedLogin()
{
    // A connection name of its own keeps this reader from replacing another connection, since
    // addDatabase drops an existing one of the same name.
    const QString connection = QStringLiteral("stored-login");
    QStringList row;
    {
        // The query and the database handle must be gone before removeDatabase below, which
        // otherwise finds the connection still in use; hence the inner block.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(ZVDBSqlite::instance()->databaseFile());
        QSqlQuery query(db);
        // A failed open, a failed query and a missing row all stop the chain here and leave the
        // list empty.
        if (db.open()
            && query.exec(QStringLiteral(
                "SELECT AttrStr0, AttrStr1, AttrStr2 FROM ZVClientCfg WHERE KeyName='CurServer'"))
            && query.next())
            row << query.value(0).toString() << query.value(1).toString() << query.value(2).toString();
    }
    QSqlDatabase::removeDatabase(connection);
    return row;
}

QString startPeerChild(QProcess& peer, const QStringList& extra)
{
    peer.setProgram(QStringLiteral(ZV_LANPEER_PATH));
    peer.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("-v")} + extra);
    peer.start();
    // The two waits add up to about ten seconds at most. On failure the process is left as it is;
    // the caller owns it and ends it.
    if (!peer.waitForStarted(5000) || !waitUntil([&] { return peer.canReadLine(); }))
        return QString();
    // Takes the first line only; later output stays readable for the caller. PeerChild in the
    // display loss test cuts the port out after the last colon, and an empty line becomes port 0
    // there, which it treats as a failure.
    return QString::fromUtf8(peer.readLine()).trimmed();
}

void typeAndLogin(MainWindow& window, const QString& user, const QString& password, const QString& ip)
{
    userLoginDlg* dialog = window.loginDialog();
    const struct {
        QLineEdit* edit;
        QString text;
    } fields[] = {{dialog->ipEdit(), ip}, {dialog->userEdit(), user}, {dialog->passwordEdit(), password}};
    // Cleared first because keyClicks adds to the text already there, such as a remembered login.
    // Typing also emits textEdited, which setText would not.
    for (const auto& field : fields) {
        field.edit->clear();
        QTest::keyClicks(field.edit, field.text);
    }
    QTest::mouseClick(dialog->loginButton(), Qt::LeftButton);
}

::testing::AssertionResult loginAndWait(MainWindow& window, const QString& user, const QString& password,
                                        int machines)
{
    // Each stage has its own wait of up to five seconds and its own message, so a failure tells
    // how far the login came.
    if (!waitUntil([&] { return window.loginDialog()->isVisible(); }))
        return ::testing::AssertionFailure() << "the login dialog never showed";
    typeAndLogin(window, user, password);
    if (!waitUntil([&] { return window.isLoggedIn() && window.isVisible(); }))
        return ::testing::AssertionFailure() << "no login";
    // The count must match exactly: a tree with too many machines fails as one with too few does.
    if (!waitUntil([&] { return treeMachineCount(window) == machines; }))
        return ::testing::AssertionFailure() << treeMachineCount(window) << " machines in the tree";
    return ::testing::AssertionSuccess();
}

namespace {

// Walks depth first, each row before its children, which gives the tree order. Either out or
// machines may be null when the caller wants only the other.
void collect(const QTreeView* view, const QModelIndex& parent, QStringList* out, int* machines)
{
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        // With a model of another type the cast gives null: rows then yield their display text and
        // none counts as a machine.
        const auto* tree = qobject_cast<const DKTreeItemModel*>(model);
        const DKTreeItem* item = tree ? tree->itemFromIndex(index) : nullptr;
        if (item && item->type == DKTreeItem::Entry) {
            // Both arguments go into one arg() call, so a name that itself contains "%2" is not
            // substituted again.
            if (out)
                *out << QStringLiteral("%1 %2").arg(item->name, treeStateTexts().value(item->workState));
            if (machines)
                ++*machines;
        } else if (out) {
            *out << index.data().toString();
        }
        collect(view, index, out, machines);
    }
}

} // namespace

QStringList treeTexts(MainWindow& window)
{
    QStringList out;
    const QTreeView* view = window.workArea()->machineTree()->treeView();
    if (view->model())
        collect(view, QModelIndex(), &out, nullptr);
    return out;
}

int treeMachineCount(MainWindow& window)
{
    int machines = 0;
    const QTreeView* view = window.workArea()->machineTree()->treeView();
    if (view->model())
        collect(view, QModelIndex(), nullptr, &machines);
    return machines;
}

QWidget* topLevelOf(const char* className, const QList<QWidget*>& leftBefore)
{
    // Compares the exact class name, so a subclass with its own meta-object does not match, and
    // hidden windows are found too. The pointers in leftBefore are only compared, never followed.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (QByteArray(top->metaObject()->className()) == className && !leftBefore.contains(top))
            return top;
    return nullptr;
}

QList<QWidget*> visibleTopLevels()
{
    QList<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown << w;
    return shown;
}

QString screenshotDir()
{
    return qEnvironmentVariable("ZV_SHELL_SCREENSHOTS");
}

void saveScreenshot(QWidget* widget, const QString& name)
{
    const QString dir = screenshotDir();
    if (dir.isEmpty() || !widget)
        return;
    QDir().mkpath(dir);
    // Pending layout and expansion first. Charts animate a new size for
    // about a second: ZV_SHOT_WAIT=<ms> waits longer, for pictures of
    // where they come to rest.
    const int wait = qEnvironmentVariableIntValue("ZV_SHOT_WAIT");
    // An unset or non-numeric variable reads as 0 and falls back to 100 ms; ZV_SHOT_WAIT=1500
    // waits 1500 ms.
    QTest::qWait(wait > 0 ? wait : 100);
    // grab() renders the widget and its children, not what lies over it on the screen; saveScreen
    // is for that.
    widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

void saveScreen(const QString& name)
{
    const QString dir = screenshotDir();
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QTest::qWait(150);
    // Window 0 stands for the whole screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

LanPeerSeed seedWithBigFile(int bytes)
{
    LanPeerSeed data = peertest::loadSeed();
    // Files are keyed by machine uuid, then by path; an entry already at this path would be
    // replaced. The file list shows this one as "BIG".
    data.machineFiles[data.uuidOfMachineNamed(QStringLiteral("A-01"))].insert(QStringLiteral("/Work/BIG.xsd"),
                                                                            QByteArray(bytes, 'x'));
    return data;
}

::testing::AssertionResult selectMachineFile(MainWindow& window, const QString& uuid, const QString& machine,
                                             const QString& file)
{
    ZVloTShowModule* area = window.workArea();
    QTest::mouseClick(area->button(QStringLiteral("toolBtn_fileManager")), Qt::LeftButton);
    // Called directly in place of a click in the tree, after the button has switched to the file
    // page.
    area->currentItemChanged(uuid, machine, 2, QString(), QString());
    DKFileDockPage* files = area->filePage();
    if (!waitUntil([&] { return files->listedFiles().contains(file); }))
        return ::testing::AssertionFailure() << file.toStdString() << " not listed for " << machine.toStdString();
    QTableWidget* list = files->form()->listWidFileList;
    // Finds the row by the text in column 0, which each row must have, so the order of the list
    // does not matter.
    for (int row = 0; row < list->rowCount(); ++row)
        if (list->item(row, 0)->text() == file)
            list->selectRow(row);
    return ::testing::AssertionSuccess();
}

} // namespace shelltest
