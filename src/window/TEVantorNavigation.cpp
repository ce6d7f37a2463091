// The moves about the text: to the rows the messages speak of, to a row by
// its number, and to the matches of a search. Each shows the caret's new
// place in the status bar, as no other command does.

#include "TEVantor.h"

#include "boxes/FindBox.h"
#include "boxes/GoToLineBox.h"
#include "editor/MemoEdit.h"
#include "editor/MessageView.h"

#include <QTextBlock>

namespace evantor {

void TEVantor::focusEditor()
{
    // From a floating pane's window, a box or a menu as well.
    activateWindow();
    Memo1->setFocus(Qt::OtherFocusReason);
}

void TEVantor::goToMessagePlace(const QTextCursor& place)
{
    // Behind "Name=" or "Ancestor=", where the user goes on typing: the
    // row's end, in front of its break.
    QTextCursor caret = place;
    caret.setPosition(place.block().position() + place.block().length() - 1);
    Memo1->moveCaretTo(caret);
    focusEditor();
    showCaretPosition();
}

void TEVantor::NextReminderExecute()
{
    if (const QTextCursor place = Messageview->step(MessageView::Step::Next); !place.isNull())
        goToMessagePlace(place);
}

void TEVantor::PreviousReminderExecute()
{
    if (const QTextCursor place = Messageview->step(MessageView::Step::Previous); !place.isNull())
        goToMessagePlace(place);
}

GoToLineBox& TEVantor::goToLineBox()
{
    if (!GoToLineDialog) {
        GoToLineDialog = new GoToLineBox(this);
        connect(GoToLineDialog, &GoToLineBox::rowChosen, this,
                [this](std::int32_t row) { errorBox_.guard([this, row] { goToRow(row); }); });
    }
    return *GoToLineDialog;
}

void TEVantor::GoToLineExecute()
{
    goToLineBox().ask(Memo1->caretRow(), Memo1->document()->blockCount() - 1);
}

void TEVantor::goToRow(std::int32_t row)
{
    Memo1->moveCaretTo(Memo1->rowStart(row));
    focusEditor();
    showCaretPosition();
}

FindBox& TEVantor::findBox()
{
    if (!FindDialog) {
        FindDialog = new FindBox(this, Memo1);
        connect(FindDialog, &FindBox::findRequested, this, [this](const TextSearch& search) {
            errorBox_.guard([this, &search] {
                lastSearch_ = search;
                runSearch(search);
            });
        });
    }
    return *FindDialog;
}

void TEVantor::FindTextExecute()
{
    // A selection within a row is what the user most likely looks for.
    const QString selected = Memo1->textCursor().selectedText();
    findBox().showWith(selected.contains(QChar::ParagraphSeparator) ? QString() : selected);
}

void TEVantor::FindNextExecute()
{
    findAgain(TextSearch::Direction::Down);
}

void TEVantor::FindPreviousExecute()
{
    findAgain(TextSearch::Direction::Up);
}

void TEVantor::findAgain(TextSearch::Direction direction)
{
    // The open box holds the text in play, Enter pressed on it or not.
    if (FindDialog && FindDialog->isVisible() && !FindDialog->search().text.isEmpty())
        lastSearch_ = FindDialog->search();
    if (lastSearch_.text.isEmpty()) {
        FindTextExecute();
        return;
    }
    TextSearch search = lastSearch_;
    search.direction = direction;
    runSearch(search);
}

void TEVantor::runSearch(const TextSearch& search)
{
    const TextSearch::Outcome outcome = search.runIn(*Memo1);
    showCaretPosition();
    FindBox& box = findBox();
    // A text not found is said in the box, opened for a corrected text if
    // the search came from the keys alone.
    if (outcome == TextSearch::Outcome::NotFound && !box.isVisible())
        box.showWith();
    box.tell(outcome, search);
}

} // namespace evantor
