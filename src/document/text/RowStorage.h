#pragma once

#include "text/CodePage.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace evantor {

// The characters the editor control can address, and so the largest text a
// line buffer takes: rows must stay countable in a 32-bit row number.
inline constexpr std::int64_t kMemoCapacity = 0x7FFFFFFF;

// Where a line buffer keeps its rows. The line rules live in LineBuffer; a
// storage only holds rows of bytes, joined by CR LF, and the modified flag.
// The text of a storage always has at least one row (the empty text is one
// empty row), and no row holds a CR LF pair.
class RowStorage {
public:
    virtual ~RowStorage() = default;

    // Line breaks plus one.
    virtual std::int32_t rowCount() const = 0;
    // Row i (0 <= i < rowCount()) without its line break. The view may point
    // into scratch and lasts until the storage or scratch changes.
    virtual std::string_view row(std::int32_t i, std::string& scratch) const = 0;
    // Hands rows from, from + 1, ... to visit in order, as row() gives them,
    // until visit returns false or the rows end. The view lasts until visit
    // returns. A storage that reaches its next row cheaper than row() by
    // number walks so.
    virtual void forEachRow(std::int32_t from, const std::function<bool(std::string_view)>& visit) const
    {
        std::string scratch;
        const std::int32_t rows = rowCount();
        for (std::int32_t i = std::max(from, 0); i < rows; ++i) {
            if (!visit(row(i, scratch)))
                return;
        }
    }
    // The first row i, from <= i < to, that equals bytes with letter case
    // ignored as codePage folds it, or -1. A storage that can rule a row out
    // without reading it does so.
    virtual std::int32_t findRow(std::int32_t from, std::int32_t to, std::string_view bytes,
                                 const CodePage& codePage) const
    {
        std::int32_t found = -1;
        std::int32_t i = std::max(from, 0);
        if (i >= to)
            return -1;
        forEachRow(i, [&](std::string_view row) {
            if (codePage.equalIgnoringCase(row, bytes)) {
                found = i;
                return false;
            }
            return ++i < to;
        });
        return found;
    }

    // Puts bytes CR LF in front of row i (0 <= i < rowCount()).
    virtual void insertRow(std::int32_t i, std::string_view bytes) = 0;
    // Puts CR LF bytes at the end of the text.
    virtual void appendRow(std::string_view bytes) = 0;
    // Takes rows i to i + count - 1 out (0 <= i, 1 <= count, i + count <=
    // rowCount()), each with the break behind it, or where they reach the
    // end, the break in front of them. Taking every row leaves one empty row.
    virtual void removeRows(std::int32_t i, std::int32_t count) = 0;
    // Makes row i (0 <= i < rowCount()) these bytes, which hold no break;
    // false, and nothing done, where the row holds them already.
    virtual bool replaceRow(std::int32_t i, std::string_view bytes) = 0;
    // Replaces the whole text. text has CR LF line breaks only.
    virtual void replaceText(std::string&& text) = 0;

    // Brackets edits that are one step for the user: an editor undoes them
    // together. Brackets nest; only the outermost pair counts.
    virtual void beginEdit() {}
    virtual void endEdit() {}

    // Grows with every change of the text, undone and redone ones too:
    // what was read at one revision is still the text at that revision.
    virtual std::uint64_t revision() const = 0;

    virtual bool modified() const = 0;
    virtual void setModified(bool modified) = 0;

    // Hands the whole text to sink in order, in pieces of any size: rows and
    // their CR LF breaks, or longer runs where the storage holds them so.
    virtual void forEachPiece(const std::function<void(std::string_view)>& sink) const
    {
        std::string scratch;
        const std::int32_t rows = rowCount();
        for (std::int32_t i = 0; i < rows; ++i) {
            if (i > 0)
                sink("\r\n");
            sink(row(i, scratch));
        }
    }

    // The largest text, in characters, this storage can hold.
    virtual std::int64_t capacity() const { return kMemoCapacity; }
    // The longest row, in bytes, that the one who works on the text through
    // this storage can take; a text with a longer one is refused at load.
    virtual std::int64_t longestRow() const { return kMemoCapacity; }
};

} // namespace evantor
