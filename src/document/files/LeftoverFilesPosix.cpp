#include "files/LeftoverFiles.h"

#include "files/FolderListing.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace evantor::leftover_files {

namespace {

constexpr qsizetype kUniqueEnding = 6;

bool isUniqueEnding(const QByteArray& ending)
{
    if (ending.size() != kUniqueEnding)
        return false;
    for (const char c : ending) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

// A file nobody but a save of the file could have made: a regular file of
// one name, owned by us or by the file's owner (a save by root leaves its
// backup to the file's owner).
bool couldBeASaves(const struct stat& st, uid_t fileOwner)
{
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && (st.st_uid == ::geteuid() || st.st_uid == fileOwner);
}

// Whether a process has the file open to write: a save that still runs. A
// read lease is refused to a file open for writing; where leases are not to
// be had (another file system, another user's file), nothing says so.
bool isBeingWritten(int descriptor)
{
#ifdef F_SETLEASE
    if (::fcntl(descriptor, F_SETLEASE, F_RDLCK) == 0) {
        ::fcntl(descriptor, F_SETLEASE, F_UNLCK);
        return false;
    }
    return errno == EAGAIN;
#else
    (void)descriptor;
    return false;
#endif
}

QByteArray resolved(const QString& path)
{
    char* name = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!name)
        return {};
    QByteArray result(name);
    std::free(name);
    return result;
}

} // namespace

std::vector<Found> find(const QString& path, const FileStamp& opened, const QStringList& infixes, Place place)
{
    std::vector<Found> found;
    const QByteArray target = resolved(path);
    struct stat original {};
    if (target.isEmpty() || ::stat(target.constData(), &original) != 0 || !S_ISREG(original.st_mode)
        || std::uint64_t(original.st_dev) != opened.device || std::uint64_t(original.st_ino) != opened.inode)
        return found;
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray home = slash == 0 ? QByteArray("/") : target.left(slash);
    QList<QByteArray> prefixes;
    for (const QString& infix : infixes)
        prefixes.append(target.mid(slash + 1) + QFile::encodeName(infix));
    QByteArray folder = home;
    if (place == Place::TemporaryFolder) {
        // A save keeps its backup here whenever it could make none beside
        // the file, a folder out of room or of inodes as well as one that
        // takes no new file, so it is looked for here whatever the folder
        // allows now; only a file that lives here is not listed twice.
        folder = resolved(QDir::tempPath());
        if (folder.isEmpty() || folder == home)
            return found;
    }
    // One descriptor of the folder listed, for all that is found in it.
    auto listed = std::make_shared<file_access::NativeFile>();
    file_access::forEachName(QFile::decodeName(folder), [&](const file_access::ListedName& entry) {
        const int descriptor = entry.folder;
        const QByteArray name(entry.name.data(), qsizetype(entry.name.size()));
        int kind = 0;
        while (kind < prefixes.size()
               && !(name.startsWith(prefixes[kind]) && isUniqueEnding(name.mid(prefixes[kind].size()))))
            ++kind;
        if (kind == prefixes.size())
            return true;
        struct stat st {};
        if (::fstatat(descriptor, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0
            || !couldBeASaves(st, original.st_uid))
            return true;
        if (!listed->isOpen()) {
            *listed = file_access::NativeFile(::fcntl(descriptor, F_DUPFD_CLOEXEC, 0));
            if (!listed->isOpen())
                return false;
        }
        Found leftover;
        leftover.path = QFile::decodeName(folder + (folder.endsWith('/') ? "" : "/") + name);
        leftover.kind = kind;
        leftover.size = st.st_size;
        leftover.modified = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        leftover.device = std::uint64_t(st.st_dev);
        leftover.index = std::uint64_t(st.st_ino);
        leftover.folder = listed;
        leftover.systemName = name;
        leftover.fileOwner = std::uint32_t(original.st_uid);
        found.push_back(std::move(leftover));
        return true;
    });
    return found;
}

std::optional<std::int64_t> bornAt(const file_access::NativeFile& file)
{
    struct statx st {};
    if (::statx(int(file.handle()), "", AT_EMPTY_PATH, STATX_BTIME, &st) != 0 || !(st.stx_mask & STATX_BTIME))
        return std::nullopt;
    return std::int64_t(st.stx_btime.tv_sec) * 1000000000 + st.stx_btime.tv_nsec;
}

file_access::NativeFile open(const Found& found)
{
    if (!found.folder || !found.folder->isOpen())
        return {};
    // Non-blocking, in case the name became a pipe since.
    file_access::NativeFile file(::openat(int(found.folder->handle()), found.systemName.constData(),
                                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!file.isOpen() || ::fstat(int(file.handle()), &st) != 0 || std::uint64_t(st.st_dev) != found.device
        || std::uint64_t(st.st_ino) != found.index || !couldBeASaves(st, uid_t(found.fileOwner))
        || isBeingWritten(int(file.handle())))
        return {};
    return file;
}

bool remove(const Found& found, file_access::NativeFile& opened)
{
    opened = file_access::NativeFile();
    if (!found.folder || !found.folder->isOpen())
        return false;
    const int folder = int(found.folder->handle());
    struct stat now {};
    if (::fstatat(folder, found.systemName.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0
        || std::uint64_t(now.st_dev) != found.device || std::uint64_t(now.st_ino) != found.index)
        return false;
    return ::unlinkat(folder, found.systemName.constData(), 0) == 0;
}

} // namespace evantor::leftover_files
