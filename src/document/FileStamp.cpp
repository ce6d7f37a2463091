#include "FileStamp.h"

#include "FileAccess.h"

namespace evantor {

FileStamp FileStamp::of(const QString& path)
{
    fileaccess::FilePlace place;
    if (!fileaccess::locate(path, place)) {
        FileStamp stamp;
        stamp.exists = true;
        stamp.kind = Kind::Unreachable;
        stamp.place = path;
        return stamp;
    }
    return fileaccess::stampAt(place);
}

} // namespace evantor
