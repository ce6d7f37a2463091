/*
 * A tool button whose menu drops down as soon as it is pressed, or when its shortcut fires.
 */
#include "platform/DropDownButton.h"

#include <QEvent>

namespace evantor {

DropDownButton::DropDownButton(QWidget* parent) : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
}

bool DropDownButton::event(QEvent* event)
{
    // With no menu set, the shortcut gets the base button's handling.
    if (event->type() == QEvent::Shortcut && menu()) {
        showMenu();
        return true;
    }
    return QToolButton::event(event);
}

} // namespace evantor
