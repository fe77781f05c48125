// Helpers of the group tree tests: hand-built trees, a modal seam that
// answers message boxes at once, and one logged-in session against the LAN
// test peer shared by the tests of a suite.
#ifndef GROUP_TESTING_H
#define GROUP_TESTING_H

#include <gtest/gtest.h>

#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

#include "dkmodalseam.h"
#include "dktreeitemmodel.h"
#include "peer_fixture.h"

class QDealCenter;
class QTranslator;
class QWidget;

namespace grouptest {

inline bool waitUntil(const std::function<bool()>& pred, int ms = 5000)
{
    return QTest::qWaitFor(pred, ms);
}

// Nodes of a hand-built tree, every change announced.
DKTreeItem* addGroup(DKTreeItemModel& model, DKTreeItem* parent, const QString& name);
DKTreeItem* addEntry(DKTreeItemModel& model, DKTreeItem* lv2, int kind, const QString& unique, const QString& name,
                     int state, const QString& ip = QString(), bool isAdmin = false);

// Answers every message box with its first button and records its text.
class RecordingSeam : public DKModalSeam
{
public:
    RecordingSeam() { DKModalSeam::install(this); }
    ~RecordingSeam() override { DKModalSeam::install(nullptr); }
    int messageBox(const QString&, const QString& text, const QStringList&, QWidget*, QMessageBox::Icon) override
    {
        texts.append(text);
        return 0;
    }
    QStringList texts;
};

// One login of "admin" against a peer on a free port for a whole suite;
// the dispatcher's trees hold the seeded workshop while the suite runs.
class LoggedInSuite : public ::testing::Test
{
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    static QDealCenter& center();
    static LanPeer* peer();
    // The uuid of a seeded machine by its name.
    static QString uuidOf(const QString& macName);

private:
    static std::unique_ptr<peertest::PeerOnFreePort> s_peer;
    static bool s_ready;
};

// Where screenshots go (ZV_GROUPS_SCREENSHOTS), or empty for none.
QString screenshotDir();
// Saves the whole screen (menus and pop-ups included) under name.png.
void saveScreen(const QString& name);
void saveWidget(QWidget* widget, const QString& name);

// The program's English translation installed while it lives (every
// window retranslates on the language change); false when the build has
// no translations.
class EnglishScope
{
public:
    EnglishScope();
    ~EnglishScope();
    bool loaded() const { return m_loaded; }

private:
    std::unique_ptr<QTranslator> m_translator;
    bool m_loaded = false;
};
// The languages screenshots are taken in: the source texts ("chs") and
// English.
const QStringList& screenshotLanguages();
// Sets scope to the English translation when language is "en" and leaves
// it empty for the source texts; false when English is asked for and the
// build has no translations.
bool enterLanguage(const QString& language, std::unique_ptr<EnglishScope>& scope);

} // namespace grouptest

#endif
