/*
 * Turns a left-button gesture into a docking drag of one pane. Before a drag, a filter on the
 * handle alone tracks the press and calls start() once the mouse is kDragDistance away. During a
 * drag, the filter covers the whole application, moves the outline and, on the left release, stops
 * and emits dropped().
 */
#include "docking/PaneDrag.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWidget>

namespace evantor {

namespace {

bool atLeastApart(QPoint a, QPoint b, int distance)
{
    // Squared lengths are compared, so no root is taken: a move of (3, 4) against a distance of 5
    // gives 9 + 16 = 25, which is far enough.
    const QPoint d = a - b;
    return d.x() * d.x() + d.y() * d.y() >= distance * distance;
}

} // namespace

PaneDrag::PaneDrag(QWidget* pane, QWidget* handle, QObject* parent) : QObject(parent), pane_(pane), handle_(handle)
{
    if (handle)
        handle->installEventFilter(this);
}

PaneDrag::~PaneDrag()
{
    // The application-wide filter exists only while dragging.
    if (dragging_)
        qApp->removeEventFilter(this);
}

void PaneDrag::start(QPoint globalPos, QPoint grabOffset)
{
    // A second start during a drag would install the filter twice.
    if (dragging_ || !pane_)
        return;
    dragging_ = true;
    grabOffset_ = grabOffset;
    // Whichever widget the press went to gets the moves that follow: the
    // application sees them all first.
    qApp->installEventFilter(this);
    showOutlineAt(globalPos);
}

void PaneDrag::showOutlineAt(QPoint globalPos)
{
    // Made on first use and without a parent, the band is its own top-level widget, so its
    // geometry is in screen coordinates.
    if (!outline_)
        outline_ = std::make_unique<QRubberBand>(QRubberBand::Rectangle);
    outline_->setGeometry(QRect(globalPos - grabOffset_, pane_->size()));
    outline_->show();
}

void PaneDrag::stop()
{
    dragging_ = false;
    // Clearing the press too keeps a later move on the handle from starting a drag off the old
    // press.
    pressed_ = false;
    qApp->removeEventFilter(this);
    if (outline_)
        outline_->hide();
}

bool PaneDrag::eventFilter(QObject* watched, QEvent* event)
{
    if (dragging_)
        return dragEvent(event);
    if (watched == handle_ && pane_)
        return handleEvent(event);
    return false;
}

bool PaneDrag::handleEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: { // the second press of a double click is a press too
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            pressed_ = true;
            pressGlobal_ = mouse->globalPosition().toPoint();
            pressInPane_ = handle_->mapTo(pane_, mouse->position().toPoint());
        }
        // The press goes on to the handle, so a click still places its text cursor.
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!pressed_ || !(mouse->buttons() & Qt::LeftButton))
            return false;
        const QPoint global = mouse->globalPosition().toPoint();
        if (!atLeastApart(global, pressGlobal_, kDragDistance))
            return false;
        // By the press's own place in the handle: a floating window's place
        // on the screen may be reported late.
        start(global, pressInPane_);
        // The move that starts the drag is kept from the handle.
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            pressed_ = false;
        return false;
    default:
        return false;
    }
}

bool PaneDrag::dragEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        if (pane_)
            showOutlineAt(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return true;
        const QPoint global = mouse->globalPosition().toPoint();
        // Stopped before the signal, so a receiver sees isDragging() false.
        stop();
        if (pane_)
            Q_EMIT dropped(global, global - grabOffset_);
        // The widget that took the press sees its release, and ends its part.
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

} // namespace evantor
