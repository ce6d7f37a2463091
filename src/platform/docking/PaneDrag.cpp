#include "docking/PaneDrag.h"

#include <QEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWidget>

namespace evantor {

PaneDrag::PaneDrag(QWidget* pane, QWidget* handle, QObject* parent) : QObject(parent), pane_(pane), handle_(handle)
{
    handle->installEventFilter(this);
}

PaneDrag::~PaneDrag() = default;

bool PaneDrag::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != handle_ || !pane_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            pressed_ = true;
            pressGlobal_ = mouse->globalPosition().toPoint();
            grabOffset_ = pane_->mapFromGlobal(pressGlobal_);
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!pressed_ || !(mouse->buttons() & Qt::LeftButton))
            return false;
        const QPoint global = mouse->globalPosition().toPoint();
        if (!dragging_) {
            if ((global - pressGlobal_).manhattanLength() < kDragDistance)
                return false;
            dragging_ = true;
            if (!outline_)
                outline_ = std::make_unique<QRubberBand>(QRubberBand::Rectangle);
        }
        outline_->setGeometry(QRect(global - grabOffset_, pane_->size()));
        outline_->show();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        pressed_ = false;
        if (!dragging_)
            return false;
        dragging_ = false;
        outline_->hide();
        const QPoint global = mouse->globalPosition().toPoint();
        Q_EMIT dropped(global, global - grabOffset_);
        return true;
    }
    default:
        return false;
    }
}

} // namespace evantor
