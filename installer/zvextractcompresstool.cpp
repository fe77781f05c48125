#include "zvextractcompresstool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QtDebug>

#include "zvarchive.h"
#include "zvinstallnames.h"

ZVExtractCompressTool* ZVExtractCompressTool::instance()
{
    static std::atomic<ZVExtractCompressTool*> tool{nullptr};
    static QMutex lock;
    ZVExtractCompressTool* t = tool.load(std::memory_order_acquire);
    if (t)
        return t;
    QMutexLocker guard(&lock);
    t = tool.load(std::memory_order_relaxed);
    if (!t) {
        t = new ZVExtractCompressTool;
        tool.store(t, std::memory_order_release);
    }
    return t;
}

void ZVExtractCompressTool::compressModule()
{
    compressModuleIn(zvinstall::applicationFolder(), QCoreApplication::applicationFilePath());
}

void ZVExtractCompressTool::compressModuleIn(const QString& appDir, const QString& ownExecutable)
{
    // Started from a folder that is no installer folder (a downloads folder,
    // a system folder), the option page stops the program at once. Packing
    // that folder first would copy all of it into a zip left behind there,
    // and could fill the disk doing so.
    if (!zvinstall::parseFolderName(zvinstall::lastComponent(appDir)).valid) {
        qWarning("%s is no installer folder: nothing is packed", qUtf8Printable(appDir));
        emit sCompressModuleEnd();
        return;
    }
    const QString scriptZip = appDir + QStringLiteral("/script.zip");
    if (QFileInfo::exists(scriptZip)) {
        const QString scriptDir = appDir + QStringLiteral("/script");
        QDir().mkpath(scriptDir);
        const zvarchive::ExtractOutcome r = zvarchive::extractPackage(scriptZip, scriptDir, nullptr, {});
        if (!r.ok)
            qWarning("script.zip: %s%s%s", qUtf8Printable(r.entry), r.entry.isEmpty() ? "" : ": ",
                     qUtf8Printable(r.error));
    }
    const QString zipPath = QStringLiteral("%1/%2.zip").arg(appDir, zvinstall::lastComponent(appDir));
    QString error;
    if (!zvarchive::packFolder(zipPath, appDir, ownExecutable, &error))
        qWarning("packing %s failed: %s", qUtf8Printable(appDir), qUtf8Printable(error));
    emit sCompressModuleEnd();
}

void ZVExtractCompressTool::extractNextFile(const QString& file, const QStringList& lastFileList, const QString& path)
{
    if (lastFileList.isEmpty())
        return;
    const QString reason = zvarchive::extractOne(file, lastFileList.first(), QDir::cleanPath(path));
    if (!reason.isEmpty()) {
        emit sExtractFileFailed(lastFileList.first(), reason);
        return;
    }
    QStringList rest = lastFileList;
    rest.removeFirst();
    if (rest.isEmpty())
        emit sExtractFileSuc();
    else
        emit sExtractFile(file, rest, path);
}
