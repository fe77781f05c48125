// The client's local settings: one SQLite file, "ZVClientCfg.db", in the
// application's folder under the user's documents folder, holding one table
// of key/text rows. ZVDBSqlite finds or creates the file, creates the table,
// and reads and writes rows on connections of ZVDatabasePool. Loaded page
// settings go out as signals of the dispatcher; the start-up settings as
// sInitCfg of the store itself.
//
// The store lives in a thread of its own; slots invoked by name from other
// threads run there. Every statement binds its values. Failures are silent
// towards callers: readers fall back to defaults, writers leave the old row.
// The folder is private to the user (0700), the file too (0600), and the
// login password is kept only when the user asked for it to be remembered.
#ifndef ZVDBSQLITE_H
#define ZVDBSQLITE_H

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>

class QSqlQuery;
class QThread;
class ZVDatabasePool;

class ZVDBSqlite : public QObject
{
    Q_OBJECT

public:
    // How a stored text is turned into the value a reader delivers.
    enum class Kind {
        Int,     // QVariant::toInt: text that is no number gives 0
        Flag,    // QVariant::toBool: false for "", "0" and "false" in any case
        IntFlag, // true only when the text converts to the int 1
        Text,
        Double,  // QVariant::toDouble: text that is no number gives 0
    };
    struct SettingKey
    {
        const char* key;
        Kind kind;
        QVariant defaultValue;
    };

    // The process-wide store, created and started on first use.
    static ZVDBSqlite* instance();

    // Finds or makes the settings file for a program living in programDir:
    // a file left beside the program by older versions, when it is this
    // account's own regular file, is moved under
    // documentsDir/appName unless one is already there (copied when it
    // cannot be moved, left alone when it cannot be copied either, which
    // gives an empty path as below); the folder is made
    // private (0700) and an empty file (0600) created when none exists.
    // Returns the file's path; an empty path when the folder or the file is
    // a symbolic link or of another kind, which is left untouched: the store
    // then runs on a private temporary database and every key reads its
    // default.
    static QString prepareSettingsFile(const QString& programDir, const QString& documentsDir,
                                       const QString& appName);

    // The keys each loader reads, in the order of the values it delivers.
    static const QVector<SettingKey>& logPageKeys();
    static const QVector<SettingKey>& logPage2Keys();
    static const QVector<SettingKey>& filePageKeys();
    static const QVector<SettingKey>& filePriceKeys();
    // The 19 OEE display settings, with their defaults, in delivery order.
    static const QVector<SettingKey>& oeeKeys();

    // A store over its own pool (null: the process-wide pool). The program
    // uses instance(); call start() before anything else.
    explicit ZVDBSqlite(ZVDatabasePool* pool = nullptr);
    ~ZVDBSqlite() override;

    // Reads the keys on one connection of the calling thread; absent keys
    // give their defaults. False, with values untouched, without a connection.
    bool readKeys(const QVector<SettingKey>& keys, QVariantList* values);

    QString databaseFile() const { return fileName; }

    // End of the program: lets the store's thread finish what is queued (a
    // login's settings save) and stops it. Called once from another thread.
    void shutdown();
    bool isRunning() const;

signals:
    void sInitCfg(bool isOnlineSort, QString serverIp, QString user, QString password,
                  bool isRememberPassword, bool isAutoLogin, QVariantList values);

public slots:
    void start(bool isRead, QString fileName);
    void close();
    void started();
    void readKeyAttr(QString key, QString& attr);
    void saveKeyAttr(QString key, QString attr);
    void saveConnectCfg(bool isRememberPassword, bool isAutoLogin, QString attr0, QString attr1,
                        QString attr2);
    // Reads the start-up settings and always answers with sInitCfg (the
    // defaults when the file cannot be read).
    void initCfg();
    // Drops the stored login password (and with it automatic login) at once.
    void forgetPassword();
    void loadLogPageCfg();
    void loadLogPageCfg2();
    void loadFilePageCfg();
    void loadFilePriceCfg();
    void oeeInitUiData(QSqlQuery& query, QString str, QString insertStr, QString key,
                       double defaultValue, QVariantList& oeeInitUiData);

private:
    // Makes the table when missing; false when the file cannot be used.
    bool ensureTable();

    QString connectionName;
    QString fileName;
    QThread* ownThread = nullptr; // its own thread; the name thread() is QObject's
    bool isRead = false;
    bool opened = false;
    ZVDatabasePool* pool;
};

#endif // ZVDBSQLITE_H
