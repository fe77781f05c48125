// The plan demo program ended by the desktop: a logout, shutdown, closed
// terminal or Ctrl+C ends it as closing its window does, so the page's
// layout is written to the settings file in the current directory.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <csignal>

#include <sys/types.h>

#include "desktop_started_process.h"

TEST(PlanDemoProgram, ARequestToEndWritesThePageLayoutAsClosingTheWindowDoes)
{
    // Which request it is makes no difference past the platform layer; the
    // one a logout sends.
    {
        const int sig = SIGTERM;
        QTemporaryDir cwd;
        ASSERT_TRUE(cwd.isValid());
        zvtest::DesktopStartedProcess demo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZV_PLAN_PASSWORD"), QStringLiteral("Adm1n-peer"));
        env.insert(QStringLiteral("HOME"), cwd.path());
        demo.setProcessEnvironment(env);
        demo.setWorkingDirectory(cwd.path());
        demo.setProcessChannelMode(QProcess::SeparateChannels);
        // The first screenshot is taken with the page on screen: the
        // request comes while the page shows.
        demo.start(QStringLiteral(ZV_PLANDEMO_PATH), {QStringLiteral("--shots"), cwd.path()});
        ASSERT_TRUE(demo.waitForStarted(5000));
        QByteArray out;
        while (!out.contains("plan_pie.png") && demo.waitForReadyRead(15000))
            out += demo.readAllStandardOutput();
        ASSERT_TRUE(out.contains("plan_pie.png")) << out.toStdString();
        ::kill(pid_t(demo.processId()), sig);
        const bool ended = demo.waitForFinished(10000);
        if (!ended)
            demo.kill();
        ASSERT_TRUE(ended);
        EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(demo.exitCode(), 128 + sig);
        const QString ini = QDir(cwd.path()).filePath(QStringLiteral("planpagebgcolor.ini"));
        ASSERT_TRUE(QFile::exists(ini));
        EXPECT_FALSE(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("layout")).toByteArray().isEmpty());
    }
}

// Without --lang the demo speaks the user's language, as DKManager does.
TEST(PlanDemoProgram, FollowsTheLocaleAsTheClientDoes)
{
    const struct {
        const char* lang;
        QByteArray title;
    } cases[] = {
        {"en_US.UTF-8", "Machine plans"},
        {"zh_TW.UTF-8", "設備計劃"},
        {"zh_CN.UTF-8", "设备计划"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        QTemporaryDir cwd;
        ASSERT_TRUE(cwd.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LANG"), QString::fromLatin1(c.lang));
        env.insert(QStringLiteral("ZV_PLAN_PASSWORD"), QStringLiteral("Adm1n-peer"));
        env.insert(QStringLiteral("HOME"), cwd.path());
        QProcess demo;
        demo.setProcessEnvironment(env);
        demo.setWorkingDirectory(cwd.path());
        demo.start(QStringLiteral(ZV_PLANDEMO_PATH), QStringList());
        ASSERT_TRUE(demo.waitForStarted(5000));
        const QByteArray said = "plandemo: showing ";
        QByteArray out;
        const auto lineAt = [&] {
            const int at = out.indexOf(said);
            return at >= 0 && out.indexOf('\n', at) > at ? at : -1;
        };
        while (lineAt() < 0 && demo.waitForReadyRead(20000))
            out += demo.readAllStandardOutput();
        demo.kill();
        demo.waitForFinished(5000);
        const int at = lineAt();
        ASSERT_GE(at, 0) << out.toStdString();
        EXPECT_EQ(out.mid(at + said.size()).split('\n').first(), c.title) << out.toStdString();
    }
}
