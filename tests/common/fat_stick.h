// A small FAT32 file system of the test's own, mounted in user space as a
// USB stick would be: names with ':' '?' '*' refused, names compared without
// case, no modes (chmod fails), no links. Where FUSE or the tools are
// missing (CI), mount() says why and the test skips.
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/vfs.h>

namespace zvtest {

class FatStick
{
public:
    FatStick() = default;
    FatStick(const FatStick&) = delete;
    FatStick& operator=(const FatStick&) = delete;
    ~FatStick() { unmount(); }

    // Makes and mounts the stick, read-only when asked; empty on success,
    // else why it could not be had.
    QString mount(bool readOnly = false)
    {
        const QStringList sbin{QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")};
        QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.vfat"));
        if (mkfs.isEmpty())
            mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.vfat"), sbin);
        const QString fusefat = QStandardPaths::findExecutable(QStringLiteral("fusefat"));
        if (mkfs.isEmpty() || fusefat.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("fusermount")).isEmpty())
            return QStringLiteral("mkfs.vfat, fusefat or fusermount missing");
        if (!QFile::exists(QStringLiteral("/dev/fuse")))
            return QStringLiteral("no /dev/fuse");
        if (!base_.isValid())
            return QStringLiteral("no temporary folder");
        const QString image = base_.filePath(QStringLiteral("stick.img"));
        mountPoint_ = base_.filePath(QStringLiteral("stick"));
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(64) << 20))
            return QStringLiteral("cannot make the image");
        file.close();
        if (!QDir().mkpath(mountPoint_))
            return QStringLiteral("cannot make the mount point");
        if (!run(mkfs, {QStringLiteral("-F"), QStringLiteral("32"), image}))
            return QStringLiteral("mkfs.vfat failed");
        // In the foreground, so that the test holds the process that is the
        // stick and can pull it out.
        daemon_.setProgram(fusefat);
        daemon_.setArguments({QStringLiteral("-f"), QStringLiteral("-o"),
                              readOnly ? QStringLiteral("ro") : QStringLiteral("rw+"), image, mountPoint_});
        daemon_.setStandardOutputFile(QProcess::nullDevice());
        daemon_.setStandardErrorFile(QProcess::nullDevice());
        daemon_.start();
        started_ = true;
        if (!daemon_.waitForStarted(10000))
            return QStringLiteral("fusefat did not start");
        QDeadlineTimer deadline(10000);
        while (!mounted()) {
            if (daemon_.state() != QProcess::Running || deadline.hasExpired()) {
                unmount();
                return QStringLiteral("fusefat did not mount");
            }
            daemon_.waitForFinished(20); // a bounded wait for the mount to appear
        }
        return QString();
    }

    QString path() const { return mountPoint_; }
    QString filePath(const QString& name) const { return mountPoint_ + QLatin1Char('/') + name; }

    // Pulls the stick out: the process that serves it ends, and every call
    // into the mount fails from then on.
    void pull()
    {
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.kill();
            daemon_.waitForFinished(10000);
        }
    }

    void unmount()
    {
        if (!started_)
            return;
        started_ = false;
        // Also after a pull: the mount is then left dead until unmounted.
        run(QStringLiteral("fusermount"), {QStringLiteral("-u"), QStringLiteral("-z"), mountPoint_});
        if (daemon_.state() != QProcess::NotRunning && !daemon_.waitForFinished(10000))
            pull();
    }

private:
    static bool run(const QString& program, const QStringList& arguments)
    {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(program, arguments);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    bool mounted() const
    {
        struct statfs fs;
        return ::statfs(QFile::encodeName(mountPoint_).constData(), &fs) == 0 && fs.f_type == 0x65735546;
    }

    QTemporaryDir base_;
    QString mountPoint_;
    QProcess daemon_;
    bool started_ = false;
};

} // namespace zvtest
