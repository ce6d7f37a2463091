/*
 * Stamps a path by locating it and reading the stamp at that place; a path that cannot be located
 * gets an existing stamp of kind Unreachable.
 */
#include "FileStamp.h"

#include "FileAccess.h"

namespace evantor {

FileStamp FileStamp::of(const QString& path)
{
    fileaccess::FilePlace place;
    if (!fileaccess::locate(path, place))
        return unreachable(path);
    return fileaccess::stampAt(place);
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
