/*
 * Finds the rows of the entry that holds a given row. It walks up from that row to the nearest
 * section header and gives nothing if the header is the page section's. It then walks down to the
 * next header, keeping the last key or other row and one blank row right behind it. The result is
 * a header row and a row count, read from a LineBuffer by row number.
 */
#include "mends/EntryRows.h"

#include "check/IniRow.h"
#include "text/CodePage.h"
#include "text/LineBuffer.h"

#include <algorithm>

namespace evantor {

std::optional<EntryRows> EntryRows::around(const LineBuffer& text, std::int32_t row)
{
    const std::int32_t lines = text.LineCount();
    if (row < 0 || lines == 0)
        return std::nullopt;
    EntryRows entry;
    // -1 means no header was found. The upward walk starts at min(row, lines - 1), so a row past
    // the end reads from the text's last line.
    entry.header_ = -1;
    // Up to the header: an entry is a few rows long, each read by number.
    for (std::int32_t i = std::min(row, lines - 1); i >= 0; --i) {
        const std::string line = text.LineAt(i);
        const IniRow ini(line);
        if (ini.kind() == IniRow::Kind::Section) {
            if (text.codePage().equalIgnoringCase(ini.section(), IniRow::kPagesSection))
                return std::nullopt;
            entry.header_ = i;
            entry.name_ = std::string(ini.section());
            break;
        }
    }
    if (entry.header_ < 0)
        return std::nullopt;
    // A blank row counts only when it directly follows the last key or other row, since a key
    // resets blankBehind. Between a key and a blank row, a comment leaves it false.
    std::int32_t last = entry.header_;
    bool blankBehind = false;
    std::int32_t i = entry.header_ + 1;
    text.ForEachLine(i, [&](std::string_view line) {
        const IniRow ini(line);
        switch (ini.kind()) {
        case IniRow::Kind::Section:
            return false;
        case IniRow::Kind::Blank:
            blankBehind = blankBehind || i == last + 1;
            break;
        case IniRow::Kind::Comment:
            break;
        case IniRow::Kind::KeyValue:
        case IniRow::Kind::Other:
            last = i;
            blankBehind = false;
            break;
        }
        ++i;
        return true;
    });
    // Example: header at 10, keys at 11 and 12, a blank at 13, a comment at 14, a header at 15.
    // last is 12 and blankBehind is true, so the count is 12 - 10 + 1 + 1 = 4, rows 10 to 13.
    entry.count_ = last - entry.header_ + 1 + (blankBehind ? 1 : 0);
    return entry;
}

} // namespace evantor
