#pragma once

#include <QPoint>
#include <QWidget>

namespace evantor {

class ControlBar;

// The grip of one band: the strip left of its control by which the user
// moves the band within its bar. Holding Ctrl while dragging, dragging far
// out of the bar or a double click asks for the band to be torn off; the bar
// reports that, and the drag goes on as a move while the band stays.
class BandGrip : public QWidget {
    Q_OBJECT

public:
    BandGrip(ControlBar* bar, QWidget* control);

Q_SIGNALS:
    void tearOffRequested(QPoint globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool farOutOfBar(QPoint globalPos) const;

    ControlBar* bar_;
    QWidget* control_;
    bool dragging_ = false;
    QPoint pressGlobal_;
    QPoint startPos_;
};

} // namespace evantor
