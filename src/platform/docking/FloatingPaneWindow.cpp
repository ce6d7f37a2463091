#include "docking/FloatingPaneWindow.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace evantor {

FloatingPaneWindow::FloatingPaneWindow(QWidget* pane, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pane);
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
