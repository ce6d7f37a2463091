/*
 * Copies a command's caption, image and enabled state onto a tool button, again on each change,
 * and passes clicks to the command.
 */
#include "commands/ActionButton.h"

#include <QAction>

namespace evantor {

ActionButton::ActionButton(QAction* command, QWidget* parent) : QToolButton(parent), command_(command)
{
    follow();
    connect(command, &QAction::changed, this, &ActionButton::follow);
    connect(this, &QToolButton::clicked, command, [command] { command->trigger(); });
}

void ActionButton::follow()
{
    // Once the command is destroyed the QPointer is null and the button keeps what it last showed.
    if (!command_)
        return;
    setText(command_->text());
    setIcon(command_->icon());
    setEnabled(command_->isEnabled());
}

} // namespace evantor
