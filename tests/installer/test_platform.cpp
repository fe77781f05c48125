// The platform services the installer uses: folders, desktop entries,
// ordered settings files, and finding and ending our own processes by path.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include "installer_fixture.h"
#include "zv_platform_desktop.h"
#include "zv_platform_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using zvplatform::Folder;

class PlatformTest : public ScratchHome
{
};

TEST_F(PlatformTest, FoldersFollowHomeAndXdgVariables)
{
    const std::string h = home().toStdString();
    EXPECT_EQ(zvplatform::folderPath(Folder::Home), h);
    EXPECT_EQ(zvplatform::folderPath(Folder::Config), h + "/.config");
    EXPECT_EQ(zvplatform::folderPath(Folder::Applications), h + "/.local/share/applications");
    EXPECT_EQ(zvplatform::folderPath(Folder::ProgramFiles), h + "/.local/opt");
    EXPECT_EQ(zvplatform::folderPath(Folder::Desktop), h + "/Desktop");
    fixture::writeFile(home() + "/.config/user-dirs.dirs", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    EXPECT_EQ(zvplatform::folderPath(Folder::Desktop), h + "/Schreibtisch");

    for (const std::string& p : {std::string("/"), h, h + "/", h + "/.local/opt", h + "/Desktop", std::string("/usr")})
        EXPECT_TRUE(zvplatform::isProtectedFolder(p)) << p;
    for (const std::string& p : {h + "/.local/opt/ZVIoT/ZorvanLanClient", h + "/apps/x"})
        EXPECT_FALSE(zvplatform::isProtectedFolder(p)) << p;
}

// A user-dirs.dirs that is no small file is ignored: not waited on as a
// pipe, not taken whole into memory when huge.
TEST_F(PlatformTest, DesktopFolderIgnoresAUserDirsFileThatIsNoSmallFile)
{
    const std::string desktop = home().toStdString() + "/Desktop";
    const QString file = home() + "/.config/user-dirs.dirs";
    ASSERT_TRUE(QDir().mkpath(home() + "/.config"));
    struct Case {
        const char* name;
        std::function<bool()> make;
    };
    const Case cases[] = {
        // A valid line after 256 MiB of holes: found only by reading it all.
        {"256 MiB of holes", [&] {
             QFile f(file);
             const qint64 holes = qint64(256) << 20;
             return f.open(QIODevice::WriteOnly) && f.resize(holes) && f.seek(holes)
                 && f.write("\nXDG_DESKTOP_DIR=\"$HOME/Elsewhere\"\n") > 0;
         }},
        {"a pipe", [&] { return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0; }},
        {"a folder", [&] { return QDir().mkpath(file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.make());
        auto asking = std::async(std::launch::async, [] { return zvplatform::folderPath(Folder::Desktop); });
        if (asking.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
            // Lets a reader stuck on the pipe go, so the test ends.
            const int w = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_NONBLOCK);
            if (w >= 0)
                ::close(w);
            ADD_FAILURE() << "still reading after 5 s";
        }
        EXPECT_EQ(asking.get(), desktop);
        QFile::remove(file);
        QDir(file).removeRecursively();
    }
}

TEST_F(PlatformTest, ExecArgumentsAreQuotedByTheDesktopEntryRules)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"/opt/app/prog", "/opt/app/prog"},
        {"/opt/my app/prog", "\"/opt/my app/prog\""},
        {"/a\"b", "\"/a\\\"b\""},
        {"/a$b`c", "\"/a\\$b\\`c\""},
        {"/a\\b", "\"/a\\\\b\""},
        {"/100%", "/100%%"},
        {"", "\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zvplatform::desktopExecArgument(c.in), c.out) << c.in;

    // The key's own string escaping doubles the backslashes once more.
    zvplatform::DesktopEntry e{"名称", {"/x y\\z/prog"}, "/x y\\z", ""};
    const std::string text = zvplatform::desktopEntryText(e);
    EXPECT_NE(text.find("Exec=\"/x y\\\\\\\\z/prog\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Path=/x y\\\\z\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Name=名称\n"), std::string::npos);
    // Line breaks in a value are escaped: they cannot start a key of their own.
    const std::string broken = zvplatform::desktopEntryText({"a\nExec=/evil\r\tb", {"/p"}, "/d\n", ""});
    EXPECT_EQ(broken, "[Desktop Entry]\nType=Application\nVersion=1.0\nName=a\\nExec=/evil\\r\\tb\nExec=/p\n"
                      "Path=/d\\n\nTerminal=false\n");

    const std::string file = (home() + "/.local/share/applications/ZVIoT/名称.desktop").toStdString();
    std::string error;
    ASSERT_EQ(zvplatform::writeDesktopEntry(file, e, &error), zvplatform::Status::Ok) << error;
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

TEST_F(PlatformTest, IniFileKeepsOrderAndReadsBackThroughQSettings)
{
    const std::vector<std::pair<std::string, std::string>> values = {
        {"Zeta", "a, b; c=d"}, {"Alpha", "\"quoted\" \\ back"}, {"Name", "区域网"},
        {"Broken", "one\nInjected=1\r\ttwo"}};
    const QString file = home() + "/x/entry.ini";
    std::string error;
    ASSERT_EQ(zvplatform::writeIniFile(file.toStdString(), "General", values, &error), zvplatform::Status::Ok);
    const QByteArray text = fixture::readAll(file);
    EXPECT_LT(text.indexOf("Zeta="), text.indexOf("Alpha="));
    EXPECT_LT(text.indexOf("Alpha="), text.indexOf("Name="));
    QSettings s(file, QSettings::IniFormat);
    s.setIniCodec("UTF-8");
    EXPECT_EQ(s.value("Zeta").toString(), "a, b; c=d");
    EXPECT_EQ(s.value("Alpha").toString(), "\"quoted\" \\ back");
    EXPECT_EQ(s.value("Name").toString(), QString::fromUtf8("区域网"));
    EXPECT_EQ(s.value("Broken").toString(), "one\nInjected=1\r\ttwo");
    EXPECT_FALSE(s.contains("Injected"));

    // A file where the folder should be: refused with the reason, nothing written.
    ASSERT_TRUE(fixture::writeFile(home() + "/afile", "x"));
    error.clear();
    EXPECT_EQ(zvplatform::writeIniFile((home() + "/afile/entry.ini").toStdString(), "General", values, &error),
              zvplatform::Status::Failed);
    EXPECT_EQ(error.rfind("cannot create the folder of " + (home() + "/afile/entry.ini").toStdString() + ": ", 0), 0u)
        << error;
    EXPECT_EQ(zvplatform::addFirewallRule("/x"), zvplatform::Status::Unsupported);
}

// The installer's own files go into folders another account may be able to
// write in (a shared desktop folder; a home that root installs into). A
// link put in advance at the name an older build used for its temporary
// file ("<file>.tmp<pid>"), or at the file's own name, must not carry the
// write or the mode change to the file the link points at.
TEST_F(PlatformTest, EntriesAreNotWrittenThroughALinkPutInTheirWay)
{
    const std::vector<std::pair<std::string, std::string>> values = {{"DisplayName", "x"}};
    const zvplatform::DesktopEntry entry{"x", {"/opt/x/prog"}, "/opt/x", ""};
    struct Case
    {
        const char* name;
        const char* file;
        std::function<zvplatform::Status(const std::string&, std::string*)> write;
        const char* start; // what the written file begins with
        mode_t mode;
    };
    const Case cases[] = {
        {"desktop entry", "x.desktop",
         [&](const std::string& f, std::string* e) { return zvplatform::writeDesktopEntry(f, entry, e); },
         "[Desktop Entry]\n", 0755},
        {"settings file", "x.ini",
         [&](const std::string& f, std::string* e) { return zvplatform::writeIniFile(f, "General", values, e); },
         "[General]\n", 0644},
    };
    for (const Case& c : cases) {
        for (const char* linkAt : {".tmp", ""}) {
            SCOPED_TRACE(std::string(c.name) + (*linkAt ? " (link at the old temporary name)" : " (link at its name)"));
            const QString folder = root() + "/shared";
            ASSERT_TRUE(QDir(folder).removeRecursively() && QDir().mkpath(folder));
            const QString victim = root() + "/victim";
            ASSERT_TRUE(fixture::writeFile(victim, "victim"));
            ASSERT_EQ(::chmod(QFile::encodeName(victim).constData(), 0600), 0);
            const QString file = folder + QLatin1Char('/') + QLatin1String(c.file);
            const QString link = *linkAt ? file + QLatin1String(linkAt) + QString::number(::getpid()) : file;
            ASSERT_TRUE(QFile::link(victim, link));

            std::string error;
            ASSERT_EQ(c.write(QFile::encodeName(file).toStdString(), &error), zvplatform::Status::Ok) << error;

            EXPECT_EQ(fixture::readAll(victim), QByteArray("victim"));
            struct stat st;
            ASSERT_EQ(::stat(QFile::encodeName(victim).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0600u);
            ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_mode & 07777, c.mode);
            EXPECT_TRUE(fixture::readAll(file).startsWith(c.start));
            // Nothing else is left in the folder.
            QStringList expected{QLatin1String(c.file)};
            if (*linkAt)
                expected << QFileInfo(link).fileName();
            expected.sort();
            EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                             QDir::Name),
                      expected);
        }
    }
}

// A stand-in in the old folder and a same-named copy elsewhere: only the
// first is found and ended; a program that ignores SIGTERM gets SIGKILL.
TEST_F(PlatformTest, ProcessesAreFoundAndEndedByPathOnly)
{
    const QString oldDir = root() + "/old", otherDir = root() + "/other";
    QDir().mkpath(oldDir);
    QDir().mkpath(otherDir);
    ASSERT_TRUE(QFile::copy(ZV_STANDIN_PATH, oldDir + "/DKClient"));
    ASSERT_TRUE(QFile::copy(ZV_STANDIN_PATH, otherDir + "/DKClient"));
    for (const QString& p : {oldDir + "/DKClient", otherDir + "/DKClient"})
        QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess inOld, elsewhere;
    inOld.start(oldDir + "/DKClient", {"--stubborn"});
    elsewhere.start(otherDir + "/DKClient", {"--stay"});
    ASSERT_TRUE(inOld.waitForStarted(5000));
    ASSERT_TRUE(elsewhere.waitForStarted(5000));
    ASSERT_TRUE(fixture::waitFor([&] { return QFileInfo::exists(oldDir + "/standin.marker"); }, 5000));

    const auto found = zvplatform::processesInside({(oldDir + "/").toStdString(), (root() + "/none").toStdString()});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].pid, static_cast<int>(inOld.processId()));
    EXPECT_EQ(found[0].exe, (oldDir + "/DKClient").toStdString());
    // The kernel names the program by its real path; a folder given through
    // a link (a linked home or program folder) still finds it.
    ASSERT_TRUE(QFile::link(oldDir, root() + "/linked"));
    const auto viaLink = zvplatform::processesInside({(root() + "/linked").toStdString()});
    ASSERT_EQ(viaLink.size(), 1u);
    EXPECT_EQ(viaLink[0].pid, found[0].pid);
    EXPECT_EQ(viaLink[0].exe, found[0].exe);

    // A pid whose program is not the expected one is left alone.
    EXPECT_EQ(zvplatform::endProcess(found[0].pid, "/somewhere/else", 100), zvplatform::Status::Ok);
    EXPECT_EQ(inOld.state(), QProcess::Running);

    EXPECT_EQ(zvplatform::endProcess(found[0].pid, found[0].exe, 200), zvplatform::Status::Ok);
    EXPECT_TRUE(inOld.waitForFinished(5000));
    EXPECT_EQ(inOld.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(elsewhere.state(), QProcess::Running);
    elsewhere.kill();
    elsewhere.waitForFinished(5000);
}

// A program of another account is refused, whatever errno an earlier call
// left behind (an ESRCH there once read as "already gone").
TEST_F(PlatformTest, AnotherAccountsProgramIsNotReportedEnded)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to start a program as another account";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(3);
    }
    auto exeOf = [pid] {
        char buf[4096];
        const ssize_t n = ::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), buf, sizeof buf - 1);
        return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    };
    std::string exe;
    ASSERT_TRUE(fixture::waitFor([&] { exe = exeOf(); return exe.find("sleep") != std::string::npos; }, 5000));

    errno = ESRCH;
    EXPECT_EQ(zvplatform::endProcess(pid, exe, 100), zvplatform::Status::Failed);
    EXPECT_EQ(exeOf(), exe);

    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

TEST_F(PlatformTest, DetachedStartUsesTheArgumentVectorAndFolder)
{
    const QString dir = root() + "/app dir";
    QDir().mkpath(dir);
    ASSERT_TRUE(QFile::copy(ZV_STANDIN_PATH, dir + "/prog"));
    QFile::setPermissions(dir + "/prog", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(zvplatform::isExecutableFile((dir + "/prog").toStdString()));
    EXPECT_FALSE(zvplatform::isExecutableFile((dir).toStdString()));

    std::string error;
    ASSERT_EQ(zvplatform::startDetached((dir + "/prog").toStdString(), {"a b", "$(touch x)"}, dir.toStdString(), &error),
              zvplatform::Status::Ok)
        << error;
    ASSERT_TRUE(fixture::waitFor([&] { return QFileInfo::exists(dir + "/standin.marker"); }, 5000));
    EXPECT_EQ(fixture::readAll(dir + "/standin.marker"), (dir + "\na b\n$(touch x)\n").toUtf8());

    EXPECT_EQ(zvplatform::startDetached((dir + "/missing").toStdString(), {}, dir.toStdString(), &error),
              zvplatform::Status::Failed);
    EXPECT_FALSE(error.empty());
}

} // namespace
