#pragma once

#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <string_view>

namespace evantor::testing {

// A Wine prefix laid out in a scratch folder as Wine makes one, with a drive
// linked to a folder elsewhere and the links beside the drives that are none:
//   BASE/wine/dosdevices/c:   -> ../drive_c
//                        z:   -> /
//                        d:   -> BASE/elsewhere
//                        d::  -> /dev/sr0    (the drive's raw device)
//                        com1 -> /dev/ttyS0  (a port)
// BASE is the scratch folder's canonical path, so that paths built on it
// compare with resolved ones.
class ScratchWinePrefix {
    TempDir dir_; // first: the paths below are built on it

public:
    const QString base;
    const QString root;
    bool made = false;

    ScratchWinePrefix() : base(QFileInfo(dir_.root()).canonicalFilePath()), root(base + QStringLiteral("/wine"))
    {
        const QString devices = root + QStringLiteral("/dosdevices/");
        made = makePrefix(root) && QDir().mkpath(base + QStringLiteral("/elsewhere"))
               && QFile::link(QStringLiteral("/"), devices + QStringLiteral("z:"))
               && QFile::link(base + QStringLiteral("/elsewhere"), devices + QStringLiteral("d:"))
               && QFile::link(QStringLiteral("/dev/sr0"), devices + QStringLiteral("d::"))
               && QFile::link(QStringLiteral("/dev/ttyS0"), devices + QStringLiteral("com1"));
    }

    // A prefix with a drive C: alone.
    static bool makePrefix(const QString& at)
    {
        return QDir().mkpath(at + QStringLiteral("/dosdevices")) && QDir().mkpath(at + QStringLiteral("/drive_c"))
               && QFile::link(QStringLiteral("../drive_c"), at + QStringLiteral("/dosdevices/c:"));
    }

    // Writes BASE/name, making its folders; returns its path.
    QString write(const QString& name, std::string_view bytes) const
    {
        QString file = base + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return {};
        out.write(bytes.data(), qint64(bytes.size()));
        return file;
    }

    // Removes the drive's link.
    bool removeDrive(char letter) const
    {
        return QFile::remove(root + QStringLiteral("/dosdevices/") + QLatin1Char(letter) + QLatin1Char(':'));
    }
};

} // namespace evantor::testing
