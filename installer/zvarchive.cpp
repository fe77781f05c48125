// Archive reading and writing through QuaZip. Runs on pool threads; nothing
// here touches a QObject that lives elsewhere. Entry names are UTF-8.
#include "zvarchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <memory>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <quazipnewinfo.h>

#include <sys/stat.h>

namespace zvarchive {

namespace {

constexpr qint64 packBlock = 4096;
constexpr qint64 extractBlock = 256 * 1024;

bool writableZip(const QuaZip* zip)
{
    const QuaZip::Mode m = zip->getMode();
    return m == QuaZip::mdCreate || m == QuaZip::mdAppend || m == QuaZip::mdAdd;
}

bool compressFile(QuaZip* zip, const QString& fileName, const QString& fileDest, QString* error)
{
    if (!writableZip(zip))
        return false;
    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(fileName, in.errorString());
        return false;
    }
    QuaZipNewInfo info(fileDest, fileName);
    // Only the mode bits of a regular file: a followed link is packed as its content.
    info.setPermissions(QFileInfo(fileName).permissions());
    QuaZipFile out(zip);
    if (!out.open(QIODevice::WriteOnly, info, nullptr, 0, 8, -1, false, -15, 8, 0)) {
        *error = QStringLiteral("cannot add %1 to the package").arg(fileDest);
        return false;
    }
    char buf[packBlock];
    for (;;) {
        const qint64 n = in.read(buf, sizeof buf);
        if (n <= 0) {
            if (n < 0)
                *error = QStringLiteral("cannot read %1: %2").arg(fileName, in.errorString());
            if (n < 0)
                return false;
            break;
        }
        if (out.write(buf, n) != n)
            break;
    }
    if (out.getZipError() != UNZ_OK) {
        *error = QStringLiteral("cannot write %1 into the package").arg(fileDest);
        return false;
    }
    out.close();
    if (out.getZipError() != UNZ_OK) {
        *error = QStringLiteral("cannot write %1 into the package").arg(fileDest);
        return false;
    }
    return true;
}

bool compressSubDir(QuaZip* zip, const QString& dir, const QString& origDir, const QString& ownExe,
                    const QString& zipPath, QString* error)
{
    if (!writableZip(zip) || !QFileInfo(dir).isDir())
        return false;
    const QDir origin(origDir);
    if (dir != origDir) {
        QuaZipNewInfo info(origin.relativeFilePath(dir) + QLatin1Char('/'), dir);
        info.setPermissions(QFileInfo(dir).permissions());
        QuaZipFile entry(zip);
        if (!entry.open(QIODevice::WriteOnly, info, nullptr, 0, 0)) {
            *error = QStringLiteral("cannot add folder %1 to the package").arg(info.name);
            return false;
        }
        entry.close();
    }
    const QDir here(dir);
    // Linked folders are left out: a link back up would never end.
    const QFileInfoList subDirs = here.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                                                     QDir::NoSort);
    for (const QFileInfo& sub : subDirs)
        if (!compressSubDir(zip, sub.absoluteFilePath(), origDir, ownExe, zipPath, error))
            return false;
    const QFileInfoList files = here.entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort);
    for (const QFileInfo& file : files) {
        const QString path = file.absoluteFilePath();
        if (skippedWhenPacking(path, ownExe, zipPath))
            continue;
        if (!compressFile(zip, path, origin.relativeFilePath(path), error))
            return false;
    }
    return true;
}

bool isSymlinkMode(quint32 mode)
{
    return (mode & S_IFMT) == S_IFLNK;
}

Entry entryFrom(const QuaZipFileInfo64& info)
{
    Entry e;
    e.name = info.name;
    e.size = static_cast<qint64>(info.uncompressedSize);
    e.isDir = info.name.endsWith(QLatin1Char('/'));
    e.unixMode = info.externalAttr >> 16;
    e.isSymlink = isSymlinkMode(e.unixMode);
    return e;
}

QFile::Permissions rwxOf(quint32 mode)
{
    QFile::Permissions p;
    const struct { quint32 bit; QFile::Permissions perms; } bits[] = {
        {S_IRUSR, QFile::ReadOwner | QFile::ReadUser}, {S_IWUSR, QFile::WriteOwner | QFile::WriteUser},
        {S_IXUSR, QFile::ExeOwner | QFile::ExeUser},   {S_IRGRP, QFile::ReadGroup},
        {S_IWGRP, QFile::WriteGroup},                  {S_IXGRP, QFile::ExeGroup},
        {S_IROTH, QFile::ReadOther},                   {S_IWOTH, QFile::WriteOther},
        {S_IXOTH, QFile::ExeOther},
    };
    for (const auto& b : bits)
        if (mode & b.bit)
            p |= b.perms;
    // The installed files stay ours to replace and remove later.
    return p | QFile::ReadOwner | QFile::ReadUser | QFile::WriteOwner | QFile::WriteUser;
}

QString destinationOf(const QString& cleanTarget, const QString& name)
{
    return QDir::cleanPath(cleanTarget + QLatin1Char('/') + name);
}

bool cancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

// Writes the current entry of `zip` to its place below `cleanTarget`.
// Empty on success, else the reason; "cancelled" when stopped.
QString writeCurrent(QuaZip* zip, const Entry& e, const QString& cleanTarget, const std::atomic<bool>* cancel)
{
    const QString problem = entryProblem(e);
    if (!problem.isEmpty())
        return problem;
    const QString dest = destinationOf(cleanTarget, e.name);
    if (e.isDir) {
        if (!QDir().mkpath(dest))
            return QStringLiteral("cannot create the folder");
        if (e.unixMode)
            QFile::setPermissions(dest, rwxOf(e.unixMode) | QFile::ExeOwner | QFile::ExeUser);
        return QString();
    }
    if (!QDir().mkpath(QFileInfo(dest).absolutePath()))
        return QStringLiteral("cannot create the folder");
    QuaZipFile in(zip);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("the package is damaged (cannot open the entry)");
    QFile out(dest);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("cannot write: %1").arg(out.errorString());
    std::unique_ptr<char[]> buf(new char[extractBlock]);
    qint64 total = 0;
    for (;;) {
        if (cancelled(cancel))
            return QStringLiteral("cancelled");
        const qint64 n = in.read(buf.get(), extractBlock);
        if (n < 0)
            return QStringLiteral("the package is damaged (the data cannot be unpacked)");
        if (n == 0)
            break;
        total += n;
        if (total > e.size)
            return QStringLiteral("the package is damaged (the entry is longer than recorded)");
        if (out.write(buf.get(), n) != n)
            return QStringLiteral("cannot write: %1").arg(out.errorString());
    }
    in.close();
    if (in.getZipError() != UNZ_OK)
        return QStringLiteral("the package is damaged (checksum mismatch)");
    if (total != e.size)
        return QStringLiteral("the package is damaged (the entry is shorter than recorded)");
    if (!out.flush() || out.error() != QFileDevice::NoError)
        return QStringLiteral("cannot write: %1").arg(out.errorString());
    out.close();
    if (out.error() != QFileDevice::NoError)
        return QStringLiteral("cannot write: %1").arg(out.errorString());
    if (e.unixMode)
        out.setPermissions(rwxOf(e.unixMode));
    return QString();
}

} // namespace

bool skippedWhenPacking(const QString& path, const QString& ownExecutable, const QString& zipPath)
{
    if (path == ownExecutable || path == zipPath)
        return true;
    for (const char* part : {"quazip.dll", "script.zip", "ZVUnpackage.exe", "langrc"})
        if (path.contains(QLatin1String(part), Qt::CaseSensitive))
            return true;
    return path.endsWith(QLatin1String(".qm"), Qt::CaseSensitive);
}

bool packFolder(const QString& zipPath, const QString& dir, const QString& ownExecutable, QString* error)
{
    QString scratch;
    if (!error)
        error = &scratch;
    QuaZip zip(zipPath);
    zip.setFileNameCodec("UTF-8");
    QDir().mkpath(QFileInfo(zipPath).absolutePath());
    if (!zip.open(QuaZip::mdCreate)) {
        *error = QStringLiteral("cannot create %1").arg(zipPath);
        QFile::remove(zipPath);
        return false;
    }
    if (!compressSubDir(&zip, dir, dir, ownExecutable, zipPath, error)) {
        if (error->isEmpty())
            *error = QStringLiteral("cannot pack %1").arg(dir);
        zip.close();
        QFile::remove(zipPath);
        return false;
    }
    zip.close();
    if (zip.getZipError() != UNZ_OK) {
        *error = QStringLiteral("cannot finish %1").arg(zipPath);
        QFile::remove(zipPath);
        return false;
    }
    return true;
}

Listing listPackage(const QString& zipPath)
{
    Listing out;
    if (!QFileInfo(zipPath).isFile()) {
        out.error = QStringLiteral("the package does not exist");
        return out;
    }
    QuaZip zip(zipPath);
    zip.setFileNameCodec("UTF-8");
    if (!zip.open(QuaZip::mdUnzip)) {
        out.error = QStringLiteral("the package is damaged (no readable directory)");
        return out;
    }
    QuaZipFileInfo64 info;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        if (!zip.getCurrentFileInfo(&info)) {
            out.error = QStringLiteral("the package is damaged (unreadable entry)");
            return out;
        }
        out.entries.push_back(entryFrom(info));
        out.totalSize += out.entries.back().size;
    }
    if (zip.getZipError() != UNZ_OK) {
        out.error = QStringLiteral("the package is damaged (unreadable directory)");
        out.entries.clear();
        return out;
    }
    out.ok = true;
    return out;
}

QString entryProblem(const Entry& entry)
{
    const QString& name = entry.name;
    if (entry.isSymlink)
        return QStringLiteral("a symbolic link is not installed");
    if (name.isEmpty())
        return QStringLiteral("an entry without a name");
    if (name.startsWith(QLatin1Char('/')))
        return QStringLiteral("an absolute path is not allowed");
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter())
        return QStringLiteral("a drive name is not allowed");
    if (name.contains(QLatin1Char('\\')))
        return QStringLiteral("a backslash is not allowed");
    if (name.contains(QChar(0)))
        return QStringLiteral("a control character is not allowed");
    for (const QString& part : name.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return QStringLiteral("\"..\" is not allowed");
    const QString root = QStringLiteral("/target");
    if (!destinationOf(root, name).startsWith(root + QLatin1Char('/')))
        return QStringLiteral("the entry lies outside the install folder");
    return QString();
}

ExtractOutcome extractPackage(const QString& zipPath, const QString& targetDir, const std::atomic<bool>* cancel,
                              const std::function<void(int)>& progress)
{
    ExtractOutcome out;
    const Listing listing = listPackage(zipPath);
    if (!listing.ok) {
        out.error = listing.error;
        return out;
    }
    // Every name is checked before the first byte is written.
    for (const Entry& e : listing.entries) {
        const QString problem = entryProblem(e);
        if (!problem.isEmpty()) {
            out.entry = e.name;
            out.error = problem;
            return out;
        }
    }
    const QString cleanTarget = QDir::cleanPath(QDir(targetDir).absolutePath());
    if (!QDir().mkpath(cleanTarget)) {
        out.error = QStringLiteral("cannot create %1").arg(cleanTarget);
        return out;
    }
    QuaZip zip(zipPath);
    zip.setFileNameCodec("UTF-8");
    if (!zip.open(QuaZip::mdUnzip)) {
        out.error = QStringLiteral("the package is damaged (no readable directory)");
        return out;
    }
    QuaZipFileInfo64 info;
    int index = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile(), ++index) {
        if (cancelled(cancel)) {
            out.cancelled = true;
            out.error = QStringLiteral("cancelled");
            return out;
        }
        if (!zip.getCurrentFileInfo(&info) || index >= listing.entries.size()) {
            out.error = QStringLiteral("the package is damaged (unreadable entry)");
            return out;
        }
        const Entry e = entryFrom(info);
        const QString problem = writeCurrent(&zip, e, cleanTarget, cancel);
        if (!problem.isEmpty()) {
            out.cancelled = problem == QLatin1String("cancelled");
            out.entry = e.name;
            out.error = problem;
            return out;
        }
        ++out.done;
        if (progress)
            progress(out.done);
    }
    if (zip.getZipError() != UNZ_OK || out.done != listing.entries.size()) {
        out.error = QStringLiteral("the package is damaged (unreadable directory)");
        return out;
    }
    out.ok = true;
    return out;
}

QString extractOne(const QString& zipPath, const QString& name, const QString& targetDir)
{
    QuaZip zip(zipPath);
    zip.setFileNameCodec("UTF-8");
    if (!zip.open(QuaZip::mdUnzip))
        return QStringLiteral("the package is damaged (no readable directory)");
    if (!zip.setCurrentFile(name, QuaZip::csSensitive))
        return QStringLiteral("no such entry");
    QuaZipFileInfo64 info;
    if (!zip.getCurrentFileInfo(&info))
        return QStringLiteral("the package is damaged (unreadable entry)");
    const QString cleanTarget = QDir::cleanPath(QDir(targetDir).absolutePath());
    return writeCurrent(&zip, entryFrom(info), cleanTarget, nullptr);
}

} // namespace zvarchive
