#include "boxes/FindBox.h"

#include "panels/StatusPanels.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace evantor {

FindBox::FindBox(QWidget* mainWindow)
    : QDialog(mainWindow),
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
    down_->setChecked(true);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    buttons->addButton(findNext_, QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    findNext_->setObjectName(QStringLiteral("FindNext"));
    findNext_->setDefault(true);
    findNext_->setEnabled(false);
    connect(text_, &QLineEdit::textChanged, findNext_, [this] { findNext_->setEnabled(!text_->text().isEmpty()); });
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
    if (!text.isEmpty())
        text_->setText(text);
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
}

QString FindBox::message() const
{
    return messageLine_->panelText(0);
}

void FindBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (placed_)
        return;
    // Beside the main window where the screen has room, else over its right
    // edge; afterwards wherever the user puts it.
    placed_ = true;
    const QWidget* main = parentWidget()->window();
    const QRect frame = main->frameGeometry();
    const QRect screen = main->screen()->availableGeometry();
    QPoint at(frame.right() + 1, frame.top());
    if (at.x() + frameGeometry().width() > screen.right())
        at.setX(frame.right() - frameGeometry().width());
    move(at);
}

void FindBox::done(int result)
{
    // The window it was opened from goes on, whether or not a window
    // manager hands the activation back.
    const bool active = isActiveWindow();
    QDialog::done(result);
    if (active)
        parentWidget()->window()->activateWindow();
}

} // namespace evantor
