/*
 * Carries out every dock and float of a window's panes, keeping one heap record per pane, found by
 * its widget. A bar's tear-off signal leads to tearOff: a double click floats the pane at once,
 * while a drag hands over to the pane's PaneDrag, whose drop docks into the bar under the mouse or
 * floats the pane. Dragging a floating window by its title moves it through floatAt and docks it
 * when the mouse enters a bar, where continueDrag gives the drag to the band's grip. moving_ marks
 * the hides, shows and moves the site makes itself, so the event filter that mirrors a floating
 * pane's visibility onto its window ignores them.
 */
#include "docking/DockSite.h"

#include "docking/ControlBar.h"
#include "docking/FloatingPaneWindow.h"
#include "docking/PaneDrag.h"
#include "docking/PaneTitle.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace evantor {

namespace {

bool explicitlyHidden(const QWidget* widget)
{
    return widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

} // namespace

DockSite::DockSite(QWidget* window) : window_(window) {}

DockSite::~DockSite() = default;

void DockSite::addBar(ControlBar* bar)
{
    bars_.append(bar);
    connect(bar, &ControlBar::tearOffRequested, this,
            [this, bar](QWidget* band, QPoint globalPos, QPoint grabOffset, TearOff gesture) {
                // A band never added as a pane is left in the bar.
                if (Pane* pane = find(band))
                    tearOff(*pane, bar, globalPos, grabOffset, gesture);
            });
}

ControlBar* DockSite::barAt(QPoint globalPos) const
{
    // The first matching bar in the order they were added wins; bars already destroyed are null
    // here and skipped.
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
    // Records are held by pointer, so a Pane stays where it is as the vector grows.
    panes_.push_back(std::move(record));
    widget->installEventFilter(this);
    // An editable combo box is dragged by its text field too.
    auto* combo = qobject_cast<QComboBox*>(widget);
    pane.drag = new PaneDrag(widget, combo ? combo->lineEdit() : nullptr, this);
    // Each handler looks the record up again from the widget, and does nothing once the widget is
    // no longer a pane.
    connect(pane.drag, &PaneDrag::dropped, this, [this, widget](QPoint globalPos, QPoint globalTopLeft) {
        if (Pane* p = find(widget))
            drop(*p, globalPos, globalTopLeft);
    });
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

void DockSite::setTabOrder(TabOrder order)
{
    tabOrder_ = std::move(order);
    tabOrder_.restoreIn(window_);
}

void DockSite::dock(QWidget* widget, ControlBar* bar, QPoint pos)
{
    Pane* pane = find(widget);
    if (!pane || !bar)
        return;
    // Read before addBand, because a new parent hides the widget; setVisible then restores the
    // pane's own visibility, with moving_ keeping the filter out of it.
    const bool shown = !explicitlyHidden(widget);
    ++moving_;
    bar->addBand(widget, pos);
    widget->setVisible(shown);
    --moving_;
    // Only after the pane has left the window, so the window goes without taking the pane along.
    discardFloatingWindow(*pane);
    // Its new parent put it at the end of the window's Tab cycle.
    tabOrder_.restoreIn(window_);
    Q_EMIT docked(widget, bar);
}

void DockSite::tearOff(Pane& pane, ControlBar* bar, QPoint globalPos, QPoint grabOffset, TearOff gesture)
{
    if (gesture == TearOff::DoubleClicked) {
        floatAt(pane.widget, globalPos);
        keepOffTheTitleBar(pane);
        return;
    }
    // The band stays until the drop shows where it goes; the outline is held
    // where the band was.
    bar->endDrag(pane.widget);
    pane.drag->start(globalPos, grabOffset);
}

// A band near the top of the window, torn off where it lies, would put its
// window's title bar on the main window's, buttons and all: it goes as far
// down as that takes, and stays on the screen.
void DockSite::keepOffTheTitleBar(Pane& pane)
{
    FloatingPaneWindow* window = floatingPaneWindow(pane);
    if (!window || !window_)
        return;
    const QRect frame = window->geometry(); // it draws its frame itself
    const QRect screen = window_->screen()->availableGeometry();
    // Kept on the screen: first the right edge stays at or before the screen's right edge, then
    // the left edge stays at or after the screen's left edge, which wins for a window wider than
    // the screen. A 300-wide frame at x 1800 on a screen from 0 to 1919 goes to 1620.
    const int x = std::max(std::min(frame.left(), screen.right() + 1 - frame.width()), screen.left());
    // The window only ever moves down, to below both the screen's top and the main window's top
    // edge.
    const int y = std::max({frame.top(), screen.top(), window_->geometry().top()});
    if (QPoint(x, y) == frame.topLeft())
        return;
    const QMargins margins = window->paneMargins();
    ++moving_;
    // placePaneAt takes the pane's own top-left, inside the frame, hence the margins are added.
    window->placePaneAt(QPoint(x + margins.left(), y + margins.top()));
    --moving_;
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
    // A pane already floating keeps its window, which just moves.
    const bool fresh = !pane.floating;
    if (fresh) {
        const bool shown = !explicitlyHidden(widget);
        const QSize size = widget->size();
        auto* window = new FloatingPaneWindow(widget, window_);
        // The window gets the pane's size plus the margins it keeps round the pane.
        window->resize(size.grownBy(window->paneMargins()));
        window->placePaneAt(globalPos);
        widget->setVisible(shown);
        pane.floating = window;
        // Titled with the text as it stands now.
        updateTitle(widget);
        connect(window, &FloatingPaneWindow::titlePressed, this, [this, widget](QPoint globalPos, QPoint grabOffset) {
            if (Pane* p = find(widget))
                titlePressed(*p, globalPos, grabOffset);
        });
        connect(window, &FloatingPaneWindow::titleDragged, this, [this, widget](QPoint globalPos) {
            if (Pane* p = find(widget))
                titleDragged(*p, globalPos);
        });
        connect(window, &FloatingPaneWindow::titleReleased, this, [this, widget] {
            if (Pane* p = find(widget))
                p->titleDragged = false;
        });
        connect(window, &FloatingPaneWindow::closed, this, [this, widget] {
            if (Pane* p = find(widget))
                floatingWindowClosed(*p);
        });
        // Shown last, once placed and titled, and only if the pane itself is shown.
        window->setVisible(shown);
    } else {
        floatingPaneWindow(pane)->placePaneAt(globalPos);
    }
    --moving_;
    if (fresh)
        Q_EMIT floated(widget);
}

FloatingPaneWindow* DockSite::floatingPaneWindow(const Pane& pane) const
{
    return qobject_cast<FloatingPaneWindow*>(pane.floating.data());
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
    if (!pane)
        return false;
    const auto* bar = qobject_cast<const ControlBar*>(widget->parentWidget());
    // The grip case asks the bar the pane is in, if its parent is one.
    return pane->drag->isDragging() || pane->titleDragged || (bar && bar->isDragging(widget));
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
    if (!pane)
        return;
    if (pane->titleSource)
        pane->title = paneTitle(pane->titleSource());
    // The one place a floating window is titled.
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
    // Cleared and disconnected before the hide, so nothing the window sends while it goes reaches
    // the site.
    pane.floating = nullptr;
    window->disconnect(this);
    window->hide();
    // It may be in the middle of its own move event.
    window->deleteLater();
}

void DockSite::titlePressed(Pane& pane, QPoint globalPos, QPoint grabOffset)
{
    pane.titleDragged = true;
    pane.grabOffset = grabOffset;
    // Noted at the press, so a window pressed while over a bar does not dock on the first move; it
    // docks only when the mouse enters a bar other than the one last seen.
    pane.barUnderMouse = barAt(globalPos);
}

void DockSite::titleDragged(Pane& pane, QPoint globalPos)
{
    if (!pane.titleDragged || !pane.floating)
        return;
    ControlBar* bar = barAt(globalPos);
    if (!bar || bar == pane.barUnderMouse) {
        // Off every bar, or still over the one noted: the window follows the mouse, with the
        // pane's top-left kept at grabOffset from it.
        pane.barUnderMouse = bar;
        floatAt(pane.widget, globalPos - pane.grabOffset);
        return;
    }
    // In the row the mouse is in, as far along as the mouse holds the pane;
    // then the band follows the mouse on.
    pane.titleDragged = false;
    const QPoint local = bar->mapFromGlobal(globalPos);
    // Counts the rows the bar holds now, at least 1. A 56-high bar has (56 - 4) / 26 = 2 rows, and
    // a mouse at local y 40 falls in row (40 - 2) / 26 = 1, at top 28.
    const int rows = std::max(1, (bar->height() - 2 * ControlBar::kRowTop) / ControlBar::kRowHeight);
    const int row = std::clamp((local.y() - ControlBar::kRowTop) / ControlBar::kRowHeight, 0, rows - 1);
    dock(pane.widget, bar, QPoint(local.x() - pane.grabOffset.x(), ControlBar::kRowTop + row * ControlBar::kRowHeight));
    bar->continueDrag(pane.widget, globalPos);
}

void DockSite::floatingWindowClosed(Pane& pane)
{
    if (!pane.widget)
        return;
    ++moving_;
    // Raised so the filter does not act on this hide by hiding the closing window again.
    pane.widget->hide();
    --moving_;
}

void DockSite::drop(Pane& pane, QPoint globalPos, QPoint globalTopLeft)
{
    // The bar is chosen at the mouse, but the pane goes where the outline's top-left is.
    if (ControlBar* bar = barAt(globalPos))
        dock(pane.widget, bar, bar->mapFromGlobal(globalTopLeft));
    else
        floatAt(pane.widget, globalTopLeft);
}

bool DockSite::eventFilter(QObject* watched, QEvent* event)
{
    // Ignores the site's own changes, and mirrors only panes that are floating.
    if (moving_ || !watched->isWidgetType())
        return false;
    Pane* pane = find(static_cast<QWidget*>(watched));
    if (!pane || !pane->floating)
        return false;
    // Held so that any events this show or hide sets off are not acted on here.
    ++moving_;
    if (event->type() == QEvent::ShowToParent && !pane->floating->isVisible())
        pane->floating->show();
    else if (event->type() == QEvent::HideToParent && pane->floating->isVisible())
        pane->floating->hide();
    --moving_;
    return false;
}

} // namespace evantor
