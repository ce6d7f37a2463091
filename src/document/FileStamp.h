#pragma once

#include <QDateTime>
#include <QString>

namespace evantor {

// What a file looked like on disk, to tell whether another program has
// written it since: size, modification and status-change times.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;
    QDateTime changed;

    static FileStamp of(const QString& path);
    bool operator==(const FileStamp&) const = default;
};

} // namespace evantor
