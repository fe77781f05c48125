// Runs on pool threads: plain file work, no QObject shared with the GUI.
#include "zvinstallsteps.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>

#include "zv_platform_desktop.h"
#include "zv_platform_process.h"
#include "zvuninstall.h"

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

// Resources of a static library are registered by hand, outside any namespace.
static void initInstallerData()
{
    Q_INIT_RESOURCE(zvinstallerdata);
}

namespace zvinstall {

namespace {

QString folder(zvplatform::Folder f)
{
    return QString::fromStdString(zvplatform::folderPath(f));
}

QString clean(const QString& path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

bool isProtected(const QString& path)
{
    return zvplatform::isProtectedFolder(clean(path).toStdString());
}

bool renameEntry(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool isRealDir(const QFileInfo& fi)
{
    return fi.isDir() && !fi.isSymLink();
}

// rename(2) replaces a file, a symlink or an empty folder in one step, so the
// old entry is either still there or already replaced. It cannot put a file
// where a folder is or a folder where a file is: then the old entry is moved
// aside first and moved back when the new one cannot go in, so a failure
// never leaves the place empty.
bool replaceEntry(const QString& from, const QString& dest, QString* error)
{
    const QFileInfo di(dest);
    const bool destThere = di.exists() || di.isSymLink();
    if (!destThere || isRealDir(QFileInfo(from)) == isRealDir(di)) {
        if (renameEntry(from, dest))
            return true;
        *error = QStringLiteral("cannot move %1 into place").arg(QFileInfo(from).fileName());
        return false;
    }
    QString aside;
    for (int n = 0; aside.isEmpty() || QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = di.absolutePath() + QStringLiteral("/.%1.zvold-%2").arg(di.fileName(), QString::number(n));
    if (!renameEntry(dest, aside)) {
        *error = QStringLiteral("cannot replace %1").arg(dest);
        return false;
    }
    if (!renameEntry(from, dest)) {
        renameEntry(aside, dest);
        *error = QStringLiteral("cannot move %1 into place").arg(QFileInfo(from).fileName());
        return false;
    }
    if (isRealDir(QFileInfo(aside)))
        QDir(aside).removeRecursively();
    else
        QFile::remove(aside);
    return true;
}

bool moveEntries(const QString& from, const QString& to, QString* error)
{
    const QDir src(from);
    for (const QFileInfo& fi : src.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QString dest = to + QLatin1Char('/') + fi.fileName();
        const QFileInfo di(dest);
        if (fi.isDir() && isRealDir(di)) {
            if (!moveEntries(fi.filePath(), dest, error))
                return false;
            continue;
        }
        if (!replaceEntry(fi.filePath(), dest, error))
            return false;
    }
    return true;
}

} // namespace

QString settingsFilePath()
{
    return folder(zvplatform::Folder::Config) + QStringLiteral("/Zorvan/ZVIoT.ini");
}

QString uninstallFilePath(const QString& entryName)
{
    return folder(zvplatform::Folder::Data) + QStringLiteral("/ZVIoT/uninstall/") + entryName + QStringLiteral(".ini");
}

QString manifestFilePath(const QString& entryName)
{
    return folder(zvplatform::Folder::Data) + QStringLiteral("/ZVIoT/uninstall/") + entryName + QStringLiteral(".files");
}

QString fileMark(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QString();
    QFile f(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f))
        return QString();
    return QStringLiteral("%1\t%2").arg(QString::number(f.size()), QString::fromLatin1(hash.result().toHex()));
}

QString uninstallerFolder(const QString& target)
{
    return clean(target) + QStringLiteral("/uninstall");
}

QString uninstallerProgram(const QString& target)
{
    return uninstallerFolder(target) + QStringLiteral("/zvuninstall");
}

QString packageIconName()
{
    return QStringLiteral("DKManager.png");
}

QStringList languageEnvironment(int languageIndex, const std::function<QString(const char*)>& env)
{
    static const char* const names[] = {"zh_CN", "zh_TW", "en_US"};
    QStringList out{QStringLiteral("LANGUAGE=%1").arg(QLatin1String(names[(languageIndex >= 0 && languageIndex < 3) ? languageIndex : 0]))};
    // Qt reads the messages locale from LC_ALL, LC_MESSAGES or LANG (the
    // first set) and takes LANGUAGE only when that is no C locale. A named
    // locale like zh_CN.UTF-8 is not used instead: a system that lacks it
    // would leave the whole program in the C locale.
    const auto isC = [](const QString& v) { return v.isEmpty() || v == QLatin1String("C") || v == QLatin1String("POSIX"); };
    const QString all = env("LC_ALL");
    if (!all.isEmpty()) {
        if (isC(all))
            out << QStringLiteral("LC_ALL=C.UTF-8");
        return out;
    }
    const QString messages = env("LC_MESSAGES");
    if (isC(messages.isEmpty() ? env("LANG") : messages))
        out << QStringLiteral("LC_MESSAGES=C.UTF-8");
    return out;
}

std::vector<std::string> desktopCommand(const QString& program, int languageIndex)
{
    std::vector<std::string> command{"env"};
    for (const QString& e : languageEnvironment(languageIndex, [](const char*) { return QString(); }))
        command.push_back(e.toStdString());
    command.push_back(clean(program).toStdString());
    return command;
}

QList<SystemLibrary> systemLibraries()
{
    initInstallerData();
    QFile f(QStringLiteral(":/installer/system_libraries.txt"));
    QList<SystemLibrary> out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QList<QByteArray> parts = raw.simplified().split(' ');
        if (parts.size() == 2 && !parts.at(0).startsWith('#'))
            out.append({QString::fromUtf8(parts.at(0)), QString::fromUtf8(parts.at(1))});
    }
    return out;
}

QList<SystemLibrary> missingSystemLibraries(const QList<SystemLibrary>& libraries)
{
    QList<SystemLibrary> missing;
    const QString plugins = QLibraryInfo::location(QLibraryInfo::PluginsPath);
    for (const SystemLibrary& lib : libraries) {
        const bool there = lib.name.contains(QLatin1Char('/'))
            ? QFileInfo(plugins + QLatin1Char('/') + lib.name).isFile()
            : zvplatform::libraryAvailable(QFile::encodeName(lib.name).toStdString());
        if (!there)
            missing << lib;
    }
    return missing;
}

QString defaultInstallFolder(const QString& product)
{
    const QString base = folder(zvplatform::Folder::ProgramFiles);
    if (base.isEmpty())
        return QString();
    return QDir::toNativeSeparators(QStringLiteral("%1/%2/%3").arg(base, QStringLiteral("ZVIoT"), product));
}

QString menuFolder()
{
    return folder(zvplatform::Folder::Applications) + QStringLiteral("/ZVIoT");
}

QString desktopFolder()
{
    return folder(zvplatform::Folder::Desktop);
}

QString targetProblem(const QString& target)
{
    const QString t = QDir::fromNativeSeparators(target.trimmed());
    if (t.isEmpty())
        return QStringLiteral("empty");
    if (!QDir::isAbsolutePath(t))
        return QStringLiteral("not absolute");
    for (const QChar c : t)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("control character");
    if (isProtected(t))
        return QStringLiteral("protected folder");
    const QFileInfo fi(t);
    if (fi.exists() && !fi.isDir())
        return QStringLiteral("not a folder");
    return QString();
}

bool isRecognisedOldInstall(const QString& folderPath, const QString& installApp, Kind kind)
{
    const QString f = clean(folderPath);
    if (f.isEmpty() || !QDir::isAbsolutePath(f) || isProtected(f))
        return false;
    const QFileInfo fi(f);
    if (!fi.isDir() || fi.isSymLink())
        return false;
    const QString app = clean(installApp);
    if (!app.isEmpty() && QFileInfo(app).absolutePath() == f && QFileInfo(app).isFile())
        return true;
    for (const QString& name : knownProgramBases(kind))
        if (QFileInfo(f + QLatin1Char('/') + executableName(name)).isFile())
            return true;
    return false;
}

QString removeOldInstall(const QString& folderPath)
{
    const QString f = clean(folderPath);
    if (!QFileInfo(f).isDir())
        return QString();
    const QStringList legacy = legacyProgramBases();
    for (const QFileInfo& fi : QDir(f).entryInfoList(QDir::Files)) {
        for (const QString& base : legacy) {
            if (fi.fileName() != executableName(base))
                continue;
            QFile::remove(desktopFolder() + QLatin1Char('/') + base + QStringLiteral(".desktop"));
            QFile::remove(menuFolder() + QLatin1Char('/') + base + QStringLiteral(".desktop"));
        }
    }
    if (!QDir(f).removeRecursively())
        return QStringLiteral("cannot remove the old installation %1").arg(QDir::toNativeSeparators(f));
    const QDir menu(menuFolder());
    if (menu.exists() && menu.isEmpty())
        menu.rmdir(menu.absolutePath());
    return QString();
}

QString makeStagingFolder(const QString& target, QStringList* createdParents, QString* error)
{
    const QString t = clean(target);
    const QFileInfo fi(t);
    QString parent = fi.absolutePath();
    QStringList missing;
    for (QString p = parent; !QFileInfo::exists(p) && p != QLatin1String("/"); p = QFileInfo(p).absolutePath())
        missing.prepend(p);
    for (const QString& p : missing) {
        if (!QDir().mkdir(p)) {
            *error = QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(p));
            discardStaging(QString(), *createdParents);
            return QString();
        }
        createdParents->append(p);
    }
    QTemporaryDir staging(parent + QLatin1String("/.") + fi.fileName() + QStringLiteral(".zvinstall-XXXXXX"));
    if (!staging.isValid()) {
        *error = QStringLiteral("cannot write in the folder %1").arg(QDir::toNativeSeparators(parent));
        discardStaging(QString(), *createdParents);
        createdParents->clear();
        return QString();
    }
    staging.setAutoRemove(false);
    // The temporary folder is private, but it becomes the installed folder:
    // give it the mode a plain new folder gets here (the umask decides),
    // read from one made inside it.
    const QByteArray path = QFile::encodeName(staging.path());
    const QByteArray probe = path + "/.mode";
    struct stat st;
    if (::mkdir(probe.constData(), 0777) == 0) {
        if (::stat(probe.constData(), &st) == 0)
            ::chmod(path.constData(), st.st_mode & 07777);
        ::rmdir(probe.constData());
    }
    return staging.path();
}

void discardStaging(const QString& staging, const QStringList& createdParents)
{
    if (!staging.isEmpty())
        QDir(staging).removeRecursively();
    for (int i = createdParents.size() - 1; i >= 0; --i) {
        const QDir d(createdParents.at(i));
        if (d.exists() && d.isEmpty())
            QDir().rmdir(createdParents.at(i));
    }
}

QString moveIntoPlace(const QString& staging, const QString& target)
{
    const QString t = clean(target);
    const QFileInfo fi(t);
    // rename(2) puts a folder over an empty one in one step; removing the
    // empty target first would lose it when the rename then fails.
    if (!fi.exists() || (isRealDir(fi) && QDir(t).isEmpty())) {
        // An empty folder the user made keeps its mode.
        struct stat st;
        if (fi.exists() && ::stat(QFile::encodeName(t).constData(), &st) == 0)
            ::chmod(QFile::encodeName(staging).constData(), st.st_mode & 07777);
        if (renameEntry(staging, t))
            return QString();
        QDir().mkpath(t);
    }
    QString error;
    if (!moveEntries(staging, t, &error))
        return error;
    QDir(staging).removeRecursively();
    return QString();
}

namespace {

// Leaves the installer in the folder as its uninstaller, with its
// translations. Returns the manifest lines it added.
QStringList placeUninstaller(const FinishInput& in, const QString& target, QStringList* failures)
{
    if (in.uninstallerSource.isEmpty())
        return {};
    const QString dir = uninstallerFolder(target);
    const QString program = uninstallerProgram(target);
    QStringList added{QStringLiteral("uninstall/")};
    QDir().mkpath(dir);
    QFile::remove(program);
    if (!QFile::copy(in.uninstallerSource, program)
        || !QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                               | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther)) {
        *failures << QCoreApplication::translate("ZVInstallSteps", "无法放置卸载程序 %1。").arg(QDir::toNativeSeparators(program));
        return added;
    }
    added << QStringLiteral("uninstall/zvuninstall");
    for (int i = 0; i < 3 && !in.translationsFolder.isEmpty(); ++i) {
        const QString name = languageCode(i) + QStringLiteral(".qm");
        const QString to = dir + QLatin1Char('/') + name;
        QFile::remove(to);
        if (QFile::copy(in.translationsFolder + QLatin1Char('/') + name, to))
            added << QStringLiteral("uninstall/") + name;
    }
    return added;
}

// An earlier install of the kind that the new one replaces: its desktop
// entries and uninstall entry carry its language's names, which differ from
// the new ones after a change of language. Once its program is gone they
// would start nothing, so they go.
void dropStaleRegistration(Kind kind)
{
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    settings.beginGroup(kindText(kind));
    InstallRecord old;
    old.location = clean(settings.value(QStringLiteral("installPath")).toString());
    old.program = clean(settings.value(QStringLiteral("installApp")).toString());
    old.displayName = settings.value(QStringLiteral("linkText")).toString();
    if (old.displayName.isEmpty() || old.program.isEmpty() || QFileInfo::exists(old.program))
        return;
    for (const InstallRecord& r : installRecords())
        if (r.location == old.location && r.displayName == old.displayName)
            old.entryName = r.entryName;
    QStringList kept;
    removeRegistration(old, &kept);
}

// A step that failed with the system's own words for why: the line for the
// window is in the installer's language, the system's words go to the log.
void failWith(FinishReport* report, const QString& line, const std::string& detail)
{
    report->failures << line;
    if (!detail.empty())
        report->notes << QString::fromStdString(detail);
}

void notWritten(FinishReport* report, const QString& file, const std::string& detail)
{
    failWith(report, QCoreApplication::translate("ZVInstallSteps", "无法写入 %1。").arg(QDir::toNativeSeparators(file)), detail);
}

} // namespace

// The failure lines are for the window, in the installer's language: its
// translator is installed before an install starts, and translate() may be
// called from this pool thread.
FinishReport finishSteps(const FinishInput& in)
{
    FinishReport report;
    const QString target = clean(in.target);
    const QString source = target + QLatin1Char('/') + executableName(packageProgramBase(in.kind));
    const QString program = target + QLatin1Char('/') + executableName(installedProgramBase(in.languageIndex, in.kind));
    report.program = QDir::toNativeSeparators(program);
    const QString appName = applicationName(in.languageIndex, in.kind);

    if (source != program) {
        // rename(2) replaces an older program in one step, so a failed rename
        // leaves it in place; only a folder in the way is refused.
        if (isRealDir(QFileInfo(program)))
            report.failures << QCoreApplication::translate("ZVInstallSteps", "无法替换 %1：那里有一个文件夹。").arg(report.program);
        else if (!renameEntry(source, program))
            report.failures << QCoreApplication::translate("ZVInstallSteps", "无法将 %1 改名为 %2。").arg(QDir::toNativeSeparators(source), report.program);
    }
    QStringList manifest;
    const QString packaged = executableName(packageProgramBase(in.kind));
    for (const QString& e : in.entries)
        manifest << (e == packaged ? executableName(installedProgramBase(in.languageIndex, in.kind)) : e);
    manifest << placeUninstaller(in, target, &report.failures);
    for (QString& line : manifest) {
        const QString mark = line.endsWith(QLatin1Char('/')) ? QString() : fileMark(target + QLatin1Char('/') + line);
        if (!mark.isEmpty())
            line += QLatin1Char('\t') + mark;
    }
    if (in.madeParents > 0)
        manifest << QStringLiteral("..\t%1").arg(in.madeParents);

    dropStaleRegistration(in.kind);
    {
        QSettings kindSettings(settingsFilePath(), QSettings::IniFormat);
        kindSettings.setIniCodec("UTF-8");
        kindSettings.beginGroup(kindText(in.kind));
        kindSettings.setValue(QStringLiteral("installPath"), QDir::toNativeSeparators(target));
        kindSettings.setValue(QStringLiteral("installApp"), report.program);
        kindSettings.setValue(QStringLiteral("linkText"), appName);
        kindSettings.endGroup();
        kindSettings.sync();
        if (kindSettings.status() != QSettings::NoError)
            report.failures << QCoreApplication::translate("ZVInstallSteps", "无法在 %1 中记录安装。").arg(settingsFilePath());
    }

    // The command is one line as a launcher reads it: the program quoted
    // when its path needs it, then the mode.
    const std::string uninstallCommand =
        zvplatform::desktopExecArgument(uninstallerProgram(target).toStdString()) + " --uninstall";
    const std::vector<std::pair<std::string, std::string>> uninstall = {
        {"DisplayIcon", report.program.toStdString()},
        {"DisplayName", appName.toStdString()},
        {"InstallDateTime", QLocale::c().toString(in.now, QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()},
        {"DisplayVersion", in.version.toStdString()},
        {"EstimatedSize", QString::number(double(in.estimatedSize), 'g', 17).toStdString()},
        {"UninstallString", uninstallCommand},
        {"InstallLocation", QDir::toNativeSeparators(target).toStdString()},
        {"Publisher", in.publisher.toStdString()},
    };
    std::string error;
    const QString entryName = uninstallEntryName(in.languageIndex, in.kind);
    const QString uninstallFile = uninstallFilePath(entryName);
    if (zvplatform::writeIniFile(uninstallFile.toStdString(), "General", uninstall, &error) != zvplatform::Status::Ok)
        notWritten(&report, uninstallFile, error);
    QFile list(manifestFilePath(entryName));
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || list.write(manifest.join(QLatin1Char('\n')).toUtf8() + '\n') < 0 || !list.flush())
        notWritten(&report, list.fileName(), list.errorString().toStdString());
    list.close();

    // Started in the home folder: a file saved at the place a dialog first
    // offers must not land in the install folder, which the next install
    // or an uninstall removes.
    const QString home = folder(zvplatform::Folder::Home);
    const QString icon = target + QLatin1Char('/') + packageIconName();
    const zvplatform::DesktopEntry entry{appName.toStdString(), desktopCommand(program, in.languageIndex), home.toStdString(),
                                         QFileInfo(icon).isFile() ? icon.toStdString() : std::string()};
    for (const QString& dir : {menuFolder(), desktopFolder()}) {
        const QString file = dir + QLatin1Char('/') + appName + QStringLiteral(".desktop");
        if (zvplatform::writeDesktopEntry(file.toStdString(), entry, &error) != zvplatform::Status::Ok)
            notWritten(&report, file, error);
    }

    if (zvplatform::addFirewallRule(program.toStdString()) == zvplatform::Status::Unsupported)
        report.notes << QStringLiteral("firewall rule for %1: unsupported on this system, nothing changed").arg(report.program);

    const QList<SystemLibrary> missing = missingSystemLibraries(in.systemLibraries);
    QStringList packages;
    for (const SystemLibrary& lib : missing) {
        report.failures << QCoreApplication::translate("ZVInstallSteps", "缺少系统库 %1（由 Debian 软件包 %2 提供）。").arg(lib.name, lib.package);
        if (!packages.contains(lib.package))
            packages << lib.package;
    }
    // How to get them: one command for all, as the administrator types it.
    if (!packages.isEmpty())
        report.failures << QCoreApplication::translate("ZVInstallSteps", "安装这些软件包后即可使用本程序：sudo apt-get install %1").arg(packages.join(QLatin1Char(' ')));
    if (!in.startProgram)
        return report;
    if (!missing.isEmpty()) {
        report.failures << QCoreApplication::translate("ZVInstallSteps", "%1 没有启动：它需要上面的系统库。").arg(report.program);
        return report;
    }
    if (!zvplatform::isExecutableFile(program.toStdString())) {
        report.failures << QCoreApplication::translate("ZVInstallSteps", "%1 不存在或不可执行。").arg(report.program);
        return report;
    }
    std::vector<std::string> env;
    for (const QString& e : languageEnvironment(in.languageIndex, [](const char* name) { return qEnvironmentVariable(name); }))
        env.push_back(e.toStdString());
    if (zvplatform::startDetached(program.toStdString(), {}, home.toStdString(), &error, env) == zvplatform::Status::Ok)
        report.started = true;
    else
        failWith(&report, QCoreApplication::translate("ZVInstallSteps", "无法启动 %1。").arg(report.program), error);
    return report;
}

} // namespace zvinstall
