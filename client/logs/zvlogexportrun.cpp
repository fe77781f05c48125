#include "zvlogexportrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPair>
#include <QStorageInfo>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

#include <unistd.h>

#include "dkmodalseam.h"
#include "utils.h"
#include "zvlogservices.h"

namespace zvlog {

namespace {

// The texts' translation context, shared by both pages.
struct ZVLogExport {
    Q_DECLARE_TR_FUNCTIONS(ZVLogExport)
};

// Below this much room a workbook is not written whole.
constexpr qint64 kFullDiskBytes = 64 * 1024;

} // namespace

void runExport(QObject* owner, std::function<bool(QString*)> write, std::function<void(bool, const QString&)> finished)
{
    struct State {
        bool finished = false;
        bool cancelled = false;
    };
    using Outcome = QPair<bool, QString>;
    const auto state = std::make_shared<State>();
    auto* watcher = new QFutureWatcher<Outcome>(owner);
    QObject::connect(watcher, &QFutureWatcher<Outcome>::finished, owner, [watcher, state, finished]() {
        state->finished = true;
        watcher->deleteLater();
        if (!state->cancelled)
            finished(watcher->result().first, watcher->result().second);
    });
    watcher->setFuture(QtConcurrent::run([write = std::move(write)] {
        QString error;
        const bool ok = write(&error);
        return Outcome(ok, error);
    }));
    // The busy dialog runs its own loop; it returns 0 when the user closed
    // it before the writer was done.
    if (ZVLogServices::current()->startBusy(ZVLogExport::tr("提示"), ZVLogExport::tr("正在导出……")) == 0 && !state->finished)
        state->cancelled = true;
}

void tellExportOutcome(bool ok, const QString& fileName, QString* folder, const QString& folderKey,
                       const QString& error)
{
    ZVLogServices* s = ZVLogServices::current();
    s->endBusy();
    Utils* u = Utils::instance();
    if (!ok) {
        const QString reason = exportFailureReason(fileName, error);
        u->messageBoxAndResult(ZVLogExport::tr("失败"),
                               reason.isEmpty() ? ZVLogExport::tr("文件无法导出")
                                                : ZVLogExport::tr("文件无法导出：%1").arg(reason),
                               ZVLogExport::tr("确定"));
        return;
    }
    const int slash = fileName.lastIndexOf(QLatin1Char('/'));
    const QString chosen = slash >= 0 ? fileName.left(slash + 1) : QString();
    if (chosen != *folder) {
        *folder = chosen;
        s->saveKeyAttr(folderKey, chosen);
    }
    if (u->messageBoxAndResult(ZVLogExport::tr("完成"), ZVLogExport::tr("文件已经导出，是否马上打开?"), ZVLogExport::tr("确定"), ZVLogExport::tr("取消")))
        openExported(fileName);
}

void openExported(const QString& fileName)
{
    if (ZVLogServices::current()->openUrl(QUrl::fromLocalFile(fileName)))
        return;
    // No program takes the file (none installed for spreadsheets, or the
    // desktop refused): the user still has it, and needs to know where.
    Utils::instance()->messageBoxAndResult(
        ZVLogExport::tr("提示"),
        ZVLogExport::tr("没有可以打开此文件的程序。文件已保存在：\n%1").arg(QDir::toNativeSeparators(fileName)),
        ZVLogExport::tr("确定"));
}

QString exportFailureReason(const QString& fileName, const QString& writerError)
{
    const QFileInfo file(fileName);
    const QFileInfo folder(file.absolutePath());
    const QString where = QDir::toNativeSeparators(folder.absoluteFilePath());
    if (!folder.isDir())
        return ZVLogExport::tr("文件夹 %1 不存在").arg(where);
    // Written beside the file first, then renamed over it: the folder must
    // take a new file, whatever the file itself allows.
    if (!folder.isWritable() || ::access(QFile::encodeName(folder.absoluteFilePath()).constData(), W_OK) != 0)
        return ZVLogExport::tr("文件夹 %1 不能写入").arg(where);
    const QStorageInfo disk(folder.absoluteFilePath());
    if (disk.isValid() && disk.isReadOnly())
        return ZVLogExport::tr("文件夹 %1 不能写入").arg(where);
    if (disk.isValid() && disk.bytesAvailable() < kFullDiskBytes)
        return ZVLogExport::tr("磁盘已满");
    return writerError;
}

} // namespace zvlog
