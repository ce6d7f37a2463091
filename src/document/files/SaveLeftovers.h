#pragma once

#include "files/BackupRecord.h"
#include "files/FileStamp.h"
#include "files/LeftoverFiles.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace evantor {

// What saves of one file that never finished left behind: backups of its
// old text (from a save in place), backups that were still being copied,
// and new files that never took its place (from a save by rename), beside
// the file or, for backups, in the temporary folder, named as
// AtomicFileWriter names them. A save in place that is killed while it
// writes leaves the file torn, part new, part old, and its backup the only
// whole copy of the old text.
//
// A backup is offered only where it proves itself: its record holds, it
// was made for this very file (device and inode, never the name), its text
// is the one it records, and the file holds neither that text nor the one
// the save was writing. Of those only the newest is offered, passing over
// one a restore of another of them left; the rest stay, each with the
// reason why it is not offered.
class SaveLeftovers {
public:
    // Why a leftover stays without being offered as the file's text.
    enum class Reason {
        OlderBackup,       // proves itself as far as it was looked at; a newer one is offered
        Unproven,          // its record does not hold, or its text is not what the record says
        NoRecord,          // made by an earlier version, which recorded nothing of the file
        EarlierFile,       // made for another file that had this path before
        UnfinishedRestore, // made by a restore of another backup: it holds the torn text
    };
    struct Kept {
        QString path;
        Reason reason;
    };

    // Finds them for the file path names, and removes at once what holds
    // nothing the file does not: whole copies of the file as it is now,
    // backups of a file that holds the old text or the new one for certain,
    // and backups that were never finished (their save had not touched the
    // file). Nothing is found where the file cannot be read.
    explicit SaveLeftovers(const QString& path);

    // The backup to offer, or nothing.
    const std::optional<QString>& offered() const { return offeredPath_; }
    // The other leftovers that stay, newest first.
    const std::vector<Kept>& kept() const { return kept_; }
    // Puts the offered backup's text back by a save into the very file it
    // was found for, then removes the backup. Throws RepositoryError where
    // the name now leads to another file or the file changed since (nothing
    // is written then), where the save fails or where the backup no longer
    // holds the text it proved; the backup then stays.
    void restore();

private:
    QString path_;
    FileStamp file_; // the file as found; a restore writes it or nothing
    std::optional<leftover_files::Found> offered_;
    std::optional<QString> offeredPath_;
    BackupRecord record_;
    std::int64_t textAt_ = 0;
    std::vector<Kept> kept_;
};

} // namespace evantor
