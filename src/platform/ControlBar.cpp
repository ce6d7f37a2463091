/*
 * Places band widgets at fixed positions: addBand makes the bar the widget's parent, then moves it
 * to pos within the bar.
 */
#include "platform/ControlBar.h"

namespace evantor {

ControlBar::ControlBar(QWidget* parent) : QFrame(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void ControlBar::addBand(QWidget* widget, QPoint pos)
{
    widget->setParent(this);
    widget->move(pos);
}

} // namespace evantor
