/*
 * Keeps the row and line rules over a RowStorage. Loading reads a normalised file, refuses rows
 * longer than the storage's user takes, and skips the replacement when the bytes already match.
 * Storing streams the storage's pieces to an atomic writer in gathered chunks. Edits split
 * incoming text at any line break, wrap multi-step changes in one EditTransaction, and raise the
 * modified flag. Lines leave out an empty last row, while the row-level calls also reach the very
 * end behind a final break.
 */
#include "text/LineBuffer.h"

#include "RepositoryError.h"
#include "files/AtomicFileWriter.h"
#include "text/CodePage.h"
#include "text/EditTransaction.h"
#include "text/TextFileReader.h"

#include <algorithm>
#include <cstring>

namespace evantor {

namespace {
constexpr std::string_view kCrLf = "\r\n";
constexpr std::size_t kWriteChunk = std::size_t(1) << 20;

// Rows of s, which may hold line breaks of any kind (a pasted page name):
// each becomes a row of its own, as if the text had been loaded.
template <class RowSink>
void splitRows(std::string_view s, RowSink&& sink)
{
    // Each CR, LF or CR LF ends a row, so "a\r\nb\rc" sinks "a", "b" and "c". A trailing break
    // sinks a final empty row, and an empty s sinks one empty row.
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\r' && s[i] != '\n')
            continue;
        sink(s.substr(start, i - start));
        // CR LF is one break; LF CR stays two.
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    sink(s.substr(start));
}
} // namespace

LineBuffer::LineBuffer(RowStorage& storage) : LineBuffer(storage, CodePage::ansi()) {}

LineBuffer::LineBuffer(RowStorage& storage, const CodePage& codePage) : storage_(storage), codePage_(codePage) {}

void LineBuffer::ClearText()
{
    // The storage keeps the empty text as one empty row.
    storage_.replaceText({});
    storage_.setModified(false);
}

void LineBuffer::LoadText(const QString& path)
{
    load(path, nullptr);
}

void LineBuffer::LoadText(const QString& path, FileStamp& read)
{
    load(path, &read);
}

void LineBuffer::load(const QString& path, FileStamp* read)
{
    // Throws before the storage is touched, so a failed load leaves the text as it was.
    std::string text = readTextFile(path, storage_.capacity(), codePage_, read);
    refuseLongRows(path, text);
    // An unchanged file leaves the storage and its modified flag alone.
    if (equalsText(text))
        return;
    storage_.replaceText(std::move(text));
    storage_.setModified(false);
}

void LineBuffer::refuseLongRows(const QString& path, std::string_view text) const
{
    const auto limit = std::size_t(storage_.longestRow());
    // No row can be longer than the whole text, so short texts skip the scan.
    if (text.size() <= limit)
        return;
    // Rows end in CR LF: a row's length is the way to its LF, less the CR.
    std::int32_t row = 0;
    // Using start <= size visits the empty row behind a final LF. For "ab\r\n": row 0 ends at 3,
    // giving length 2 without the CR; row 1 starts at 4 and has length 0.
    for (std::size_t start = 0; start <= text.size(); ++row) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::size_t length = end - start - (end > start && text[end - 1] == '\r' ? 1 : 0);
        if (length > limit)
            throw RepositoryError(QStringLiteral("Cannot open file %1: its row %2 is %3 bytes long, and the editor "
                                                 "takes rows of at most %4 bytes")
                                      .arg(path)
                                      .arg(row)
                                      .arg(qulonglong(length))
                                      .arg(qulonglong(limit)));
        start = end + 1;
    }
}

void LineBuffer::StoreText(const QString& path) const
{
    store(path, nullptr);
}

void LineBuffer::StoreText(const QString& path, SaveCheck& check) const
{
    store(path, &check);
}

void LineBuffer::store(const QString& path, SaveCheck* check) const
{
    // The writer is handed a function that digests the same pieces that are written below.
    AtomicFileWriter file(
        path,
        [this] {
            TextDigester digester;
            storage_.forEachPiece([&](std::string_view piece) { digester.add(piece); });
            return digester.digest();
        },
        check);
    // Small pieces are gathered, long runs go out as they stand.
    std::string chunk;
    chunk.reserve(kWriteChunk);
    storage_.forEachPiece([&](std::string_view piece) {
        // A piece that would overflow the 1 MiB chunk flushes it first. For example, with 900 KiB
        // gathered, a 200 KiB piece sends those 900 KiB out, then gathers itself.
        if (chunk.size() + piece.size() > kWriteChunk) {
            file.write(chunk);
            chunk.clear();
        }
        if (piece.size() > kWriteChunk / 4)
            file.write(piece);
        else
            chunk.append(piece);
    });
    // The remainder, possibly empty, goes out before commit.
    file.write(chunk);
    file.commit();
}

std::string LineBuffer::Text() const
{
    std::string text;
    storage_.forEachPiece([&](std::string_view piece) { text.append(piece); });
    return text;
}

bool LineBuffer::equalsText(std::string_view text) const
{
    std::string scratch;
    const std::int32_t rows = storage_.rowCount();
    std::size_t start = 0;
    for (std::int32_t i = 0; i < rows; ++i) {
        const std::string_view row = storage_.row(i, scratch);
        // Each row must match in place and be followed by CR LF, except the last, which must end
        // the text exactly. For example, rows "a" and "" match only "a\r\n".
        if (text.size() - start < row.size() || text.compare(start, row.size(), row) != 0)
            return false;
        start += row.size();
        if (i + 1 == rows)
            return start == text.size();
        if (text.compare(start, 2, kCrLf) != 0)
            return false;
        start += 2;
    }
    return false;
}

std::int32_t LineBuffer::RowCount() const
{
    return storage_.rowCount();
}

std::int32_t LineBuffer::LineCount() const
{
    std::string scratch;
    const std::int32_t rows = storage_.rowCount();
    // An empty last row is the place behind a final break, not a line: "a\r\nb\r\n" has 3 rows and
    // 2 lines, and the empty text has 0 lines.
    return storage_.row(rows - 1, scratch).empty() ? rows - 1 : rows;
}

std::string LineBuffer::LineAt(std::int32_t row) const
{
    if (row < 0 || row >= storage_.rowCount())
        return {};
    std::string scratch;
    return std::string(storage_.row(row, scratch));
}

void LineBuffer::InsertAt(std::int32_t row, std::string_view s)
{
    const std::int32_t rows = storage_.rowCount();
    if (row < 0 || row > rows)
        return;
    // Behind the end, a new line goes in only after a last row that holds text. AppendRow then
    // adds CR LF and s.
    if (row == rows) {
        std::string scratch;
        if (storage_.row(rows - 1, scratch).empty())
            return;
        AppendRow(s);
        return;
    }
    // Pieces go in at row, row + 1 and so on, in order.
    splitRows(s, [&](std::string_view piece) { storage_.insertRow(row++, piece); });
    storage_.setModified(true);
}

void LineBuffer::AppendLine(std::string_view s)
{
    // When the text ends in a break, LineCount() is the index of the empty last row, so the line
    // goes in front of it and the final break stays. Otherwise it equals RowCount() and InsertAt
    // appends.
    InsertAt(LineCount(), s);
}

void LineBuffer::AppendRow(std::string_view s)
{
    splitRows(s, [&](std::string_view piece) { storage_.appendRow(piece); });
    storage_.setModified(true);
}

void LineBuffer::InsertRows(std::int32_t row, std::span<const std::string> rows)
{
    const std::int32_t count = storage_.rowCount();
    if (row < 0 || row > count || rows.empty())
        return;
    const EditTransaction edit(*this);
    // Fixed before any insert, because inserting moves rowCount() while row counts up.
    const bool behindTheEnd = row == count;
    for (const std::string& s : rows) {
        if (behindTheEnd)
            splitRows(s, [&](std::string_view piece) { storage_.appendRow(piece); });
        else
            splitRows(s, [&](std::string_view piece) { storage_.insertRow(row++, piece); });
    }
    storage_.setModified(true);
}

void LineBuffer::RemoveRows(std::int32_t row, std::int32_t count)
{
    const std::int32_t rows = storage_.rowCount();
    if (row < 0 || count < 1 || std::int64_t(row) + count > rows)
        return;
    std::string scratch;
    if (rows == 1 && storage_.row(0, scratch).empty())
        return; // the empty text has nothing to take
    const EditTransaction edit(*this);
    storage_.removeRows(row, count);
    storage_.setModified(true);
}

void LineBuffer::ReplaceRow(std::int32_t row, std::string_view s)
{
    if (row < 0 || row >= storage_.rowCount())
        return;
    const EditTransaction edit(*this);
    bool changed = false;
    std::int32_t at = row;
    // The first piece replaces the row. Later ones go in behind it, and are appended once they
    // pass the last row.
    splitRows(s, [&](std::string_view piece) {
        if (at == row)
            changed = storage_.replaceRow(row, piece);
        else if (at < storage_.rowCount())
            storage_.insertRow(at, piece);
        else
            storage_.appendRow(piece);
        // Any extra piece is a change even when the first row already held its bytes: replacing
        // "a" by "a\nb" keeps "a" but adds "b".
        changed = changed || at > row;
        ++at;
    });
    if (changed)
        storage_.setModified(true);
}

std::int32_t LineBuffer::FindLine(std::string_view s) const
{
    // Searching only up to LineCount() means an empty last row is never a match.
    return storage_.findRow(0, LineCount(), s, codePage_);
}

void LineBuffer::ForEachLine(std::int32_t from, const std::function<bool(std::string_view)>& visit) const
{
    std::int32_t i = std::max(from, 0);
    const std::int32_t lines = LineCount();
    if (i >= lines)
        return;
    storage_.forEachRow(i, [&](std::string_view row) { return visit(row) && ++i < lines; });
}

bool LineBuffer::IsModified() const
{
    return storage_.modified();
}

void LineBuffer::SetModified(bool modified)
{
    storage_.setModified(modified);
}

} // namespace evantor
