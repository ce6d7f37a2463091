/*
 * A menu entry that mirrors another action. follow copies caption, shortcut, icon, enabled and
 * checked state from the command each time the command changes, and triggering the entry triggers
 * the command.
 */
#include "platform/MenuEntry.h"

namespace evantor {

MenuEntry::MenuEntry(QAction* command, QObject* parent, const QString& ownCaption)
    : QAction(parent), command_(command), ownCaption_(ownCaption)
{
    follow();
    connect(command, &QAction::changed, this, &MenuEntry::follow);
    connect(this, &QAction::triggered, command, [command] { command->trigger(); });
}

void MenuEntry::follow()
{
    if (!command_)
        return;
    // A non-empty ownCaption_ replaces the command's text; the shortcut goes after a tab, where a
    // menu shows it as the entry's shortcut.
    QString caption = ownCaption_.isEmpty() ? command_->text() : ownCaption_;
    if (!command_->shortcut().isEmpty())
        caption += QLatin1Char('\t') + command_->shortcut().toString(QKeySequence::NativeText);
    setText(caption);
    setIcon(command_->icon());
    setEnabled(command_->isEnabled());
    setCheckable(command_->isCheckable());
    setChecked(command_->isChecked());
}

} // namespace evantor
