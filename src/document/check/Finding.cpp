/*
 * Gives each finding's kind its lowercase word and builds the message view's line from kind, text
 * and row, in that order.
 */
#include "check/Finding.h"

namespace evantor {

std::string_view Finding::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Error:
        return "error";
    case Kind::Warning:
        return "warning";
    case Kind::Note:
        return "note";
    }
    // Only a Kind value outside the three named ones reaches here, and its line starts with an
    // empty word.
    return {};
}

std::string Finding::message() const
{
    std::string line(kindName(kind));
    line += ": ";
    line += text;
    line += " on line :";
    line += std::to_string(row);
    return line;
}

} // namespace evantor
