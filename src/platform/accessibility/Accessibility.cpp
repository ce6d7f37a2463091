#include "accessibility/Accessibility.h"

#include "accessibility/AccessibleDecorator.h"
#include "accessibility/ComboBoxAccessible.h"
#include "accessibility/ItemListAccessible.h"
#include "accessibility/MenuButtonAccessible.h"
#include "accessibility/PopupMenuAccessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

namespace evantor {

namespace {

template <class Decorator, class Widget>
QAccessibleInterface* decorated(Widget* widget)
{
    QAccessibleInterface* qt = AccessibleDecorator::qtInterface(widget);
    return qt ? new Decorator(widget, qt) : nullptr;
}

// Asked for each class of an object from the most derived one up, before
// Qt's own factory: the first class name decides.
QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType() || AccessibleDecorator::makingQtInterfaceFor(object))
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (auto* box = qobject_cast<QComboBox*>(widget))
        return decorated<ComboBoxAccessible>(box);
    if (auto* menu = qobject_cast<QMenu*>(widget))
        return decorated<PopupMenuAccessible>(menu);
    if (auto* button = qobject_cast<QToolButton*>(widget))
        return decorated<MenuButtonAccessible>(button);
    if (auto* view = qobject_cast<QAbstractItemView*>(widget))
        return decorated<ItemListAccessible>(view);
    if (qobject_cast<QPlainTextEdit*>(widget)) {
        QAccessibleInterface* qt = AccessibleDecorator::qtInterface(widget);
        return qt ? new AccessibleDecorator(qt) : nullptr;
    }
    // A window made of a plain widget (the main window, a floating pane's
    // window) reaches this class with no interface of its own: Qt would
    // call it a filler.
    if (className == QLatin1String("QWidget") && widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

} // namespace evantor
