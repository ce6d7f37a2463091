#pragma once

#include "files/FileAccess.h"
#include "files/TextDigest.h"

#include <QString>

#include <cstdint>

namespace evantor {

// The copy of a file's old text that a save in place keeps while it writes
// over the file, with the record of what it belongs to ahead of it
// (BackupRecord). It is written under a name of its own and takes its final
// name only once it is whole and on disk, so that a file of the final name
// proves itself: a kill while it is copied leaves at most a file of the
// partial name, made before the save touched the file.
class SaveBackup {
public:
    // What the names hold between the file's name and their unique ending.
    static inline const QString kInfix = QStringLiteral(".evantor-backup-");
    static inline const QString kPartialInfix = QStringLiteral(".evantor-partial-");

    // Copies the first oldSize bytes of target, the file at place whose
    // identity is given, beside it or, where its folder takes no new file,
    // in the temporary folder; newText is what the save is about to write.
    // False, with the reason, where it cannot be made whole and on disk;
    // remove() then takes away what was made of it.
    bool make(const file_access::FilePlace& place, const file_access::NativeFile& target, const FileStamp& identity,
              std::int64_t oldSize, const TextDigest& newText);

    bool isInTemporaryFolder() const { return inTemporary_; }
    // The length of the old text it holds.
    std::int64_t textSize() const { return textSize_; }
    // Writes the old text over the start of target; the caller cuts it to
    // textSize().
    bool copyBack(const file_access::NativeFile& target) const;
    const QString& path() const { return place_.path; }
    // Closes and removes it, by whichever name it has; nothing if it was
    // never made.
    void remove() noexcept;

private:
    file_access::NativeFile file_;
    file_access::FilePlace place_;
    std::int64_t textAt_ = 0;
    std::int64_t textSize_ = 0;
    bool inTemporary_ = false;
};

} // namespace evantor
