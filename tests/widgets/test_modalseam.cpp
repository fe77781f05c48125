// Where the real file choosers start: never in the working folder, which is
// the program's own folder when a launcher starts it there.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

#include "dkmodalseam.h"

TEST(ModalSeam, ChooserStartsInDocumentsUnlessGivenAnAbsolutePath)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    // Qt looks up the Documents folder in user-dirs.dirs under this folder, so the settings of
    // whoever runs the test can't redirect it.
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    const QString docs = home.path() + "/Documents";
    const struct {
        const char* dir;
        QString expected;
    } withoutDocuments[] = {
        {"", home.path()},
        {"log.xlsx", home.path() + "/log.xlsx"},
    };
    // Runs before Documents is created: with that folder absent the start falls back to the home
    // folder, and a bare file name is joined to it.
    for (const auto& c : withoutDocuments)
        EXPECT_EQ(DKModalSeam::dialogStart(QString::fromUtf8(c.dir)), c.expected) << c.dir;
    ASSERT_TRUE(QDir().mkpath(docs));
    const struct {
        const char* dir;
        QString expected;
    } cases[] = {
        {"", docs},
        {"操作员列表", docs + QString::fromUtf8("/操作员列表")},
        {"sub/log.xlsx", docs + "/sub/log.xlsx"},
        {"/srv/exports/log.xlsx", "/srv/exports/log.xlsx"},
        {"/srv/exports/", "/srv/exports/"},
    };
    // With Documents present, relative names go under it, even through a subfolder that doesn't
    // exist, while absolute paths come back unchanged, trailing slash included.
    for (const auto& c : cases)
        EXPECT_EQ(DKModalSeam::dialogStart(QString::fromUtf8(c.dir)), c.expected) << c.dir;
    qputenv("HOME", oldHome);
    // A null value means the variable was unset, which differs from set but empty, so it is
    // removed again for the tests that follow in this process.
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}
