// Runs on pool threads: plain file work, no QObject shared with the GUI.
#include "zvinstallsteps.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>

#include "zv_platform_desktop.h"
#include "zv_platform_process.h"

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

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
            report.failures << QStringLiteral("cannot replace %1").arg(report.program);
        else if (!renameEntry(source, program))
            report.failures << QStringLiteral("cannot rename %1 to %2").arg(QDir::toNativeSeparators(source), report.program);
    }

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
            report.failures << QStringLiteral("cannot record the installation in %1").arg(settingsFilePath());
    }

    const std::vector<std::pair<std::string, std::string>> uninstall = {
        {"DisplayIcon", report.program.toStdString()},
        {"DisplayName", appName.toStdString()},
        {"InstallDateTime", QLocale::c().toString(in.now, QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()},
        {"DisplayVersion", in.version.toStdString()},
        {"EstimatedSize", QString::number(double(in.estimatedSize), 'g', 17).toStdString()},
        {"UninstallString", QDir::toNativeSeparators(target + QStringLiteral("/unins000.exe")).toStdString()},
        {"InstallLocation", QDir::toNativeSeparators(target).toStdString()},
        {"Publisher", in.publisher.toStdString()},
    };
    std::string error;
    const QString uninstallFile = uninstallFilePath(uninstallEntryName(in.languageIndex, in.kind));
    if (zvplatform::writeIniFile(uninstallFile.toStdString(), "General", uninstall, &error) != zvplatform::Status::Ok)
        report.failures << QString::fromStdString(error);

    const zvplatform::DesktopEntry entry{appName.toStdString(), {program.toStdString()}, target.toStdString(), {}};
    for (const QString& dir : {menuFolder(), desktopFolder()}) {
        const QString file = dir + QLatin1Char('/') + appName + QStringLiteral(".desktop");
        if (zvplatform::writeDesktopEntry(file.toStdString(), entry, &error) != zvplatform::Status::Ok)
            report.failures << QString::fromStdString(error);
    }

    if (zvplatform::addFirewallRule(program.toStdString()) == zvplatform::Status::Unsupported)
        report.notes << QStringLiteral("firewall rule for %1: unsupported on this system, nothing changed").arg(report.program);

    if (!in.startProgram)
        return report;
    if (!zvplatform::isExecutableFile(program.toStdString())) {
        report.failures << QStringLiteral("%1 is missing or not executable").arg(report.program);
        return report;
    }
    if (zvplatform::startDetached(program.toStdString(), {}, target.toStdString(), &error) == zvplatform::Status::Ok)
        report.started = true;
    else
        report.failures << QStringLiteral("cannot start %1: %2").arg(report.program, QString::fromStdString(error));
    return report;
}

} // namespace zvinstall
