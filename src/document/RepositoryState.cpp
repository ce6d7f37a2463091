#include "RepositoryState.h"

#include "EntryBlock.h"
#include "RepositoryError.h"
#include "RepositoryHost.h"
#include "check/IniRow.h"
#include "check/RepositoryCheck.h"
#include "files/AtomicFileWriter.h"
#include "files/FileNameEncoding.h"
#include "files/SaveLeftovers.h"
#include "mends/EntryRows.h"
#include "mends/PageSection.h"
#include "mends/PathRows.h"
#include "paths/EntryFiles.h"
#include "paths/FolderPath.h"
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
        case SaveLeftovers::Reason::UnfinishedRestore:
            why = QStringLiteral("a backup made by a restore of another backup that did not finish: it holds the "
                                 "torn text that the restore was replacing");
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
    scanPages(text_.FindLine(IniRow::kPagesHeader));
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

RepositoryState::PathFault RepositoryState::windowsNameFault(const QString& path, QString& faultyName)
{
    // Windows would open a device, or another file, for such a name.
    const std::optional<WindowsName::Problem> problem =
        WindowsName::isWindowsPath(path) ? WindowsName::problemOf(path) : std::nullopt;
    if (!problem)
        return PathFault::None;
    faultyName = problem->name;
    return problem->fault == WindowsName::Fault::DeviceName ? PathFault::DeviceName : PathFault::DroppedEnd;
}

RepositoryState::PathFault RepositoryState::idePath(const QString& native, std::string& bytes,
                                                    QString& faultyName) const
{
    if (!file_name_encoding::isReadable(native))
        return PathFault::UnreadableName;
    const std::optional<QString> path = prefix_ ? prefix_->windowsPath(native) : native;
    if (!path)
        return PathFault::NoDrive;
    if (const PathFault fault = windowsNameFault(*path, faultyName); fault != PathFault::None)
        return fault;
    std::optional<std::string> encoded = text_.codePage().encode(*path);
    if (!encoded)
        return PathFault::NotInCodePage;
    bytes = std::move(*encoded);
    return PathFault::None;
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
    const std::int32_t header = text_.FindLine(IniRow::kPagesHeader);
    if (header < 0 && hadPages_) {
        host_.inform(QStringLiteral("The text no longer holds the page section %1, in front of which the "
                                    "entries go. Nothing was added.")
                         .arg(QLatin1String(IniRow::kPagesHeader.data(), qsizetype(IniRow::kPagesHeader.size()))));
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
        std::string bytes;
        QString faultyName;
        switch (idePath(path, bytes, faultyName)) {
        case PathFault::UnreadableName:
            host_.inform(QStringLiteral("%1 is skipped: its name cannot be read in this system's encoding.")
                             .arg(file_name_encoding::shown(path)));
            continue;
        case PathFault::NoDrive:
            host_.inform(
                QStringLiteral("%1 is skipped: no drive of the Wine prefix %2 reaches it.").arg(path, prefix_->root()));
            continue;
        case PathFault::DeviceName:
            host_.inform(QStringLiteral("%1 is skipped: %2 is the name of a device on Windows, which the IDE would "
                                        "open in its place.")
                             .arg(path, faultyName));
            continue;
        case PathFault::DroppedEnd:
            host_.inform(QStringLiteral("%1 is skipped: the name \"%2\" ends in a dot or a blank, which Windows "
                                        "drops, so the IDE would open another file.")
                             .arg(path, faultyName));
            continue;
        case PathFault::NotInCodePage:
            host_.inform(QStringLiteral("%1 is skipped: its path holds a character that "
                                        "the repository file cannot hold.")
                             .arg(path));
            continue;
        case PathFault::None:
            break;
        }
        writeBlock(bytes, *page);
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
    for (const Finding& finding : check.findings()) {
        Mends mends;
        mends.entry = finding.entry;
        switch (finding.subject) {
        case Finding::Subject::MissingUnit:
        case Finding::Subject::MissingForm:
        case Finding::Subject::MissingHeader:
        case Finding::Subject::MissingProject:
        case Finding::Subject::MissingIcon:
            mends.folder = finding.folder;
            break;
        case Finding::Subject::PageNotListed:
            if (PageSection::canList(finding.page))
                mends.unlistedPage = finding.page;
            break;
        default:
            break;
        }
        host_.findingAt(messageRow++, finding.row, mends);
    }
}

Mends RepositoryState::MendsAt(std::int32_t row) const
{
    Mends mends;
    const std::optional<EntryRows> entry = EntryRows::around(text_, row);
    if (!entry)
        return mends;
    const CodePage& codePage = text_.codePage();
    mends.entry = entry->name();
    mends.folder = FolderPath::folderOf(entry->name(), codePage);
    const std::string line = text_.LineAt(row);
    const IniRow ini(line);
    if (row != entry->header() && ini.hasKey("Page") && PageSection::canList(ini.value())) {
        const std::optional<PageSection> pages = PageSection::of(text_);
        if (pages && !pages->lists(ini.value()))
            mends.unlistedPage = ini.value();
    }
    return mends;
}

std::optional<std::string> RepositoryState::folderToWrite(const QString& typed, QString& why) const
{
    const QString to = typed.trimmed();
    if (to.isEmpty())
        return std::string();
    std::string bytes;
    QString faultyName;
    PathFault fault = PathFault::None;
    // Its kind shows in its first characters, all ASCII.
    if (FolderPath::kindOf(to.left(3).toStdString()) == FolderPath::Kind::Windows) {
        std::optional<std::string> asTyped = text_.codePage().encode(to);
        fault = asTyped ? windowsNameFault(to, faultyName) : PathFault::NotInCodePage;
        if (asTyped)
            bytes = std::move(*asTyped);
    } else if (!QDir::isAbsolutePath(to)) {
        why = QStringLiteral("To, %1, is no full path.").arg(to);
        return std::nullopt;
    } else {
        fault = idePath(to, bytes, faultyName);
    }
    switch (fault) {
    case PathFault::UnreadableName:
        why = QStringLiteral("To, %1, cannot be read in this system's encoding.").arg(file_name_encoding::shown(to));
        return std::nullopt;
    case PathFault::NoDrive:
        why = QStringLiteral("The IDE cannot read To, %1: no drive of the Wine prefix %2 reaches it.")
                  .arg(to, prefix_->root());
        return std::nullopt;
    case PathFault::DeviceName:
        why = QStringLiteral("To, %1, holds %2, the name of a device on Windows, which the IDE would open in its "
                             "place.")
                  .arg(to, faultyName);
        return std::nullopt;
    case PathFault::DroppedEnd:
        why = QStringLiteral("To, %1, holds the name \"%2\", which ends in a dot or a blank that Windows drops, so "
                             "the IDE would open another folder.")
                  .arg(to, faultyName);
        return std::nullopt;
    case PathFault::NotInCodePage:
        why = QStringLiteral("To, %1, holds a character that the repository file cannot hold.").arg(to);
        return std::nullopt;
    case PathFault::None:
        break;
    }
    return bytes;
}

FolderMove RepositoryState::PlanFolderMove(const PathRows& rows, const QString& from, const QString& to) const
{
    const CodePage& codePage = text_.codePage();
    const std::optional<std::string> fromBytes = codePage.encode(from.trimmed());
    if (!fromBytes)
        return FolderMove::refused(
            FolderMove::Field::From,
            QStringLiteral("From, %1, holds a character that the repository file cannot hold.").arg(from.trimmed()));
    QString why;
    const std::optional<std::string> toBytes = folderToWrite(to, why);
    if (!toBytes)
        return FolderMove::refused(FolderMove::Field::To, why);
    return FolderMove(rows, codePage, *fromBytes, *toBytes);
}

void RepositoryState::MoveFolder(const QString& from, const QString& to)
{
    if (!loaded_)
        return;
    const PathRows rows(text_);
    MoveFolder(PlanFolderMove(rows, from, to));
}

void RepositoryState::MoveFolder(const FolderMove& plan)
{
    if (!loaded_)
        return;
    if (!plan.refusal().isEmpty()) {
        host_.inform(plan.refusal());
        return;
    }
    if (!planFits(plan))
        return;
    // What the message view shows leads into the rows rewritten here, and
    // the check that follows replaces it: let go of it first, so that the
    // edit does not carry each of its places along through every row.
    messages_.ClearText();
    host_.reportStarts();
    MoveRows(plan);
    Check();
}

bool RepositoryState::planFits(const FolderMove& plan)
{
    if (plan.revision() == text_.Revision())
        return true;
    host_.inform(QStringLiteral("The text changed since Move folder read it, so nothing was moved."));
    return false;
}

bool RepositoryState::MoveRows(const FolderMove& plan)
{
    if (!loaded_ || !plan.refusal().isEmpty() || !planFits(plan))
        return false;
    const EditTransaction edit(text_);
    for (const FolderMove::Change& change : plan.changes())
        text_.ReplaceRow(change.row, change.after);
    return true;
}

void RepositoryState::RemoveEntry(std::int32_t row, std::string_view entry)
{
    if (!loaded_)
        return;
    const std::optional<EntryRows> rows = EntryRows::around(text_, row);
    const CodePage& codePage = text_.codePage();
    if (!entry.empty() && (!rows || rows->name() != entry)) {
        // Its rows were edited or taken out since the finding was made.
        host_.inform(QStringLiteral("The entry [%1] is no longer where the finding found it, so nothing was removed.")
                         .arg(codePage.toUnicode(entry)));
        return;
    }
    if (!rows) {
        host_.inform(QStringLiteral("Line :%1 is in no entry, so there is no entry to remove.").arg(row));
        return;
    }
    text_.RemoveRows(rows->header(), rows->count());
}

void RepositoryState::ListPage(std::string_view page)
{
    if (!loaded_)
        return;
    const QString name = text_.codePage().toUnicode(page);
    const std::optional<PageSection> pages = PageSection::of(text_);
    if (!pages) {
        host_.inform(QStringLiteral("There is no [Repository Pages] section to list the page \"%1\" in.").arg(name));
        return;
    }
    if (!PageSection::canList(page)) {
        host_.inform(QStringLiteral("The page \"%1\" cannot be listed: a page row names its page in front of "
                                    "\"=\", without blanks at its ends.")
                         .arg(name));
        return;
    }
    if (pages->lists(page)) {
        host_.inform(QStringLiteral("The page \"%1\" is listed already.").arg(name));
        return;
    }
    const std::string rowText = std::string(page) + "=";
    text_.InsertRows(pages->end(), std::span(&rowText, 1));
}

} // namespace evantor
