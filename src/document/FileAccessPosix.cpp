#include "FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace evantor::fileaccess {

namespace {

thread_local QString lastReason;

bool failWith(int code)
{
    lastReason = QString::fromLocal8Bit(std::strerror(code));
    return false;
}

bool fail()
{
    return failWith(errno);
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

int fd(const NativeFile& file)
{
    return int(file.handle());
}

// The names of a file's extended attributes: those this user may see, which
// for root includes the trusted ones. A file system without attributes has
// none. nullopt when they cannot be read.
bool attributeNames(const QByteArray& path, int descriptor, std::vector<std::string>& names)
{
    names.clear();
    std::vector<char> list;
    for (;;) {
        const ssize_t size = descriptor >= 0 ? ::flistxattr(descriptor, nullptr, 0)
                                             : ::listxattr(path.constData(), nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? true : fail();
        list.resize(std::size_t(size) + 1);
        const ssize_t got = descriptor >= 0 ? ::flistxattr(descriptor, list.data(), list.size())
                                            : ::listxattr(path.constData(), list.data(), list.size());
        if (got >= 0) {
            for (std::size_t at = 0; at < std::size_t(got);) {
                const std::string name(list.data() + at);
                at += name.size() + 1;
                if (!name.empty())
                    names.push_back(name);
            }
            return true;
        }
        if (errno != ERANGE) // grown meanwhile: ask again
            return fail();
    }
}

bool attributeValue(const QByteArray& path, const std::string& name, std::vector<char>& value)
{
    for (;;) {
        const ssize_t size = ::getxattr(path.constData(), name.c_str(), nullptr, 0);
        if (size < 0)
            return fail();
        value.resize(std::size_t(size));
        const ssize_t got = ::getxattr(path.constData(), name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(std::size_t(got));
            return true;
        }
        if (errno != ERANGE)
            return fail();
    }
}

bool copyAttributes(const QByteArray& original, int copy)
{
    std::vector<std::string> wanted;
    std::vector<std::string> present;
    if (!attributeNames(original, -1, wanted) || !attributeNames({}, copy, present))
        return false;
    // A folder's default ACL gives a new file an ACL of its own: only the
    // original's may stay.
    for (const std::string& name : present)
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end()
            && ::fremovexattr(copy, name.c_str()) != 0)
            return fail();
    std::vector<char> value;
    for (const std::string& name : wanted) {
        if (!attributeValue(original, name, value)
            || ::fsetxattr(copy, name.c_str(), value.data(), value.size(), 0) != 0)
            return fail();
    }
    return true;
}

NativeFile createIn(const QString& folder, const QString& base, const QString& suffix, QString& path)
{
    QByteArray pattern = native(folder + QLatin1Char('/') + QFileInfo(base).fileName() + suffix) + "XXXXXX";
    // mkostemp makes the file with mode 0600: nobody else can read the text
    // while it is written, whatever the umask.
    const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) {
        fail();
        return {};
    }
    path = QFile::decodeName(pattern);
    return NativeFile(descriptor);
}

} // namespace

QString failureReason()
{
    return lastReason;
}

NativeFile::~NativeFile()
{
    if (isOpen())
        ::close(int(handle_));
}

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept
{
    if (this != &other) {
        if (isOpen())
            ::close(int(handle_));
        handle_ = other.release();
    }
    return *this;
}

NativeFile openToRead(const QString& path)
{
    // Non-blocking, so that a named pipe given as a file cannot hang the
    // program; anything but a regular file is refused anyway.
    NativeFile file(::open(native(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file.isOpen()) {
        fail();
        return {};
    }
    struct stat st {};
    if (::fstat(fd(file), &st) != 0) {
        fail();
        return {};
    }
    if (!S_ISREG(st.st_mode)) {
        failWith(S_ISDIR(st.st_mode) ? EISDIR : ENODEV);
        return {};
    }
    return file;
}

std::int64_t sizeOf(const NativeFile& file)
{
    struct stat st {};
    if (::fstat(fd(file), &st) != 0)
        return -1;
    return st.st_size;
}

std::int64_t readSome(const NativeFile& file, char* buffer, std::size_t length)
{
    for (;;) {
        const ssize_t got = ::read(fd(file), buffer, length);
        if (got >= 0)
            return got;
        if (errno != EINTR) {
            fail();
            return -1;
        }
    }
}

std::int64_t readAt(const NativeFile& file, std::int64_t offset, char* buffer, std::size_t length)
{
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd(file), buffer + done, length - done, off_t(offset + std::int64_t(done)));
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail();
            return -1;
        }
        done += std::size_t(got);
    }
    return std::int64_t(done);
}

SaveTarget inspect(const QString& path)
{
    SaveTarget target;
    const QByteArray name = native(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return target; // creating it will tell why, where it cannot be made
    target.exists = true;
    if (S_ISDIR(st.st_mode)) {
        target.isFolder = true;
        failWith(EISDIR);
        return target;
    }
    if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        failWith(EACCES);
    else if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0)
        fail();
    else
        target.writable = true;

    struct stat folder {};
    const uid_t us = ::geteuid();
    const bool stickyStopsUs = ::stat(native(QFileInfo(path).absolutePath()).constData(), &folder) == 0
        && (folder.st_mode & S_ISVTX) && us != 0 && us != st.st_uid && us != folder.st_uid;
    target.renameKeepsIdentity = st.st_nlink == 1 && !stickyStopsUs;
    return target;
}

NativeFile createBeside(const QString& base, const QString& suffix, QString& path)
{
    return createIn(QFileInfo(base).absolutePath(), base, suffix, path);
}

NativeFile createTemporary(const QString& base, const QString& suffix, QString& path)
{
    return createIn(QDir::tempPath(), base, suffix, path);
}

bool copyIdentity(const QString& original, const NativeFile& copy)
{
    const QByteArray name = native(original);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return fail();
    // Owner first: a change of owner clears the set-id bits that the mode
    // then gives back, and the attributes last, as the ACL among them sets
    // the group bits of the mode to its mask.
    if (::fchown(fd(copy), st.st_uid, st.st_gid) != 0 || ::fchmod(fd(copy), st.st_mode & 07777) != 0
        || !copyAttributes(name, fd(copy)))
        return fail();
    // The system may quietly drop a set-group-id bit it does not allow us.
    struct stat now {};
    if (::fstat(fd(copy), &now) != 0)
        return fail();
    if (now.st_uid != st.st_uid || now.st_gid != st.st_gid || (now.st_mode & 07777) != (st.st_mode & 07777))
        return failWith(EPERM);
    return true;
}

bool replaceWith(const QString& replacement, const QString& target)
{
    if (::rename(native(replacement).constData(), native(target).constData()) != 0)
        return fail();
    // The new name must survive a crash too: sync the folder that holds it.
    // Some file systems cannot; the rename has happened all the same.
    const int folder = ::open(native(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

NativeFile openToUpdate(const QString& path)
{
    NativeFile file(::open(native(path).constData(), O_RDWR | O_CLOEXEC | O_NOCTTY));
    if (!file.isOpen())
        fail();
    return file;
}

bool holdAgainstOthers(const QString&, NativeFile& hold)
{
    hold = NativeFile();
    return true;
}

bool reserve(const NativeFile& file, std::int64_t size)
{
    if (size <= 0)
        return true;
#ifdef __linux__
    for (;;) {
        // Keeping the size, no reader sees the file change.
        if (::fallocate(fd(file), FALLOC_FL_KEEP_SIZE, 0, off_t(size)) == 0)
            return true;
        if (errno == EINTR)
            continue;
        // A file system that cannot reserve space is written without.
        if (errno == EOPNOTSUPP || errno == ENOSYS)
            return true;
        return fail();
    }
#else
    (void)file;
    return true;
#endif
}

bool writeAll(const NativeFile& file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd(file), bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return fail();
        }
        if (put == 0)
            return failWith(ENOSPC);
        bytes.remove_prefix(std::size_t(put));
    }
    return true;
}

bool writeAt(const NativeFile& file, std::int64_t offset, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t put = ::pwrite(fd(file), bytes.data(), bytes.size(), off_t(offset));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return fail();
        }
        if (put == 0)
            return failWith(ENOSPC);
        bytes.remove_prefix(std::size_t(put));
        offset += put;
    }
    return true;
}

bool truncateTo(const NativeFile& file, std::int64_t size)
{
    for (;;) {
        if (::ftruncate(fd(file), off_t(size)) == 0)
            return true;
        if (errno != EINTR)
            return fail();
    }
}

bool syncToDisk(const NativeFile& file)
{
    for (;;) {
        if (::fsync(fd(file)) == 0)
            return true;
        if (errno == EINVAL) // no sync for this kind of file
            return true;
        if (errno != EINTR)
            return fail();
    }
}

bool removeFile(const QString& path)
{
    return ::unlink(native(path).constData()) == 0 || fail();
}

} // namespace evantor::fileaccess
