#pragma once

#include <string>
#include <string_view>

namespace evantor {

// One row of the repository text as an INI reader takes it: a blank row, a
// comment, a section header, a key with its value, or none of these.
class IniRow {
public:
    enum class Kind { Blank, Comment, Section, KeyValue, Other };

    explicit IniRow(std::string_view row);

    Kind kind() const { return kind_; }
    // The name between the brackets of a section header, as it stands.
    std::string_view section() const { return section_; }
    // The key without blanks at its ends; the value as it stands behind the
    // first "=", blanks included.
    std::string_view key() const { return key_; }
    std::string_view value() const { return value_; }
    // Whether the key is this one, letter case ignored (keys are ASCII).
    bool hasKey(std::string_view name) const;

    static std::string_view trimBlanks(std::string_view s);
    // A page line names its page as an INI file names a key: what stands
    // before the first "=", without blanks at its ends; a line without "="
    // is the name.
    static std::string pageName(std::string_view line);
    // Whether a row ends the section before it: blank, or a header.
    static bool startsSection(std::string_view row);
    // The value as the Windows INI reader hands it to the IDE: blanks and
    // tabs at its ends trimmed, and double quotes round it taken off. A view
    // into the row, so that where it stands there is known.
    std::string_view readValue() const { return asRead(value_); }
    static std::string_view asRead(std::string_view value);

private:
    Kind kind_ = Kind::Other;
    std::string_view section_;
    std::string_view key_;
    std::string_view value_;
};

} // namespace evantor
