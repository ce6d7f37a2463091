/*
 * Reads the text once, line by line. Every section name and each row that names a path are kept in
 * one byte store, bytes_, and rows and sections hold offsets into it, which stay valid as the
 * store grows. inEntry turns off under the page section, so its header and keys give no rows,
 * though its name is still kept.
 */
#include "mends/PathRows.h"

#include "check/IniRow.h"
#include "text/CodePage.h"
#include "text/LineBuffer.h"

namespace evantor {

PathRows::PathRows(const LineBuffer& text) : revision_(text.Revision())
{
    const CodePage& codePage = text.codePage();
    bool inEntry = false;
    std::int32_t row = 0;
    text.ForEachLine(0, [&](std::string_view line) {
        const IniRow ini(line);
        std::string_view path;
        Kind kind = Kind::Header;
        if (ini.kind() == IniRow::Kind::Section) {
            const std::string_view name = ini.section();
            sections_.push_back({row, keep(name), std::uint32_t(name.size())});
            inEntry = !codePage.equalIgnoringCase(name, IniRow::kPagesSection);
            if (inEntry)
                path = name;
        } else if (inEntry && (ini.hasKey("Icon") || ini.hasKey("Ancestor"))) {
            kind = ini.hasKey("Icon") ? Kind::Icon : Kind::Ancestor;
            path = ini.value();
        }
        if (!path.empty()) {
            const std::int32_t section = kind == Kind::Header ? std::int32_t(sections_.size()) - 1 : -1;
            rows_.push_back({row, kind, section, keep(line), std::uint32_t(line.size()),
                             std::uint32_t(path.data() - line.data()), std::uint32_t(path.size())});
        }
        ++row;
        return true;
    });
}

std::uint32_t PathRows::keep(std::string_view bytes)
{
    const auto at = std::uint32_t(bytes_.size());
    bytes_.append(bytes);
    return at;
}

} // namespace evantor
