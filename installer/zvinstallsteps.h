// The install run's file-system steps as plain functions: checking the
// target, recognising an old installation, the staging folder and the move
// into place, and the finishing steps (program name, settings, uninstall
// entry, desktop entries, firewall, start). They take every folder as an
// argument and run on pool threads; none of them shows a window.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "zvinstallnames.h"

namespace zvinstall {

// Where the registry's keys live here: "<config>/Zorvan/ZVIoT.ini" (the root
// key at top level, one group per kind).
QString settingsFilePath();
// "<data>/ZVIoT/uninstall/<entry name>.ini".
QString uninstallFilePath(const QString& entryName);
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
};

struct FinishReport {
    QString program;      // the installed program's full path
    bool started = false;
    QStringList failures; // one line per failed step, for the window
    QStringList notes;    // steps this platform does not have
};

// Renames the program for the language, records the installation, writes
// the uninstall entry and desktop entries, logs the firewall step and starts
// the program (only when it exists and is executable).
FinishReport finishSteps(const FinishInput& in);

} // namespace zvinstall
