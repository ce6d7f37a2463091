#include "boxes/FocusReturn.h"

#include <QApplication>

namespace evantor {

FocusReturn::FocusReturn() : window_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {}

FocusReturn::~FocusReturn()
{
    if (!window_ || !window_->isVisible())
        return;
    // Coming back from a box is no entering: the control gets the focus as
    // it does when its window is activated again.
    if (focus_ && focus_->window() == window_ && window_->focusWidget() != focus_)
        focus_->setFocus(Qt::ActiveWindowFocusReason);
    window_->activateWindow();
}

} // namespace evantor
