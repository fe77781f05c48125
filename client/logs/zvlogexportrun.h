// The road both log pages take once the user has chosen a file to export
// to: the workbook is written on a pool thread behind the busy dialog, and
// the outcome is told on the GUI thread (the folder remembered, the file
// offered for opening). The snapshot the writer works from is taken by the
// caller before, on the GUI thread, where the tables live.
#ifndef ZVLOGEXPORTRUN_H
#define ZVLOGEXPORTRUN_H

#include <QString>

#include <functional>

class QObject;

namespace zvlog {

// Runs write(&error) on the thread pool while the busy dialog shows
// "正在导出……" and then finished(ok, error) on owner's thread. A busy dialog
// cancelled before the end drops the call (the file is still written, only
// the outcome box is lost).
void runExport(QObject* owner, std::function<bool(QString*)> write,
               std::function<void(bool, const QString&)> finished);

// Ends the busy dialog and tells the outcome of writing fileName. On
// success the file's folder goes to *folder and, when it changed, is saved
// under folderKey; then the user may open the file. A failure names its
// reason (exportFailureReason).
void tellExportOutcome(bool ok, const QString& fileName, QString* folder, const QString& folderKey,
                       const QString& error = QString());

// Opens an exported file with the desktop's program for it; when nothing
// opens it, tells the user so and where the file is.
void openExported(const QString& fileName);

// Why fileName could not be written, in the user's words: its folder is
// missing or takes no new file, or the disk is full; else writerError (the
// writer's own account, possibly empty).
QString exportFailureReason(const QString& fileName, const QString& writerError);

} // namespace zvlog

#endif
