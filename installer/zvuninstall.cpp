// Runs on the GUI thread (the uninstaller has no window of its own besides
// its questions); the removal itself is plain file work.
#include "zvuninstall.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTranslator>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include "zv_platform_desktop.h"
#include "zv_platform_process.h"
#include "zvarchive.h"
#include "zvinstallerseams.h"
#include "zvinstallnames.h"
#include "zvinstallsteps.h"

namespace zvinstall {

namespace {

// A desktop entry or manifest far larger than this is not ours.
constexpr qint64 kMaxSmallFile = 4 * 1024 * 1024;

QString cleanedPath(const QString& path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

bool lstatOf(const QString& path, struct stat* st)
{
    return ::lstat(QFile::encodeName(path).constData(), st) == 0;
}

bool exists(const QString& path)
{
    struct stat st;
    return lstatOf(path, &st);
}

bool isRealFolder(const QString& path)
{
    struct stat st;
    return lstatOf(path, &st) && S_ISDIR(st.st_mode);
}

// True when every folder between `root` and the entry `rel` is a real
// folder: a folder replaced by a link would lead the removal elsewhere.
bool parentsAreRealFolders(const QString& root, const QString& rel)
{
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString at = root;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        at += QLatin1Char('/') + parts.at(i);
        if (!isRealFolder(at))
            return false;
    }
    return true;
}

void readManifest(const QString& file, InstallRecord* record)
{
    QFile f(file);
    if (f.size() > kMaxSmallFile || !f.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 2 && fields.at(0) == "..") {
            // Only ever folders above this one, and only when empty: a
            // small bound keeps a damaged line from reaching far.
            record->madeParents = qBound(0, fields.at(1).toInt(), 16);
            continue;
        }
        zvarchive::Entry e;
        e.name = QString::fromUtf8(fields.at(0));
        e.isDir = e.name.endsWith(QLatin1Char('/'));
        // Only paths that stay inside the folder, as for a package entry.
        if (fields.at(0).isEmpty() || !zvarchive::entryProblem(e).isEmpty())
            continue;
        record->entries << e.name;
        if (fields.size() == 3)
            record->marks.insert(e.name, QString::fromUtf8(fields.at(1) + '\t' + fields.at(2)));
    }
}

// Whether the desktop entry `file` still starts `program`.
bool startsProgram(const QString& file, const QString& program)
{
    QFile f(file);
    struct stat st;
    if (!lstatOf(file, &st) || !S_ISREG(st.st_mode) || st.st_size > kMaxSmallFile || !f.open(QIODevice::ReadOnly))
        return false;
    // The program alone (an older install wrote that) or through env in one
    // of the languages.
    QList<QByteArray> ours{QByteArray::fromStdString(zvplatform::desktopExecLine({program.toStdString()}))};
    for (int language = 0; language < 3; ++language)
        ours << QByteArray::fromStdString(zvplatform::desktopExecLine(desktopCommand(program, language)));
    const QList<QByteArray> lines = f.readAll().split('\n');
    return std::any_of(ours.begin(), ours.end(), [&](const QByteArray& line) { return lines.contains(line); });
}

// Files left below `folder` (links and files; folders only when empty), as
// full paths, sorted.
QStringList leftBelow(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo fi = it.fileInfo();
        if (!fi.isDir() || fi.isSymLink() || QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            out << QDir::toNativeSeparators(path);
    }
    out.sort();
    return out;
}

int languageOf(const QString& displayName)
{
    for (int i = 0; i < 3; ++i)
        for (Kind k : {Kind::Client, Kind::Server})
            if (applicationName(i, k) == displayName)
                return i;
    return 0;
}

} // namespace

QList<InstallRecord> installRecords()
{
    QList<InstallRecord> records;
    const QDir dir(QFileInfo(uninstallFilePath(QStringLiteral("x"))).absolutePath());
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name)) {
        if (fi.size() > kMaxSmallFile)
            continue;
        QSettings s(fi.absoluteFilePath(), QSettings::IniFormat);
        s.setIniCodec("UTF-8");
        InstallRecord r;
        r.entryName = fi.completeBaseName();
        r.location = cleanedPath(s.value(QStringLiteral("InstallLocation")).toString());
        r.program = cleanedPath(s.value(QStringLiteral("DisplayIcon")).toString());
        r.displayName = s.value(QStringLiteral("DisplayName")).toString();
        if (r.location.isEmpty() || !QDir::isAbsolutePath(r.location))
            continue;
        readManifest(manifestFilePath(r.entryName), &r);
        records << r;
    }
    return records;
}

bool findRecord(const QString& folder, InstallRecord* out)
{
    const QString f = cleanedPath(folder);
    // The uninstaller knows its folder with every link resolved (the
    // kernel names its program so); the record has it as the user chose it.
    const QString real = QFileInfo(f).canonicalFilePath();
    for (const InstallRecord& r : installRecords()) {
        if (r.location == f || (!real.isEmpty() && QFileInfo(r.location).canonicalFilePath() == real)) {
            *out = r;
            return true;
        }
    }
    return false;
}

void removeRegistration(const InstallRecord& record, QStringList* left)
{
    if (!record.displayName.isEmpty()) {
        for (const QString& dir : {menuFolder(), desktopFolder()}) {
            const QString file = dir + QLatin1Char('/') + record.displayName + QStringLiteral(".desktop");
            if (!exists(file))
                continue;
            if (!startsProgram(file, record.program) || !QFile::remove(file))
                *left << QDir::toNativeSeparators(file);
        }
    }
    const QDir menu(menuFolder());
    if (menu.exists() && menu.isEmpty())
        menu.rmdir(menu.absolutePath());

    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    for (Kind k : {Kind::Client, Kind::Server}) {
        const QString group = kindText(k);
        if (cleanedPath(settings.value(group + QStringLiteral("/installPath")).toString()) == record.location)
            settings.remove(group);
    }
    settings.sync();
    // The file (and its folder) came with the first install: once nothing
    // is recorded in it, it goes too.
    if (settings.allKeys().isEmpty()) {
        QFile::remove(settingsFilePath());
        QDir().rmdir(QFileInfo(settingsFilePath()).absolutePath());
    }

    if (!record.entryName.isEmpty()) {
        for (const QString& file : {uninstallFilePath(record.entryName), manifestFilePath(record.entryName)})
            if (exists(file) && !QFile::remove(file))
                *left << QDir::toNativeSeparators(file);
    }
    // The folder of the uninstall entries and the one above it came with
    // the first install; once empty they go.
    const QString entries = QFileInfo(uninstallFilePath(QStringLiteral("x"))).absolutePath();
    if (QDir().rmdir(entries))
        QDir().rmdir(QFileInfo(entries).absolutePath());
}

QStringList uninstall(const InstallRecord& record)
{
    QStringList left;
    const QString root = record.location;
    // An install never goes into a standard folder (the home folder, "/"):
    // an entry that names one was not written by it, and nothing is
    // removed there.
    if (zvplatform::isProtectedFolder(root.toStdString())) {
        left << QDir::toNativeSeparators(root);
        removeRegistration(record, &left);
        return left;
    }
    QStringList folders;
    for (const QString& rel : record.entries) {
        if (rel.endsWith(QLatin1Char('/'))) {
            folders << rel;
            continue;
        }
        const QString path = root + QLatin1Char('/') + rel;
        struct stat st;
        if (!parentsAreRealFolders(root, rel) || !lstatOf(path, &st))
            continue; // gone already, or behind a link: not ours to follow
        if (S_ISDIR(st.st_mode))
            continue; // the user put a folder there; reported below
        // A file the user changed after the install is theirs now.
        if (S_ISREG(st.st_mode) && record.marks.contains(rel) && fileMark(path) != record.marks.value(rel)) {
            left << QDir::toNativeSeparators(path);
            continue;
        }
        if (::unlink(QFile::encodeName(path).constData()) != 0)
            left << QDir::toNativeSeparators(path);
    }
    // Deepest first, so a folder is empty when its turn comes.
    std::sort(folders.begin(), folders.end(),
              [](const QString& a, const QString& b) { return a.count(QLatin1Char('/')) > b.count(QLatin1Char('/')); });
    for (const QString& rel : folders)
        if (parentsAreRealFolders(root, rel.chopped(1)))
            ::rmdir(QFile::encodeName(root + QLatin1Char('/') + rel).constData());
    if (isRealFolder(root)) {
        if (::rmdir(QFile::encodeName(root).constData()) != 0) {
            for (const QString& path : leftBelow(root))
                if (!left.contains(path))
                    left << path;
        } else {
            // The folders the install made above its folder, and the
            // "ZVIoT" folder above the default install folder, once empty.
            QString parent = QFileInfo(root).absolutePath();
            for (int made = 0; made < record.madeParents || QFileInfo(parent).fileName() == QLatin1String("ZVIoT");
                 ++made) {
                if (zvplatform::isProtectedFolder(parent.toStdString()) || ::rmdir(QFile::encodeName(parent).constData()) != 0)
                    break;
                parent = QFileInfo(parent).absolutePath();
            }
        }
    }
    removeRegistration(record, &left);
    return left;
}

bool isUninstallRequest(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("--uninstall"))
        || (!arguments.isEmpty() && QFileInfo(arguments.first()).fileName() == QFileInfo(uninstallerProgram(QStringLiteral("/"))).fileName());
}

int runUninstall(const QString& uninstallerFolder)
{
    const QString folder = QFileInfo(cleanedPath(uninstallerFolder)).absolutePath();
    InstallRecord record;
    const bool found = findRecord(folder, &record);
    auto* translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("%1/%2.qm").arg(uninstallerFolder, languageCode(languageOf(record.displayName)))))
        QCoreApplication::installTranslator(translator);
    if (!found) {
        showMessage(nullptr, QCoreApplication::translate("ZVUninstall", "卸载"), QCoreApplication::translate("ZVUninstall", "没有找到 %1 的安装记录，无法卸载。").arg(QDir::toNativeSeparators(folder)));
        return 1;
    }
    const QString name = record.displayName.isEmpty() ? record.entryName : record.displayName;
    if (!messageBoxAndResult(nullptr, QCoreApplication::translate("ZVUninstall", "卸载"),
                             QCoreApplication::translate("ZVUninstall", "确定要卸载 %1 吗？\n将删除 %2 中安装的文件，以及桌面和应用程序菜单中的快捷方式。")
                                 .arg(name, QDir::toNativeSeparators(record.location)),
                             QCoreApplication::translate("ZVUninstall", "卸载"), QCoreApplication::translate("ZVUninstall", "取消")))
        return 0;

    // Running copies end first, as an install ends them: the question names
    // each by its path and pid.
    const std::vector<zvplatform::ProcessInfo> running = zvplatform::processesInside({record.location.toStdString()});
    if (!running.empty()) {
        QStringList names;
        for (const auto& p : running)
            names << QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(QString::fromStdString(p.exe)), QString::number(p.pid));
        const QString list = names.join(QStringLiteral(", "));
        if (!messageBoxAndResult(nullptr, QCoreApplication::translate("ZVUninstall", "卸载"), QCoreApplication::translate("ZVUninstall", "检测到 %1 正在运行，是否关闭 %1 并继续卸载").arg(list), QCoreApplication::translate("ZVUninstall", "确定"),
                                 QCoreApplication::translate("ZVUninstall", "取消")))
            return 0;
        QStringList survivors;
        for (const auto& p : running)
            if (zvplatform::endProcess(p.pid, p.exe, 3000) != zvplatform::Status::Ok)
                survivors << QDir::toNativeSeparators(QString::fromStdString(p.exe));
        if (!survivors.isEmpty()) {
            showMessage(nullptr, QCoreApplication::translate("ZVUninstall", "卸载"), QCoreApplication::translate("ZVUninstall", "无法关闭 %1，卸载已取消。").arg(survivors.join(QStringLiteral(", "))));
            return 1;
        }
    }

    const QStringList left = uninstall(record);
    if (left.isEmpty()) {
        showMessage(nullptr, QCoreApplication::translate("ZVUninstall", "卸载"), QCoreApplication::translate("ZVUninstall", "%1 已卸载。").arg(name));
        return 0;
    }
    // A long list is cut: the box must stay readable.
    QStringList shown = left.mid(0, 20);
    if (left.size() > shown.size())
        shown << QCoreApplication::translate("ZVUninstall", "……（另有 %1 项）").arg(left.size() - shown.size());
    showMessage(nullptr, QCoreApplication::translate("ZVUninstall", "卸载"),
                QCoreApplication::translate("ZVUninstall", "%1 已卸载。以下内容不是安装时添加的、安装后被修改过或无法删除，已保留：\n%2").arg(name, shown.join(QLatin1Char('\n'))));
    return 0;
}

} // namespace zvinstall
