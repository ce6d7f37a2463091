#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace evantor {

class LineBuffer;

// The page section as Open finds it, "[Repository Pages]" with letter case
// ignored, and its list of pages as the check and the IDE read it: the
// rows behind the header up to the next header, blank rows and comments
// passed over. New pages join the rows before its first blank row.
class PageSection {
public:
    static std::optional<PageSection> of(const LineBuffer& text);

    std::int32_t header() const { return header_; }
    // Where a page joins the list: in front of the blank row or header
    // that ends it, or behind the text's last line, as InsertRows puts rows.
    std::int32_t end() const { return end_; }
    // Whether the section lists the page, letter case ignored.
    bool lists(std::string_view page) const;
    // Whether a page row can name the page at all: a name without "=",
    // without blanks at its ends, not starting as a header or a comment.
    static bool canList(std::string_view page);

private:
    PageSection(const LineBuffer& text, std::int32_t header);

    const LineBuffer* text_;
    std::int32_t header_;
    std::int32_t end_;
};

} // namespace evantor
