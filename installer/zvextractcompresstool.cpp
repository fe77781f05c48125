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
    PackOutcome out;
    out.folder = QDir::cleanPath(appDir);
    // Started from a folder that is no installer folder (a downloads folder,
    // a system folder), the option page stops the program at once. Packing
    // that folder first would copy all of it into a zip left behind there,
    // and could fill the disk doing so.
    if (!zvinstall::parseFolderName(zvinstall::lastComponent(appDir)).valid) {
        qWarning("%s is no installer folder: nothing is packed", qUtf8Printable(appDir));
        out.error = QStringLiteral("no installer folder");
        record(out, nullptr);
        emit sCompressModuleEnd();
        return;
    }
    zvarchive::PackExtras extras;
    std::unique_ptr<QTemporaryDir> script;
    const QString scriptZip = appDir + QStringLiteral("/script.zip");
    if (QFileInfo::exists(scriptZip)) {
        // Unpacked whole into a private folder, never through whatever a
        // "script" entry of the installer folder is (a link would carry the
        // files out of it); a failure leaves nothing and installs nothing.
        script = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zvscript-XXXXXX"));
        const zvarchive::ExtractOutcome r = script->isValid()
            ? zvarchive::extractPackage(scriptZip, script->path(), nullptr, {})
            : zvarchive::ExtractOutcome{};
        if (!r.ok) {
            out.scriptFailed = true;
            out.error = script->isValid() ? (r.entry.isEmpty() ? r.error : r.entry + QStringLiteral(": ") + r.error)
                                          : QStringLiteral("cannot create a temporary folder");
            qWarning("script.zip: %s", qUtf8Printable(out.error));
            record(out, nullptr);
            emit sCompressModuleEnd();
            return;
        }
        extras.overlayDir = script->path();
        extras.overlayPrefix = QStringLiteral("script");
    }
    const QString name = zvinstall::lastComponent(appDir) + QStringLiteral(".zip");
    const QString inFolder = appDir + QLatin1Char('/') + name;
    std::unique_ptr<QTemporaryDir> temporary;
    QString zipPath = inFolder;
    bool packed = zvarchive::packFolder(inFolder, appDir, ownExecutable, &out.error, extras);
    // A folder the user cannot write (a read-only medium, a shared folder,
    // another account's download) gets its package in a temporary folder.
    if (!packed && out.error.startsWith(QLatin1String("cannot create"))) {
        qInfo("%s: packing in a temporary folder instead", qUtf8Printable(out.error));
        temporary = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zvpackage-XXXXXX"));
        if (temporary->isValid()) {
            zipPath = temporary->path() + QLatin1Char('/') + name;
            extras.skip = inFolder; // an older package in the folder is not packed into the new one
            out.error.clear();
            packed = zvarchive::packFolder(zipPath, appDir, ownExecutable, &out.error, extras);
        } else {
            out.error = QStringLiteral("cannot write in %1 nor in a temporary folder").arg(appDir);
        }
    }
    if (packed) {
        out.package = zipPath;
        out.error.clear();
    } else {
        qWarning("packing %s failed: %s", qUtf8Printable(appDir), qUtf8Printable(out.error));
        temporary.reset();
    }
    record(out, std::move(temporary));
    emit sCompressModuleEnd();
}

void ZVExtractCompressTool::record(const PackOutcome& outcome, std::unique_ptr<QTemporaryDir> temporary)
{
    QMutexLocker guard(&m_lock);
    m_last = outcome;
    m_temporary = std::move(temporary);
}

ZVExtractCompressTool::PackOutcome ZVExtractCompressTool::lastPack() const
{
    QMutexLocker guard(&m_lock);
    return m_last;
}

void ZVExtractCompressTool::discardTemporaryPackage()
{
    QMutexLocker guard(&m_lock);
    if (m_temporary && m_last.package.startsWith(m_temporary->path()))
        m_last.package.clear();
    m_temporary.reset();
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
