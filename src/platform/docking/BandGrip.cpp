/*
 * Draws the grip beside a band's control in a ControlBar and drives its drag: a left-button drag
 * moves the band through moveBand, keeping the point where the mouse took hold, and Ctrl, going
 * far out of the bar or a double click emit tearOffRequested. The dragging flag is shared with
 * continueDrag and endDrag, through which a drag passes between the grip and whoever answers the
 * signal; a mouse grab is held only for a drag continued here, and let go on release or hide.
 */
#include "docking/BandGrip.h"

#include "docking/ControlBar.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace evantor {

BandGrip::BandGrip(ControlBar* bar, QWidget* control) : QWidget(bar), bar_(bar), control_(control)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::SizeAllCursor);
    resize(ControlBar::kGripWidth, control->height());
}

void BandGrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A column of 2 by 2 dots every 4 pixels, from y = 3 while a dot still ends 2 pixels above the
    // bottom; a light dot one pixel down and right of each dark one gives the raised look.
    const int x = (width() - 2) / 2;
    for (int y = 3; y + 2 <= height() - 2; y += 4) {
        painter.fillRect(x + 1, y + 1, 2, 2, palette().color(QPalette::Light));
        painter.fillRect(x, y, 2, 2, palette().color(QPalette::Dark));
    }
}

void BandGrip::continueDrag(QPoint globalPos)
{
    dragging_ = true;
    // Measured as in mousePressEvent: bar coordinates less the control's position.
    grabOffset_ = bar_->mapFromGlobal(globalPos) - control_->pos();
    // The press went to a window that may be gone by now: without a grab the
    // moves would go to whatever lies under the mouse, or nowhere.
    grabMouse();
    grabbing_ = true;
}

void BandGrip::endDrag()
{
    dragging_ = false;
}

void BandGrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    dragging_ = true;
    grabOffset_ = bar_->mapFromGlobal(event->globalPosition().toPoint()) - control_->pos();
    event->accept();
}

void BandGrip::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint global = event->globalPosition().toPoint();
    if ((event->modifiers() & Qt::ControlModifier) || farOutOfBar(global)) {
        Q_EMIT tearOffRequested(global, grabOffset_, TearOff::Dragged);
        // The receiver may have called endDrag to take the drag over; then the band is not moved
        // here.
        if (!dragging_)
            return;
    }
    // Where the mouse is in the bar now: a bar that grew may have moved
    // under it, as one at the window's bottom does.
    bar_->moveBand(control_, bar_->mapFromGlobal(global) - grabOffset_);
}

void BandGrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    // Ends a grab taken in continueDrag; after an ordinary press there is none.
    letGoOfTheMouse();
}

void BandGrip::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click ends any drag before asking for the tear-off, with the offset taken from the
    // control at the click.
    dragging_ = false;
    if (event->button() == Qt::LeftButton)
        Q_EMIT tearOffRequested(event->globalPosition().toPoint(),
                                control_->mapFromGlobal(event->globalPosition().toPoint()), TearOff::DoubleClicked);
}

void BandGrip::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    dragging_ = false;
    letGoOfTheMouse();
}

void BandGrip::letGoOfTheMouse()
{
    if (std::exchange(grabbing_, false))
        releaseMouse();
}

bool BandGrip::farOutOfBar(QPoint globalPos) const
{
    const QPoint p = bar_->mapFromGlobal(globalPos);
    const QRect r = bar_->rect();
    // Distance beyond the bar on each axis, 0 inside; a mouse 30 pixels below r.bottom() with a 24
    // pixel high control gives dy = 30 > 24, far out.
    const int dx = p.x() < r.left() ? r.left() - p.x() : std::max(0, p.x() - r.right());
    const int dy = p.y() < r.top() ? r.top() - p.y() : std::max(0, p.y() - r.bottom());
    return std::max(dx, dy) > control_->height();
}

} // namespace evantor
