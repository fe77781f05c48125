// A folder that takes no new file, for tests of what a program says when it
// cannot write: a folder without write permission, or, for root (whom
// permissions do not stop), a read-only FAT stick. Where neither can be
// had, make() says why and the test skips.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <unistd.h>

#include "fat_stick.h"

namespace zvtest {

class ReadOnlyFolder
{
public:
    ReadOnlyFolder() = default;
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    ~ReadOnlyFolder()
    {
        if (!plain_.isEmpty())
            QFile::setPermissions(plain_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Empty on success, else why there is no such folder.
    QString make()
    {
        if (::geteuid() != 0) {
            if (!base_.isValid())
                return QStringLiteral("no temporary folder");
            plain_ = base_.filePath(QStringLiteral("locked"));
            if (!QDir().mkpath(plain_)
                || !QFile::setPermissions(plain_, QFileDevice::ReadOwner | QFileDevice::ExeOwner))
                return QStringLiteral("cannot take the folder's write permission");
            path_ = plain_;
            return QString();
        }
        const QString why = stick_.mount(true);
        if (why.isEmpty())
            path_ = stick_.path();
        return why;
    }

    QString path() const { return path_; }

private:
    QTemporaryDir base_;
    FatStick stick_;
    QString plain_;
    QString path_;
};

} // namespace zvtest
