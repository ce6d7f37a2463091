#pragma once

#include "docking/TabOrder.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace evantor {

class ControlBar;
class FloatingPaneWindow;
class PaneDrag;
enum class TearOff;

// The one owner of where a window's panes are. It knows the window's bars
// and keeps one record per pane: the widget, its home bar and position, its
// floating window and its title. Every dock and every float goes through it;
// the bars only lay out bands and report the user's tear-off gestures.
//
// A pane lives either as a band of one of the bars or in a floating tool
// window of its own, owned by the window. It leaves a bar by a tear-off
// gesture on its grip (a double click floats it where it lies, its window
// kept off the main window's title bar and on the screen), or, for an
// editable combo box, by dragging its line edit (see PaneDrag): the drag
// goes on until the release, which docks the pane into the bar under the
// mouse or floats it there. A floating window dragged by its title follows
// the mouse and docks the moment the mouse enters a bar, where the drag
// goes on as the band's.
//
// Positions: dock(pane, bar, pos) leaves pane->pos() == pos in bar
// coordinates (row-snapped, beside the bands already there);
// floatAt(pane, globalPos) puts the pane's top-left at globalPos, its
// floating window's title bar and frame round it.
//
// Visibility is the pane's own: docking and floating keep it. Closing the
// floating window hides the pane; showing a floating pane shows its window.
//
// A pane given another parent leaves the window's Tab order; the site puts
// it back in its place (setTabOrder) every time it docks one.
class DockSite : public QObject {
    Q_OBJECT

public:
    // Where a floating window's title comes from: the pane's text as it
    // stands when the window is made or updateTitle() is called, made a
    // title by paneTitle().
    using TitleSource = std::function<QString()>;

    explicit DockSite(QWidget* window);
    ~DockSite() override;

    // A bar panes may be docked into, dropped on and torn off from.
    void addBar(ControlBar* bar);
    // The visible bar of this site whose area holds globalPos.
    ControlBar* barAt(QPoint globalPos) const;

    // Takes pane into the site and docks it at its home, pos in home.
    void addPane(QWidget* pane, ControlBar* home, QPoint pos);
    bool hasPane(const QWidget* pane) const;

    // The window's Tab order, panes included, applied now and after every
    // dock.
    void setTabOrder(TabOrder order);

    void dock(QWidget* pane, ControlBar* bar, QPoint pos);
    void dockHome(QWidget* pane);
    void floatAt(QWidget* pane, QPoint globalPos);

    bool isFloating(const QWidget* pane) const;
    QWidget* floatingWindow(const QWidget* pane) const;
    // Whether the pane is being dragged: as an outline to drop, by its
    // floating window's title, or as a band by its grip.
    bool isDragging(const QWidget* pane) const;

    void setTitleSource(QWidget* pane, TitleSource source);
    // Takes the title afresh from its source.
    void updateTitle(QWidget* pane);
    QString title(const QWidget* pane) const;

Q_SIGNALS:
    void docked(QWidget* pane, ControlBar* bar);
    void floated(QWidget* pane);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pane {
        QPointer<QWidget> widget;
        ControlBar* home;
        QPoint homePos;
        // Held as a QWidget: the pane may outlive only the FloatingPaneWindow
        // part of a window being destroyed.
        QPointer<QWidget> floating;
        TitleSource titleSource;
        QString title;
        PaneDrag* drag = nullptr;
        // While the floating window is dragged by its title: where the mouse
        // holds the pane, and the bar the mouse was over at the last move, so
        // that the pane docks as the mouse enters one, not while it stays.
        bool titleDragged = false;
        QPoint grabOffset;
        QPointer<ControlBar> barUnderMouse;
    };

    Pane* find(const QWidget* pane) const;
    void tearOff(Pane& pane, ControlBar* bar, QPoint globalPos, QPoint grabOffset, TearOff gesture);
    void keepOffTheTitleBar(Pane& pane);
    void titlePressed(Pane& pane, QPoint globalPos, QPoint grabOffset);
    void titleDragged(Pane& pane, QPoint globalPos);
    void floatingWindowClosed(Pane& pane);
    void discardFloatingWindow(Pane& pane);
    void drop(Pane& pane, QPoint globalPos, QPoint globalTopLeft);
    FloatingPaneWindow* floatingPaneWindow(const Pane& pane) const;

    QPointer<QWidget> window_;
    QList<QPointer<ControlBar>> bars_;
    std::vector<std::unique_ptr<Pane>> panes_;
    TabOrder tabOrder_;
    // Reparenting hides and shows a pane, and floating moves its window;
    // those are not the user's doing.
    int moving_ = 0;
};

} // namespace evantor
