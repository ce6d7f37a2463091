#include "editor/MessageView.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextDocument>

namespace evantor {

namespace {

// The only data the view's blocks carry.
class LineLink final : public QTextBlockUserData {
public:
    explicit LineLink(QTextCursor place) : place(std::move(place)) {}
    const QTextCursor place;
};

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
    connect(document(), &QTextDocument::contentsChange, this, &MessageView::keepLinkWithItsText);
}

void MessageView::linkLine(std::int32_t row, const QTextCursor& place)
{
    QTextBlock line = document()->findBlockByNumber(row);
    if (line.isValid() && !place.isNull())
        line.setUserData(new LineLink(place));
}

void MessageView::unlinkAll()
{
    for (QTextBlock line = document()->firstBlock(); line.isValid(); line = line.next()) {
        if (line.userData())
            line.setUserData(nullptr);
    }
}

QTextCursor MessageView::placeOf(const QTextBlock& line)
{
    // A link's cursor is null once its document is gone.
    const auto* link = static_cast<const LineLink*>(line.userData());
    return link ? link->place : QTextCursor();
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
    QTextCursor whole(line);
    whole.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    setTextCursor(whole);
    ensureCursorVisible();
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

void MessageView::addContextEntries(QMenu& menu, QPoint pos)
{
    MemoEdit::addContextEntries(menu, pos);
    const QTextBlock line = cursorForPosition(pos).block();
    menu.addSeparator();
    QAction* goToRow = menu.addAction(goToRowCaption());
    goToRow->setObjectName(QStringLiteral("GoToRow"));
    goToRow->setEnabled(!placeOf(line).isNull());
    // The line may be gone by the time the entry is chosen.
    const int row = line.blockNumber();
    connect(goToRow, &QAction::triggered, this, [this, row] { choose(document()->findBlockByNumber(row)); });
}

void MessageView::keepLinkWithItsText(int position, int removed, int added)
{
    if (removed != 0 || added == 0)
        return;
    QTextBlock first = document()->findBlock(position);
    if (first.position() != position || !first.userData())
        return;
    // Qt leaves a split block's data with its first part; the text the link
    // was written for now starts behind what was put in front of it.
    QTextBlock text = document()->findBlock(position + added);
    if (text == first || text.userData())
        return;
    text.setUserData(new LineLink(placeOf(first)));
    first.setUserData(nullptr);
}

} // namespace evantor
