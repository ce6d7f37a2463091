#pragma once

#include "text/RowStorage.h"

#include <QObject>
#include <QTextCursor>

class QTextDocument;

namespace evantor {

// The largest text the window's editor takes: the largest that the window
// opened within about 20 seconds, with its peak memory under a quarter of
// the physical memory, on the machine it was measured on (docs/saving.md,
// "Capacity"). A larger file is refused before it is read.
inline constexpr std::int64_t kEditorCapacity = 80'000'000;

// The longest row the window's editor takes. Qt lays a row out whole after
// every key typed into it, and wraps a row without blanks in a time that
// grows with the square of its length: at this length a key still takes
// about half of 100 ms on the machine of docs/saving.md ("Capacity"), at ten
// megabytes no key is answered for minutes. A file with a longer row is
// refused at Open.
inline constexpr std::int64_t kEditorLongestRow = 30'000;

class CodePage;

// The rows of an editor's own document: block i is row i, so the editor's
// text is the line buffer and the file is held once. Bytes and characters
// meet here, through the code page's lossless mapping.
class EditorRowStorage final : public QObject, public RowStorage {
    Q_OBJECT

public:
    EditorRowStorage(QTextDocument& document, const CodePage& codePage, std::int64_t capacity = kEditorCapacity);

    std::int32_t rowCount() const override;
    // A character the code page cannot hold reads as a NUL byte, which no
    // loaded text holds: such a row never equals a row of a file.
    std::string_view row(std::int32_t i, std::string& scratch) const override;
    // Walks the blocks in order: finding a block by its number costs a
    // search of the document's block tree, the next block does not.
    void forEachRow(std::int32_t from, const std::function<bool(std::string_view)>& visit) const override;
    // Where a row's length in characters tells its length in bytes, a block
    // of another length is passed without its text being copied or encoded.
    std::int32_t findRow(std::int32_t from, std::int32_t to, std::string_view bytes,
                         const CodePage& codePage) const override;
    void insertRow(std::int32_t i, std::string_view bytes) override;
    void appendRow(std::string_view bytes) override;
    // One removal of the document's text, the rows' breaks included.
    void removeRows(std::int32_t i, std::int32_t count) override;
    // Only what differs from the row as it stands is written over: the
    // caret and every place tied to the row that lies in front of or behind
    // the change stays where it is.
    bool replaceRow(std::int32_t i, std::string_view bytes) override;
    void replaceText(std::string&& text) override;
    // The document's own edit block: one undo step.
    void beginEdit() override;
    void endEdit() override;
    bool editing() const { return editDepth_ > 0; }
    // Refuses a character the code page cannot hold, naming its row and
    // column, before anything is written.
    void forEachPiece(const std::function<void(std::string_view)>& sink) const override;

    // Every change counts, typing, undo and redo included, as in the
    // original control; only a load or an explicit reset clears the flag.
    std::uint64_t revision() const override { return revision_; }
    bool modified() const override { return modified_; }
    void setModified(bool modified) override { modified_ = modified; }
    std::int64_t capacity() const override { return capacity_; }
    std::int64_t longestRow() const override { return kEditorLongestRow; }

Q_SIGNALS:
    // The whole text was set anew (cleared or loaded), not merely edited.
    void textReplaced();
    // Rows were put in through the line buffer, from row `row` on.
    void rowsInserted(std::int32_t row, std::int32_t count);
    // Rows were taken out through the line buffer, from row `row` on.
    void rowsRemoved(std::int32_t row, std::int32_t count);
    // The outermost edit through the line buffer is over.
    void editEnded();

private:
    QTextDocument& document_;
    const CodePage& codePage_;
    std::int64_t capacity_;
    bool modified_ = false;
    std::uint64_t revision_ = 0;
    QTextCursor editBlock_;
    int editDepth_ = 0;
};

} // namespace evantor
