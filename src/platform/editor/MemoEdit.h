#pragma once

#include "editor/EditorRowStorage.h"
#include "text/CodePage.h"
#include "text/LineBuffer.h"

#include <QList>
#include <QPlainTextEdit>

#include <functional>
#include <vector>

class QAction;
class QMenu;

namespace evantor {

class ErrorBox;

// The multi-line text control of the window: its text is a LineBuffer of
// CR LF rows over the control's own document. Long lines wrap, there are no
// scroll bars, Enter in any combination makes a row break, and pasted text
// breaks into rows as a loaded file does.
class MemoEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit MemoEdit(QWidget* parent = nullptr, const CodePage& codePage = CodePage::ansi());

    LineBuffer& lines() { return lines_; }
    const LineBuffer& lines() const { return lines_; }

    // Row and column (characters from the row's start) of the caret, the
    // end of the selection.
    std::int32_t caretRow() const;
    std::int32_t caretColumn() const;

    // The start of a row, a row beyond the text taken as the last one.
    QTextCursor rowStart(std::int32_t row) const;
    // Hands tie the start of a row as rowStart gives it: at once, or while
    // the text is being edited through its line buffer (an Add), once that
    // edit is over, the row moved by the rows the edit put in above it. A
    // cursor made in the middle of a long edit would be moved by each of its
    // later inserts: tied at once, the cursors of an Add of n files would
    // cost it time in n squared.
    void atRowStart(std::int32_t row, std::function<void(const QTextCursor&)> tie);
    // Puts the caret (or the selection) at place, which must be in this
    // control's text, and shows its row: where it was out of sight, in the
    // middle of the view, as the user who jumps there expects to see it.
    void moveCaretTo(const QTextCursor& place);

    // Where a paste the control refuses says why; without one it is refused
    // quietly.
    void setErrorBox(const ErrorBox* box) { errorBox_ = box; }

    // Entries shown in the context menu below Qt's own, in this order,
    // separators included.
    void setContextEntries(QList<QAction*> entries) { contextEntries_ = std::move(entries); }
    const QList<QAction*>& contextEntries() const { return contextEntries_; }

Q_SIGNALS:
    // The focus came to the control from another control, or with the
    // window's first activation.
    void entered();
    // A key went down, before the control acts on it. Tab keys that move
    // the focus and consumed shortcuts never get here.
    void keyDown(QKeyEvent* event);
    // A mouse button went down (each press of a double click), after the
    // control has handled it.
    void mouseDown(QMouseEvent* event);
    // The whole text was set anew through the line buffer; the caret is
    // at its start.
    void textReplaced();
    // The context menu is about to open, its entries in place: what else
    // fits the place it was opened for goes at its end.
    void contextMenuOpening(QMenu* menu);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    // Throws RepositoryError when pasting text in place of the selection
    // would make a row longer than the editor takes.
    void refuseLongRow(const QString& text) const;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Adds what the control offers below Qt's entries in its context menu.
    virtual void addContextEntries(QMenu& menu);

private:
    struct PendingRow {
        std::int32_t row;
        std::function<void(const QTextCursor&)> tie;
    };

    void rowsInserted(std::int32_t row, std::int32_t count);
    void rowsRemoved(std::int32_t row, std::int32_t count);
    void tiePendingRows();

    EditorRowStorage storage_;
    LineBuffer lines_;
    bool activatedOnce_ = false;
    QList<QAction*> contextEntries_;
    const ErrorBox* errorBox_ = nullptr;
    // Rows asked for inside an edit, and the last of them.
    std::vector<PendingRow> pendingRows_;
    std::int32_t lastPendingRow_ = -1;
};

} // namespace evantor
