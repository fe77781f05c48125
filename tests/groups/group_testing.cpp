/*
 * Builds trees by hand, keeps one login alive for a whole suite, and takes optional screenshots in
 * two languages. The suite's peer and ready flag are static: SetUpTestSuite fills them, SetUp
 * checks them before each test, and TearDownTestSuite logs out before it drops the peer. Language
 * is switched through a scope object whose lifetime bounds the installed translation.
 */
#include "group_testing.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTranslator>
#include <QWidget>

#include "qdealcenter.h"
#include "zvcustomtreeview.h"

namespace grouptest {

DKTreeItem* addGroup(DKTreeItemModel& model, DKTreeItem* parent, const QString& name)
{
    auto* node = new DKTreeItem(parent);
    // The level follows from the parent: a group under the root gets the root's type plus one, and
    // a group under that one plus two.
    node->type = parent->type + 1;
    node->name = name;
    model.appendNode(parent, node);
    return node;
}

DKTreeItem* addEntry(DKTreeItemModel& model, DKTreeItem* lv2, int kind, const QString& unique, const QString& name,
                     int state, const QString& ip, bool isAdmin)
{
    auto* node = new DKTreeItem(lv2);
    node->type = DKTreeItem::Entry;
    node->entryKind = kind;
    node->unique = unique;
    node->name = name;
    node->workState = state;
    node->ipAddr = ip;
    node->isAdmin = isAdmin;
    model.appendNode(lv2, node);
    // Adds the entry to the counts of each group above it and stops short of the root. An entry
    // with state 2 raises both totalCount and onlineCount at two levels; one with state 0 raises
    // only totalCount.
    for (DKTreeItem* group = lv2; group && group->type != DKTreeItem::Root; group = group->parent) {
        ++group->totalCount;
        group->onlineCount += state != 0;
    }
    return node;
}

std::unique_ptr<peertest::PeerOnFreePort> LoggedInSuite::s_peer;
bool LoggedInSuite::s_ready = false;

void LoggedInSuite::SetUpTestSuite()
{
    // Suites derived from this fixture share the statics, so a result left by an earlier suite
    // must not pass for this one's.
    s_ready = false;
    if (!peertest::privateHome())
        return;
    s_peer.reset(new peertest::PeerOnFreePort);
    if (!s_peer->start())
        return;
    QDealCenter& c = *QDealCenter::instance();
    c.contentClear();
    peertest::login(&c, QStringLiteral("admin"), QStringLiteral("Adm1n-peer"));
    s_ready = waitUntil([&] {
        return c.macMap.size() == 20 && c.operatorMap.size() == 8 && c.userMap.contains(QStringLiteral("zuzhang"))
               && c.macModel.rowCount() >= 3 && c.operatorModel.rowCount() > 0 && c.userModel.rowCount() > 0;
    });
    if (!s_ready)
        ADD_FAILURE() << "machines " << c.macMap.size() << ", operators " << c.operatorMap.size() << ", users "
                      << c.userMap.size() << ", groups " << c.macModel.rowCount();
}

void LoggedInSuite::TearDownTestSuite()
{
    if (s_peer)
        peertest::logout(QDealCenter::instance(), s_peer->peer());
    s_peer.reset();
}

void LoggedInSuite::SetUp()
{
    // A fatal failure in SetUp makes GoogleTest skip the test body, so tests never run without the
    // session.
    ASSERT_TRUE(s_ready) << "no session with the test peer";
}

QDealCenter& LoggedInSuite::center()
{
    return *QDealCenter::instance();
}

LanPeer* LoggedInSuite::peer()
{
    return s_peer ? s_peer->peer() : nullptr;
}

QString LoggedInSuite::uuidOf(const QString& macName)
{
    for (const mac_record* mac : center().macMap)
        if (mac->name == macName)
            return mac->uuid;
    return QString();
}

QString screenshotDir()
{
    return qEnvironmentVariable("ZV_GROUPS_SCREENSHOTS");
}

void saveScreen(const QString& name)
{
    // Without the environment variable nothing is saved and no time is spent waiting.
    const QString dir = screenshotDir();
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QTest::qWait(150); // pending layout and paints first
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

void saveWidget(QWidget* widget, const QString& name)
{
    const QString dir = screenshotDir();
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QTest::qWait(150);
    widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

EnglishScope::EnglishScope()
    : m_translator(new QTranslator)
{
#ifdef ZV_GROUPS_LANGRC
    // Without the build's macro m_loaded keeps its false default, and nothing is installed or
    // later removed.
    m_loaded = m_translator->load(QStringLiteral("en.qm"), QStringLiteral(ZV_GROUPS_LANGRC));
#endif
    if (m_loaded)
        QCoreApplication::installTranslator(m_translator.get());
    // The program rewrites the trees' shared state texts on a language
    // switch; a page built alone needs the same.
    ZVCustomTreeView::retranslateStateTexts();
}

EnglishScope::~EnglishScope()
{
    // The translator goes first, so that the state texts rebuilt below come out in the source
    // language again.
    if (m_loaded)
        QCoreApplication::removeTranslator(m_translator.get());
    ZVCustomTreeView::retranslateStateTexts();
}

const QStringList& screenshotLanguages()
{
    static const QStringList languages{QStringLiteral("chs"), QStringLiteral("en")};
    return languages;
}

bool enterLanguage(const QString& language, std::unique_ptr<EnglishScope>& scope)
{
    // Ends the former scope before a new one starts. With the later reset alone, the new
    // translation would be installed first and the old destructor would then rewrite the state
    // texts after it.
    scope.reset();
    if (language != QLatin1String("en"))
        return true;
    scope.reset(new EnglishScope);
    return scope->loaded();
}

} // namespace grouptest
