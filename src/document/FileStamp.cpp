#include "FileStamp.h"

#include <QFileInfo>

namespace evantor {

FileStamp FileStamp::of(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {true, info.size(), info.lastModified().toUTC(),
            info.metadataChangeTime().toUTC()};
}

} // namespace evantor
