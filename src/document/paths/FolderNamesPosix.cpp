#include "paths/FolderNames.h"

#include <QFile>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace evantor::file_access {

Listing forEachFileName(const QString& folder, const std::function<void(std::string_view name)>& visit)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return errno == ENOENT || errno == ENOTDIR ? Listing::NoFolder : Listing::Unreadable;
    DIR* dir = ::fdopendir(descriptor);
    if (!dir) {
        ::close(descriptor);
        return Listing::Unreadable;
    }
    while (const dirent* entry = ::readdir(dir)) {
        bool isFile = entry->d_type == DT_REG;
        // The listing's type says nothing of where a link leads, and some
        // file systems give no type at all.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat status {};
            isFile = ::fstatat(descriptor, entry->d_name, &status, 0) == 0 && !S_ISDIR(status.st_mode);
        } else if (entry->d_type != DT_DIR) {
            isFile = true; // a pipe or a device is a name the IDE would find
        }
        if (isFile)
            visit(entry->d_name);
    }
    ::closedir(dir);
    return Listing::Listed;
}

} // namespace evantor::file_access
