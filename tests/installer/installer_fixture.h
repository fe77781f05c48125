// Scratch folders for installer tests: a private home (HOME and the XDG
// folders point into it while a test runs) and builders for installer
// folders, packages and hand-made archives.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <map>

class ScratchHome : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString home() const { return m_dir.path() + QStringLiteral("/home"); }
    QString root() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    std::map<std::string, std::string> m_saved;
};

namespace fixture {

// The files every installer folder carries, relative path -> content (for
// folders: "" and a name ending in "/").
struct Layout {
    std::map<QString, QByteArray> files;
    QStringList emptyFolders;
};
Layout standardLayout();

// Makes "<parent>/<name>" (e.g. "ZorvanLanClientV2.2.1227") with the
// standard layout, a stand-in program under the package name of its kind,
// "langrc", a top-level "chs.qm" and a "script.zip". Returns its path.
QString makeInstallerFolder(const QString& parent, const QString& name);

// Writes a zip with the given entries; `mode` is the unix mode for the high
// half of the external attributes (0 for none); `method` is the zip method
// (-1: stored for a folder, deflated for a file).
struct RawEntry {
    QString name;
    QByteArray data;
    quint32 mode = 0100644;
    int method = -1;
};
bool writeZip(const QString& path, const QList<RawEntry>& entries);

QByteArray readAll(const QString& path);
bool writeFile(const QString& path, const QByteArray& data);
// Every file and folder below `dir` as relative paths (folders end in "/"), sorted.
QStringList tree(const QString& dir);
// Waits (event loop running) until `done` or `ms` pass.
bool waitFor(const std::function<bool()>& done, int ms);

} // namespace fixture
