#pragma once

#include "accessibility/AccessibleDecorator.h"

class QAbstractItemView;

namespace evantor {

// A list in which several rows can be selected says so (multiselectable,
// and extendable for Shift+click ranges), as Qt's interface for the list
// itself does not.
class ItemListAccessible : public AccessibleDecorator {
public:
    ItemListAccessible(QAbstractItemView* view, QAccessibleInterface* qt);

    QAccessible::State state() const override;
};

} // namespace evantor
