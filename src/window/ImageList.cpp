#include "ImageList.h"

#ifdef EVANTOR_BITMAP_IMAGES
#include <QDir>
#include <QFileInfo>
#endif

// Resources of a static library must be registered by hand.
static void registerImages()
{
    Q_INIT_RESOURCE(images);
}

namespace evantor {

namespace {

#ifdef EVANTOR_BITMAP_IMAGES
// Without QtSvg the build renders each picture at every size the scaling
// asks for, into a folder of its own: the icon picks the size that fits.
QIcon picture(QLatin1String name)
{
    QIcon icon;
    const QDir sizes(QStringLiteral(":/evantor/images/%1").arg(name));
    for (const QFileInfo& bitmap : sizes.entryInfoList(QDir::Files))
        icon.addFile(bitmap.filePath());
    return icon;
}
#else
QIcon picture(QLatin1String name)
{
    return QIcon(QStringLiteral(":/evantor/images/%1.svg").arg(name));
}
#endif

} // namespace

ImageList::ImageList()
{
    registerImages();
    for (const char* name : {"exit", "open", "save", "add", "file", "floating"})
        icons_.append(picture(QLatin1String(name)));
}

QIcon ImageList::icon(int index) const
{
    return index >= 0 && index < icons_.size() ? icons_[index] : QIcon();
}

} // namespace evantor
