/*
 * Watches every event in the application. For a ShortcutOverride in the main window, or in a
 * window it owns that is no dialog, it hands a key that an enabled command uses to the shortcut
 * map instead of the focused control.
 */
#include "commands/CommandShortcutFilter.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QWidget>

namespace evantor {

CommandShortcutFilter::CommandShortcutFilter(QWidget* mainWindow, QList<QAction*> commands)
    : QObject(mainWindow), mainWindow_(mainWindow), commands_(std::move(commands))
{
    qApp->installEventFilter(this);
}

bool CommandShortcutFilter::commandsWinIn(const QWidget* widget) const
{
    if (!widget || qobject_cast<const QDialog*>(widget->window()))
        return false;
    // Climbs from window to parent window, so a floating pane whose window sits under the main
    // window counts as its own.
    for (const QWidget* top = widget->window(); top;
         top = top->parentWidget() ? top->parentWidget()->window() : nullptr) {
        if (top == mainWindow_)
            return true;
    }
    return false;
}

bool CommandShortcutFilter::eventFilter(QObject* watched, QEvent* event)
{
    // While any modal widget is up, every key stays with it.
    if (event->type() != QEvent::ShortcutOverride || QApplication::activeModalWidget()
        || !commandsWinIn(qobject_cast<QWidget*>(watched)))
        return false;
    const QKeySequence key(static_cast<QKeyEvent*>(event)->keyCombination());
    // Only an enabled command's shortcut is taken; otherwise the control gets the key as usual.
    for (const QAction* command : commands_) {
        if (command->isEnabled() && command->shortcuts().contains(key)) {
            event->ignore(); // not claimed: the shortcut map gets the key
            return true;
        }
    }
    return false;
}

} // namespace evantor
