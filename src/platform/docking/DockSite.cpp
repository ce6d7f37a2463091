#include "docking/DockSite.h"

#include "docking/PaneTitle.h"

#include "docking/ControlBar.h"
#include "docking/FloatingPaneWindow.h"
#include "docking/PaneDrag.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

#include <utility>

namespace evantor {

namespace {

bool explicitlyHidden(const QWidget* widget)
{
    return widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

} // namespace

DockSite::DockSite(QWidget* window) : window_(window)
{
}

DockSite::~DockSite() = default;

void DockSite::addBar(ControlBar* bar)
{
    bars_.append(bar);
    connect(bar, &ControlBar::tearOffRequested, this, [this](QWidget* band, QPoint globalPos) {
        if (hasPane(band))
            floatAt(band, globalPos);
    });
}

ControlBar* DockSite::barAt(QPoint globalPos) const
{
    for (ControlBar* bar : bars_) {
        if (bar && bar->isVisible() && bar->rect().contains(bar->mapFromGlobal(globalPos)))
            return bar;
    }
    return nullptr;
}

void DockSite::addPane(QWidget* widget, ControlBar* home, QPoint pos)
{
    if (hasPane(widget))
        return;
    auto record = std::make_unique<Pane>();
    Pane& pane = *record;
    pane.widget = widget;
    pane.home = home;
    pane.homePos = pos;
    panes_.push_back(std::move(record));
    widget->installEventFilter(this);
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit()) {
        pane.drag = new PaneDrag(widget, combo->lineEdit(), this);
        connect(pane.drag, &PaneDrag::dropped, this,
                [this, widget](QPoint globalPos, QPoint globalTopLeft) {
                    if (Pane* p = find(widget))
                        drop(*p, globalPos, globalTopLeft);
                });
    }
    dock(widget, home, pos);
}

bool DockSite::hasPane(const QWidget* pane) const
{
    return find(pane) != nullptr;
}

DockSite::Pane* DockSite::find(const QWidget* widget) const
{
    for (const auto& pane : panes_) {
        if (widget && pane->widget == widget)
            return pane.get();
    }
    return nullptr;
}

void DockSite::dock(QWidget* widget, ControlBar* bar, QPoint pos)
{
    Pane* pane = find(widget);
    if (!pane || !bar)
        return;
    const bool shown = !explicitlyHidden(widget);
    ++moving_;
    bar->addBand(widget, pos);
    widget->setVisible(shown);
    --moving_;
    discardFloatingWindow(*pane);
    Q_EMIT docked(widget, bar);
}

void DockSite::dockHome(QWidget* widget)
{
    if (Pane* pane = find(widget))
        dock(widget, pane->home, pane->homePos);
}

void DockSite::floatAt(QWidget* widget, QPoint globalPos)
{
    Pane* found = find(widget);
    if (!found)
        return;
    Pane& pane = *found;
    ++moving_;
    const bool fresh = !pane.floating;
    if (fresh) {
        if (pane.titleSource)
            pane.title = paneTitle(pane.titleSource());
        const bool shown = !explicitlyHidden(widget);
        const QSize size = widget->size();
        auto* window = new FloatingPaneWindow(widget, window_);
        window->setWindowTitle(pane.title);
        window->resize(size);
        widget->setVisible(shown);
        pane.floating = window;
        connect(window, &FloatingPaneWindow::moved, this, [this, widget] {
            if (Pane* p = find(widget))
                floatingWindowMoved(*p);
        });
        connect(window, &FloatingPaneWindow::closed, this, [this, widget] {
            if (Pane* p = find(widget))
                floatingWindowClosed(*p);
        });
        window->setGeometry(QRect(globalPos, size));
        window->setVisible(shown);
    } else {
        pane.floating->setGeometry(QRect(globalPos, pane.floating->size()));
    }
    pane.anchorInBar = barAt(windowAnchor(pane)) != nullptr;
    --moving_;
    if (fresh)
        Q_EMIT floated(widget);
}

bool DockSite::isFloating(const QWidget* widget) const
{
    const Pane* pane = find(widget);
    return pane && pane->floating;
}

QWidget* DockSite::floatingWindow(const QWidget* widget) const
{
    const Pane* pane = find(widget);
    return pane ? pane->floating.data() : nullptr;
}

bool DockSite::isDragging(const QWidget* widget) const
{
    const Pane* pane = find(widget);
    return pane && pane->drag && pane->drag->isDragging();
}

void DockSite::setTitleSource(QWidget* widget, TitleSource source)
{
    if (Pane* pane = find(widget)) {
        pane->titleSource = std::move(source);
        updateTitle(widget);
    }
}

void DockSite::updateTitle(QWidget* widget)
{
    Pane* pane = find(widget);
    if (!pane || !pane->titleSource)
        return;
    pane->title = paneTitle(pane->titleSource());
    if (pane->floating)
        pane->floating->setWindowTitle(pane->title);
}

QString DockSite::title(const QWidget* widget) const
{
    const Pane* pane = find(widget);
    return pane ? pane->title : QString();
}

void DockSite::discardFloatingWindow(Pane& pane)
{
    if (!pane.floating)
        return;
    QWidget* window = pane.floating.data();
    pane.floating = nullptr;
    window->disconnect(this);
    window->hide();
    // It may be in the middle of its own move event.
    window->deleteLater();
}

QPoint DockSite::windowAnchor(const Pane& pane)
{
    // The frame's corner is where the user holds a window, by its title.
    return pane.floating ? pane.floating->frameGeometry().topLeft() : QPoint();
}

void DockSite::floatingWindowMoved(Pane& pane)
{
    if (moving_ || !pane.floating || !pane.floating->isVisible())
        return;
    const QPoint anchor = windowAnchor(pane);
    ControlBar* bar = barAt(anchor);
    const bool wasInBar = std::exchange(pane.anchorInBar, bar != nullptr);
    if (bar && !wasInBar)
        dock(pane.widget, bar, bar->mapFromGlobal(anchor));
}

void DockSite::floatingWindowClosed(Pane& pane)
{
    ++moving_;
    pane.widget->hide();
    --moving_;
}

void DockSite::drop(Pane& pane, QPoint globalPos, QPoint globalTopLeft)
{
    if (ControlBar* bar = barAt(globalPos))
        dock(pane.widget, bar, bar->mapFromGlobal(globalTopLeft));
    else
        floatAt(pane.widget, globalTopLeft);
}

bool DockSite::eventFilter(QObject* watched, QEvent* event)
{
    if (moving_ || !watched->isWidgetType())
        return false;
    Pane* pane = find(static_cast<QWidget*>(watched));
    if (!pane || !pane->floating)
        return false;
    ++moving_;
    if (event->type() == QEvent::ShowToParent && !pane->floating->isVisible())
        pane->floating->show();
    else if (event->type() == QEvent::HideToParent && pane->floating->isVisible())
        pane->floating->hide();
    --moving_;
    return false;
}

} // namespace evantor
