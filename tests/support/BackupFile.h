#pragma once

#include "files/BackupRecord.h"
#include "files/FileAccess.h"
#include "files/FileStamp.h"
#include "files/TextDigest.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace evantor::testing {

// Writes at backup what a save in place of file, as file is now (its device
// and inode), leaves there: the program's own record, then oldText; the save
// was writing newText. Empty where it cannot be written.
inline QString plantBackup(const QString& backup, const QString& file, std::string_view oldText,
                           std::string_view newText)
{
    const FileStamp stamp = FileStamp::of(file);
    const BackupRecord record{stamp.place, stamp.device, stamp.inode, TextDigest::of(oldText), TextDigest::of(newText)};
    QFile out(backup);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    out.write(record.bytes());
    out.write(oldText.data(), qint64(oldText.size()));
    return backup;
}

// The text a backup holds behind its record, where its record holds and
// the text is the one it records.
inline std::optional<std::string> backupText(const QString& backup)
{
    const file_access::NativeFile file = file_access::openToRead(backup);
    if (!file.isOpen())
        return std::nullopt;
    const std::int64_t size = file_access::sizeOf(file);
    BackupRecord record;
    std::int64_t textAt = 0;
    if (BackupRecord::read(file, size, record, textAt) != BackupRecord::Reading::Record)
        return std::nullopt;
    std::string text(std::size_t(size - textAt), '\0');
    if (file_access::readAt(file, textAt, text.data(), text.size()) != std::int64_t(text.size())
        || !(TextDigest::of(text) == record.oldText))
        return std::nullopt;
    return text;
}

} // namespace evantor::testing
