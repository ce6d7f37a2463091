#include "ImageList.h"

// Resources of a static library must be registered by hand.
static void registerImages()
{
    Q_INIT_RESOURCE(images);
}

namespace evantor {

ImageList::ImageList()
{
    registerImages();
    for (const char* name : {"exit", "open", "save", "add", "file", "floating"})
        icons_.append(QIcon(QStringLiteral(":/evantor/images/%1.svg").arg(QLatin1String(name))));
}

QIcon ImageList::icon(int index) const
{
    return index >= 0 && index < icons_.size() ? icons_[index] : QIcon();
}

} // namespace evantor
