/*
 * Attaches to one pane as its child object and handles that pane's own docking. dockInto puts the
 * pane into a bar as a band, and floatAt puts it in a FloatingPaneWindow of its own; moving that
 * window so its frame corner enters a bar docks it there. For an editable combo box, dragging the
 * line edit shows an outline, and the drop puts the pane into the bar under the mouse or floats
 * it. moving_ keeps the filters and the move handler away from changes this code makes itself.
 */
#include "docking/DockablePane.h"

#include "docking/ControlBar.h"
#include "docking/FloatingPaneWindow.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRubberBand>

#include <utility>

namespace evantor {

namespace {

bool explicitlyHidden(const QWidget* widget)
{
    return widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

} // namespace

// A child of the pane, so of() finds it and it is destroyed with the pane.
DockablePane::DockablePane(QWidget* pane, QWidget* mainWindow) : QObject(pane), pane_(pane), mainWindow_(mainWindow)
{
    pane->installEventFilter(this);
    // A band added before its pane was made dockable becomes dockable now.
    if (auto* bar = qobject_cast<ControlBar*>(pane->parentWidget()))
        bar->setDockability(pane, Dockability::Dockable);
    if (auto* combo = qobject_cast<QComboBox*>(pane); combo && combo->lineEdit()) {
        dragHandle_ = combo->lineEdit();
        dragHandle_->installEventFilter(this);
    }
}

DockablePane::~DockablePane()
{
    // The window may be the one whose destruction takes the pane with it.
    if (floating_)
        floating_->deleteLater();
}

DockablePane* DockablePane::of(const QWidget* pane)
{
    // Looks at direct children only; a null pane gives null.
    return pane ? pane->findChild<DockablePane*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QWidget* DockablePane::floatingWindow() const
{
    return floating_.data();
}

void DockablePane::setTitle(const QString& title)
{
    // Kept for windows made later.
    title_ = title;
    if (floating_)
        floating_->setWindowTitle(title);
}

void DockablePane::dockInto(ControlBar* bar, QPoint pos)
{
    if (!bar)
        return;
    // Read before the insert, which gives the pane a new parent and so hides it.
    const bool shown = !explicitlyHidden(pane_);
    ++moving_;
    bar->insertBand(pane_, pos, Dockability::Dockable);
    pane_->setVisible(shown);
    --moving_;
    discardFloatingWindow();
    Q_EMIT docked(bar);
}

void DockablePane::floatAt(QPoint globalPos)
{
    ++moving_;
    const bool fresh = !floating_;
    if (fresh) {
        const bool shown = !explicitlyHidden(pane_);
        const QSize size = pane_->size();
        auto* window = new FloatingPaneWindow(pane_, mainWindow_);
        window->setWindowTitle(title_);
        // Here the window is the pane's size, and globalPos becomes the window's own top-left, not
        // counting the frame.
        window->resize(size);
        pane_->setVisible(shown);
        floating_ = window;
        connect(window, &FloatingPaneWindow::moved, this, &DockablePane::floatingWindowMoved);
        connect(window, &FloatingPaneWindow::closed, this, &DockablePane::floatingWindowClosed);
        window->setGeometry(QRect(globalPos, size));
        window->setVisible(shown);
    } else {
        floating_->setGeometry(QRect(globalPos, floating_->size()));
    }
    // Records whether the window starts with its corner in a bar, so one made or put there docks
    // only after leaving the bar and entering one again.
    anchorInBar_ = ControlBar::barAt(windowAnchor(), mainWindow_) != nullptr;
    --moving_;
    if (fresh)
        Q_EMIT floated();
}

void DockablePane::discardFloatingWindow()
{
    if (!floating_)
        return;
    QWidget* window = floating_.data();
    floating_ = nullptr;
    window->disconnect(this);
    window->hide();
    // It may be in the middle of its own move event.
    window->deleteLater();
}

QPoint DockablePane::windowAnchor() const
{
    // The frame's corner is where the user holds a window, by its title.
    return floating_ ? floating_->frameGeometry().topLeft() : QPoint();
}

void DockablePane::floatingWindowMoved()
{
    // Only the user's moves of a shown window count.
    if (moving_ || !floating_ || !floating_->isVisible())
        return;
    const QPoint anchor = windowAnchor();
    ControlBar* bar = ControlBar::barAt(anchor, mainWindow_);
    // std::exchange stores the new state and returns the old, so the pane docks on the move that
    // crosses into a bar, not on every move within it.
    const bool wasInBar = std::exchange(anchorInBar_, bar != nullptr);
    if (bar && !wasInBar)
        dockInto(bar, bar->mapFromGlobal(anchor));
}

void DockablePane::floatingWindowClosed()
{
    ++moving_;
    pane_->hide();
    --moving_;
}

bool DockablePane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pane_)
        return filterPaneEvent(event);
    if (watched == dragHandle_)
        return filterHandleEvent(event);
    return false;
}

bool DockablePane::filterPaneEvent(QEvent* event)
{
    if (moving_ || !floating_)
        return false;
    ++moving_;
    if (event->type() == QEvent::ShowToParent && !floating_->isVisible())
        floating_->show();
    else if (event->type() == QEvent::HideToParent && floating_->isVisible())
        floating_->hide();
    --moving_;
    return false;
}

bool DockablePane::filterHandleEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // The press is not consumed, so the line edit still gets it.
            pressed_ = true;
            pressGlobal_ = mouse->globalPosition().toPoint();
            // Kept in pane coordinates, so the outline and the drop keep the mouse where it held
            // the pane.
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
            // Until the mouse has travelled kDragDistance in Manhattan length, the move still goes
            // to the line edit.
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
        // A click without a drag belongs to the line edit.
        if (!dragging_)
            return false;
        dragging_ = false;
        outline_->hide();
        drop(mouse->globalPosition().toPoint());
        return true;
    }
    default:
        return false;
    }
}

void DockablePane::drop(QPoint globalPos)
{
    const QPoint topLeft = globalPos - grabOffset_;
    // The bar is chosen under the mouse, and the pane is placed by its top-left.
    if (ControlBar* bar = ControlBar::barAt(globalPos, mainWindow_))
        dockInto(bar, bar->mapFromGlobal(topLeft));
    else
        floatAt(topLeft);
}

} // namespace evantor
