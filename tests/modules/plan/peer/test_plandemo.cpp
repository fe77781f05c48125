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
