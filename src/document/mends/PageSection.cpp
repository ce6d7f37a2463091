/*
 * Finds the page section by its header row and measures its list. The constructor walks from the
 * row behind the header until a blank row or a header, so end_ is where a new page row goes. lists
 * reads on to the next header instead, passing over blank rows and comments.
 */
#include "mends/PageSection.h"

#include "check/IniRow.h"
#include "text/CodePage.h"
#include "text/LineBuffer.h"

namespace evantor {

std::optional<PageSection> PageSection::of(const LineBuffer& text)
{
    // FindLine is given the header text itself. Any ignoring of letter case is FindLine's.
    const std::int32_t header = text.FindLine(IniRow::kPagesHeader);
    if (header < 0)
        return std::nullopt;
    return PageSection(text, header);
}

PageSection::PageSection(const LineBuffer& text, std::int32_t header) : text_(&text), header_(header), end_(header + 1)
{
    text.ForEachLine(end_, [&](std::string_view line) {
        const IniRow::Kind kind = IniRow(line).kind();
        if (kind == IniRow::Kind::Blank || kind == IniRow::Kind::Section)
            return false;
        ++end_;
        return true;
    });
}

bool PageSection::lists(std::string_view page) const
{
    bool listed = false;
    text_->ForEachLine(header_ + 1, [&](std::string_view line) {
        const IniRow::Kind kind = IniRow(line).kind();
        if (kind == IniRow::Kind::Section)
            return false;
        listed = kind != IniRow::Kind::Comment && kind != IniRow::Kind::Blank
                 && text_->codePage().equalIgnoringCase(IniRow::pageName(line), page);
        // The walk stops at the first row that names the page, so listed stays true. Any later row
        // would otherwise reset it to false.
        return !listed;
    });
    return listed;
}

bool PageSection::canList(std::string_view page)
{
    return !page.empty() && IniRow::trimBlanks(page) == page && page.find('=') == std::string_view::npos
           && page.front() != '[' && page.front() != ';' && page.find_first_of("\r\n") == std::string_view::npos;
}

} // namespace evantor
