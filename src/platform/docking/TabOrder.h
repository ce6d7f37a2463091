#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <initializer_list>

namespace evantor {

// The order in which Tab walks a window's controls. Qt keeps it as a chain
// that a control leaves when it is given another parent and joins again at
// the end when it comes back; whoever moves a control out and in again
// restores the order here.
class TabOrder {
public:
    TabOrder() = default;
    TabOrder(std::initializer_list<QWidget*> controls);

    // Chains, in order, those of the controls that now lie in window; the
    // others (in windows of their own) are left out of its cycle.
    void restoreIn(QWidget* window) const;
    bool isEmpty() const { return controls_.isEmpty(); }

private:
    QList<QPointer<QWidget>> controls_;
};

} // namespace evantor
