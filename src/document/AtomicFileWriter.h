#pragma once

#include "FileAccess.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string_view>

namespace evantor {

// How a save puts the new bytes into the file.
enum class SaveMethod {
    // Beside the file, then in its place by a rename: the old bytes stay
    // whole until the new ones are all on disk.
    Rename,
    // Over the file's own bytes, after a copy of them is on disk, for a file
    // that a rename would take something from.
    InPlace,
};

// Writes a file so that the user loses nothing around its bytes: its names,
// mode, owner, group, extended attributes (the ACL and the security label
// among them) stay as they were, and access is never widened.
//
// Which way, case by case (POSIX):
//   new file, folder writable ............................. Rename
//   one name, owner and every attribute can be given to a
//   new file, folder writable ............................. Rename
//   other names (hard links) .............................. InPlace
//   owner or group cannot be given (a user saving another
//   user's file in a folder the user may write) ........... InPlace
//   an attribute or the label cannot be given ............. InPlace
//   folder not writable, or sticky and not ours ........... InPlace
//   new file, folder not writable ......................... refused
//   no write bit at all, or not writable for us ........... refused
// On Windows the rename is ReplaceFileW, which keeps the file's attributes,
// ACL and streams; a file with other names, or in a folder we may not write,
// is written in place there too.
//
// In place: the space is reserved first, so that a full disk fails before a
// byte changes; the old bytes are copied to a backup (beside the file, or in
// the temporary folder when the folder is not writable) and synced; then the
// new bytes are written, the file cut to their length and synced. Any
// failure writes the old bytes back from the backup; the backup goes once
// the file holds either text for certain. Only a crash or kill while the new
// bytes are written leaves the file half new: then the backup stays, named
// after the file with ".evantor-backup-" and a unique ending.
//
// A symbolic link is written through to its target and stays a link.
//
// Throws RepositoryError: "Cannot create file %s: <reason>" when the file
// cannot be written, "Stream write error: <reason>" when writing, reserving,
// backing up or committing fails.
class AtomicFileWriter {
public:
    // sizeOfText is asked for the number of bytes that will be written, and
    // only when the file is written in place.
    AtomicFileWriter(const QString& path, const std::function<std::int64_t()>& sizeOfText);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(std::string_view bytes);
    void commit();

    SaveMethod method() const { return method_; }

private:
    void startInPlace(const std::function<std::int64_t()>& sizeOfText);
    bool backUp();
    bool restore();
    void abandon() noexcept;
    [[noreturn]] void cannotCreate() const;
    [[noreturn]] void fail();

    QString path_;   // as given, for the messages
    QString target_; // the file really written, links resolved
    SaveMethod method_ = SaveMethod::Rename;
    fileaccess::NativeFile out_;  // the new file, or the target in place
    fileaccess::NativeFile hold_; // Windows: the target, held against others
    QString newPath_;
    fileaccess::NativeFile backup_;
    QString backupPath_;
    std::int64_t oldSize_ = 0;
    std::int64_t written_ = 0;
    bool touched_ = false; // in place: a byte of the target may have changed
    bool done_ = false;
};

} // namespace evantor
