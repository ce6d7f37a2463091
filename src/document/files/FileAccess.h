#pragma once

#include "files/FileStamp.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The file system calls that loading and saving need, one set for Linux
// (FileAccessLinux.cpp) and one for Windows (FileAccessWindows.cpp);
// CMake builds the one the target needs. Everything above this header is the
// same on both.
//
// Each call that can fail returns false (or an invalid handle) and leaves the
// system's own words for the failure in failureReason(), taken at once, so
// that a later cleanup call cannot overwrite them.
namespace evantor::file_access {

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
// Back to the start, to read the file once more.
bool rewind(const NativeFile& file);
// Where the system has an open file now, every link followed, named as
// locate() names a place (where it was, for a file deleted meanwhile); name
// where the system does not say.
QString placeOf(const NativeFile& file, const QString& name);

// Where a save writes: the file that a name leads to as the system follows
// names (every link on the way and in the final name, a ".." behind a
// linked folder going up from where that link leads), never by reading the
// name as text. On POSIX systems the folder that holds the file is held
// open, so that nothing renamed meanwhile can take the save elsewhere, and
// the file is named within it; on Windows the place is the system's own
// final name of it.
struct FilePlace {
    std::shared_ptr<const NativeFile> folder; // POSIX: the folder, opened
    QByteArray name;                          // POSIX: the file's name in it, as stored
    // The whole name, every link followed: for messages and questions, and
    // on Windows for the calls themselves.
    QString path;
};

// Finds the place that name leads to. A link owned by another user in a
// sticky folder that everyone may write is not followed, as the file's name
// nor as a folder's on the way, as the kernel's protected_symlinks would
// refuse it as the last name. False, with the reason, where the name leads
// nowhere a file could be (a folder on the way is missing, a link loops or
// is refused, or it leads to a file or folder that has been deleted, as
// /proc/self/fd/N may).
bool locate(const QString& name, FilePlace& place);
// What is at place now, a link there not followed.
FileStamp stampAt(const FilePlace& place);
// What an open file is now.
FileStamp stampOf(const NativeFile& file, const FilePlace& place);
// False, with the reason, where the file at place would refuse a save
// whatever the user answered about it: a file without any write bit (not
// even root writes it; on Windows the read-only attribute), one we may not
// write, or one the system marks append-only or immutable. Opens nothing to
// write, so no other program hears of a write.
bool mayWrite(const FilePlace& place);

// What a save needs to know of the file it is about to write.
struct SaveTarget {
    bool exists = false;
    // It has no other names, and the folder lets us replace it by a rename
    // (a sticky folder only lets the file's or the folder's owner do that).
    bool renameKeepsIdentity = true;
    // The file as opened, or Missing.
    FileStamp stamp;
};
// Opens the regular file at place to be read and written, if there is one
// (on Windows held against every other program until it is closed), the
// name not followed if it has become a link. False, with the reason, when
// the save may not go over what is there: anything but a regular file, a
// file without any write bit (not even root writes it), one we may not
// write, or one the system marks append-only or immutable.
bool openTarget(const FilePlace& place, NativeFile& file, SaveTarget& target);

// Who may use a file that createBeside() makes.
enum class NewFileRights {
    // This user alone, until it is given the rules of the file it replaces.
    WriterOnly,
    // Whatever any program's new file gets there (POSIX: mode 0666 less the
    // umask, or what the folder's default ACL gives): the file a save makes
    // where there was none.
    AsAnyNewFile,
};

// Creates a new empty file for this user alone (or as rights says), named
// after place's file with suffix and a unique ending of six letters and
// digits, beside it or in the user's folder for temporary files. created
// receives its place.
NativeFile createBeside(const FilePlace& place, const QString& suffix, FilePlace& created,
                        NewFileRights rights = NewFileRights::WriterOnly);
NativeFile createTemporary(const FilePlace& place, const QString& suffix, FilePlace& created);
// The folder in which createTemporary() makes its files, for messages.
QString temporaryFolder();
// Gives a file that createBeside() or createTemporary() made with suffix
// the same name with finalSuffix in its place, its unique ending kept, once
// the file is on disk, and never over a file that has that name; then puts
// the name on disk too (POSIX: the folder synced, where it can be). file is
// the file, open; place receives its new name.
bool nameFinally(NativeFile& file, FilePlace& place, const QString& suffix, const QString& finalSuffix);

// Gives copy the original's access rules and attributes, to take its place:
// on POSIX systems mode, owner, group and every extended attribute (the ACL
// and the security label among them), removing any that copy got from its
// folder. False when any of them cannot be given. A write clears some of
// them, so they are given again after the last one. Windows keeps them in
// replaceWith() instead.
bool copyIdentity(const NativeFile& original, const NativeFile& copy);
// Gives a backup of original the original's owner and group where we may,
// and never more rights than the owner had (POSIX): the backup that root
// keeps of a user's file is the user's.
bool shareBackup(const NativeFile& original, const NativeFile& backup);
// Puts replacement in target's place in one step (a rename; ReplaceFileW on
// Windows, which keeps the target's attributes, ACL and streams). file is
// the replacement, open: closed first where the system needs that (Windows),
// else left open to tell what the file is in its new place.
bool replaceWith(NativeFile& file, const FilePlace& replacement, const FilePlace& target);

// What the system takes from a file when it is written (POSIX): the set-user-
// ID and set-group-ID bits, and its capabilities (security.capability).
struct WriteClearedMarks {
    std::uint32_t mode = 0;
    bool hasCapabilities = false;
    std::string capabilities;
};
// Reads them from a file about to be written in place. False, with the
// reason, when this process could not give them back after writing.
bool readWriteClearedMarks(const NativeFile& file, WriteClearedMarks& marks);
// Gives them back after a write.
bool restoreWriteClearedMarks(const NativeFile& file, const WriteClearedMarks& marks);

// Reserves disk space for size bytes from the start of the file without
// changing its size or content, so that a full disk fails here.
bool reserve(const NativeFile& file, std::int64_t size);
// Gives back what reserve() took beyond the file's end.
bool releaseReserve(const NativeFile& file);
bool writeAll(const NativeFile& file, std::string_view bytes);
bool writeAt(const NativeFile& file, std::int64_t offset, std::string_view bytes);
bool truncateTo(const NativeFile& file, std::int64_t size);
// Puts the file's bytes on the disk itself; where the file cannot be synced
// at all (a pipe), that counts as done.
bool syncToDisk(const NativeFile& file);
bool removeFile(const FilePlace& place);

// The absolute form of a name given on a command line: "." parts dropped,
// the part up to its last ".." resolved by the system, so that a ".." behind
// a linked folder goes up from where the link leads (Windows itself reads
// ".." as text, before any link), the rest as given. Where that part cannot
// be found, the name made absolute as it stands.
QString absoluteName(const QString& name);

} // namespace evantor::file_access
