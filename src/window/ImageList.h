#pragma once

#include <QIcon>
#include <QList>

namespace evantor {

// The window's six pictures, drawn as scalable images so that they stay
// crisp at any scaling. Indexes are the commands' image numbers.
class ImageList {
public:
    enum Index { ExitImage = 0, OpenImage = 1, SaveImage = 2, AddImage = 3, FileImage = 4, FloatingImage = 5 };

    ImageList();

    // The picture at index; an empty icon for "none" (-1).
    QIcon icon(int index) const;

private:
    QList<QIcon> icons_;
};

} // namespace evantor
