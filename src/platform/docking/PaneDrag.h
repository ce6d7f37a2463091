#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <memory>

class QRubberBand;
class QWidget;

namespace evantor {

// The docking drag of one pane: an outline of the pane follows the mouse
// until the left button is released, which reports where the pane would go.
// What becomes of it is the receiver's business.
//
// It starts in one of two ways: from a handle of the pane's own (the line
// edit of an editable combo box, which has no room for a grip), by a left
// press on it followed by a move of kDragDistance pixels, or from a gesture
// that began elsewhere (a band torn off its bar), by start(). Once it runs it
// follows the mouse wherever the events of the held button go, and keeps the
// moves from the widgets they were meant for.
class PaneDrag : public QObject {
    Q_OBJECT

public:
    static constexpr int kDragDistance = 5;

    // handle may be null: such a pane's drag begins only by start().
    PaneDrag(QWidget* pane, QWidget* handle, QObject* parent);
    ~PaneDrag() override;

    // Begins the drag now, the mouse at globalPos holding the pane at
    // grabOffset from its top-left.
    void start(QPoint globalPos, QPoint grabOffset);
    bool isDragging() const { return dragging_; }

Q_SIGNALS:
    // The mouse was released at globalPos; the pane's top-left would be at
    // globalTopLeft, where the outline was.
    void dropped(QPoint globalPos, QPoint globalTopLeft);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleEvent(QEvent* event);
    bool dragEvent(QEvent* event);
    void showOutlineAt(QPoint globalPos);
    void stop();

    QPointer<QWidget> pane_;
    QPointer<QWidget> handle_;
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressGlobal_;
    QPoint pressInPane_;
    QPoint grabOffset_;
    std::unique_ptr<QRubberBand> outline_;
};

} // namespace evantor
