#pragma once

#include "files/FileStamp.h"
#include "mends/FolderMove.h"
#include "mends/Mends.h"
#include "paths/WinePrefix.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace evantor {

class LineBuffer;
class PathRows;
class RepositoryError;
class RepositoryHost;

// The opened repository file: its path, its text, the pages of its page
// section and the row where the next entry block goes.
class RepositoryState {
public:
    // text is the editor's text, messages the message view's.
    RepositoryState(LineBuffer& text, LineBuffer& messages, RepositoryHost& host);

    // confirmedName is the name confirmed in the open dialog; nothing when
    // the dialog was cancelled. Throws RepositoryError when loading fails.
    void Open(const std::optional<QString>& confirmedName);
    // Throws RepositoryError when saving fails. A refused save offers
    // another place: the copy Windows gives the IDE, or a file the user
    // chooses; the text then belongs to that file.
    void Save();
    // Writes an entry block for each path (native, in the order given) in
    // front of the page section, where it stands now, with pageText as the
    // page; a text whose page section was deleted since Open gets none.
    // With a Wine prefix the entries name the paths that the IDE running in
    // it sees.
    void Add(const QString& pageText, const std::vector<QString>& paths);
    // Lists in the message view what the IDE cannot use in the text, each
    // finding with its row; the text stays as it is.
    void Check();

    // The mends of what the check finds, each one edit, undone at once.
    // What they offer at a row of the text.
    Mends MendsAt(std::int32_t row) const;
    // Move folder worked out over the rows that name paths: from as the
    // entries name the folder; to a folder of this system, written as Add
    // writes a unit's path, or a Windows path, which stands as typed.
    FolderMove PlanFolderMove(const PathRows& rows, const QString& from, const QString& to) const;
    // Makes the move of PlanFolderMove and checks the text again; does
    // nothing but say why when the plan is refused.
    void MoveFolder(const QString& from, const QString& to);
    // The same for a plan worked out already, over the text as it stands.
    void MoveFolder(const FolderMove& plan);
    // Makes a move planned over the text as it stands, as one edit; a plan
    // refused, or one of a text changed since, changes nothing. False then.
    bool MoveRows(const FolderMove& plan);
    // Takes out the entry that holds row. Given the entry's name, as a
    // finding names its entry, it leaves any other entry alone.
    void RemoveEntry(std::int32_t row, std::string_view entry = {});
    // Lists the page at the end of the page section.
    void ListPage(std::string_view page);

    const QString& FilePath() const { return filePath_; }
    const std::vector<std::string>& PageList() const { return pageList_; }
    // The row where the next block goes, as the last Open or Add left it.
    std::int32_t InsertLine() const { return insertLine_; }
    // Whether the text came from a load that succeeded: only such a text
    // may be saved over the file or receive entries.
    bool IsLoaded() const { return loaded_; }
    // The Wine prefix whose IDE reads the file, found at Open; none where
    // the IDE sees the paths as this system does.
    const std::optional<WinePrefix>& Prefix() const { return prefix_; }

private:
    void offerBackups();
    void scanPages(std::int32_t header);
    std::int32_t insertLineFor(std::int32_t header) const;
    // Where the text may go once the file at refused turned it away;
    // nothing when the user declines.
    std::optional<QString> placeAfterRefusal(const QString& refused, const RepositoryError& refusal);
    // The question before a save over a file that changed since.
    QString changedQuestion(const FileStamp& now) const;
    std::int32_t blockRow() const;
    void writeBlock(const std::string& path, const std::string& page);
    enum class PathFault { None, UnreadableName, NoDrive, DeviceName, DroppedEnd, NotInCodePage };
    // The bytes by which an entry names a file or folder of this system, as
    // the IDE reading the file sees it: Add's units, Move folder's To. For
    // a Windows name that would open something else, the name at fault.
    PathFault idePath(const QString& native, std::string& bytes, QString& faultyName) const;
    // Why Windows would open something else for a Windows path; None else.
    static PathFault windowsNameFault(const QString& path, QString& faultyName);
    // Move folder's To as it is written, or why it cannot be.
    std::optional<std::string> folderToWrite(const QString& to, QString& why) const;
    // Whether a plan was worked out over the text as it stands; says why
    // not otherwise.
    bool planFits(const FolderMove& plan);
    // Appends a line to the message view that speaks of the text's row.
    void tellAbout(std::string_view line, std::int32_t textRow);

    LineBuffer& text_;
    LineBuffer& messages_;
    RepositoryHost& host_;
    QString filePath_;
    std::vector<std::string> pageList_;
    std::int32_t insertLine_ = 0;
    // Whether the text had a page section when it was opened.
    bool hadPages_ = false;
    bool loaded_ = false;
    FileStamp stamp_;
    std::optional<WinePrefix> prefix_;
};

} // namespace evantor
