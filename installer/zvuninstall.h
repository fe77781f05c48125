// Uninstalling: the copy of the installer that an install leaves in
// "<folder>/uninstall/" runs in this mode (its uninstall entry's command).
// It removes what the install added and nothing else: the files its
// manifest lists, the folders that are empty then, the desktop entries that
// still start its program, its group of the settings file and its uninstall
// entry. Plain functions for the work (tests call them); runUninstall asks
// and reports through the installer's seams.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace zvinstall {

struct InstallRecord {
    QString entryName;   // the uninstall entry's name (its file's base name)
    QString location;    // the install folder ("/" separators, clean)
    QString program;     // the installed program's full path
    QString displayName; // the application name the desktop entries carry
    QStringList entries; // the manifest: paths relative to the folder
    // The installed files' size and digest (fileMark) by path, where the
    // manifest has them.
    QHash<QString, QString> marks;
    int madeParents = 0; // folders above the install folder the install made
};

// The uninstall entries of this user.
QList<InstallRecord> installRecords();
// The entry whose install folder is `folder`; false when there is none.
bool findRecord(const QString& folder, InstallRecord* out);

// Removes the desktop entries named after the record (only while they still
// start its program: one the user made or changed stays), the settings
// group of the kind when it records this folder, the uninstall entry, its
// manifest, and the menu folder when nothing else is in it. What stays is
// appended to *left (paths).
void removeRegistration(const InstallRecord& record, QStringList* left);

// Removes the installed files (files and links are removed, never followed;
// a path through a linked folder is left alone; a file whose content is no
// longer what was installed stays), the folders that are then empty, the
// install folder and the folders made above it when empty, and the
// registration. Returns what is left: the user's own and changed files in
// the folder and whatever could not go.
QStringList uninstall(const InstallRecord& record);

// True when the program was started as the uninstaller: "--uninstall", or
// under the uninstaller's file name.
bool isUninstallRequest(const QStringList& arguments);

// The interactive uninstall of the installation around `uninstallerFolder`:
// asks first, asks before ending its running copies, removes, and shows the
// result. Returns the exit code (0 also when the user declines).
int runUninstall(const QString& uninstallerFolder);

} // namespace zvinstall
