/*
 * Implements the Windows side of the file-access layer: opening, reading, writing, stamping and
 * replacing files through Win32 handles. NativeFile holds a HANDLE as an integer and closes it
 * when destroyed or overwritten. The functions return false, an empty file or -1 on failure, and
 * leave a readable reason in a thread-local string that failureReason hands back. A save goes
 * through them in order: locate the name, openTarget, createBeside or createTemporary, reserve,
 * writeAll or writeAt, syncToDisk, and then replaceWith or nameFinally to give the new file the
 * target's name.
 */
#include "files/FileAccess.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <memory>
#include <string>

#include <windows.h>

namespace evantor::file_access {

namespace {

// Each thread keeps its own last reason, so a failure on one thread never overwrites the reason
// another thread is about to read.
thread_local QString lastReason;

bool failWith(DWORD code)
{
    // FormatMessageW allocates this buffer itself because of FORMAT_MESSAGE_ALLOCATE_BUFFER, so it
    // must be freed with LocalFree below.
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    QString reason = length ? QString::fromWCharArray(text, int(length)).trimmed() : QString();
    if (text)
        LocalFree(text);
    // The system's sentences end with a full stop; the message adds its own.
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    // Where the system has no text for the code, the reason still names it, for example "system
    // error 1234".
    lastReason = reason.isEmpty() ? QStringLiteral("system error %1").arg(code) : reason;
    // Always returns false, so callers can write "return failWith(code);".
    return false;
}

bool fail()
{
    return failWith(GetLastError());
}

bool failBecause(const QString& reason)
{
    lastReason = reason;
    return false;
}

std::wstring native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

HANDLE handleOf(const NativeFile& file)
{
    return reinterpret_cast<HANDLE>(file.handle());
}

// Wraps a handle from CreateFileW; INVALID_HANDLE_VALUE records the current system error and gives
// a closed NativeFile.
NativeFile adopt(HANDLE handle)
{
    if (handle == INVALID_HANDLE_VALUE) {
        fail();
        return {};
    }
    return NativeFile(reinterpret_cast<std::intptr_t>(handle));
}

OVERLAPPED at(std::int64_t offset)
{
    // Splits a 64-bit offset into the two 32-bit halves that OVERLAPPED takes: offset 0x100000010
    // gives Offset 0x10 and OffsetHigh 1.
    OVERLAPPED where{};
    where.Offset = DWORD(std::uint64_t(offset) & 0xFFFFFFFFu);
    where.OffsetHigh = DWORD(std::uint64_t(offset) >> 32);
    return where;
}

NativeFile createIn(const QString& folder, const QString& base, const QString& suffix, FilePlace& created)
{
    // The new name is folder/base + suffix + six random characters, so the file sits beside the
    // name it was made for.
    const QString stem = folder + QLatin1Char('/') + base + suffix;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A random 32-bit value in base 36, padded and cut to its last six characters: 35 becomes
        // "00000z".
        const QString candidate =
            stem
            + QString::number(QRandomGenerator::global()->generate(), 36).rightJustified(6, QLatin1Char('0')).right(6);
        // DELETE, so that it can be given its final name while it is held.
        const HANDLE handle = CreateFileW(native(candidate).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        // CREATE_NEW with no sharing never opens a file that already exists, so a handle here
        // means this call made the file.
        if (handle != INVALID_HANDLE_VALUE) {
            created = FilePlace();
            created.path = QDir::toNativeSeparators(candidate);
            return NativeFile(reinterpret_cast<std::intptr_t>(handle));
        }
        // Only a name collision is worth another try; any other error ends the loop after at most
        // 100 attempts and becomes the reason.
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    fail();
    return {};
}

} // namespace

QString failureReason()
{
    return lastReason;
}

NativeFile::~NativeFile()
{
    if (isOpen())
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept
{
    if (this != &other) {
        if (isOpen())
            CloseHandle(reinterpret_cast<HANDLE>(handle_));
        handle_ = other.release();
    }
    return *this;
}

NativeFile openToRead(const QString& path)
{
    // Shares only reading: another program may read alongside, but no writer or deleter can hold
    // the file while it is open here.
    NativeFile file = adopt(CreateFileW(native(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.isOpen())
        return {};
    BY_HANDLE_FILE_INFORMATION info{};
    const DWORD type = GetFileType(handleOf(file));
    if (type == FILE_TYPE_PIPE) {
        failBecause(QStringLiteral("it is a pipe, not a regular file"));
        return {};
    }
    if (type == FILE_TYPE_CHAR) {
        failBecause(QStringLiteral("it is a device, not a regular file"));
        return {};
    }
    // Any type other than a disk file, or a disk file whose information cannot be read, fails with
    // the bad-file-type reason.
    if (type != FILE_TYPE_DISK || !GetFileInformationByHandle(handleOf(file), &info)) {
        failWith(ERROR_BAD_FILE_TYPE);
        return {};
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        failWith(ERROR_DIRECTORY);
        return {};
    }
    return file;
}

std::int64_t sizeOf(const NativeFile& file)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handleOf(file), &size))
        return -1;
    return size.QuadPart;
}

std::int64_t readSome(const NativeFile& file, char* buffer, std::size_t length)
{
    DWORD got = 0;
    // Each read asks for at most 1 GiB so the length fits in a DWORD; callers loop for more, and 0
    // means the end of the file.
    if (!ReadFile(handleOf(file), buffer, DWORD(std::min<std::size_t>(length, 1u << 30)), &got, nullptr)) {
        fail();
        return -1;
    }
    return got;
}

// Reads from an absolute offset without moving the file pointer, looping until length bytes are
// in, the end of the file, or an error.
std::int64_t readAt(const NativeFile& file, std::int64_t offset, char* buffer, std::size_t length)
{
    std::size_t done = 0;
    while (done < length) {
        OVERLAPPED where = at(offset + std::int64_t(done));
        DWORD got = 0;
        if (!ReadFile(handleOf(file), buffer + done, DWORD(std::min<std::size_t>(length - done, 1u << 30)), &got,
                      &where)) {
            // A positioned read at or past the end reports ERROR_HANDLE_EOF; the bytes read so far
            // are the result, not a failure.
            if (GetLastError() == ERROR_HANDLE_EOF)
                break;
            fail();
            return -1;
        }
        if (got == 0)
            break;
        done += got;
    }
    return std::int64_t(done);
}

bool rewind(const NativeFile& file)
{
    LARGE_INTEGER start{};
    // Moves the file pointer back to offset 0 for readSome.
    return SetFilePointerEx(handleOf(file), start, nullptr, FILE_BEGIN) || fail();
}

namespace {

// A name as the system gives it back ("\\?\C:\x", "\\?\UNC\server\share\x"),
// in the form people read and every call takes.
QString readable(QString path)
{
    // "\\?\UNC\server\share\x" becomes "\\server\share\x": the eight-character prefix is replaced
    // by two backslashes.
    if (path.startsWith(QLatin1String("\\\\?\\UNC\\")))
        return QStringLiteral("\\\\") + path.mid(8);
    // "\\?\C:\x" becomes "C:\x".
    if (path.startsWith(QLatin1String("\\\\?\\")))
        return path.mid(4);
    return path;
}

// A file or folder opened only to ask about it, every link on the way
// followed, with every sharing: this asks no program to let go.
HANDLE openToAsk(const std::wstring& path, DWORD flags = 0)
{
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder as well as a file.
    return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

// Asks the system which file the handle really holds, links resolved, and stores it in name with
// the long-path prefix removed.
bool finalName(HANDLE handle, QString& name)
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        // When the buffer is too small the call returns the size it needs, terminator included,
        // and the loop grows the buffer and tries again.
        const DWORD length = GetFinalPathNameByHandleW(handle, buffer.data(), DWORD(buffer.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return fail();
        if (length < buffer.size()) {
            name = readable(QString::fromWCharArray(buffer.data(), int(length)));
            return true;
        }
        buffer.resize(length + 1);
    }
}

// FILETIME counts 100-nanosecond ticks, so one tick becomes 100 nanoseconds.
std::int64_t nanoseconds(const FILETIME& time)
{
    return std::int64_t((std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime) * 100;
}

// Fills a FileStamp from an open handle; if the information cannot be read, the stamp is
// Unreachable and the reason is recorded.
FileStamp stampOfHandle(HANDLE handle, const FilePlace& place)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        fail();
        return FileStamp::unreachable(place.path);
    }
    FileStamp stamp;
    stamp.exists = true;
    stamp.place = place.path;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        stamp.kind = FileStamp::Kind::Unreachable; // a link that took the name after it was followed
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        stamp.kind = FileStamp::Kind::Folder;
    else if (GetFileType(handle) == FILE_TYPE_PIPE)
        stamp.kind = FileStamp::Kind::Pipe;
    else if (GetFileType(handle) != FILE_TYPE_DISK)
        stamp.kind = FileStamp::Kind::Device;
    else
        stamp.kind = FileStamp::Kind::Regular;
    // The volume serial and the 64-bit file index stand in for device and inode, which is what
    // sameFileAs compares.
    stamp.device = info.dwVolumeSerialNumber;
    stamp.inode = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp.size = std::int64_t((std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    stamp.modified = nanoseconds(info.ftLastWriteTime);
    FILE_BASIC_INFO basic{};
    // changed stays 0 wherever FileBasicInfo cannot be read, so two such stamps still compare
    // equal on it.
    if (GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic))
        stamp.changed = std::int64_t(basic.ChangeTime.QuadPart) * 100;
    return stamp;
}

// Always returns false after setting a reason; any kind without a case of its own is reported as a
// link that replaced the file.
bool refuseKind(FileStamp::Kind kind)
{
    switch (kind) {
    case FileStamp::Kind::Folder:
        return failBecause(QStringLiteral("it is now a folder, not a regular file"));
    case FileStamp::Kind::Pipe:
        return failBecause(QStringLiteral("it is now a named pipe, not a regular file"));
    case FileStamp::Kind::Device:
        return failBecause(QStringLiteral("it is now a device, not a regular file"));
    default:
        return failBecause(QStringLiteral("it was replaced by a link while it was being saved"));
    }
}

} // namespace

// Resolves name to the file it leads to, or, where nothing has the name yet, to the resolved
// folder plus the last name part.
bool locate(const QString& name, FilePlace& place)
{
    // Windows takes ".." off a name as text before it follows any link: the
    // full name is the system's own reading of it.
    const std::wstring given = native(name);
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        // GetFullPathNameW returns the length without the terminator on success, and the size it
        // needs, terminator included, when the buffer is short.
        const DWORD length = GetFullPathNameW(given.c_str(), DWORD(full.size()), full.data(), nullptr);
        if (length == 0)
            return fail();
        if (length < full.size()) {
            full.resize(length);
            break;
        }
        full.resize(length + 1);
    }
    place = FilePlace();
    HANDLE handle = openToAsk(full);
    if (handle != INVALID_HANDLE_VALUE) {
        // The name exists: its final name, every link followed, is the place.
        const bool found = finalName(handle, place.path);
        CloseHandle(handle);
        return found;
    }
    // Only "not found" goes on to the case of a file that does not exist yet; any other error,
    // such as access denied, is the result.
    if (GetLastError() != ERROR_FILE_NOT_FOUND)
        return fail();
    // Nothing there yet: the folder followed, and the name in it. Behind a
    // link that leads nowhere no file is made.
    const DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return failBecause(QStringLiteral("it is a link to a file that does not exist"));
    const QFileInfo parts(QDir::fromNativeSeparators(QString::fromStdWString(full)));
    handle = openToAsk(native(parts.path()));
    if (handle == INVALID_HANDLE_VALUE)
        return fail();
    QString folder;
    const bool found = finalName(handle, folder);
    CloseHandle(handle);
    if (!found)
        return false;
    // folder is a drive root such as "C:\" that already ends in a backslash, or a folder such as
    // "C:\d" that needs one before the file name.
    place.path = (folder.endsWith(QLatin1Char('\\')) ? folder : folder + QLatin1Char('\\')) + parts.fileName();
    return true;
}

FileStamp stampAt(const FilePlace& place)
{
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link at this name itself, so the stamp shows it as
    // Unreachable instead of following it.
    const HANDLE handle = openToAsk(native(place.path), FILE_FLAG_OPEN_REPARSE_POINT);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) {
            // A default stamp is Missing with exists false, so it differs from any stamp of a file
            // that is there.
            FileStamp missing;
            missing.place = place.path;
            return missing;
        }
        failWith(code);
        return FileStamp::unreachable(place.path);
    }
    const FileStamp stamp = stampOfHandle(handle, place);
    CloseHandle(handle);
    return stamp;
}

FileStamp stampOf(const NativeFile& file, const FilePlace& place)
{
    return stampOfHandle(handleOf(file), place);
}

// Falls back to the given name when the system cannot say where the handle leads.
QString placeOf(const NativeFile& file, const QString& name)
{
    QString place;
    return finalName(handleOf(file), place) ? place : name;
}

// Only a read-only attribute on an existing file blocks here; a missing name or a folder is left
// for the save itself to report.
bool mayWrite(const FilePlace& place)
{
    const DWORD attributes = GetFileAttributesW(native(place.path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return true; // the save itself says what is there, or makes the file
    return !(attributes & FILE_ATTRIBUTE_READONLY) || failWith(ERROR_ACCESS_DENIED);
}

// On success with target.exists false, nothing has the name and the file stays closed; on success
// with it true, file holds the target open alone.
bool openTarget(const FilePlace& place, NativeFile& file, SaveTarget& target)
{
    file = NativeFile();
    target = SaveTarget();
    target.stamp.place = place.path;
    const std::wstring path = native(place.path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        const DWORD code = GetLastError();
        // A missing file is success; any other error is returned as the failure.
        return code == ERROR_FILE_NOT_FOUND || failWith(code); // creating it will tell why, where it cannot be made
    }
    target.exists = true;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return refuseKind(FileStamp::Kind::Folder);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        return failWith(ERROR_ACCESS_DENIED);
    // Held for this program alone: fails while any other program has the
    // file open, as a create would. The name itself, should it have become
    // a link; the ACL answers here.
    file = adopt(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.isOpen())
        return false;
    // The stamp comes from the handle that is now held, so nothing can swap the file between the
    // check and the write.
    target.stamp = stampOfHandle(handleOf(file), place);
    if (target.stamp.kind != FileStamp::Kind::Regular) {
        file = NativeFile();
        return refuseKind(target.stamp.kind);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(handleOf(file), &info))
        target.renameKeepsIdentity = info.nNumberOfLinks <= 1;
    return true;
}

// The rights argument is not used: the new file takes its folder's rules.
NativeFile createBeside(const FilePlace& place, const QString& suffix, FilePlace& created, NewFileRights)
{
    // Every file made here has its folder's rules, as any program's new file.
    const QFileInfo parts(QDir::fromNativeSeparators(place.path));
    return createIn(parts.path(), parts.fileName(), suffix, created);
}

QString temporaryFolder()
{
    return QDir::tempPath();
}

NativeFile createTemporary(const FilePlace& place, const QString& suffix, FilePlace& created)
{
    return createIn(temporaryFolder(), QFileInfo(QDir::fromNativeSeparators(place.path)).fileName(), suffix, created);
}

bool copyIdentity(const NativeFile&, const NativeFile&)
{
    return true; // ReplaceFileW gives the new file the old one's identity
}

bool shareBackup(const NativeFile&, const NativeFile&)
{
    return true; // the backup has its folder's rules, as any new file there
}

bool replaceWith(NativeFile& file, const FilePlace& replacement, const FilePlace& target)
{
    // The handle is closed first, because neither MoveFileExW nor ReplaceFileW replaces a file
    // that this program still holds open.
    file = NativeFile(); // neither call moves a file that is open
    const std::wstring to = native(target.path);
    const std::wstring from = native(replacement.path);
    // If nothing has the target name any more, the new file is just moved there and the write is
    // flushed before the call returns.
    if (GetFileAttributesW(to.c_str()) == INVALID_FILE_ATTRIBUTES)
        return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) || fail();
    // Keeps the target's attributes, ACL, named streams and creation time.
    return ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) || fail();
}

bool readWriteClearedMarks(const NativeFile&, WriteClearedMarks& marks)
{
    marks = WriteClearedMarks(); // a write takes nothing from a file here
    return true;
}

bool restoreWriteClearedMarks(const NativeFile&, const WriteClearedMarks&)
{
    return true;
}

// Grows only the space set aside on disk, never the size: a size of 0 or less, or one no larger
// than the file already is, does nothing.
bool reserve(const NativeFile& file, std::int64_t size)
{
    if (size <= 0)
        return true;
    LARGE_INTEGER current{};
    if (!GetFileSizeEx(handleOf(file), &current))
        return fail();
    if (size <= current.QuadPart)
        return true;
    // Allocation without a change of size or content.
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = size;
    if (SetFileInformationByHandle(handleOf(file), FileAllocationInfo, &allocation, sizeof allocation))
        return true;
    // A file system (or Wine) that cannot reserve space is written without,
    // as on POSIX; the backup still guards the old bytes.
    const DWORD code = GetLastError();
    // These three codes mean the file system cannot reserve space; the save goes on without it.
    if (code == ERROR_CALL_NOT_IMPLEMENTED || code == ERROR_INVALID_FUNCTION || code == ERROR_NOT_SUPPORTED)
        return true;
    return failWith(code);
}

// Sets the allocation back to the file's current size, giving up any space reserved beyond what
// was written.
bool releaseReserve(const NativeFile& file)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handleOf(file), &size))
        return fail();
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = size.QuadPart;
    if (SetFileInformationByHandle(handleOf(file), FileAllocationInfo, &allocation, sizeof allocation))
        return true;
    const DWORD code = GetLastError();
    return code == ERROR_CALL_NOT_IMPLEMENTED || code == ERROR_INVALID_FUNCTION || code == ERROR_NOT_SUPPORTED
           || failWith(code);
}

// Writes at the file pointer until every byte is written, in chunks of at most 1 GiB.
bool writeAll(const NativeFile& file, std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD put = 0;
        if (!WriteFile(handleOf(file), bytes.data(), DWORD(std::min<std::size_t>(bytes.size(), 1u << 30)), &put,
                       nullptr))
            return fail();
        // A write that reports success but writes nothing would loop forever, so it counts as a
        // full disk.
        if (put == 0)
            return failWith(ERROR_DISK_FULL);
        bytes.remove_prefix(put);
    }
    return true;
}

bool writeAt(const NativeFile& file, std::int64_t offset, std::string_view bytes)
{
    while (!bytes.empty()) {
        OVERLAPPED where = at(offset);
        DWORD put = 0;
        if (!WriteFile(handleOf(file), bytes.data(), DWORD(std::min<std::size_t>(bytes.size(), 1u << 30)), &put,
                       &where))
            return fail();
        if (put == 0)
            return failWith(ERROR_DISK_FULL);
        bytes.remove_prefix(put);
        // The offset moves with each chunk, so a short write goes on from where it stopped.
        offset += put;
    }
    return true;
}

bool truncateTo(const NativeFile& file, std::int64_t size)
{
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = size;
    // Sets the end of file directly, either cutting the file short or extending it.
    return SetFileInformationByHandle(handleOf(file), FileEndOfFileInfo, &end, sizeof end) || fail();
}

bool syncToDisk(const NativeFile& file)
{
    return FlushFileBuffers(handleOf(file)) || fail();
}

bool removeFile(const FilePlace& place)
{
    return DeleteFileW(native(place.path).c_str()) || fail();
}

// Renames the held file by swapping the last occurrence of suffix in its path for finalSuffix:
// with suffix ".new" and finalSuffix "", "C:\d\a.new" becomes "C:\d\a".
bool nameFinally(NativeFile& file, FilePlace& place, const QString& suffix, const QString& finalSuffix)
{
    const qsizetype at = place.path.lastIndexOf(suffix);
    if (at < 0)
        return failWith(ERROR_INVALID_PARAMETER);
    QString path = place.path;
    path.replace(at, suffix.size(), finalSuffix);
    // The contents are flushed before the rename, so the final name never appears on a file whose
    // bytes are still only in memory.
    if (!syncToDisk(file))
        return false;
    // Renamed through the handle that holds it, so that no other program
    // comes between; never over a file of that name.
    const std::wstring name = native(path);
    // FILE_RENAME_INFO ends in a variable-length name, so the struct and the name are placed
    // together in one zeroed buffer.
    const std::size_t size = sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t);
    const std::unique_ptr<BYTE[]> buffer(new BYTE[size]());
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.get());
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = DWORD(name.size() * sizeof(wchar_t));
    std::copy(name.begin(), name.end(), rename->FileName);
    // ReplaceIfExists is FALSE, so the rename fails instead of overwriting a file that already has
    // the final name.
    if (!SetFileInformationByHandle(handleOf(file), FileRenameInfo, rename, DWORD(size)))
        return fail();
    // place is updated only after the rename succeeds.
    place.path = path;
    return true;
}

QString absoluteName(const QString& name)
{
    // Windows itself takes ".." off a name as text, before any link.
    return QDir::cleanPath(QFileInfo(name).absoluteFilePath());
}

} // namespace evantor::file_access
