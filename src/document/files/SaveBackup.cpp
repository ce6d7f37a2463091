/*
 * Creates the backup under the partial infix, beside the file or else in the temporary folder. It
 * copies the old text behind room kept for the record, then writes the record with the text's
 * digest at the front. Only then does it call shareBackup and rename the file to the final infix.
 * copyBack reads the text from the same offset, and remove() deletes the file by whichever name
 * place_ holds.
 */
#include "files/SaveBackup.h"

#include "files/BackupRecord.h"

#include <algorithm>
#include <memory>
#include <string_view>

namespace evantor {

namespace fa = file_access;

namespace {

constexpr std::size_t kCopyChunk = std::size_t(1) << 20;

} // namespace

bool SaveBackup::make(const fa::FilePlace& place, const fa::NativeFile& target, const FileStamp& identity,
                      std::int64_t oldSize, const TextDigest& newText)
{
    file_ = fa::createBeside(place, kPartialInfix, place_);
    if (!file_.isOpen()) {
        // This is set before trying the temporary folder, so it stays true even when that attempt
        // fails too.
        inTemporary_ = true;
        file_ = fa::createTemporary(place, kPartialInfix, place_);
        if (!file_.isOpen())
            return false;
    }
    BackupRecord record{place.path, identity.device, identity.inode, {}, newText};
    // The record's length depends on the path alone: the text goes behind
    // it as it is read, the record in front once its checksum is known.
    textAt_ = std::int64_t(record.bytes().size());
    TextDigester digester;
    const std::unique_ptr<char[]> chunk(new char[kCopyChunk]);
    for (std::int64_t at = 0; at < oldSize;) {
        // For an oldSize of 2,500,000, the reads ask for 1,048,576, 1,048,576 and 402,848 bytes.
        const std::size_t want = std::size_t(std::min<std::int64_t>(oldSize - at, std::int64_t(kCopyChunk)));
        const std::int64_t got = fa::readAt(target, at, chunk.get(), want);
        if (got < 0)
            return false;
        if (got == 0)
            break; // shorter than it was: the record says how long
        const std::string_view piece(chunk.get(), std::size_t(got));
        if (!fa::writeAt(file_, textAt_ + at, piece))
            return false;
        digester.add(piece);
        at += got;
    }
    record.oldText = digester.digest();
    // The digest counts the bytes actually read, which are fewer than oldSize when the file shrank
    // meanwhile.
    textSize_ = record.oldText.size;
    const QByteArray bytes = record.bytes();
    // The chain stops at the first failure, so a backup whose record or sharing failed never takes
    // the final name.
    return fa::writeAt(file_, 0, std::string_view(bytes.constData(), std::size_t(bytes.size())))
           && fa::shareBackup(target, file_) && fa::nameFinally(file_, place_, kPartialInfix, kInfix);
}

bool SaveBackup::copyBack(const fa::NativeFile& target) const
{
    const std::unique_ptr<char[]> chunk(new char[kCopyChunk]);
    for (std::int64_t at = 0; at < textSize_;) {
        const std::size_t want = std::size_t(std::min<std::int64_t>(textSize_ - at, std::int64_t(kCopyChunk)));
        const std::int64_t got = fa::readAt(file_, textAt_ + at, chunk.get(), want);
        // Reaching the end before textSize_ bytes means the backup is shorter than its record
        // says.
        if (got <= 0 || !fa::writeAt(target, at, std::string_view(chunk.get(), std::size_t(got))))
            return false;
        at += got;
    }
    return true;
}

void SaveBackup::remove() noexcept
{
    // Windows removes no file that is open.
    file_ = fa::NativeFile();
    // The path is empty when the backup was never made or was already removed, so a second call
    // does nothing.
    if (!place_.path.isEmpty())
        fa::removeFile(place_);
    place_ = {};
}

} // namespace evantor
