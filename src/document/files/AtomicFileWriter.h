#pragma once

#include "files/FileAccess.h"
#include "files/SaveBackup.h"
#include "files/TextDigest.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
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

// What the caller of a save knows of the file it replaces.
struct SaveCheck {
    // The file as the caller saw it when it decided to replace it (or that
    // nothing had its name): the save goes over that file or refuses.
    FileStamp expected;
    // Receives the file as the save left it: the new one, or the old one
    // where a save in place failed and gave it its old bytes back. Stays
    // empty where the save did not touch the file.
    std::optional<FileStamp> left;
};

// Writes a file so that the user loses nothing around its bytes: its names,
// mode with its set-user-ID and set-group-ID bits, owner, group, extended
// attributes (the ACL, the security label and the file capabilities among
// them) stay as they were, and access is never widened. The one exception:
// the system shows trusted.* attributes to root alone, so another user's
// save by rename cannot give them to the new file and loses them; in place
// they stay. A file made where there was none is made as any program makes
// one (mode 0666 less the umask, or the folder's default ACL).
//
// The file is the one the name leads to as the system follows names: the
// folder that holds it is held open from the start, and the file's own name
// in it is opened without following a link, so a folder or link swapped
// meanwhile cannot send the save elsewhere. A link that another user owns in
// a sticky folder that everyone may write is not followed, neither as the
// file's name nor as a folder's on the way. A symbolic link is written
// through to its target and stays a link.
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
//   marked append-only or immutable (chattr +a, +i) ....... refused
//   deleted, reached through a link of /proc .............. refused
//   anything but a regular file (a folder, a pipe, a
//   device, a socket) ..................................... refused
//   in place, where a write would clear a set-ID bit or
//   the capabilities that we could not give back .......... refused
//   not the file the caller checked ....................... refused
// A write clears the set-ID bits and the capabilities: the rename way gives
// the new file the old one's identity once more after its last write, the
// in-place way gives them back after its last write.
// On Windows the rename is ReplaceFileW, which keeps the file's attributes,
// ACL and streams; a file with other names, or in a folder we may not write,
// is written in place there too.
//
// In place: the space is reserved first, so that a full disk fails before a
// byte changes; the old bytes are copied to a backup (beside the file, or in
// the temporary folder when the folder is not writable; given the file's
// owner and group) that records what it belongs to, synced and only then
// given its name (SaveBackup); then the new bytes are written, the file cut
// to their length and synced. Any failure writes the old bytes back from the
// backup and gives back the space reserved; the backup goes once the file
// holds either text for certain. Only a crash or kill while the new bytes are
// written leaves the file half new: then the backup stays, named after the
// file with ".evantor-backup-" and a unique ending.
//
// Throws RepositoryError: "Cannot create file %s: <reason>" when the file
// may not or cannot be written (every refusal comes from cannotCreate()),
// "Stream write error: <reason>" when writing, reserving, backing up or
// committing fails.
class AtomicFileWriter {
public:
    // What the name of a new file beside the target holds between the
    // target's name and its unique ending; Open looks for files so named
    // that a save left behind (SaveLeftovers), as for backups
    // (SaveBackup::kInfix).
    static inline const QString kNewFileInfix = QStringLiteral(".evantor-new-");

    // digestOfText is asked for the length and checksum of the bytes that
    // will be written, and only when the file is written in place: its
    // backup records them. check, where given, must outlive the writer.
    AtomicFileWriter(const QString& path, const std::function<TextDigest()>& digestOfText, SaveCheck* check = nullptr);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(std::string_view bytes);
    void commit();

    // Throws the refusal that a save of path would meet whatever the user
    // answered before it: no write bit, no right to write, a mark of the
    // system. Writes nothing, and opens nothing to write.
    static void refuseUnwritable(const QString& path);

    SaveMethod method() const { return method_; }

private:
    void startInPlace(const std::function<TextDigest()>& digestOfText, const FileStamp& identity);
    bool restore();
    void abandon() noexcept;
    [[noreturn]] void cannotCreate() const;
    [[noreturn]] void cannotCreate(const QString& reason) const;
    [[noreturn]] void fail();
    [[noreturn]] void fail(const QString& reason);

    QString path_; // as given, for the messages
    SaveCheck* check_;
    file_access::FilePlace place_; // the file really written, links followed
    SaveMethod method_ = SaveMethod::Rename;
    file_access::NativeFile target_; // the file itself; on Windows held against others
    file_access::NativeFile out_;    // the new file beside it
    file_access::FilePlace newPlace_;
    SaveBackup backup_;
    file_access::WriteClearedMarks marks_;
    std::int64_t oldSize_ = 0;
    std::int64_t written_ = 0;
    bool reserved_ = false;
    bool touched_ = false; // in place: a byte of the target may have changed
    bool done_ = false;
};

} // namespace evantor
