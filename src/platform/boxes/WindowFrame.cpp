/*
 * Measures the frame as the gap, side by side, between a window's frame geometry and its inner
 * geometry.
 */
#include "boxes/WindowFrame.h"

#include <QRect>
#include <QWidget>

namespace evantor {

QMargins frameMarginsOf(const QWidget& window)
{
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

} // namespace evantor
