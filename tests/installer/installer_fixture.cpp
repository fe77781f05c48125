/*
 * Gives each test its own home directory and builds the folders and zips the tests work on. SetUp
 * saves the old environment values before redirecting them, and TearDown puts them back from that
 * saved map. The builders stack up: standardLayout supplies fixed contents, and
 * makeInstallerFolder writes them out with writeFile and adds a script archive through writeZip.
 * readAll, tree and waitFor then let a test look at the outcome.
 */
#include "installer_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <cstdlib>

void ScratchHome::SetUp()
{
    // A failure here returns before any variable is changed, so TearDown finds an empty map and
    // restores nothing.
    ASSERT_TRUE(m_dir.isValid());
    QDir().mkpath(home());
    const std::pair<const char*, QString> vars[] = {
        {"HOME", home()},
        {"XDG_CONFIG_HOME", home() + "/.config"},
        {"XDG_DATA_HOME", home() + "/.local/share"},
        {"XDG_CACHE_HOME", home() + "/.cache"},
    };
    for (const auto& v : vars) {
        const char* old = std::getenv(v.first);
        // The "\x01" mark records a variable that was unset, which differs from one set to an
        // empty string; TearDown removes the former and restores the latter.
        m_saved[v.first] = old ? old : std::string("\x01");
        setenv(v.first, qPrintable(v.second), 1);
    }
}

void ScratchHome::TearDown()
{
    for (const auto& v : m_saved) {
        if (v.second == "\x01")
            unsetenv(v.first.c_str());
        else
            setenv(v.first.c_str(), v.second.c_str(), 1);
    }
}

namespace fixture {

Layout standardLayout()
{
    Layout l;
    // The fixed seed gives the same 1 MiB of bytes on each call, so separately built folders can
    // be compared.
    QRandomGenerator rng(1227);
    QByteArray random(1 << 20, Qt::Uninitialized);
    rng.fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
    l.files[QStringLiteral("zero.bin")] = QByteArray();
    l.files[QStringLiteral("one.bin")] = QByteArray("x");
    l.files[QStringLiteral("data/f4096.bin")] = QByteArray(4096, 'a');
    l.files[QStringLiteral("data/f4097.bin")] = QByteArray(4097, 'b');
    l.files[QStringLiteral("data/random.bin")] = random;
    l.files[QStringLiteral("nested/deeper/deepest/leaf.txt")] = QByteArray("leaf\n");
    l.files[QString::fromUtf8("说明.txt")] = QByteArray("中文说明\n");
    l.emptyFolders << QStringLiteral("empty");
    return l;
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads the same as an empty one; check existence separately
    // where that matters.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeZip(const QString& path, const QList<RawEntry>& entries)
{
    QuaZip zip(path);
    zip.setFileNameCodec("UTF-8");
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const RawEntry& e : entries) {
        QuaZipNewInfo info(e.name);
        // Unix modes live in the upper 16 bits: 0100644 is 0x81A4, stored as 0x81A40000.
        info.externalAttr = e.mode << 16;
        QuaZipFile f(&zip);
        // Method 0 stores and 8 deflates, so by default "lib/" gets 0 and "init.lua" gets 8.
        const int method = e.method >= 0 ? e.method : (e.name.endsWith('/') ? 0 : 8);
        if (!f.open(QIODevice::WriteOnly, info, nullptr, 0, method))
            return false;
        if (f.write(e.data) != e.data.size())
            return false;
        f.close();
    }
    zip.close();
    // Closing writes the central directory, so the error code is read only afterwards.
    return zip.getZipError() == UNZ_OK;
}

QString makeInstallerFolder(const QString& parent, const QString& name)
{
    const QString dir = parent + QLatin1Char('/') + name;
    QDir().mkpath(dir);
    const Layout l = standardLayout();
    for (const auto& f : l.files)
        writeFile(dir + QLatin1Char('/') + f.first, f.second);
    for (const QString& e : l.emptyFolders)
        QDir().mkpath(dir + QLatin1Char('/') + e);
    const bool server = name.startsWith(QLatin1String("ZorvanLanServerV"));
    const QString program = dir + (server ? QStringLiteral("/DKServer") : QStringLiteral("/DKManager"));
    // QFile::copy does not replace an existing file, so a program already in the folder stays.
    QFile::copy(QStringLiteral(ZV_STANDIN_PATH), program);
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                       | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    writeFile(dir + QStringLiteral("/langrc/en.qm"), QByteArray("qm"));
    writeFile(dir + QStringLiteral("/langrc/readme.txt"), QByteArray("langrc"));
    writeFile(dir + QStringLiteral("/chs.qm"), QByteArray("qm"));
    writeZip(dir + QStringLiteral("/script.zip"),
             {{QStringLiteral("init.lua"), QByteArray("print(1)\n")},
              {QStringLiteral("lib/"), QByteArray(), 040755},
              {QStringLiteral("lib/util.lua"), QByteArray("return {}\n")}});
    return dir;
}

QStringList tree(const QString& dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir base(dir);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        // A link to a folder is listed without the slash and not entered, so a looping link cannot
        // make the walk endless.
        out << base.relativeFilePath(fi.filePath()) + (fi.isDir() && !fi.isSymLink() ? "/" : "");
    }
    out.sort();
    return out;
}

bool waitFor(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents alone may leave deleteLater objects alive when no event loop is running,
        // so their deletion is delivered explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

} // namespace fixture
