// Archive reading and writing through QuaZip. Runs on pool threads; nothing
// here touches a QObject that lives elsewhere. Entry names are UTF-8.
#include "zvarchive.h"
#include "zv_platform_filemode.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <memory>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#include <unzip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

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

// What one packing run carries through the folder walk.
struct PackContext {
    QuaZip* zip = nullptr;
    QString origDir;      // the folder being packed, absolute and clean
    QString realOrigDir;  // the same with its links resolved
    QString ownExe;
    QString zipPath;
    PackExtras extras;
    QSet<QString> overlaid;      // entry names the overlay provides
    QSet<QString> foldersWritten;
    QString* error = nullptr;
};

bool writeFolderEntry(PackContext& c, const QString& name, const QString& from)
{
    if (c.foldersWritten.contains(name))
        return true;
    QuaZipNewInfo info(name, from);
    info.setPermissions(QFileInfo(from).permissions());
    QuaZipFile entry(c.zip);
    if (!entry.open(QIODevice::WriteOnly, info, nullptr, 0, 0)) {
        *c.error = QStringLiteral("cannot add folder %1 to the package").arg(name);
        return false;
    }
    entry.close();
    c.foldersWritten.insert(name);
    return true;
}

// A file link is packed as its content only when it leads to a file inside
// the folder: one leading out would put whatever it names (another
// account's readable file, a private key) into the package.
bool linkStaysInside(const PackContext& c, const QFileInfo& file)
{
    if (!file.isSymLink())
        return true;
    const QString target = file.canonicalFilePath();
    return !target.isEmpty() && target.startsWith(c.realOrigDir + QLatin1Char('/'));
}

bool compressSubDir(PackContext& c, const QString& dir)
{
    if (!writableZip(c.zip) || !QFileInfo(dir).isDir())
        return false;
    const QDir origin(c.origDir);
    if (dir != c.origDir && !writeFolderEntry(c, origin.relativeFilePath(dir) + QLatin1Char('/'), dir))
        return false;
    const QDir here(dir);
    // Linked folders are left out: a link back up would never end.
    const QFileInfoList subDirs = here.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                                                     QDir::NoSort);
    for (const QFileInfo& sub : subDirs)
        if (!compressSubDir(c, sub.absoluteFilePath()))
            return false;
    const QFileInfoList files = here.entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort);
    for (const QFileInfo& file : files) {
        const QString path = file.absoluteFilePath();
        const QString name = origin.relativeFilePath(path);
        if (skippedWhenPacking(path, c.ownExe, c.zipPath) || path == c.extras.skip || c.overlaid.contains(name))
            continue;
        if (!linkStaysInside(c, file)) {
            qWarning("%s leads out of the installer folder: not packed", qUtf8Printable(path));
            continue;
        }
        if (!compressFile(c.zip, path, name, c.error))
            return false;
    }
    return true;
}

// The overlay's folder and files under its prefix, after the walk (its
// files were left out of the walk, so they replace those on disk).
bool compressOverlay(PackContext& c)
{
    const QString prefix = c.extras.overlayPrefix + QLatin1Char('/');
    if (!writeFolderEntry(c, prefix, c.extras.overlayDir))
        return false;
    const QDir base(c.extras.overlayDir);
    QDirIterator it(c.extras.overlayDir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    QStringList folders, files;
    while (it.hasNext()) {
        const QString path = it.next();
        (it.fileInfo().isDir() ? folders : files) << path;
    }
    folders.sort();
    files.sort();
    for (const QString& f : folders)
        if (!writeFolderEntry(c, prefix + base.relativeFilePath(f) + QLatin1Char('/'), f))
            return false;
    for (const QString& f : files)
        if (!compressFile(c.zip, f, prefix + base.relativeFilePath(f), c.error))
            return false;
    return true;
}

bool isSymlinkMode(quint32 mode)
{
    return (mode & S_IFMT) == S_IFLNK;
}

// The current entry's record straight from the central directory. (QuaZip's
// own info object also converts dates and comments, which costs more than
// extracting a small file.) False when the record cannot be read.
bool readCurrentEntry(QuaZip* zip, QByteArray* nameBuffer, Entry* e)
{
    unz_file_info64 info;
    if (nameBuffer->size() < 65536)
        nameBuffer->resize(65536);
    if (unzGetCurrentFileInfo64(zip->getUnzFile(), &info, nameBuffer->data(), uLong(nameBuffer->size()), nullptr, 0,
                                nullptr, 0) != UNZ_OK)
        return false;
    const int length = int(qMin<uLong>(info.size_filename, uLong(nameBuffer->size())));
    e->name = QString::fromUtf8(nameBuffer->constData(), length);
    e->size = static_cast<qint64>(info.uncompressed_size);
    e->isDir = e->name.endsWith(QLatin1Char('/'));
    e->crc = quint32(info.crc);
    e->unixMode = quint32(info.external_fa >> 16);
    e->isSymlink = isSymlinkMode(e->unixMode);
    return true;
}


// Only the read, write and execute bits of a stored mode (never setuid,
// setgid or sticky), and of those only what the installing user's mask
// lets a new file have (`allowed`): an installation for every account must
// not come out writable by all of them because the packed files were (a
// folder copied from a stick or share that shows every file as 0777). The
// owner may always read and write what we install.
mode_t rwxOf(quint32 mode, mode_t allowed)
{
    return (mode_t(mode) & allowed) | S_IRUSR | S_IWUSR;
}

QString destinationOf(const QString& cleanTarget, const QString& name)
{
    return QDir::cleanPath(cleanTarget + QLatin1Char('/') + name);
}

bool cancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

// What one extraction reuses from entry to entry: the copy buffer and the
// folders already made (a package of many small files would otherwise spend
// its time allocating and asking for folders that exist).
struct ExtractScratch {
    std::unique_ptr<char[]> buffer{new char[extractBlock]};
    std::unique_ptr<char[]> raw{new char[extractBlock]};
    QString root;          // the target folder, made by the caller
    QSet<QString> folders; // the target and the real folders below it seen so far
    // One inflater reset per entry: a fresh one per entry allocates and
    // clears its window each time, which dominates many small entries.
    z_stream inflater{};
    bool inflaterReady = false;
    // The bits the user's mask lets a new file or folder have, read once.
    const mode_t allowedModes = mode_t(zvplatform::createdFileMode(0777));

    explicit ExtractScratch(const QString& target) : root(target)
    {
        folders.insert(root);
        inflaterReady = inflateInit2(&inflater, -MAX_WBITS) == Z_OK;
    }
    ~ExtractScratch()
    {
        if (inflaterReady)
            inflateEnd(&inflater);
    }
    ExtractScratch(const ExtractScratch&) = delete;
    ExtractScratch& operator=(const ExtractScratch&) = delete;

    // Makes `path` one level at a time below the target. A symbolic link on
    // the way is refused: the script folder is unpacked over whatever an
    // earlier start (or the user) left there, and a linked folder would carry
    // the entries out of it. Empty on success, else the reason.
    QString makeFolder(const QString& path)
    {
        if (folders.contains(path))
            return QString();
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        const QString below = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
        if (slash < 0 || !path.startsWith(below))
            return QStringLiteral("cannot create the folder %1: outside the target").arg(path);
        const QString parent = makeFolder(path.left(qMax(slash, 1)));
        if (!parent.isEmpty())
            return parent;
        const QByteArray name = QFile::encodeName(path);
        struct stat st;
        if (::lstat(name.constData(), &st) != 0) {
            if (::mkdir(name.constData(), 0777) != 0 && errno != EEXIST)
                return QStringLiteral("cannot create the folder: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            if (::lstat(name.constData(), &st) != 0)
                return QStringLiteral("cannot create the folder: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        }
        if (S_ISLNK(st.st_mode))
            return QStringLiteral("a symbolic link is in the way");
        if (!S_ISDIR(st.st_mode))
            return QStringLiteral("cannot create the folder: a file is in the way");
        folders.insert(path);
        return QString();
    }
};

// Writes the current entry of `zip` to its place below `cleanTarget`.
// Empty on success, else the reason; "cancelled" when stopped.
QString writeCurrent(QuaZip* zip, const Entry& e, const QString& cleanTarget, const std::atomic<bool>* cancel,
                     ExtractScratch& scratch)
{
    const QString problem = entryProblem(e);
    if (!problem.isEmpty())
        return problem;
    const QString dest = destinationOf(cleanTarget, e.name);
    if (e.isDir) {
        const QString made = scratch.makeFolder(dest);
        if (!made.isEmpty())
            return made;
        if (e.unixMode)
            ::chmod(QFile::encodeName(dest).constData(), rwxOf(e.unixMode, scratch.allowedModes) | S_IXUSR);
        return QString();
    }
    const QString made = scratch.makeFolder(dest.left(dest.lastIndexOf(QLatin1Char('/'))));
    if (!made.isEmpty())
        return made;
    // The entry is read raw and inflated here, with its CRC and size checked
    // against the central directory.
    unzFile uf = zip->getUnzFile();
    int method = 0, level = 0;
    if (unzOpenCurrentFile2(uf, &method, &level, 1) != UNZ_OK)
        return QStringLiteral("the package is damaged (cannot open the entry)");
    struct EntryCloser {
        unzFile uf;
        ~EntryCloser() { unzCloseCurrentFile(uf); }
    } entryCloser{uf};
    if (method != 0 && method != Z_DEFLATED)
        return QStringLiteral("the package uses an unknown compression method");
    if (method == Z_DEFLATED && (!scratch.inflaterReady || inflateReset(&scratch.inflater) != Z_OK))
        return QStringLiteral("cannot unpack: out of memory");
    // Plain descriptors: no buffers to allocate and free for every small file.
    const QByteArray destName = QFile::encodeName(dest);
    // A link in the file's place is not written through (see makeFolder).
    const int fd = ::open(destName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && errno == ELOOP)
        return QStringLiteral("a symbolic link is in the way");
    if (fd < 0)
        return QStringLiteral("cannot write: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    struct FdCloser {
        int fd;
        ~FdCloser()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } closer{fd};
    const auto writeAll = [fd](const char* data, qint64 n) -> int {
        while (n > 0) {
            const ssize_t w = ::write(fd, data, size_t(n));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return w < 0 ? errno : ENOSPC;
            data += w;
            n -= w;
        }
        return 0;
    };
    char* const raw = scratch.raw.get();
    char* const buf = scratch.buffer.get();
    z_stream& z = scratch.inflater;
    qint64 total = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    bool ended = method == 0;
    const auto take = [&](const char* data, qint64 n) -> QString {
        total += n;
        if (total > e.size)
            return QStringLiteral("the package is damaged (the entry is longer than recorded)");
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), uInt(n));
        if (const int err = writeAll(data, n))
            return QStringLiteral("cannot write: %1").arg(QString::fromLocal8Bit(std::strerror(err)));
        return QString();
    };
    for (;;) {
        if (cancelled(cancel))
            return QStringLiteral("cancelled");
        const qint64 n = unzReadCurrentFile(uf, raw, unsigned(extractBlock));
        if (n < 0)
            return QStringLiteral("the package is damaged (the data cannot be read)");
        if (n == 0)
            break;
        if (method == 0) {
            const QString err = take(raw, n);
            if (!err.isEmpty())
                return err;
            continue;
        }
        if (ended)
            return QStringLiteral("the package is damaged (data after the end of the entry)");
        z.next_in = reinterpret_cast<Bytef*>(raw);
        z.avail_in = uInt(n);
        while (z.avail_in > 0 && !ended) {
            z.next_out = reinterpret_cast<Bytef*>(buf);
            z.avail_out = uInt(extractBlock);
            const int rc = inflate(&z, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                return QStringLiteral("the package is damaged (the data cannot be unpacked)");
            const qint64 produced = qint64(extractBlock) - z.avail_out;
            if (produced > 0) {
                const QString err = take(buf, produced);
                if (!err.isEmpty())
                    return err;
            }
            ended = rc == Z_STREAM_END;
            if (rc == Z_BUF_ERROR && produced == 0)
                break;
        }
    }
    // Output still held by the inflater once all input is in.
    while (!ended) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = uInt(extractBlock);
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            return QStringLiteral("the package is damaged (the entry ends early)");
        const qint64 produced = qint64(extractBlock) - z.avail_out;
        if (produced > 0) {
            const QString err = take(buf, produced);
            if (!err.isEmpty())
                return err;
        }
        ended = rc == Z_STREAM_END;
        if (!ended && produced == 0)
            return QStringLiteral("the package is damaged (the entry ends early)");
    }
    if (total != e.size)
        return QStringLiteral("the package is damaged (the entry is shorter than recorded)");
    if (crc != e.crc)
        return QStringLiteral("the package is damaged (checksum mismatch)");
    if (e.unixMode && ::fchmod(fd, rwxOf(e.unixMode, scratch.allowedModes)) != 0)
        return QStringLiteral("cannot write: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    closer.fd = -1;
    if (::close(fd) != 0)
        return QStringLiteral("cannot write: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}

} // namespace

bool skippedWhenPacking(const QString& path, const QString& ownExecutable, const QString& zipPath)
{
    if (path == ownExecutable || path == zipPath)
        return true;
    // A package still being written, by this or another installer.
    if (path.startsWith(zipPath + QLatin1Char('.')) && path.endsWith(QLatin1String(".part")))
        return true;
    for (const char* part : {"quazip.dll", "script.zip", "ZVUnpackage.exe", "langrc"})
        if (path.contains(QLatin1String(part), Qt::CaseSensitive))
            return true;
    return path.endsWith(QLatin1String(".qm"), Qt::CaseSensitive);
}

bool packFolder(const QString& zipPath, const QString& dir, const QString& ownExecutable, QString* error,
                const PackExtras& extras)
{
    QString scratch;
    if (!error)
        error = &scratch;
    // The walk below compares absolute paths: a relative or untidy folder
    // would not recognise the package it is writing, pack it into itself and
    // never end while the disk fills.
    const QString absDir = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    const QString absZip = QDir::cleanPath(QFileInfo(zipPath).absoluteFilePath());
    const QString absExe = ownExecutable.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(ownExecutable).absoluteFilePath());
    // Written beside the package and renamed over it at the end: another
    // installer started from this folder may be extracting the package right
    // now, and keeps reading the complete old one.
    // One arg() call: a folder named with "%1" or "%2" stays as it is.
    const QString part =
        QStringLiteral("%1.%2.part").arg(absZip, QString::number(QCoreApplication::applicationPid()));
    QuaZip zip(part);
    zip.setFileNameCodec("UTF-8");
    QDir().mkpath(QFileInfo(zipPath).absolutePath());
    if (!zip.open(QuaZip::mdCreate)) {
        *error = QStringLiteral("cannot create %1").arg(zipPath);
        QFile::remove(part);
        return false;
    }
    PackContext c;
    c.zip = &zip;
    c.origDir = absDir;
    c.realOrigDir = QFileInfo(absDir).canonicalFilePath();
    c.ownExe = absExe;
    c.zipPath = absZip;
    c.extras = extras;
    c.error = error;
    if (!extras.overlayDir.isEmpty()) {
        QDirIterator it(extras.overlayDir, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        const QDir base(extras.overlayDir);
        while (it.hasNext())
            c.overlaid.insert(extras.overlayPrefix + QLatin1Char('/') + base.relativeFilePath(it.next()));
    }
    if (!compressSubDir(c, absDir) || (!extras.overlayDir.isEmpty() && !compressOverlay(c))) {
        if (error->isEmpty())
            *error = QStringLiteral("cannot pack %1").arg(dir);
        zip.close();
        QFile::remove(part);
        return false;
    }
    zip.close();
    if (zip.getZipError() != UNZ_OK) {
        *error = QStringLiteral("cannot finish %1").arg(zipPath);
        QFile::remove(part);
        return false;
    }
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(absZip).constData()) != 0) {
        *error = QStringLiteral("cannot finish %1: %2").arg(zipPath, QString::fromLocal8Bit(std::strerror(errno)));
        QFile::remove(part);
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
    QByteArray nameBuffer;
    // The count comes from the file: a damaged or forged end record may claim
    // thousands of millions of entries, and reserving that many would throw
    // on a pool thread. Each entry needs a directory record of at least 46
    // bytes, so the file's size bounds what can really be there.
    const qint64 possible = QFileInfo(zipPath).size() / 46;
    out.entries.reserve(int(qBound<qint64>(0, zip.getEntriesCount(), possible)));
    for (int rc = unzGoToFirstFile(zip.getUnzFile()); rc == UNZ_OK; rc = unzGoToNextFile(zip.getUnzFile())) {
        Entry e;
        if (!readCurrentEntry(&zip, &nameBuffer, &e)) {
            out.error = QStringLiteral("the package is damaged (unreadable entry)");
            out.entries.clear();
            return out;
        }
        out.totalSize += e.size;
        out.entries.push_back(std::move(e));
    }
    if (out.entries.size() != zip.getEntriesCount()) {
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
    QByteArray nameBuffer;
    ExtractScratch scratch(cleanTarget);
    int index = 0;
    for (int rc = unzGoToFirstFile(zip.getUnzFile()); rc == UNZ_OK; rc = unzGoToNextFile(zip.getUnzFile()), ++index) {
        if (cancelled(cancel)) {
            out.cancelled = true;
            out.error = QStringLiteral("cancelled");
            return out;
        }
        Entry e;
        if (index >= listing.entries.size() || !readCurrentEntry(&zip, &nameBuffer, &e)) {
            out.error = QStringLiteral("the package is damaged (unreadable entry)");
            return out;
        }
        const QString problem = writeCurrent(&zip, e, cleanTarget, cancel, scratch);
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
    if (out.done != listing.entries.size()) {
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
    QByteArray nameBuffer;
    Entry e;
    if (!readCurrentEntry(&zip, &nameBuffer, &e))
        return QStringLiteral("the package is damaged (unreadable entry)");
    const QString problem = entryProblem(e);
    if (!problem.isEmpty())
        return problem;
    const QString cleanTarget = QDir::cleanPath(QDir(targetDir).absolutePath());
    if (!QDir().mkpath(cleanTarget))
        return QStringLiteral("cannot create %1").arg(cleanTarget);
    ExtractScratch scratch(cleanTarget);
    return writeCurrent(&zip, e, cleanTarget, nullptr, scratch);
}

} // namespace zvarchive
