// What the installer derives from its own folder name and the chosen
// language: product, version and kind, the window title, the installed
// program's names and the earlier names an old installation may carry. Plain
// functions, no window needed.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace zvinstall {

enum class Kind { Server, Client };

struct FolderName {
    bool valid = false;
    QString product; // before the "V"
    QString version; // after the "V"
    Kind kind = Kind::Client;
};

// "<product>V<version>": exactly one "V" (case-sensitive); the product
// "ZorvanLanServer" is the server kind, every other one the client kind.
FolderName parseFolderName(const QString& folderName);

// The installer's folder: the application's own unless a caller (a test, a
// tool) chose another one first.
QString applicationFolder();
void setApplicationFolder(const QString& folder);

// The last path component of a folder path ("/" separated).
QString lastComponent(const QString& path);

// "server" or "client".
QString kindText(Kind kind);

// Language codes by combo index: chs, cht, en, kor, jps, vtn; empty beyond.
QString languageCode(int index);

// The window title for a language index; empty for 3..5 (no title change).
QString titleText(int languageIndex, Kind kind, const QString& product, const QString& version);

// The starting language index for a locale: 1 for Chinese in Taiwan, 2 for
// English, Japanese, Korean or Vietnamese, otherwise `current`.
int initialLanguage(const QLocale& locale, int current);

// A program file name as this platform spells it: ".exe" is added on Windows
// only, so "DKManager" stays "DKManager" here.
QString executableName(const QString& base);

// The installed program's file name (without platform suffix) for a language
// index 0..2 and kind; index out of range counts as 0.
QString installedProgramBase(int languageIndex, Kind kind);
QString applicationName(int languageIndex, Kind kind);
QString uninstallEntryName(int languageIndex, Kind kind);

// The program as it comes in the package: "DKServer" or "DKManager".
QString packageProgramBase(Kind kind);

// Earlier program names (without platform suffix) whose shortcuts go with an
// old installation.
QStringList legacyProgramBases();

// The program names an installation of `kind` may hold: the three table
// names and the earlier names of the same kind.
QStringList knownProgramBases(Kind kind);

// The folder a browse lands in, from the line edit's text (see
// browseStartFolder) and the result written back (see browseResult).
// `exists` answers whether a folder exists; `isEmptyFolder` whether it has
// no entries. Separators are the platform's native one.
QString browseStartFolder(const QString& text, const QString& product, const QString& initPath,
                          bool (*exists)(const QString&));
QString browseResult(const QString& chosen, const QString& oldInstallPath, Kind kind,
                     bool (*isEmptyFolder)(const QString&));

} // namespace zvinstall
