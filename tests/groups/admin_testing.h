// Helpers of the group management tests: a modal seam that scripts every
// modal step (message boxes, edit dialogs, busy indicator, file choosers,
// URLs), and a fixture that logs one account in against a fresh test peer
// per test, since the tests change the peer's data.
#ifndef ADMIN_TESTING_H
#define ADMIN_TESTING_H

#include <gtest/gtest.h>

#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

#include "dkmodalseam.h"
#include "peer_fixture.h"

class DKGroupManagementDlg;
class QDealCenter;
class QTableWidget;

namespace admintest {

class ScriptSeam : public DKModalSeam
{
public:
    ScriptSeam();
    ~ScriptSeam() override;

    int messageBox(const QString& title, const QString& text, const QStringList& buttons, QWidget* parent,
                   QMessageBox::Icon icon) override;
    int runProgress(QDialog* dialog) override;
    int runBusy(QDialog* dialog) override;
    int runDialog(QDialog* dialog) override;
    QString openFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter) override;
    bool openUrl(const QUrl& url) override;

    QStringList texts;        // every message box text, in order
    QStringList titles;       // their titles
    int answer = 0;           // button index every message box returns
    std::function<void(const QString&)> onMessage; // runs while a box is open, before it is answered
    std::function<int(QDialog*)> dialogHandler; // default: reject
    bool cancelBusy = false;  // busy indicators end at once, as by a cancel
    int busyRuns = 0;
    QStringList busyTexts;
    QString fileName;         // what the file choosers return
    QString lastDir;          // the folder a chooser was given
    QList<QUrl> opened;
};

// A fresh peer (loaded from the shipped seed) with one account logged in.
class Session
{
public:
    Session(const QString& account, const QString& password);
    ~Session();
    bool ready() const { return m_ready; }
    LanPeer* peer() const { return m_peer ? m_peer->peer() : nullptr; }

private:
    std::unique_ptr<peertest::PeerOnFreePort> m_peer;
    bool m_ready = false;
};

QDealCenter& center();
// The password of a seeded account.
QString passwordOf(const QString& account);
QString uuidOf(const QString& macName);
// Texts of a table's column, top to bottom.
QStringList column(const QTableWidget* table, int column);
// Selected rows of a table by the text of a key column.
void selectRowsWithKeys(QTableWidget* table, int keyColumn, const QStringList& keys);
// Method ids the peer received since the log was last cleared.
QList<quint16> methods(LanPeer* peer);
// Waits until the peer received the n-th request of a method.
bool waitForMethod(LanPeer* peer, quint16 method, int nth = 1);
bool waitUntil(const std::function<bool()>& pred, int ms = 8000);

} // namespace admintest

#endif
