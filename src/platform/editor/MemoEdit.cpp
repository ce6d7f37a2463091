#include "editor/MemoEdit.h"

#include "RepositoryError.h"
#include "boxes/ErrorBox.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTextBlock>

#include <algorithm>

namespace evantor {

namespace {

QString normalizedBreaks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            out += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

MemoEdit::MemoEdit(QWidget* parent, const CodePage& codePage)
    : QPlainTextEdit(parent), storage_(*document(), codePage), lines_(storage_, codePage)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    // A text set anew is read from its start, where the view shows it.
    connect(&storage_, &EditorRowStorage::textReplaced, this, [this] { moveCursor(QTextCursor::Start); });
    connect(&storage_, &EditorRowStorage::textReplaced, this, &MemoEdit::textReplaced);
    connect(&storage_, &EditorRowStorage::textReplaced, this, [this] {
        pendingRows_.clear();
        lastPendingRow_ = -1;
    });
    connect(&storage_, &EditorRowStorage::rowsInserted, this, &MemoEdit::rowsInserted);
    connect(&storage_, &EditorRowStorage::rowsRemoved, this, &MemoEdit::rowsRemoved);
    connect(&storage_, &EditorRowStorage::editEnded, this, &MemoEdit::tiePendingRows);
}

void MemoEdit::keyPressEvent(QKeyEvent* event)
{
    const bool tab = (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
                     && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!tab)
        Q_EMIT keyDown(event);
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !isReadOnly()
        && !(event->modifiers() & Qt::AltModifier)) {
        // Shift+Enter would make a soft break inside the row.
        textCursor().insertBlock();
        ensureCursorVisible();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MemoEdit::mousePressEvent(QMouseEvent* event)
{
    QPlainTextEdit::mousePressEvent(event);
    Q_EMIT mouseDown(event);
}

// The second press of a double click comes as a double click alone; it is
// a press all the same, and by now it has selected the word.
void MemoEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    Q_EMIT mouseDown(event);
}

void MemoEdit::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    // Coming back from a menu, a box or another window is no entering; only
    // the window's first activation is.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    if (event->reason() == Qt::ActiveWindowFocusReason && activatedOnce_)
        return;
    activatedOnce_ = true;
    Q_EMIT entered();
}

void MemoEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return;
    const QString text = normalizedBreaks(source->text());
    ErrorBox::guardOrQuiet(errorBox_, [&] {
        refuseLongRow(text);
        textCursor().insertText(text);
        ensureCursorVisible();
    });
}

// A paste is the one way a row grows by more than a key at a time: one that
// would make a row longer than the editor takes (a file with such a row is
// refused at Open) leaves the text as it is rather than hang the window.
void MemoEdit::refuseLongRow(const QString& text) const
{
    const QTextCursor cursor = textCursor();
    const QTextBlock first = document()->findBlock(cursor.selectionStart());
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    // What stays of the rows the selection starts and ends in.
    const qsizetype before = cursor.selectionStart() - first.position();
    const qsizetype after = last.position() + last.length() - 1 - cursor.selectionEnd();
    qsizetype longest = 0;
    std::int32_t row = first.blockNumber();
    std::int32_t longestRow = row;
    qsizetype start = 0;
    for (std::int32_t line = 0;; ++line) {
        const qsizetype end = text.indexOf(u'\n', start);
        qsizetype length = (end < 0 ? text.size() : end) - start;
        if (line == 0)
            length += before;
        if (end < 0)
            length += after;
        if (length > longest) {
            longest = length;
            longestRow = row + line;
        }
        if (end < 0)
            break;
        start = end + 1;
    }
    if (longest > kEditorLongestRow)
        throw RepositoryError(QStringLiteral("The text is not pasted: row %1 would be %2 characters long, and the "
                                             "editor takes rows of at most %3")
                                  .arg(longestRow)
                                  .arg(qulonglong(longest))
                                  .arg(qulonglong(kEditorLongestRow)));
}

void MemoEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // A command chosen in the menu may take the control, and the menu with
    // it, away.
    QPointer<QMenu> menu = createStandardContextMenu(event->pos());
    addContextEntries(*menu);
    Q_EMIT contextMenuOpening(menu);
    menu->exec(event->globalPos());
    delete menu.data();
}

void MemoEdit::addContextEntries(QMenu& menu)
{
    menu.addActions(contextEntries_);
}

QTextCursor MemoEdit::rowStart(std::int32_t row) const
{
    const int last = document()->blockCount() - 1;
    return QTextCursor(document()->findBlockByNumber(std::clamp(row, 0, last)));
}

void MemoEdit::atRowStart(std::int32_t row, std::function<void(const QTextCursor&)> tie)
{
    if (!storage_.editing()) {
        tie(rowStart(row));
        return;
    }
    pendingRows_.push_back({row, std::move(tie)});
    lastPendingRow_ = std::max(lastPendingRow_, row);
}

void MemoEdit::rowsInserted(std::int32_t row, std::int32_t count)
{
    // An Add writes each block below the rows it named before.
    if (row > lastPendingRow_)
        return;
    for (PendingRow& pending : pendingRows_) {
        if (pending.row >= row)
            pending.row += count;
    }
    lastPendingRow_ += count;
}

// A row asked for that is taken out leads to the row that takes its place,
// as a cursor on it would.
void MemoEdit::rowsRemoved(std::int32_t row, std::int32_t count)
{
    if (row > lastPendingRow_)
        return;
    lastPendingRow_ = -1;
    for (PendingRow& pending : pendingRows_) {
        if (pending.row >= row + count)
            pending.row -= count;
        else if (pending.row > row)
            pending.row = row;
        lastPendingRow_ = std::max(lastPendingRow_, pending.row);
    }
}

void MemoEdit::tiePendingRows()
{
    std::vector<PendingRow> pending = std::move(pendingRows_);
    pendingRows_.clear();
    lastPendingRow_ = -1;
    for (const PendingRow& p : pending)
        p.tie(rowStart(p.row));
}

void MemoEdit::moveCaretTo(const QTextCursor& place)
{
    // At most as many rows as lines fit are in sight; a row that wraps
    // leaves fewer, and the minimal scroll of setTextCursor shows those.
    const int top = firstVisibleBlock().blockNumber();
    const int row = place.blockNumber();
    const bool inSight = row >= top && row < top + viewport()->height() / fontMetrics().lineSpacing();
    setTextCursor(place);
    if (!inSight)
        centerCursor();
}

std::int32_t MemoEdit::caretRow() const
{
    return textCursor().blockNumber();
}

std::int32_t MemoEdit::caretColumn() const
{
    return textCursor().positionInBlock();
}

} // namespace evantor
