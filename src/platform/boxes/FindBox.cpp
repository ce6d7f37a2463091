/*
 * Builds the modeless Find box and keeps it clear of the matches it reports. The constructor lays
 * out the fields and wires Find next to emit findRequested with the search the fields describe.
 * The caller runs that search and reports back through tell, which writes the message line and,
 * after a match, may move the box off the selection. Placement comes from BoxPlacement, given the
 * screen, the main window's frame and the editor's viewport in global coordinates. Until the
 * window manager has framed the box, its frame is estimated from the main window's.
 */
#include "boxes/FindBox.h"

#include "boxes/WindowFrame.h"
#include "panels/StatusPanels.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextCursor>
#include <QVBoxLayout>

namespace evantor {

FindBox::FindBox(QWidget* mainWindow, QPlainTextEdit* text)
    : QDialog(mainWindow),
      editor_(text),
      text_(new QLineEdit(this)),
      matchCase_(new QCheckBox(QStringLiteral("Match &case"), this)),
      up_(new QRadioButton(QStringLiteral("&Up"))),
      down_(new QRadioButton(QStringLiteral("&Down"))),
      findNext_(new QPushButton(QStringLiteral("Find &next"))),
      messageLine_(new StatusPanels({0}, this))
{
    setObjectName(QStringLiteral("FindBox"));
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);

    auto* label = new QLabel(QStringLiteral("Find &what:"), this);
    label->setBuddy(text_);
    text_->setObjectName(QStringLiteral("FindText"));
    text_->setAccessibleName(QStringLiteral("Find what"));
    matchCase_->setObjectName(QStringLiteral("MatchCase"));

    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    auto* directions = new QHBoxLayout(direction);
    directions->addWidget(up_);
    directions->addWidget(down_);
    up_->setObjectName(QStringLiteral("Up"));
    down_->setObjectName(QStringLiteral("Down"));
    // Down is the direction a new box starts with.
    down_->setChecked(true);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    buttons->addButton(findNext_, QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    findNext_->setObjectName(QStringLiteral("FindNext"));
    findNext_->setDefault(true);
    // Find next starts disabled and then follows the text field, enabled only while the field
    // holds text, so an empty search is never asked for.
    findNext_->setEnabled(false);
    connect(text_, &QLineEdit::textChanged, findNext_, [this] { findNext_->setEnabled(!text_->text().isEmpty()); });
    // The search is read from the fields at the click, so a change to Match case or the direction
    // applies to the next press.
    connect(findNext_, &QPushButton::clicked, this, [this] { Q_EMIT findRequested(search()); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    messageLine_->setObjectName(QStringLiteral("FindMessage"));
    messageLine_->panel(0)->setAccessibleName(QStringLiteral("Find result"));

    auto* fields = new QGridLayout;
    fields->addWidget(label, 0, 0);
    fields->addWidget(text_, 0, 1);
    fields->addWidget(matchCase_, 1, 0);
    fields->addWidget(direction, 1, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(messageLine_);
}

TextSearch FindBox::search() const
{
    return {text_->text(), matchCase_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive,
            up_->isChecked() ? TextSearch::Direction::Up : TextSearch::Direction::Down};
}

void FindBox::showWith(const QString& text)
{
    // An empty text keeps what was typed before, so reopening the box offers the last search.
    if (!text.isEmpty())
        text_->setText(text);
    // A result from an earlier search would no longer fit the box as it is now shown.
    messageLine_->setPanelText(0, QString());
    show();
    raise();
    activateWindow();
    text_->setFocus(Qt::OtherFocusReason);
    text_->selectAll();
}

void FindBox::tell(TextSearch::Outcome outcome, const TextSearch& search)
{
    QString message;
    switch (outcome) {
    case TextSearch::Outcome::Found:
        break;
    case TextSearch::Outcome::FoundAfterGoingRound:
        message = search.direction == TextSearch::Direction::Down
                      ? QStringLiteral("Passed the end of the text and went on from the start.")
                      : QStringLiteral("Passed the start of the text and went on from the end.");
        break;
    case TextSearch::Outcome::NotFound:
        message = QStringLiteral("Cannot find \"%1\".").arg(search.text);
        break;
    }
    messageLine_->setPanelText(0, message);
    // The box moves only for a match shown while it is up, and only when clearOf gives a point to
    // move to.
    if (outcome != TextSearch::Outcome::NotFound && isVisible()) {
        if (const std::optional<QPoint> at = placement().clearOf(frame(), caretRows()))
            moveFrameTo(*at);
    }
}

QString FindBox::message() const
{
    return messageLine_->panelText(0);
}

BoxPlacement FindBox::placement() const
{
    // parentWidget() is the main window given to the constructor; window() reaches its top-level
    // widget.
    const QWidget* main = parentWidget()->window();
    const QWidget* view = editor_->viewport();
    // The viewport is mapped to global coordinates, the same ones the screen and frame geometry
    // use, so BoxPlacement compares like with like.
    return BoxPlacement({.screen = main->screen()->availableGeometry(),
                         .window = main->frameGeometry(),
                         .text = QRect(view->mapToGlobal(QPoint(0, 0)), view->size())});
}

QMargins FindBox::frameMargins() const
{
    // Not framed yet, the box will be framed as the main window is.
    const QMargins own = frameMarginsOf(*this);
    // isNull means all four margins are zero, which is how a box reads before the window manager
    // has framed it.
    return own.isNull() ? frameMarginsOf(*parentWidget()->window()) : own;
}

QRect FindBox::frame() const
{
    // geometry() is the inside of the box; adding the margins gives its outer frame. Example: a
    // 300x100 inside with margins 1, 30, 1, 1 gives a frame of 302x131.
    return geometry().marginsAdded(frameMargins());
}

void FindBox::moveFrameTo(QPoint topLeft)
{
    // Once the box is framed, the two rectangles differ, and move() places the frame's top-left
    // corner.
    if (frameGeometry() != geometry()) {
        move(topLeft);
        return;
    }
    // A window manager that has not framed the box yet takes the place for
    // that of the box's inside and frames it round that (openbox does): the
    // inside goes where the frame, as wide as the main window's, leaves it.
    const QMargins margins = frameMargins();
    // Example: a frame wanted at (100,50), with margins of 4 on the left and 28 on top, moves the
    // inside to (104,78).
    move(topLeft + QPoint(margins.left(), margins.top()));
}

QRect FindBox::caretRows() const
{
    // start and end are set to the two ends of the selection; with no selection, both are the
    // caret.
    QTextCursor start = editor_->textCursor();
    QTextCursor end = start;
    start.setPosition(start.selectionStart());
    end.setPosition(end.selectionEnd());
    // The union of the two cursor rectangles spans every row between them.
    const QRect rows = editor_->cursorRect(start).united(editor_->cursorRect(end));
    const QWidget* view = editor_->viewport();
    // The rectangle is widened to the viewport's full width, since only the rows matter to
    // placement.
    return {view->mapToGlobal(QPoint(0, rows.top())), QSize(view->width(), rows.height())};
}

void FindBox::showEvent(QShowEvent* event)
{
    // Placing after QDialog's own handling uses the box's size as it is laid out for showing.
    QDialog::showEvent(event);
    if (placed_)
        return;
    // Afterwards wherever the user puts it.
    placed_ = true;
    moveFrameTo(placement().place(frame().size(), caretRows()));
}

void FindBox::done(int result)
{
    // The window it was opened from goes on, whether or not a window
    // manager hands the activation back.
    const bool active = isActiveWindow();
    QDialog::done(result);
    // Only when the box was active, so closing it while the user is in another window does not
    // pull the main window forward.
    if (active)
        parentWidget()->window()->activateWindow();
}

} // namespace evantor
