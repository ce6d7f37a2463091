#pragma once

#include "accessibility/AccessibleDecorator.h"

#include <QAccessibleActionInterface>

class QToolButton;

namespace evantor {

// A tool button that drops a menu down when pressed holds that menu as its
// child, so that the open menu has a place in the tree, and its "show menu"
// action opens it. Qt's interface does both only for split buttons.
class MenuButtonAccessible : public AccessibleDecorator, public QAccessibleActionInterface {
public:
    MenuButtonAccessible(QToolButton* button, QAccessibleInterface* qt);

    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    // The button while it drops a menu down; nullptr otherwise.
    QToolButton* dropDown() const;
    QAccessibleActionInterface* qtActions() const;
};

} // namespace evantor
