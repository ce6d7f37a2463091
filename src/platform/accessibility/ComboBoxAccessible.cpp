/*
 * Changes how a combo box reports its name and value, and adds a read-only text interface. Both
 * read currentText, which looks at the box through object() on each call.
 */
#include "accessibility/ComboBoxAccessible.h"

#include <QComboBox>
#include <QLineEdit>

namespace evantor {

// text_ calls back into this decorator, so it reads the box's text at the time of each query, not
// at construction.
ComboBoxAccessible::ComboBoxAccessible(QComboBox*, QAccessibleInterface* qt)
    : AccessibleDecorator(qt), text_([this] { return currentText(); })
{
}

QString ComboBoxAccessible::currentText() const
{
    auto* box = qobject_cast<QComboBox*>(object());
    if (!box)
        return {};
    // An editable box reports what its line edit shows; any other box reports its current item's
    // text.
    return box->isEditable() && box->lineEdit() ? box->lineEdit()->text() : box->currentText();
}

QString ComboBoxAccessible::text(QAccessible::Text t) const
{
    auto* box = qobject_cast<QComboBox*>(object());
    // An empty accessibleName falls back to Qt's answer.
    if (t == QAccessible::Name && box && !box->accessibleName().isEmpty())
        return box->accessibleName();
    if (t == QAccessible::Value)
        return currentText();
    return AccessibleDecorator::text(t);
}

void* ComboBoxAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(&text_);
    return AccessibleDecorator::interface_cast(type);
}

} // namespace evantor
