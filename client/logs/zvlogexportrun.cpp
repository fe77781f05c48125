#include "zvlogexportrun.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

#include "dkmodalseam.h"
#include "utils.h"
#include "zvlogservices.h"

namespace zvlog {

namespace {

// The texts' translation context, shared by both pages.
struct ZVLogExport {
    Q_DECLARE_TR_FUNCTIONS(ZVLogExport)
};

} // namespace

void runExport(QObject* owner, std::function<bool()> write, std::function<void(bool)> finished)
{
    struct State {
        bool finished = false;
        bool cancelled = false;
    };
    const auto state = std::make_shared<State>();
    auto* watcher = new QFutureWatcher<bool>(owner);
    QObject::connect(watcher, &QFutureWatcher<bool>::finished, owner, [watcher, state, finished]() {
        state->finished = true;
        watcher->deleteLater();
        if (!state->cancelled)
            finished(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(std::move(write)));
    // The busy dialog runs its own loop; it returns 0 when the user closed
    // it before the writer was done.
    if (ZVLogServices::current()->startBusy(ZVLogExport::tr("提示"), ZVLogExport::tr("正在导出……")) == 0 && !state->finished)
        state->cancelled = true;
}

void tellExportOutcome(bool ok, const QString& fileName, QString* folder, const QString& folderKey)
{
    ZVLogServices* s = ZVLogServices::current();
    s->endBusy();
    Utils* u = Utils::instance();
    if (!ok) {
        u->messageBoxAndResult(ZVLogExport::tr("失败"), ZVLogExport::tr("文件无法导出"), ZVLogExport::tr("确定"));
        return;
    }
    const int slash = fileName.lastIndexOf(QLatin1Char('/'));
    const QString chosen = slash >= 0 ? fileName.left(slash + 1) : QString();
    if (chosen != *folder) {
        *folder = chosen;
        s->saveKeyAttr(folderKey, chosen);
    }
    if (u->messageBoxAndResult(ZVLogExport::tr("完成"), ZVLogExport::tr("文件已经导出，是否马上打开?"), ZVLogExport::tr("确定"), ZVLogExport::tr("取消")))
        DKModalSeam::current()->openUrl(QUrl::fromLocalFile(fileName));
}

} // namespace zvlog
