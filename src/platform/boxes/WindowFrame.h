#pragma once

#include <QMargins>

class QWidget;

namespace evantor {

// How far the frame the window manager put round window reaches beyond its
// inside on each side; nothing before the window is framed.
QMargins frameMarginsOf(const QWidget& window);

} // namespace evantor
