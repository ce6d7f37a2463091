#pragma once

#include "accessibility/AccessibleDecorator.h"

class QMenu;

namespace evantor {

// A popup menu is named after its caption ("File" for "&File") and belongs
// to the button that drops it down, where a reader finds it while it is
// open. Qt names it after its window title, which a menu never has.
class PopupMenuAccessible : public AccessibleDecorator {
public:
    PopupMenuAccessible(QMenu* menu, QAccessibleInterface* qt);

    QString text(QAccessible::Text t) const override;
    QAccessibleInterface* parent() const override;
};

} // namespace evantor
