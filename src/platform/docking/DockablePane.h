#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <memory>

class QRubberBand;
class QWidget;

namespace evantor {

class ControlBar;
class FloatingPaneWindow;

// Lets a control live either as a band of a ControlBar or in a floating
// tool window of its own, and moves it between the two.
//
// The object is a child of the pane widget, so it lives as long as the pane;
// DockablePane::of() finds it. For an editable QComboBox, a left press in its
// line edit followed by a move of kDragDistance pixels starts a docking drag:
// an outline follows the mouse, and the release docks the pane into the bar
// under the mouse or floats it there.
//
// Positions: dockInto(bar, pos) leaves pane->pos() == pos in bar coordinates
// (row-snapped); floatAt(globalPos) puts the floating window's client area,
// and so the pane, with its top-left at globalPos. A floating window docks
// when the top-left corner of its frame (move()'s point) enters a bar, and
// the pane lands at that corner.
//
// Visibility is the pane's own: docking and floating keep it. Closing the
// floating window hides the pane; showing a floating pane shows its window.
class DockablePane : public QObject {
    Q_OBJECT

public:
    static constexpr int kDragDistance = 5;

    DockablePane(QWidget* pane, QWidget* mainWindow);
    ~DockablePane() override;

    static DockablePane* of(const QWidget* pane);

    QWidget* pane() const { return pane_; }
    bool isFloating() const { return floating_ != nullptr; }
    QWidget* floatingWindow() const;
    bool isDragging() const { return dragging_; }

    void dockInto(ControlBar* bar, QPoint pos);
    void floatAt(QPoint globalPos);

    QString title() const { return title_; }
    void setTitle(const QString& title);

Q_SIGNALS:
    void docked(ControlBar* bar);
    void floated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool filterPaneEvent(QEvent* event);
    bool filterHandleEvent(QEvent* event);
    void floatingWindowMoved();
    void floatingWindowClosed();
    void discardFloatingWindow();
    void drop(QPoint globalPos);
    QPoint windowAnchor() const;

    QWidget* pane_;
    QPointer<QWidget> mainWindow_;
    // Held as a QWidget: the pane may outlive only the FloatingPaneWindow part
    // of a window being destroyed.
    QPointer<QWidget> floating_;
    QString title_;
    // Reparenting hides and shows the pane; those are not the user's doing.
    int moving_ = 0;
    // A floating window docks when it enters a bar, not while it stays in
    // the one it was torn off over.
    bool anchorInBar_ = false;

    QPointer<QWidget> dragHandle_;
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressGlobal_;
    QPoint grabOffset_;
    std::unique_ptr<QRubberBand> outline_;
};

} // namespace evantor
