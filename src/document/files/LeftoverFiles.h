#pragma once

#include "files/FileAccess.h"
#include "files/FileStamp.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// What looking for the files an unfinished save left behind asks of the
// system, apart from the calls of saving itself: one source a system
// (LeftoverFilesPosix.cpp, LeftoverFilesWindows.cpp). SaveLeftovers decides
// what becomes of them.
namespace evantor::leftover_files {

// A file found, known by its identity as well as by its name, so that a
// name another program points elsewhere meanwhile is never opened or
// removed. It holds no descriptor of its own: a folder of thousands of them
// is looked at a file at a time.
struct Found {
    QString path; // for the user
    int kind = 0; // which of the infixes its name has
    std::int64_t size = 0;
    std::int64_t modified = 0; // in the system's own ticks: only for order
    std::uint64_t device = 0;
    std::uint64_t index = 0; // the inode, or Windows' file index
    // POSIX: the folder listed, open (one for all found in it), the entry's
    // name as the system holds it, and the owner of the file it was found
    // for, whose files count too.
    std::shared_ptr<const file_access::NativeFile> folder;
    QByteArray systemName;
    std::uint32_t fileOwner = 0;
};

enum class Place { BesideTheFile, TemporaryFolder };

// The files in place named after the file that path leads to (links
// followed as the system follows them), then one of infixes, then a unique
// ending of six letters or digits, as a save names what it makes; the
// folder is listed once for all of them. Only files that can be nobody's
// but a save's count: regular files of that one name, no links, owned by
// this user or by the file's owner. The temporary folder is looked at only
// where the file's own folder takes no new file from this user, as only
// then a save puts its backup there. Nothing when path leads to no regular
// file, or no longer to opened, the file read through it: the folder and
// the owner whose files count must be those of the file a restore writes.
std::vector<Found> find(const QString& path, const FileStamp& opened, const QStringList& infixes, Place place);

// When file was made, in the system's own ticks, where the system tells:
// a file made after a backup is not the file the backup was made for, even
// on the inode the backup records, which the file system gives again once
// the file it was made for is gone. Nothing on Windows, whose file index
// carries a count of such reuses.
std::optional<std::int64_t> bornAt(const file_access::NativeFile& file);

// Opens found to read, the name not followed: only while it is the very
// file found, still nobody's but a save's, and not written by a save that
// still runs (Windows does not even let it be opened then). Not open
// otherwise.
file_access::NativeFile open(const Found& found);

// Removes found, opened by open(), and closes it: only the file that was
// checked (POSIX: where its name still leads to it; Windows: through the
// handle).
bool remove(const Found& found, file_access::NativeFile& opened);

} // namespace evantor::leftover_files
