#pragma once

class QPainter;
class QRectF;

namespace evantor {

enum class FolderShape { Open, Closed };

// The folder list's pictures, drawn rather than loaded: the style's own come
// from image files, and reading the first one makes Qt load every image
// format plugin (and libjpeg) while the window starts. Drawn, they are also
// sharp at every scale.
void paintFolder(QPainter& painter, const QRectF& box, FolderShape shape);

} // namespace evantor
