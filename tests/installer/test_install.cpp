// The install run end to end through the option page: round trip, the
// finishing steps, failures that leave everything as it was, running copies
// and the old installation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "installer_fixture.h"
#include "mainwindow.h"
#include "zv_platform_desktop.h"
#include "zv_platform_process.h"
#include "zvarchive.h"
#include "zvextractcompresstool.h"
#include "zvinstallerseams.h"
#include "zvinstallnames.h"
#include "zvinstallsteps.h"
#include "zvoptionwidget.h"
#include "zvuninstall.h"

namespace {

const QString clientFolder = QStringLiteral("ZorvanLanClientV2.2.1227");

class InstallTest : public ScratchHome
{
protected:
    void SetUp() override
    {
        ScratchHome::SetUp();
        zvinstall::setMessageHandler([this](QWidget*, const QString&, const QString& text) { messages << text; });
        zvinstall::setQuestionHandler([this](QWidget*, const QString&, const QString& text, const QString&,
                                             const QString&) {
            questions << text;
            return answer;
        });
    }
    void TearDown() override
    {
        zvinstall::setMessageHandler({});
        zvinstall::setQuestionHandler({});
        ScratchHome::TearDown();
    }

    QString packedFolder(const QString& name = clientFolder)
    {
        const QString dir = fixture::makeInstallerFolder(root(), name);
        ZVExtractCompressTool::instance()->compressModuleIn(dir, dir + "/ZVPackageUi");
        return dir;
    }

    // Runs an install to its end: true when it finished, false when it was
    // abandoned (or refused before starting).
    bool install(ZVOptionWidget& page, const QString& target, int language = 0)
    {
        page.on_comboBox_currentIndexChanged(language);
        page.findChild<QLineEdit*>("lineEdit")->setText(target);
        page.setQuitHandler([this] { ++quits; });
        page.setQuitDelay(0);
        page.setUninstallerSource(QStringLiteral(ZV_STANDIN_PATH));
        QSignalSpy finished(&page, &ZVOptionWidget::sFinishReport);
        QSignalSpy abandoned(&page, &ZVOptionWidget::sInstallAbandoned);
        const int before = messages.size() + questions.size();
        page.findChild<QPushButton*>("btn_install")->click();
        page.agreementPage()->on_btn_accept_clicked();
        EXPECT_TRUE(fixture::waitFor([&] {
            return !finished.isEmpty() || !abandoned.isEmpty() || (!page.isInstalling() && messages.size() + questions.size() > before);
        }, 20000));
        // The started program writes its marker; let it finish before the
        // scratch folder goes.
        if (!finished.isEmpty() && page.finishFailures().isEmpty()) {
            EXPECT_TRUE(fixture::waitFor([&] { return QFileInfo::exists(target + "/standin.marker"); }, 5000));
        }
        return !finished.isEmpty();
    }

    // An old installation recorded in the settings file.
    QString oldInstallation(const QString& path)
    {
        QDir().mkpath(path);
        fixture::writeFile(path + "/DKClient", "old program");
        fixture::writeFile(path + "/keep.txt", "old data");
        QSettings s(zvinstall::settingsFilePath(), QSettings::IniFormat);
        s.setValue("client/installPath", path);
        s.setValue("client/installApp", path + "/DKClient");
        return path;
    }

    QStringList messages;
    QStringList questions;
    bool answer = true;
    int quits = 0;
};

// With ZV_INSTALLER_SCREENSHOTS naming a folder (and a display to grab),
// the screen as the user sees it now, saved as <name>.png there.
void saveScreen(const QString& name)
{
    const QString dir = qEnvironmentVariable("ZV_INSTALLER_SCREENSHOTS");
    if (dir.isEmpty() || !QGuiApplication::primaryScreen())
        return;
    QDir().mkpath(dir);
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + "/" + name + ".png");
}

// The built translations beside the installer in `dir`, in place of the
// fixture's stand-ins.
void copyTranslations(const QString& dir)
{
    for (const char* code : {"chs", "cht", "en"}) {
        QFile::remove(QStringLiteral("%1/%2.qm").arg(dir, code));
        QFile::copy(QStringLiteral(ZV_INSTALLER_QM_DIR "/%1.qm").arg(code), QStringLiteral("%1/%2.qm").arg(dir, code));
    }
}

QStringList expectedTree(const QString& installerDir, const QString& programName)
{
    QStringList t;
    for (QString rel : fixture::tree(installerDir)) {
        const QString abs = installerDir + "/" + rel;
        if (!rel.endsWith('/') && zvarchive::skippedWhenPacking(abs, installerDir + "/ZVPackageUi",
                                                                 installerDir + "/" + clientFolder + ".zip"))
            continue;
        if (rel == "DKManager")
            rel = programName;
        t << rel;
    }
    // The content of the fixture's script.zip, packed under "script/".
    t << "script/" << "script/init.lua" << "script/lib/" << "script/lib/util.lua";
    t.sort();
    return t;
}

TEST_F(InstallTest, RoundTripInstallsRecordsAndStartsTheProgram)
{
    const QString dir = fixture::makeInstallerFolder(root(), clientFolder);
    ASSERT_TRUE(fixture::writeFile(dir + "/DKManager.png", "icon"));
    ZVExtractCompressTool::instance()->compressModuleIn(dir, dir + "/ZVPackageUi");
    const QString old = oldInstallation(home() + "/apps/old-client");
    ZVOptionWidget page(nullptr, dir);
    QSignalSpy maximum(&page, &ZVOptionWidget::sExtracFileMaxValue);
    QSignalSpy steps(&page, &ZVOptionWidget::sExtracFile);
    QSignalSpy done(&page, &ZVOptionWidget::sExtracFileSuc);
    const QString target = zvinstall::defaultInstallFolder("ZorvanLanClient");
    ASSERT_TRUE(install(page, target)) << qPrintable(messages.join("\n"));
    EXPECT_TRUE(page.finishFailures().isEmpty()) << qPrintable(page.finishFailures().join("\n"));
    ASSERT_EQ(maximum.count(), 1);
    const int entries = maximum.at(0).at(0).toInt();
    EXPECT_EQ(steps.count(), entries - 1);
    EXPECT_EQ(done.count(), 1);

    const QString program = QString::fromUtf8("Zorvan局域网客户端");
    // Every file back, byte for byte, with its executable bits.
    QStringList got = fixture::tree(target);
    got.removeAll("standin.marker");
    got.removeAll("standin.env");
    // The uninstaller and the translations it has (the fixture's chs.qm).
    const QStringList uninstaller{"uninstall/", "uninstall/chs.qm", "uninstall/zvuninstall"};
    EXPECT_EQ(got.filter(QRegularExpression("^uninstall/")), uninstaller);
    for (const QString& u : uninstaller)
        got.removeAll(u);
    EXPECT_TRUE(QFileInfo(target + "/uninstall/zvuninstall").isExecutable());
    EXPECT_EQ(got, expectedTree(dir, program));
    const auto exe = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    for (const QString& rel : got) {
        if (rel.endsWith('/') || rel.startsWith("script/"))
            continue;
        const QString src = dir + "/" + (rel == program ? QString("DKManager") : rel);
        EXPECT_EQ(fixture::readAll(target + "/" + rel), fixture::readAll(src)) << qPrintable(rel);
        EXPECT_EQ(QFileInfo(target + "/" + rel).permissions() & exe, QFileInfo(src).permissions() & exe) << qPrintable(rel);
    }
    EXPECT_FALSE(QFileInfo::exists(old)) << "the recognised old installation is gone";
    EXPECT_TRUE(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot)
                    == QStringList({"ZorvanLanClient"}))
        << "no staging folder is left";

    // Settings as the tables say, the uninstall entry in order.
    QSettings kind(zvinstall::settingsFilePath(), QSettings::IniFormat);
    kind.setIniCodec("UTF-8");
    EXPECT_EQ(kind.value("client/installPath").toString(), target);
    EXPECT_EQ(kind.value("client/installApp").toString(), target + "/" + program);
    EXPECT_EQ(kind.value("client/linkText").toString(), program);
    const QString uninstall = zvinstall::uninstallFilePath(program);
    const QStringList lines = QString::fromUtf8(fixture::readAll(uninstall)).split('\n', Qt::SkipEmptyParts);
    QStringList keys;
    for (const QString& l : lines.mid(1))
        keys << l.section('=', 0, 0);
    EXPECT_EQ(keys, QStringList({"DisplayIcon", "DisplayName", "InstallDateTime", "DisplayVersion", "EstimatedSize",
                                 "UninstallString", "InstallLocation", "Publisher"}));
    QSettings u(uninstall, QSettings::IniFormat);
    u.setIniCodec("UTF-8");
    EXPECT_EQ(u.value("DisplayIcon").toString(), target + "/" + program);
    EXPECT_EQ(u.value("DisplayVersion").toString(), "2.2.1227");
    EXPECT_EQ(u.value("UninstallString").toString(), target + "/uninstall/zvuninstall --uninstall");
    // The manifest: the package's entries as installed, and the uninstaller;
    // a file with its size and digest as installed; the folders made above
    // the install folder (here up from ".local").
    QStringList manifest;
    for (const QString& line : QString::fromUtf8(fixture::readAll(zvinstall::manifestFilePath(program))).split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith("..")) {
            EXPECT_EQ(line, "..\t3");
            continue;
        }
        manifest << line.section('\t', 0, 0);
        if (line.startsWith("one.bin"))
            EXPECT_EQ(line, "one.bin\t1\t" + QCryptographicHash::hash("x", QCryptographicHash::Sha256).toHex());
        else
            EXPECT_EQ(line.count('\t'), line.endsWith('/') ? 0 : 2) << qPrintable(line);
    }
    manifest.sort();
    QStringList installed = fixture::tree(target);
    installed.removeAll("standin.marker");
    installed.removeAll("standin.env");
    EXPECT_EQ(manifest, installed);
    EXPECT_EQ(u.value("InstallLocation").toString(), target);
    EXPECT_EQ(u.value("EstimatedSize").toString().toLongLong(),
              zvarchive::listPackage(dir + "/" + clientFolder + ".zip").totalSize);
    EXPECT_TRUE(QDateTime::fromString(u.value("InstallDateTime").toString(), "yyyy-MM-dd HH:mm:ss").isValid());

    // The program was started in the home folder (a file saved where a
    // dialog first offers must not land in the install folder) and in the
    // language chosen, and the installer quits.
    ASSERT_TRUE(fixture::waitFor([&] { return QFileInfo::exists(target + "/standin.env"); }, 5000));
    EXPECT_EQ(fixture::readAll(target + "/standin.marker"), (home() + "\n").toUtf8());
    EXPECT_TRUE(fixture::readAll(target + "/standin.env").startsWith("LANGUAGE=zh_CN\n"))
        << fixture::readAll(target + "/standin.env").constData();
    EXPECT_TRUE(fixture::waitFor([&] { return quits == 1; }, 2000));

    // The desktop entries start it too.
    for (const QString& entry : {zvinstall::menuFolder() + "/" + program + ".desktop",
                                 zvinstall::desktopFolder() + "/" + program + ".desktop"}) {
        SCOPED_TRACE(qPrintable(entry));
        ASSERT_TRUE(QFileInfo(entry).isExecutable());
        const QString text = QString::fromUtf8(fixture::readAll(entry));
        EXPECT_TRUE(text.contains("Path=" + home() + "\n"));
        EXPECT_TRUE(text.contains("Icon=" + target + "/DKManager.png\n")) << qPrintable(text);
        const QString exec = text.section("Exec=", 1).section('\n', 0, 0);
        EXPECT_EQ(exec, "env LANGUAGE=zh_CN LC_MESSAGES=C.UTF-8 " + target + "/" + program)
            << "no reserved character, so no quotes";
        QFile::remove(target + "/standin.marker");
        const QStringList command = QProcess::splitCommand(exec);
        ASSERT_TRUE(QProcess::startDetached(command.first(), command.mid(1), target));
        EXPECT_TRUE(fixture::waitFor([&] { return QFileInfo::exists(target + "/standin.marker"); }, 5000));
    }
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join("\n"));
}

TEST_F(InstallTest, ProgramIsRenamedForEachLanguageAndKind)
{
    const struct {
        int language;
        zvinstall::Kind kind;
        const char* program;
        const char* link;
    } rows[] = {
        {0, zvinstall::Kind::Server, "Zorvan局域网服务器", "Zorvan局域网服务器"},
        {0, zvinstall::Kind::Client, "Zorvan局域网客户端", "Zorvan局域网客户端"},
        {1, zvinstall::Kind::Server, "Zorvan區域網路伺服器", "Zorvan區域網路伺服器"},
        {1, zvinstall::Kind::Client, "區域網路用戶端", "區域網路用戶端"},
        {2, zvinstall::Kind::Server, "DKServer", "ZorvanLanServer"},
        {2, zvinstall::Kind::Client, "DKClient", "ZorvanLanClient"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.program);
        const QString target = root() + "/t" + QString::number(r.language) + zvinstall::kindText(r.kind);
        const QString packaged = zvinstall::packageProgramBase(r.kind);
        fixture::writeFile(target + "/" + packaged, "new program");
        if (packaged != QString::fromUtf8(r.program))
            fixture::writeFile(target + "/" + QString::fromUtf8(r.program), "stale copy");
        zvinstall::FinishInput in;
        in.target = target;
        in.languageIndex = r.language;
        in.kind = r.kind;
        in.version = "1.0";
        in.now = QDateTime::currentDateTime();
        in.startProgram = false;
        const zvinstall::FinishReport report = zvinstall::finishSteps(in);
        EXPECT_TRUE(report.failures.isEmpty()) << qPrintable(report.failures.join("\n"));
        EXPECT_EQ(fixture::readAll(target + "/" + QString::fromUtf8(r.program)), "new program");
        EXPECT_EQ(QFileInfo::exists(target + "/" + packaged), packaged == QString::fromUtf8(r.program));
        EXPECT_TRUE(QFileInfo::exists(zvinstall::menuFolder() + "/" + QString::fromUtf8(r.link) + ".desktop"));
        EXPECT_EQ(report.notes.size(), 1) << "the firewall step is reported as unsupported";
    }
}

// A finishing step that cannot be done is named in the report, one line
// each, and the others are still done; the window then stays open with the
// list instead of quitting.
TEST_F(InstallTest, FinishingStepsThatFailAreEachNamed)
{
    const QString program = QString::fromUtf8("Zorvan局域网客户端");
    const QString desktopEntry = zvinstall::desktopFolder() + "/" + program + ".desktop";
    const QString menuEntry = zvinstall::menuFolder() + "/" + program + ".desktop";
    const QString uninstall = zvinstall::uninstallFilePath(program);
    const struct {
        const char* what;
        QString blocker;   // a file put where a folder should be
        bool programDir;   // a folder where the program goes
        bool start;
        QStringList expected; // each failure line, in order
        QStringList written;  // what is written all the same
    } cases[] = {
        {"folder in the program's place", {}, true, true,
         {"无法替换 %1：那里有一个文件夹。", "%1 不存在或不可执行。"}, {uninstall, menuEntry, desktopEntry}},
        {"program not executable", {}, false, true, {"%1 不存在或不可执行。"},
         {uninstall, menuEntry, desktopEntry}},
        {"settings folder is a file", QFileInfo(zvinstall::settingsFilePath()).absolutePath(), false, false,
         {"无法在 " + zvinstall::settingsFilePath() + " 中记录安装。"}, {uninstall, menuEntry, desktopEntry}},
        {"uninstall folder is a file", QFileInfo(uninstall).absolutePath(), false, false,
         {"无法写入 " + uninstall + "。", "无法写入 " + zvinstall::manifestFilePath(program) + "。"},
         {menuEntry, desktopEntry}},
        {"desktop is a file", zvinstall::desktopFolder(), false, false,
         {"无法写入 " + desktopEntry + "。"}, {uninstall, menuEntry}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = root() + "/t" + QString::number(n++);
        const QString installed = target + "/" + program;
        fixture::writeFile(target + "/DKManager", "not a program");
        if (c.programDir)
            QDir().mkpath(installed + "/sub");
        if (!c.blocker.isEmpty()) {
            QDir(c.blocker).removeRecursively();
            QDir().mkpath(QFileInfo(c.blocker).absolutePath());
            ASSERT_TRUE(fixture::writeFile(c.blocker, "in the way"));
        }
        zvinstall::FinishInput in;
        in.target = target;
        in.version = "1.0";
        in.now = QDateTime::currentDateTime();
        in.startProgram = c.start;
        const zvinstall::FinishReport report = zvinstall::finishSteps(in);
        EXPECT_FALSE(report.started);
        ASSERT_EQ(report.failures.size(), c.expected.size()) << qPrintable(report.failures.join("\n"));
        for (int i = 0; i < c.expected.size(); ++i) {
            const QString expected = c.expected.at(i).contains("%1") ? c.expected.at(i).arg(installed) : c.expected.at(i);
            EXPECT_EQ(report.failures.at(i), expected);
        }
        for (const QString& file : c.written)
            EXPECT_TRUE(QFileInfo(file).isFile()) << qPrintable(file);
        if (!c.blocker.isEmpty())
            QFile::remove(c.blocker);
        QFile::remove(uninstall);
        QFile::remove(menuEntry);
        QFile::remove(desktopEntry);
    }

    // Through the page: the install finishes, the failure is kept for the
    // window, and the installer does not quit on its own.
    const QString dir = packedFolder();
    QDir().mkpath(QFileInfo(zvinstall::desktopFolder()).absolutePath());
    ASSERT_TRUE(fixture::writeFile(zvinstall::desktopFolder(), "in the way"));
    ZVOptionWidget page(nullptr, dir);
    const QString target = root() + "/installed";
    ASSERT_TRUE(install(page, target)) << qPrintable(messages.join("\n"));
    ASSERT_EQ(page.finishFailures().size(), 1);
    EXPECT_EQ(page.finishFailures().at(0), "无法写入 " + desktopEntry + "。");
    // The program is started all the same; its marker says so.
    EXPECT_TRUE(fixture::waitFor([&] { return QFileInfo::exists(target + "/standin.marker"); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join("\n"));
}

// Putting the unpacked files over an earlier installation: every kind of
// replacement ends with the new entry in place, and when the move cannot be
// done (the staging folder on another file system, where rename(2) fails
// even for root) the old entry is still there with its content.
TEST_F(InstallTest, ReplacingEntriesKeepsTheOldOneWhenTheMoveFails)
{
    const struct {
        const char* what;
        std::function<void(const QString&)> oldEntry;
        std::function<void(const QString&)> newEntry;
    } cases[] = {
        {"file over file", [](const QString& p) { fixture::writeFile(p, "old"); },
         [](const QString& p) { fixture::writeFile(p, "new"); }},
        {"file over folder", [](const QString& p) { fixture::writeFile(p + "/inner", "old"); },
         [](const QString& p) { fixture::writeFile(p, "new"); }},
        {"folder over file", [](const QString& p) { fixture::writeFile(p, "old"); },
         [](const QString& p) { fixture::writeFile(p + "/inner", "new"); }},
        {"file over symlink", [](const QString& p) {
             fixture::writeFile(p + ".real", "old");
             QFile::link(p + ".real", p);
         }, [](const QString& p) { fixture::writeFile(p, "new"); }},
    };
    // The content of "entry" whichever shape it has.
    const auto contentAt = [](const QString& p) {
        return QFileInfo(p).isDir() ? fixture::readAll(p + "/inner") : fixture::readAll(p);
    };
    const auto leftovers = [](const QString& dir) {
        QStringList l;
        for (const QString& n : QDir(dir).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
            if (n.contains(".zvold-"))
                l << n;
        return l;
    };

    QTemporaryDir otherFs(QStringLiteral("/dev/shm/zvinstall-test-XXXXXX"));
    struct stat here {}, there {};
    const bool crossDevice = otherFs.isValid() && ::stat(QFile::encodeName(root()).constData(), &here) == 0 &&
                             ::stat(QFile::encodeName(otherFs.path()).constData(), &there) == 0 &&
                             here.st_dev != there.st_dev;

    int n = 0;
    for (const auto& c : cases) {
        for (const bool failing : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (failing ? ", move fails" : ", move succeeds"));
            if (failing && !crossDevice)
                continue;
            const QString target = root() + "/target" + QString::number(++n);
            const QString staging = (failing ? otherFs.path() : root()) + "/staging" + QString::number(n);
            fixture::writeFile(target + "/keep.txt", "kept");
            c.oldEntry(target + "/entry");
            QDir().mkpath(staging);
            c.newEntry(staging + "/entry");

            const QString error = zvinstall::moveIntoPlace(staging, target);
            if (failing) {
                EXPECT_EQ(error, "cannot move entry into place");
                EXPECT_EQ(contentAt(target + "/entry"), "old");
            } else {
                EXPECT_EQ(error, QString());
                EXPECT_EQ(contentAt(target + "/entry"), "new");
                EXPECT_FALSE(QFileInfo(target + "/entry").isSymLink());
                EXPECT_FALSE(QFileInfo::exists(staging));
            }
            EXPECT_EQ(fixture::readAll(target + "/keep.txt"), "kept");
            EXPECT_EQ(leftovers(target), QStringList());
        }
    }
    if (!crossDevice)
        GTEST_SKIP() << "no second file system at /dev/shm: only the successful replacements were checked";
}

// The staging folder is private while it fills, but the folder it becomes
// must be usable like any other: a new one gets the mode a plain new folder
// gets here, an empty one the user made keeps its own.
TEST_F(InstallTest, InstalledFolderGetsAnOrdinaryFolderMode)
{
    QDir(root()).mkdir("plain");
    const QFile::Permissions usual = QFileInfo(root() + "/plain").permissions();
    const struct {
        const char* what;
        QString target;
        std::function<void(const QString&)> prepare;
        QFile::Permissions expected;
    } cases[] = {
        {"new folder", root() + "/a/new", [](const QString&) {}, usual},
        {"empty folder of the user", root() + "/b/mine", [](const QString& t) {
             QDir().mkpath(t);
             ::chmod(QFile::encodeName(t).constData(), 0750);
         }, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare(c.target);
        QStringList parents;
        QString error;
        const QString staging = zvinstall::makeStagingFolder(c.target, &parents, &error);
        ASSERT_FALSE(staging.isEmpty()) << qPrintable(error);
        fixture::writeFile(staging + "/program", "p");
        ASSERT_EQ(zvinstall::moveIntoPlace(staging, c.target), QString());
        EXPECT_EQ(fixture::readAll(c.target + "/program"), "p");
        EXPECT_EQ(QFileInfo(c.target).permissions(), c.expected);
    }
}

TEST_F(InstallTest, FailuresLeaveTargetAndOldInstallationUntouched)
{
    const QString dir = packedFolder();
    const QString zip = dir + "/" + clientFolder + ".zip";
    const QByteArray good = fixture::readAll(zip);
    fixture::writeFile(root() + "/afile", "not a folder");
    const auto flipByte = [&] {
        QByteArray b = good;
        const int at = b.indexOf(fixture::readAll(dir + "/data/random.bin").mid(500000, 16));
        ASSERT_GT(at, 0);
        b[at + 2] = char(b[at + 2] ^ 0x55);
        fixture::writeFile(zip, b);
    };
    const struct {
        const char* what;
        std::function<void()> damage;
        QString target;
        const char* says;
    } cases[] = {
        {"truncated package", [&] { fixture::writeFile(zip, good.left(good.size() - 100)); }, root() + "/target",
         "安装包已损坏"},
        {"flipped byte", flipByte, root() + "/target", "data/random.bin"},
        // The folders made on the way to the target go again with the rest.
        {"flipped byte, new parent folders", flipByte, root() + "/made/for/target", "data/random.bin"},
        {"unwritable target", [&] { fixture::writeFile(zip, good); }, root() + "/afile/target", "无法写入安装路径"},
        {"file in the way of a parent", [&] { fixture::writeFile(zip, good); }, root() + "/afile/sub/target",
         "无法写入安装路径"},
        {"missing package", [&] { QFile::remove(zip); }, root() + "/target", "没有找到安装包"},
        {"unsafe entry", [&] { fixture::writeZip(zip, {{"ok.txt", "ok"}, {"../escape.txt", "x"}}); }, root() + "/target",
         "安装包中有不安全的条目，已拒绝安装。\n(\"..\" is not allowed)\n条目：../escape.txt"},
        {"package without entries", [&] { fixture::writeZip(zip, {}); }, root() + "/target", "安装包已损坏"},
        {"file as target", [&] { fixture::writeFile(zip, good); }, root() + "/afile", "是一个文件，不是文件夹"},
        {"home as target", [&] {}, home(), "不要选择根目录、主目录或系统文件夹"},
        {"relative target", [&] {}, "relative/target", "不可用"},
        {"blank target", [&] {}, "  ", "不可用"},
        // A line break would end the key it is written into in the
        // uninstall record and the menu entries.
        {"line break in target", [&] {}, root() + "/tar\nget", "不可用"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString old = oldInstallation(root() + "/old");
        // The page is made while the package still exists (as at start-up).
        fixture::writeFile(zip, good);
        ZVOptionWidget page(nullptr, dir);
        c.damage();
        messages.clear();
        QSignalSpy begin(&page, &ZVOptionWidget::sBeginInstall);
        EXPECT_FALSE(install(page, c.target));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.at(0).contains(QString::fromUtf8(c.says))) << qPrintable(messages.at(0));
        EXPECT_FALSE(QFileInfo::exists(root() + "/target"));
        EXPECT_FALSE(QFileInfo::exists(root() + "/made"));
        EXPECT_EQ(fixture::readAll(old + "/DKClient"), "old program");
        EXPECT_EQ(fixture::readAll(old + "/keep.txt"), "old data");
        EXPECT_FALSE(page.isInstalling());
        if (!begin.isEmpty()) {
            EXPECT_EQ(begin.last().at(0).toBool(), false) << "back to the options phase";
        }
        QStringList left = QDir(root()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot);
        for (const QString& n : left)
            EXPECT_FALSE(n.contains(".zvinstall-")) << qPrintable(n);
        EXPECT_EQ(quits, 0);
    }
}

// The old installation is removed only when the new files are in place:
// a move that fails leaves an old installation elsewhere working, and the
// message does not claim that nothing changed when the target was already
// partly filled. (A file whose name leaves no room for the aside name of the
// folder in its place makes the move fail, for root too.) Installed over
// itself, the old folder makes room first and is replaced as a whole.
TEST_F(InstallTest, OldInstallationGoesOnlyOnceTheNewFilesAreInPlace)
{
    const QString dir = fixture::makeInstallerFolder(root(), clientFolder);
    const QString longName(250, QLatin1Char('L'));
    fixture::writeFile(dir + "/" + longName, "new");
    ZVExtractCompressTool::instance()->compressModuleIn(dir, dir + "/ZVPackageUi");

    {
        SCOPED_TRACE("move into a filled folder fails");
        const QString old = oldInstallation(root() + "/old");
        const QString target = root() + "/target";
        fixture::writeFile(target + "/" + longName + "/inner", "in the way");
        ZVOptionWidget page(nullptr, dir);
        EXPECT_FALSE(install(page, target));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.at(0).contains(QString::fromUtf8("可能已部分更改"))) << qPrintable(messages.at(0));
        EXPECT_FALSE(messages.at(0).contains(QString::fromUtf8("未被改动"))) << qPrintable(messages.at(0));
        EXPECT_EQ(fixture::readAll(old + "/DKClient"), "old program");
        EXPECT_EQ(fixture::readAll(old + "/keep.txt"), "old data");
        EXPECT_EQ(fixture::readAll(target + "/" + longName + "/inner"), "in the way");
        EXPECT_TRUE(QDir(root()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot)
                        .filter(".zvinstall-").isEmpty());
        EXPECT_EQ(quits, 0);
        QDir(old).removeRecursively();
    }
    {
        SCOPED_TRACE("installed over itself");
        messages.clear();
        const QString old = oldInstallation(root() + "/same");
        ZVOptionWidget page(nullptr, dir);
        EXPECT_TRUE(install(page, old, 2)) << qPrintable(messages.join("\n"));
        EXPECT_FALSE(QFileInfo::exists(old + "/keep.txt")) << "the old folder was emptied";
        EXPECT_EQ(fixture::readAll(old + "/" + longName), "new");
        EXPECT_TRUE(QFileInfo(old + "/DKClient").isExecutable());
    }
    {
        // The recorded folder names the target through a linked parent: it
        // is the same folder, and the new files stay.
        SCOPED_TRACE("installed over itself through a link");
        messages.clear();
        QDir().mkpath(root() + "/real");
        ASSERT_TRUE(QFile::link(root() + "/real", root() + "/linked"));
        oldInstallation(root() + "/linked/app");
        const QString target = root() + "/real/app";
        ZVOptionWidget page(nullptr, dir);
        EXPECT_TRUE(install(page, target, 2)) << qPrintable(messages.join("\n"));
        EXPECT_FALSE(QFileInfo::exists(target + "/keep.txt")) << "the old folder was emptied";
        EXPECT_EQ(fixture::readAll(target + "/" + longName), "new");
        EXPECT_TRUE(QFileInfo(target + "/DKClient").isExecutable());
    }
    {
        // The old folder lies where a folder of the package goes: it makes
        // room first, so the package's files in that folder stay.
        SCOPED_TRACE("old installation inside the new folder");
        messages.clear();
        const QString target = root() + "/outer";
        const QString old = oldInstallation(target + "/data");
        ZVOptionWidget page(nullptr, dir);
        EXPECT_TRUE(install(page, target, 2)) << qPrintable(messages.join("\n"));
        EXPECT_FALSE(QFileInfo::exists(old + "/keep.txt"));
        EXPECT_EQ(fixture::readAll(target + "/data/f4096.bin"), QByteArray(4096, 'a'));
        EXPECT_TRUE(QFileInfo(target + "/DKClient").isExecutable());
    }
    {
        // The new folder lies inside the old one: the old one stays, or
        // the new installation would go with it.
        SCOPED_TRACE("new folder inside the old installation");
        messages.clear();
        const QString old = oldInstallation(root() + "/holder");
        const QString target = old + "/newer";
        ZVOptionWidget page(nullptr, dir);
        EXPECT_TRUE(install(page, target, 2)) << qPrintable(messages.join("\n"));
        EXPECT_EQ(fixture::readAll(old + "/keep.txt"), "old data");
        EXPECT_TRUE(QFileInfo(target + "/DKClient").isExecutable());
        EXPECT_EQ(fixture::readAll(target + "/" + longName), "new");
    }
}

TEST_F(InstallTest, HomeRecordedAsOldInstallationRemovesNothing)
{
    const QString dir = packedFolder();
    fixture::writeFile(home() + "/DKClient", "looks like a program");
    fixture::writeFile(home() + "/notes.txt", "mine");
    {
        QSettings s(zvinstall::settingsFilePath(), QSettings::IniFormat);
        s.setValue("client/installPath", home());
        s.setValue("client/installApp", home() + "/DKClient");
    }
    ZVOptionWidget page(nullptr, dir);
    ASSERT_TRUE(install(page, root() + "/elsewhere", 2));
    EXPECT_EQ(fixture::readAll(home() + "/DKClient"), "looks like a program");
    EXPECT_EQ(fixture::readAll(home() + "/notes.txt"), "mine");
    EXPECT_TRUE(QFileInfo(root() + "/elsewhere/DKClient").isExecutable());
}

// A chosen folder that already has content is filled entry by entry: a
// folder of the package that is already there takes the package's files
// beside what the user keeps in it.
TEST_F(InstallTest, InstallingIntoAFilledFolderMergesItsFolders)
{
    const QString dir = packedFolder();
    const QString target = root() + "/filled";
    ASSERT_TRUE(fixture::writeFile(target + "/data/mine.txt", "mine"));
    ASSERT_TRUE(fixture::writeFile(target + "/data/f4096.bin", "older"));
    ASSERT_TRUE(fixture::writeFile(target + "/notes.txt", "notes"));
    ZVOptionWidget page(nullptr, dir);
    ASSERT_TRUE(install(page, target, 2)) << qPrintable(messages.join("\n"));
    EXPECT_EQ(fixture::readAll(target + "/data/mine.txt"), "mine");
    EXPECT_EQ(fixture::readAll(target + "/notes.txt"), "notes");
    EXPECT_EQ(fixture::readAll(target + "/data/f4096.bin"), QByteArray(4096, 'a'));
    EXPECT_TRUE(QFileInfo(target + "/DKClient").isExecutable());
}

// Only a folder that really holds an installation of the kind is taken for
// the old one, since the whole folder is deleted: a record that names a
// program elsewhere, a program of the other kind, or a link to the folder
// is not enough.
TEST_F(InstallTest, OldInstallationIsRecognisedOnlyByAProgramInsideIt)
{
    using zvinstall::Kind;
    const QString old = root() + "/old";
    const QString elsewhere = root() + "/elsewhere/DKClient";
    fixture::writeFile(elsewhere, "program");
    const struct {
        const char* what;
        const char* file; // made inside the folder, when set
        QString recorded;
        Kind kind;
        bool link; // the folder asked about is a link to it
        bool recognised;
    } cases[] = {
        {"the recorded program inside", "DKClient", old + "/DKClient", Kind::Client, false, true},
        {"a program by its current name", "Zorvan局域网客户端", QString(), Kind::Client, false, true},
        {"a program by an earlier name", "ZVLanClient", QString(), Kind::Client, false, true},
        {"the recorded program elsewhere", "notes.txt", elsewhere, Kind::Client, false, false},
        {"a program of the other kind", "DKServer", QString(), Kind::Client, false, false},
        {"the server among servers", "DKServer", QString(), Kind::Server, false, true},
        {"no program at all", "notes.txt", QString(), Kind::Client, false, false},
        {"a link to an installation", "DKClient", old + "/DKClient", Kind::Client, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(old).removeRecursively();
        QFile::remove(root() + "/link");
        ASSERT_TRUE(fixture::writeFile(old + "/" + QString::fromUtf8(c.file), "x"));
        QString asked = old;
        if (c.link) {
            ASSERT_TRUE(QFile::link(old, root() + "/link"));
            asked = root() + "/link";
        }
        EXPECT_EQ(zvinstall::isRecognisedOldInstall(asked, c.recorded, c.kind), c.recognised);
    }
    EXPECT_FALSE(zvinstall::isRecognisedOldInstall(root() + "/missing", QString(), Kind::Client));
    EXPECT_FALSE(zvinstall::isRecognisedOldInstall(QStringLiteral("relative/old"), QString(), Kind::Client));
}

// Removing the old installation also takes away the menu and desktop
// entries of the earlier program names it held, and the menu folder once
// nothing else is in it; entries of other programs stay.
TEST_F(InstallTest, RemovingTheOldInstallationTakesItsEarlierEntries)
{
    const QString old = root() + "/old";
    fixture::writeFile(old + "/DKClient", "program");
    fixture::writeFile(old + "/data/keep.txt", "data");
    const QStringList entries{zvinstall::menuFolder() + "/DKClient.desktop",
                              zvinstall::desktopFolder() + "/DKClient.desktop"};
    for (const QString& e : entries)
        ASSERT_TRUE(fixture::writeFile(e, "[Desktop Entry]\n"));
    const QString other = zvinstall::desktopFolder() + "/Other.desktop";
    ASSERT_TRUE(fixture::writeFile(other, "[Desktop Entry]\n"));

    EXPECT_EQ(zvinstall::removeOldInstall(old), QString());
    EXPECT_FALSE(QFileInfo::exists(old));
    for (const QString& e : entries)
        EXPECT_FALSE(QFileInfo::exists(e)) << qPrintable(e);
    EXPECT_FALSE(QFileInfo::exists(zvinstall::menuFolder()));
    EXPECT_TRUE(QFileInfo::exists(other));
    // A folder that is already gone is no failure.
    EXPECT_EQ(zvinstall::removeOldInstall(old), QString());
}

TEST_F(InstallTest, OnlyCopiesRunningFromTheOldFolderAreAskedAboutAndEnded)
{
    const QString dir = packedFolder();
    // The question names the program by its path, "%1" and all.
    const QString old = oldInstallation(root() + "/old %1");
    const QString other = root() + "/other";
    QDir().mkpath(other);
    for (const QString& p : {old + "/DKClient", other + "/DKClient"}) {
        QFile::remove(p);
        ASSERT_TRUE(QFile::copy(ZV_STANDIN_PATH, p));
        QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accepted" : "refused");
        QProcess inOld, elsewhere;
        inOld.start(old + "/DKClient", {"--stay"});
        elsewhere.start(other + "/DKClient", {"--stay"});
        ASSERT_TRUE(inOld.waitForStarted(5000) && elsewhere.waitForStarted(5000));
        const qint64 oldPid = inOld.processId();
        ASSERT_TRUE(fixture::waitFor([&] {
            return !zvplatform::processExecutable(int(inOld.processId())).empty()
                && !zvplatform::processExecutable(int(elsewhere.processId())).empty();
        }, 5000));

        questions.clear();
        answer = accept;
        ZVOptionWidget page(nullptr, dir);
        QSignalSpy begin(&page, &ZVOptionWidget::sBeginInstall);
        const bool finished = install(page, root() + "/target", 2);
        ASSERT_EQ(questions.size(), 1);
        EXPECT_TRUE(questions.at(0).contains(old + "/DKClient (" + QString::number(oldPid) + ")"))
            << qPrintable(questions.at(0));
        EXPECT_FALSE(questions.at(0).contains(other));
        EXPECT_EQ(elsewhere.state(), QProcess::Running);
        if (!accept) {
            EXPECT_FALSE(finished);
            EXPECT_EQ(begin.last().at(0).toBool(), false);
            EXPECT_EQ(inOld.state(), QProcess::Running);
            EXPECT_TRUE(QFileInfo::exists(old + "/keep.txt"));
            EXPECT_FALSE(QFileInfo::exists(root() + "/target"));
            inOld.kill();
        } else {
            EXPECT_TRUE(finished);
            EXPECT_TRUE(inOld.state() == QProcess::NotRunning || inOld.waitForFinished(5000));
            EXPECT_FALSE(QFileInfo::exists(old)) << "removed after the copy ended";
        }
        inOld.waitForFinished(5000);
        elsewhere.kill();
        elsewhere.waitForFinished(5000);
    }
}

TEST_F(InstallTest, ClosingDuringCopyingStopsAndCleansUp)
{
    const QString dir = packedFolder();
    ZVOptionWidget page(nullptr, dir);
    page.findChild<QLineEdit*>("lineEdit")->setText(root() + "/target");
    bool stopped = false;
    QObject::connect(&page, &ZVOptionWidget::sExtracFileMaxValue, &page, [&] { page.stopInstall([&] { stopped = true; }); });
    page.findChild<QPushButton*>("btn_install")->click();
    page.agreementPage()->on_btn_accept_clicked();
    ASSERT_TRUE(fixture::waitFor([&] { return stopped; }, 10000));
    EXPECT_FALSE(page.isInstalling());
    EXPECT_TRUE(QDir(root()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot).filter(".zvinstall-").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(root() + "/target"));
    EXPECT_TRUE(messages.isEmpty());
}

// Closing the window by other means than its close button (the window
// manager, Alt+F4) while copying must not end the program under a running
// copy: that left the package half moved into place with nothing recorded.
// It asks like the close button, and stops and cleans up when confirmed.
TEST_F(InstallTest, ClosingTheWindowWhileCopyingAsksAndCleansUp)
{
    const QString dir = packedFolder();
    MainWindow window(nullptr, dir);
    window.show();
    ZVOptionWidget* page = window.optionWidget();
    page->setQuitHandler([this] { ++quits; });
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "confirmed" : "refused");
        const QString target = root() + (accept ? "/confirmed" : "/refused");
        page->findChild<QLineEdit*>("lineEdit")->setText(target);
        questions.clear();
        answer = accept;
        bool closedWhileCopying = false;
        const auto conn = QObject::connect(page, &ZVOptionWidget::sExtracFileMaxValue, page, [&] {
            closedWhileCopying = page->isInstalling() && !window.close();
        });
        page->findChild<QPushButton*>("btn_install")->click();
        page->agreementPage()->on_btn_accept_clicked();
        ASSERT_TRUE(fixture::waitFor([&] { return !page->isInstalling(); }, 10000));
        QObject::disconnect(conn);
        EXPECT_TRUE(closedWhileCopying) << "the close is refused at first";
        EXPECT_EQ(questions.size(), 1);
        if (accept) {
            ASSERT_TRUE(fixture::waitFor([&] { return !window.isVisible(); }, 5000));
            EXPECT_FALSE(QFileInfo::exists(target));
            EXPECT_TRUE(QDir(root()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot)
                            .filter(".zvinstall-").isEmpty());
        } else {
            EXPECT_TRUE(window.isVisible());
            EXPECT_TRUE(fixture::waitFor([&] { return QFileInfo::exists(target + "/standin.marker"); }, 5000))
                << "the install went on to its end";
        }
    }
}

// A logout or shutdown while copying: nobody answers a question then. The
// copy stops and cleans up as a confirmed close does, and the installer's
// windows close (the agreement too), so the program ends.
TEST_F(InstallTest, SessionEndWhileCopyingStopsCleansUpAndClosesWithoutAsking)
{
    const QString dir = packedFolder();
    MainWindow window(nullptr, dir);
    window.show();
    ZVOptionWidget* page = window.optionWidget();
    page->setQuitHandler([this] { ++quits; });
    const QString target = root() + "/target";
    page->findChild<QLineEdit*>("lineEdit")->setText(target);
    bool endedWhileCopying = false;
    QObject::connect(page, &ZVOptionWidget::sExtracFileMaxValue, page, [&] {
        endedWhileCopying = page->isInstalling();
        window.closeWithoutAsking();
    });
    page->findChild<QPushButton*>("btn_install")->click();
    page->agreementPage()->on_btn_accept_clicked();
    ASSERT_TRUE(fixture::waitFor([&] { return !page->isInstalling() && !window.isVisible(); }, 10000));
    EXPECT_TRUE(endedWhileCopying);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(page->agreementPage()->isVisible());
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(QDir(root()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot)
                    .filter(".zvinstall-").isEmpty());
}

// The uninstall entry's command works: the copy of the installer in the
// folder asks first, asks before ending a running copy, removes everything
// the install added, and names what it leaves: the files the user put into
// the folder. A file the user saved outside is not touched.
TEST_F(InstallTest, UninstallRemovesWhatTheInstallAddedAndNothingElse)
{
    const QString dir = packedFolder();
    const QString target = root() + QString::fromUtf8("/安装 目录/client");
    {
        ZVOptionWidget page(nullptr, dir);
        ASSERT_TRUE(install(page, target, 2)) << qPrintable(messages.join("\n"));
    }
    const QString program = target + "/DKClient";
    QSettings record(zvinstall::uninstallFilePath("DKClient"), QSettings::IniFormat);
    record.setIniCodec("UTF-8");
    const QString command = record.value("UninstallString").toString();
    EXPECT_EQ(command, "\"" + target + "/uninstall/zvuninstall\" --uninstall");
    EXPECT_TRUE(zvinstall::isUninstallRequest(QProcess::splitCommand(command)));
    EXPECT_TRUE(QFileInfo(QProcess::splitCommand(command).first()).isExecutable());

    ASSERT_TRUE(fixture::writeFile(target + "/mine.txt", "mine"));
    ASSERT_TRUE(fixture::writeFile(target + "/data/export.xlsx", "saved here"));
    {
        // The server installed elsewhere keeps its record.
        QSettings s(zvinstall::settingsFilePath(), QSettings::IniFormat);
        s.setValue("server/installPath", root() + "/server");
    }
    const QString outside = home() + "/Documents/export.xlsx";
    ASSERT_TRUE(fixture::writeFile(outside, "saved outside"));
    QFile::remove(target + "/standin.env");
    QProcess running;
    running.start(program, {"--stay"});
    ASSERT_TRUE(running.waitForStarted(5000));
    ASSERT_TRUE(fixture::waitFor([&] { return QFileInfo::exists(target + "/standin.env"); }, 5000));
    QFile::remove(target + "/standin.marker");
    QFile::remove(target + "/standin.env");
    const QStringList installed = fixture::tree(target);
    const QStringList entries{zvinstall::menuFolder() + "/ZorvanLanClient.desktop",
                              zvinstall::desktopFolder() + "/ZorvanLanClient.desktop"};

    // Declined: nothing changes, the program keeps running.
    answer = false;
    EXPECT_EQ(zvinstall::runUninstall(target + "/uninstall"), 0);
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(fixture::tree(target), installed);
    EXPECT_EQ(running.state(), QProcess::Running);

    answer = true;
    questions.clear();
    EXPECT_EQ(zvinstall::runUninstall(target + "/uninstall"), 0);
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions.at(0).contains("ZorvanLanClient") && questions.at(0).contains(target)) << qPrintable(questions.at(0));
    EXPECT_TRUE(questions.at(1).contains(program + " (" + QString::number(running.processId()) + ")"))
        << qPrintable(questions.at(1));
    EXPECT_TRUE(running.state() == QProcess::NotRunning || running.waitForFinished(5000));

    EXPECT_EQ(fixture::tree(target), QStringList({"data/", "data/export.xlsx", "mine.txt"}));
    for (const QString& e : entries)
        EXPECT_FALSE(QFileInfo::exists(e)) << qPrintable(e);
    EXPECT_FALSE(QFileInfo::exists(zvinstall::menuFolder()));
    EXPECT_FALSE(QFileInfo::exists(zvinstall::uninstallFilePath("DKClient")));
    EXPECT_FALSE(QFileInfo::exists(zvinstall::manifestFilePath("DKClient")));
    {
        QSettings s(zvinstall::settingsFilePath(), QSettings::IniFormat);
        EXPECT_EQ(s.childGroups(), QStringList({"server"}));
        s.remove("server");
    }
    EXPECT_EQ(fixture::readAll(outside), "saved outside");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).contains(target + "/mine.txt") && messages.at(0).contains(target + "/data/export.xlsx"))
        << qPrintable(messages.at(0));
    EXPECT_FALSE(messages.at(0).contains(outside));

    // Once the user's files are gone too, a second install and uninstall
    // leave nothing at all, not even the folders above the default place.
    QDir(root() + QString::fromUtf8("/安装 目录")).removeRecursively();
    const QString standard = zvinstall::defaultInstallFolder("ZorvanLanClient");
    {
        ZVOptionWidget page(nullptr, dir);
        ASSERT_TRUE(install(page, standard, 0));
    }
    EXPECT_TRUE(fixture::waitFor([&] { return QFileInfo::exists(standard + "/standin.env"); }, 5000));
    QFile::remove(standard + "/standin.marker");
    QFile::remove(standard + "/standin.env");
    messages.clear();
    EXPECT_EQ(zvinstall::runUninstall(standard + "/uninstall"), 0);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(standard).absolutePath())) << "the ZVIoT folder went once empty";
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(zvinstall::settingsFilePath()).absolutePath()))
        << "nothing else was recorded in the settings file";
    EXPECT_EQ(messages, QStringList({QString::fromUtf8("Zorvan局域网客户端 已卸载。")}));
}

// An uninstall takes back the folders its install made: those made above
// the install folder and the folder of the uninstall entries, once empty.
// A file whose content is no longer what was installed (same size or not)
// is the user's now: it stays, and the result names it.
TEST_F(InstallTest, UninstallRemovesTheFoldersItMadeAndKeepsAChangedFile)
{
    const QString dir = packedFolder();
    const QString made = root() + "/made";
    const QString target = made + "/above/client";
    const QString entries = QFileInfo(zvinstall::uninstallFilePath("x")).absolutePath();
    const auto installed = [&] {
        ZVOptionWidget page(nullptr, dir);
        const bool done = install(page, target, 0);
        // The started program writes its language file last.
        EXPECT_TRUE(fixture::waitFor([&] { return QFileInfo::exists(target + "/standin.env"); }, 5000));
        QFile::remove(target + "/standin.marker");
        QFile::remove(target + "/standin.env");
        return done;
    };
    ASSERT_TRUE(installed());
    ASSERT_TRUE(fixture::writeFile(target + "/data/f4096.bin", QByteArray(4096, 'c'))); // same size
    ASSERT_TRUE(fixture::writeFile(target + "/one.bin", "changed"));
    messages.clear();
    EXPECT_EQ(zvinstall::runUninstall(target + "/uninstall"), 0);
    EXPECT_EQ(fixture::tree(target), QStringList({"data/", "data/f4096.bin", "one.bin"}));
    EXPECT_EQ(fixture::readAll(target + "/data/f4096.bin"), QByteArray(4096, 'c'));
    EXPECT_EQ(fixture::readAll(target + "/one.bin"), "changed");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0), QString::fromUtf8("Zorvan局域网客户端 已卸载。以下内容不是安装时添加的、安装后被修改过或无法删除，已保留：\n")
                                  + target + "/data/f4096.bin\n" + target + "/one.bin");
    EXPECT_FALSE(QFileInfo::exists(entries));

    // Unchanged, nothing of it stays: not the folders made for it, not the
    // folders of its records; the folder that was there before stays.
    QDir(made).removeRecursively();
    ASSERT_TRUE(installed());
    ASSERT_TRUE(QFileInfo::exists(entries));
    messages.clear();
    EXPECT_EQ(zvinstall::runUninstall(target + "/uninstall"), 0);
    EXPECT_EQ(messages, QStringList({QString::fromUtf8("Zorvan局域网客户端 已卸载。")}));
    EXPECT_FALSE(QFileInfo::exists(made));
    EXPECT_TRUE(QFileInfo::exists(root()));
    EXPECT_FALSE(QFileInfo::exists(entries));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(entries).absolutePath()));

    // Into a folder that was there: it stays after the uninstall.
    QDir().mkpath(made + "/above");
    ASSERT_TRUE(installed());
    EXPECT_EQ(zvinstall::runUninstall(target + "/uninstall"), 0);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo::exists(made + "/above"));
}

// The uninstaller's question and result as the user sees them, in the
// language of the install: the real message boxes, answered by a click on
// their first button. The result lists the installed file the user changed.
TEST_F(InstallTest, UninstallQuestionAndResultAsShownInTheInstallsLanguage)
{
    const QString dir = packedFolder();
    copyTranslations(dir);
    const struct {
        int language;
        QString question; // %1: the install folder
        QString result;   // %1: the file kept
    } cases[] = {
        {0, QString::fromUtf8("卸载\n确定要卸载 Zorvan局域网客户端 吗？\n将删除 %1 中安装的文件，以及桌面和应用程序菜单中的快捷方式。\n卸载 取消"),
         QString::fromUtf8("卸载\nZorvan局域网客户端 已卸载。以下内容不是安装时添加的、安装后被修改过或无法删除，已保留：\n%1\n确定")},
        {2, "Uninstall\nUninstall ZorvanLanClient?\nThe files installed in %1 and the desktop and application menu entries "
            "will be removed.\nUninstall Cancel",
         "Uninstall\nZorvanLanClient has been uninstalled. These were not added by the installation, were changed after it "
         "or could not be removed, and were kept:\n%1\nOK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const QString target = root() + "/shown" + QString::number(c.language) + "/client";
        {
            ZVOptionWidget page(nullptr, dir);
            ASSERT_TRUE(install(page, target, c.language));
        }
        EXPECT_TRUE(fixture::waitFor([&] { return QFileInfo::exists(target + "/standin.env"); }, 5000));
        QFile::remove(target + "/standin.marker");
        QFile::remove(target + "/standin.env");
        ASSERT_TRUE(fixture::writeFile(target + "/one.bin", "changed"));
        zvinstall::setMessageHandler({});
        zvinstall::setQuestionHandler({});
        QStringList shown;
        QTimer answering;
        QPointer<QMessageBox> seen; // answered on the tick after it was first seen on screen, once painted
        QObject::connect(&answering, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
                return;
            if (seen != box) {
                seen = box;
                return;
            }
            QStringList buttons;
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            shown << box->windowTitle() + "\n" + box->text() + "\n" + buttons.join(' ');
            saveScreen(QStringLiteral("uninstall-%1-%2").arg(shown.size()).arg(zvinstall::languageCode(c.language)));
            box->buttons().first()->click();
        });
        answering.start(20);
        EXPECT_EQ(zvinstall::runUninstall(target + "/uninstall"), 0);
        answering.stop();
        EXPECT_EQ(shown.join("\n--\n").toStdString(), (c.question.arg(target) + "\n--\n" + c.result.arg(target + "/one.bin")).toStdString());
        // The uninstaller's translator stays for the program's life; the
        // next case starts without it.
        for (QTranslator* t : qApp->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly)) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
}

// The uninstaller finds its folder with links resolved while the record
// keeps the path as chosen; and a record naming a standard folder (which no
// install writes) removes nothing from it.
TEST_F(InstallTest, UninstallFindsItsRecordThroughLinksAndNeverEmptiesAStandardFolder)
{
    const QString dir = packedFolder();
    QDir().mkpath(root() + "/real");
    ASSERT_TRUE(QFile::link(root() + "/real", root() + "/linked"));
    {
        ZVOptionWidget page(nullptr, dir);
        ASSERT_TRUE(install(page, root() + "/linked/client", 2));
    }
    zvinstall::InstallRecord record;
    ASSERT_TRUE(zvinstall::findRecord(root() + "/real/client", &record));
    EXPECT_EQ(record.location, root() + "/linked/client");

    ASSERT_TRUE(fixture::writeFile(home() + "/notes.txt", "mine"));
    std::string error;
    ASSERT_EQ(zvplatform::writeIniFile(zvinstall::uninstallFilePath("Forged").toStdString(), "General",
                                       {{"InstallLocation", home().toStdString()}, {"DisplayName", "Forged"}}, &error),
              zvplatform::Status::Ok);
    ASSERT_TRUE(fixture::writeFile(zvinstall::manifestFilePath("Forged"), "notes.txt\n"));
    zvinstall::InstallRecord forged;
    ASSERT_TRUE(zvinstall::findRecord(home(), &forged));
    EXPECT_EQ(forged.entries, QStringList({"notes.txt"}));
    EXPECT_EQ(zvinstall::uninstall(forged), QStringList({home()}));
    EXPECT_EQ(fixture::readAll(home() + "/notes.txt"), "mine");
    EXPECT_FALSE(QFileInfo::exists(zvinstall::uninstallFilePath("Forged")));
}

// What the user made or changed outside the installed files stays: a
// desktop entry of the same name that starts something else, and whatever
// lies behind a link that took the place of an installed folder.
TEST_F(InstallTest, UninstallLeavesWhatTheUserChangedAndFollowsNoLink)
{
    const QString dir = packedFolder();
    const QString target = root() + "/client";
    {
        ZVOptionWidget page(nullptr, dir);
        ASSERT_TRUE(install(page, target, 2));
    }
    const QString theirs = zvinstall::desktopFolder() + "/ZorvanLanClient.desktop";
    ASSERT_TRUE(fixture::writeFile(theirs, "[Desktop Entry]\nType=Application\nName=Mine\nExec=/usr/bin/true\n"));
    const QString outside = root() + "/outside";
    ASSERT_TRUE(fixture::writeFile(outside + "/f4096.bin", "mine"));
    QDir(target + "/data").removeRecursively();
    ASSERT_TRUE(QFile::link(outside, target + "/data"));

    zvinstall::InstallRecord record;
    ASSERT_TRUE(zvinstall::findRecord(target, &record));
    const QStringList left = zvinstall::uninstall(record);
    EXPECT_EQ(fixture::readAll(outside + "/f4096.bin"), "mine");
    EXPECT_TRUE(QFileInfo::exists(theirs));
    EXPECT_FALSE(QFileInfo::exists(zvinstall::menuFolder() + "/ZorvanLanClient.desktop"));
    EXPECT_TRUE(left.contains(theirs)) << qPrintable(left.join("\n"));
    EXPECT_TRUE(left.contains(target + "/data")) << qPrintable(left.join("\n"));
    EXPECT_FALSE(zvinstall::findRecord(target, &record));
}

// Reinstalling in another language names the program, the desktop entries
// and the uninstall entry anew: those of the first install must not stay
// behind pointing at a program that is gone, into the same folder or
// another one.
TEST_F(InstallTest, ReinstallInAnotherLanguageLeavesNoEntryOfTheFirst)
{
    const QString dir = packedFolder();
    const QString first = QString::fromUtf8("Zorvan局域网客户端");
    for (const bool sameFolder : {true, false}) {
        SCOPED_TRACE(sameFolder ? "same folder" : "another folder");
        const QString target = root() + "/first";
        {
            ZVOptionWidget page(nullptr, dir);
            ASSERT_TRUE(install(page, target, 0));
        }
        ASSERT_TRUE(QFileInfo::exists(zvinstall::menuFolder() + "/" + first + ".desktop"));
        const QString second = sameFolder ? target : root() + "/second";
        {
            ZVOptionWidget page(nullptr, dir);
            ASSERT_TRUE(install(page, second, 2)) << qPrintable(messages.join("\n"));
        }
        for (const QString& gone : {zvinstall::menuFolder() + "/" + first + ".desktop",
                                    zvinstall::desktopFolder() + "/" + first + ".desktop",
                                    zvinstall::uninstallFilePath(first), zvinstall::manifestFilePath(first),
                                    target + "/" + first})
            EXPECT_FALSE(QFileInfo::exists(gone)) << qPrintable(gone);
        for (const QString& there : {zvinstall::menuFolder() + "/ZorvanLanClient.desktop",
                                     zvinstall::desktopFolder() + "/ZorvanLanClient.desktop",
                                     zvinstall::uninstallFilePath("DKClient"), second + "/DKClient"})
            EXPECT_TRUE(QFileInfo::exists(there)) << qPrintable(there);
        zvinstall::InstallRecord record;
        ASSERT_TRUE(zvinstall::findRecord(second, &record));
        EXPECT_EQ(zvinstall::installRecords().size(), 1);
        zvinstall::uninstall(record);
        QDir(target).removeRecursively();
        QDir(second).removeRecursively();
    }
}

// An installer folder that cannot be written (a read-only medium, another
// account's folder) installs from a package made in a temporary folder,
// which goes when the installer ends; with no temporary folder either, the
// message names the cause instead of sending the user to download again.
TEST_F(InstallTest, UnwritableInstallerFolderPacksInATemporaryFolderOrNamesTheCause)
{
    const QString tmp = root() + "/tmp";
    QDir().mkpath(tmp);
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.toUtf8());
    const QString dir = fixture::makeInstallerFolder(root(), clientFolder);
    // The superuser writes anywhere; a folder in the package's place stops it.
    if (::geteuid() == 0)
        QDir().mkpath(dir + "/" + clientFolder + ".zip." + QString::number(QCoreApplication::applicationPid()) + ".part");
    ::chmod(QFile::encodeName(dir).constData(), 0555);
    const QStringList before = fixture::tree(dir);

    ZVExtractCompressTool::instance()->compressModuleIn(dir, dir + "/ZVPackageUi");
    const auto pack = ZVExtractCompressTool::instance()->lastPack();
    EXPECT_TRUE(pack.package.startsWith(tmp + "/")) << qPrintable(pack.package + " " + pack.error);
    EXPECT_EQ(fixture::tree(dir), before);
    {
        ZVOptionWidget page(nullptr, dir);
        EXPECT_EQ(page.packagePath(), pack.package);
        EXPECT_TRUE(install(page, root() + "/target", 2)) << qPrintable(messages.join("\n"));
        EXPECT_TRUE(QFileInfo(root() + "/target/DKClient").isExecutable());
    }
    ZVExtractCompressTool::instance()->discardTemporaryPackage();
    EXPECT_TRUE(fixture::tree(tmp).isEmpty());

    // Without a script archive (which would itself need a temporary folder).
    ::chmod(QFile::encodeName(dir).constData(), 0755);
    QFile::remove(dir + "/script.zip");
    ::chmod(QFile::encodeName(dir).constData(), 0555);
    qputenv("TMPDIR", (root() + "/target/DKClient").toUtf8()); // no folder
    ZVExtractCompressTool::instance()->compressModuleIn(dir, dir + "/ZVPackageUi");
    EXPECT_TRUE(ZVExtractCompressTool::instance()->lastPack().package.isEmpty());
    messages.clear();
    {
        ZVOptionWidget page(nullptr, dir);
        EXPECT_FALSE(install(page, root() + "/other", 2));
    }
    ASSERT_EQ(messages.size(), 1) << qPrintable(messages.join("\n--\n"));
    EXPECT_TRUE(messages.at(0).startsWith(QString::fromUtf8("无法生成安装包"))) << qPrintable(messages.at(0));
    EXPECT_TRUE(messages.at(0).contains("cannot write in " + dir)) << qPrintable(messages.at(0));
    ::chmod(QFile::encodeName(dir).constData(), 0755);
    qputenv("TMPDIR", oldTmp);
}

// A script archive that cannot be unpacked stops the installer with a
// message: nothing can be installed from that start.
TEST_F(InstallTest, AScriptArchiveThatCannotBeUnpackedStopsTheInstaller)
{
    const QString dir = fixture::makeInstallerFolder(root(), clientFolder);
    fixture::writeZip(dir + "/script.zip", {{"../outside.lua", "x"}});
    ZVExtractCompressTool::instance()->compressModuleIn(dir, dir + "/ZVPackageUi");
    ZVOptionWidget page(nullptr, dir);
    page.setQuitHandler([this] { ++quits; });
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).contains("script.zip")) << qPrintable(messages.at(0));
    EXPECT_TRUE(page.packagePath().isEmpty());
    EXPECT_TRUE(fixture::waitFor([&] { return quits == 1; }, 2000));
    EXPECT_FALSE(QFileInfo::exists(dir + "/" + clientFolder + ".zip"));
}

// The system libraries the package does not carry are checked before the
// program is started: a missing one is named with the Debian package that
// brings it, and the program (which could not start) is not started.
TEST_F(InstallTest, MissingSystemLibrariesAreNamedAndTheProgramIsNotStarted)
{
    const QList<zvinstall::SystemLibrary> list = zvinstall::systemLibraries();
    EXPECT_EQ(list.size(), 17);
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const zvinstall::SystemLibrary& l) {
        return l.name == "libuv.so.1" && l.package == "libuv1";
    }));
    EXPECT_TRUE(zvinstall::missingSystemLibraries(list).isEmpty()) << "setup.sh installs them all";

    const QString target = root() + "/t";
    QDir().mkpath(target);
    ASSERT_TRUE(QFile::copy(ZV_STANDIN_PATH, target + "/DKManager"));
    zvinstall::FinishInput in;
    in.target = target;
    in.languageIndex = 2;
    in.version = "1.0";
    in.now = QDateTime::currentDateTime();
    in.systemLibraries = {{"libz.so.1", "zlib1g"},
                          {"libzv-absent.so.7", "zv-absent"},
                          {"libzv-absent2.so.7", "zv-absent"},
                          {"sqldrivers/libzv-absent.so", "zv-absent-plugin"}};
    const zvinstall::FinishReport report = zvinstall::finishSteps(in);
    EXPECT_FALSE(report.started);
    EXPECT_EQ(report.failures,
              QStringList({QString::fromUtf8("缺少系统库 libzv-absent.so.7（由 Debian 软件包 zv-absent 提供）。"),
                           QString::fromUtf8("缺少系统库 libzv-absent2.so.7（由 Debian 软件包 zv-absent 提供）。"),
                           QString::fromUtf8("缺少系统库 sqldrivers/libzv-absent.so（由 Debian 软件包 zv-absent-plugin 提供）。"),
                           QString::fromUtf8("安装这些软件包后即可使用本程序：sudo apt-get install zv-absent zv-absent-plugin"),
                           target + QString::fromUtf8("/DKClient 没有启动：它需要上面的系统库。")}));
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(target + "/standin.marker"));
}

// The finish page of an install whose program lacks a system library says
// that the install is not complete, what is missing and how to get it, all
// in the installer's language; closing it then asks nothing (there is no
// install left to abandon).
TEST_F(InstallTest, MissingLibraryFinishPageSaysNotCompleteInTheInstallersLanguage)
{
    const QString dir = packedFolder();
    copyTranslations(dir);
    const struct {
        int language;
        QString headline;
        QStringList lines; // %1: the installed program
    } cases[] = {
        {0, QString::fromUtf8("安装未完成"),
         {QString::fromUtf8("缺少系统库 libzv-absent.so.7（由 Debian 软件包 zv-absent 提供）。"),
          QString::fromUtf8("安装这些软件包后即可使用本程序：sudo apt-get install zv-absent"),
          QString::fromUtf8("%1 没有启动：它需要上面的系统库。")}},
        {2, "Installation not complete",
         {"The system library libzv-absent.so.7 is missing (the Debian package zv-absent brings it).",
          "Install these packages and the program can be used: sudo apt-get install zv-absent",
          "%1 was not started: it needs the libraries above."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const QString target = root() + "/t" + QString::number(c.language);
        auto* window = new MainWindow(nullptr, dir);
        QPointer<MainWindow> alive(window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        window->optionWidget()->setSystemLibraries({{"libz.so.1", "zlib1g"}, {"libzv-absent.so.7", "zv-absent"}});
        ASSERT_TRUE(install(*window->optionWidget(), target, c.language));
        const QString program = target + "/" + zvinstall::installedProgramBase(c.language, zvinstall::Kind::Client);
        EXPECT_EQ(window->tipsLabel()->text(), c.headline);
        EXPECT_TRUE(window->failuresLabel()->isVisibleTo(window));
        EXPECT_EQ(window->failuresLabel()->text(), c.lines.join('\n').arg(program));
        EXPECT_FALSE(QFileInfo::exists(target + "/standin.marker")) << "the program was not started";
        EXPECT_EQ(quits, 0) << "the page stays open";
        QApplication::processEvents();
        saveScreen(QStringLiteral("installer-missing-library-%1").arg(zvinstall::languageCode(c.language)));
        questions.clear();
        QMetaObject::invokeMethod(window, "on_btn_close_clicked");
        EXPECT_TRUE(questions.isEmpty()) << qPrintable(questions.join("\n"));
        EXPECT_TRUE(fixture::waitFor([&] { return alive.isNull(); }, 2000));
        delete alive.data();
    }
}

// The language chosen at install time holds for every start: the desktop
// entries start the program in it in a session whose locale is another one
// (or C). What the client's language follows is Qt's locale, which the
// probe prints.
TEST_F(InstallTest, DesktopEntriesStartTheProgramInTheChosenLanguage)
{
    const struct {
        int language;
        const char* sessionVariable;
        const char* sessionLocale;
        const char* qtLocale;
    } cases[] = {
        {2, "LANG", "zh_CN.UTF-8", "en_US"},
        {0, "LANG", "en_US.UTF-8", "zh_CN"},
        {1, "LANG", "en_US.UTF-8", "zh_TW"},
        {0, "LANG", "C", "zh_CN"},
        {2, "LC_ALL", "zh_CN.UTF-8", "en_US"},
        {0, "LC_MESSAGES", "en_US.UTF-8", "zh_CN"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sessionVariable) + "=" + c.sessionLocale);
        const QString target = root() + "/t" + QString::number(n++);
        fixture::writeFile(target + "/DKManager", "program");
        zvinstall::FinishInput in;
        in.target = target;
        in.languageIndex = c.language;
        in.version = "1.0";
        in.now = QDateTime::currentDateTime();
        in.startProgram = false;
        ASSERT_TRUE(zvinstall::finishSteps(in).failures.isEmpty());
        const QString appName = zvinstall::applicationName(c.language, zvinstall::Kind::Client);
        for (const QString& entry : {zvinstall::menuFolder(), zvinstall::desktopFolder()}) {
            const QString text = QString::fromUtf8(fixture::readAll(entry + "/" + appName + ".desktop"));
            QStringList command = QProcess::splitCommand(text.section("Exec=", 1).section('\n', 0, 0));
            ASSERT_FALSE(command.isEmpty()) << qPrintable(text);
            EXPECT_EQ(command.last(), target + "/" + zvinstall::installedProgramBase(c.language, zvinstall::Kind::Client));
            command.last() = QStringLiteral(ZV_LOCALE_PROBE_PATH);
            QProcessEnvironment session = QProcessEnvironment::systemEnvironment();
            for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
                session.remove(QLatin1String(name));
            session.insert(QLatin1String(c.sessionVariable), QLatin1String(c.sessionLocale));
            QProcess start;
            start.setProcessEnvironment(session);
            start.start(command.first(), command.mid(1));
            ASSERT_TRUE(start.waitForFinished(10000));
            EXPECT_EQ(start.readAllStandardOutput().trimmed(), QByteArray(c.qtLocale));
        }
    }
}

// The client follows Qt's locale, which reads the messages locale from
// LC_ALL, LC_MESSAGES or LANG and then LANGUAGE, unless that locale is C.
TEST(InstallLanguage, EnvironmentCarriesTheChosenLanguageWhateverTheSession)
{
    const struct {
        int language;
        std::map<std::string, QString> session;
        QStringList expected;
    } cases[] = {
        {0, {{"LANG", "C"}}, {"LANGUAGE=zh_CN", "LC_MESSAGES=C.UTF-8"}},
        {1, {}, {"LANGUAGE=zh_TW", "LC_MESSAGES=C.UTF-8"}},
        {2, {{"LANG", "zh_CN.UTF-8"}}, {"LANGUAGE=en_US"}},
        {0, {{"LC_ALL", "POSIX"}, {"LANG", "en_US.UTF-8"}}, {"LANGUAGE=zh_CN", "LC_ALL=C.UTF-8"}},
        {2, {{"LC_ALL", "de_DE.UTF-8"}}, {"LANGUAGE=en_US"}},
        {0, {{"LC_MESSAGES", "C"}, {"LANG", "en_US.UTF-8"}}, {"LANGUAGE=zh_CN", "LC_MESSAGES=C.UTF-8"}},
        {1, {{"LC_MESSAGES", "fr_FR.UTF-8"}, {"LANG", "C"}}, {"LANGUAGE=zh_TW"}},
        {7, {{"LANG", "en_GB.UTF-8"}}, {"LANGUAGE=zh_CN"}},
    };
    for (const auto& c : cases) {
        const auto env = [&](const char* name) {
            const auto it = c.session.find(name);
            return it == c.session.end() ? QString() : it->second;
        };
        EXPECT_EQ(zvinstall::languageEnvironment(c.language, env), c.expected) << c.language;
    }
}

} // namespace
