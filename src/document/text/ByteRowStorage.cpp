#include "text/ByteRowStorage.h"

#include "RepositoryError.h"
#include "text/BreakScan.h"

#include <QString>

#include <algorithm>
#include <limits>
#include <vector>

namespace evantor {

namespace {
// Room for inserts behind a loaded text, in proportion to it, so that the
// row table is copied only after that many more rows.
std::size_t spareRows(std::size_t rows)
{
    return std::max<std::size_t>(1024, rows / 8);
}
} // namespace

ByteRowStorage::ByteRowStorage(std::int64_t capacity) : capacity_(std::min(capacity, kMemoCapacity))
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
    const std::string& block = (ref.length & kAdded) ? added_ : loaded_;
    return std::string_view(block).substr(ref.offset, ref.length & ~kAdded);
}

ByteRowStorage::RowRef ByteRowStorage::add(std::string_view bytes)
{
    constexpr std::size_t offsetLimit = std::numeric_limits<std::uint32_t>::max();
    if (bytes.size() >= kAdded)
        throw RepositoryError(QStringLiteral("Text exceeds memo capacity"));
    if (added_.size() + bytes.size() > offsetLimit)
        compact();
    const RowRef ref{std::uint32_t(added_.size()), std::uint32_t(bytes.size()) | kAdded};
    added_.append(bytes);
    return ref;
}

// Inserted rows only ever pile up; after four gigabytes of them the text is
// laid out afresh so that row offsets stay 32-bit.
void ByteRowStorage::compact()
{
    std::string text;
    std::string scratch;
    for (std::int32_t i = 0; i < rowCount(); ++i) {
        if (i > 0)
            text.append("\r\n");
        text.append(row(i, scratch));
    }
    if (text.size() >= kAdded)
        throw RepositoryError(QStringLiteral("Text exceeds memo capacity"));
    replaceText(std::move(text));
}

void ByteRowStorage::insertRow(std::int32_t i, std::string_view bytes)
{
    ++revision_;
    const RowRef ref = add(bytes);
    rows_.insert(std::size_t(i), ref);
}

void ByteRowStorage::appendRow(std::string_view bytes)
{
    ++revision_;
    const RowRef ref = add(bytes);
    rows_.pushBack(ref);
}

void ByteRowStorage::removeRows(std::int32_t i, std::int32_t count)
{
    ++revision_;
    rows_.erase(std::size_t(i), std::size_t(count));
    if (rows_.size() == 0)
        rows_.pushBack({0, 0});
}

bool ByteRowStorage::replaceRow(std::int32_t i, std::string_view bytes)
{
    std::string scratch;
    if (row(i, scratch) == bytes)
        return false;
    ++revision_;
    const RowRef ref = add(bytes);
    rows_.set(std::size_t(i), ref);
    return true;
}

void ByteRowStorage::replaceText(std::string&& text)
{
    ++revision_;
    loaded_ = std::move(text);
    added_.clear();
    added_.shrink_to_fit();

    // Count first so that the row table is allocated once, at its size.
    std::vector<RowRef> refs;
    const std::size_t rows = break_scan::countCrLf(loaded_) + 1;
    refs.reserve(rows + spareRows(rows)); // assign() opens its gap in place
    std::size_t rowStart = 0;
    break_scan::forEachCrLf(loaded_, [&](std::size_t lf) {
        refs.push_back({std::uint32_t(rowStart), std::uint32_t(lf - 1 - rowStart)});
        rowStart = lf + 1;
    });
    refs.push_back({std::uint32_t(rowStart), std::uint32_t(loaded_.size() - rowStart)});
    rows_.assign(std::move(refs), spareRows(rows));
}

// Rows that still stand in the loaded block as they were loaded go out as
// one run, breaks and all, without being copied.
void ByteRowStorage::forEachPiece(const std::function<void(std::string_view)>& sink) const
{
    const std::string_view loaded(loaded_);
    std::size_t runBegin = 0;
    std::size_t runEnd = 0;
    bool inRun = false;
    auto flush = [&] {
        if (inRun)
            sink(loaded.substr(runBegin, runEnd - runBegin));
        inRun = false;
    };
    std::string scratch;
    const std::size_t count = rows_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const RowRef& ref = rows_[i];
        if (!(ref.length & kAdded)) {
            if (inRun && ref.offset == runEnd + 2) {
                runEnd = ref.offset + ref.length;
                continue;
            }
            flush();
            if (i > 0)
                sink("\r\n");
            runBegin = ref.offset;
            runEnd = ref.offset + ref.length;
            inRun = true;
            continue;
        }
        flush();
        if (i > 0)
            sink("\r\n");
        sink(row(std::int32_t(i), scratch));
    }
    flush();
}

} // namespace evantor
