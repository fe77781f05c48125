// The resolver and the runtime under a program that loads them with dlopen
// (a plug-in host) rather than at start, three times in one process, and
// leave no thread behind.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

TEST(ResolverLoadingTest, PluginLoadsRunsAndUnloadsThreeTimes)
{
    QProcess host;
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start(QStringLiteral(RESOLVER_LOADER_HOST), {QStringLiteral(RESOLVER_LOADER_PLUGIN)});
    ASSERT_TRUE(host.waitForFinished(60000)) << "the host did not end";
    const QString out = QString::fromLocal8Bit(host.readAll());
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(host.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("round 1: 2 logins, 1 threads\nround 2: 2 logins, 1 threads\n"
                                             "round 3: 2 logins, 1 threads\n")))
        << out.toStdString();
}
