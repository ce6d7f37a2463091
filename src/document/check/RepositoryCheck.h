#pragma once

#include "check/Finding.h"
#include "check/NameSet.h"
#include "paths/EntryFiles.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace evantor {

class CodePage;
class IniRow;
class LineBuffer;

// What the IDE makes of a repository text, told as errors (it cannot use an
// entry), warnings (it uses one only in part, or surprises the user) and
// notes (it shows one otherwise than the user may expect); each with the
// row the user goes to. The rows are read as the IDE's INI reader reads
// them, every kind of entry as the IDE that wrote the file takes it: a Kylix
// file's CLX forms, C++Builder's units and projects, an installation's
// relative names. The text is read once, row by row, and never changed.
class RepositoryCheck {
public:
    RepositoryCheck(const LineBuffer& text, EntryFiles& files);

    // In row order; the findings of one row in the order the entry's keys
    // are checked.
    const std::vector<Finding>& findings() const { return findings_; }
    std::int32_t entries() const { return std::int32_t(entries_.size()); }
    std::size_t count(Finding::Kind kind) const;
    // Where relative names were looked up, in one line; empty where the
    // text has none.
    std::string lookedUp() const;
    // Which entries were not checked, as their paths cannot be read on this
    // system, and why, in one line; empty when every path was read.
    std::string notChecked() const;
    // "no errors, 1 warning, 2 notes in 34 entries".
    std::string summary() const;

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
        std::int32_t mainFormRow = -1; // DefaultMainForm=
        bool mainForm = false;
        std::int32_t projectRow = -1; // DefaultProject=
        bool project = false;
    };
    enum class Place { Outside, Pages, OtherPages, Entry };

    void read(std::int32_t row, std::string_view line);
    void readKey(const IniRow& ini, std::int32_t row);
    void checkDefaults();
    void checkEntry(const Entry& entry, std::size_t index);
    // Whether the file exists; a path that cannot be read here leaves its
    // entry unchecked, for the reason it gives.
    EntryFiles::Presence presence(std::string_view path, std::size_t entry, std::string_view project);
    // entry: the entry the finding speaks of; none for a row outside any.
    Finding& add(Finding::Subject subject, std::int32_t row, const Entry* entry,
                 std::initializer_list<std::string_view> parts);
    Finding& addMissing(Finding::Subject subject, const Entry& entry, std::int32_t row, std::string_view shown);
    Span keep(std::string_view bytes);
    std::string_view view(Span span) const { return std::string_view(text_).substr(span.at, span.size); }
    const std::string& caseKey(std::string_view bytes);
    const std::string& ancestorKey(std::string_view path);
    std::string bytesOf(const QString& path) const;

    const CodePage& codePage_;
    EntryFiles& files_;
    std::vector<Entry> entries_;
    std::string text_; // the entries' paths and values, one behind the other
    std::vector<Finding> findings_;
    // Where the row being read stands.
    Place place_ = Place::Outside;
    Span sectionName_;
    bool pageSectionSeen_ = false;
    bool pagesHeaderFound_ = false;
    NameSet pages_;                         // case keys of the listed pages
    NameSet sections_;                      // case keys of the section names
    std::vector<std::int32_t> sectionRows_; // the first row of each
    NameSet entryKeys_;                     // as an Ancestor names entries
    // The entries that a path could not be read of, by reason.
    std::array<std::vector<std::size_t>, EntryFiles::kUnreadableKinds> notChecked_;
    bool cppBuilder_ = false;
    bool kylix_ = false; // the entries name native paths: CLX forms only
    std::string key_;    // the last key made, reused
    std::string path_;   // the last path made, reused
};

} // namespace evantor
