// The installer's one archive worker: packs the installer folder at
// start-up and extracts a package entry by entry. Its operations run on the
// global thread pool; it reports through signals, which reach receivers in
// the GUI thread queued. (The install run extracts the whole package in one
// pool task through zvarchive, so that a package of many entries is not
// reopened for each one.)
#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>


class ZVExtractCompressTool : public QObject
{
    Q_OBJECT
public:
    // The process-wide instance, made on first use (thread-safe).
    static ZVExtractCompressTool* instance();

    // Packs the application folder into "<folder>/<folder name>.zip", or
    // into a temporary folder when the installer's folder cannot be written;
    // the content of "script.zip" goes into the package as "script/" (in
    // place of files of the same name there), unpacked and checked in a
    // temporary folder first: nothing is written into the installer's
    // folder but the package. Does nothing when the folder's name is no
    // "<product>V<version>". Ends with sCompressModuleEnd() whatever
    // happened; lastPack() then tells where the package is or why there is
    // none.
    void compressModule();
    // The same for an explicit folder and running program (tests, tools).
    void compressModuleIn(const QString& appDir, const QString& ownExecutable);

    // Extracts the first of `lastFileList` from `file` into `path`; reports
    // sExtractFile with the rest, sExtractFileSuc after the last one, or
    // sExtractFileFailed naming the entry.
    void extractNextFile(const QString& file, const QStringList& lastFileList, const QString& path);

    struct PackOutcome {
        QString folder;       // the folder that was packed
        QString package;      // where its package is; empty when none was made
        QString error;        // why not
        bool scriptFailed = false; // script.zip could not be unpacked: nothing may be installed
    };
    PackOutcome lastPack() const;
    // Removes a package made in a temporary folder (at exit).
    void discardTemporaryPackage();

signals:
    void sCompressModuleEnd();
    void sExtractFile(QString file, QStringList lastFileList, QString path);
    void sExtractFileSuc();
    void sExtractFileFailed(QString entry, QString reason);

private:
    ZVExtractCompressTool() = default;
    void record(const PackOutcome& outcome, std::unique_ptr<QTemporaryDir> temporary);

    mutable QMutex m_lock;
    PackOutcome m_last;
    std::unique_ptr<QTemporaryDir> m_temporary;
};
