// Package archive work as plain functions: packing a folder with the
// installer's skip rules, listing a package, checking entry names, and
// extracting a package with every safety rule. No signals and no window:
// ZVExtractCompressTool runs these on the pool, tests call them directly.
#pragma once

#include <QFile>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>

namespace zvarchive {

// Whether packing leaves out the file at absolute path `path`: the running
// program, the package and its unfinished copies ("<package>.<pid>.part"),
// QuaZip, script archives, the unpacker, translation folders and compiled
// translations.
bool skippedWhenPacking(const QString& path, const QString& ownExecutable, const QString& zipPath);

// What a packing run adds to the folder's content or leaves out of it.
struct PackExtras {
    QString skip;          // one more file left out (the folder's own package when packing elsewhere)
    QString overlayDir;    // a folder packed under `overlayPrefix`, its files
    QString overlayPrefix; // replacing those of the same name on disk
};

// Packs `dir` (recursively) into `zipPath`, replacing an earlier file.
// Symbolic-link sub-folders are not followed, nor file links that lead out
// of `dir`. On failure the partly written archive is removed and *error
// names the cause.
bool packFolder(const QString& zipPath, const QString& dir, const QString& ownExecutable, QString* error,
                const PackExtras& extras = {});

struct Entry {
    QString name;
    qint64 size = 0;      // uncompressed, from the central directory
    bool isDir = false;   // name ends with "/"
    bool isSymlink = false;
    quint32 unixMode = 0; // the high half of the external attributes (0: none)
    quint32 crc = 0;      // CRC-32 of the uncompressed data
};

struct Listing {
    bool ok = false;
    QString error;          // why the package cannot be read
    QVector<Entry> entries; // central directory order
    qint64 totalSize = 0;   // sum of the uncompressed sizes
};

// Reads the central directory of `zipPath`.
Listing listPackage(const QString& zipPath);

// Empty when `name` may be written below a target folder; otherwise the
// reason it is refused (absolute, drive letter, "..", "\", symbolic link).
QString entryProblem(const Entry& entry);

struct ExtractOutcome {
    bool ok = false;
    bool cancelled = false;
    int done = 0;        // entries written
    QString entry;       // the entry that failed, when one did
    QString error;       // what went wrong
};

// Extracts every entry of `zipPath` below `targetDir` (created when
// missing), checking each name before anything is written, each entry's CRC
// and size while reading, and applying only the rwx bits of stored modes.
// A symbolic link already below the target is never written or passed
// through: the entry fails instead.
// `progress(done)` runs after each entry on the calling thread; `cancel`
// (may be null) is polled between blocks and entries. Stops at the first
// failure; what was written stays for the caller to remove.
ExtractOutcome extractPackage(const QString& zipPath, const QString& targetDir,
                              const std::atomic<bool>* cancel, const std::function<void(int)>& progress);

// Extracts the one entry `name` of `zipPath` below `targetDir` with the same
// checks. Empty on success, else the reason.
QString extractOne(const QString& zipPath, const QString& name, const QString& targetDir);

} // namespace zvarchive
