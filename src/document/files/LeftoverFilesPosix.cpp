#include "files/LeftoverFiles.h"

#include "files/FolderListing.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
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

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A file nobody but a save of the file could have made: a regular file of
// one name, owned by us or by the file's owner (a save by root leaves its
// backup to the file's owner).
bool couldBeASaves(const struct stat& st, const struct stat& original)
{
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && (st.st_uid == ::geteuid() || st.st_uid == original.st_uid);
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

std::vector<Found> find(const QString& path, const QStringList& infixes, Place place)
{
    std::vector<Found> found;
    const QByteArray target = resolved(path);
    struct stat original {};
    if (target.isEmpty() || ::stat(target.constData(), &original) != 0 || !S_ISREG(original.st_mode))
        return found;
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray home = slash == 0 ? QByteArray("/") : target.left(slash);
    QList<QByteArray> prefixes;
    for (const QString& infix : infixes)
        prefixes.append(target.mid(slash + 1) + QFile::encodeName(infix));
    QByteArray folder = home;
    if (place == Place::TemporaryFolder) {
        if (::faccessat(AT_FDCWD, home.constData(), W_OK | X_OK, AT_EACCESS) == 0)
            return found;
        folder = QFile::encodeName(QDir::tempPath());
    }
    file_access::forEachName(QFile::decodeName(folder), [&](const file_access::ListedName& entry) {
        const int descriptor = entry.folder;
        const QByteArray name(entry.name.data(), qsizetype(entry.name.size()));
        int kind = 0;
        while (kind < prefixes.size()
               && !(name.startsWith(prefixes[kind]) && isUniqueEnding(name.mid(prefixes[kind].size()))))
            ++kind;
        if (kind == prefixes.size())
            return true;
        struct stat listed {};
        if (::fstatat(descriptor, name.constData(), &listed, AT_SYMLINK_NOFOLLOW) != 0
            || !couldBeASaves(listed, original))
            return true;
        // Non-blocking, in case the name became a pipe since.
        file_access::NativeFile file(
            ::openat(descriptor, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        if (!file.isOpen() || ::fstat(int(file.handle()), &opened) != 0 || !sameFile(opened, listed)
            || !couldBeASaves(opened, original) || isBeingWritten(int(file.handle())))
            return true;
        Found leftover;
        leftover.path = QFile::decodeName(folder + (folder.endsWith('/') ? "" : "/") + name);
        leftover.kind = kind;
        leftover.file = std::move(file);
        leftover.size = opened.st_size;
        leftover.modified = std::int64_t(opened.st_mtim.tv_sec) * 1000000000 + opened.st_mtim.tv_nsec;
        leftover.device = std::uint64_t(opened.st_dev);
        leftover.index = std::uint64_t(opened.st_ino);
        leftover.folder = file_access::NativeFile(::fcntl(descriptor, F_DUPFD_CLOEXEC, 0));
        leftover.systemName = name;
        found.push_back(std::move(leftover));
        return true;
    });
    return found;
}

bool remove(Found& found)
{
    if (!found.folder.isOpen())
        return false;
    const int folder = int(found.folder.handle());
    struct stat now {};
    if (::fstatat(folder, found.systemName.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0
        || std::uint64_t(now.st_dev) != found.device || std::uint64_t(now.st_ino) != found.index)
        return false;
    return ::unlinkat(folder, found.systemName.constData(), 0) == 0;
}

} // namespace evantor::leftover_files
