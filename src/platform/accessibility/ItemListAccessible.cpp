/*
 * Adds the selection flags missing from a list's state, taken from the view's selection mode on
 * every query.
 */
#include "accessibility/ItemListAccessible.h"

#include <QAbstractItemView>

namespace evantor {

ItemListAccessible::ItemListAccessible(QAbstractItemView*, QAccessibleInterface* qt) : AccessibleDecorator(qt) {}

QAccessible::State ItemListAccessible::state() const
{
    QAccessible::State s = AccessibleDecorator::state();
    if (auto* view = qobject_cast<QAbstractItemView*>(object())) {
        // ExtendedSelection sets both flags and MultiSelection sets only multiSelectable; the
        // other modes leave Qt's state as it is.
        switch (view->selectionMode()) {
        case QAbstractItemView::ExtendedSelection:
            s.extSelectable = true;
            s.multiSelectable = true;
            break;
        case QAbstractItemView::MultiSelection:
            s.multiSelectable = true;
            break;
        default:
            break;
        }
    }
    return s;
}

} // namespace evantor
