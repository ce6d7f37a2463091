/*
 * Lists a folder through one descriptor opened on it. Every entry except "." and ".." goes to
 * visit, with the kind the listing reports, until visit returns false. The name and the descriptor
 * in each ListedName are valid only while visit runs, because closedir closes that descriptor. For
 * that reason followed() must be called from inside visit.
 */
#include "files/FolderListing.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace evantor::file_access {

namespace {

ListedKind kindOf(unsigned char type)
{
    switch (type) {
    case DT_REG:
        return ListedKind::File;
    case DT_DIR:
        return ListedKind::Folder;
    case DT_LNK:
        return ListedKind::Link;
    case DT_UNKNOWN:
        // Some file systems give no type at all.
        return ListedKind::Unknown;
    default:
        return ListedKind::Other;
    }
}

} // namespace

Listing forEachName(const QString& folder, const std::function<bool(const ListedName&)>& visit)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return errno == ENOENT || errno == ENOTDIR ? Listing::NoFolder : Listing::Unreadable;
    DIR* listing = ::fdopendir(descriptor);
    // Until fdopendir succeeds, the descriptor is still owned here and must be closed by hand.
    if (!listing) {
        ::close(descriptor);
        return Listing::Unreadable;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (!visit(ListedName{name, kindOf(entry->d_type), descriptor}))
            break;
    }
    ::closedir(listing);
    return Listing::Listed;
}

ListedKind followed(const QString&, const ListedName& entry)
{
    if (entry.kind != ListedKind::Link && entry.kind != ListedKind::Unknown)
        return entry.kind;
    struct stat status {};
    const std::string name(entry.name);
    // Flags 0 follow links, so a link takes its target's kind and a dangling link gives Unknown.
    if (::fstatat(entry.folder, name.c_str(), &status, 0) != 0)
        return ListedKind::Unknown;
    return S_ISREG(status.st_mode)   ? ListedKind::File
           : S_ISDIR(status.st_mode) ? ListedKind::Folder
                                     : ListedKind::Other;
}

QString nameText(std::string_view name)
{
    return QFile::decodeName(QByteArray(name.data(), qsizetype(name.size())));
}

} // namespace evantor::file_access
