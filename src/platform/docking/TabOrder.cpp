/*
 * Rebuilds a window's Tab chain from a stored list of controls held by guarded pointers.
 */
#include "docking/TabOrder.h"

namespace evantor {

TabOrder::TabOrder(std::initializer_list<QWidget*> controls)
{
    for (QWidget* control : controls)
        controls_.append(control);
}

void TabOrder::restoreIn(QWidget* window) const
{
    QWidget* previous = nullptr;
    for (const QPointer<QWidget>& control : controls_) {
        // A skipped control leaves no gap: the previous kept control links to the next one.
        if (!control || control->window() != window)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

} // namespace evantor
