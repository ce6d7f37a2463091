#pragma once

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

// The one owner of where a window's panes are. It knows the window's bars
// and keeps one record per pane: the widget, its home bar and position, its
// floating window and its title. Every dock and every float goes through it;
// the bars only lay out bands and report the user's tear-off gestures.
//
// A pane lives either as a band of one of the bars or in a floating tool
// window of its own, owned by the window. It leaves a bar by a tear-off
// gesture on its grip, or, for an editable combo box, by dragging its line
// edit (see PaneDrag): the release docks it into the bar under the mouse or
// floats it there. A floating window docks when the top-left corner of its
// frame (move()'s point) enters a bar, and the pane lands at that corner.
//
// Positions: dock(pane, bar, pos) leaves pane->pos() == pos in bar
// coordinates (row-snapped); floatAt(pane, globalPos) puts the floating
// window's client area, and so the pane, with its top-left at globalPos.
//
// Visibility is the pane's own: docking and floating keep it. Closing the
// floating window hides the pane; showing a floating pane shows its window.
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

    void dock(QWidget* pane, ControlBar* bar, QPoint pos);
    void dockHome(QWidget* pane);
    void floatAt(QWidget* pane, QPoint globalPos);

    bool isFloating(const QWidget* pane) const;
    QWidget* floatingWindow(const QWidget* pane) const;
    // Whether the pane is being dragged by its own handle.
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
        // A floating window docks when it enters a bar, not while it stays
        // in the one it was torn off over.
        bool anchorInBar = false;
    };

    Pane* find(const QWidget* pane) const;
    void floatingWindowMoved(Pane& pane);
    void floatingWindowClosed(Pane& pane);
    void discardFloatingWindow(Pane& pane);
    void drop(Pane& pane, QPoint globalPos, QPoint globalTopLeft);
    static QPoint windowAnchor(const Pane& pane);

    QPointer<QWidget> window_;
    QList<QPointer<ControlBar>> bars_;
    std::vector<std::unique_ptr<Pane>> panes_;
    // Reparenting hides and shows a pane, and floating moves its window;
    // those are not the user's doing.
    int moving_ = 0;
};

} // namespace evantor
