#include "commands/DropDownButton.h"

#include <QEvent>

namespace evantor {

DropDownButton::DropDownButton(QWidget* parent) : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
    // The button is the menu's caption: no arrow beside it.
    setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
}

bool DropDownButton::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut && menu()) {
        showMenu();
        return true;
    }
    return QToolButton::event(event);
}

} // namespace evantor
