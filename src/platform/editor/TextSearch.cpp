/*
 * Carries out a TextSearch in a MemoEdit through the document's own find, with flags built from
 * the case and the direction; a miss is tried once more from the text's start going down or its
 * end going up, and a match goes to moveCaretTo, which selects it and scrolls it into sight.
 */
#include "editor/TextSearch.h"

#include "editor/MemoEdit.h"

#include <QTextCursor>
#include <QTextDocument>

namespace evantor {

TextSearch TextSearch::reversed() const
{
    TextSearch search = *this;
    search.direction = direction == Direction::Down ? Direction::Up : Direction::Down;
    return search;
}

TextSearch::Outcome TextSearch::runIn(MemoEdit& editor) const
{
    // An empty text counts as not found, and the selection stays as it was.
    if (text.isEmpty())
        return Outcome::NotFound;
    const QTextDocument& document = *editor.document();
    QTextDocument::FindFlags flags;
    if (caseSensitivity == Qt::CaseSensitive)
        flags |= QTextDocument::FindCaseSensitively;
    if (direction == Direction::Up)
        flags |= QTextDocument::FindBackward;

    Outcome outcome = Outcome::Found;
    QTextCursor match = document.find(text, editor.textCursor(), flags);
    if (match.isNull()) {
        // Round the end: from the other end of the text.
        QTextCursor from(editor.document());
        if (direction == Direction::Up)
            from.movePosition(QTextCursor::End);
        match = document.find(text, from, flags);
        outcome = Outcome::FoundAfterGoingRound;
    }
    if (match.isNull())
        return Outcome::NotFound;
    editor.moveCaretTo(match);
    return outcome;
}

} // namespace evantor
