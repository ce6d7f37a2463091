#pragma once

#include "files/FileAccess.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// What looking for the files an unfinished save left behind asks of the
// system, apart from the calls of saving itself: one source a system
// (LeftoverFilesPosix.cpp, LeftoverFilesWindows.cpp). SaveLeftovers decides
// what becomes of them.
namespace evantor::leftover_files {

// A file found, open to read. It is known by its identity as well as by its
// name, so that a name another program points elsewhere meanwhile is never
// removed.
struct Found {
    QString path; // for the user
    int kind = 0; // which of the infixes its name has
    file_access::NativeFile file;
    std::int64_t size = 0;
    std::int64_t modified = 0; // in the system's own ticks: only for order
    std::uint64_t device = 0;
    std::uint64_t index = 0; // the inode, or Windows' file index
    // POSIX: the folder, open, and the entry's name as the system holds it.
    file_access::NativeFile folder;
    QByteArray systemName;
};

enum class Place { BesideTheFile, TemporaryFolder };

// The files in place named after the file that path leads to (links
// followed as the system follows them), then one of infixes, then a unique
// ending of six letters or digits, as a save names what it makes; the
// folder is listed once for all of them. Only files that can be nobody's
// but a save's count: regular files of that one name, no links, owned by
// this user or by the file's owner, each opened without following a link
// and checked to be the entry listed; and none that a save still running
// writes (Windows does not even let them be opened). The temporary folder
// is looked at only where the file's own folder takes no new file from this
// user, as only then a save puts its backup there. Nothing when path leads
// to no regular file.
std::vector<Found> find(const QString& path, const QStringList& infixes, Place place);

// Removes found's name, where it still leads to the file found.
bool remove(Found& found);

} // namespace evantor::leftover_files
