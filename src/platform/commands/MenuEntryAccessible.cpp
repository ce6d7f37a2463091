/*
 * Gives each MenuEntry an accessibility interface of its own: a factory registered once with
 * QAccessible answers for MenuEntry objects only, and the interface reads name, shortcut, position
 * and state from the entry and from the first QMenu it was added to. Its single action triggers
 * the entry, which triggers the command behind it.
 */
#include "commands/MenuEntryAccessible.h"

#include "commands/MenuEntry.h"

#include <QMenu>

namespace evantor {

namespace {

QAccessibleInterface* entryFactory(const QString&, QObject* object)
{
    // Returning null leaves every other object to other factories and Qt's defaults.
    auto* entry = qobject_cast<MenuEntry*>(object);
    return entry ? new MenuEntryAccessible(entry) : nullptr;
}

} // namespace

MenuEntryAccessible::MenuEntryAccessible(MenuEntry* entry) : entry_(entry) {}

void MenuEntryAccessible::install()
{
    // A function-local static's initializer runs only once, so the factory is never installed
    // twice.
    static const bool installed = [] {
        QAccessible::installFactory(entryFactory);
        return true;
    }();
    (void)installed;
}

bool MenuEntryAccessible::isValid() const
{
    return entry_ != nullptr;
}

QObject* MenuEntryAccessible::object() const
{
    return entry_;
}

QWidget* MenuEntryAccessible::menu() const
{
    if (!entry_)
        return nullptr;
    // The first QMenu among the objects the entry was added to is its menu; with none, the entry
    // has no parent, position or valid state.
    for (QObject* owner : entry_->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner))
            return menu;
    return nullptr;
}

QAccessibleInterface* MenuEntryAccessible::parent() const
{
    QWidget* owner = menu();
    return owner ? QAccessible::queryAccessibleInterface(owner) : nullptr;
}

QString MenuEntryAccessible::text(QAccessible::Text t) const
{
    if (!entry_)
        return {};
    switch (t) {
    case QAccessible::Name: {
        // As the menu draws it: "&&" is an ampersand, any other "&" marks the mnemonic.
        const QString caption = entry_->caption();
        QString name;
        // Example: "Save &&As &Copy" gives "Save &As Copy"; each "&" skips to the next character,
        // so a last lone "&" stays.
        for (qsizetype i = 0; i < caption.size(); ++i) {
            if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
                ++i;
            name += caption[i];
        }
        return name;
    }
    case QAccessible::Accelerator:
        return entry_->command() ? entry_->command()->shortcut().toString(QKeySequence::NativeText) : QString();
    default:
        return {};
    }
}

QRect MenuEntryAccessible::rect() const
{
    auto* owner = qobject_cast<QMenu*>(menu());
    if (!owner || !entry_)
        return {};
    // actionGeometry is in the menu's coordinates; the interface reports screen coordinates.
    const QRect local = owner->actionGeometry(entry_);
    return QRect(owner->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State MenuEntryAccessible::state() const
{
    QAccessible::State s;
    auto* owner = qobject_cast<QMenu*>(menu());
    if (!entry_ || !owner) {
        s.invalid = true;
        return s;
    }
    s.disabled = !entry_->isEnabled();
    s.invisible = !entry_->isVisible() || !owner->isVisible();
    s.focusable = true;
    // The menu's active action is the highlighted entry, reported as focused.
    s.focused = owner->activeAction() == entry_;
    s.checkable = entry_->isCheckable();
    s.checked = entry_->isChecked();
    return s;
}

void* MenuEntryAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList MenuEntryAccessible::actionNames() const
{
    if (!entry_ || !entry_->isEnabled())
        return {};
    // A checkable entry offers toggle, any other press; a disabled one offers nothing, so doAction
    // then does nothing.
    return {entry_->isCheckable() ? toggleAction() : pressAction()};
}

void MenuEntryAccessible::doAction(const QString& actionName)
{
    if (entry_ && entry_->isEnabled() && actionNames().contains(actionName))
        entry_->trigger();
}

QStringList MenuEntryAccessible::keyBindingsForAction(const QString&) const
{
    const QString accelerator = text(QAccessible::Accelerator);
    return accelerator.isEmpty() ? QStringList() : QStringList{accelerator};
}

} // namespace evantor
