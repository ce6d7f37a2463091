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
#include "paths/WindowsName.h"
#include "text/CodePage.h"
#include "text/EditTransaction.h"
#include "text/LineBuffer.h"

#include <QDir>
#include <QFileInfo>

namespace evantor {

namespace {

// Lists in the message view what saves of the file left that is not offered.
void nameLeftovers(const QString& file, const std::vector<SaveLeftovers::Kept>& kept, LineBuffer& messages,
                   RepositoryHost& host)
{
    const CodePage& codePage = messages.codePage();
    // A character the code page cannot hold shows as a question mark.
    const auto line = [&](const QString& text) {
        std::string bytes;
        for (QStringView rest(text); !rest.isEmpty();) {
            const std::optional<qsizetype> wanting = codePage.fromUnicode(rest, bytes);
            if (!wanting)
                break;
            codePage.fromUnicode(rest.left(*wanting), bytes);
            bytes += '?';
            rest = rest.mid(*wanting + (rest[*wanting].isHighSurrogate() && *wanting + 1 < rest.size() ? 2 : 1));
        }
        return bytes;
    };
    messages.ClearText();
    host.reportStarts();
    const EditTransaction edit(messages);
    messages.AppendLine(line(QStringLiteral("Files that saves of %1 left behind, not offered as its text:").arg(file)));
    for (const SaveLeftovers::Kept& leftover : kept) {
        QString why;
        switch (leftover.reason) {
        case SaveLeftovers::Reason::OlderBackup:
            why = QStringLiteral("an older backup of a save that did not finish; only the newest is offered");
            break;
        case SaveLeftovers::Reason::Unproven:
            why = QStringLiteral("a backup that does not prove itself: it is cut short or changed, or its record "
                                 "does not hold");
            break;
        case SaveLeftovers::Reason::NoRecord:
            why = QStringLiteral("a backup of an earlier version of EVantor, which recorded nothing of the file it "
                                 "belongs to");
            break;
        case SaveLeftovers::Reason::EarlierFile:
            why = QStringLiteral("a backup made for an earlier file of this name, which another file has replaced");
            break;
        }
        messages.AppendLine(line(QStringLiteral("%1: %2").arg(file_name_encoding::shown(leftover.path), why)));
    }
}

} // namespace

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
        // The file's stamp is the file read, whatever the name leads to by
        // the time the text is shown.
        text_.LoadText(filePath_, stamp_);
    } catch (...) {
        // The emptied text must never be saved over the file that failed.
        loaded_ = false;
        prefix_.reset();
        host_.openFailed();
        throw;
    }
    loaded_ = true;
    prefix_ = WinePrefix::forRepository(filePath_, text_);
    scanPages(text_.FindLine(kPagesHeader));
    text_.SetModified(false);
    host_.opened(pageList_);
}

// The file may be only partly new after a save was killed: its old text is
// whole in a backup, and only the user can tell which text is wanted. One
// question at most, for the newest backup that proves itself; whatever
// else saves left is named in the message view.
void RepositoryState::offerBackups()
{
    SaveLeftovers leftovers(filePath_);
    const std::vector<SaveLeftovers::Kept>& kept = leftovers.kept();
    if (!kept.empty())
        nameLeftovers(filePath_, kept, messages_, host_);
    const std::optional<QString>& backup = leftovers.offered();
    if (!backup)
        return;
    QString question = QStringLiteral("The backup %1 was left by a save of %2 that did not finish: the file holds "
                                      "neither its text from before that save nor the text the save was writing, "
                                      "so it is only partly saved. The backup holds the file's whole text from "
                                      "before that save. Restore it? Yes puts that text back and removes the "
                                      "backup; No opens the file as it is and keeps the backup.")
                           .arg(file_name_encoding::shown(*backup), filePath_);
    if (kept.size() == 1)
        question += QStringLiteral(" The message view names one more file that a save of it left, which is not "
                                   "offered.");
    else if (kept.size() > 1)
        question += QStringLiteral(" The message view names %1 more files that saves of it left, which are not "
                                   "offered.")
                        .arg(kept.size());
    if (host_.confirm(question) == Answer::Yes)
        leftovers.restore();
}

void RepositoryState::scanPages(std::int32_t header)
{
    pageList_.clear();
    const std::int32_t count = text_.LineCount();
    if (header < 0) {
        // No page section: nothing to list, and entries go behind the text.
        insertLine_ = count;
        return;
    }
    text_.ForEachLine(header + 1, [&](std::string_view line) {
        pageList_.push_back(IniRow::pageName(line));
        return !line.empty();
    });
    insertLine_ = header == 0 ? count - 1 : header - 1;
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
    bool ask = stamp_.exists && replaceable && now != stamp_;
    QString target = filePath_;
    // A save in place that gave the file its old bytes back changed its
    // times, not its text.
    const auto keepWhatWasLeft = [&] {
        if (target == filePath_ && check.left)
            stamp_ = *check.left;
    };
    for (;;) {
        try {
            if (ask) {
                // Only about the file the text was opened or saved in; read
                // again after a refusal.
                ask = false; // NOLINT(clang-analyzer-deadcode.DeadStores)
                // A file that no answer would let the save write (a mark
                // such as chattr +i also changes it) is refused at once.
                AtomicFileWriter::refuseUnwritable(target);
                if (host_.confirm(changedQuestion(now)) != Answer::Yes)
                    return;
            }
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
    if (std::optional<QString> copy = VirtualStore::copyOf(refused)) {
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
        // Windows would open a device, or another file, for such a name.
        if (const std::optional<WindowsName::Problem> problem =
                WindowsName::isWindowsPath(*entry) ? WindowsName::problemOf(*entry) : std::nullopt) {
            // clang-format off
            const QString why = problem->fault == WindowsName::Fault::DeviceName
                ? QStringLiteral("%1 is skipped: %2 is the name of a device on Windows, which the IDE would open in its place.")
                : QStringLiteral("%1 is skipped: the name \"%2\" ends in a dot or a blank, which Windows drops, so the IDE would open another file.");
            // clang-format on
            host_.inform(why.arg(path, problem->name));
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
    // Relative names are looked up beside the file the IDE reads.
    EntryFiles files = EntryFiles::forSystem(text_.codePage(), prefix_, filePath_);
    const RepositoryCheck check(text_, files);
    messages_.ClearText();
    host_.reportStarts();
    std::int32_t messageRow = 0;
    {
        // One edit: the view lays its lines out once, not once a line.
        const EditTransaction edit(messages_);
        for (const std::string& line : {check.lookedUp(), check.notChecked()}) {
            if (!line.empty()) {
                messages_.AppendLine(line);
                ++messageRow;
            }
        }
        for (const Finding& finding : check.findings())
            messages_.AppendLine(finding.message());
        messages_.AppendLine(check.summary());
    }
    // Told once every line stands: what the window ties to a line is then
    // not moved again by each line written behind it.
    for (const Finding& finding : check.findings())
        host_.messageRefersTo(messageRow++, finding.row);
}

} // namespace evantor
