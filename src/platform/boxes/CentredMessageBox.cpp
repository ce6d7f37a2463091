#include "boxes/CentredMessageBox.h"

#include <QGuiApplication>
#include <QScreen>

namespace evantor {

CentredMessageBox::CentredMessageBox(Icon icon, const QString& title, const QString& text, QWidget* parent)
    : QMessageBox(icon, title, text, QMessageBox::NoButton, parent)
{
    setWindowModality(Qt::ApplicationModal);
}

void CentredMessageBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The box's own frame is not known before it is mapped; the window it
    // belongs to has the same decoration.
    QSize frame = size();
    if (const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr; owner && owner->isVisible())
        frame += owner->frameGeometry().size() - owner->size();
    const QRect area = screen->availableGeometry();
    move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}

} // namespace evantor
