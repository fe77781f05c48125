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

// Runs write() on the thread pool while the busy dialog shows "正在导出……"
// and then finished(ok) on owner's thread. A busy dialog cancelled before
// the end drops the call (the file is still written, only the outcome box
// is lost).
void runExport(QObject* owner, std::function<bool()> write, std::function<void(bool)> finished);

// Ends the busy dialog and tells the outcome of writing fileName. On
// success the file's folder goes to *folder and, when it changed, is saved
// under folderKey; then the user may open the file.
void tellExportOutcome(bool ok, const QString& fileName, QString* folder, const QString& folderKey);

} // namespace zvlog

#endif
