/*
 * Answers modal steps from preset fields while recording what was shown, and brings the one
 * dispatcher to a known logged-in state against a peer that a Session starts and stops. The
 * dispatcher is a singleton that outlives sessions, so content is cleared both before login and
 * after logout. The remaining helpers look up seeded data, read and select table rows, and inspect
 * the peer's request log.
 */
#include "admin_testing.h"

#include <QDialog>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "lanpeer.h"
#include "qdealcenter.h"

namespace admintest {

ScriptSeam::ScriptSeam()
{
    DKModalSeam::install(this);
}

ScriptSeam::~ScriptSeam()
{
    DKModalSeam::install(nullptr);
}

int ScriptSeam::messageBox(const QString& title, const QString& text, const QStringList&, QWidget*, QMessageBox::Icon)
{
    titles.append(title);
    texts.append(text);
    // The text is recorded before the callback runs and the answer is read after it, so onMessage
    // can inspect texts and still change the answer to this very box.
    if (onMessage)
        onMessage(text);
    return answer;
}

int ScriptSeam::runProgress(QDialog* dialog)
{
    ++busyRuns;
    // A dialog without a label of this object name adds no text but still counts in busyRuns, so
    // the two can differ.
    if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("label_content")))
        busyTexts.append(label->text());
    if (cancelBusy)
        return QDialog::Rejected;
    // A test that waits for an answer never hangs: the run ends as a cancel
    // after a while.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, dialog, &QDialog::reject);
    deadline.start(10000);
    return dialog->exec();
}

int ScriptSeam::runBusy(QDialog* dialog)
{
    return runProgress(dialog);
}

int ScriptSeam::runDialog(QDialog* dialog)
{
    return dialogHandler ? dialogHandler(dialog) : QDialog::Rejected;
}

QString ScriptSeam::openFileName(QWidget*, const QString&, const QString& dir, const QString&)
{
    lastDir = dir;
    return fileName;
}

QString ScriptSeam::saveFileName(QWidget*, const QString&, const QString& dir, const QString&)
{
    lastDir = dir;
    return fileName;
}

bool ScriptSeam::openUrl(const QUrl& url)
{
    opened.append(url);
    return true;
}

Session::Session(const QString& account, const QString& password)
{
    // Either early return leaves m_ready false, so a test has to check ready() before it uses the
    // session.
    if (!peertest::privateHome())
        return;
    m_peer.reset(new peertest::PeerOnFreePort);
    if (!m_peer->start())
        return;
    QDealCenter& c = center();
    c.contentClear();
    peertest::login(&c, account, password);
    // These numbers mirror the seed; a change to the seeded workshop must be repeated here or the
    // wait runs out.
    m_ready = waitUntil([&] {
        return c.macMap.size() == 20 && c.operatorMap.size() == 8 && c.userMap.contains(QStringLiteral("chenjie"))
               && c.lv1Names.size() == 4 && c.treeModel.rowCount() == 4 && c.userModel.rowCount() > 0
               && c.operatorModel.rowCount() > 0;
    });
    if (!m_ready)
        ADD_FAILURE() << "machines " << c.macMap.size() << ", operators " << c.operatorMap.size() << ", users "
                      << c.userMap.size();
    // Drops the login traffic, so that methods() lists only what the test itself causes.
    m_peer->peer()->log().clear();
}

Session::~Session()
{
    if (m_peer)
        peertest::logout(&center(), m_peer->peer());
    // The empty blocking call returns once the dispatcher's thread has worked off what was queued
    // before it. It would deadlock if that object lived in the calling thread. Events posted back
    // here are then delivered before the content is cleared.
    QMetaObject::invokeMethod(&center(), [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::processEvents();
    center().contentClear();
    m_peer.reset();
}

QDealCenter& center()
{
    return *QDealCenter::instance();
}

QString passwordOf(const QString& account)
{
    for (const user_info& u : peertest::loadSeed().users)
        if (u.account == account)
            return u.password;
    return QString();
}

QString uuidOf(const QString& macName)
{
    for (const mac_record* mac : center().macMap)
        if (mac->name == macName)
            return mac->uuid;
    return QString();
}

QStringList column(const QTableWidget* table, int col)
{
    QStringList out;
    // A cell without an item gives an empty string, so list index and row number stay equal.
    for (int row = 0; row < table->rowCount(); ++row)
        out << (table->item(row, col) ? table->item(row, col)->text() : QString());
    return out;
}

void selectRowsWithKeys(QTableWidget* table, int keyColumn, const QStringList& keys)
{
    table->clearSelection();
    // In this mode each selectRow adds to the selection; in extended mode it would replace the row
    // before.
    table->setSelectionMode(QAbstractItemView::MultiSelection);
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, keyColumn) && keys.contains(table->item(row, keyColumn)->text()))
            table->selectRow(row);
    }
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

QList<quint16> methods(LanPeer* peer)
{
    QList<quint16> out;
    for (const LanPeerRequest& r : peer->log().entries())
        out << r.method;
    return out;
}

bool waitForMethod(LanPeer* peer, quint16 method, int nth)
{
    return peer->log().waitForMethod(method, 8000, nullptr, nth);
}

bool waitUntil(const std::function<bool()>& pred, int ms)
{
    return QTest::qWaitFor(pred, ms);
}

} // namespace admintest
