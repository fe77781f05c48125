/*
 * Turns a folder name, a kind and a language index into the names, titles and paths the installer
 * uses. Folder names are split into product, version and kind; the name lookups then choose a
 * table row by language and a column by kind. The disk is never read here: the two browse
 * functions get their checks as function pointers. The folder override is the only state that
 * changes, and it has no lock.
 */
#include "zvinstallnames.h"

#include <QCoreApplication>
#include <QDir>

namespace zvinstall {

namespace {

struct NameRow {
    const char* server;
    const char* client;
};

// Installed program names, application names and uninstall entry names by
// language index 0 (simplified), 1 (traditional), 2 (English).
const NameRow programRows[3] = {
    {"Zorvan局域网服务器", "Zorvan局域网客户端"},
    {"Zorvan區域網路伺服器", "區域網路用戶端"},
    {"DKServer", "DKClient"},
};
const NameRow applicationRows[3] = {
    {"Zorvan局域网服务器", "Zorvan局域网客户端"},
    {"Zorvan區域網路伺服器", "區域網路用戶端"},
    {"ZorvanLanServer", "ZorvanLanClient"},
};
const NameRow uninstallRows[3] = {
    {"Zorvan局域网服务器", "Zorvan局域网客户端"},
    {"Zorvan區域網路伺服器", "區域網路用戶端"},
    {"DKServer", "DKClient"},
};
// No English row: titleText builds that title from the product name it is given.
const NameRow titleRows[2] = {
    {"Zorvan局域网服务器", "Zorvan局域网客户端"},
    {"Zorvan區域網路伺服器", "區域網路用戶端"},
};

// An index outside 0 to 2 falls back to simplified Chinese, so languages 3 to 5 of languageCode
// get those names too.
QString pick(const NameRow (&rows)[3], int index, Kind kind)
{
    const NameRow& row = rows[(index >= 0 && index < 3) ? index : 0];
    return QString::fromUtf8(kind == Kind::Server ? row.server : row.client);
}

const char* const legacyNames[] = {"DKServer", "DKClient", "Zorvan局域网服务器", "Zorvan局域客户端",
                                   "ZVLanServer", "ZVLanClient", "ZorvanLanServer", "ZorvanLanClient"};

// Each server name in legacyNames holds one of these two words; a new one holding neither would be
// listed as a client.
bool isServerName(const QString& name)
{
    return name.contains(QLatin1String("Server")) || name.contains(QString::fromUtf8("服务器"));
}

} // namespace

namespace {
QString& folderOverride()
{
    static QString folder;
    return folder;
}
} // namespace

QString applicationFolder()
{
    return folderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : folderOverride();
}

void setApplicationFolder(const QString& folder)
{
    folderOverride() = folder;
}

FolderName parseFolderName(const QString& folderName)
{
    FolderName out;
    // Exactly one capital V is accepted: "ZorvanLanServerV2.1" gives "ZorvanLanServer" and "2.1",
    // while "ZVLanServerV2" has three parts and is invalid. Either part may be empty.
    const QStringList parts = folderName.split(QLatin1Char('V'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() != 2)
        return out;
    out.valid = true;
    out.product = parts.at(0);
    out.version = parts.at(1);
    out.kind = out.product == QLatin1String("ZorvanLanServer") ? Kind::Server : Kind::Client;
    return out;
}

QString lastComponent(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so the whole text is returned; a trailing slash gives
    // an empty name.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString kindText(Kind kind)
{
    return kind == Kind::Server ? QStringLiteral("server") : QStringLiteral("client");
}

QString languageCode(int index)
{
    static const char* const codes[] = {"chs", "cht", "en", "kor", "jps", "vtn"};
    return (index >= 0 && index < 6) ? QString::fromLatin1(codes[index]) : QString();
}

QString titleText(int languageIndex, Kind kind, const QString& product, const QString& version)
{
    const QString format = QStringLiteral("%1V%2");
    if (languageIndex == 0 || languageIndex == 1) {
        const NameRow& row = titleRows[languageIndex];
        // Both arguments are filled in one pass, so a "%2" inside a name is not replaced.
        return format.arg(QString::fromUtf8(kind == Kind::Server ? row.server : row.client), version);
    }
    if (languageIndex == 2)
        return format.arg(product, version);
    return QString();
}

int initialLanguage(const QLocale& locale, int current)
{
    switch (locale.language()) {
    case QLocale::Chinese:
        // Chinese outside Taiwan keeps the current choice.
        return locale.country() == QLocale::Taiwan ? 1 : current;
    case QLocale::English:
    case QLocale::Japanese:
    case QLocale::Korean:
    case QLocale::Vietnamese:
        return 2;
    default:
        return current;
    }
}

QString executableName(const QString& base)
{
#ifdef Q_OS_WIN
    return base + QStringLiteral(".exe");
#else
    return base;
#endif
}

QString installedProgramBase(int languageIndex, Kind kind)
{
    return pick(programRows, languageIndex, kind);
}

QString applicationName(int languageIndex, Kind kind)
{
    return pick(applicationRows, languageIndex, kind);
}

QString uninstallEntryName(int languageIndex, Kind kind)
{
    return pick(uninstallRows, languageIndex, kind);
}

QString packageProgramBase(Kind kind)
{
    return kind == Kind::Server ? QStringLiteral("DKServer") : QStringLiteral("DKManager");
}

QStringList legacyProgramBases()
{
    QStringList names;
    for (const char* n : legacyNames)
        names << QString::fromUtf8(n);
    return names;
}

QStringList knownProgramBases(Kind kind)
{
    QStringList names;
    // Current names come first, then legacy ones not yet listed: for a server, three rows plus
    // "ZVLanServer" and "ZorvanLanServer" make five.
    for (int i = 0; i < 3; ++i)
        names << installedProgramBase(i, kind);
    for (const QString& n : legacyProgramBases())
        if (isServerName(n) == (kind == Kind::Server) && !names.contains(n))
            names << n;
    return names;
}

QString browseStartFolder(const QString& text, const QString& product, const QString& initPath,
                          bool (*exists)(const QString&))
{
    if (exists(text))
        return text;
    if (!text.endsWith(product))
        return initPath;
    const QChar sep = QDir::separator();
    // Climbs to the nearest existing parent. With "\" as separator, "D:\Apps\DKServer" tries
    // "D:\Apps", then stops at "D:" and returns initPath.
    QString cut = text;
    for (;;) {
        const int at = cut.lastIndexOf(sep);
        if (at < 0)
            return initPath;
        cut = cut.left(at);
        // A cut down to the drive (or "" before the root) ends the search.
        if (!cut.contains(sep))
            return initPath;
        if (exists(cut))
            return cut;
    }
}

QString browseResult(const QString& chosen, const QString& oldInstallPath, Kind kind,
                     bool (*isEmptyFolder)(const QString&))
{
    QString result;
    // A non-empty folder gets a subfolder, "D:/Apps" becoming "D:/Apps/server", unless it is the
    // old install path. That comparison is plain text, made before separators are converted, so
    // both must be spelled alike.
    if (chosen == oldInstallPath || isEmptyFolder(chosen))
        result = chosen;
    else
        result = chosen + QStringLiteral("/") + kindText(kind);
    return QDir::toNativeSeparators(result);
}

} // namespace zvinstall
