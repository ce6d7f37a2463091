/*
 * Sorts one row of repository text into blank, comment, section header, key with value, or other,
 * keeping each part as a view into the row. The static helpers trim blanks and tabs, take one pair
 * of matching quotes off a value, name a page line and tell whether a row ends a section.
 */
#include "check/IniRow.h"

namespace evantor {

namespace {

char asciiLower(char c)
{
    // ASCII only: every byte outside A to Z passes unchanged, lead and trail bytes of a
    // double-byte code page among them.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

IniRow::IniRow(std::string_view row)
{
    const std::string_view trimmed = trimBlanks(row);
    if (trimmed.empty()) {
        kind_ = Kind::Blank;
    } else if (trimmed.front() == ';') {
        kind_ = Kind::Comment;
    } else if (const auto close = trimmed.rfind(']'); trimmed.front() == '[' && close != std::string_view::npos) {
        // The name ends at the last bracket: what stands behind it, a
        // comment say, the profile API passes over. A bracket that is
        // never closed opens no section.
        kind_ = Kind::Section;
        // close counts in trimmed, so "[ A ] x" gives close 4 and substr(1, 3) is " A ", which
        // trims to A; "[]" gives an empty name.
        section_ = trimBlanks(trimmed.substr(1, close - 1));
    } else if (const auto equals = row.find('=');
               equals != std::string_view::npos && !trimBlanks(row.substr(0, equals)).empty()) {
        // A row whose first "=" has only blanks before it, such as "=x", stays Other.
        kind_ = Kind::KeyValue;
        key_ = trimBlanks(row.substr(0, equals));
        // Only the first "=" splits: "A=b=c" has key A and value b=c.
        rawValue_ = row.substr(equals + 1);
        value_ = profileValue(rawValue_);
    }
}

bool IniRow::hasKey(std::string_view name) const
{
    if (kind_ != Kind::KeyValue || key_.size() != name.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (asciiLower(key_[i]) != asciiLower(name[i]))
            return false;
    }
    return true;
}

std::string_view IniRow::trimBlanks(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string_view IniRow::profileValue(std::string_view raw)
{
    std::string_view value = trimBlanks(raw);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

std::string IniRow::pageName(std::string_view line)
{
    return std::string(trimBlanks(line.substr(0, line.find('='))));
}

bool IniRow::startsSection(std::string_view row)
{
    const std::string_view trimmed = trimBlanks(row);
    return trimmed.empty() || trimmed.front() == '[';
}

} // namespace evantor
