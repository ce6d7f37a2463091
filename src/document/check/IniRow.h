#pragma once

#include <string>
#include <string_view>

namespace evantor {

// One row of the repository text as the IDE's INI reader, the Windows
// profile API, takes it: a blank row, a comment, a section header, a key
// with its value, or none of these. Every name and value is a view into the
// row handed in, so that its place in the row is known too; the row itself
// is never changed.
class IniRow {
public:
    enum class Kind { Blank, Comment, Section, KeyValue, Other };

    // The section that lists the pages, the one section that is no entry,
    // and its header as Open finds it (letter case ignored).
    static constexpr std::string_view kPagesSection = "Repository Pages";
    static constexpr std::string_view kPagesHeader = "[Repository Pages]";

    explicit IniRow(std::string_view row);

    Kind kind() const { return kind_; }
    // The name between the brackets of a section header, without blanks
    // and tabs at its ends.
    std::string_view section() const { return section_; }
    // The key before the first "=", without blanks and tabs at its ends.
    std::string_view key() const { return key_; }
    // The value behind the first "=", as the profile API hands it over:
    // blanks and tabs at its ends trimmed, then one pair of quotes around it
    // taken off ("q" and 'q' read q). "A=  x  " reads x.
    std::string_view value() const { return value_; }
    // The value as it stands behind the "=", blanks and quotes included.
    std::string_view rawValue() const { return rawValue_; }
    // Whether the key is this one, letter case ignored (keys are ASCII).
    bool hasKey(std::string_view name) const;

    static std::string_view trimBlanks(std::string_view s);
    // A value as the profile API reads it, from what stands behind the "=".
    static std::string_view profileValue(std::string_view raw);
    // A page line names its page as an INI file names a key: what stands
    // before the first "=", without blanks at its ends; a line without "="
    // is the name.
    static std::string pageName(std::string_view line);
    // Whether a row ends the section before it: blank, or a header.
    static bool startsSection(std::string_view row);

private:
    Kind kind_ = Kind::Other;
    std::string_view section_;
    std::string_view key_;
    std::string_view value_;
    std::string_view rawValue_;
};

} // namespace evantor
