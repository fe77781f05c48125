// The installer's one archive worker: packs the installer folder at
// start-up and extracts a package entry by entry. Its operations run on the
// global thread pool; it reports through signals, which reach receivers in
// the GUI thread queued. (The install run extracts the whole package in one
// pool task through zvarchive, so that a package of many entries is not
// reopened for each one.)
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>


class ZVExtractCompressTool : public QObject
{
    Q_OBJECT
public:
    // The process-wide instance, made on first use (thread-safe).
    static ZVExtractCompressTool* instance();

    // Unpacks "script.zip" into "script" when present, then packs the
    // application folder into "<folder>/<folder name>.zip"; does neither
    // when the folder's name is no "<product>V<version>". Ends with
    // sCompressModuleEnd() whatever happened.
    void compressModule();
    // The same for an explicit folder and running program (tests, tools).
    void compressModuleIn(const QString& appDir, const QString& ownExecutable);

    // Extracts the first of `lastFileList` from `file` into `path`; reports
    // sExtractFile with the rest, sExtractFileSuc after the last one, or
    // sExtractFileFailed naming the entry.
    void extractNextFile(const QString& file, const QStringList& lastFileList, const QString& path);

signals:
    void sCompressModuleEnd();
    void sExtractFile(QString file, QStringList lastFileList, QString path);
    void sExtractFileSuc();
    void sExtractFileFailed(QString entry, QString reason);

private:
    ZVExtractCompressTool() = default;
};
