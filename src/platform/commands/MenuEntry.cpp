/*
 * Builds a menu action that mirrors a command's caption, image, shortcut text, enabled and checked
 * state, reads them again whenever the command changes, and triggers the command when chosen.
 */
#include "commands/MenuEntry.h"

#include "commands/MenuEntryAccessible.h"

namespace evantor {

MenuEntry::MenuEntry(QAction* command, QObject* parent, const QString& ownCaption)
    : QAction(parent), command_(command), ownCaption_(ownCaption)
{
    // Registers the accessibility factory, which happens once however many entries are made.
    MenuEntryAccessible::install();
    follow();
    connect(command, &QAction::changed, this, &MenuEntry::follow);
    connect(this, &QAction::triggered, command, [command] { command->trigger(); });
}

QString MenuEntry::caption() const
{
    return ownCaption_.isEmpty() && command_ ? command_->text() : ownCaption_;
}

void MenuEntry::follow()
{
    if (!command_)
        return;
    QString caption = this->caption();
    // The shortcut follows a tab, which QMenu draws as the shortcut column; caption() stays
    // without it.
    if (!command_->shortcut().isEmpty())
        caption += QLatin1Char('\t') + command_->shortcut().toString(QKeySequence::NativeText);
    setText(caption);
    setIcon(command_->icon());
    setEnabled(command_->isEnabled());
    setCheckable(command_->isCheckable());
    setChecked(command_->isChecked());
}

} // namespace evantor
