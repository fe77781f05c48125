#include "zvdbsqlite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "qdealcenter.h"
#include "zvdatabasepool.h"
#include "zvownthread.h"

// Statement failures are worth a line when debugging; values never appear.
Q_LOGGING_CATEGORY(lcStore, "zv.settings", QtWarningMsg)

namespace {

const char kFileName[] = "ZVClientCfg.db";
const char kTableName[] = "ZVClientCfg";

const char kTableExists[] = "SELECT 1 FROM sqlite_master WHERE type='table' AND name = ? ";
// "if not exists": a second copy of the program started at the same moment
// may make the table between our look for it and this statement. (The text
// SQLite keeps for the table is the same either way.)
const char kCreateTable[] =
    "create table if not exists ZVClientCfg(KeyName VARCHAR(50) PRIMARY KEY, Type INT, AttrInt0 INT, "
    "AttrStr0 VARCHAR(50), AttrStr1 VARCHAR(50) , AttrStr2 VARCHAR(50) );";
const char kCountRows[] = "SELECT count(*) FROM ZVClientCfg;";
const char kReadKey[] = "SELECT AttrStr0 from ZVClientCfg WHERE KeyName=?;";
const char kReadLogin[] = "SELECT AttrStr0, AttrStr1, AttrStr2 from ZVClientCfg WHERE KeyName='CurServer';";
const char kSaveKey[] = "REPLACE into ZVClientCfg(AttrStr0,KeyName) VALUES(?,?);";
const char kSaveLogin[] =
    "REPLACE INTO ZVClientCfg(AttrStr0,AttrStr1,AttrStr2,KeyName) VALUES(?,?,?,'CurServer');";
const char kForgetPassword[] = "UPDATE ZVClientCfg SET AttrStr2='' WHERE KeyName='CurServer';";
const char kSaveLoginFlag[] = "REPLACE INTO ZVClientCfg(KeyName, AttrStr0) VALUES(?,?);";
const char kInsertDefault[] = "INSERT INTO ZVClientCfg(KeyName,AttrStr0) VALUES(?,?);";

// A null QString binds as SQL NULL; the table keeps empty values as ''.
QString text(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

bool run(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    if (!query.prepare(statement)) {
        qCDebug(lcStore) << "prepare failed:" << statement << query.lastError().text();
        return false;
    }
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec()) {
        qCDebug(lcStore) << "statement failed:" << statement << query.lastError().text();
        return false;
    }
    return true;
}

// Statements that belong together: all of them land, or none (a failed
// one, or a crash half-way, leaves the rows as they were before).
bool runTogether(QSqlDatabase& db, const std::initializer_list<std::pair<const char*, QVariantList>>& statements)
{
    const bool inTransaction = db.transaction();
    bool ok = true;
    {
        QSqlQuery query(db);
        for (const auto& statement : statements) {
            if (!run(query, QLatin1String(statement.first), statement.second)) {
                ok = false;
                break;
            }
        }
    }
    if (inTransaction) {
        if (ok)
            ok = db.commit();
        // A commit that fails (another program reading for longer than the
        // driver waits) leaves the transaction open; on a pooled connection
        // it would swallow every later write and lock the file for all others.
        if (!ok)
            db.rollback();
    }
    return ok;
}

// The error of a statement that waited the driver's busy time for a lock
// another program holds.
bool isBusy(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6"); // busy, locked
}

// Opens a transaction that holds the file's write lock from its first
// statement on, waiting (as any write does) while another program writes.
// Reads that decide what to write must not see the file before another
// copy's write lands: a deferred transaction reads first, and its first
// write then fails at once whenever another program writes at that moment.
// Where the write lock cannot be had (a read-only file, a lock held longer
// than the driver waits) this is a plain transaction; waitedOut tells the
// second case. False when no transaction could be opened.
bool beginWriting(QSqlDatabase& db, bool* waitedOut)
{
    {
        QSqlQuery begin(db);
        if (begin.exec(QStringLiteral("BEGIN IMMEDIATE;")))
            return true;
        *waitedOut = isBusy(begin.lastError());
    }
    return db.transaction();
}

QVariant convert(const QVariant& stored, ZVDBSqlite::Kind kind)
{
    switch (kind) {
    case ZVDBSqlite::Kind::Int:
        return stored.toInt();
    case ZVDBSqlite::Kind::Flag:
        return stored.toBool();
    case ZVDBSqlite::Kind::IntFlag:
        return stored.toInt() == 1;
    case ZVDBSqlite::Kind::Text:
        return stored.toString();
    case ZVDBSqlite::Kind::Double:
        return stored.toDouble();
    }
    return {};
}

// One key through the one-key read; its default when it has no row or the
// statement fails.
QVariant readKey(QSqlQuery& query, const ZVDBSqlite::SettingKey& setting)
{
    if (run(query, QLatin1String(kReadKey), {QString::fromLatin1(setting.key)}) && query.next())
        return convert(query.value(0), setting.kind);
    return setting.defaultValue;
}

// Creates path (parents as needed) with the folder itself private to the
// user; an existing folder is made private too, since it holds a password.
// On a read-only file system (a home mounted read-only) the mode cannot
// change and no one can write there either: the settings are still read.
// The mode is changed on the opened folder, never through a symbolic link:
// false when path is a link or no folder.
bool makePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    ::mkdir(native.constData(), 0700); // an existing one is checked below
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fchmod(fd, 0700) == 0 || errno == EROFS;
    ::close(fd);
    return ok;
}

// Creates the settings file when absent and makes it readable by the user
// alone, on the opened file: a symbolic link is not followed (its target may
// lie anywhere) and anything but a regular file is refused.
bool makePrivateFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat st;
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (::fchmod(fd, 0600) == 0 || errno == EROFS);
    ::close(fd);
    return ok;
}

// True when another program holds the file locked against readers (an open
// write transaction). Every statement would then wait out the driver's busy
// timeout, one after the other; readers that learn this once take the
// defaults at once instead of waiting once per key.
bool lockedByAnother(QSqlQuery& query)
{
    if (run(query, QLatin1String(kTableExists), {QString::fromLatin1(kTableName)})) {
        query.finish();
        return false;
    }
    return isBusy(query.lastError());
}

// The same look without waiting, for a caller that has already waited the
// driver's busy time for the write lock: a second wait would only double
// the time the program takes to start against a file held by another.
bool lockedByAnotherNow(QSqlDatabase& db, QSqlQuery& query)
{
    QSqlQuery pragma(db);
    int waitMs = 5000; // the driver's own default
    if (pragma.exec(QStringLiteral("PRAGMA busy_timeout;")) && pragma.next())
        waitMs = pragma.value(0).toInt();
    pragma.exec(QStringLiteral("PRAGMA busy_timeout = 0;"));
    const bool locked = lockedByAnother(query);
    pragma.exec(QStringLiteral("PRAGMA busy_timeout = %1;").arg(waitMs));
    return locked;
}

// The files SQLite may keep beside a database: the journal of a write that
// was cut short, or a write-ahead log.
const char* const kCompanionSuffixes[] = {"-journal", "-wal"};

// Lets SQLite settle the file at path where it lies, together with what it
// keeps beside it: a read rolls back the journal of a write that a killed
// program did not finish, and the last connection to close folds a
// write-ahead log into the file. Moved or copied without them, the file
// would keep half of that write, or lose what the log held.
void settleInPlace(const QString& path)
{
    bool companions = false;
    for (const char* suffix : kCompanionSuffixes)
        companions = companions || QFileInfo::exists(path + QLatin1String(suffix));
    if (!companions)
        return;
    const QString name = QStringLiteral("ZVDBSqliteSettle%1").arg(quintptr(QThread::currentThreadId()));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery(QStringLiteral("SELECT count(*) FROM sqlite_master;"), db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
}

// Copies what SQLite keeps beside `from` to the same names beside `to`.
bool copyCompanions(const QString& from, const QString& to)
{
    for (const char* suffix : kCompanionSuffixes) {
        const QString source = from + QLatin1String(suffix);
        if (QFileInfo::exists(source) && !QFile::copy(source, to + QLatin1String(suffix)))
            return false;
    }
    return true;
}

// Gives `from` the name `to` only while no file has that name. Two copies
// of the program may both have copied the old file over: the second must
// not put its copy over the one the first is already using. QFile::rename
// cannot promise that: when the name appears between its look and its
// rename, it copies over the file, truncating it under the other copy.
bool renameNoReplace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that flag: a new link fails as well where the
    // name is taken.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return true;
    }
    if (errno == EEXIST)
        return false;
    // Nor links (some network and user-space file systems): a plain rename
    // while the name is free, so that the settings still arrive there; only
    // there is the moment between the look and the rename left open.
    struct stat st;
    if (::lstat(target.constData(), &st) == 0)
        return false;
    return std::rename(source.constData(), target.constData()) == 0;
}

void removeCompanions(const QString& path)
{
    for (const char* suffix : kCompanionSuffixes)
        QFile::remove(path + QLatin1String(suffix));
}

// A program folder that several accounts share holds one file beside the
// program for all of them. Only this account's own regular file is taken:
// another account's would leave that account without its settings and
// hand its saved password over, and a file or link planted there by
// someone else is not our settings either. (A file we do not own could
// not be made private here either, so the settings would never be kept.)
bool isOwnLegacyFile(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// SQLite rolls a journal it finds beside a database into it at the first
// read. In a folder others can write in, one that is not this account's own
// regular file is not the journal of a write of ours: rolled in, it would
// put someone else's pages (a server, a saved password) into our settings.
// The file then comes over as it is, without what lies beside it.
bool ownCompanions(const QString& path)
{
    for (const char* suffix : kCompanionSuffixes) {
        struct stat st;
        if (::lstat(QFile::encodeName(path + QLatin1String(suffix)).constData(), &st) != 0)
            continue; // none
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            return false;
    }
    return true;
}

} // namespace

ZVDBSqlite* ZVDBSqlite::instance()
{
    // Made and started by the first caller of any thread; the others wait
    // for it.
    static ZVDBSqlite* const store = [] {
        const QString path = prepareSettingsFile(QCoreApplication::applicationDirPath(),
                                                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                                 QCoreApplication::applicationName());
        auto* s = new ZVDBSqlite;
        s->start(false, path);
        return s;
    }();
    return store;
}

QString ZVDBSqlite::prepareSettingsFile(const QString& programDir, const QString& documentsDir,
                                        const QString& appName)
{
    const QString legacyPath = QStringLiteral("%1/%2").arg(programDir, QLatin1String(kFileName));
    const QString filePath = QStringLiteral("%1/%2/%3").arg(documentsDir, appName, QLatin1String(kFileName));

    // The folder comes first, so that an old file can always be moved in.
    // Without an application name the file would sit in the documents folder
    // itself, which is not ours to lock down.
    const QString folder = QFileInfo(filePath).absolutePath();
    if (appName.isEmpty()) {
        QDir().mkpath(folder);
    } else if (!makePrivateFolder(folder)) {
        qCWarning(lcStore) << "settings folder is a symbolic link or no folder, settings are not kept:" << folder;
        return QString();
    }

    // Older versions kept the file beside the program. A file already at the
    // new place wins; the old one is then left alone. A second copy of the
    // program starting at the same moment may move or copy it in between our
    // look and our own move: what it put in place is used as well.
    // A write the older version did not finish is undone first, where its
    // journal lies; the file alone would arrive with half of it.
    const bool ownLegacy = isOwnLegacyFile(legacyPath);
    if (!ownLegacy && QFile::exists(legacyPath) && !QFile::exists(filePath))
        qCWarning(lcStore) << "settings file beside the program is not this account's own file, left alone:" << legacyPath;
    const bool withCompanions = ownLegacy && ownCompanions(legacyPath);
    if (ownLegacy && !withCompanions && !QFile::exists(filePath))
        qCWarning(lcStore) << "journal beside the settings file is not this account's own, left out:" << legacyPath;
    if (withCompanions && !QFile::exists(filePath))
        settleInPlace(legacyPath);
    if (ownLegacy && QFile::exists(legacyPath) && !QFile::exists(filePath)
        && std::rename(QFile::encodeName(legacyPath).constData(), QFile::encodeName(filePath).constData()) != 0
        && !QFile::exists(filePath)) {
        // Another file system, or a program folder the user may not change:
        // a copy carries the settings over. It is made under another name
        // and renamed once whole, so that a copy cut short (a full disk)
        // cannot take the place of the old file. The old file then goes,
        // as a move would take it; where it cannot, it stays behind,
        // ignored from now on. Without even a copy nothing is made at the
        // new place, where an empty or partial file would hide the old one
        // for good: this run keeps nothing and the next start tries again.
        // The partial copy's name is this process's own, so that two copies
        // of the program never write into or remove each other's.
        // A journal that could not be rolled back where it lies (a folder
        // the user may not change) travels with the copy and is rolled back
        // there, before the copy takes its name.
        const QString partial = filePath + QStringLiteral(".part%1").arg(::getpid());
        QFile::remove(partial);
        removeCompanions(partial);
        bool copied = QFile::copy(legacyPath, partial) && (!withCompanions || copyCompanions(legacyPath, partial));
        if (copied) {
            settleInPlace(partial);
            removeCompanions(partial);
            copied = renameNoReplace(partial, filePath);
        }
        if (!copied) {
            QFile::remove(partial);
            removeCompanions(partial);
        }
        if (!copied && !QFile::exists(filePath)) {
            qCWarning(lcStore) << "settings file from the program folder could be neither moved nor copied,"
                                  " settings are not kept this time; it stays at"
                               << legacyPath;
            return QString();
        }
        // Not copied but in place: the other copy's is used, and the old
        // file is its business.
        if (copied && !QFile::remove(legacyPath))
            qCWarning(lcStore) << "settings file from the program folder could not be moved, copied instead:"
                               << legacyPath << "->" << filePath;
    }

    // Also tightens a file made or moved here by an older version.
    if (!makePrivateFile(filePath)) {
        qCWarning(lcStore) << "settings file is a symbolic link or no regular file, settings are not kept:"
                           << filePath;
        return QString();
    }
    return filePath;
}

const QVector<ZVDBSqlite::SettingKey>& ZVDBSqlite::logPageKeys()
{
    static const QVector<SettingKey> keys = {
        {"QryLogsProcess", Kind::Int, 0},
        {"QryLogsFileMergeFilter", Kind::Int, 0},
        {"QryLogsRuntimeFilter", Kind::Int, 0},
        {"QryLogsRuntimeMergeFilter", Kind::Int, 0},
        {"QryLogsProcessStatistic", Kind::Int, 0},
        {"QryCheckBoxDateTime", Kind::Flag, false},
        {"QryLogsBeginDate", Kind::Text, QString()},
        {"QryLogsEndDate", Kind::Text, QString()},
        {"QryLogsExportPath", Kind::Text, QString()},
        {"endDateSaveType", Kind::Int, 0},
        {"QryLogsTableSelection", Kind::Int, 0},
    };
    return keys;
}

const QVector<ZVDBSqlite::SettingKey>& ZVDBSqlite::logPage2Keys()
{
    static const QVector<SettingKey> keys = {
        {"QryLogs2ProcessCheck", Kind::Int, 0},
        {"QryLogs2ProcessCheckOrder", Kind::Int, 1},
        {"QryLogs2ProcessFilter", Kind::Int, 1},
        {"QryLogs2Runtime", Kind::Int, 0},
        {"QryLogs2Abnormal", Kind::Int, 0},
        {"QryLogs2DateTime", Kind::Flag, false},
        {"QryLogs2Begin", Kind::Text, QString()},
        {"QryLogs2End", Kind::Text, QString()},
        {"QryLogs2ExportPath", Kind::Text, QString()},
        {"QryLogs2AbnormalCheckOrder", Kind::Int, 0},
        {"QryLogs2AbnormalFilter", Kind::Int, 0},
        {"QryLogs2Alarm", Kind::Int, 0},
        {"QryLogs2AlarmCheckOrder", Kind::Int, 0},
        {"QryLogs2AlarmFilter", Kind::Int, 0},
    };
    return keys;
}

const QVector<ZVDBSqlite::SettingKey>& ZVDBSqlite::filePageKeys()
{
    static const QVector<SettingKey> keys = {
        {"uploadPath", Kind::Text, QString()},
        {"downloadPath", Kind::Text, QString()},
        {"macFileExportPath", Kind::Text, QString()},
    };
    return keys;
}

const QVector<ZVDBSqlite::SettingKey>& ZVDBSqlite::filePriceKeys()
{
    static const QVector<SettingKey> keys = {
        {"QryLogPriceBeginDate", Kind::Text, QString()},
        {"QryLogPriceEndDate", Kind::Text, QString()},
        {"QryLogPriceFileCheck", Kind::Flag, false},
        {"QryLogPriceOperatorCheck", Kind::Flag, false},
        {"QryLogPriceDateCheck", Kind::Flag, false},
        {"QryLogPriceExportPath", Kind::Text, QString()},
        {"QryLogPriceTableExportPath", Kind::Text, QString()},
    };
    return keys;
}

const QVector<ZVDBSqlite::SettingKey>& ZVDBSqlite::oeeKeys()
{
    static const QVector<SettingKey> keys = {
        {"topTitleFontSize", Kind::Double, 35.0},
        {"dateTimeFontSize", Kind::Double, 18.0},
        {"dateTimeLocPos", Kind::Double, 0.0},
        {"titleFontSize", Kind::Double, 20.0},
        {"tableHeaderViewFontSize", Kind::Double, 12.0},
        {"tableDataFontSize", Kind::Double, 12.0},
        {"tableLegendFontSize", Kind::Double, 9.0},
        {"tableTitleFontSize", Kind::Double, 12.0},
        {"tableMinimumWidth", Kind::Double, 300.0},
        {"oeeValueFontSize", Kind::Double, 24.0},
        {"oeeValueTitleFontSize", Kind::Double, 24.0},
        {"oeeValueMinimumWidth", Kind::Double, 300.0},
        {"oeeTimeLegendFontSize", Kind::Double, 9.0},
        {"oeeTimeTitleFontSize", Kind::Double, 15.0},
        {"oeeTimeMinimumWidth", Kind::Double, 300.0},
        {"oeePlanOutStopLegendFontSize", Kind::Double, 9.0},
        {"oeePlanOutStopTitleFontSize", Kind::Double, 16.0},
        {"oeePlanOutStopTipsValueFontSize", Kind::Double, 9.0},
        {"oeePlanOutStopMinimumWidth", Kind::Double, 300.0},
    };
    return keys;
}

ZVDBSqlite::ZVDBSqlite(ZVDatabasePool* pool)
    : pool(pool ? pool : ZVDatabasePool::instance())
{
}

ZVDBSqlite::~ZVDBSqlite()
{
    if (ownThread) {
        ownThread->quit();
        ownThread->wait();
    }
    close();
}

void ZVDBSqlite::start(bool read, QString file)
{
    if (opened)
        close();
    connectionName = QStringLiteral("sqlite");
    isRead = read;
    if (isRead)
        connectionName += QLatin1String("Read");
    fileName = file;

    // A first open of the file; the outcome shows later as failed statements.
    {
        QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        probe.setDatabaseName(fileName);
        if (probe.open())
            probe.close();
    }
    QSqlDatabase::removeDatabase(connectionName);

    pool->setDatabase(0, fileName);
    pool->init();
    opened = true;

    // Made here as well as in started(), so that an initCfg() started right
    // after the first instance() already finds the table on a new file.
    // The store stays silent towards the user, but a file it can neither
    // read nor write would look like lost settings with no trace of why.
    if (!isRead && !ensureTable())
        qCWarning(lcStore) << "settings file is damaged or no database; defaults are used and changes are not kept:"
                           << fileName;

    if (!ownThread) {
        ownThread = new QThread;
        ownThread->setObjectName(QStringLiteral("ZVDBSqlite"));
        connect(ownThread, &QThread::started, this, &ZVDBSqlite::started);
        connect(ownThread, &QThread::finished, ownThread, &QObject::deleteLater);
        moveToThread(ownThread);
        ownThread->start(QThread::InheritPriority);
    }
}

void ZVDBSqlite::close()
{
    opened = false;
    if (!connectionName.isEmpty() && QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);
}

void ZVDBSqlite::started()
{
    if (isRead)
        return;
    ensureTable();
}

bool ZVDBSqlite::ensureTable()
{
    QSharedPointer<QSqlDatabase> db = pool->getConnection();
    if (!db)
        return true; // the pool is closing: nothing to tell about the file
    QSqlQuery query(*db);
    // The catalogue read fails on a file that is not a database; a count
    // walks the table's pages, which finds a file cut short. The table has
    // a row per setting, so this costs nothing.
    if (!run(query, QLatin1String(kTableExists), {QString::fromLatin1(kTableName)}))
        return false;
    if (query.next())
        return run(query, QLatin1String(kCountRows), {});
    return run(query, QLatin1String(kCreateTable), {});
}

bool ZVDBSqlite::readKeys(const QVector<SettingKey>& keys, QVariantList* values)
{
    QSharedPointer<QSqlDatabase> db = pool->getConnection();
    if (!db)
        return false;
    QSqlQuery query(*db);
    const bool locked = lockedByAnother(query);
    QVariantList read;
    read.reserve(keys.size());
    for (const SettingKey& setting : keys)
        read.append(locked ? setting.defaultValue : readKey(query, setting));
    *values = read;
    return true;
}

void ZVDBSqlite::readKeyAttr(QString key, QString& attr)
{
    QSharedPointer<QSqlDatabase> db = pool->getConnection();
    if (!db)
        return;
    QSqlQuery query(*db);
    if (run(query, QLatin1String(kReadKey), {key}) && query.next())
        attr = query.value(0).toString();
}

void ZVDBSqlite::saveKeyAttr(QString key, QString attr)
{
    QSharedPointer<QSqlDatabase> db = pool->getConnection();
    if (!db)
        return;
    QSqlQuery query(*db);
    run(query, QLatin1String(kSaveKey), {text(attr), text(key)});
}

void ZVDBSqlite::saveConnectCfg(bool isRememberPassword, bool isAutoLogin, QString attr0, QString attr1,
                                QString attr2)
{
    QSharedPointer<QSqlDatabase> db = pool->getConnection();
    if (!db)
        return;
    // The password is kept only when the user asked for it to be remembered.
    // The row and the flags go together: never a password kept under flags
    // that say it is not, nor automatic login with the wrong account.
    const QString password = isRememberPassword ? text(attr2) : QStringLiteral("");
    runTogether(*db, {{kSaveLogin, {text(attr0), text(attr1), password}},
                      {kSaveLoginFlag, {QStringLiteral("isRememberPassword"), QString::number(isRememberPassword ? 1 : 0)}},
                      {kSaveLoginFlag, {QStringLiteral("isAutoLogin"), QString::number(isAutoLogin ? 1 : 0)}}});
}

void ZVDBSqlite::forgetPassword()
{
    QSharedPointer<QSqlDatabase> db = pool->getConnection();
    if (!db)
        return;
    // In one step, like a login's save: a password left in the file must not
    // stand under flags that say it is gone, whether a statement here fails
    // or a second copy of the program saves its remembered login in between.
    runTogether(*db, {{kForgetPassword, {}},
                      {kSaveLoginFlag, {QStringLiteral("isRememberPassword"), QStringLiteral("0")}},
                      {kSaveLoginFlag, {QStringLiteral("isAutoLogin"), QStringLiteral("0")}}});
}

void ZVDBSqlite::shutdown()
{
    zvconn::stopOwnThread(this, ownThread);
}

bool ZVDBSqlite::isRunning() const
{
    return ownThread && ownThread->isRunning();
}

void ZVDBSqlite::initCfg()
{
    bool isOnlineSort = false;
    bool isRememberPassword = false;
    bool isAutoLogin = false;
    QString serverIp, user, password;
    QVariantList values;
    {
        QSharedPointer<QSqlDatabase> db = pool->getConnection();
        // One transaction for the reads and any defaults written on a first
        // run. A second copy starting at the same moment waits for it, and
        // then finds the defaults this one wrote.
        bool waitedOut = false;
        const bool inTransaction = db && beginWriting(*db, &waitedOut);
        QSqlQuery query = db ? QSqlQuery(*db) : QSqlQuery();
        // Without the file, or with the file locked by another program, the
        // program still starts, from the defaults.
        if (!db || (waitedOut ? lockedByAnotherNow(*db, query) : lockedByAnother(query))) {
            if (db) {
                qCWarning(lcStore) << "settings file is locked by another program; defaults are used:"
                                   << fileName;
                query.finish();
                if (inTransaction)
                    db->rollback();
            }
            for (const SettingKey& setting : oeeKeys())
                values.append(setting.defaultValue.toDouble());
            emit sInitCfg(isOnlineSort, serverIp, user, password, isRememberPassword, isAutoLogin, values);
            return;
        }
        isOnlineSort = readKey(query, {"IsOnlineSort", Kind::IntFlag, false}).toBool();
        if (run(query, QLatin1String(kReadLogin), {}) && query.next()) {
            serverIp = query.value(0).toString();
            user = query.value(1).toString();
            password = query.value(2).toString();
        }
        isRememberPassword = readKey(query, {"isRememberPassword", Kind::IntFlag, false}).toBool();
        isAutoLogin = readKey(query, {"isAutoLogin", Kind::IntFlag, false}).toBool();
        for (const SettingKey& setting : oeeKeys()) {
            oeeInitUiData(query, QLatin1String(kReadKey), QLatin1String(kInsertDefault),
                          QString::fromLatin1(setting.key), setting.defaultValue.toDouble(), values);
        }
        query.finish();
        // Defaults written on a first run are not worth an open transaction
        // left on the connection when they cannot be committed.
        if (inTransaction && !db->commit())
            db->rollback();
    }
    emit sInitCfg(isOnlineSort, serverIp, user, password, isRememberPassword, isAutoLogin, values);
}

void ZVDBSqlite::oeeInitUiData(QSqlQuery& query, QString str, QString insertStr, QString key,
                               double defaultValue, QVariantList& oeeInitUiData)
{
    double value = defaultValue;
    if (run(query, str, {key})) {
        if (query.next()) {
            value = query.value(0).toDouble();
        } else {
            run(query, insertStr, {key, QString::number(defaultValue, 'g', 6)});
        }
    }
    // A failed read (no table, unreadable file) still delivers the default:
    // every reader of the list takes its values by position.
    oeeInitUiData.append(QVariant(value));
}

void ZVDBSqlite::loadLogPageCfg()
{
    QVariantList v;
    if (!readKeys(logPageKeys(), &v))
        return;
    emit QDealCenter::instance()->sLoadLogPageCfgResult(
        v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt(), v[4].toInt(), v[5].toBool(), v[6].toString(),
        v[7].toString(), v[8].toString(), v[9].toInt(), v[10].toInt());
}

void ZVDBSqlite::loadLogPageCfg2()
{
    QVariantList v;
    if (!readKeys(logPage2Keys(), &v))
        return;
    emit QDealCenter::instance()->sLoadLogPageCfg2Result(v);
}

void ZVDBSqlite::loadFilePageCfg()
{
    QVariantList v;
    if (!readKeys(filePageKeys(), &v))
        return;
    emit QDealCenter::instance()->sLoadFilePageCfgResult(v[0].toString(), v[1].toString(), v[2].toString());
}

void ZVDBSqlite::loadFilePriceCfg()
{
    QVariantList v;
    if (!readKeys(filePriceKeys(), &v))
        return;
    emit QDealCenter::instance()->sLoadFilePriceCfg(v[0].toString(), v[1].toString(), v[2].toBool(),
                                                    v[3].toBool(), v[4].toBool(), v[5].toString(),
                                                    v[6].toString());
}
