#pragma once

#include <QPoint>
#include <QWidget>

namespace evantor {

class ControlBar;
enum class TearOff;

// The grip of one band: the strip left of its control by which the user
// moves the band within its bar. Holding Ctrl while dragging, dragging far
// out of the bar or a double click asks for the band to be torn off; the bar
// reports that, and unless whoever answers takes the drag over (endDrag),
// it goes on as a move while the band stays.
class BandGrip : public QWidget {
    Q_OBJECT

public:
    BandGrip(ControlBar* bar, QWidget* control);

    // Goes on with a drag that began elsewhere, with the mouse at globalPos
    // and its button held: the grip takes the mouse until the release.
    void continueDrag(QPoint globalPos);
    // The drag is someone else's from here; the grip only sees its release.
    void endDrag();
    bool isDragging() const { return dragging_; }

Q_SIGNALS:
    // grabOffset: where the mouse holds the control, from its top-left, as
    // it did when the drag began.
    void tearOffRequested(QPoint globalPos, QPoint grabOffset, TearOff gesture);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool farOutOfBar(QPoint globalPos) const;
    void letGoOfTheMouse();

    ControlBar* bar_;
    QWidget* control_;
    bool dragging_ = false;
    bool grabbing_ = false;
    // Where the mouse holds the control, from its top-left.
    QPoint grabOffset_;
};

} // namespace evantor
