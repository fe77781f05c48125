// The package archive: what packing leaves out, what extraction refuses, and
// that a round trip gives back every byte and executable bit.
#include <gtest/gtest.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <csignal>
#include <functional>
#include <map>

#include <sys/resource.h>
#include <sys/stat.h>

#include "file_mask.h"
#include "installer_fixture.h"
#include "zvarchive.h"
#include "zvextractcompresstool.h"

namespace {

const QString clientFolder = QStringLiteral("ZorvanLanClientV2.2.1227");

QStringList entryNames(const zvarchive::Listing& l)
{
    QStringList names;
    for (const auto& e : l.entries)
        names << e.name;
    names.sort();
    return names;
}

// A file size limit, with its signal ignored, for as long as it lives: a
// disk that fills up, or a guard against a package written without end.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        struct rlimit small = m_saved;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
        m_handler = signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        signal(SIGXFSZ, m_handler);
        setrlimit(RLIMIT_FSIZE, &m_saved);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit m_saved {};
    void (*m_handler)(int) = SIG_DFL;
};

class ArchiveTest : public ScratchHome
{
protected:
    QString pack(const QString& name = clientFolder)
    {
        const QString dir = fixture::makeInstallerFolder(root(), name);
        ZVExtractCompressTool::instance()->compressModuleIn(dir, dir + QStringLiteral("/ZVPackageUi"));
        return dir;
    }
};

TEST_F(ArchiveTest, PackingSkipsItsOwnFilesAndTranslationsButKeepsFolders)
{
    const QString dir = fixture::makeInstallerFolder(root(), clientFolder);
    fixture::writeFile(dir + "/ZVPackageUi", "self");
    QSignalSpy ended(ZVExtractCompressTool::instance(), &ZVExtractCompressTool::sCompressModuleEnd);
    ZVExtractCompressTool::instance()->compressModuleIn(dir, dir + "/ZVPackageUi");
    EXPECT_EQ(ended.count(), 1);

    const zvarchive::Listing l = zvarchive::listPackage(dir + "/" + clientFolder + ".zip");
    ASSERT_TRUE(l.ok) << qPrintable(l.error);
    const QStringList expected = {
        "DKManager", "data/", "data/f4096.bin", "data/f4097.bin", "data/random.bin", "empty/",
        "langrc/", "nested/", "nested/deeper/", "nested/deeper/deepest/", "nested/deeper/deepest/leaf.txt",
        "one.bin", "script/", "script/init.lua", "script/lib/", "script/lib/util.lua", "zero.bin",
        QString::fromUtf8("说明.txt")};
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    EXPECT_EQ(entryNames(l), sortedExpected);
    qint64 sum = 0;
    for (const auto& e : l.entries)
        sum += e.size;
    EXPECT_EQ(l.totalSize, sum);
    EXPECT_EQ(l.totalSize, QFileInfo(dir + "/DKManager").size() + 1 + 4096 + 4097 + (1 << 20) + 5
                               + QByteArray("中文说明\n").size() + 9 + 10);
}

TEST_F(ArchiveTest, NoScriptArchiveMakesNoScriptFolder)
{
    const QString dir = fixture::makeInstallerFolder(root(), clientFolder);
    QFile::remove(dir + "/script.zip");
    ZVExtractCompressTool::instance()->compressModuleIn(dir, dir + "/ZVPackageUi");
    EXPECT_FALSE(QFileInfo::exists(dir + "/script"));
    EXPECT_TRUE(zvarchive::listPackage(dir + "/" + clientFolder + ".zip").ok);
}

// A folder whose name the installer rejects is not packed (the program
// quits right after): no copy of a downloads folder is left in it.
TEST_F(ArchiveTest, FolderThatIsNoInstallerFolderIsNotPacked)
{
    for (const char* name : {"Downloads", "ZorvanLanClientV2V3"}) {
        SCOPED_TRACE(name);
        const QString dir = fixture::makeInstallerFolder(root(), QString::fromUtf8(name));
        const QStringList before = fixture::tree(dir);
        QSignalSpy ended(ZVExtractCompressTool::instance(), &ZVExtractCompressTool::sCompressModuleEnd);
        ZVExtractCompressTool::instance()->compressModuleIn(dir, dir + "/ZVPackageUi");
        EXPECT_EQ(ended.count(), 1) << "the splash still hands over";
        EXPECT_EQ(fixture::tree(dir), before);
    }
}

TEST_F(ArchiveTest, SecondStartOverwritesThePackageWithoutPackingIt)
{
    const QString dir = pack();
    const QString zip = dir + "/" + clientFolder + ".zip";
    const QStringList first = entryNames(zvarchive::listPackage(zip));
    fixture::writeFile(dir + "/added.txt", "new");
    ZVExtractCompressTool::instance()->compressModuleIn(dir, dir + "/ZVPackageUi");
    QStringList second = entryNames(zvarchive::listPackage(zip));
    EXPECT_TRUE(second.removeOne("added.txt"));
    EXPECT_EQ(second, first);
}

// A second installer started from the same folder packs it again at
// start-up while the first may be extracting the package. The first must go
// on reading the complete package it opened, and an unfinished package of
// another installer is never packed.
TEST_F(ArchiveTest, RepackingLeavesAnOpenPackageWhole)
{
    const QString dir = pack();
    const QString zip = dir + "/" + clientFolder + ".zip";
    QFile reader(zip);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    const QByteArray before = fixture::readAll(zip);
    fixture::writeFile(dir + "/added.txt", "new");
    fixture::writeFile(zip + ".4242.part", "another installer's unfinished package");

    ZVExtractCompressTool::instance()->compressModuleIn(dir, dir + "/ZVPackageUi");

    EXPECT_EQ(reader.readAll(), before);
    const QStringList names = entryNames(zvarchive::listPackage(zip));
    EXPECT_TRUE(names.contains("added.txt"));
    EXPECT_TRUE(names.filter(".part").isEmpty()) << qPrintable(names.join(' '));
    QStringList leftovers = QDir(dir).entryList({"*.part"}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(leftovers, QStringList({clientFolder + ".zip.4242.part"}));
}

// Packing that cannot finish says why and leaves no unfinished package
// beside the place it was meant for.
TEST_F(ArchiveTest, PackingThatFailsNamesTheCauseAndLeavesNoPart)
{
    const QString dir = fixture::makeInstallerFolder(root(), clientFolder);
    const auto noPartLeft = [this] {
        return QDir(root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
            .filter(QStringLiteral(".part")).isEmpty();
    };
    ASSERT_TRUE(fixture::writeFile(root() + "/afile", "in the way"));
    // The package's name is taken by a folder with something in it.
    ASSERT_TRUE(fixture::writeFile(root() + "/taken.zip/inside.txt", "kept"));
    const struct {
        const char* what;
        QString zip;
        const char* says;
    } cases[] = {
        {"a file where its folder should be", root() + "/afile/p.zip", "cannot create "},
        {"a folder in its place", root() + "/taken.zip", "cannot finish "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(zvarchive::packFolder(c.zip, dir, dir + "/ZVPackageUi", &error));
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(c.says) + c.zip)) << qPrintable(error);
        EXPECT_TRUE(noPartLeft());
    }
    EXPECT_EQ(fixture::readAll(root() + "/afile"), "in the way");
    EXPECT_EQ(fixture::readAll(root() + "/taken.zip/inside.txt"), "kept");

    // The disk takes no more half way through (a file size limit stands in
    // for it): the part written so far goes again.
    QString error;
    bool packed = true;
    {
        const FileSizeLimit full(256 << 10);
        packed = zvarchive::packFolder(root() + "/full.zip", dir, dir + "/ZVPackageUi", &error);
    }
    EXPECT_FALSE(packed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(root() + "/full.zip"));
    EXPECT_TRUE(noPartLeft());
}

TEST_F(ArchiveTest, PackingDoesNotFollowALinkedFolder)
{
    const QString dir = fixture::makeInstallerFolder(root(), clientFolder);
    ASSERT_TRUE(QFile::link(dir, dir + "/nested/loop"));
    QString error;
    ASSERT_TRUE(zvarchive::packFolder(root() + "/p.zip", dir, dir + "/ZVPackageUi", &error)) << qPrintable(error);
    for (const QString& n : entryNames(zvarchive::listPackage(root() + "/p.zip")))
        EXPECT_FALSE(n.startsWith("nested/loop")) << qPrintable(n);
}

// The folder may be named relatively or untidily (a tool started from
// elsewhere). Packing must still recognise the package it writes and leave
// it out; otherwise it reads its own growing output and never ends. A file
// size limit turns that endless growth into a quick failure here.
TEST_F(ArchiveTest, PackingLeavesItsOwnPackageOutHoweverTheFolderIsNamed)
{
    const QString name = clientFolder;
    QDir(root()).mkpath("p/" + name + "/sub");
    fixture::writeFile(root() + "/p/" + name + "/DKManager", QByteArray(200000, 'd'));
    fixture::writeFile(root() + "/p/" + name + "/sub/a.txt", "a");
    fixture::writeFile(root() + "/p/" + name + "/ZVPackageUi", "self");
    const QString savedCwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root()));

    const FileSizeLimit guard(4 << 20);

    const QStringList forms = {"p/" + name, "./p/" + name, "p//" + name, "p/../p/" + name, root() + "/p/" + name + "/"};
    for (const QString& dir : forms) {
        SCOPED_TRACE(qPrintable(dir));
        const QString zip = dir + "/" + name + ".zip";
        QString error;
        EXPECT_TRUE(zvarchive::packFolder(zip, dir, dir + "/ZVPackageUi", &error)) << qPrintable(error);
        EXPECT_EQ(entryNames(zvarchive::listPackage(zip)), QStringList({"DKManager", "sub/", "sub/a.txt"}));
        QFile::remove(zip);
    }

    QDir::setCurrent(savedCwd);
}

// The installer folder is wherever the user unpacked it. Marks that mean
// something to QString::arg(), a shell or a URL must reach the file system
// unchanged, or the package is written elsewhere or not at all.
TEST_F(ArchiveTest, PackingWorksWhateverTheParentFolderIsCalled)
{
    const QStringList parents = {QStringLiteral("50%1 off"), QStringLiteral("a%2b"),
                                 QString::fromUtf8("下载 #1 'q' \"d\" 100%")};
    for (const QString& parent : parents) {
        SCOPED_TRACE(qPrintable(parent));
        const QString dir = fixture::makeInstallerFolder(root() + "/" + parent, clientFolder);
        ZVExtractCompressTool::instance()->compressModuleIn(dir, dir + "/ZVPackageUi");
        const zvarchive::Listing l = zvarchive::listPackage(dir + "/" + clientFolder + ".zip");
        ASSERT_TRUE(l.ok) << qPrintable(l.error);
        EXPECT_TRUE(entryNames(l).contains("DKManager"));
        EXPECT_TRUE(QDir(dir).entryList({"*.part"}, QDir::Files | QDir::Hidden).isEmpty());
    }
    QStringList folders = QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    folders.removeOne("home");
    QStringList expected = parents;
    expected.sort();
    folders.sort();
    EXPECT_EQ(folders, expected);
}

TEST_F(ArchiveTest, RoundTripGivesBackEveryByteAndExecutableBit)
{
    const QString dir = pack();
    const QString target = root() + "/target";
    int last = 0;
    const auto r = zvarchive::extractPackage(dir + "/" + clientFolder + ".zip", target, nullptr,
                                             [&](int done) { last = done; });
    ASSERT_TRUE(r.ok) << qPrintable(r.entry + ": " + r.error);
    EXPECT_EQ(last, r.done);
    // The scripts come from script.zip straight into the package: nothing
    // was unpacked into the installer's folder.
    EXPECT_FALSE(QFileInfo::exists(dir + "/script"));
    const std::map<QString, QByteArray> scripts = {{"script/init.lua", "print(1)\n"},
                                                   {"script/lib/util.lua", "return {}\n"}};
    for (const QString& rel : fixture::tree(target)) {
        if (rel.endsWith('/'))
            continue;
        if (rel.startsWith("script/")) {
            ASSERT_EQ(scripts.count(rel), 1u) << qPrintable(rel);
            EXPECT_EQ(fixture::readAll(target + "/" + rel), scripts.at(rel));
            continue;
        }
        const QString src = dir + "/" + rel;
        EXPECT_EQ(fixture::readAll(target + "/" + rel), fixture::readAll(src)) << qPrintable(rel);
        const auto exe = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        EXPECT_EQ(QFileInfo(target + "/" + rel).permissions() & exe, QFileInfo(src).permissions() & exe)
            << qPrintable(rel);
    }
    EXPECT_TRUE(QFileInfo(target + "/DKManager").isExecutable());
    EXPECT_TRUE(QFileInfo(target + "/empty").isDir());
    EXPECT_TRUE(QFileInfo(target + "/langrc").isDir());
    EXPECT_FALSE(QFileInfo::exists(target + "/langrc/en.qm"));
    EXPECT_FALSE(QFileInfo::exists(target + "/chs.qm"));
}

TEST_F(ArchiveTest, UnsafeEntriesAreRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        quint32 mode;
    } cases[] = {
        {"../evil", 0100644},    {"/abs", 0100644},        {"a/../../evil", 0100644}, {"C:/x", 0100644},
        {"a\\..\\evil", 0100644}, {"link", 0120777},        {"..", 040755},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString zip = root() + "/bad.zip";
        ASSERT_TRUE(fixture::writeZip(zip, {{"fine.txt", "fine"}, {QString::fromUtf8(c.name), "/etc/passwd", c.mode}}));
        const QString target = root() + "/t/inner";
        const auto r = zvarchive::extractPackage(zip, target, nullptr, {});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.entry, QString::fromUtf8(c.name));
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(root() + "/t")) << "nothing may be written";
        EXPECT_FALSE(QFileInfo::exists(root() + "/evil"));
        EXPECT_FALSE(QFileInfo::exists("/abs"));
        // The one-entry operation refuses the same names.
        EXPECT_FALSE(zvarchive::extractOne(zip, QString::fromUtf8(c.name), target).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(root() + "/evil"));
        QDir(root() + "/t").removeRecursively();
    }
}

// The script folder is unpacked over what was there before. A link left in
// it, to a file or to a folder, must not carry an entry outside: nothing
// outside is written, created or given new modes, and packing still ends.
TEST_F(ArchiveTest, UnpackingScriptsNeverWritesThroughALink)
{
    const struct {
        const char* what;
        const char* link;    // in the script folder
        const char* pointsTo; // relative to the outside folder ("" for itself)
    } cases[] = {
        {"file link", "init.lua", "victim.txt"},
        {"folder link", "lib", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString outside = root() + "/outside";
        QDir(outside).removeRecursively();
        ASSERT_TRUE(fixture::writeFile(outside + "/victim.txt", "mine"));
        ::chmod(QFile::encodeName(outside).constData(), 0700);
        const QString dir = fixture::makeInstallerFolder(root(), clientFolder);
        QDir(dir + "/script").removeRecursively();
        QDir().mkpath(dir + "/script");
        ASSERT_TRUE(QFile::link(outside + "/" + c.pointsTo, dir + "/script/" + c.link));

        QSignalSpy ended(ZVExtractCompressTool::instance(), &ZVExtractCompressTool::sCompressModuleEnd);
        ZVExtractCompressTool::instance()->compressModuleIn(dir, dir + "/ZVPackageUi");
        EXPECT_EQ(ended.count(), 1);
        EXPECT_TRUE(QFileInfo::exists(dir + "/" + clientFolder + ".zip"));
        EXPECT_EQ(fixture::tree(outside), QStringList({"victim.txt"}));
        EXPECT_EQ(fixture::readAll(outside + "/victim.txt"), "mine");
        EXPECT_EQ(QFileInfo(outside).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                  | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)
            << "a folder entry gave the linked folder its mode";
        QDir(dir).removeRecursively();
    }
}

// Of a stored mode only the read, write and execute bits are applied, and
// of those only what the installing user's mask lets a new file have: a
// package whose files were writable by all (copied from a stick or share
// that shows every file as 0777) must not install a program every account
// can replace.
TEST_F(ArchiveTest, OnlyReadWriteExecuteBitsTheMaskAllowsAreApplied)
{
    const QString zip = root() + "/modes.zip";
    ASSERT_TRUE(fixture::writeZip(zip, {{"suid", "x", 0104755}, {"plain", "y", 0100600}, {"dosfile", "z", 0},
                                        {"open", "w", 0100777}, {"shared/", "", 040777}}));
    const struct
    {
        mode_t mask;
        unsigned suid, plain, open, shared;
    } cases[] = {
        {022, 0755, 0600, 0755, 0755},
        {002, 0755, 0600, 0775, 0775},
        {077, 0700, 0600, 0700, 0700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        const QString target = root() + "/t";
        QDir(target).removeRecursively();
        {
            const zvtest::FileMask mask(c.mask);
            const auto r = zvarchive::extractPackage(zip, target, nullptr, {});
            ASSERT_TRUE(r.ok) << qPrintable(r.error);
        }
        const struct
        {
            const char* name;
            unsigned expected;
        } looks[] = {{"suid", c.suid}, {"plain", c.plain}, {"open", c.open}, {"shared", c.shared}};
        for (const auto& look : looks)
            EXPECT_EQ(zvtest::permissionBits(qPrintable(target + "/" + look.name)), int(look.expected)) << look.name;
        EXPECT_EQ(fixture::readAll(target + "/dosfile"), "z");
    }
}

TEST_F(ArchiveTest, DamagedPackagesAreNamedNotHalfInstalled)
{
    QByteArray big(300000, Qt::Uninitialized);
    for (int i = 0; i < big.size(); ++i)
        big[i] = char((i * 7919) ^ (i >> 3));
    const QString good = root() + "/good.zip";
    ASSERT_TRUE(fixture::writeZip(good, {{"a.txt", "aaaa"}, {"big.bin", big}}));
    const QByteArray bytes = fixture::readAll(good);

    struct Case {
        const char* what;
        QByteArray data;
        bool namesEntry;
    };
    QByteArray flipped = bytes;
    flipped[bytes.size() / 2] = char(flipped[bytes.size() / 2] ^ 0x40);
    // An archive of nothing but its end records, the 64-bit one claiming
    // 2^31 - 1 entries in an empty directory. (The reader takes a 64-bit
    // record at offset 0 for none, hence the four bytes before it.)
    QByteArray hugeCount;
    {
        QDataStream s(&hugeCount, QIODevice::WriteOnly);
        s.setByteOrder(QDataStream::LittleEndian);
        const quint64 n = 0x7fffffff;
        s << quint32(0);
        s << quint32(0x06064b50) << quint64(44) << quint16(45) << quint16(45) << quint32(0) << quint32(0) << n << n
          << quint64(0) << quint64(0);
        s << quint32(0x07064b50) << quint32(0) << quint64(4) << quint32(1);
        s << quint32(0x06054b50) << quint16(0xffff) << quint16(0xffff) << quint16(0xffff) << quint16(0xffff)
          << quint32(0xffffffff) << quint32(0xffffffff) << quint16(0);
    }
    const Case cases[] = {
        {"truncated", bytes.left(bytes.size() - 40), false},
        {"cut in the middle", bytes.left(bytes.size() / 2), false},
        {"flipped byte", flipped, true},
        {"empty file", QByteArray(), false},
        {"entry count far beyond the file", hugeCount, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString zip = root() + "/damaged.zip";
        ASSERT_TRUE(fixture::writeFile(zip, c.data));
        const auto r = zvarchive::extractPackage(zip, root() + "/t", nullptr, {});
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains("damaged")) << qPrintable(r.error);
        if (c.namesEntry) {
            EXPECT_EQ(r.entry, "big.bin");
        }
        QDir(root() + "/t").removeRecursively();
    }
    const auto missing = zvarchive::listPackage(root() + "/none.zip");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, "the package does not exist");
}

// Packages made elsewhere may store entries unpacked, and a long run of equal
// bytes inflates to far more than one read of packed data holds: both must
// come out byte for byte, and a stored entry is checked like a packed one.
TEST_F(ArchiveTest, StoredEntriesAndLongRunsComeOutWhole)
{
    QByteArray noise(600 * 1024, Qt::Uninitialized);
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 2654435761u) >> 13);
    const QByteArray zeros(5 * 1024 * 1024, '\0');
    const QList<fixture::RawEntry> entries = {
        {"stored-empty", QByteArray(), 0100644, 0},
        {"stored-small", QByteArray("plain text"), 0100644, 0},
        {"stored-big", noise, 0100644, 0},
        {"zeros.bin", zeros},
        {"deflated-empty", QByteArray()},
    };
    const QString zip = root() + "/mixed.zip";
    ASSERT_TRUE(fixture::writeZip(zip, entries));
    ASSERT_LT(fixture::readAll(zip).size(), 1024 * 1024) << "the zeros must be packed";

    const auto r = zvarchive::extractPackage(zip, root() + "/t", nullptr, {});
    ASSERT_TRUE(r.ok) << qPrintable(r.entry + ": " + r.error);
    for (const auto& e : entries) {
        SCOPED_TRACE(qPrintable(e.name));
        const QByteArray got = fixture::readAll(root() + "/t/" + e.name);
        EXPECT_EQ(got.size(), e.data.size());
        EXPECT_TRUE(got == e.data);
    }

    // One byte of the stored data changed: the checksum catches it.
    QByteArray bytes = fixture::readAll(zip);
    const int at = bytes.indexOf("plain text");
    ASSERT_GT(at, 0);
    bytes[at] = 'P';
    ASSERT_TRUE(fixture::writeFile(zip, bytes));
    const auto bad = zvarchive::extractPackage(zip, root() + "/t2", nullptr, {});
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.entry, "stored-small");
    EXPECT_EQ(bad.error, "the package is damaged (checksum mismatch)");
}

TEST_F(ArchiveTest, CancelStopsBetweenEntries)
{
    const QString dir = pack();
    std::atomic<bool> cancel{false};
    const auto r = zvarchive::extractPackage(dir + "/" + clientFolder + ".zip", root() + "/t", &cancel,
                                             [&](int done) { if (done == 2) cancel = true; });
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.done, 2);
}

TEST_F(ArchiveTest, ExtractNextFileWalksTheListOneEntryPerStep)
{
    const QString zip = root() + "/three.zip";
    ASSERT_TRUE(fixture::writeZip(zip, {{"1.txt", "1"}, {"d/", "", 040755}, {"d/2.txt", "22"}}));
    auto* tool = ZVExtractCompressTool::instance();
    QSignalSpy next(tool, &ZVExtractCompressTool::sExtractFile);
    QSignalSpy done(tool, &ZVExtractCompressTool::sExtractFileSuc);
    QSignalSpy failed(tool, &ZVExtractCompressTool::sExtractFileFailed);

    tool->extractNextFile(zip, {}, root() + "/t");
    EXPECT_EQ(next.count() + done.count() + failed.count(), 0);

    QStringList names = {"1.txt", "d/", "d/2.txt"};
    while (done.isEmpty()) {
        const int before = next.count();
        tool->extractNextFile(zip, names, root() + "/t/");
        ASSERT_TRUE(failed.isEmpty());
        if (next.count() > before) {
            const QList<QVariant> args = next.takeLast();
            EXPECT_EQ(args.at(2).toString(), root() + "/t/") << "the path is passed on unchanged";
            names = args.at(1).toStringList();
        }
    }
    EXPECT_EQ(fixture::tree(root() + "/t"), QStringList({"1.txt", "d/", "d/2.txt"}));

    tool->extractNextFile(zip, {"missing.txt"}, root() + "/t");
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), "missing.txt");
}

// Start-up writes nothing outside the installer folder and installs nothing
// from a script archive it could not unpack: a "script" link leading out is
// not followed (the archive's scripts still go into the package), and an
// archive that fails leaves no package, no "script" folder and no
// temporary files behind.
TEST_F(ArchiveTest, ScriptArchiveNeverWritesOutsideAndAFailureLeavesNothing)
{
    const QString tmp = root() + "/tmp";
    QDir().mkpath(tmp);
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.toUtf8());
    const QString outside = root() + "/outside";
    const struct {
        const char* what;
        std::function<void(const QString& dir)> plant;
        bool fails;
    } cases[] = {
        {"script is a link leading out",
         [&](const QString& dir) { ASSERT_TRUE(QFile::link(outside, dir + "/script")); }, false},
        {"script.zip is cut short",
         [](const QString& dir) {
             const QByteArray whole = fixture::readAll(dir + "/script.zip");
             fixture::writeFile(dir + "/script.zip", whole.left(whole.size() - 30));
         },
         true},
        {"script.zip climbs out",
         [](const QString& dir) {
             fixture::writeZip(dir + "/script.zip", {{"ok.lua", "x"}, {"../../escaped.lua", "y"}});
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(outside).removeRecursively();
        QDir().mkpath(outside);
        const QString dir = fixture::makeInstallerFolder(root(), clientFolder);
        c.plant(dir);
        const QStringList before = fixture::tree(dir);
        QSignalSpy ended(ZVExtractCompressTool::instance(), &ZVExtractCompressTool::sCompressModuleEnd);
        ZVExtractCompressTool::instance()->compressModuleIn(dir, dir + "/ZVPackageUi");
        EXPECT_EQ(ended.count(), 1);
        const auto pack = ZVExtractCompressTool::instance()->lastPack();
        EXPECT_TRUE(fixture::tree(outside).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(root() + "/escaped.lua"));
        EXPECT_TRUE(fixture::tree(tmp).isEmpty()) << qPrintable(fixture::tree(tmp).join(' '));
        EXPECT_EQ(pack.scriptFailed, c.fails);
        if (c.fails) {
            EXPECT_TRUE(pack.package.isEmpty());
            EXPECT_FALSE(pack.error.isEmpty());
            EXPECT_EQ(fixture::tree(dir), before) << "no package, no script folder";
        } else {
            const QStringList names = entryNames(zvarchive::listPackage(pack.package));
            EXPECT_TRUE(names.contains("script/init.lua") && names.contains("script/lib/util.lua"))
                << qPrintable(names.join(' '));
        }
        QDir(dir).removeRecursively();
    }
    qputenv("TMPDIR", oldTmp);
}

// A file link is packed only when it leads to a file inside the folder: an
// owner-only file elsewhere must not end up in the package (and from there
// in an install that others may read).
TEST_F(ArchiveTest, FileLinksLeadingOutOfTheFolderAreNotPacked)
{
    const QString dir = fixture::makeInstallerFolder(root(), clientFolder);
    ASSERT_TRUE(fixture::writeFile(root() + "/private/secret", "owner only"));
    QFile::setPermissions(root() + "/private/secret", QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QFile::link(root() + "/private/secret", dir + "/outward"));
    ASSERT_TRUE(QFile::link(root() + "/private/../private/secret", dir + "/data/roundabout"));
    ASSERT_TRUE(QFile::link(dir + "/one.bin", dir + "/inward"));
    ASSERT_TRUE(QFile::link(root() + "/nowhere", dir + "/dangling"));
    ZVExtractCompressTool::instance()->compressModuleIn(dir, dir + "/ZVPackageUi");
    const zvarchive::Listing l = zvarchive::listPackage(dir + "/" + clientFolder + ".zip");
    ASSERT_TRUE(l.ok) << qPrintable(l.error);
    const QStringList names = entryNames(l);
    EXPECT_FALSE(names.contains("outward"));
    EXPECT_FALSE(names.contains("data/roundabout"));
    EXPECT_FALSE(names.contains("dangling"));
    EXPECT_TRUE(names.contains("inward")) << "a link inside the folder is packed as its content";
    const QString target = root() + "/target";
    ASSERT_TRUE(zvarchive::extractPackage(dir + "/" + clientFolder + ".zip", target, nullptr, {}).ok);
    EXPECT_EQ(fixture::readAll(target + "/inward"), "x");
}

} // namespace
