#include "boxes/CentredMessageBox.h"

#include "boxes/WindowFrame.h"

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
    // move() places a window by its frame as far as the platform knows the
    // frame. An X window manager draws it only once the box is mapped, and
    // until then it is guessed from the window the box belongs to: the same
    // title bar and sides, and as a box cannot be resized, no grip at the
    // bottom, which is then as wide as a side. Moving the box again once it
    // is framed would make it jump, and the frame reads wrong meanwhile.
    const QMargins known = frameMarginsOf(*this);
    QMargins frame = known;
    if (const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        known.isNull() && owner && owner->isVisible()) {
        const QMargins ownerFrame = frameMarginsOf(*owner);
        frame = QMargins(ownerFrame.left(), ownerFrame.top(), ownerFrame.right(), ownerFrame.left());
    }
    const QRect area = screen->availableGeometry();
    const QSize outer = size().grownBy(frame);
    const QPoint client(area.x() + (area.width() - outer.width()) / 2 + frame.left(),
                        area.y() + (area.height() - outer.height()) / 2 + frame.top());
    move(client - QPoint(known.left(), known.top()));
}

} // namespace evantor
