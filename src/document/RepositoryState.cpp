#include "RepositoryState.h"

#include "EntryBlock.h"
#include "RepositoryError.h"
#include "RepositoryHost.h"
#include "check/IniRow.h"
#include "check/RepositoryCheck.h"
#include "files/AtomicFileWriter.h"
#include "files/FileNameEncoding.h"
#include "files/SaveLeftovers.h"
#include "paths/EntryFiles.h"
#include "paths/VirtualStore.h"
#include "text/CodePage.h"
#include "text/EditTransaction.h"
#include "text/LineBuffer.h"

#include <QDir>
#include <QFileInfo>

namespace evantor {

RepositoryState::RepositoryState(LineBuffer& text, LineBuffer& messages, RepositoryHost& host)
    : text_(text), messages_(messages), host_(host)
{
}

void RepositoryState::Open(const std::optional<QString>& confirmedName)
{
    if (!confirmedName)
        return;
    // In the system's own form, as every message names it: a dialog or a
    // command line may hand it in with forward slashes on Windows.
    filePath_ = QDir::toNativeSeparators(*confirmedName);
    // The IDE, virtualised by Windows, reads its own copy once it has one.
    if (const std::optional<QString> copy = VirtualStore::copyOf(filePath_);
        copy && QFileInfo(*copy).isFile()
        && host_.confirm(QStringLiteral("%1 has a copy that Windows gives to older programs such as the "
                                        "Delphi IDE: %2. Open that copy instead?")
                             .arg(filePath_, *copy))
               == Answer::Yes)
        filePath_ = QDir::toNativeSeparators(*copy);
    host_.fileNamed(filePath_);
    text_.ClearText();
    try {
        // Such a name would open another file.
        file_name_encoding::requireReadable(filePath_);
        offerBackups();
        text_.LoadText(filePath_);
    } catch (...) {
        // The emptied text must never be saved over the file that failed.
        loaded_ = false;
        prefix_.reset();
        host_.openFailed();
        throw;
    }
    loaded_ = true;
    stamp_ = FileStamp::of(filePath_);
    prefix_ = WinePrefix::forRepository(filePath_, text_);
    scanPages(text_.FindLine(kPagesHeader));
    text_.SetModified(false);
    host_.opened(pageList_);
}

// The file may be only partly new after a save was killed: its old text is
// whole in a backup, and only the user can tell which text is wanted.
void RepositoryState::offerBackups()
{
    SaveLeftovers leftovers(filePath_);
    const std::vector<QString> backups = leftovers.differingBackups();
    for (std::size_t i = 0; i < backups.size(); ++i) {
        if (host_.confirm(QStringLiteral("The backup %1 was left by a save of %2 that may not have finished, so the "
                                         "file may be only partly saved. The backup holds the file's whole text "
                                         "from before that save. Restore it? Yes puts that text back and removes "
                                         "the backup; No opens the file as it is and keeps the backup.")
                              .arg(file_name_encoding::shown(backups[i]), filePath_))
            == Answer::Yes) {
            leftovers.restore(i);
            return;
        }
    }
}

void RepositoryState::scanPages(std::int32_t header)
{
    pageList_.clear();
    hadPages_ = header >= 0;
    insertLine_ = insertLineFor(header);
    if (header < 0)
        return;
    text_.ForEachLine(header + 1, [&](std::string_view line) {
        pageList_.push_back(IniRow::pageName(line));
        return !line.empty();
    });
}

// In front of the blank row before the page section's header, or, with the
// header first, at the last row; behind the text where it has no page
// section.
std::int32_t RepositoryState::insertLineFor(std::int32_t header) const
{
    const std::int32_t count = text_.LineCount();
    if (header < 0)
        return count;
    return header == 0 ? count - 1 : header - 1;
}

void RepositoryState::Save()
{
    if (!loaded_)
        return;
    SaveCheck check{FileStamp::of(filePath_), std::nullopt};
    const FileStamp& now = check.expected;
    // Only a file, or nothing, may be replaced; the save itself refuses
    // anything else and says what it is, with no question before.
    const bool replaceable = now.kind == FileStamp::Kind::Regular || now.kind == FileStamp::Kind::Missing;
    if (stamp_.exists && replaceable && now != stamp_ && host_.confirm(changedQuestion(now)) != Answer::Yes)
        return;
    QString target = filePath_;
    // A save in place that gave the file its old bytes back changed its
    // times, not its text.
    const auto keepWhatWasLeft = [&] {
        if (target == filePath_ && check.left)
            stamp_ = *check.left;
    };
    for (;;) {
        try {
            text_.StoreText(target, check);
            break;
        } catch (const RepositoryError& e) {
            keepWhatWasLeft();
            if (e.kind() != RepositoryError::Kind::Refused)
                throw;
            const std::optional<QString> elsewhere = placeAfterRefusal(target, e);
            if (!elsewhere)
                return;
            // In the form the file was opened in, so that it compares
            // with filePath_ and every message names it as the system does.
            target = QDir::toNativeSeparators(*elsewhere);
            check = SaveCheck{FileStamp::of(target), std::nullopt};
        } catch (...) {
            keepWhatWasLeft();
            throw;
        }
    }
    stamp_ = check.left ? *check.left : FileStamp::of(target);
    // Saved elsewhere, the text now belongs to the file it went to, as
    // after a Save As.
    const bool moved = target != filePath_;
    filePath_ = target;
    text_.SetModified(false);
    if (moved)
        host_.fileNamed(filePath_);
    host_.saved();
}

// Under a folder that Windows virtualises, the IDE reads the copy that
// Windows keeps for it, so the text is of use there; declining it ends the
// save with the refusal. Elsewhere the user may pick another file.
std::optional<QString> RepositoryState::placeAfterRefusal(const QString& refused, const RepositoryError& refusal)
{
    if (const std::optional<QString> copy = VirtualStore::copyOf(refused)) {
        if (host_.confirm(QStringLiteral("Windows does not let this program write %1. Older programs such as "
                                         "the Delphi IDE are given a copy of it instead, and read it from "
                                         "there: %2. Save the text to that copy?")
                              .arg(refused, *copy))
            != Answer::Yes)
            throw refusal;
        QDir().mkpath(QFileInfo(*copy).absolutePath());
        return copy;
    }
    host_.saveRefused(refusal.message());
    return host_.otherFileToSave(refused);
}

QString RepositoryState::changedQuestion(const FileStamp& now) const
{
    const QString changed =
        QStringLiteral("%1 has been changed by another program since it was opened or saved here.").arg(filePath_);
    if (now.exists && !now.place.isEmpty() && !stamp_.place.isEmpty() && now.place != stamp_.place) {
        const QString place = QDir::toNativeSeparators(now.place);
        return QStringLiteral("%1 The name now leads to another file, %2. Replace %2 with this text?")
            .arg(changed, place);
    }
    return changed + QStringLiteral(" Replace it with this text?");
}

// Where a block really goes. InsertLine names a blank separator row in a
// well-formed file; a row behind the text's end means the end, and a row
// within a section moves down to the section's end, so that no existing line
// is pushed into the new entry's section.
std::int32_t RepositoryState::blockRow() const
{
    const std::int32_t count = text_.LineCount();
    std::int32_t row = insertLine_ < 0 || insertLine_ > count ? count : insertLine_;
    text_.ForEachLine(row, [&](std::string_view line) {
        if (IniRow::startsSection(line))
            return false;
        ++row;
        return true;
    });
    return row;
}

void RepositoryState::writeBlock(const std::string& path, const std::string& page)
{
    const EntryBlock block(path, page);
    const std::int32_t first = blockRow();
    text_.InsertRows(first, block.rows());
    tellAbout(block.nameReminder(first), first + EntryBlock::kNameRow);
    tellAbout(block.ancestorReminder(first), first + EntryBlock::kAncestorRow);
    insertLine_ = first + EntryBlock::kRows;
}

void RepositoryState::tellAbout(std::string_view line, std::int32_t textRow)
{
    messages_.AppendLine(line);
    host_.messageRefersTo(messages_.LineCount() - 1, textRow);
}

std::optional<QString> RepositoryState::entryPath(const QString& unit) const
{
    if (!prefix_)
        return unit;
    return prefix_->windowsPath(unit);
}

void RepositoryState::Add(const QString& pageText, const std::vector<QString>& paths)
{
    if (!loaded_)
        return;
    if (pageText.isEmpty()) {
        host_.inform(QStringLiteral("Please choose a repository page before importing!"));
        return;
    }
    if (paths.empty())
        return;
    // Found again rather than kept from Open: rows typed or deleted above
    // the section since then would send the entries elsewhere. Without
    // edits this is the row the last Add left, as each block lands in front
    // of the same section.
    const std::int32_t header = text_.FindLine(kPagesHeader);
    if (header < 0 && hadPages_) {
        host_.inform(QStringLiteral("The text no longer holds the page section %1, in front of which the "
                                    "entries go. Nothing was added.")
                         .arg(QLatin1String(kPagesHeader.data(), qsizetype(kPagesHeader.size()))));
        return;
    }
    const CodePage& codePage = text_.codePage();
    const std::optional<std::string> page = codePage.encode(pageText);
    if (!page) {
        host_.inform(QStringLiteral("The page name \"%1\" holds a character that the "
                                    "repository file cannot hold. Please choose another "
                                    "page.")
                         .arg(pageText));
        return;
    }
    if (host_.confirm(QStringLiteral("Add this/theese file(s) to your delphi repository")) != Answer::Yes)
        return;
    insertLine_ = insertLineFor(header);
    // Every block of one Add is one step, undone together.
    const EditTransaction edit(text_);
    messages_.ClearText();
    host_.reportStarts();
    for (const QString& path : paths) {
        host_.handlingPath(path);
        if (!file_name_encoding::isReadable(path)) {
            host_.inform(QStringLiteral("%1 is skipped: its name cannot be read in this system's encoding.")
                             .arg(file_name_encoding::shown(path)));
            continue;
        }
        const std::optional<QString> entry = entryPath(path);
        if (!entry) {
            host_.inform(
                QStringLiteral("%1 is skipped: no drive of the Wine prefix %2 reaches it.").arg(path, prefix_->root()));
            continue;
        }
        const std::optional<std::string> bytes = codePage.encode(*entry);
        if (!bytes) {
            host_.inform(QStringLiteral("%1 is skipped: its path holds a character that "
                                        "the repository file cannot hold.")
                             .arg(path));
            continue;
        }
        writeBlock(*bytes, *page);
    }
}

void RepositoryState::Check()
{
    if (!loaded_)
        return;
    // Through the prefix that Add writes Windows paths for.
    EntryFiles files = EntryFiles::forSystem(text_.codePage(), prefix_);
    const RepositoryCheck check(text_, files);
    messages_.ClearText();
    host_.reportStarts();
    const std::string notChecked = check.notChecked();
    {
        // One edit: the view lays its lines out once, not once a line.
        const EditTransaction edit(messages_);
        if (!notChecked.empty())
            messages_.AppendLine(notChecked);
        for (const RepositoryCheck::Finding& finding : check.findings())
            messages_.AppendLine(RepositoryCheck::messageOf(finding));
        messages_.AppendLine(check.summary());
    }
    // Told once every line stands: what the window ties to a line is then
    // not moved again by each line written behind it.
    std::int32_t messageRow = notChecked.empty() ? 0 : 1;
    for (const RepositoryCheck::Finding& finding : check.findings())
        host_.messageRefersTo(messageRow++, finding.row);
}

} // namespace evantor
