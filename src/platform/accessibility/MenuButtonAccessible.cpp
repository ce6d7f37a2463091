/*
 * Changes the tree and actions of a tool button only while dropDown finds it holding a menu in
 * InstantPopup mode. Its single child is then the menu's interface, and the show-menu action opens
 * that menu; in every other case the child calls go to Qt's interface. Action names and key
 * bindings always come from Qt's action interface.
 */
#include "accessibility/MenuButtonAccessible.h"

#include <QMenu>
#include <QMetaObject>
#include <QToolButton>

namespace evantor {

MenuButtonAccessible::MenuButtonAccessible(QToolButton*, QAccessibleInterface* qt) : AccessibleDecorator(qt) {}

QToolButton* MenuButtonAccessible::dropDown() const
{
    auto* button = qobject_cast<QToolButton*>(object());
    // This is checked on every query, so a button that loses its menu or changes popup mode goes
    // back to Qt's children.
    return button && button->menu() && button->popupMode() == QToolButton::InstantPopup ? button : nullptr;
}

QAccessibleActionInterface* MenuButtonAccessible::qtActions() const
{
    QAccessibleInterface* q = qt();
    return q ? q->actionInterface() : nullptr;
}

QAccessibleInterface* MenuButtonAccessible::child(int index) const
{
    // Index 0 is the menu; any other index has no child.
    if (QToolButton* button = dropDown())
        return index == 0 ? QAccessible::queryAccessibleInterface(button->menu()) : nullptr;
    return AccessibleDecorator::child(index);
}

int MenuButtonAccessible::childCount() const
{
    return dropDown() ? 1 : AccessibleDecorator::childCount();
}

int MenuButtonAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Matches by the object behind the interface, so any interface for the menu gives 0.
    if (QToolButton* button = dropDown())
        return child && child->object() == button->menu() ? 0 : -1;
    return AccessibleDecorator::indexOfChild(child);
}

void* MenuButtonAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The decorator itself serves as the action interface, so doAction can take the show-menu
    // action; Qt's own action interface is reached through qtActions.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return AccessibleDecorator::interface_cast(type);
}

QStringList MenuButtonAccessible::actionNames() const
{
    QAccessibleActionInterface* actions = qtActions();
    return actions ? actions->actionNames() : QStringList();
}

void MenuButtonAccessible::doAction(const QString& actionName)
{
    QToolButton* button = dropDown();
    // Any other action, and show-menu on a disabled button, goes to Qt's action interface.
    if (button && button->isEnabled() && actionName == showMenuAction()) {
        // The menu runs a loop of its own until it closes: the reader's call
        // returns first.
        QMetaObject::invokeMethod(button, &QToolButton::showMenu, Qt::QueuedConnection);
        return;
    }
    if (QAccessibleActionInterface* actions = qtActions())
        actions->doAction(actionName);
}

QStringList MenuButtonAccessible::keyBindingsForAction(const QString& actionName) const
{
    QAccessibleActionInterface* actions = qtActions();
    return actions ? actions->keyBindingsForAction(actionName) : QStringList();
}

} // namespace evantor
