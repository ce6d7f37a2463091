#pragma once

#include <QString>

#include <cstdint>

namespace evantor {

// What a name led to on disk, to tell whether another program has written
// the file since, replaced it, or made the name lead elsewhere: the file's
// kind, which file it is (device and inode, or Windows' volume and file
// index), its size and its modification and status-change times.
struct FileStamp {
    enum class Kind {
        Missing, // nothing has the name (a save would make the file)
        Regular,
        Folder,
        Pipe,
        Device,
        Socket,
        Unreachable, // the name cannot be followed: a folder on the way is
                     // gone or closed to us, a link loops or is refused
    };

    bool exists = false; // anything but Missing
    Kind kind = Kind::Missing;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0; // nanoseconds of the system's clock
    std::int64_t changed = 0;
    // The file the name leads to, every link followed, as the system names
    // it: what a question shows where the name now leads elsewhere.
    QString place;

    // Follows path as a save follows it.
    static FileStamp of(const QString& path);
    // A name that cannot be followed to a file, shown as place.
    static FileStamp unreachable(const QString& place);

    bool sameFileAs(const FileStamp& other) const
    {
        return kind == other.kind && device == other.device && inode == other.inode;
    }
    // The same file, untouched; where it is shown is no part of that.
    bool operator==(const FileStamp& other) const
    {
        return sameFileAs(other) && exists == other.exists && size == other.size && modified == other.modified
               && changed == other.changed;
    }
};

} // namespace evantor
