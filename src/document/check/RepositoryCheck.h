#pragma once

#include "check/NameSet.h"
#include "paths/EntryFiles.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace evantor {

class CodePage;
class IniRow;
class LineBuffer;

// What the IDE cannot use in a repository text: entries whose files, icon
// or ancestor are gone, pages that the page section does not list, entries
// without a name or standing twice, rows that are no INI rows, and a missing
// page section; each with the row the user goes to. The text is read once,
// row by row, and never changed.
class RepositoryCheck {
public:
    struct Finding {
        std::int32_t row;
        std::string text; // bytes of the text's code page
        // What the mends need, as the text holds it; empty where it does
        // not apply.
        std::string entry = {};        // the section of the row, but the page section
        std::string missingFile = {};  // the unit, form, project or icon file not there
        std::string unlistedPage = {}; // the page not listed
    };

    RepositoryCheck(const LineBuffer& text, EntryFiles& files);

    // In row order.
    const std::vector<Finding>& findings() const { return findings_; }
    std::int32_t entries() const { return std::int32_t(entries_.size()); }
    // Which entries were not checked, as their paths cannot be read on this
    // system, and why, in one line; empty when every path was read.
    std::string notChecked() const;
    // "3 problems in 41 entries", "No problems in 41 entries".
    std::string summary() const;
    // A finding as the message view shows it, its row counted as the status
    // bar counts rows: "... on line :12".
    static std::string messageOf(const Finding& finding);

private:
    enum class Type { Other, Form, Project };
    // Where a value stands in text_.
    struct Span {
        std::uint32_t at = 0;
        std::uint32_t size = 0;
    };
    // One section other than the page section, with the keys the check
    // reads; a key given twice counts as the INI reader takes it, the first.
    struct Entry {
        std::int32_t headerRow = -1;
        Span path;
        Type type = Type::Other;
        bool typeRead = false;
        bool xfm = false;
        bool designerRead = false;
        bool nameBlank = false;
        std::int32_t nameRow = -1;
        std::int32_t pageRow = -1;
        Span page;
        std::int32_t iconRow = -1;
        Span icon;
        std::int32_t ancestorRow = -1;
        Span ancestor;
    };
    enum class Place { Outside, Pages, OtherPages, Entry };

    void read(std::int32_t row, std::string_view line);
    void readKey(const IniRow& ini, std::int32_t row);
    void checkEntry(const Entry& entry, std::size_t index);
    // Whether the file exists; a path that cannot be read here leaves its
    // entry unchecked, for the reason it gives.
    EntryFiles::Presence presence(std::string_view path, std::size_t entry);
    void add(std::int32_t row, std::string text);
    Span keep(std::string_view bytes);
    std::string_view view(Span span) const { return std::string_view(text_).substr(span.at, span.size); }
    const std::string& caseKey(std::string_view bytes);
    const std::string& ancestorKey(std::string_view path);

    const CodePage& codePage_;
    EntryFiles& files_;
    std::vector<Entry> entries_;
    std::string text_; // the entries' paths and values, one behind the other
    std::vector<Finding> findings_;
    // Where the row being read stands.
    Place place_ = Place::Outside;
    Span sectionName_;
    bool pageSectionSeen_ = false;
    bool pageListEnded_ = false; // the page list ends at a blank row
    bool pagesHeaderFound_ = false;
    NameSet pages_;                         // case keys of the listed pages
    NameSet sections_;                      // case keys of the section names
    std::vector<std::int32_t> sectionRows_; // the first row of each
    NameSet entryKeys_;                     // as an Ancestor names entries
    // The entries that a path could not be read of, by reason.
    std::array<std::vector<std::size_t>, EntryFiles::kUnreadableKinds> notChecked_;
    bool cppBuilder_ = false;
    std::string key_;  // the last key made, reused
    std::string path_; // the last path made, reused
};

} // namespace evantor
