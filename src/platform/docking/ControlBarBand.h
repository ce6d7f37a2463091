#pragma once

#include <QPoint>
#include <QWidget>

namespace evantor {

class ControlBar;

// The grip of one band: the strip left of its control by which the user
// moves the band, or tears it off (Ctrl held, dragged far out of the bar, or
// a double click).
class ControlBarBand : public QWidget {
    Q_OBJECT

public:
    ControlBarBand(ControlBar* bar, QWidget* control);

    QWidget* control() const { return control_; }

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
