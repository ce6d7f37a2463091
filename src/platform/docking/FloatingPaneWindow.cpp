#include "docking/FloatingPaneWindow.h"

#include <QCloseEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace evantor {

FloatingPaneWindow::FloatingPaneWindow(QWidget* pane, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pane);
}

void FloatingPaneWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange)
        keepEmptyTitleBlank();
}

void FloatingPaneWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    keepEmptyTitleBlank();
}

// An empty title reaches the title bar as the program's name: the platform
// fills it in. A pane with no text has a blank title bar instead.
void FloatingPaneWindow::keepEmptyTitleBlank()
{
    if (windowTitle().isEmpty() && windowHandle())
        windowHandle()->setTitle(QStringLiteral(" "));
}

void FloatingPaneWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    Q_EMIT moved();
}

void FloatingPaneWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT closed();
}

} // namespace evantor
