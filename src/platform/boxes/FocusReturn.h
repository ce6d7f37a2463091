#pragma once

#include <QPointer>
#include <QWidget>

namespace evantor {

// The window the user was in when a box was asked, and the control that had
// the focus there: once the box has gone they get the focus back. Left to
// the system, a closing box hands it to the window it belongs to, the main
// window, even when it was asked from a floating one, and the next keys land
// in the main window's editor.
class FocusReturn {
public:
    FocusReturn();
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

} // namespace evantor
