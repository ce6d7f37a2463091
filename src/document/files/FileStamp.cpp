/*
 * Builds FileStamps for a name: of resolves the name through file_access the way a save does and
 * stamps what it finds; unreachable marks a name that cannot be followed.
 */
#include "files/FileStamp.h"

#include "files/FileAccess.h"

namespace evantor {

FileStamp FileStamp::of(const QString& path)
{
    file_access::FilePlace place;
    if (!file_access::locate(path, place))
        return unreachable(path);
    return file_access::stampAt(place);
}

FileStamp FileStamp::unreachable(const QString& place)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.kind = Kind::Unreachable;
    stamp.place = place;
    return stamp;
}

} // namespace evantor
