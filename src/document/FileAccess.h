#pragma once

#include <QString>

#include <cstdint>
#include <string_view>

// The file system calls that loading and saving need, one set for POSIX
// systems (FileAccessPosix.cpp) and one for Windows (FileAccessWindows.cpp);
// CMake builds the one the target needs. Everything above this header is the
// same on both.
//
// Each call that can fail returns false (or an invalid handle) and leaves the
// system's own words for the failure in failureReason(), taken at once, so
// that a later cleanup call cannot overwrite them.
namespace evantor::fileaccess {

// The system's words for the last failure of a call below on this thread,
// without a final full stop ("Read-only file system").
QString failureReason();

// An open file of the system, closed by the destructor.
class NativeFile {
public:
    NativeFile() = default;
    explicit NativeFile(std::intptr_t handle) : handle_(handle) {}
    ~NativeFile();
    NativeFile(NativeFile&& other) noexcept : handle_(other.release()) {}
    NativeFile& operator=(NativeFile&& other) noexcept;
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;

    bool isOpen() const { return handle_ != kClosed; }
    std::intptr_t handle() const { return handle_; }
    std::intptr_t release()
    {
        const std::intptr_t handle = handle_;
        handle_ = kClosed;
        return handle;
    }

    static constexpr std::intptr_t kClosed = -1;

private:
    std::intptr_t handle_ = kClosed;
};

// Opens a regular file to read. Others may read it meanwhile but not write it
// where the system can say so (Windows); a named pipe or a device cannot hang
// the call, it is refused.
NativeFile openToRead(const QString& path);
// The file's size, or -1 where the system does not know it.
std::int64_t sizeOf(const NativeFile& file);
// Bytes read into buffer from the current position; 0 at the end; -1 on failure.
std::int64_t readSome(const NativeFile& file, char* buffer, std::size_t length);
// Bytes read into buffer from offset; fewer only at the end; -1 on failure.
std::int64_t readAt(const NativeFile& file, std::int64_t offset, char* buffer, std::size_t length);

// What a save needs to know of the file it is about to write.
struct SaveTarget {
    bool exists = false;
    bool isFolder = false;
    // We may write it, and its owner gave some write permission: a file
    // without any write bit is never written, not even by root.
    bool writable = false;
    // It has no other names, and the folder lets us replace it by a rename
    // (a sticky folder only lets the file's or the folder's owner do that).
    bool renameKeepsIdentity = true;
};
// Fills failureReason() with the reason a target that is a folder or not
// writable cannot be saved.
SaveTarget inspect(const QString& path);

// Creates a new empty file for this user alone, named after base with a
// unique suffix, in base's folder. path receives its name.
NativeFile createBeside(const QString& base, const QString& suffix, QString& path);
// The same in the user's folder for temporary files.
NativeFile createTemporary(const QString& base, const QString& suffix, QString& path);

// Gives copy the original's access rules and attributes before copy takes its
// place: on POSIX systems mode, owner, group and every extended attribute
// (the ACL and the security label among them), removing any that copy got
// from its folder. False when any of them cannot be given. Windows keeps
// them in replaceWith() instead.
bool copyIdentity(const QString& original, const NativeFile& copy);
// Puts replacement in target's place in one step (a rename; ReplaceFileW on
// Windows, which keeps the target's attributes, ACL and streams).
bool replaceWith(const QString& replacement, const QString& target);

// Opens an existing file to be written in place (and read, for its backup).
// On Windows no other program may open it meanwhile.
NativeFile openToUpdate(const QString& path);
// On Windows, keeps every other program out of path until the handle is
// closed, so that a file another program has open is not replaced. Returns
// an open handle there, and a closed one (with true) on POSIX systems.
bool holdAgainstOthers(const QString& path, NativeFile& hold);

// Reserves disk space for size bytes from the start of the file without
// changing its size or content, so that a full disk fails here.
bool reserve(const NativeFile& file, std::int64_t size);
bool writeAll(const NativeFile& file, std::string_view bytes);
bool writeAt(const NativeFile& file, std::int64_t offset, std::string_view bytes);
bool truncateTo(const NativeFile& file, std::int64_t size);
// Puts the file's bytes on the disk itself; where the file cannot be synced
// at all (a pipe), that counts as done.
bool syncToDisk(const NativeFile& file);
bool removeFile(const QString& path);

} // namespace evantor::fileaccess
