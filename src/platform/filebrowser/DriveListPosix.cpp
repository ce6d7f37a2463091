// Drives on POSIX systems: the mounted real file systems, one tree under "/".

#include "filebrowser/DriveList.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>

namespace evantor::drives {

// Answers the drive questions for POSIX: one case-sensitive tree under "/", drives taken from Qt's
// mounted volumes and filtered through realDrives(), no per-drive current folder to remember, and
// read errors worded from opendir()'s errno.
Qt::CaseSensitivity pathCase()
{
    return Qt::CaseSensitive;
}

QString rootOf(const QString&)
{
    return QStringLiteral("/");
}

QList<Drive> mounted()
{
    QList<Mount> mounts;
    // A volume counts as ready only if Qt finds it both valid and ready; realDrives() drops the
    // rest.
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes())
        mounts.append(
            {storage.rootPath(), storage.fileSystemType(), storage.name(), storage.isValid() && storage.isReady()});
    return realDrives(mounts);
}

QString displayText(const Drive& drive)
{
    QString text = QDir::toNativeSeparators(drive.root);
    if (!drive.label.isEmpty())
        text += QStringLiteral(" [%1]").arg(drive.label);
    return text;
}

QString currentFolder(const Drive& drive)
{
    return QDir::cleanPath(drive.root);
}

void rememberFolder(const QString&) {}

QString folderReadError(const QString& path)
{
    DIR* dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir)
        return QString::fromLocal8Bit(std::strerror(errno));
    ::closedir(dir);
    return {};
}

bool isHidden(const QFileInfo& entry)
{
    return entry.isHidden();
}

} // namespace evantor::drives
