/*
 * Names a popup menu after its title when Qt gives no name, and places it in the tree under the
 * tool button that drops it down.
 */
#include "accessibility/PopupMenuAccessible.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace evantor {

namespace {

// The caption as drawn: "&&" is an ampersand, any other "&" marks the mnemonic.
QString withoutMnemonic(const QString& caption)
{
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Example: "&File" gives "File" and "A&&B" gives "A&B"; an "&" at the very end is kept as
        // it is.
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        text += caption[i];
    }
    return text;
}

} // namespace

PopupMenuAccessible::PopupMenuAccessible(QMenu*, QAccessibleInterface* qt) : AccessibleDecorator(qt) {}

QString PopupMenuAccessible::text(QAccessible::Text t) const
{
    QString text = AccessibleDecorator::text(t);
    // Only an empty name is replaced, so a name that is already set stays.
    if (t == QAccessible::Name && text.isEmpty())
        if (auto* menu = qobject_cast<QMenu*>(object()))
            text = withoutMnemonic(menu->title());
    return text;
}

QAccessibleInterface* PopupMenuAccessible::parent() const
{
    // The first tool button among the menu action's associated objects whose menu is this one
    // becomes the parent; with none, Qt's parent is used.
    if (auto* menu = qobject_cast<QMenu*>(object()))
        for (QObject* owner : menu->menuAction()->associatedObjects())
            if (auto* button = qobject_cast<QToolButton*>(owner); button && button->menu() == menu)
                return QAccessible::queryAccessibleInterface(button);
    return AccessibleDecorator::parent();
}

} // namespace evantor
