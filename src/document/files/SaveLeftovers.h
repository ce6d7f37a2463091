#pragma once

#include "files/LeftoverFiles.h"

#include <QString>

#include <vector>

namespace evantor {

// What saves of one file that never finished left behind: backups of its
// old bytes (from a save in place) and new files that never took its place
// (from a save by rename), beside the file or, for backups, in the
// temporary folder, named as AtomicFileWriter names them. A save in place
// that is killed while it writes leaves the file part new, part old, and
// its backup the only whole copy of the old text.
class SaveLeftovers {
public:
    // Finds them for the file path names, and removes at once those that
    // are whole copies of the file as it is now: they hold nothing the file
    // does not. Nothing is found where the file cannot be read.
    explicit SaveLeftovers(const QString& path);

    // The backups that hold another text than the file's, newest first.
    std::vector<QString> differingBackups() const;
    // Puts the bytes of differingBackups()[index] back into the file by a
    // save, then removes that backup. Throws RepositoryError when the save
    // fails; the backup then stays.
    void restore(std::size_t index);

private:
    QString path_;
    std::vector<leftover_files::Found> backups_;
};

} // namespace evantor
