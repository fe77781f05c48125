// The local settings store: where the file lives and who may read it, the
// table and its defaults, how stored texts turn into values, bound values,
// the remembered password, and the loaders that answer through the
// dispatcher from the store's own thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMap>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "one_thread.h"
#include "qdealcenter.h"
#include "zvdatabasepool.h"
#include "zvdbsqlite.h"

namespace {

// Everything this program writes under the user's folders goes to a
// temporary home, set up before the application object exists (Qt reads
// HOME and the XDG variables from then on).
struct TemporaryHome
{
    std::string root;
    std::string realHome;

    TemporaryHome()
    {
        if (const passwd* pw = getpwuid(getuid()))
            realHome = pw->pw_dir;
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/connection_tests_home.XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
        const std::string runtime = root + "/runtime";
        mkdir(runtime.c_str(), 0700);
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/.local/share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root + "/.cache").c_str(), 1);
        setenv("XDG_STATE_HOME", (root + "/.local/state").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    ~TemporaryHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};
const TemporaryHome temporaryHome;

// Settings writes that the last tests queued to the process-wide store run
// to the end while the application and the temporary home still exist.
class SettleSettingsStore : public ::testing::Environment
{
public:
    void TearDown() override
    {
        QMetaObject::invokeMethod(ZVDBSqlite::instance(), [] {}, Qt::BlockingQueuedConnection);
    }
};
::testing::Environment* const settleSettingsStore = ::testing::AddGlobalTestEnvironment(new SettleSettingsStore);

const char kFile[] = "ZVClientCfg.db";

int modeOf(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// Collects the warnings logged while it lives into *into.
class CaughtWarnings
{
public:
    explicit CaughtWarnings(QStringList* into)
    {
        s_into = into;
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                s_into->append(text);
        });
    }
    ~CaughtWarnings()
    {
        qInstallMessageHandler(m_previous);
        s_into = nullptr;
    }
    CaughtWarnings(const CaughtWarnings&) = delete;
    CaughtWarnings& operator=(const CaughtWarnings&) = delete;

private:
    static inline QStringList* s_into = nullptr;
    QtMessageHandler m_previous;
};

// The export path a store opened on the settings file at path reads back;
// "<unreadable>" when the store cannot read its keys.
QString storedExportPath(const QString& path)
{
    ZVDatabasePool pool;
    ZVDBSqlite store(&pool);
    store.start(false, path);
    QVariantList values;
    if (!store.readKeys(ZVDBSqlite::logPageKeys(), &values))
        return QStringLiteral("<unreadable>");
    return values.value(8).toString();
}

// The places of a settings file an older version left beside the program,
// in a fresh temporary folder: the program and documents folders are made,
// the old file is not yet written.
struct LegacyPlaces
{
    LegacyPlaces()
        : program(dir.filePath(QStringLiteral("program")))
        , documents(dir.filePath(QStringLiteral("Documents")))
        , legacy(program + QLatin1Char('/') + QLatin1String(kFile))
        , target(documents + QStringLiteral("/DKManager/") + QLatin1String(kFile))
    {
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        made = dir.isValid() && QDir().mkpath(program) && QDir().mkpath(documents);
    }
    QTemporaryDir dir; // holds both folders; removed with them
    QString program;
    QString documents;
    QString legacy; // the old file beside the program
    QString target; // where the store keeps it now
    bool made = false;
};

// A connection of its own on a settings file, as another program would
// hold one: closed and unregistered again when it goes.
class SideConnection
{
public:
    SideConnection(const QString& name, const QString& path)
        : m_name(name)
        , m_db(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name))
    {
        m_db.setDatabaseName(path);
        m_open = m_db.open();
    }
    ~SideConnection()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    SideConnection(const SideConnection&) = delete;
    SideConnection& operator=(const SideConnection&) = delete;

    bool isOpen() const { return m_open; }
    QSqlDatabase& db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
    bool m_open = false;
};

// A settings file made the way an older version left it: the table and one
// row, with the usual permissive mode.
void writeSettingsFile(const QString& path, const QString& exportPath)
{
    {
        SideConnection writer(QStringLiteral("store-test-writer"), path);
        ASSERT_TRUE(writer.isOpen());
        QSqlQuery query(writer.db());
        ASSERT_TRUE(query.exec(QStringLiteral(
            "create table ZVClientCfg(KeyName VARCHAR(50) PRIMARY KEY, Type INT, AttrInt0 INT, "
            "AttrStr0 VARCHAR(50), AttrStr1 VARCHAR(50) , AttrStr2 VARCHAR(50) );")));
        ASSERT_TRUE(query.prepare(QStringLiteral("INSERT INTO ZVClientCfg(KeyName,AttrStr0) VALUES(?,?);")));
        query.addBindValue(QStringLiteral("QryLogsExportPath"));
        query.addBindValue(exportPath);
        ASSERT_TRUE(query.exec());
    }
    ::chmod(QFile::encodeName(path).constData(), 0644);
}

// What one initCfg() delivered.
struct InitCfg
{
    bool isOnlineSort = false;
    QString serverIp, user, password;
    bool isRememberPassword = false;
    bool isAutoLogin = false;
    QVariantList values;
};

// Notes the thread a signal connected to note() was emitted on.
class ThreadProbe : public QObject
{
    Q_OBJECT
public:
    std::atomic<QThread*> emitter{nullptr};
public slots:
    void note() { emitter = QThread::currentThread(); }
};

const double kOeeDefaults[19] = {35, 18, 0, 20, 12, 12, 9, 12, 300, 24, 24, 300, 9, 15, 300, 9, 16, 9, 300};
const char* const kOeeDefaultTexts[19] = {"35", "18", "0",  "20", "12", "12", "9",  "12", "300", "24",
                                          "24", "300", "9", "15", "300", "9", "16", "9", "300"};

class ZVDBSqliteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        documents = dir.filePath(QStringLiteral("Documents"));
        path = ZVDBSqlite::prepareSettingsFile(dir.filePath(QStringLiteral("program")), documents,
                                               QStringLiteral("DKManager"));
        pool = std::make_unique<ZVDatabasePool>();
        store = std::make_unique<ZVDBSqlite>(pool.get());
        store->start(false, path);
    }
    void TearDown() override
    {
        store.reset();
        pool.reset();
    }

    InitCfg initCfg()
    {
        QSignalSpy spy(store.get(), &ZVDBSqlite::sInitCfg);
        store->initCfg();
        InitCfg r;
        EXPECT_EQ(spy.count(), 1);
        if (spy.count() != 1)
            return r;
        const QList<QVariant> a = spy.takeFirst();
        r.isOnlineSort = a[0].toBool();
        r.serverIp = a[1].toString();
        r.user = a[2].toString();
        r.password = a[3].toString();
        r.isRememberPassword = a[4].toBool();
        r.isAutoLogin = a[5].toBool();
        r.values = a[6].toList();
        return r;
    }

    // Direct looks at the table, on this thread's own connection.
    QVariant column(const QString& key, const char* col)
    {
        QSharedPointer<QSqlDatabase> db = pool->getConnection();
        QSqlQuery query(*db);
        query.prepare(QStringLiteral("SELECT %1 FROM ZVClientCfg WHERE KeyName=?;").arg(QLatin1String(col)));
        query.addBindValue(key);
        if (!query.exec() || !query.next())
            return QVariant(QStringLiteral("<no row>"));
        return query.value(0);
    }
    int count(const QString& sql)
    {
        QSharedPointer<QSqlDatabase> db = pool->getConnection();
        QSqlQuery query(*db);
        if (!query.exec(sql) || !query.next())
            return -1;
        return query.value(0).toInt();
    }
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSharedPointer<QSqlDatabase> db = pool->getConnection();
        QSqlQuery query(*db);
        ASSERT_TRUE(query.prepare(sql));
        for (const QVariant& v : values)
            query.addBindValue(v);
        ASSERT_TRUE(query.exec());
    }

    // The value a reader of the store delivers for key.
    QVariant read(const QString& key)
    {
        if (key == QLatin1String("IsOnlineSort"))
            return initCfg().isOnlineSort;
        if (key == QLatin1String("isRememberPassword"))
            return initCfg().isRememberPassword;
        if (key == QLatin1String("isAutoLogin"))
            return initCfg().isAutoLogin;
        const auto& oee = ZVDBSqlite::oeeKeys();
        for (int i = 0; i < oee.size(); ++i) {
            if (key == QLatin1String(oee[i].key))
                return initCfg().values.value(i);
        }
        for (const auto* table : {&ZVDBSqlite::logPageKeys(), &ZVDBSqlite::logPage2Keys(),
                                  &ZVDBSqlite::filePageKeys(), &ZVDBSqlite::filePriceKeys()}) {
            for (const ZVDBSqlite::SettingKey& setting : *table) {
                if (key == QLatin1String(setting.key)) {
                    QVariantList values;
                    EXPECT_TRUE(store->readKeys({setting}, &values));
                    return values.value(0);
                }
            }
        }
        ADD_FAILURE() << "no reader for " << key.toStdString();
        return {};
    }

    QTemporaryDir dir;
    QString documents;
    QString path;
    std::unique_ptr<ZVDatabasePool> pool;
    std::unique_ptr<ZVDBSqlite> store;
};

} // namespace

// Readable failures for the Qt values compared below.
static void PrintTo(const QVariant& v, std::ostream* os)
{
    *os << v.typeName() << "(" << v.toString().toStdString() << ")";
}
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

TEST_F(ZVDBSqliteTest, FirstRunCreatesPrivateFileTableAndOeeDefaults)
{
    EXPECT_EQ(path, documents + QStringLiteral("/DKManager/") + QLatin1String(kFile));
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(modeOf(path), 0600);
    EXPECT_EQ(modeOf(documents + QStringLiteral("/DKManager")), 0700);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='ZVClientCfg'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ZVClientCfg")), 0);

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const InitCfg cfg = initCfg();
        EXPECT_FALSE(cfg.isOnlineSort);
        EXPECT_EQ(cfg.serverIp, QString());
        EXPECT_EQ(cfg.user, QString());
        EXPECT_EQ(cfg.password, QString());
        EXPECT_FALSE(cfg.isRememberPassword);
        EXPECT_FALSE(cfg.isAutoLogin);
        ASSERT_EQ(cfg.values.size(), 19);
        for (int i = 0; i < 19; ++i) {
            EXPECT_EQ(cfg.values[i].userType(), int(QMetaType::Double)) << i;
            EXPECT_EQ(cfg.values[i].toDouble(), kOeeDefaults[i]) << i;
            EXPECT_EQ(column(QLatin1String(ZVDBSqlite::oeeKeys()[i].key), "AttrStr0"),
                      QVariant(QLatin1String(kOeeDefaultTexts[i])))
                << i;
        }
        // The defaults are written once; the second run finds them.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ZVClientCfg")), 19);
    }
}

TEST_F(ZVDBSqliteTest, ProcessWideStoreLivesUnderTheDocumentsFolder)
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_FALSE(temporaryHome.realHome.empty());
    ASSERT_FALSE(docs.startsWith(QString::fromStdString(temporaryHome.realHome) + QLatin1Char('/')))
        << "the test must not touch the real home";

    ZVDBSqlite* single = ZVDBSqlite::instance();
    ASSERT_EQ(single, ZVDBSqlite::instance());
    const QString expected =
        QStringLiteral("%1/%2/%3").arg(docs, QCoreApplication::applicationName(), QLatin1String(kFile));
    EXPECT_EQ(single->databaseFile(), expected);
    EXPECT_TRUE(QFileInfo(expected).isFile());
    EXPECT_EQ(modeOf(expected), 0600);
    EXPECT_EQ(modeOf(QFileInfo(expected).absolutePath()), 0700);
    EXPECT_NE(single->thread(), QThread::currentThread());

    QSignalSpy spy(single, &ZVDBSqlite::sInitCfg);
    single->initCfg();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][6].toList().size(), 19);

    // The table is there and holds a row for every OEE setting.
    ZVDatabasePool reader;
    reader.setDatabase(0, expected);
    QSharedPointer<QSqlDatabase> db = reader.getConnection();
    ASSERT_TRUE(db);
    QSqlQuery query(*db);
    for (const ZVDBSqlite::SettingKey& setting : ZVDBSqlite::oeeKeys()) {
        ASSERT_TRUE(query.prepare(QStringLiteral("SELECT count(*) FROM ZVClientCfg WHERE KeyName=?;")));
        query.addBindValue(QLatin1String(setting.key));
        ASSERT_TRUE(query.exec() && query.next());
        EXPECT_EQ(query.value(0).toInt(), 1) << setting.key;
    }
}

// Which texts count as true, per reader; absent keys give their defaults.
TEST_F(ZVDBSqliteTest, StoredTextsConvertPerKind)
{
    struct Case
    {
        const char* key;
        const char* stored; // nullptr: no row
        QVariant expected;
    };
    const Case cases[] = {
        // Flags read as QVariant booleans.
        {"QryCheckBoxDateTime", "true", true},
        {"QryCheckBoxDateTime", "TRUE", true},
        {"QryCheckBoxDateTime", "1", true},
        {"QryCheckBoxDateTime", "yes", true},
        {"QryCheckBoxDateTime", "0", false},
        {"QryCheckBoxDateTime", "false", false},
        {"QryCheckBoxDateTime", "False", false},
        {"QryCheckBoxDateTime", "", false},
        {"QryCheckBoxDateTime", nullptr, false},
        {"QryLogPriceFileCheck", "2", true},
        {"QryLogs2DateTime", "1", true},
        // Login flags and the sort flag count only the number 1.
        {"isAutoLogin", "1", true},
        {"isAutoLogin", "true", false},
        {"isAutoLogin", "2", false},
        {"isAutoLogin", nullptr, false},
        {"isRememberPassword", "1", true},
        {"isRememberPassword", "", false},
        {"IsOnlineSort", "1", true},
        {"IsOnlineSort", "yes", false},
        // Whole numbers.
        {"QryLogsProcess", "7", 7},
        {"QryLogsProcess", "x7", 0},
        {"QryLogsProcess", "", 0},
        {"QryLogs2ProcessCheckOrder", nullptr, 1},
        {"QryLogs2ProcessCheckOrder", "", 0},
        {"QryLogs2ProcessFilter", nullptr, 1},
        {"QryLogs2AlarmFilter", "3", 3},
        // OEE doubles.
        {"topTitleFontSize", "abc", 0.0},
        {"topTitleFontSize", "12.5", 12.5},
        {"tableMinimumWidth", nullptr, 300.0},
        // Texts.
        {"downloadPath", nullptr, QString()},
        {"QryLogPriceEndDate", "2024-05-31", QStringLiteral("2024-05-31")},
    };
    for (const Case& c : cases) {
        const QString key = QLatin1String(c.key);
        SCOPED_TRACE(std::string(c.key) + " = " + (c.stored ? c.stored : "<no row>"));
        if (c.stored)
            store->saveKeyAttr(key, QString::fromUtf8(c.stored));
        else
            exec(QStringLiteral("DELETE FROM ZVClientCfg WHERE KeyName=?;"), {key});
        const QVariant got = read(key);
        EXPECT_EQ(got.userType(), c.expected.userType());
        EXPECT_EQ(got, c.expected);
    }
}

// Values travel as bound parameters: quotes and statement-like text are
// stored and read back exactly, and harm nothing.
TEST_F(ZVDBSqliteTest, AwkwardTextsRoundTripExactly)
{
    const QString values[] = {
        QStringLiteral("/home/o'brien/exports"),
        QStringLiteral("it''s"),
        QStringLiteral("x'); DROP TABLE ZVClientCfg;--"),
        QString::fromUtf8("/home/操作员/导出"),
        QStringLiteral(""),
    };
    for (const QString& v : values) {
        SCOPED_TRACE(v.toStdString());
        store->saveKeyAttr(QStringLiteral("QryLogs2ExportPath"), v);
        EXPECT_EQ(read(QStringLiteral("QryLogs2ExportPath")), QVariant(v));
        QString attr = QStringLiteral("unchanged");
        store->readKeyAttr(QStringLiteral("QryLogs2ExportPath"), attr);
        EXPECT_EQ(attr, v);
        // An empty value is an empty text, not a missing one.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ZVClientCfg WHERE KeyName='QryLogs2ExportPath' "
                                       "AND AttrStr0 IS NOT NULL")),
                  1);
    }
    store->saveKeyAttr(QStringLiteral("a 'quoted' key"), QStringLiteral("v"));
    QString attr;
    store->readKeyAttr(QStringLiteral("a 'quoted' key"), attr);
    EXPECT_EQ(attr, QStringLiteral("v"));

    store->saveConnectCfg(true, false, QStringLiteral("host'1"), QStringLiteral("o'neil"), QStringLiteral("p'w"));
    const InitCfg cfg = initCfg();
    EXPECT_EQ(cfg.serverIp, QStringLiteral("host'1"));
    EXPECT_EQ(cfg.user, QStringLiteral("o'neil"));
    EXPECT_EQ(cfg.password, QStringLiteral("p'w"));
}

TEST_F(ZVDBSqliteTest, PasswordIsStoredOnlyWhenRemembered)
{
    struct Case
    {
        bool remember;
        bool autoLogin;
        const char* storedPassword;
        const char* rememberText;
        const char* autoText;
    };
    const Case cases[] = {
        {true, false, "s3cret-Pw", "1", "0"},
        {false, true, "", "0", "1"},
        {false, false, "", "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("remember=") + (c.remember ? "1" : "0"));
        store->saveConnectCfg(c.remember, c.autoLogin, QStringLiteral("192.168.1.20"), QStringLiteral("alice"),
                              QStringLiteral("s3cret-Pw"));
        const QString cur = QStringLiteral("CurServer");
        EXPECT_EQ(column(cur, "AttrStr0"), QVariant(QStringLiteral("192.168.1.20")));
        EXPECT_EQ(column(cur, "AttrStr1"), QVariant(QStringLiteral("alice")));
        const QVariant password = column(cur, "AttrStr2");
        EXPECT_FALSE(password.isNull());
        EXPECT_EQ(password, QVariant(QLatin1String(c.storedPassword)));
        EXPECT_EQ(column(QStringLiteral("isRememberPassword"), "AttrStr0"), QVariant(QLatin1String(c.rememberText)));
        EXPECT_EQ(column(QStringLiteral("isAutoLogin"), "AttrStr0"), QVariant(QLatin1String(c.autoText)));

        const InitCfg cfg = initCfg();
        EXPECT_EQ(cfg.serverIp, QStringLiteral("192.168.1.20"));
        EXPECT_EQ(cfg.user, QStringLiteral("alice"));
        EXPECT_EQ(cfg.password, QLatin1String(c.storedPassword));
        EXPECT_EQ(cfg.isRememberPassword, c.remember);
        EXPECT_EQ(cfg.isAutoLogin, c.autoLogin);
    }
    // A password given up is gone from the file itself, not only from the row.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("s3cret-Pw"));
    EXPECT_EQ(modeOf(path), 0600);
}

// The login row and its two flags land together or not at all: a save cut
// short (here by a statement the file refuses) leaves the previous login
// whole, never a password kept under flags that say it is not.
TEST_F(ZVDBSqliteTest, LoginSaveLandsWholeOrNotAtAll)
{
    store->saveConnectCfg(false, false, QStringLiteral("10.0.0.1"), QStringLiteral("bob"), QStringLiteral("x"));
    exec(QStringLiteral("CREATE TRIGGER refuse_auto BEFORE INSERT ON ZVClientCfg WHEN NEW.KeyName = 'isAutoLogin' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    store->saveConnectCfg(true, true, QStringLiteral("192.168.1.20"), QStringLiteral("alice"),
                          QStringLiteral("s3cret-Pw"));
    InitCfg cfg = initCfg();
    EXPECT_EQ(cfg.serverIp, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(cfg.user, QStringLiteral("bob"));
    EXPECT_EQ(cfg.password, QString());
    EXPECT_FALSE(cfg.isRememberPassword);
    EXPECT_FALSE(cfg.isAutoLogin);

    exec(QStringLiteral("DROP TRIGGER refuse_auto;"));
    store->saveConnectCfg(true, true, QStringLiteral("192.168.1.20"), QStringLiteral("alice"),
                          QStringLiteral("s3cret-Pw"));
    cfg = initCfg();
    EXPECT_EQ(cfg.serverIp, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(cfg.user, QStringLiteral("alice"));
    EXPECT_EQ(cfg.password, QStringLiteral("s3cret-Pw"));
    EXPECT_TRUE(cfg.isRememberPassword);
    EXPECT_TRUE(cfg.isAutoLogin);
}

// Forgetting the password empties it and turns both flags off; server and
// user stay. Like a save it lands whole or not at all: flags that say the
// password is gone never stand over a password still in the file.
TEST_F(ZVDBSqliteTest, ForgettingThePasswordLandsWholeOrNotAtAll)
{
    store->saveConnectCfg(true, true, QStringLiteral("192.168.1.20"), QStringLiteral("alice"),
                          QStringLiteral("s3cret-Pw"));
    exec(QStringLiteral("CREATE TRIGGER refuse_forget BEFORE UPDATE ON ZVClientCfg "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    store->forgetPassword();
    InitCfg cfg = initCfg();
    EXPECT_EQ(cfg.password, QStringLiteral("s3cret-Pw"));
    EXPECT_TRUE(cfg.isRememberPassword);
    EXPECT_TRUE(cfg.isAutoLogin);

    exec(QStringLiteral("DROP TRIGGER refuse_forget;"));
    store->forgetPassword();
    cfg = initCfg();
    EXPECT_EQ(cfg.serverIp, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(cfg.user, QStringLiteral("alice"));
    EXPECT_EQ(cfg.password, QString());
    EXPECT_FALSE(cfg.isRememberPassword);
    EXPECT_FALSE(cfg.isAutoLogin);
    EXPECT_EQ(column(QStringLiteral("CurServer"), "AttrStr2"), QVariant(QStringLiteral("")));
}

TEST_F(ZVDBSqliteTest, PasswordsNeverReachTheLog)
{
    static QString captured;
    captured.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("zv.settings.debug=true"));
    QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        captured += m + QLatin1Char('\n');
    });
    // Without the table every statement fails and is reported. The store's
    // own thread makes the table once it has started; dropped before that,
    // the table would be back by the time the store writes.
    QMetaObject::invokeMethod(store.get(), [] {}, Qt::BlockingQueuedConnection);
    exec(QStringLiteral("DROP TABLE ZVClientCfg;"));
    store->saveConnectCfg(true, true, QStringLiteral("10.0.0.1"), QStringLiteral("bob"),
                          QStringLiteral("pw-not-in-logs"));
    store->saveKeyAttr(QStringLiteral("CurServer"), QStringLiteral("pw-not-in-logs"));
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    EXPECT_FALSE(captured.isEmpty());
    EXPECT_FALSE(captured.contains(QStringLiteral("pw-not-in-logs"))) << captured.toStdString();
}

TEST_F(ZVDBSqliteTest, SavingTheLoginKeyAloneClearsUserAndPassword)
{
    store->saveConnectCfg(true, true, QStringLiteral("10.0.0.9"), QStringLiteral("carol"), QStringLiteral("pw"));
    store->saveKeyAttr(QStringLiteral("CurServer"), QStringLiteral("10.0.0.10"));
    EXPECT_TRUE(column(QStringLiteral("CurServer"), "AttrStr1").isNull());
    EXPECT_TRUE(column(QStringLiteral("CurServer"), "AttrStr2").isNull());
    const InitCfg cfg = initCfg();
    EXPECT_EQ(cfg.serverIp, QStringLiteral("10.0.0.10"));
    EXPECT_EQ(cfg.user, QString());
    EXPECT_EQ(cfg.password, QString());
}

TEST_F(ZVDBSqliteTest, ReadKeyAttrLeavesTheCallersTextForAnAbsentKey)
{
    QString attr = QStringLiteral("caller's");
    store->readKeyAttr(QStringLiteral("PlanFilter"), attr);
    EXPECT_EQ(attr, QStringLiteral("caller's"));
    store->saveKeyAttr(QStringLiteral("PlanFilter"), QStringLiteral("2"));
    store->readKeyAttr(QStringLiteral("PlanFilter"), attr);
    EXPECT_EQ(attr, QStringLiteral("2"));
}

TEST_F(ZVDBSqliteTest, QueryPageSettingsAlwaysCarryFourteenValues)
{
    QVariantList values;
    ASSERT_TRUE(store->readKeys(ZVDBSqlite::logPage2Keys(), &values));
    const QVariantList expected = {0, 1, 1, 0, 0, false, QString(), QString(), QString(), 0, 0, 0, 0, 0};
    ASSERT_EQ(values.size(), 14);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(values[i].userType(), expected[i].userType()) << i;
        EXPECT_EQ(values[i], expected[i]) << i;
    }
}

// Slots invoked by name run in the store's thread, which answers through the
// dispatcher's signals.
TEST_F(ZVDBSqliteTest, LoadersAnswerThroughTheDispatcherFromTheStoreThread)
{
    QDealCenter* center = QDealCenter::instance();
    ASSERT_TRUE(center);
    QThread* const storeThread = store->thread();
    ASSERT_NE(storeThread, QThread::currentThread());

    const QList<QPair<QString, QString>> saved = {
        {QStringLiteral("QryLogsProcess"), QStringLiteral("4")},
        {QStringLiteral("QryCheckBoxDateTime"), QStringLiteral("true")},
        {QStringLiteral("QryLogsEndDate"), QStringLiteral("2024-06-30")},
        {QStringLiteral("QryLogsTableSelection"), QStringLiteral("2")},
        {QStringLiteral("QryLogs2Alarm"), QStringLiteral("5")},
        {QStringLiteral("uploadPath"), QStringLiteral("/srv/up")},
        {QStringLiteral("macFileExportPath"), QStringLiteral("/srv/o'export")},
        {QStringLiteral("QryLogPriceDateCheck"), QStringLiteral("1")},
        {QStringLiteral("QryLogPriceTableExportPath"), QStringLiteral("/srv/prices.xlsx")},
    };
    for (const auto& kv : saved) {
        ASSERT_TRUE(QMetaObject::invokeMethod(store.get(), "saveKeyAttr", Q_ARG(QString, kv.first),
                                              Q_ARG(QString, kv.second)));
    }

    struct Loader
    {
        const char* slot;
        const char* signal;
        QVariantList expected;
    };
    QVariantList page2 = {0, 1, 1, 0, 0, false, QString(), QString(), QString(), 0, 0, 5, 0, 0};
    const Loader loaders[] = {
        {"loadLogPageCfg",
         SIGNAL(sLoadLogPageCfgResult(int, int, int, int, int, bool, QString, QString, QString, int, int)),
         {4, 0, 0, 0, 0, true, QString(), QStringLiteral("2024-06-30"), QString(), 0, 2}},
        {"loadLogPageCfg2", SIGNAL(sLoadLogPageCfg2Result(QVariantList)), {QVariant(page2)}},
        {"loadFilePageCfg", SIGNAL(sLoadFilePageCfgResult(QString, QString, QString)),
         {QStringLiteral("/srv/up"), QString(), QStringLiteral("/srv/o'export")}},
        {"loadFilePriceCfg", SIGNAL(sLoadFilePriceCfg(QString, QString, bool, bool, bool, QString, QString)),
         {QString(), QString(), false, false, true, QString(), QStringLiteral("/srv/prices.xlsx")}},
    };
    for (const Loader& l : loaders) {
        SCOPED_TRACE(l.slot);
        // Both receivers run on the store thread, the spy first. The spy's
        // list is read here only once the probe, called after it, has noted
        // the emitter: until then the store thread may still be appending.
        QSignalSpy spy(center, l.signal);
        ASSERT_TRUE(spy.isValid());
        ThreadProbe probe;
        ASSERT_TRUE(QObject::connect(center, l.signal, &probe, SLOT(note()), Qt::DirectConnection));
        ASSERT_TRUE(QMetaObject::invokeMethod(store.get(), l.slot));
        QDeadlineTimer deadline(10000);
        while (!probe.emitter.load() && !deadline.hasExpired())
            QTest::qWait(5);
        EXPECT_EQ(probe.emitter.load(), storeThread);
        ASSERT_EQ(spy.count(), 1);
        const QList<QVariant> args = spy.takeFirst();
        ASSERT_EQ(args.size(), l.expected.size());
        for (int i = 0; i < args.size(); ++i)
            EXPECT_EQ(args[i], l.expected[i]) << i;
    }
}

// Once the pool is closing (the program quits), a page that asks for its
// settings gets no answer, rather than one read from no values at all; the
// login dialog still gets the defaults.
TEST_F(ZVDBSqliteTest, ClosedPoolAnswersPagesWithNothing)
{
    QDealCenter* center = QDealCenter::instance();
    QSignalSpy logs(center, &QDealCenter::sLoadLogPageCfgResult);
    QSignalSpy logs2(center, &QDealCenter::sLoadLogPageCfg2Result);
    QSignalSpy files(center, &QDealCenter::sLoadFilePageCfgResult);
    QSignalSpy prices(center, &QDealCenter::sLoadFilePriceCfg);
    pool->close();
    store->loadLogPageCfg();
    store->loadLogPageCfg2();
    store->loadFilePageCfg();
    store->loadFilePriceCfg();
    EXPECT_EQ(logs.count() + logs2.count() + files.count() + prices.count(), 0);
    EXPECT_EQ(initCfg().values.size(), ZVDBSqlite::oeeKeys().size());
}

// Settings written from several threads at once all land: each thread works
// on connections of its own.
TEST_F(ZVDBSqliteTest, WritersOnSeveralThreadsAllLand)
{
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back(QThread::create([this, t] {
            for (int i = 0; i < 20; ++i)
                store->saveKeyAttr(QStringLiteral("k%1_%2").arg(t).arg(i), QString::number(t * 100 + i));
        }));
        workers.back()->start();
    }
    for (auto& w : workers)
        ASSERT_TRUE(w->wait(30000));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ZVClientCfg WHERE KeyName LIKE 'k%'")), 80);
    EXPECT_EQ(column(QStringLiteral("k3_19"), "AttrStr0"), QVariant(QStringLiteral("319")));
    EXPECT_LE(pool->connectionCount(), 21);
}

// Where the file is found: a file beside the program (older versions) moves
// to the documents folder unless one is already there.
TEST(ZVDBSqliteLocationTest, LegacyFileMovesUnlessOneIsAlreadyInPlace)
{
    struct Case
    {
        const char* name;
        bool legacyFile;
        bool folderExists;
        bool fileInPlace;
        const char* expectedExportPath; // read through the store afterwards
        bool legacyRemains;
    };
    const Case cases[] = {
        {"legacy moves into the existing folder", true, true, false, "legacy", false},
        {"legacy moves and the folder is created", true, false, false, "legacy", false},
        {"file in place wins over legacy", true, true, true, "current", true},
        {"no legacy: fresh file", false, false, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString program = dir.filePath(QStringLiteral("program"));
        const QString documents = dir.filePath(QStringLiteral("Documents"));
        const QString folder = documents + QStringLiteral("/DKManager");
        const QString legacy = program + QLatin1Char('/') + QLatin1String(kFile);
        const QString target = folder + QLatin1Char('/') + QLatin1String(kFile);
        ASSERT_TRUE(QDir().mkpath(program));
        if (c.legacyFile)
            writeSettingsFile(legacy, QStringLiteral("legacy"));
        if (c.folderExists) {
            ASSERT_TRUE(QDir().mkpath(folder));
            ::chmod(QFile::encodeName(folder).constData(), 0755);
        }
        if (c.fileInPlace)
            writeSettingsFile(target, QStringLiteral("current"));

        const QString path = ZVDBSqlite::prepareSettingsFile(program, documents, QStringLiteral("DKManager"));
        EXPECT_EQ(path, target);
        EXPECT_EQ(QFileInfo::exists(legacy), c.legacyRemains);
        EXPECT_EQ(modeOf(target), 0600);
        EXPECT_EQ(modeOf(folder), 0700);

        EXPECT_EQ(storedExportPath(path), QLatin1String(c.expectedExportPath));
    }
}

// Root may remove from any folder; for the length of one call this acts as
// an ordinary user, so that a read-only folder stops a move as it does for
// the people who run the program.
class AsOrdinaryUser
{
public:
    static constexpr uid_t kNobody = 65534;
    AsOrdinaryUser()
        : m_wasRoot(::geteuid() == 0)
    {
        if (m_wasRoot)
            m_ok = ::seteuid(kNobody) == 0;
    }
    ~AsOrdinaryUser()
    {
        if (m_wasRoot && m_ok && ::seteuid(0) != 0)
            std::abort();
    }
    bool ok() const { return !m_wasRoot || m_ok; }

private:
    bool m_wasRoot;
    bool m_ok = false;
};

// For the length of one call, files this process writes may not grow past
// `bytes` (0: no change); a write beyond fails as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        if (bytes == 0 || ::getrlimit(RLIMIT_FSIZE, &m_old) != 0)
            return;
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = m_old;
        lower.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    ~FileSizeLimit()
    {
        if (!m_set)
            return;
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }

private:
    rlimit m_old{};
    void (*m_oldSignal)(int) = SIG_DFL;
    bool m_set = false;
};

// A settings file beside the program that cannot be moved (its folder is
// read-only) is copied to the new place and stays where it was; one that
// cannot be copied either stays, and no empty or partial file is made at
// the new place to hide it at the next start. Either way a warning says so.
TEST(ZVDBSqliteLocationTest, LegacyFileThatCannotBeMovedIsKept)
{
    struct Case
    {
        const char* name;
        int legacyMode;
        bool copied;
        const char* warns;
        rlim_t roomForFiles; // bytes a file may grow to while copying; 0 for no limit
    };
    const Case cases[] = {
        {"read-only program folder: copied", 0644, true, "could not be moved, copied instead", 0},
        {"unreadable file as well: left alone", 0000, false, "could be neither moved nor copied", 0},
        {"copy cut short for want of room: left alone", 0644, false, "could be neither moved nor copied", 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LegacyPlaces places;
        ASSERT_TRUE(places.made);
        writeSettingsFile(places.legacy, QStringLiteral("legacy"));
        if (::geteuid() == 0) {
            for (const QString& owned : {places.documents, places.legacy})
                ASSERT_EQ(::chown(QFile::encodeName(owned).constData(), AsOrdinaryUser::kNobody, gid_t(-1)), 0);
        }
        QFile original(places.legacy);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        original.close();
        ::chmod(QFile::encodeName(places.legacy).constData(), mode_t(c.legacyMode));
        ::chmod(QFile::encodeName(places.program).constData(), 0555);

        QString path;
        QStringList warnings;
        {
            const CaughtWarnings caught(&warnings);
            AsOrdinaryUser user;
            if (user.ok() && QFileInfo::exists(places.legacy)) {
                // A file size limit makes writes fail part way as a full disk does.
                const FileSizeLimit limit(c.roomForFiles);
                path = ZVDBSqlite::prepareSettingsFile(places.program, places.documents, QStringLiteral("DKManager"));
            } else
                warnings.append(QStringLiteral("cannot act as an ordinary user in %1").arg(places.dir.path()));
        }
        ::chmod(QFile::encodeName(places.program).constData(), 0755);
        ::chmod(QFile::encodeName(places.legacy).constData(), 0644);

        ASSERT_EQ(warnings.size(), 1) << warnings.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(warnings.first().contains(QLatin1String(c.warns))) << warnings.first().toStdString();
        QFile after(places.legacy);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes);
        EXPECT_EQ(QDir(QFileInfo(places.target).path()).entryList(QDir::Files | QDir::Hidden),
                  c.copied ? QStringList{QLatin1String(kFile)} : QStringList());
        EXPECT_EQ(path, c.copied ? places.target : QString());
        if (!c.copied)
            continue;
        EXPECT_EQ(modeOf(places.target), 0600);
        EXPECT_EQ(storedExportPath(path), QStringLiteral("legacy"));
    }
}

// A program folder several accounts share (writable by all, as older
// versions needed it) holds one settings file for all of them. Only the
// account's own regular file is taken over: another account's stays where
// it is, with its saved password, and a link put there is not followed.
// The account starts on a fresh private file instead, which it can keep.
TEST(ZVDBSqliteLocationTest, LegacyFileOfAnotherAccountIsLeftAlone)
{
    struct Case
    {
        const char* name;
        bool link;      // a symbolic link to a settings file, else a file of another account
        bool needsRoot; // making a file of another account takes root
    };
    const Case cases[] = {
        {"another account's file", false, true},
        {"a link to a settings file", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0)
            continue; // cannot give a file to another account
        const LegacyPlaces places;
        ASSERT_TRUE(places.made);
        const QString elsewhere = places.dir.filePath(QStringLiteral("elsewhere.db"));
        writeSettingsFile(c.link ? elsewhere : places.legacy, QStringLiteral("legacy"));
        if (c.link) {
            ASSERT_TRUE(QFile::link(elsewhere, places.legacy));
        }
        ::chmod(QFile::encodeName(places.program).constData(), 0777);
        if (::geteuid() == 0) {
            std::vector<QString> owned{places.documents};
            if (c.link)
                owned.insert(owned.end(), {places.legacy, elsewhere});
            for (const QString& path : owned)
                ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), AsOrdinaryUser::kNobody, gid_t(-1)), 0);
        }
        QFile original(places.legacy);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        original.close();

        QString path;
        QStringList warnings;
        {
            const CaughtWarnings caught(&warnings);
            AsOrdinaryUser user;
            ASSERT_TRUE(user.ok());
            path = ZVDBSqlite::prepareSettingsFile(places.program, places.documents, QStringLiteral("DKManager"));
        }

        ASSERT_EQ(warnings.size(), 1) << warnings.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(warnings.first().contains(QLatin1String("not this account's own file, left alone")))
            << warnings.first().toStdString();
        EXPECT_EQ(QFileInfo(places.legacy).isSymLink(), c.link);
        QFile after(places.legacy);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes);
        ASSERT_EQ(path, places.target);
        EXPECT_FALSE(QFileInfo(places.target).isSymLink());
        EXPECT_EQ(modeOf(places.target), 0600);
        EXPECT_EQ(storedExportPath(path), QString());
    }
}

// Leaves the settings file at path as a program killed in the middle of a
// write leaves it: part of a transaction already written into the file, and
// the journal that undoes it beside the file. The file first gets `rows`
// more rows, so that the write changes pages the settings already use; the
// write itself adds `rowsInWrite` more, which makes it spill even on a file
// of a few pages. Returns the file's bytes as they were before that write.
QByteArray leaveUnfinishedWrite(const QString& path, int rows, int rowsInWrite = 0)
{
    {
        SideConnection filler(QStringLiteral("store-test-filler"), path);
        QSqlQuery query(filler.db());
        query.exec(QStringLiteral("BEGIN;"));
        query.prepare(QStringLiteral("INSERT INTO ZVClientCfg(KeyName,AttrStr0) VALUES(?,?);"));
        for (int i = 0; i < rows; ++i) {
            query.addBindValue(QStringLiteral("filler%1").arg(i));
            query.addBindValue(QString(100, QLatin1Char('x')));
            query.exec();
        }
        if (!query.exec(QStringLiteral("COMMIT;")))
            return QByteArray();
    }
    QFile before(path);
    if (!before.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray bytes = before.readAll();
    before.close();
    const pid_t child = ::fork();
    if (child == 0) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("store-test-killed"));
        db.setDatabaseName(path);
        if (!db.open())
            ::_exit(2);
        QSqlQuery query(db);
        // A cache too small for the transaction: its pages go to the file
        // before the commit.
        query.exec(QStringLiteral("PRAGMA cache_size = 10;"));
        query.exec(QStringLiteral("BEGIN;"));
        query.exec(QStringLiteral("UPDATE ZVClientCfg SET AttrStr0='/half-written';"));
        query.prepare(QStringLiteral("INSERT INTO ZVClientCfg(KeyName,AttrStr0) VALUES(?,?);"));
        for (int i = 0; i < rowsInWrite; ++i) {
            query.addBindValue(QStringLiteral("unfinished%1").arg(i));
            query.addBindValue(QString(100, QLatin1Char('x')));
            query.exec();
        }
        ::_exit(0); // killed: no commit, no rollback
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QByteArray();
    return bytes;
}

// Finds the settings file as the program does at start, as the ordinary
// user when asked, with the warnings caught; the program folder is made
// writable again afterwards.
QString takeOver(const LegacyPlaces& places, bool asOrdinaryUser, QStringList* warnings)
{
    QString path = QStringLiteral("<no ordinary user>");
    {
        const CaughtWarnings caught(warnings);
        std::optional<AsOrdinaryUser> user;
        if (asOrdinaryUser)
            user.emplace();
        if (!user || user->ok())
            path = ZVDBSqlite::prepareSettingsFile(places.program, places.documents, QStringLiteral("DKManager"));
    }
    ::chmod(QFile::encodeName(places.program).constData(), 0755);
    return path;
}

// An older version killed while it wrote its settings file beside the
// program left the journal of the unfinished write there. The file must not
// arrive at the new place without it: the store then reads the settings as
// they were before that write, with no warning about the file.
TEST(ZVDBSqliteLocationTest, LegacyFileLeftMidWriteArrivesAsItWasBefore)
{
    struct Case
    {
        const char* name;
        bool programFolderWritable; // moved; else copied
    };
    const Case cases[] = {{"moved", true}, {"read-only program folder: copied", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LegacyPlaces places;
        ASSERT_TRUE(places.made);
        writeSettingsFile(places.legacy, QStringLiteral("/kept"));
        const int fillers = 2000;
        const QByteArray committed = leaveUnfinishedWrite(places.legacy, fillers);
        ASSERT_FALSE(committed.isEmpty());
        QFile written(places.legacy);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        ASSERT_NE(written.readAll(), committed) << "the unfinished write reached the file";
        written.close();
        ASSERT_TRUE(QFileInfo::exists(places.legacy + QStringLiteral("-journal")));
        if (!c.programFolderWritable) {
            if (::geteuid() == 0) {
                for (const QString& owned : {places.documents, places.legacy, places.legacy + QStringLiteral("-journal")})
                    ASSERT_EQ(::chown(QFile::encodeName(owned).constData(), AsOrdinaryUser::kNobody, gid_t(-1)), 0);
            }
            ::chmod(QFile::encodeName(places.program).constData(), 0555);
        }

        QStringList warnings;
        // Root writes in a read-only folder all the same.
        const QString path = takeOver(places, !c.programFolderWritable, &warnings);
        ASSERT_EQ(path, places.target);
        EXPECT_EQ(storedExportPath(path).toStdString(), "/kept");
        {
            SideConnection reader(QStringLiteral("store-test-reader"), path);
            ASSERT_TRUE(reader.isOpen());
            QSqlQuery query(reader.db());
            ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA integrity_check;")) && query.next());
            EXPECT_EQ(query.value(0).toString(), QStringLiteral("ok"));
            ASSERT_TRUE(query.exec(QStringLiteral("SELECT count(*) FROM ZVClientCfg;")) && query.next());
            EXPECT_EQ(query.value(0).toInt(), fillers + 1);
        }
        EXPECT_TRUE(warnings.filter(QLatin1String("damaged")).isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
        // Nothing of the move is left in the new folder.
        EXPECT_EQ(QDir(QFileInfo(places.target).path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QLatin1String(kFile)});
    }
}

// SQLite rolls back a journal it finds beside a database at the first read.
// In a program folder others can write in, a journal beside this account's
// own old file that is not the account's own regular file is no write of
// ours: rolled in, it would put another settings file's pages (a server, a
// saved password) into these settings. The file comes over as it is, on
// either road (moved, or copied out of a read-only folder).
TEST(ZVDBSqliteLocationTest, ForeignJournalBesideLegacyFileIsNotRolledIn)
{
    struct Case
    {
        const char* name;
        bool link;      // a symbolic link to a journal, else another account's journal
        bool copied;    // the program folder is read-only: the file is copied
    };
    const Case cases[] = {
        {"another account's journal, moved", false, false},
        {"a link to a journal, moved", true, false},
        {"another account's journal, copied", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if ((!c.link || c.copied) && ::geteuid() != 0)
            continue; // giving a file to another account takes root
        const LegacyPlaces places;
        ASSERT_TRUE(places.made);
        writeSettingsFile(places.legacy, QStringLiteral("/kept"));
        const QString planted = places.dir.filePath(QStringLiteral("planted.db"));
        writeSettingsFile(planted, QStringLiteral("/planted"));
        // Its journal holds the page with that file's own settings.
        ASSERT_FALSE(leaveUnfinishedWrite(planted, 0, 2000).isEmpty());
        const QString journal = places.legacy + QStringLiteral("-journal");
        if (c.link) {
            ASSERT_TRUE(QFile::link(planted + QStringLiteral("-journal"), journal));
        } else {
            ASSERT_TRUE(QFile::rename(planted + QStringLiteral("-journal"), journal));
        }
        if (c.copied) {
            // The account is the ordinary user the file is given to; the
            // journal stays root's.
            for (const QString& owned : {places.documents, places.legacy})
                ASSERT_EQ(::chown(QFile::encodeName(owned).constData(), AsOrdinaryUser::kNobody, gid_t(-1)), 0);
            ::chmod(QFile::encodeName(places.program).constData(), 0555);
        } else if (!c.link) {
            ASSERT_EQ(::chown(QFile::encodeName(journal).constData(), AsOrdinaryUser::kNobody, gid_t(-1)), 0);
        }

        QStringList warnings;
        const QString path = takeOver(places, c.copied, &warnings);
        ASSERT_EQ(path, places.target);
        EXPECT_EQ(storedExportPath(path).toStdString(), "/kept");
        EXPECT_FALSE(QFileInfo::exists(places.target + QStringLiteral("-journal")));
        EXPECT_EQ(warnings.filter(QLatin1String("journal beside the settings file is not this account's own")).size(), 1)
            << warnings.join(QLatin1Char('\n')).toStdString();
    }
}

// A symbolic link where the settings folder or file belongs is refused: its
// target (anywhere on the disk) keeps its mode and its bytes, a trace line
// says why, and the store runs on defaults without writing through it.
TEST(ZVDBSqliteLocationTest, SymbolicLinkInPlaceIsRefused)
{
    struct Case
    {
        const char* name;
        bool linkFolder; // else the file is the link
    };
    const Case cases[] = {
        {"file is a link to a file outside", false},
        {"folder is a link to a folder outside", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString program = dir.filePath(QStringLiteral("program"));
        const QString documents = dir.filePath(QStringLiteral("Documents"));
        const QString folder = documents + QStringLiteral("/DKManager");
        const QString outside = dir.filePath(QStringLiteral("outside"));
        ASSERT_TRUE(QDir().mkpath(outside));
        ::chmod(QFile::encodeName(outside).constData(), 0755);
        const QString victim = outside + QLatin1Char('/') + QLatin1String(kFile);
        writeSettingsFile(victim, QStringLiteral("outside"));
        QFile original(victim);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        original.close();
        ASSERT_TRUE(QDir().mkpath(documents));
        if (c.linkFolder) {
            ASSERT_TRUE(QFile::link(outside, folder));
        } else {
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(QFile::link(victim, folder + QLatin1Char('/') + QLatin1String(kFile)));
        }

        QString path;
        QStringList warnings;
        {
            const CaughtWarnings caught(&warnings);
            path = ZVDBSqlite::prepareSettingsFile(program, documents, QStringLiteral("DKManager"));
        }

        EXPECT_TRUE(path.isEmpty()) << path.toStdString();
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings.first().contains(QLatin1String("symbolic link"))) << warnings.first().toStdString();
        EXPECT_EQ(modeOf(victim), 0644);
        EXPECT_EQ(modeOf(outside), 0755);

        ZVDatabasePool pool;
        {
            ZVDBSqlite store(&pool);
            store.start(false, path);
            QVariantList values;
            store.readKeys(ZVDBSqlite::logPageKeys(), &values);
            EXPECT_EQ(values.value(8).toString(), QString()); // the default, not the file's value
            store.saveKeyAttr(QStringLiteral("QryLogsExportPath"), QStringLiteral("written"));
        }
        QFile after(victim);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes);
        EXPECT_EQ(modeOf(victim), 0644);
    }
}

// Something other than a file under the settings name (a pipe here, which
// opens without waiting) is refused like a link: no store is kept there.
TEST(ZVDBSqliteLocationTest, NoRegularFileInPlaceIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString documents = dir.filePath(QStringLiteral("Documents"));
    const QString folder = documents + QStringLiteral("/DKManager");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString pipe = folder + QLatin1Char('/') + QLatin1String(kFile);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QString path;
    QStringList warnings;
    {
        const CaughtWarnings caught(&warnings);
        path = ZVDBSqlite::prepareSettingsFile(dir.filePath(QStringLiteral("program")), documents,
                                               QStringLiteral("DKManager"));
    }
    EXPECT_TRUE(path.isEmpty()) << path.toStdString();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QLatin1String("no regular file"))) << warnings.first().toStdString();
}

// A home on a read-only file system (mounted so for a kiosk, or a disk the
// system remounted after errors): the modes cannot be tightened, but the
// settings kept there are still read. Runs in a child with its own mount
// table, as only root may mount.
TEST(ZVDBSqliteLocationTest, ReadOnlyHomeStillReadsItsSettings)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root for a read-only bind mount";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString documents = dir.filePath(QStringLiteral("Documents"));
    const QString folder = documents + QStringLiteral("/DKManager");
    const QString file = folder + QLatin1Char('/') + QLatin1String(kFile);
    ASSERT_TRUE(QDir().mkpath(folder));
    writeSettingsFile(file, QStringLiteral("/kept"));
    struct Case {
        const char* name;
        int folderMode;
        int fileMode;
    };
    // Already private, and as an older version left them.
    const Case cases[] = {{"private", 0700, 0600}, {"permissive", 0755, 0644}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::chmod(QFile::encodeName(folder).constData(), mode_t(c.folderMode));
        ::chmod(QFile::encodeName(file).constData(), mode_t(c.fileMode));
        const QByteArray root = QFile::encodeName(dir.path());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // 2: no mount; 3: settings not found; 4: not read back.
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || ::mount(root.constData(), root.constData(), nullptr, MS_BIND, nullptr) != 0
                || ::mount(nullptr, root.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                ::_exit(2);
            const QString path = ZVDBSqlite::prepareSettingsFile(dir.filePath(QStringLiteral("program")), documents,
                                                                 QStringLiteral("DKManager"));
            if (path != file)
                ::_exit(3);
            ::_exit(storedExportPath(path) == QLatin1String("/kept") ? 0 : 4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 2)
            GTEST_SKIP() << "no private mount table here";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(modeOf(file), c.fileMode);
    }
}

// Another copy of the program writes the file at the moment this one
// starts (its own first-start defaults, a saved path): the start waits for
// that write and then reads what it wrote, and writes the defaults still
// missing. Reading first and writing after used to lose every default the
// moment the other write was under way: the file was left without them.
TEST_F(ZVDBSqliteTest, AnotherCopyWritingAtStartIsWaitedForNotLost)
{
    std::atomic<bool> holding{false};
    std::thread other([this, &holding] {
        SideConnection writer(QStringLiteral("store-test-other-copy"), path);
        QSqlQuery q(writer.db());
        if (!writer.isOpen() || !q.exec(QStringLiteral("BEGIN IMMEDIATE;")))
            return;
        q.exec(QStringLiteral("INSERT INTO ZVClientCfg(KeyName,AttrStr0) VALUES('topTitleFontSize','41');"));
        holding = true;
        QThread::msleep(400);
        q.exec(QStringLiteral("COMMIT;"));
    });
    QDeadlineTimer deadline(10000);
    while (!holding && !deadline.hasExpired())
        QThread::msleep(2);
    if (!holding) {
        other.join();
        FAIL() << "the other copy could not take the write lock";
    }

    const InitCfg cfg = initCfg();
    other.join();
    ASSERT_EQ(cfg.values.size(), 19);
    EXPECT_EQ(cfg.values[0].toDouble(), 41.0);
    for (int i = 1; i < 19; ++i)
        EXPECT_EQ(cfg.values[i].toDouble(), kOeeDefaults[i]) << i;
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ZVClientCfg;")), 19);
}

// Another program with an open write transaction on the settings file
// (a second copy of this program mid-write, a database browser): the store
// waits the driver's busy time once, not once per key, and then starts from
// the defaults, writing nothing. Afterwards the stored values read back.
TEST_F(ZVDBSqliteTest, FileLockedByAnotherProgramCostsOneWaitNotOnePerKey)
{
    exec(QStringLiteral("REPLACE INTO ZVClientCfg(KeyName,AttrStr0) VALUES('topTitleFontSize','41');"));
    exec(QStringLiteral("REPLACE INTO ZVClientCfg(KeyName,AttrStr0) VALUES('QryLogs2Begin','2026-01-02');"));
    const int rows = count(QStringLiteral("SELECT count(*) FROM ZVClientCfg;"));

    {
        SideConnection locker(QStringLiteral("store-test-locker"), path);
        ASSERT_TRUE(locker.isOpen());
        QSqlQuery lock(locker.db());
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE;")));

        // Each statement against the lock waits about 5 s; 22 keys at start
        // and 14 on the query page used to add up to minutes.
        QElapsedTimer clock;
        clock.start();
        const InitCfg cfg = initCfg();
        EXPECT_LT(clock.elapsed(), 15000);
        ASSERT_EQ(cfg.values.size(), 19);
        for (int i = 0; i < 19; ++i)
            EXPECT_EQ(cfg.values[i].toDouble(), kOeeDefaults[i]) << i;
        EXPECT_TRUE(cfg.serverIp.isEmpty());

        clock.restart();
        QVariantList page;
        EXPECT_TRUE(store->readKeys(ZVDBSqlite::logPage2Keys(), &page));
        EXPECT_LT(clock.elapsed(), 15000);
        EXPECT_EQ(page.size(), 14);
        EXPECT_EQ(page.value(6).toString(), QString());

        ASSERT_TRUE(lock.exec(QStringLiteral("ROLLBACK;")));
    }

    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ZVClientCfg;")), rows);
    EXPECT_EQ(initCfg().values.value(0).toDouble(), 41.0);
    QVariantList page;
    ASSERT_TRUE(store->readKeys(ZVDBSqlite::logPage2Keys(), &page));
    EXPECT_EQ(page.value(6).toString(), QStringLiteral("2026-01-02"));
}

} // namespace

#include "test_store.moc"

// A settings file that is damaged or no database at all: the program starts
// from the defaults, says once in the log which file it could not use, and
// leaves the file as it found it (a later repair can still recover it).
TEST(ZVDBSqliteDamageTest, UnusableFileIsNamedOnceAndLeftAlone)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.db"));
    writeSettingsFile(good, QStringLiteral("/exports"));
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray bytes = g.readAll();
    g.close();
    ASSERT_GT(bytes.size(), 2 * 4096);
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) ^ (i >> 3));

    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 sparseSize; // grown to this size with holes when not 0
        bool warns;
    };
    // The catalogue page intact, every page after it overwritten: the
    // table is named but cannot be read.
    QByteArray tablePagesGone = bytes.left(4096);
    while (tablePagesGone.size() < bytes.size())
        tablePagesGone += noise;
    tablePagesGone.truncate(bytes.size());

    const Case cases[] = {
        {"good", bytes, 0, false},
        {"table pages overwritten", tablePagesGone, 0, true},
        {"empty", QByteArray(), 0, false},
        {"random bytes", noise, 0, true},
        {"header only", bytes.left(100), 0, true},
        {"cut in the table", bytes.left(bytes.size() / 2), 0, true},
        {"4 GiB of holes", QByteArray(), qint64(4) << 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("%1.db").arg(QLatin1String(c.name)));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(c.bytes), c.bytes.size());
            if (c.sparseSize) {
                ASSERT_TRUE(f.resize(c.sparseSize));
            }
        }
        QStringList warnings;
        {
            CaughtWarnings caught(&warnings);
            ZVDatabasePool pool;
            ZVDBSqlite store(&pool);
            store.start(false, path);
            QSignalSpy spy(&store, &ZVDBSqlite::sInitCfg);
            store.initCfg();
            ASSERT_EQ(spy.count(), 1);
            EXPECT_EQ(spy.at(0).at(6).toList().size(), 19);
            store.saveKeyAttr(QStringLiteral("uploadPath"), QStringLiteral("/new"));
        }
        const QStringList naming = warnings.filter(path);
        EXPECT_EQ(naming.size(), c.warns ? 1 : 0) << warnings.join(QLatin1Char('\n')).toStdString();
        if (c.warns && !c.sparseSize) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_TRUE(f.readAll() == c.bytes);
        }
        if (c.sparseSize) {
            EXPECT_EQ(QFileInfo(path).size(), c.sparseSize);
        }
    }
    EXPECT_EQ(storedExportPath(good), QStringLiteral("/exports"));
}

// ---- two copies of the program under one user account
//
// A user may start the program twice (a second shortcut, a second desktop
// session): both copies then work on the one settings file. Each copy here
// is a forked child with a pool and a store of its own, as a second process
// would have; the children are held at a gate and let go together.
namespace {

// Exit codes of a copy.
enum CopyExit { kCopyOk = 0, kCopyWarned = 3, kCopyWrong = 4, kCopyNoStart = 5 };

class TwoCopies
{
public:
    TwoCopies() { gateOk = ::pipe(gate) == 0; }
    ~TwoCopies()
    {
        open();
        for (pid_t pid : children)
            ::waitpid(pid, nullptr, 0);
    }
    TwoCopies(const TwoCopies&) = delete;
    TwoCopies& operator=(const TwoCopies&) = delete;

    // Forks a copy that runs body() once the gate opens; its result is the
    // copy's exit code. The copies run Qt: each is forked once the stores
    // of earlier rounds have ended their threads.
    void addProcess(const std::function<int()>& body)
    {
        // Best effort: a test run with others in one process may keep the
        // threads of an earlier test for good.
        // Idle threads of Qt's pool stay 30 s unless told to end.
        QThreadPool::globalInstance()->waitForDone();
        zvtest::waitForOneThread(2000);
        const pid_t pid = ::fork();
        if (pid != 0) {
            if (pid > 0)
                children.push_back(pid);
            return;
        }
        ::close(gate[1]);
        char byte;
        while (::read(gate[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::_exit(body());
    }

    // A copy that runs body(store) on the settings file at path. A warning
    // naming the file makes the copy fail.
    void add(const QString& path, const std::function<int(ZVDBSqlite&)>& body)
    {
        addProcess([path, body] {
            QStringList warnings;
            int code = kCopyNoStart;
            {
                CaughtWarnings caught(&warnings);
                ZVDatabasePool pool;
                ZVDBSqlite store(&pool);
                store.start(false, path);
                code = body(store);
            }
            if (code == kCopyOk && !warnings.filter(path).isEmpty()) {
                for (const QString& w : warnings)
                    std::fprintf(stderr, "copy %d: %s\n", int(::getpid()), qPrintable(w));
                code = kCopyWarned;
            }
            return code;
        });
    }

    void open()
    {
        if (gate[1] >= 0) {
            ::close(gate[1]);
            gate[1] = -1;
        }
    }

    // Lets the copies go and collects their exit codes.
    std::vector<int> finish()
    {
        open();
        std::vector<int> codes;
        for (pid_t pid : children) {
            int status = 0;
            codes.push_back(::waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        }
        children.clear();
        return codes;
    }

    bool gateOk = false;

private:
    int gate[2] = {-1, -1};
    std::vector<pid_t> children;
};

// What initCfg() of store delivers, read on the calling thread.
InitCfg initCfgOf(ZVDBSqlite& store)
{
    InitCfg r;
    QMetaObject::Connection c = QObject::connect(
        &store, &ZVDBSqlite::sInitCfg,
        [&r](bool sort, QString ip, QString user, QString pw, bool remember, bool autoLogin, QVariantList values) {
            r = {sort, ip, user, pw, remember, autoLogin, values};
        });
    store.initCfg();
    QObject::disconnect(c);
    return r;
}

// Rows of the file and its integrity, read on a connection of its own.
struct FileLook
{
    QString integrity;
    QMap<QString, QString> rows; // KeyName -> AttrStr0
    QString password;            // AttrStr2 of the login row
};

FileLook lookAt(const QString& path)
{
    FileLook look;
    {
        SideConnection looker(QStringLiteral("store-test-look"), path);
        if (looker.isOpen()) {
            QSqlQuery q(looker.db());
            if (q.exec(QStringLiteral("PRAGMA integrity_check;")) && q.next())
                look.integrity = q.value(0).toString();
            if (q.exec(QStringLiteral("SELECT KeyName, AttrStr0, AttrStr2 FROM ZVClientCfg;"))) {
                while (q.next()) {
                    look.rows.insert(q.value(0).toString(), q.value(1).toString());
                    if (q.value(0).toString() == QLatin1String("CurServer"))
                        look.password = q.value(2).toString();
                }
            }
        }
    }
    return look;
}

// The settings file a first start makes in a fresh folder; empty when it
// could not be made.
QString newSettingsFile(const QTemporaryDir& dir)
{
    return ZVDBSqlite::prepareSettingsFile(dir.filePath(QStringLiteral("program")),
                                           dir.filePath(QStringLiteral("Documents")), QStringLiteral("DKManager"));
}

} // namespace

// Both copies start together on a new file and read their start-up
// settings: the table is made by one of them, and neither calls the file
// damaged because the other made it first. (The moment between looking for
// the table and making it is short; it takes a few rounds to fall into it.)
TEST(ZVDBSqliteTwoCopiesTest, BothCopiesStartOnANewFileWithoutCallingItDamaged)
{
    constexpr int kRounds = 24;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = newSettingsFile(dir);
        ASSERT_FALSE(path.isEmpty());
        TwoCopies copies;
        ASSERT_TRUE(copies.gateOk);
        for (int copy = 0; copy < 2; ++copy) {
            copies.add(path, [](ZVDBSqlite& store) {
                const InitCfg cfg = initCfgOf(store);
                return cfg.values.size() == 19 && cfg.values.value(0).toDouble() == kOeeDefaults[0] ? int(kCopyOk)
                                                                                                   : int(kCopyWrong);
            });
        }
        ASSERT_EQ(copies.finish(), std::vector<int>({kCopyOk, kCopyOk}));
        const FileLook look = lookAt(path);
        EXPECT_EQ(look.integrity, QStringLiteral("ok"));
        EXPECT_EQ(look.rows.size(), 19);
    }
}

// Both copies read their start-up settings and then write their own keys
// and shared ones as fast as they can: every write lands (the other copy's
// lock is waited out, not taken as a failure), and the file stays whole.
TEST(ZVDBSqliteTwoCopiesTest, WritesOfBothCopiesAllLand)
{
    constexpr int kRounds = 3;
    constexpr int kWrites = 40;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = newSettingsFile(dir);
        ASSERT_FALSE(path.isEmpty());
        TwoCopies copies;
        ASSERT_TRUE(copies.gateOk);
        for (int copy = 0; copy < 2; ++copy) {
            copies.add(path, [copy](ZVDBSqlite& store) {
                if (initCfgOf(store).values.size() != 19)
                    return int(kCopyWrong);
                for (int i = 0; i < kWrites; ++i) {
                    store.saveKeyAttr(QStringLiteral("copy%1_%2").arg(copy).arg(i), QString::number(copy * 1000 + i));
                    store.saveKeyAttr(QStringLiteral("uploadPath"), QStringLiteral("/from/%1").arg(copy));
                    if (i % 8 == 0)
                        store.saveConnectCfg(true, false, QStringLiteral("10.0.0.%1").arg(copy),
                                             QStringLiteral("user%1").arg(copy), QStringLiteral("pw%1").arg(copy));
                    QVariantList page;
                    if (!store.readKeys(ZVDBSqlite::filePageKeys(), &page) || page.size() != 3)
                        return int(kCopyWrong);
                }
                return int(kCopyOk);
            });
        }
        EXPECT_EQ(copies.finish(), std::vector<int>({kCopyOk, kCopyOk}));

        const FileLook look = lookAt(path);
        EXPECT_EQ(look.integrity, QStringLiteral("ok"));
        for (int copy = 0; copy < 2; ++copy) {
            for (int i = 0; i < kWrites; ++i)
                EXPECT_EQ(look.rows.value(QStringLiteral("copy%1_%2").arg(copy).arg(i)),
                          QString::number(copy * 1000 + i))
                    << copy << " " << i;
        }
        // Shared keys: one copy's value or the other's, never a blend.
        const QString upload = look.rows.value(QStringLiteral("uploadPath"));
        EXPECT_TRUE(upload == QLatin1String("/from/0") || upload == QLatin1String("/from/1")) << upload.toStdString();
        const QString ip = look.rows.value(QStringLiteral("CurServer"));
        ASSERT_TRUE(ip == QLatin1String("10.0.0.0") || ip == QLatin1String("10.0.0.1")) << ip.toStdString();
        EXPECT_EQ(look.password, QStringLiteral("pw") + ip.right(1));
        for (const ZVDBSqlite::SettingKey& setting : ZVDBSqlite::oeeKeys())
            EXPECT_TRUE(look.rows.contains(QLatin1String(setting.key))) << setting.key;
    }
}

// One copy remembers the password while the other forgets it: whichever
// comes last wins whole. No reader of either copy, and not the file at the
// end, may find a password kept under flags that say it is not remembered.
TEST(ZVDBSqliteTwoCopiesTest, ForgetAndRememberNeverLeaveAPasswordUnderForgottenFlags)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = newSettingsFile(dir);
    ASSERT_FALSE(path.isEmpty());
    constexpr int kTurns = 60;
    const auto consistent = [](const InitCfg& cfg) {
        return cfg.password.isEmpty() || (cfg.isRememberPassword && cfg.isAutoLogin);
    };
    TwoCopies copies;
    ASSERT_TRUE(copies.gateOk);
    copies.add(path, [&](ZVDBSqlite& store) {
        for (int i = 0; i < kTurns; ++i) {
            store.saveConnectCfg(true, true, QStringLiteral("10.0.0.1"), QStringLiteral("alice"),
                                 QStringLiteral("s3cret"));
            if (!consistent(initCfgOf(store)))
                return int(kCopyWrong);
        }
        return int(kCopyOk);
    });
    copies.add(path, [&](ZVDBSqlite& store) {
        for (int i = 0; i < kTurns; ++i) {
            store.forgetPassword();
            if (!consistent(initCfgOf(store)))
                return int(kCopyWrong);
        }
        return int(kCopyOk);
    });
    EXPECT_EQ(copies.finish(), std::vector<int>({kCopyOk, kCopyOk}));

    const FileLook look = lookAt(path);
    EXPECT_EQ(look.integrity, QStringLiteral("ok"));
    const bool remembered = look.rows.value(QStringLiteral("isRememberPassword")) == QLatin1String("1");
    EXPECT_EQ(look.rows.value(QStringLiteral("isAutoLogin")), remembered ? QStringLiteral("1") : QStringLiteral("0"));
    EXPECT_EQ(look.password, remembered ? QStringLiteral("s3cret") : QString());
}

// Both copies start together on a home where an older version left the
// file beside the program: each ends on the one file in the documents
// folder, with the settings it held, whether the file could be moved or
// (program folder read-only) had to be copied. Neither copy gives up and
// runs on a temporary file because the other one got there first.
TEST(ZVDBSqliteTwoCopiesTest, BothCopiesFindTheFileAnOlderVersionLeftBesideTheProgram)
{
    struct Case
    {
        const char* name;
        bool programReadOnly;
    };
    const Case cases[] = {{"moved", false}, {"copied", true}};
    constexpr int kRounds = 12;
    for (const Case& c : cases) {
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(round);
            const LegacyPlaces places;
            ASSERT_TRUE(places.made);
            writeSettingsFile(places.legacy, QStringLiteral("legacy"));
            if (::geteuid() == 0) {
                for (const QString& owned : {places.program, places.documents, places.legacy})
                    ASSERT_EQ(::chown(QFile::encodeName(owned).constData(), AsOrdinaryUser::kNobody, gid_t(-1)), 0);
            }
            if (c.programReadOnly)
                ::chmod(QFile::encodeName(places.program).constData(), 0555);
            TwoCopies copies;
            ASSERT_TRUE(copies.gateOk);
            for (int copy = 0; copy < 2; ++copy) {
                copies.addProcess([&] {
                    QStringList warnings;
                    QString path;
                    QString exportPath;
                    {
                        CaughtWarnings caught(&warnings);
                        AsOrdinaryUser user;
                        if (!user.ok())
                            return int(kCopyNoStart);
                        path = ZVDBSqlite::prepareSettingsFile(places.program, places.documents, QStringLiteral("DKManager"));
                        exportPath = storedExportPath(path);
                    }
                    if (path != places.target || exportPath != QLatin1String("legacy")) {
                        for (const QString& w : warnings)
                            std::fprintf(stderr, "copy %d: %s\n", int(::getpid()), qPrintable(w));
                        return int(kCopyWrong);
                    }
                    return int(kCopyOk);
                });
            }
            EXPECT_EQ(copies.finish(), std::vector<int>({kCopyOk, kCopyOk}));
            ::chmod(QFile::encodeName(places.program).constData(), 0755);
            EXPECT_EQ(QDir(QFileInfo(places.target).path()).entryList(QDir::Files | QDir::Hidden),
                      QStringList{QLatin1String(kFile)});
            EXPECT_EQ(storedExportPath(places.target), QStringLiteral("legacy"));
        }
    }
}

// Another program reads the file for longer than the driver waits (a copy
// held in a debugger, a database browser in the middle of a read) while
// the store writes in one transaction (a first start's defaults, a login's
// save): that transaction cannot be committed and is given up whole. The
// connection must not stay in it: the store's later writes would go into it
// and never reach the file, and its lock would keep every other program
// from reading or writing.
TEST_F(ZVDBSqliteTest, AWriteThatCannotBeCommittedLeavesNoOpenTransactionBehind)
{
    struct Case
    {
        const char* name;
        std::function<void(ZVDBSqlite&)> write;
        QString key;      // written afterwards, must reach the file
        int rowsBefore;   // rows of the file once the reader has gone
    };
    const Case cases[] = {
        // The fixture's file is new: the first start writes the defaults.
        {"first start's defaults", [](ZVDBSqlite& s) { s.initCfg(); }, QStringLiteral("uploadPath"), 0},
        {"login save",
         [](ZVDBSqlite& s) {
             s.saveConnectCfg(true, true, QStringLiteral("10.0.0.2"), QStringLiteral("alice"), QStringLiteral("pw"));
         },
         QStringLiteral("downloadPath"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            SideConnection reader(QStringLiteral("store-test-reader"), path);
            ASSERT_TRUE(reader.isOpen());
            QSqlQuery read(reader.db());
            ASSERT_TRUE(read.exec(QStringLiteral("BEGIN;")));
            ASSERT_TRUE(read.exec(QStringLiteral("SELECT count(*) FROM ZVClientCfg;")) && read.next());
            c.write(*store);
            read.finish();
            ASSERT_TRUE(read.exec(QStringLiteral("ROLLBACK;")));
        }

        store->saveKeyAttr(c.key, QStringLiteral("/after"));
        // Read on a connection of its own, as another program would.
        const FileLook look = lookAt(path);
        EXPECT_EQ(look.rows.value(c.key), QStringLiteral("/after"));
        EXPECT_EQ(look.rows.size(), c.rowsBefore + 1);
        EXPECT_EQ(look.password, QString());
    }
}
