#pragma once

#include "text/RowStorage.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace evantor {

class CodePage;
struct FileStamp;
struct SaveCheck;

// A text of bytes with CR LF line breaks, addressed by row numbers from 0.
// The rules of rows, line count and inserts live here, once, over whatever
// storage holds the rows: plain bytes, or an editor's own document.
class LineBuffer {
public:
    explicit LineBuffer(RowStorage& storage);
    LineBuffer(RowStorage& storage, const CodePage& codePage);

    void ClearText();
    // Replaces the text with the file's, line breaks made CR LF; leaves it
    // alone when the file holds the same text. Throws RepositoryError and
    // keeps the text as it was when the file cannot be loaded.
    void LoadText(const QString& path);
    // The same; read receives what the file was while its text was read.
    void LoadText(const QString& path, FileStamp& read);
    // Writes the text byte for byte; the file is replaced only once every
    // byte is on disk. Throws RepositoryError; text and flag stay as they are.
    void StoreText(const QString& path) const;
    // The same, over the file that check expects and no other.
    void StoreText(const QString& path, SaveCheck& check) const;

    // Rows, less one when the last row is empty.
    std::int32_t LineCount() const;
    // The row without its break; empty for a row that does not exist.
    std::string LineAt(std::int32_t row) const;
    // Inserts s as row `row` (0 <= row < rows), or appends it behind a last
    // row that is not empty (row == rows); does nothing otherwise.
    void InsertAt(std::int32_t row, std::string_view s);
    void AppendLine(std::string_view s);
    // The first row equal to s with letter case ignored, or -1.
    std::int32_t FindLine(std::string_view s) const;
    // Hands the lines from `from` on to visit in order, as LineAt gives
    // them, until visit returns false or the lines end. Reading lines one
    // after the other so costs each line once, however long the text.
    void ForEachLine(std::int32_t from, const std::function<bool(std::string_view)>& visit) const;

    bool IsModified() const;
    void SetModified(bool modified);

    // Puts CR LF and s at the very end of the text, even behind an empty last
    // row: a block of lines can so be written whole behind a text that does
    // not end with a line break.
    void AppendRow(std::string_view s);
    // Puts rows in front of row `row` (0 <= row < RowCount()), or behind the
    // very end (row == RowCount()) even when the last row is empty or the
    // text has no final line break, as one edit.
    void InsertRows(std::int32_t row, std::span<const std::string> rows);
    // Takes `count` rows out from row `row` on, each with the break behind
    // it, or where they reach the very end, with the break in front of them:
    // what InsertRows put in at `row`, it takes out again. Does nothing
    // unless 0 <= row, 1 <= count and row + count <= RowCount(); taking
    // every row leaves the empty text. One edit.
    void RemoveRows(std::int32_t row, std::int32_t count);
    // Makes row `row` (0 <= row < RowCount()) s, line breaks in s making
    // rows of their own as in InsertAt; does nothing otherwise, nor for a row
    // given the bytes it has. One edit.
    void ReplaceRow(std::int32_t row, std::string_view s);
    // Line breaks plus one.
    std::int32_t RowCount() const;
    // The whole text, as StoreText writes it.
    std::string Text() const;
    // Grows with every change of the text: what was read of it at one
    // revision still stands while Revision() gives that number.
    std::uint64_t Revision() const { return storage_.revision(); }

    const CodePage& codePage() const { return codePage_; }

    // Edits between these are one step for the user; they nest.
    void beginEdit() { storage_.beginEdit(); }
    void endEdit() { storage_.endEdit(); }

private:
    bool equalsText(std::string_view text) const;
    void load(const QString& path, FileStamp* read);
    // Throws RepositoryError when a row of text is longer than the storage's
    // user takes.
    void refuseLongRows(const QString& path, std::string_view text) const;
    void store(const QString& path, SaveCheck* check) const;

    RowStorage& storage_;
    const CodePage& codePage_;
};

} // namespace evantor
