/*
 * A band's grip: a narrow child of the bar, as tall as its control, that paints a dotted column.
 * It turns a left-button drag into moves of the control within the bar, or into a tear-off.
 */
#include "docking/ControlBarBand.h"

#include "docking/ControlBar.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace evantor {

ControlBarBand::ControlBarBand(ControlBar* bar, QWidget* control) : QWidget(bar), bar_(bar), control_(control)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::SizeAllCursor);
    resize(ControlBar::kGripWidth, control->height());
}

void ControlBarBand::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int x = (width() - 2) / 2;
    // A dot every 4 pixels from y 3, as long as the 2-pixel dot ends 2 pixels above the bottom. A
    // height of 22 gives dots at 3, 7, 11 and 15, each dark dot with a light one 1 pixel down and
    // right.
    for (int y = 3; y + 2 <= height() - 2; y += 4) {
        painter.fillRect(x + 1, y + 1, 2, 2, palette().color(QPalette::Light));
        painter.fillRect(x, y, 2, 2, palette().color(QPalette::Dark));
    }
}

void ControlBarBand::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    dragging_ = true;
    pressGlobal_ = event->globalPosition().toPoint();
    startPos_ = control_->pos();
    event->accept();
}

void ControlBarBand::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint global = event->globalPosition().toPoint();
    if (bar_->dockabilityOf(control_) == Dockability::Dockable
        && ((event->modifiers() & Qt::ControlModifier) || farOutOfBar(global))) {
        // Cleared first, so the moves that still come after a tear-off move nothing.
        dragging_ = false;
        bar_->tearOff(control_, global);
        return;
    }
    // Moves the control by the mouse's travel since the press, from where the control was at the
    // press.
    bar_->moveBand(control_, startPos_ + (global - pressGlobal_));
}

void ControlBarBand::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
}

void ControlBarBand::mouseDoubleClickEvent(QMouseEvent* event)
{
    dragging_ = false;
    if (event->button() == Qt::LeftButton)
        bar_->tearOff(control_, event->globalPosition().toPoint());
}

bool ControlBarBand::farOutOfBar(QPoint globalPos) const
{
    const QPoint p = bar_->mapFromGlobal(globalPos);
    const QRect r = bar_->rect();
    // Gives the distance outside the bar on each axis, 0 inside it; the larger of the two must
    // exceed the control's height. With a 22-high control, a mouse 30 pixels above the bar counts
    // as far.
    const int dx = p.x() < r.left() ? r.left() - p.x() : std::max(0, p.x() - r.right());
    const int dy = p.y() < r.top() ? r.top() - p.y() : std::max(0, p.y() - r.bottom());
    return std::max(dx, dy) > control_->height();
}

} // namespace evantor
