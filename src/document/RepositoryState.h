#pragma once

#include "files/FileStamp.h"
#include "paths/WinePrefix.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace evantor {

class LineBuffer;
class RepositoryError;
class RepositoryHost;

// The opened repository file: its path, its text, the pages of its page
// section and the row where the next entry block goes.
class RepositoryState {
public:
    static constexpr std::string_view kPagesHeader = "[Repository Pages]";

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
    // The path an entry names for a unit, as the IDE reading the file sees it.
    std::optional<QString> entryPath(const QString& unit) const;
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
