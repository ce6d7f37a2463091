#pragma once

#include "editor/MemoEdit.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QVariant>

#include <vector>

namespace evantor {

// The message view: a MemoEdit whose messages may each lead to a place in
// another text, the editor's. The place is a cursor on that text's
// document, which Qt moves with every insert and delete there.
//
// A message stays with its own text here, not with a row number: a cursor
// at the start of the message's text and one at its end move with what the
// user types or deletes around it. The line that holds the start of a
// message's text leads to its place; once the message's text is deleted
// whole, it leads nowhere.
//
// A line is chosen by a double click, by Enter, or by "Go to row" in its
// context menu; the line in hand is marked (selected whole), and the next
// and previous lines that lead somewhere are reached from it.
class MessageView : public MemoEdit {
    Q_OBJECT

public:
    enum class Step { Next, Previous };

    explicit MessageView(QWidget* parent = nullptr);

    // The message on line `row` of the view leads to place, a cursor on
    // another document; nothing for a row the view does not have. subject
    // is what the message is about, for the commands that act on it.
    void linkLine(std::int32_t row, const QTextCursor& place, const QVariant& subject = {});
    // Forgets every link: the text they lead into was replaced.
    void unlinkAll();
    // Where a line leads; a null cursor for a line that leads nowhere.
    QTextCursor placeOf(const QTextBlock& line) const;
    // What the message there is about; null where there is none.
    QVariant subjectOf(const QTextBlock& line) const;
    // The line a command is asked for: while the context menu is open, the
    // line it was opened on; otherwise the caret's.
    QTextBlock lineInQuestion() const;

    // Marks the next or previous line that leads somewhere, going round at
    // the ends, and returns its place (null when no line leads anywhere).
    // It is reached from the line in hand, or while none is, from the
    // caret's line, that line itself included.
    QTextCursor step(Step step);
    // Makes the line the one in hand: selected whole, and in sight.
    void markLine(const QTextBlock& line);
    bool hasLineInHand() const { return inHand_; }

Q_SIGNALS:
    // The user chose a line that leads somewhere; it is in hand now.
    void placeChosen(const QTextCursor& place);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void addContextEntries(QMenu& menu) override;

private:
    struct Link {
        QTextCursor start; // of the message's text, here
        QTextCursor end;   // of it, kept in front of what is typed behind it
        QTextCursor place;
        QVariant subject;
    };
    // The link of the message that the line holds the start of.
    const Link* linkOf(const QTextBlock& line) const;

    // Marks the line and tells of its place; false for a line that leads
    // nowhere, which is left as it is.
    bool choose(const QTextBlock& line);

    // In the order of the view: cursors keep their order through any edit.
    std::vector<Link> links_;
    bool inHand_ = false;
    // While the context menu is open: the line it was opened on.
    QTextCursor menuLine_;
};

} // namespace evantor
