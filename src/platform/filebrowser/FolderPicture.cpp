/*
 * Draws a folder icon into any box: a back panel with a tab, then a front panel that stands
 * upright when closed or leans back to show the inside when open. Shapes are laid out on a 16-unit
 * grid, and the painter's state is restored afterwards.
 */
#include "filebrowser/FolderPicture.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>

namespace evantor {

void paintFolder(QPainter& painter, const QRectF& box, FolderShape shape)
{
    // Drawn on a 16-unit grid and scaled to the box.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // Scaling by width/16 and height/16 maps the grid onto the box; a 32×24 box makes each unit 2
    // pixels wide and 1.5 pixels tall.
    painter.scale(box.width() / 16.0, box.height() / 16.0);
    const QColor outline(0x80, 0x60, 0x10);
    QPen pen(outline, 1.0);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);

    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6.0, 3.5);
    back.lineTo(7.5, 5.0);
    back.lineTo(14.5, 5.0);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    painter.setBrush(QColor(0xe0, 0xb0, 0x30));
    painter.drawPath(back);

    QPainterPath front;
    if (shape == FolderShape::Open) {
        // The front leans back, showing the folder's inside.
        front.moveTo(1.5, 13.5);
        front.lineTo(4.0, 7.5);
        front.lineTo(15.5, 7.5);
        front.lineTo(13.0, 13.5);
    } else {
        front.moveTo(1.5, 13.5);
        front.lineTo(1.5, 6.5);
        front.lineTo(14.5, 6.5);
        front.lineTo(14.5, 13.5);
    }
    front.closeSubpath();
    // The front is filled after the back, so it covers the back's lower part.
    painter.setBrush(QColor(0xf8, 0xd8, 0x68));
    painter.drawPath(front);
    painter.restore();
}

} // namespace evantor
