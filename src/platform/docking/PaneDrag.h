#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <memory>

class QRubberBand;
class QWidget;

namespace evantor {

// Drags a pane by a handle of its own (the line edit of an editable combo
// box, which has no room for a grip): a left press on the handle followed by
// a move of kDragDistance pixels starts the drag, an outline of the pane
// follows the mouse, and the release reports where the pane would go. What
// becomes of it is the receiver's business.
class PaneDrag : public QObject {
    Q_OBJECT

public:
    static constexpr int kDragDistance = 5;

    PaneDrag(QWidget* pane, QWidget* handle, QObject* parent);
    ~PaneDrag() override;

    bool isDragging() const { return dragging_; }

Q_SIGNALS:
    // The mouse was released at globalPos; the pane's top-left would be at
    // globalTopLeft, where the outline was.
    void dropped(QPoint globalPos, QPoint globalTopLeft);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> pane_;
    QPointer<QWidget> handle_;
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressGlobal_;
    QPoint grabOffset_;
    std::unique_ptr<QRubberBand> outline_;
};

} // namespace evantor
