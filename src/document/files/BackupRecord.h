#pragma once

#include "files/FileAccess.h"
#include "files/TextDigest.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace evantor {

// What a backup of a save in place says of itself, in a record ahead of the
// old text it holds byte for byte: the file it belongs to (its path, every
// link followed, and which file it is: device and inode, or Windows' volume
// and file index), the old text's length and checksum, and those of the
// text the save was writing. Open tells from it whether the backup is whole
// and whether the file holds the old text, the new one, or neither, as a
// database tells from its rollback journal's header whether the journal is
// hot.
//
// The record starts with a NUL byte, which no text the editor loads holds,
// so that it cannot be taken for repository text, and it carries its own
// checksum. Little-endian throughout:
//   "\0EVantor backup\n"  16 bytes
//   version               u32, 1
//   record size           u32, 84 + path size
//   device, inode         u64, u64
//   old size, checksum    i64, u64
//   new size, checksum    i64, u64
//   path size             u32, then the path in UTF-8
//   checksum              u64, XXH64 of all the record before it
// The old text follows to the end of the file.
struct BackupRecord {
    QString path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    TextDigest oldText;
    TextDigest newText;

    // The record's bytes, ahead of the old text.
    QByteArray bytes() const;

    enum class Reading {
        Record,   // a record that holds together, for a file of its size
        NoRecord, // no record at all: a backup of an earlier version, or no backup
        Broken,   // the start of a record, which does not hold together
    };
    // Reads the record at the start of file, size bytes long; textAt
    // receives where the old text starts.
    static Reading read(const file_access::NativeFile& file, std::int64_t size, BackupRecord& record,
                        std::int64_t& textAt);
};

} // namespace evantor
