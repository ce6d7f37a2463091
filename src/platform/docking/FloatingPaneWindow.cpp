#include "docking/FloatingPaneWindow.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace evantor {

namespace {

// The frame's corners take a resize from this far along either side.
constexpr int kCornerLength = 12;

Qt::CursorShape cursorFor(Qt::Edges edges)
{
    if (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
        return Qt::SizeFDiagCursor;
    if (edges == (Qt::TopEdge | Qt::RightEdge) || edges == (Qt::BottomEdge | Qt::LeftEdge))
        return Qt::SizeBDiagCursor;
    if (edges & (Qt::LeftEdge | Qt::RightEdge))
        return Qt::SizeHorCursor;
    if (edges & (Qt::TopEdge | Qt::BottomEdge))
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

} // namespace

FloatingPaneWindow::FloatingPaneWindow(QWidget* pane, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint), closeButton_(new QToolButton(this))
{
    setMouseTracking(true);
    closeButton_->setAutoRaise(true);
    closeButton_->setFocusPolicy(Qt::NoFocus);
    closeButton_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
    closeButton_->setAccessibleName(QStringLiteral("Close"));
    connect(closeButton_, &QToolButton::clicked, this, &QWidget::close);

    const QMargins margins = paneMargins();
    setContentsMargins(margins);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pane);
}

int FloatingPaneWindow::titleBarHeight() const
{
    return std::max(fontMetrics().height() + 6, 18);
}

QMargins FloatingPaneWindow::paneMargins() const
{
    return {kFrameWidth, kFrameWidth + titleBarHeight(), kFrameWidth, kFrameWidth};
}

QRect FloatingPaneWindow::titleBarRect() const
{
    return {kFrameWidth, kFrameWidth, width() - 2 * kFrameWidth, titleBarHeight()};
}

void FloatingPaneWindow::placePaneAt(QPoint globalPos)
{
    const QMargins margins = paneMargins();
    placed_ = globalPos - QPoint(margins.left(), margins.top());
    move(placed_);
}

// As it maps a window without a frame of its own, a window manager may
// report it at the corner of the frame it puts round it, before it moves that
// frame into place, and say nothing once it has (openbox). The program would
// then map every point of the window wrongly, the pane's drop-down list
// included. Asked for the place once more, the manager says where the window
// is. Only the first report after showing is in doubt.
void FloatingPaneWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (event->spontaneous() && std::exchange(checkFirstReport_, false) && pos() != placed_)
        move(placed_);
}

void FloatingPaneWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::WindowTitleChange:
        keepEmptyTitleBlank();
        update();
        break;
    case QEvent::ActivationChange:
        update();
        break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
        setContentsMargins(paneMargins());
        break;
    default:
        break;
    }
}

void FloatingPaneWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    checkFirstReport_ = true;
    keepEmptyTitleBlank();
}

// An empty title reaches the task bar and the screen reader as the
// program's name: the platform fills it in. A pane with no text has a blank
// title instead.
void FloatingPaneWindow::keepEmptyTitleBlank()
{
    if (windowTitle().isEmpty() && windowHandle())
        windowHandle()->setTitle(QStringLiteral(" "));
}

void FloatingPaneWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect title = titleBarRect();
    const int side = title.height() - 4;
    closeButton_->setGeometry(title.right() - 1 - side, title.top() + 2, side, side);
}

void FloatingPaneWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = kFrameWidth;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Raised;
    painter.fillRect(rect(), palette().color(QPalette::Window));
    style()->drawPrimitive(QStyle::PE_FrameWindow, &frame, &painter, this);

    const bool active = isActiveWindow();
    const QRect title = titleBarRect();
    painter.fillRect(title, palette().color(active ? QPalette::Highlight : QPalette::Mid));
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(palette().color(active ? QPalette::HighlightedText : QPalette::Window));
    const QRect text = title.adjusted(4, 0, -(closeButton_->width() + 4), 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(bold).elidedText(windowTitle(), Qt::ElideRight, text.width()));
}

Qt::Edges FloatingPaneWindow::edgesAt(QPoint pos) const
{
    if (rect().adjusted(kFrameWidth, kFrameWidth, -kFrameWidth, -kFrameWidth).contains(pos))
        return {};
    Qt::Edges edges;
    if (pos.x() < kCornerLength)
        edges |= Qt::LeftEdge;
    else if (pos.x() >= width() - kCornerLength)
        edges |= Qt::RightEdge;
    if (pos.y() < kCornerLength)
        edges |= Qt::TopEdge;
    else if (pos.y() >= height() - kCornerLength)
        edges |= Qt::BottomEdge;
    return edges;
}

void FloatingPaneWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    pressGlobal_ = event->globalPosition().toPoint();
    // Where the window is, by the mouse: the same event says where it is on
    // the screen and in the window, whatever was last reported of the window.
    pressGeometry_ = QRect(pressGlobal_ - pos, size());
    edges_ = edgesAt(pos);
    if (edges_) {
        grip_ = Grip::Frame;
    } else if (titleBarRect().contains(pos)) {
        grip_ = Grip::Title;
        const QMargins margins = paneMargins();
        Q_EMIT titlePressed(pressGlobal_, pos - QPoint(margins.left(), margins.top()));
    }
    event->accept();
}

void FloatingPaneWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    switch (grip_) {
    case Grip::None:
        setCursor(cursorFor(edgesAt(event->position().toPoint())));
        break;
    case Grip::Title:
        Q_EMIT titleDragged(global);
        break;
    case Grip::Frame:
        resizeTo(global);
        break;
    }
}

void FloatingPaneWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    placed_ = pos();
    if (std::exchange(grip_, Grip::None) == Grip::Title)
        Q_EMIT titleReleased(event->globalPosition().toPoint());
}

void FloatingPaneWindow::resizeTo(QPoint globalPos)
{
    const QPoint d = globalPos - pressGlobal_;
    const QSize least = minimumSizeHint()
                            .expandedTo(minimumSize())
                            .expandedTo(QSize(3 * kCornerLength, titleBarHeight() + 2 * kFrameWidth));
    const QSize most = maximumSize();
    // The side held stays where it is; the one dragged goes as far as the
    // window may grow or shrink.
    const auto span = [](int length, int change, int low, int high) { return std::clamp(length + change, low, high); };
    QRect r = pressGeometry_;
    if (edges_ & Qt::LeftEdge)
        r.setLeft(pressGeometry_.right() + 1 - span(r.width(), -d.x(), least.width(), most.width()));
    if (edges_ & Qt::RightEdge)
        r.setWidth(span(r.width(), d.x(), least.width(), most.width()));
    if (edges_ & Qt::TopEdge)
        r.setTop(pressGeometry_.bottom() + 1 - span(r.height(), -d.y(), least.height(), most.height()));
    if (edges_ & Qt::BottomEdge)
        r.setHeight(span(r.height(), d.y(), least.height(), most.height()));
    placed_ = r.topLeft();
    setGeometry(r);
}

void FloatingPaneWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT closed();
}

} // namespace evantor
