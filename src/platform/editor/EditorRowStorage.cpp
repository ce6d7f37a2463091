#include "editor/EditorRowStorage.h"

#include "RepositoryError.h"
#include "text/CodePage.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace evantor {

EditorRowStorage::EditorRowStorage(QTextDocument& document, const CodePage& codePage, std::int64_t capacity)
    : document_(document), codePage_(codePage), capacity_(capacity)
{
    // Every change of the document comes by here, the user's, undo's and
    // redo's included.
    connect(&document_, &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        ++revision_;
        if (removed || added)
            modified_ = true;
    });
}

std::int32_t EditorRowStorage::rowCount() const
{
    return document_.blockCount();
}

namespace {

// The bytes of a block's text, a character the code page cannot hold as NUL.
std::string_view encodeRow(const CodePage& codePage, const QTextBlock& block, std::string& scratch)
{
    const QString text = block.text();
    scratch.clear();
    QStringView rest(text);
    while (const auto bad = codePage.fromUnicode(rest, scratch)) {
        codePage.fromUnicode(rest.first(*bad), scratch);
        scratch.push_back('\0');
        rest = rest.sliced(*bad + 1);
    }
    return scratch;
}

} // namespace

std::string_view EditorRowStorage::row(std::int32_t i, std::string& scratch) const
{
    return encodeRow(codePage_, document_.findBlockByNumber(i), scratch);
}

void EditorRowStorage::forEachRow(std::int32_t from, const std::function<bool(std::string_view)>& visit) const
{
    std::string scratch;
    for (QTextBlock block = document_.findBlockByNumber(std::max(from, 0)); block.isValid(); block = block.next()) {
        if (!visit(encodeRow(codePage_, block, scratch)))
            return;
    }
}

std::int32_t EditorRowStorage::findRow(std::int32_t from, std::int32_t to, std::string_view bytes,
                                       const CodePage& codePage) const
{
    // In a single-byte code page each byte is one character and back; the
    // folding of letter case keeps lengths too.
    const bool byLength = !codePage_.isMultiByte() && !codePage.isMultiByte();
    std::string scratch;
    std::int32_t i = std::max(from, 0);
    for (QTextBlock block = document_.findBlockByNumber(i); block.isValid() && i < to; block = block.next(), ++i) {
        // A block's length counts its break.
        if (byLength && std::size_t(block.length() - 1) != bytes.size())
            continue;
        if (codePage.equalIgnoringCase(encodeRow(codePage_, block, scratch), bytes))
            return i;
    }
    return -1;
}

void EditorRowStorage::insertRow(std::int32_t i, std::string_view bytes)
{
    QTextCursor cursor(document_.findBlockByNumber(i));
    cursor.insertText(codePage_.toUnicode(bytes));
    cursor.insertBlock();
    Q_EMIT rowsInserted(i, 1);
}

void EditorRowStorage::appendRow(std::string_view bytes)
{
    QTextCursor cursor(&document_);
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    cursor.insertText(codePage_.toUnicode(bytes));
    Q_EMIT rowsInserted(document_.blockCount() - 1, 1);
}

void EditorRowStorage::removeRows(std::int32_t i, std::int32_t count)
{
    QTextCursor cursor(&document_);
    if (i + count < document_.blockCount()) {
        cursor.setPosition(document_.findBlockByNumber(i).position());
        cursor.setPosition(document_.findBlockByNumber(i + count).position(), QTextCursor::KeepAnchor);
    } else {
        // Up to the end: the break in front of the first row goes with them.
        if (i > 0) {
            const QTextBlock before = document_.findBlockByNumber(i - 1);
            cursor.setPosition(before.position() + before.length() - 1);
        }
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
    Q_EMIT rowsRemoved(i, count);
}

bool EditorRowStorage::replaceRow(std::int32_t i, std::string_view bytes)
{
    const QTextBlock block = document_.findBlockByNumber(i);
    const QString old = block.text();
    const QString now = codePage_.toUnicode(bytes);
    // A character the code page cannot hold reads as NUL: where the bytes
    // keep that NUL, as a row made anew from what was read keeps it, the
    // character stays, and the row still reads as these bytes.
    std::string encoded;
    const auto same = [&](QChar was, QChar is) {
        return was == is || (is == u'\0' && codePage_.fromUnicode(QStringView(&was, 1), encoded).has_value());
    };
    qsizetype front = 0;
    const qsizetype shorter = std::min(old.size(), now.size());
    while (front < shorter && same(old[front], now[front]))
        ++front;
    if (front == old.size() && front == now.size())
        return false;
    qsizetype back = 0;
    while (back < shorter - front && same(old[old.size() - 1 - back], now[now.size() - 1 - back]))
        ++back;
    // A character of two halves is written whole.
    if (front > 0 && old[front - 1].isHighSurrogate())
        --front;
    if (back > 0 && old[old.size() - back].isLowSurrogate())
        --back;
    // Inside an edit, as a move of many rows is, its own cursor serves:
    // each cursor made anew costs the document's list of cursors a change.
    QTextCursor scratch;
    QTextCursor& cursor = editing() ? editBlock_ : (scratch = QTextCursor(&document_));
    const int start = block.position();
    cursor.setPosition(start + int(front));
    cursor.setPosition(start + int(old.size() - back), QTextCursor::KeepAnchor);
    cursor.insertText(now.mid(front, now.size() - front - back));
    return true;
}

void EditorRowStorage::beginEdit()
{
    if (editDepth_++ == 0) {
        editBlock_ = QTextCursor(&document_);
        editBlock_.beginEditBlock();
    }
}

void EditorRowStorage::endEdit()
{
    if (--editDepth_ == 0) {
        editBlock_.endEditBlock();
        Q_EMIT editEnded();
    }
}

void EditorRowStorage::replaceText(std::string&& text)
{
    // Rows join with '\n', the document's own block break; a CR LF would
    // make two blocks.
    QString decoded = codePage_.toUnicode(text);
    QChar* chars = decoded.data();
    const qsizetype size = decoded.size();
    qsizetype out = 0;
    for (qsizetype in = 0; in < size; ++in) {
        if (chars[in] == u'\r' && in + 1 < size && chars[in + 1] == u'\n')
            continue;
        chars[out++] = chars[in];
    }
    decoded.truncate(out);
    text = std::string();
    document_.setPlainText(decoded);
    Q_EMIT textReplaced();
}

void EditorRowStorage::forEachPiece(const std::function<void(std::string_view)>& sink) const
{
    // One copy of the characters, taken whole, is far cheaper than a string
    // for every row; rows are then encoded into pieces of bounded size.
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    const QString all = document_.toRawText();
    std::string bytes;
    bytes.reserve(kPiece + 4096);
    QStringView rest(all);
    for (std::int32_t row = 0;; ++row) {
        const qsizetype breakAt = rest.indexOf(QChar::ParagraphSeparator);
        const QStringView text = breakAt < 0 ? rest : rest.first(breakAt);
        if (const auto bad = codePage_.fromUnicode(text, bytes)) {
            throw RepositoryError(QStringLiteral("Cannot save row %1: its character U+%2 at column %3 "
                                                 "cannot be written in the file's code page")
                                      .arg(row)
                                      .arg(text[*bad].unicode(), 4, 16, QLatin1Char('0'))
                                      .arg(*bad));
        }
        if (breakAt < 0)
            break;
        bytes.append("\r\n");
        rest = rest.sliced(breakAt + 1);
        if (bytes.size() >= kPiece) {
            sink(bytes);
            bytes.clear();
        }
    }
    sink(bytes);
}

} // namespace evantor
