#include "files/SaveLeftovers.h"

#include "RepositoryError.h"
#include "files/AtomicFileWriter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

namespace evantor {

namespace fa = file_access;
namespace lf = leftover_files;

namespace {

constexpr std::size_t kChunk = std::size_t(1) << 20;

// Whether two open files of the sizes given hold the same bytes.
bool sameBytes(const fa::NativeFile& a, std::int64_t sizeOfA, const fa::NativeFile& b, std::int64_t sizeOfB)
{
    if (sizeOfA != sizeOfB)
        return false;
    const std::unique_ptr<char[]> one(new char[kChunk]);
    const std::unique_ptr<char[]> other(new char[kChunk]);
    for (std::int64_t at = 0; at < sizeOfA;) {
        const std::size_t want = std::size_t(std::min<std::int64_t>(sizeOfA - at, std::int64_t(kChunk)));
        const std::int64_t got = fa::readAt(a, at, one.get(), want);
        if (got <= 0 || fa::readAt(b, at, other.get(), want) != got
            || std::memcmp(one.get(), other.get(), std::size_t(got)) != 0)
            return false;
        at += got;
    }
    return true;
}

} // namespace

SaveLeftovers::SaveLeftovers(const QString& path) : path_(path)
{
    // Closed again before anything is restored: on Windows a save cannot
    // take a file that is open here.
    const fa::NativeFile file = fa::openToRead(path);
    if (!file.isOpen())
        return;
    const std::int64_t size = fa::sizeOf(file);
    enum Kind { Backup, NewFile };
    const auto sweep = [&](std::vector<lf::Found> found) {
        for (lf::Found& leftover : found) {
            if (size >= 0 && sameBytes(file, size, leftover.file, leftover.size))
                lf::remove(leftover);
            // A new file that never took the file's place may hold the text
            // of a save killed just before: it stays for the user to find.
            else if (leftover.kind == Backup)
                backups_.push_back(std::move(leftover));
        }
    };
    // Only backups go to the temporary folder.
    sweep(lf::find(path, {AtomicFileWriter::kBackupInfix, AtomicFileWriter::kNewFileInfix}, lf::Place::BesideTheFile));
    sweep(lf::find(path, {AtomicFileWriter::kBackupInfix}, lf::Place::TemporaryFolder));
    std::stable_sort(backups_.begin(), backups_.end(),
                     [](const lf::Found& a, const lf::Found& b) { return a.modified > b.modified; });
}

std::vector<QString> SaveLeftovers::differingBackups() const
{
    std::vector<QString> paths;
    for (const lf::Found& backup : backups_)
        paths.push_back(backup.path);
    return paths;
}

void SaveLeftovers::restore(std::size_t index)
{
    lf::Found& backup = backups_.at(index);
    {
        AtomicFileWriter writer(path_, [&backup] { return backup.size; });
        const std::unique_ptr<char[]> chunk(new char[kChunk]);
        for (std::int64_t at = 0;;) {
            const std::int64_t got = fa::readAt(backup.file, at, chunk.get(), kChunk);
            if (got < 0)
                throw RepositoryError(
                    QStringLiteral("Stream read error in file %1: %2").arg(backup.path, fa::failureReason()));
            if (got == 0)
                break;
            writer.write(std::string_view(chunk.get(), std::size_t(got)));
            at += got;
        }
        writer.commit();
    }
    // The file holds the backup's bytes now: a backup that cannot go is a
    // whole copy, which the next look removes.
    lf::remove(backup);
    backups_.erase(backups_.begin() + std::ptrdiff_t(index));
}

} // namespace evantor
