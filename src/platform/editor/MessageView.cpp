#include "editor/MessageView.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTextDocument>

#include <algorithm>

namespace evantor {

namespace {

// Where a line's text ends, in front of its break. movePosition(EndOfBlock)
// would lay the line out first, which costs a long message more than all
// the rest of linking it.
int endOf(const QTextBlock& line)
{
    return line.position() + line.length() - 1;
}

QTextBlock following(const QTextBlock& line, MessageView::Step step)
{
    const QTextDocument& document = *line.document();
    if (step == MessageView::Step::Next)
        return line.next().isValid() ? line.next() : document.firstBlock();
    return line.previous().isValid() ? line.previous() : document.lastBlock();
}

} // namespace

MessageView::MessageView(QWidget* parent) : MemoEdit(parent)
{
    // Marking a line moves the caret too; any other move puts it down.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { inHand_ = false; });
    // A text set anew holds none of the messages.
    connect(this, &MemoEdit::textReplaced, this, [this] { links_.clear(); });
}

void MessageView::linkLine(std::int32_t row, const QTextCursor& place, const QVariant& subject)
{
    const QTextBlock line = document()->findBlockByNumber(row);
    if (!line.isValid() || place.isNull())
        return;
    Link link{QTextCursor(line), QTextCursor(line), place, subject};
    link.end.setPosition(endOf(line));
    link.end.setKeepPositionOnInsert(true);
    const auto at = std::upper_bound(links_.begin(), links_.end(), line.position(),
                                     [](int position, const Link& l) { return position < l.start.position(); });
    links_.insert(at, std::move(link));
}

void MessageView::unlinkAll()
{
    links_.clear();
}

const MessageView::Link* MessageView::linkOf(const QTextBlock& line) const
{
    if (!line.isValid())
        return nullptr;
    const int first = line.position();
    const int last = endOf(line);
    auto link = std::lower_bound(links_.begin(), links_.end(), first,
                                 [](const Link& l, int position) { return l.start.position() < position; });
    for (; link != links_.end() && link->start.position() <= last; ++link) {
        // A message whose text is gone leads nowhere; a place whose
        // document is gone neither.
        if (link->start.position() < link->end.position() && !link->place.isNull())
            return &*link;
    }
    return nullptr;
}

QTextCursor MessageView::placeOf(const QTextBlock& line) const
{
    const Link* link = linkOf(line);
    return link ? link->place : QTextCursor();
}

QVariant MessageView::subjectOf(const QTextBlock& line) const
{
    const Link* link = linkOf(line);
    return link ? link->subject : QVariant();
}

QTextBlock MessageView::lineInQuestion() const
{
    return menuLine_.isNull() ? textCursor().block() : menuLine_.block();
}

QTextCursor MessageView::step(Step step)
{
    QTextBlock line = textCursor().block();
    if (inHand_)
        line = following(line, step);
    for (int seen = 0, lines = document()->blockCount(); seen < lines; ++seen, line = following(line, step)) {
        QTextCursor place = placeOf(line);
        if (!place.isNull()) {
            markLine(line);
            return place;
        }
    }
    return {};
}

void MessageView::markLine(const QTextBlock& line)
{
    // The caret at the line's start, where the view shows it: a long line
    // wraps, and a line clicked is in sight from there already.
    QTextCursor whole(line);
    whole.setPosition(endOf(line));
    whole.setPosition(line.position(), QTextCursor::KeepAnchor);
    setTextCursor(whole);
    inHand_ = true;
}

bool MessageView::choose(const QTextBlock& line)
{
    const QTextCursor place = placeOf(line);
    if (place.isNull())
        return false;
    markLine(line);
    Q_EMIT placeChosen(place);
    return true;
}

void MessageView::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier) && choose(textCursor().block())) {
        event->accept();
        return;
    }
    MemoEdit::keyPressEvent(event);
}

void MessageView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && choose(cursorForPosition(event->position().toPoint()).block())) {
        event->accept();
        return;
    }
    MemoEdit::mouseDoubleClickEvent(event);
}

void MessageView::contextMenuEvent(QContextMenuEvent* event)
{
    // The line clicked, or with the menu key the caret's, followed while the
    // menu is open.
    menuLine_ = event->reason() == QContextMenuEvent::Keyboard ? textCursor() : cursorForPosition(event->pos());
    menuLine_.movePosition(QTextCursor::StartOfBlock);
    const QPointer<MessageView> alive(this);
    MemoEdit::contextMenuEvent(event);
    if (alive)
        menuLine_ = QTextCursor();
}

void MessageView::addContextEntries(QMenu& menu)
{
    MemoEdit::addContextEntries(menu);
    const QTextCursor line = menuLine_;
    menu.addSeparator();
    QAction* goToRow = menu.addAction(QStringLiteral("Go to row"));
    goToRow->setObjectName(QStringLiteral("GoToRow"));
    goToRow->setEnabled(!placeOf(line.block()).isNull());
    connect(goToRow, &QAction::triggered, this, [this, line] { choose(line.block()); });
}

} // namespace evantor
