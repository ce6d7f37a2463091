#include "files/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace evantor::file_access {

namespace {

thread_local QString lastReason;

// Links followed in one name at most, as the kernel does.
constexpr int kMaxLinks = 40;
constexpr const char* kCapabilities = "security.capability";

bool failWith(int code)
{
    lastReason = QString::fromLocal8Bit(std::strerror(code));
    return false;
}

bool fail()
{
    return failWith(errno);
}

// A reason the system has no words for.
bool failBecause(const QString& reason)
{
    lastReason = reason;
    return false;
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

int fd(const NativeFile& file)
{
    return int(file.handle());
}

int folderOf(const FilePlace& place)
{
    return place.folder ? int(place.folder->handle()) : AT_FDCWD;
}

// A folder held only to name files within it: no right to read it needed.
int openFolder(int base, const QByteArray& name)
{
    return ::openat(base, name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

FileStamp::Kind kindOf(mode_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFREG:
        return FileStamp::Kind::Regular;
    case S_IFDIR:
        return FileStamp::Kind::Folder;
    case S_IFIFO:
        return FileStamp::Kind::Pipe;
    case S_IFCHR:
    case S_IFBLK:
        return FileStamp::Kind::Device;
    case S_IFSOCK:
        return FileStamp::Kind::Socket;
    default: // a link that took the name after it was followed
        return FileStamp::Kind::Unreachable;
    }
}

FileStamp stampFrom(const struct stat& st, const FilePlace& place)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.kind = kindOf(st.st_mode);
    stamp.device = std::uint64_t(st.st_dev);
    stamp.inode = std::uint64_t(st.st_ino);
    stamp.size = std::int64_t(st.st_size);
    stamp.modified = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changed = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    stamp.place = place.path;
    return stamp;
}

// What the save would go over, where that is no regular file.
bool refuseKind(mode_t mode)
{
    switch (kindOf(mode)) {
    case FileStamp::Kind::Folder:
        return failWith(EISDIR);
    case FileStamp::Kind::Pipe:
        return failBecause(QStringLiteral("it is now a named pipe (FIFO), not a regular file"));
    case FileStamp::Kind::Device:
        return failBecause(QStringLiteral("it is now a device, not a regular file"));
    case FileStamp::Kind::Socket:
        return failBecause(QStringLiteral("it is now a socket, not a regular file"));
    default:
        return failBecause(QStringLiteral("it was replaced by a link while it was being saved"));
    }
}

bool replacedMeanwhile()
{
    return failBecause(QStringLiteral("another program replaced it while it was being saved"));
}

// Where the system has the folder now, for messages (the folder itself is
// what the calls use); empty where the system does not say.
QString folderPath(int folder)
{
    char buffer[PATH_MAX + 1];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(folder);
    const ssize_t length = ::readlink(link.constData(), buffer, sizeof buffer - 1);
    if (length <= 0 || buffer[0] != '/')
        return {};
    return QFile::decodeName(QByteArray(buffer, int(length)));
}

QString inFolder(const QString& folder, const QByteArray& name)
{
    return (folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')) + QFile::decodeName(name);
}

// The kernel's protected_symlinks, applied to every link on the way and not
// only to the last name, as the kernel does: in a sticky folder that everyone
// may write, only a link of our own or of the folder's owner is followed, so
// that another user cannot send a save elsewhere by planting one, as the
// file's name or as a folder's. linkOnTheWay names a link that stands for a
// folder; it is empty for the file's own name.
bool mayFollow(int folder, const struct stat& link, const QString& linkOnTheWay)
{
    struct stat st {};
    if (::fstat(folder, &st) != 0)
        return fail();
    const uid_t us = ::geteuid();
    if ((st.st_mode & S_ISVTX) && (st.st_mode & S_IWOTH) && link.st_uid != us && link.st_uid != st.st_uid)
        return failBecause((linkOnTheWay.isEmpty() ? QStringLiteral("it is a link")
                                                   : QStringLiteral("%1 on its way is a link").arg(linkOnTheWay))
                           + QStringLiteral(" that another user owns, in a folder where everyone may create files, "
                                            "and such a link is not followed"));
    return true;
}

// The links of /proc lead to a file itself, even to one that no name leads
// to any more (a program's descriptor of a deleted file, /proc/self/fd/N):
// their text then names a place where nothing is, and a save would make a
// new file there. linkOnTheWay as for mayFollow.
bool refuseDeleted(int folder, const QByteArray& name, const QString& linkOnTheWay)
{
    struct statfs fs {};
    if (::fstatfs(folder, &fs) != 0 || fs.f_type != PROC_SUPER_MAGIC)
        return true;
    const NativeFile target(::openat(folder, name.constData(), O_PATH | O_CLOEXEC));
    struct stat st {};
    if (!target.isOpen() || ::fstat(fd(target), &st) != 0 || st.st_nlink > 0)
        return true; // reading the link's text tells the rest
    if (linkOnTheWay.isEmpty())
        return failBecause(QStringLiteral("it leads to a file that has been deleted, so the text would be saved "
                                          "under no name; save it to another file"));
    return failBecause(QStringLiteral("%1 on its way leads to a folder that has been deleted, so the text would be "
                                      "saved under no name; save it to another file")
                           .arg(linkOnTheWay));
}

bool readLink(int folder, const QByteArray& name, const struct stat& st, QByteArray& text)
{
    QByteArray buffer(std::max<qsizetype>(qsizetype(st.st_size), 64) + 1, Qt::Uninitialized);
    for (;;) {
        const ssize_t length = ::readlinkat(folder, name.constData(), buffer.data(), std::size_t(buffer.size()));
        if (length < 0)
            return fail();
        if (length < buffer.size()) {
            text = buffer.left(length);
            return text.isEmpty() ? failWith(ENOENT) : true;
        }
        buffer.resize(buffer.size() * 2); // grown meanwhile
    }
}

bool hasCapability(int capability)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    return data[capability / 32].effective & (1u << (capability % 32));
}

bool inGroup(gid_t group)
{
    if (::getegid() == group)
        return true;
    std::vector<gid_t> groups(std::size_t(std::max(::getgroups(0, nullptr), 0)));
    const int count = ::getgroups(int(groups.size()), groups.data());
    return count > 0 && std::find(groups.begin(), groups.begin() + count, group) != groups.begin() + count;
}

// The names of a file's extended attributes: those this user may see, which
// for root includes the trusted ones. A file system without attributes has
// none.
bool attributeNames(int descriptor, std::vector<std::string>& names)
{
    names.clear();
    std::vector<char> list;
    for (;;) {
        const ssize_t size = ::flistxattr(descriptor, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? true : fail();
        list.resize(std::size_t(size) + 1);
        const ssize_t got = ::flistxattr(descriptor, list.data(), list.size());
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

// ENODATA where the file has no such attribute.
bool attributeValue(int descriptor, const char* name, std::vector<char>& value)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(descriptor, name, nullptr, 0);
        if (size < 0)
            return fail();
        value.resize(std::size_t(size));
        const ssize_t got = ::fgetxattr(descriptor, name, value.data(), value.size());
        if (got >= 0) {
            value.resize(std::size_t(got));
            return true;
        }
        if (errno != ERANGE)
            return fail();
    }
}

bool copyAttributes(int original, int copy)
{
    std::vector<std::string> wanted;
    std::vector<std::string> present;
    if (!attributeNames(original, wanted) || !attributeNames(copy, present))
        return false;
    // A folder's default ACL gives a new file an ACL of its own: only the
    // original's may stay.
    for (const std::string& name : present)
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() && ::fremovexattr(copy, name.c_str()) != 0)
            return fail();
    std::vector<char> value;
    for (const std::string& name : wanted) {
        if (!attributeValue(original, name.c_str(), value)
            || ::fsetxattr(copy, name.c_str(), value.data(), value.size(), 0) != 0)
            return fail();
    }
    return true;
}

// Six letters and digits, as mkstemp makes them: what a leftover of a save
// is known by.
QByteArray uniqueEnding()
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray ending(6, '0');
    for (char& c : ending)
        c = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return ending;
}

NativeFile createIn(const std::shared_ptr<const NativeFile>& folder, const QString& shownFolder, const QByteArray& base,
                    const QString& suffix, FilePlace& created, NewFileRights rights = NewFileRights::WriterOnly)
{
    const QByteArray stem = base + native(suffix);
    // Mode 0600: nobody else can read the text while it is written,
    // whatever the umask. A file of its own is made as any program makes
    // one, the umask or the folder's default ACL applied by the system.
    const mode_t mode = rights == NewFileRights::WriterOnly ? S_IRUSR | S_IWUSR : 0666;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = stem + uniqueEnding();
        // A name planted meanwhile is never opened.
        const int descriptor =
            ::openat(int(folder->handle()), name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descriptor >= 0) {
            created = {folder, name, inFolder(shownFolder, name)};
            return NativeFile(descriptor);
        }
        if (errno != EEXIST) {
            fail();
            return {};
        }
    }
    failWith(EEXIST);
    return {};
}

// False, with what to do, where the system marks the file so that no save
// may pass.
bool refuseMarked(const FilePlace& place)
{
    const NativeFile file(
        ::openat(folderOf(place), place.name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    int flags = 0;
    if (file.isOpen() && ::ioctl(fd(file), FS_IOC_GETFLAGS, &flags) == 0) {
        if (flags & FS_IMMUTABLE_FL)
            return failBecause(QStringLiteral("it is marked immutable (chattr +i), so nothing may change it; "
                                              "root may lift the mark with chattr -i"));
        if (flags & FS_APPEND_FL)
            return failBecause(QStringLiteral("it is marked append-only (chattr +a), so its text may only "
                                              "grow; root may lift the mark with chattr -a"));
    }
    return true;
}

// Why the system says no to writing a file that the mode would let us write.
bool explainRefusal(const FilePlace& place)
{
    const int code = errno;
    if (code == EPERM && !refuseMarked(place))
        return false;
    if (code == ELOOP) // the name became a link after it was followed
        return refuseKind(S_IFLNK);
    return failWith(code);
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

namespace {

// What a name given to be read leads to, where that is no file of text.
bool refuseToRead(const struct stat& st, int descriptor)
{
    switch (kindOf(st.st_mode)) {
    case FileStamp::Kind::Folder:
        return failWith(EISDIR);
    case FileStamp::Kind::Pipe:
        return failBecause(QStringLiteral("it is a pipe (FIFO), not a regular file"));
    case FileStamp::Kind::Socket:
        return failBecause(QStringLiteral("it is a socket, not a regular file"));
    default:
        if (descriptor >= 0 && ::isatty(descriptor))
            return failBecause(QStringLiteral("it is a terminal, not a regular file"));
        return failBecause(QStringLiteral("it is a device, not a regular file"));
    }
}

} // namespace

NativeFile openToRead(const QString& path)
{
    // Non-blocking, so that a named pipe given as a file cannot hang the
    // program; anything but a regular file is refused anyway.
    const QByteArray name = native(path);
    NativeFile file(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file.isOpen()) {
        const int code = errno;
        struct stat st {};
        // A socket cannot be opened at all: the system's words for that
        // ("No such device or address") would not say what it is.
        if (code == ENXIO && ::stat(name.constData(), &st) == 0 && S_ISSOCK(st.st_mode))
            refuseToRead(st, -1);
        else
            failWith(code);
        return {};
    }
    struct stat st {};
    if (::fstat(fd(file), &st) != 0) {
        fail();
        return {};
    }
    if (!S_ISREG(st.st_mode)) {
        refuseToRead(st, fd(file));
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

bool rewind(const NativeFile& file)
{
    return ::lseek(fd(file), 0, SEEK_SET) == 0 || fail();
}

QString placeOf(const NativeFile& file, const QString& name)
{
    QString shown = folderPath(fd(file));
    struct stat st {};
    // The system names a file that no name leads to any more where it was,
    // with a word behind.
    static const QString kDeleted = QStringLiteral(" (deleted)");
    if (::fstat(fd(file), &st) == 0 && st.st_nlink == 0 && shown.endsWith(kDeleted))
        shown.chop(kDeleted.size());
    return shown.isEmpty() ? name : shown;
}

bool locate(const QString& name, FilePlace& place)
{
    QByteArray rest = native(name);
    if (rest.isEmpty())
        return failWith(ENOENT);
    // Name by name, each folder held while the next is looked at in it, so
    // that every link on the way is seen and followed by the same rules; a
    // ".." goes up from the folder where the names before it really led.
    std::shared_ptr<const NativeFile> folder;
    for (int links = 0;;) {
        if (!folder || rest.startsWith('/')) {
            const bool fromTop = rest.startsWith('/');
            folder = std::make_shared<const NativeFile>(openFolder(AT_FDCWD, fromTop ? QByteArray("/") : "."));
            if (!folder->isOpen())
                return fail();
            while (rest.startsWith('/'))
                rest.remove(0, 1);
        }
        const qsizetype slash = rest.indexOf('/');
        const bool last = slash < 0;
        QByteArray part = last ? rest : rest.left(slash);
        rest = last ? QByteArray() : rest.mid(slash + 1);
        while (rest.startsWith('/'))
            rest.remove(0, 1);
        if (part.isEmpty())
            part = "."; // the name ends in a slash: it names a folder
        const bool leaf = last || (rest.isEmpty() && part == ".");
        const int at = int(folder->handle());
        struct stat st {};
        const bool found = ::fstatat(at, part.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (!found && (errno != ENOENT || !leaf))
            return fail();
        if (found && S_ISLNK(st.st_mode)) {
            if (++links > kMaxLinks)
                return failWith(ELOOP);
            QByteArray text;
            const QString shown = leaf ? QString() : inFolder(folderPath(at), part);
            if (!mayFollow(at, st, shown) || !refuseDeleted(at, part, shown) || !readLink(at, part, st, text))
                return false;
            // The link stands where it was; what follows it comes behind.
            rest = last ? text : text + '/' + rest;
            continue;
        }
        if (leaf) {
            const QString shown = folderPath(at);
            place = {folder, part, name};
            if (!shown.isEmpty())
                place.path = part == "." || part == ".." ? shown : inFolder(shown, part);
            return true;
        }
        auto next = std::make_shared<const NativeFile>(
            ::openat(at, part.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next->isOpen())
            return fail();
        folder = std::move(next);
    }
}

FileStamp stampAt(const FilePlace& place)
{
    struct stat st {};
    if (::fstatat(folderOf(place), place.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return stampFrom(st, place);
    if (errno == ENOENT) {
        FileStamp missing;
        missing.place = place.path;
        return missing;
    }
    fail();
    return FileStamp::unreachable(place.path);
}

FileStamp stampOf(const NativeFile& file, const FilePlace& place)
{
    struct stat st {};
    if (::fstat(fd(file), &st) == 0)
        return stampFrom(st, place);
    fail();
    return FileStamp::unreachable(place.path);
}

bool mayWrite(const FilePlace& place)
{
    const int folder = folderOf(place);
    struct stat st {};
    if (::fstatat(folder, place.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return true; // the save itself says what is there, or makes the file
    if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        return failWith(EACCES);
    // The marks, and then the rights as opening the file to write would
    // weigh them (the mode, an ACL, a read-only medium).
    if (!refuseMarked(place))
        return false;
    if (::faccessat(folder, place.name.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0
        && (errno == EACCES || errno == EROFS || errno == EPERM))
        return fail();
    return true;
}

bool openTarget(const FilePlace& place, NativeFile& file, SaveTarget& target)
{
    file = NativeFile();
    target = SaveTarget();
    target.stamp.place = place.path;
    const int folder = folderOf(place);
    struct stat st {};
    if (::fstatat(folder, place.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || fail(); // creating it will tell why, where it cannot be made
    target.exists = true;
    if (!S_ISREG(st.st_mode))
        return refuseKind(st.st_mode);
    if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        return failWith(EACCES);
    // Opening it to write is what shows whether we may: the rights, an ACL,
    // a read-only medium, the system's marks. Not blocking, in case a pipe
    // took its name meanwhile.
    file =
        NativeFile(::openat(folder, place.name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen())
        return explainRefusal(place);
    struct stat opened {};
    if (::fstat(fd(file), &opened) != 0) {
        file = NativeFile();
        return fail();
    }
    if (!S_ISREG(opened.st_mode) || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
        file = NativeFile();
        return S_ISREG(opened.st_mode) ? replacedMeanwhile() : refuseKind(opened.st_mode);
    }
    target.stamp = stampFrom(opened, place);
    struct stat folderStat {};
    const uid_t us = ::geteuid();
    const bool stickyStopsUs = ::fstat(folder, &folderStat) == 0 && (folderStat.st_mode & S_ISVTX) && us != 0
                               && us != opened.st_uid && us != folderStat.st_uid;
    target.renameKeepsIdentity = opened.st_nlink == 1 && !stickyStopsUs;
    return true;
}

NativeFile createBeside(const FilePlace& place, const QString& suffix, FilePlace& created, NewFileRights rights)
{
    if (!place.folder) {
        failWith(EBADF);
        return {};
    }
    const qsizetype slash = place.path.lastIndexOf(QLatin1Char('/'));
    return createIn(place.folder, slash < 0 ? QStringLiteral(".") : place.path.left(slash + 1), place.name, suffix,
                    created, rights);
}

QString temporaryFolder()
{
    return QDir::tempPath();
}

NativeFile createTemporary(const FilePlace& place, const QString& suffix, FilePlace& created)
{
    const QString shown = temporaryFolder();
    auto folder = std::make_shared<const NativeFile>(openFolder(AT_FDCWD, native(shown)));
    if (!folder->isOpen()) {
        fail();
        return {};
    }
    return createIn(folder, shown, place.name, suffix, created);
}

bool copyIdentity(const NativeFile& original, const NativeFile& copy)
{
    struct stat st {};
    if (::fstat(fd(original), &st) != 0)
        return fail();
    // Owner first: a change of owner clears the set-id bits that the mode
    // then gives back, and the attributes last, as the ACL among them sets
    // the group bits of the mode to its mask.
    if (::fchown(fd(copy), st.st_uid, st.st_gid) != 0 || ::fchmod(fd(copy), st.st_mode & 07777) != 0
        || !copyAttributes(fd(original), fd(copy)))
        return fail();
    // The system may quietly drop a set-group-id bit it does not allow us.
    struct stat now {};
    if (::fstat(fd(copy), &now) != 0)
        return fail();
    if (now.st_uid != st.st_uid || now.st_gid != st.st_gid || (now.st_mode & 07777) != (st.st_mode & 07777))
        return failWith(EPERM);
    return true;
}

bool shareBackup(const NativeFile& original, const NativeFile& backup)
{
    struct stat st {};
    if (::fstat(fd(original), &st) != 0)
        return fail();
    if (st.st_uid == ::geteuid() && st.st_gid == ::getegid())
        return true;
    if (::fchown(fd(backup), st.st_uid, st.st_gid) != 0)
        return errno == EPERM || fail(); // a user's backup of another's file stays the user's, private
    return ::fchmod(fd(backup), st.st_mode & (S_IRUSR | S_IWUSR)) == 0 || fail();
}

bool replaceWith(NativeFile&, const FilePlace& replacement, const FilePlace& target)
{
    if (::renameat(folderOf(replacement), replacement.name.constData(), folderOf(target), target.name.constData()) != 0)
        return fail();
    // The new name must survive a crash too: sync the folder that holds it.
    // Some file systems cannot; the rename has happened all the same.
    const int folder = ::openat(folderOf(target), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool readWriteClearedMarks(const NativeFile& file, WriteClearedMarks& marks)
{
    marks = WriteClearedMarks();
    struct stat st {};
    if (::fstat(fd(file), &st) != 0)
        return fail();
    marks.mode = st.st_mode & 07777;
    std::vector<char> value;
    if (attributeValue(fd(file), kCapabilities, value)) {
        marks.hasCapabilities = true;
        marks.capabilities.assign(value.begin(), value.end());
    } else if (errno != ENODATA && errno != ENOTSUP) {
        return false;
    }
    // A write by anyone without CAP_FSETID clears the set-user-ID bit, and
    // the set-group-ID bit where the group may run the file; giving them back
    // takes the owner, and for the group bit a member of the group.
    const bool setUser = st.st_mode & S_ISUID;
    const bool setGroup = (st.st_mode & S_ISGID) && (st.st_mode & S_IXGRP);
    if ((setUser || setGroup) && !hasCapability(CAP_FSETID)) {
        const bool owner = st.st_uid == ::geteuid() || hasCapability(CAP_FOWNER);
        if (setUser && !owner)
            return failBecause(QStringLiteral("writing it would clear its set-user-ID bit, which only its owner may "
                                              "set again"));
        if (setGroup && (!owner || !inGroup(st.st_gid)))
            return failBecause(QStringLiteral("writing it would clear its set-group-ID bit, which only its owner, "
                                              "in its group, may set again"));
    }
    // Any write removes the capabilities.
    if (marks.hasCapabilities && !hasCapability(CAP_SETFCAP))
        return failBecause(QStringLiteral("writing it would remove its file capabilities (security.capability), "
                                          "which only root may give again"));
    return true;
}

bool restoreWriteClearedMarks(const NativeFile& file, const WriteClearedMarks& marks)
{
    if (marks.mode & (S_ISUID | S_ISGID)) {
        struct stat st {};
        if (::fstat(fd(file), &st) != 0)
            return fail();
        if ((st.st_mode & 07777) != marks.mode && ::fchmod(fd(file), marks.mode) != 0)
            return fail();
    }
    if (marks.hasCapabilities
        && ::fsetxattr(fd(file), kCapabilities, marks.capabilities.data(), marks.capabilities.size(), 0) != 0)
        return fail();
    return true;
}

bool reserve(const NativeFile& file, std::int64_t size)
{
    if (size <= 0)
        return true;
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
}

bool releaseReserve(const NativeFile& file)
{
    // Cutting a file to its own length frees what lies beyond its end, a
    // reservation that failed half way too.
    struct stat st {};
    if (::fstat(fd(file), &st) != 0)
        return fail();
    return truncateTo(file, std::int64_t(st.st_size));
}

namespace {

// Hands the bytes to put until all are written: a short write goes on, an
// interrupted one is tried again, one that writes nothing means no room.
template <class Put>
bool putAll(std::string_view bytes, const Put& put)
{
    for (std::int64_t done = 0; !bytes.empty();) {
        const ssize_t wrote = put(bytes, done);
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return fail();
        }
        if (wrote == 0)
            return failWith(ENOSPC);
        bytes.remove_prefix(std::size_t(wrote));
        done += wrote;
    }
    return true;
}

} // namespace

bool writeAll(const NativeFile& file, std::string_view bytes)
{
    return putAll(bytes,
                  [&](std::string_view rest, std::int64_t) { return ::write(fd(file), rest.data(), rest.size()); });
}

bool writeAt(const NativeFile& file, std::int64_t offset, std::string_view bytes)
{
    return putAll(bytes, [&](std::string_view rest, std::int64_t done) {
        return ::pwrite(fd(file), rest.data(), rest.size(), off_t(offset + done));
    });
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

bool removeFile(const FilePlace& place)
{
    return ::unlinkat(folderOf(place), place.name.constData(), 0) == 0 || fail();
}

bool nameFinally(NativeFile& file, FilePlace& place, const QString& suffix, const QString& finalSuffix)
{
    const QByteArray from = native(suffix);
    const qsizetype at = place.name.lastIndexOf(from);
    const qsizetype shownAt = place.path.lastIndexOf(suffix);
    if (at < 0 || shownAt < 0)
        return failWith(EINVAL);
    QByteArray name = place.name;
    name.replace(at, from.size(), native(finalSuffix));
    if (!syncToDisk(file))
        return false;
    const int folder = folderOf(place);
    if (::renameat2(folder, place.name.constData(), folder, name.constData(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            return fail();
        // A file system that cannot refuse to replace: only a name nobody
        // has is taken, the moment between look and rename aside.
        struct stat st {};
        if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            return failWith(EEXIST);
        if (errno != ENOENT || ::renameat(folder, place.name.constData(), folder, name.constData()) != 0)
            return fail();
    }
    place.name = name;
    place.path.replace(shownAt, suffix.size(), finalSuffix);
    // A folder that may not be read cannot be opened to be synced; one
    // that cannot be synced at all says EINVAL.
    const NativeFile opened(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened.isOpen())
        return errno == EACCES || fail();
    return syncToDisk(opened);
}

QString absoluteName(const QString& name)
{
    const QString whole = QDir::isAbsolutePath(name) ? name : QDir::currentPath() + QLatin1Char('/') + name;
    // "." and empty names change nothing wherever links lead; a ".." goes up
    // from where the folder before it really is, which only the system knows.
    QStringList parts = whole.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    const qsizetype up = parts.lastIndexOf(QStringLiteral(".."));
    QString all = QLatin1Char('/') + parts.join(QLatin1Char('/'));
    if (up < 0)
        return all;
    char* real =
        ::realpath(native(QLatin1Char('/') + parts.mid(0, up + 1).join(QLatin1Char('/'))).constData(), nullptr);
    if (!real)
        return all; // the system will say what is missing when the name is opened
    QString resolved = QFile::decodeName(real);
    std::free(real);
    for (const QString& part : parts.mid(up + 1))
        resolved += (resolved.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + part;
    return resolved;
}

} // namespace evantor::file_access
