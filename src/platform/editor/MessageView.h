#pragma once

#include "editor/MemoEdit.h"

#include <QTextBlock>
#include <QTextCursor>

class QAction;

namespace evantor {

// The message view: a MemoEdit whose lines may each lead to a place in
// another text, the editor's. The place is a cursor on that text's
// document, which Qt moves with every insert and delete there; the line
// carries it as its block's own data, so lines typed or deleted elsewhere in
// the view move nothing, and a line deleted takes its link along.
//
// A line is chosen by a double click, by Enter, or by "Go to row" in its
// context menu; the line in hand is marked (selected whole), and the next
// and previous lines that lead somewhere are reached from it.
class MessageView : public MemoEdit {
    Q_OBJECT

public:
    enum class Step { Next, Previous };

    explicit MessageView(QWidget* parent = nullptr);

    // Line `row` of the view leads to place, a cursor on another document;
    // nothing for a row the view does not have.
    void linkLine(std::int32_t row, const QTextCursor& place);
    // Forgets every link: the text they lead into was replaced.
    void unlinkAll();
    // Where a line leads; a null cursor for a line that leads nowhere.
    static QTextCursor placeOf(const QTextBlock& line);

    // Marks the next or previous line that leads somewhere, going round at
    // the ends, and returns its place (null when no line leads anywhere).
    // It is reached from the line in hand, or while none is, from the
    // caret's line, that line itself included.
    QTextCursor step(Step step);
    // Makes the line the one in hand: selected whole, and in sight.
    void markLine(const QTextBlock& line);
    bool hasLineInHand() const { return inHand_; }

    // The context menu's entry for the line clicked.
    static QString goToRowCaption() { return QStringLiteral("Go to row"); }

Q_SIGNALS:
    // The user chose a line that leads somewhere; it is in hand now.
    void placeChosen(const QTextCursor& place);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void addContextEntries(QMenu& menu, QPoint pos) override;

private:
    // Marks the line and tells of its place; false for a line that leads
    // nowhere, which is left as it is.
    bool choose(const QTextBlock& line);
    // Lines pasted in front of a linked line leave the link with the text
    // it was written for, not with the first pasted line.
    void keepLinkWithItsText(int position, int removed, int added);

    bool inHand_ = false;
};

} // namespace evantor
