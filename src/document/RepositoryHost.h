#pragma once

#include "mends/Mends.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace evantor {

enum class Answer { Yes, No };

// What the repository document tells the window that shows it: what
// happened, and the questions only the user can answer. The window decides
// for itself what that means for its controls and commands.
class RepositoryHost {
public:
    virtual ~RepositoryHost() = default;

    // A file's text was loaded; these are its pages in file order, as bytes
    // of the text's code page.
    virtual void opened(const std::vector<std::string>& pages) = 0;
    // A load failed: the text belongs to no file, so nothing may be saved
    // over one or added to it.
    virtual void openFailed() = 0;
    // The text was written to its file and is no longer modified.
    virtual void saved() = 0;
    // The message view was emptied for a report that follows line by line:
    // Add's reminders once it is confirmed, or a check's findings.
    virtual void reportStarts() = 0;
    // Add is writing the entry of this path, as it was handed in.
    virtual void handlingPath(const QString& path) = 0;
    // Row messageRow of the message view, written by the report under way,
    // speaks of row textRow of the text: the window may take the user there,
    // and follows that row through later edits.
    virtual void messageRefersTo(std::int32_t messageRow, std::int32_t textRow) = 0;
    // The same for a finding of the check, which the mends offer to mend.
    virtual void findingAt(std::int32_t messageRow, std::int32_t textRow, const Mends& mends)
    {
        static_cast<void>(mends);
        messageRefersTo(messageRow, textRow);
    }

    // The text is now the file at path: Open chose it, or a save put the
    // text there. The next Open starts from it.
    virtual void fileNamed(const QString& path) = 0;
    // A save was refused for the reason message gives; nothing was written.
    virtual void saveRefused(const QString& message) = 0;
    // Asks for another file to save the text to, starting from refusedPath;
    // nothing when the user declines.
    virtual std::optional<QString> otherFileToSave(const QString& refusedPath) = 0;

    virtual void inform(const QString& text) = 0;
    virtual Answer confirm(const QString& text) = 0;
};

} // namespace evantor
