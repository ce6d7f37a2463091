/*
 * Wraps Win32 file calls for the document: a NativeFile owns a HANDLE stored as an integer and
 * closes it when destroyed or overwritten by a move. Failures come back as an empty NativeFile, -1
 * or false, and most functions also record a readable reason in a per-thread string that
 * failureReason() returns, so the caller should read it before the next failing call on that
 * thread. A save is meant to run as inspect, then createBeside or createTemporary, then the writes
 * and syncToDisk, and finally replaceWith, which swaps the new file in.
 */
#include "FileAccess.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <string>

#include <windows.h>

namespace evantor::fileaccess {

namespace {

// Per thread, so a failure on one thread never overwrites the reason another thread is about to
// read; only the latest failure is kept.
thread_local QString lastReason;

// Asks the system for the text of code, which it allocates and LocalFree releases, stores it and
// always returns false, so callers can write "return ok || fail();". A code for which the system
// has no text is stored as "system error" followed by the code's number.
bool failWith(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    // trimmed drops the line break that ends the system text, so the loop below then finds the
    // full stop at the very end.
    QString reason = length ? QString::fromWCharArray(text, int(length)).trimmed() : QString();
    if (text)
        LocalFree(text);
    // The system's sentences end with a full stop; the message adds its own.
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    lastReason = reason.isEmpty() ? QStringLiteral("system error %1").arg(code) : reason;
    return false;
}

bool fail()
{
    // Must run directly after the failed call, since GetLastError reports only the thread's most
    // recent error.
    return failWith(GetLastError());
}

std::wstring native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

HANDLE handleOf(const NativeFile& file)
{
    return reinterpret_cast<HANDLE>(file.handle());
}

NativeFile adopt(HANDLE handle)
{
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not with a null handle.
    if (handle == INVALID_HANDLE_VALUE) {
        fail();
        return {};
    }
    return NativeFile(reinterpret_cast<std::intptr_t>(handle));
}

// Splits a 64-bit offset into the two 32-bit halves OVERLAPPED takes; offset 0x100000010 gives
// Offset 0x10 and OffsetHigh 1.
OVERLAPPED at(std::int64_t offset)
{
    OVERLAPPED where{};
    where.Offset = DWORD(std::uint64_t(offset) & 0xFFFFFFFFu);
    where.OffsetHigh = DWORD(std::uint64_t(offset) >> 32);
    return where;
}

// Creates a new empty file named folder, base's file name, suffix and a random base-36 number
// padded to at least six characters. CREATE_NEW never opens an existing file, and share mode 0
// keeps others out while it is held. A name clash draws again, up to 100 tries; any other error
// stops at once. On success the name goes to path.
NativeFile createIn(const QString& folder, const QString& base, const QString& suffix, QString& path)
{
    const QString stem = folder + QLatin1Char('/') + QFileInfo(base).fileName() + suffix;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate =
            stem + QString::number(QRandomGenerator::global()->generate(), 36).rightJustified(6, QLatin1Char('0'));
        const HANDLE handle = CreateFileW(native(candidate).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            path = candidate;
            return NativeFile(reinterpret_cast<std::intptr_t>(handle));
        }
        // Both codes are accepted as a clash of names.
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    // After 100 clashes the reason recorded is the last clash's error.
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

// Closes its own handle before taking the other's, so no handle is leaked; assigning a file to
// itself changes nothing.
NativeFile& NativeFile::operator=(NativeFile&& other) noexcept
{
    if (this != &other) {
        if (isOpen())
            CloseHandle(reinterpret_cast<HANDLE>(handle_));
        handle_ = other.release();
    }
    return *this;
}

// Opens for reading, sharing only with readers, and accepts only a disk file that is no directory:
// a pipe, console or device is refused with ERROR_BAD_FILE_TYPE, a directory with ERROR_DIRECTORY.
// Returning an empty NativeFile destroys file, which closes the handle.
NativeFile openToRead(const QString& path)
{
    NativeFile file = adopt(CreateFileW(native(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.isOpen())
        return {};
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handleOf(file)) != FILE_TYPE_DISK || !GetFileInformationByHandle(handleOf(file), &info)) {
        failWith(ERROR_BAD_FILE_TYPE);
        return {};
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        failWith(ERROR_DIRECTORY);
        return {};
    }
    return file;
}

// -1 on failure, with no reason recorded.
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
    // At most 1 GiB a call so the length fits a DWORD; callers loop for more. A count of 0 means
    // end of file.
    if (!ReadFile(handleOf(file), buffer, DWORD(std::min<std::size_t>(length, 1u << 30)), &got, nullptr)) {
        fail();
        return -1;
    }
    return got;
}

// Reads at offset through OVERLAPPED rather than the file pointer, looping over short reads and 1
// GiB chunks; end of file ends it early, so 10 bytes asked at offset 95 of a 100-byte file give 5.
std::int64_t readAt(const NativeFile& file, std::int64_t offset, char* buffer, std::size_t length)
{
    std::size_t done = 0;
    while (done < length) {
        OVERLAPPED where = at(offset + std::int64_t(done));
        DWORD got = 0;
        if (!ReadFile(handleOf(file), buffer + done, DWORD(std::min<std::size_t>(length - done, 1u << 30)), &got,
                      &where)) {
            // A positioned read at or past the end fails with ERROR_HANDLE_EOF instead of
            // returning zero bytes.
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

// Describes what a save would replace. A path whose attributes cannot be read leaves the
// SaveTarget as constructed. A folder or a read-only file returns with a reason recorded and
// writable left as constructed.
SaveTarget inspect(const QString& path)
{
    SaveTarget target;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(native(path).c_str(), GetFileExInfoStandard, &data))
        return target; // creating it will tell why, where it cannot be made
    target.exists = true;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        target.isFolder = true;
        failWith(ERROR_DIRECTORY);
        return target;
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
        failWith(ERROR_ACCESS_DENIED);
        return target;
    }
    target.writable = true; // the ACL answers when the file is opened
    // Only the attributes, with every sharing: this asks no program to let go.
    const HANDLE handle = CreateFileW(native(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info{};
        if (GetFileInformationByHandle(handle, &info))
            target.renameKeepsIdentity = info.nNumberOfLinks <= 1;
        CloseHandle(handle);
    }
    return target;
}

NativeFile createBeside(const QString& base, const QString& suffix, QString& path)
{
    // The new file goes in the target's own folder.
    return createIn(QFileInfo(base).absolutePath(), base, suffix, path);
}

NativeFile createTemporary(const QString& base, const QString& suffix, QString& path)
{
    return createIn(QDir::tempPath(), base, suffix, path);
}

bool copyIdentity(const QString&, const NativeFile&)
{
    return true; // ReplaceFileW gives the new file the old one's identity
}

// A missing target is taken by a move, and MOVEFILE_WRITE_THROUGH returns only once the move is on
// disk. An existing target is swapped with ReplaceFileW; no backup name is passed.
bool replaceWith(const QString& replacement, const QString& target)
{
    const std::wstring to = native(target);
    const std::wstring from = native(replacement);
    if (GetFileAttributesW(to.c_str()) == INVALID_FILE_ATTRIBUTES)
        return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) || fail();
    // Keeps the target's attributes, ACL, named streams and creation time.
    return ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
        || fail();
}

NativeFile openToUpdate(const QString& path)
{
    // Share mode 0: no other program can open the file while this handle stays open.
    return adopt(CreateFileW(native(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
}

// hold is emptied first, closing any handle it had. A missing file returns true with hold empty;
// otherwise hold gets an unshared write handle, which keeps other programs out until it is closed.
bool holdAgainstOthers(const QString& path, NativeFile& hold)
{
    hold = NativeFile();
    if (GetFileAttributesW(native(path).c_str()) == INVALID_FILE_ATTRIBUTES)
        return true; // nothing to hold yet
    // Fails while any other program has the file open, as a create would.
    hold = adopt(CreateFileW(native(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             nullptr));
    return hold.isOpen();
}

// Asks the file system to allocate size bytes before writing, so lack of space shows before any
// byte changes. Zero, negative and sizes at or below the current length need nothing: a 4000-byte
// file reserved to 3000 returns at once.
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
    // These codes mean the file system offers no allocation; treated as success.
    if (code == ERROR_CALL_NOT_IMPLEMENTED || code == ERROR_INVALID_FUNCTION || code == ERROR_NOT_SUPPORTED)
        return true;
    return failWith(code);
}

// Writes at the file pointer until every byte is out, in chunks of at most 1 GiB. A write of zero
// bytes is reported as a full disk instead of looping forever.
bool writeAll(const NativeFile& file, std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD put = 0;
        if (!WriteFile(handleOf(file), bytes.data(), DWORD(std::min<std::size_t>(bytes.size(), 1u << 30)), &put,
                       nullptr))
            return fail();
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
        // The next chunk goes right behind the last, since OVERLAPPED is rebuilt from offset each
        // time.
        offset += put;
    }
    return true;
}

bool truncateTo(const NativeFile& file, std::int64_t size)
{
    FILE_END_OF_FILE_INFO end{};
    // Sets the end of file at size, which cuts or lengthens the file.
    end.EndOfFile.QuadPart = size;
    return SetFileInformationByHandle(handleOf(file), FileEndOfFileInfo, &end, sizeof end) || fail();
}

bool syncToDisk(const NativeFile& file)
{
    return FlushFileBuffers(handleOf(file)) || fail();
}

bool removeFile(const QString& path)
{
    return DeleteFileW(native(path).c_str()) || fail();
}

} // namespace evantor::fileaccess
