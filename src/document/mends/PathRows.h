#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace evantor {

class LineBuffer;

// The rows of a repository text through which its entries name files and
// folders, read once: each section header but the page section's, and each
// Icon= and Ancestor= of an entry, with where the path stands in its row as
// the IDE's INI reader reads it (blanks at its ends and quotes round it
// left out). Also the name of every section, the page section's included,
// as two sections with one name are told apart by it.
class PathRows {
public:
    enum class Kind { Header, Icon, Ancestor };
    struct Row {
        std::int32_t row;
        Kind kind;
        std::int32_t section; // the number of the section it heads, for a header
        std::uint32_t at;     // where the row stands in rows()
        std::uint32_t size;
        std::uint32_t pathAt; // where the path stands in the row
        std::uint32_t pathSize;
    };
    struct Section {
        std::int32_t row;
        std::uint32_t at; // where its name stands in names()
        std::uint32_t size;
    };

    explicit PathRows(const LineBuffer& text);

    // In row order.
    const std::vector<Row>& rows() const { return rows_; }
    const std::vector<Section>& sections() const { return sections_; }
    std::string_view text(const Row& row) const { return std::string_view(bytes_).substr(row.at, row.size); }
    std::string_view path(const Row& row) const { return text(row).substr(row.pathAt, row.pathSize); }
    // The text's revision that the rows were read at.
    std::uint64_t revision() const { return revision_; }
    std::string_view name(const Section& section) const
    {
        return std::string_view(bytes_).substr(section.at, section.size);
    }

private:
    std::uint32_t keep(std::string_view bytes);

    std::vector<Row> rows_;
    std::vector<Section> sections_;
    std::string bytes_; // the rows and the names, one behind the other
    std::uint64_t revision_;
};

} // namespace evantor
