#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QToolButton;

namespace evantor {

// The small sizable tool window that holds one floating pane, filled by it.
// It stays on top of the main window it belongs to.
//
// It draws its own title bar, frame and close box: a title bar drawn by the
// window manager is dragged by the window manager, which tells the program
// where the window went only when it likes (some only at the end), while a
// pane dragged by its title must dock as soon as the mouse enters a bar. The
// title bar here reports the drag with the mouse's own positions; whoever
// owns the pane moves the window. The frame resizes the window.
class FloatingPaneWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFrameWidth = 3;

    FloatingPaneWindow(QWidget* pane, QWidget* mainWindow);

    // Where the pane lies in the window: the title bar above it, the frame
    // round both.
    QMargins paneMargins() const;
    // Puts the window where its pane's top-left is at globalPos.
    void placePaneAt(QPoint globalPos);
    // The title bar, in window coordinates.
    QRect titleBarRect() const;
    QToolButton* closeButton() const { return closeButton_; }

Q_SIGNALS:
    // The left button went down on the title bar, the mouse at globalPos
    // holding the pane at grabOffset from its top-left; it moved there with
    // the button held; it was released there.
    void titlePressed(QPoint globalPos, QPoint grabOffset);
    void titleDragged(QPoint globalPos);
    void titleReleased(QPoint globalPos);
    void closed();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Grip { None, Title, Frame };

    void keepEmptyTitleBlank();
    int titleBarHeight() const;
    Qt::Edges edgesAt(QPoint pos) const;
    void resizeTo(QPoint globalPos);

    QToolButton* closeButton_;
    Grip grip_ = Grip::None;
    Qt::Edges edges_;
    QPoint pressGlobal_;
    QRect pressGeometry_;
    // Where the window was put, and whether the window manager has yet to
    // report it since it was shown.
    QPoint placed_;
    bool checkFirstReport_ = false;
};

} // namespace evantor
