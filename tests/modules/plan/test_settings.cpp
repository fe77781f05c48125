// The settings file: the layout shape check against real and hostile
// states, and reading and writing that never crash or lose the old file.
#include <gtest/gtest.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "descriptor_room.h"
#include "plansettings.h"
#include "zvdocktitlebar.h"
#include "zvplanpage.h"

using namespace zvplan;

namespace {

const QStringList kDocks{"dockWidget_totalPlanRate", "dockWidget_planTable", "dockWidget_macPlan",
    "dockWidget_filePlan"};

QByteArray realState()
{
    ZVPlanPage page;
    page.resize(1200, 900);
    return page.saveState(0);
}

// A state that Qt's own reader crashes on: one dock area at a position
// far outside the four areas.
QByteArray badAreaState(qint32 position)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_0);
    s << qint32(0xff) << qint32(0) << quint8(0xfd) << qint32(1) << position << QSize(10, 10) << quint8(0xfc)
      << quint8(1) << qint32(0);
    return out;
}

QByteArray nestedState(int depth)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_0);
    s << qint32(0xff) << qint32(0) << quint8(0xfd) << qint32(1) << qint32(3) << QSize(10, 10);
    for (int i = 0; i < depth; ++i)
        s << quint8(0xfc) << quint8(1) << qint32(1) << quint8(0xfc) << qint32(0) << qint32(10) << qint32(0)
          << qint32(0);
    return out;
}

// The bytes of an INI file holding a colour and a layout, as QSettings
// writes them.
QByteArray iniWithLayout(const QByteArray& layout)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.ini");
    {
        QSettings s(path, QSettings::IniFormat);
        s.setValue("file", "#a0b0c0");
        s.setValue("layout", layout);
    }
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(PlanLayoutShape, RealStatePassesEveryPrefixFails)
{
    const QByteArray state = realState();
    QString fault;
    ASSERT_TRUE(isPlanLayoutShape(state, kDocks, &fault)) << fault.toStdString();
    EXPECT_LT(state.size(), 1024);
    for (int n = 0; n < state.size(); ++n)
        ASSERT_FALSE(isPlanLayoutShape(state.left(n), kDocks)) << n;
    EXPECT_FALSE(isPlanLayoutShape(state + QByteArray(1, '\0'), kDocks, &fault));
    EXPECT_EQ(fault, "trailing bytes");
    EXPECT_FALSE(isPlanLayoutShape(state, {"dockWidget_planTable"}));
}

TEST(PlanLayoutShape, HostileStates)
{
    struct Case {
        const char* name;
        QByteArray state;
    };
    const Case cases[] = {
        {"position 100000000", badAreaState(100000000)},
        {"position -5", badAreaState(-5)},
        {"nested 2 MB", nestedState(2 * 1024 * 1024 / 30)},
        {"nested 5 deep", nestedState(5)},
        {"not a state", QByteArray("hello world")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(isPlanLayoutShape(c.state, kDocks));
    }
    EXPECT_EQ(badAreaState(100000000).size(), 31);
}

TEST(PlanSettingsFile, HostileFilesGiveDefaults)
{
    QTemporaryDir dir;
    const QString path = planSettingsPath(dir.path() + "/");
    struct Case {
        const char* name;
        QByteArray bytes;
        bool folder;
        QString fileColour;
        bool warns;
    };
    QByteArray big(2 * 1024 * 1024, 'a');
    const Case cases[] = {
        {"missing", QByteArray(), false, "#ffffff", false},
        {"not INI", QByteArray("\xff\xfe[[[\x00\x01=\n=garbage\n[", 17), false, "#ffffff", true},
        {"bad colour", "[General]\nfile=#zzzzzz\nmac=#102030\n", false, "#ffffff", true},
        {"2 MB", big, false, "#ffffff", true},
        {"a folder", QByteArray(), true, "#ffffff", true},
        {"good", "[General]\nfile=#a0b0c0\n", false, "#a0b0c0", false},
        {"31-byte layout", iniWithLayout(badAreaState(100000000)), false, "#a0b0c0", true},
        {"nested layout", iniWithLayout(nestedState(1000)), false, "#a0b0c0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        QDir(path).removeRecursively();
        if (c.folder)
            QDir().mkpath(path);
        else if (!c.bytes.isEmpty())
            writeFile(path, c.bytes);
        QString warning;
        const PlanSettings s = readPlanSettings(path, kDocks, &warning);
        EXPECT_EQ(s.colors.value("file").name(), c.fileColour);
        EXPECT_EQ(s.colors.size(), 4);
        EXPECT_TRUE(s.layout.isEmpty());
        EXPECT_EQ(!warning.isEmpty(), c.warns) << warning.toStdString();
        if (c.warns) {
            EXPECT_TRUE(warning.contains(path));
        }
    }
    QDir(path).removeRecursively();

    // The next save replaces an unreadable file.
    writeFile(path, big);
    ASSERT_TRUE(writePlanColors(path, {{"file", QColor(1, 2, 3)}}));
    EXPECT_LT(QFileInfo(path).size(), 1000);
    EXPECT_EQ(readPlanSettings(path, kDocks).colors.value("file"), QColor(1, 2, 3));
}

// Something other than a file where the settings go: reading gives the
// defaults with a warning, and writing is refused at once (a pipe would
// otherwise be read first, and waited on, when the window hides).
TEST(PlanSettingsFile, NoRegularFileIsNeitherReadNorWritten)
{
    QTemporaryDir dir;
    const QString path = planSettingsPath(dir.path() + "/");
    struct Case {
        const char* name;
        std::function<bool()> make;
    };
    const Case cases[] = {
        {"a pipe", [&] { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
        {"a folder", [&] { return QDir().mkpath(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.make());
        QString readWarning;
        EXPECT_EQ(readPlanSettings(path, kDocks, &readWarning).colors.value("file"), QColor(Qt::white));
        EXPECT_TRUE(readWarning.contains(path));
        auto writing = std::async(std::launch::async, [&] {
            QString w1, w2;
            const bool colours = writePlanColors(path, {{"file", QColor(1, 2, 3)}}, &w1);
            const bool layout = writePlanLayout(path, QByteArray("x"), &w2);
            return !colours && !layout && w1.contains(path) && w2.contains(path);
        });
        if (writing.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
            // Lets a writer stuck on the pipe go, so the test ends.
            const int w = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (w >= 0)
                ::close(w);
            ADD_FAILURE() << "still writing after 5 s";
        }
        EXPECT_TRUE(writing.get());
        QFile::remove(path);
        QDir(path).removeRecursively();
    }
}

TEST(PlanSettingsFile, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath("regular");
    writeFile(blocker, "keep me");
    const QString path = planSettingsPath(blocker + "/");
    QString warning;
    EXPECT_FALSE(writePlanLayout(path, QByteArray("x"), &warning));
    EXPECT_TRUE(warning.contains(path));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
}

// A save while the process can open no more files fails with a warning and
// leaves the saved settings as they were: a file that could not be opened
// is not one whose contents were found bad.
TEST(PlanSettingsFile, SaveWithoutFreeDescriptorsKeepsTheSavedSettings)
{
    QTemporaryDir dir;
    const QString path = planSettingsPath(dir.path() + "/");
    const QByteArray saved("[General]\nfile=#a0b0c0\nmac=#102030\n");
    writeFile(path, saved);
    bool colours = true;
    bool layout = true;
    QString colourWarning;
    QString layoutWarning;
    {
        zvtest::DescriptorRoom room(0);
        ASSERT_TRUE(room.set());
        colours = writePlanColors(path, {{"file", QColor(1, 2, 3)}}, &colourWarning);
        layout = writePlanLayout(path, QByteArray("x"), &layoutWarning);
    }
    EXPECT_FALSE(colours);
    EXPECT_FALSE(layout);
    EXPECT_TRUE(colourWarning.contains(path));
    EXPECT_TRUE(layoutWarning.contains(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), saved);
    // No lock or temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
}
