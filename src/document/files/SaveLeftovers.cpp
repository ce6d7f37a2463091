#include "files/SaveLeftovers.h"

#include "RepositoryError.h"
#include "files/AtomicFileWriter.h"
#include "files/FileNameEncoding.h"

#include <QDir>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace evantor {

namespace fa = file_access;
namespace lf = leftover_files;

namespace {

constexpr std::size_t kChunk = std::size_t(1) << 20;

enum Kind { Backup, NewFile, Partial };

// Whether the first length bytes of file are those of other from otherAt.
bool holdsTheSame(const fa::NativeFile& file, std::int64_t length, const fa::NativeFile& other, std::int64_t otherAt)
{
    const std::unique_ptr<char[]> one(new char[kChunk]);
    const std::unique_ptr<char[]> two(new char[kChunk]);
    for (std::int64_t at = 0; at < length;) {
        const std::size_t want = std::size_t(std::min<std::int64_t>(length - at, std::int64_t(kChunk)));
        const std::int64_t got = fa::readAt(file, at, one.get(), want);
        if (got <= 0 || fa::readAt(other, otherAt + at, two.get(), want) != got
            || std::memcmp(one.get(), two.get(), std::size_t(got)) != 0)
            return false;
        at += got;
    }
    return true;
}

// The digest of the bytes of file from offset on; nothing where they cannot
// be read.
std::optional<TextDigest> digestFrom(const fa::NativeFile& file, std::int64_t offset)
{
    TextDigester digester;
    const std::unique_ptr<char[]> chunk(new char[kChunk]);
    for (std::int64_t at = offset;;) {
        const std::int64_t got = fa::readAt(file, at, chunk.get(), kChunk);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return digester.digest();
        digester.add(std::string_view(chunk.get(), std::size_t(got)));
        at += got;
    }
}

// Whether the file born then was made after backup; not where the system
// does not tell.
bool bornAfter(const std::optional<std::int64_t>& born, const fa::NativeFile& backup)
{
    const std::optional<std::int64_t> backupBorn = lf::bornAt(backup);
    return born && backupBorn && *born > *backupBorn;
}

} // namespace

SaveLeftovers::SaveLeftovers(const QString& path) : path_(path)
{
    // Closed again before anything is restored: on Windows a save cannot
    // take a file that is open here.
    const fa::NativeFile file = fa::openToRead(path);
    fa::FilePlace place;
    if (!file.isOpen() || !fa::locate(path, place))
        return;
    file_ = fa::stampOf(file, place);
    if (file_.kind != FileStamp::Kind::Regular)
        return;
    const std::int64_t size = file_.size;
    // Looked for only beside the file read, whose owner's files count: the
    // name may lead elsewhere by now.
    std::vector<lf::Found> found =
        lf::find(path, file_, {SaveBackup::kInfix, AtomicFileWriter::kNewFileInfix, SaveBackup::kPartialInfix},
                 lf::Place::BesideTheFile);
    // Only backups go to the temporary folder.
    for (lf::Found& leftover :
         lf::find(path, file_, {SaveBackup::kInfix, SaveBackup::kPartialInfix}, lf::Place::TemporaryFolder)) {
        leftover.kind = leftover.kind == 0 ? Backup : Partial;
        found.push_back(std::move(leftover));
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const lf::Found& a, const lf::Found& b) { return a.modified > b.modified; });

    const std::optional<std::int64_t> born = lf::bornAt(file);
    // Read once, and only where a backup made for this file asks for it.
    std::optional<std::optional<TextDigest>> now;
    const auto digestOfFile = [&]() -> const std::optional<TextDigest>& {
        if (!now)
            now = digestFrom(file, 0);
        return *now;
    };
    const auto isWholeCopy = [&](const fa::NativeFile& opened, std::int64_t at, std::int64_t length) {
        return length == size && holdsTheSame(file, length, opened, at);
    };
    // Backups of the file as it is torn, newest first, each with its place
    // among the kept.
    struct Torn {
        std::size_t keptAt;
        lf::Found leftover;
        BackupRecord record;
        std::int64_t textAt;
    };
    std::vector<Torn> torn;
    // Each is opened, looked at and closed in turn: however many there
    // are, they take a descriptor at a time.
    for (lf::Found& leftover : found) {
        fa::NativeFile opened = lf::open(leftover);
        if (!opened.isOpen())
            continue;
        if (leftover.kind == Partial) {
            // Its save was still copying the old text: it had not touched
            // the file.
            lf::remove(leftover, opened);
            continue;
        }
        if (leftover.kind == NewFile) {
            // One of another text may hold the text of a save killed just
            // before its rename: it stays for the user to find.
            if (isWholeCopy(opened, 0, leftover.size))
                lf::remove(leftover, opened);
            continue;
        }
        BackupRecord record;
        std::int64_t textAt = 0;
        const BackupRecord::Reading reading = BackupRecord::read(opened, leftover.size, record, textAt);
        if (reading == BackupRecord::Reading::NoRecord) {
            if (isWholeCopy(opened, 0, leftover.size))
                lf::remove(leftover, opened);
            else
                kept_.push_back({leftover.path, Reason::NoRecord});
            continue;
        }
        if (reading == BackupRecord::Reading::Broken) {
            kept_.push_back({leftover.path, Reason::Unproven});
            continue;
        }
        // A file made after the backup is another file on the inode of the
        // one the backup was made for.
        if (record.device != file_.device || record.inode != file_.inode || bornAfter(born, opened)) {
            // Another file's, which its own Open deals with; one made for a
            // file this one has replaced is named.
            if (record.path == place.path)
                kept_.push_back({leftover.path, Reason::EarlierFile});
            continue;
        }
        const std::optional<TextDigest>& digest = digestOfFile();
        if (!digest)
            return;
        // The save had finished, or not yet begun to write: the file holds
        // a whole text, which the user saved or never left.
        if (*digest == record.newText) {
            lf::remove(leftover, opened);
            continue;
        }
        if (*digest == record.oldText) {
            if (isWholeCopy(opened, textAt, record.oldText.size))
                lf::remove(leftover, opened);
            else
                kept_.push_back({leftover.path, Reason::Unproven});
            continue;
        }
        // The file is torn: which of these to offer is known once all are.
        torn.push_back({kept_.size(), std::move(leftover), std::move(record), textAt});
        kept_.push_back({torn.back().leftover.path, Reason::OlderBackup});
    }

    // A restore in place backs up the torn file while it writes the text of
    // the backup it restores: stopped halfway through that write, it leaves
    // the file torn again and its own backup the newest, which holds only
    // the torn text. The backup it was restoring is the one to offer again.
    // A backup of a save that wrote another's old text back is no restore
    // where it holds the text that other save was writing: the file was
    // whole in between.
    struct Texts {
        TextDigest oldText, newText;
    };
    std::vector<Texts> byOldText;
    byOldText.reserve(torn.size());
    for (const Torn& candidate : torn)
        byOldText.push_back({candidate.record.oldText, candidate.record.newText});
    const auto key = [](const TextDigest& digest) { return std::pair(digest.size, digest.checksum); };
    const auto oldFirst = [&](const Texts& a, const Texts& b) { return key(a.oldText) < key(b.oldText); };
    std::sort(byOldText.begin(), byOldText.end(), oldFirst);
    const auto restoresAnother = [&](const BackupRecord& record) {
        const auto [first, last] =
            std::equal_range(byOldText.begin(), byOldText.end(), Texts{record.newText, {}}, oldFirst);
        return std::any_of(first, last, [&](const Texts& other) { return other.newText != record.oldText; });
    };
    std::optional<std::size_t> offeredAt;
    for (Torn& candidate : torn) {
        if (offeredAt)
            break;
        if (restoresAnother(candidate.record)) {
            kept_[candidate.keptAt].reason = Reason::UnfinishedRestore;
            continue;
        }
        const fa::NativeFile opened = lf::open(candidate.leftover);
        if (!opened.isOpen() || digestFrom(opened, candidate.textAt) != candidate.record.oldText) {
            kept_[candidate.keptAt].reason = Reason::Unproven;
            continue;
        }
        offeredAt = candidate.keptAt;
        offeredPath_ = candidate.leftover.path;
        offered_ = std::move(candidate.leftover);
        record_ = std::move(candidate.record);
        textAt_ = candidate.textAt;
    }
    if (offeredAt)
        kept_.erase(kept_.begin() + std::ptrdiff_t(*offeredAt));
}

void SaveLeftovers::restore()
{
    if (!offered_)
        return;
    const QString backupPath = file_name_encoding::shown(offered_->path);
    // Only the very file the backup was found for takes its text.
    const FileStamp now = FileStamp::of(path_);
    if (!(now == file_)) {
        if (now.exists && !now.place.isEmpty() && now.place != file_.place)
            throw RepositoryError(QStringLiteral("Cannot create file %1: the name now leads to another file, %2, not "
                                                 "the one the backup %3 was found for, so nothing was written")
                                      .arg(path_, QDir::toNativeSeparators(now.place), backupPath),
                                  RepositoryError::Kind::Refused);
        throw RepositoryError(QStringLiteral("Cannot create file %1: it changed after the backup %2 was found for "
                                             "it, so nothing was written")
                                  .arg(path_, backupPath),
                              RepositoryError::Kind::Refused);
    }
    const auto changedBackup = [&] {
        return RepositoryError(
            QStringLiteral("The backup %1 changed after it was checked, so it was not restored").arg(backupPath));
    };
    fa::NativeFile backup = lf::open(*offered_);
    if (!backup.isOpen())
        throw changedBackup();
    SaveCheck check{file_, std::nullopt};
    {
        AtomicFileWriter writer(
            path_, [this] { return record_.oldText; }, &check);
        TextDigester digester;
        const std::unique_ptr<char[]> chunk(new char[kChunk]);
        for (std::int64_t at = 0; at < record_.oldText.size;) {
            const std::size_t want =
                std::size_t(std::min<std::int64_t>(record_.oldText.size - at, std::int64_t(kChunk)));
            const std::int64_t got = fa::readAt(backup, textAt_ + at, chunk.get(), want);
            if (got < 0)
                throw RepositoryError(
                    QStringLiteral("Stream read error in file %1: %2").arg(backupPath, fa::failureReason()));
            if (got == 0)
                break;
            const std::string_view piece(chunk.get(), std::size_t(got));
            writer.write(piece);
            digester.add(piece);
            at += got;
        }
        // Not committed, the writer leaves the file as it was.
        if (digester.digest() != record_.oldText)
            throw changedBackup();
        writer.commit();
    }
    // The file holds the backup's text now: a backup that cannot go is a
    // backup of a file that holds its old text, which the next look removes.
    lf::remove(*offered_, backup);
    offered_.reset();
    offeredPath_.reset();
}

} // namespace evantor
