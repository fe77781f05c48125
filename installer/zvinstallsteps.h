// The install run's file-system steps as plain functions: checking the
// target, recognising an old installation, the staging folder and the move
// into place, and the finishing steps (program name, settings, uninstall
// entry, desktop entries, firewall, start). They take every folder as an
// argument and run on pool threads; none of them shows a window.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

#include "zvinstallnames.h"

namespace zvinstall {

// Where the registry's keys live here: "<config>/Zorvan/ZVIoT.ini" (the root
// key at top level, one group per kind).
QString settingsFilePath();
// "<data>/ZVIoT/uninstall/<entry name>.ini".
QString uninstallFilePath(const QString& entryName);
// "<data>/ZVIoT/uninstall/<entry name>.files": what an install put into its
// folder, one path relative to it a line (folders end in "/"); a file's line
// adds its size and SHA-256 digest as installed, tab-separated, so that an
// uninstall can tell a file the user changed. A line "..<tab>N" says the
// install made the N folders above its folder.
QString manifestFilePath(const QString& entryName);
// A regular file's size and SHA-256 digest as the manifest records them
// ("<size><tab><hex digest>"); empty for anything else (a link, a folder,
// nothing, an unreadable file).
QString fileMark(const QString& path);

// The uninstaller an install leaves in its folder, and the folder holding it
// with the installer's translations.
QString uninstallerFolder(const QString& target);
QString uninstallerProgram(const QString& target);
// The icon the package carries beside the program ("DKManager.png").
QString packageIconName();

// The environment entries ("NAME=value") that start the client in the
// language of `languageIndex` (0..2) whatever the session's locale:
// LANGUAGE names it, and a C or unset messages locale (which makes Qt ignore
// LANGUAGE) becomes C.UTF-8, which every system has. `env` reads the
// session's variables.
QStringList languageEnvironment(int languageIndex, const std::function<QString(const char*)>& env);

// The command the desktop entries start the installed `program` with: through
// env, with the language environment of `languageIndex` for a session whose
// locale is unknown, so that a start from the menu or the desktop speaks
// the language chosen at install time, not the session's.
std::vector<std::string> desktopCommand(const QString& program, int languageIndex);

// A system library the installed program needs but the package does not
// carry, and the Debian package that brings it. A name with a "/" is a Qt
// plug-in below Qt's plug-in folder.
struct SystemLibrary {
    QString name;
    QString package;
};
// The client's list (the installer's resource system_libraries.txt).
QList<SystemLibrary> systemLibraries();
// Those of `libraries` this system cannot load.
QList<SystemLibrary> missingSystemLibraries(const QList<SystemLibrary>& libraries);

// The default install folder "<program files>/ZVIoT/<product>" (native
// separators); empty when the home folder is unknown.
QString defaultInstallFolder(const QString& product);
// "<applications>/ZVIoT" and the desktop folder.
QString menuFolder();
QString desktopFolder();

// Empty when `target` may be installed into; otherwise why not: empty,
// relative, a file, a root, the home folder or a standard folder.
QString targetProblem(const QString& target);

// True when `folder` holds an installation of `kind` that may be removed:
// an existing folder (not a protected one) holding `installApp` (the
// recorded program) or one of the kind's known program names.
bool isRecognisedOldInstall(const QString& folder, const QString& installApp, Kind kind);

// Removes an old installation and the desktop entries of the earlier
// program names it holds; the menu's "ZVIoT" folder goes when empty.
// Empty on success, else the reason.
QString removeOldInstall(const QString& folder);

// Makes a new, empty staging folder beside `target` (same file system), with
// any missing parents; their paths are added to *createdParents. Empty on
// failure with the reason in *error.
QString makeStagingFolder(const QString& target, QStringList* createdParents, QString* error);
// Removes the staging folder and the parents made for it when they are empty.
void discardStaging(const QString& staging, const QStringList& createdParents);
// Moves the staging folder's content to `target`: a rename when the target
// is missing or empty, else entry by entry (existing files replaced). Empty
// on success, else the reason.
QString moveIntoPlace(const QString& staging, const QString& target);

struct FinishInput {
    QString target;       // install folder, native separators
    int languageIndex = 0;
    Kind kind = Kind::Client;
    QString version;
    qint64 estimatedSize = 0; // from the package's central directory
    QString publisher;
    QDateTime now;
    bool startProgram = true;
    // The package's entry names, as installed (for the uninstall manifest).
    QStringList entries;
    // How many folders above the target the install made for it (the
    // uninstall removes them again once they are empty).
    int madeParents = 0;
    // The installer to leave in the folder as its uninstaller, and the
    // folder of its translations (none copied when empty).
    QString uninstallerSource;
    QString translationsFolder;
    // Checked before the program is started: a missing one is named with
    // its package, and the program is not started.
    QList<SystemLibrary> systemLibraries;
};

struct FinishReport {
    QString program;      // the installed program's full path
    bool started = false;
    QStringList failures; // one line per failed step, for the window
    QStringList notes;    // steps this platform does not have
};

// Renames the program for the language, leaves the uninstaller in the
// folder, records the installation (dropping the desktop entries and the
// uninstall entry of an earlier install of the kind whose program is gone),
// writes the uninstall entry, its manifest and the desktop entries, logs the
// firewall step and starts the program (only when it exists and is
// executable) in the user's home, in the chosen language.
FinishReport finishSteps(const FinishInput& in);

} // namespace zvinstall
