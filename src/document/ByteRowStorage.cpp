/*
 * Keeps a text as rows of bytes without copying each row. Every row is an offset and length into
 * one of two blocks: the loaded text, or the bytes added since. The kAdded bit of the offset tells
 * the two apart. Replacing the text empties the added block, and the constructor replaces with an
 * empty text, so there is always at least one row.
 */
#include "document/ByteRowStorage.h"

#include <cstring>
#include <vector>

namespace evantor {

namespace {
constexpr std::size_t kSpareRows = 1024;
}

ByteRowStorage::ByteRowStorage(std::int64_t capacity) : capacity_(capacity)
{
    replaceText({});
}

std::int32_t ByteRowStorage::rowCount() const
{
    return static_cast<std::int32_t>(rows_.size());
}

std::string_view ByteRowStorage::row(std::int32_t i, std::string&) const
{
    const RowRef& ref = rows_[std::size_t(i)];
    const std::string& block = (ref.offset & kAdded) ? added_ : loaded_;
    return std::string_view(block).substr(ref.offset & ~kAdded, ref.length);
}

ByteRowStorage::RowRef ByteRowStorage::add(std::string_view bytes)
{
    // An offset rather than a pointer, so rows already added stay valid when added_ grows and
    // reallocates.
    const RowRef ref{added_.size() | kAdded, bytes.size()};
    added_.append(bytes);
    return ref;
}

void ByteRowStorage::insertRow(std::int32_t i, std::string_view bytes)
{
    rows_.insert(std::size_t(i), add(bytes));
}

void ByteRowStorage::appendRow(std::string_view bytes)
{
    rows_.pushBack(add(bytes));
}

void ByteRowStorage::replaceText(std::string&& text)
{
    loaded_ = std::move(text);
    added_.clear();
    added_.shrink_to_fit();

    // Count first so that the row table is allocated once, at its size.
    std::size_t breaks = 0;
    const char* const begin = loaded_.data();
    const char* const end = begin + loaded_.size();
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p))));
         ++p) {
        // Only CR LF ends a row; a lone LF stays inside one, so "a\r\nb\nc" gives "a" and "b\nc",
        // and an empty text gives one empty row. The p > begin test keeps an LF at the very start
        // from reading before the buffer.
        if (p > begin && p[-1] == '\r')
            ++breaks;
    }
    std::vector<RowRef> refs;
    refs.reserve(breaks + 1);
    const char* rowStart = begin;
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p))));
         ++p) {
        if (p > begin && p[-1] == '\r') {
            refs.push_back({std::uint64_t(rowStart - begin), std::uint64_t(p - 1 - rowStart)});
            rowStart = p + 1;
        }
    }
    refs.push_back({std::uint64_t(rowStart - begin), std::uint64_t(end - rowStart)});
    rows_.assign(std::move(refs), kSpareRows);
}

} // namespace evantor
