#include "filebrowser/DirectoryListBox.h"

#include "boxes/ErrorBox.h"
#include "filebrowser/DriveList.h"
#include "filebrowser/FileListBox.h"
#include "filebrowser/FolderPicture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QStringList>

#include <algorithm>

namespace evantor {

namespace {

constexpr int kRowHeight = 16;
constexpr int kIconSize = 16;
constexpr int kIndent = 10;

// The root, every folder below it on the way, and folder itself, in clean
// form.
QStringList pathsDownTo(const QString& folder)
{
    const QString root = drives::rootOf(folder);
    QStringList paths{root};
    QString path = root;
    for (const QString& name : folder.mid(root.size()).split(u'/', Qt::SkipEmptyParts)) {
        if (!path.endsWith(u'/'))
            path += u'/';
        path += name;
        paths.append(path);
    }
    return paths;
}

QStringList subfoldersOf(const QString& folder)
{
    return drives::visibleNames(folder, [](const QFileInfo& entry) { return entry.isDir(); });
}

// A QListWidget has no indentation of its own; a pixmap with room on its left
// gives every level its step, and the delegate takes a pixmap's own size.
QPixmap indentedIcon(FolderShape shape, int level, qreal ratio)
{
    const int width = level * kIndent + kIconSize;
    QPixmap pixmap(QSize(width, kIconSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintFolder(painter, QRectF(level * kIndent, 0, kIconSize, kIconSize), shape);
    return pixmap;
}

} // namespace

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Opening is ours alone: some styles would open on a single click.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // An unreadable current folder leaves the list empty; there is nobody to
    // tell yet, and the window opens its own folder again.
    ErrorBox::quietly([this] { setDirectory(QDir::currentPath()); });
}

void DirectoryListBox::setFileList(FileListBox* list)
{
    fileList_ = list;
    if (list && !directory_.isEmpty())
        list->setDirectory(directory_);
}

void DirectoryListBox::setDirectory(const QString& path)
{
    const QString folder = drives::cleanAbsolute(path);
    if (folder == directory_)
        return;
    drives::requireReadable(folder);
    rebuild(folder, subfoldersOf(folder));
    directory_ = folder;
    Q_EMIT directoryChanged(folder);
    drives::rememberFolder(folder);
    if (fileList_)
        fileList_->setDirectory(folder);
}

void DirectoryListBox::rebuild(const QString& folder, const QStringList& subfolders)
{
    const qreal ratio = devicePixelRatioF();
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics plainMetrics(font());
    const QFontMetrics boldMetrics(bold);

    const auto add = [&](const QString& path, const QString& text, int level, FolderShape shape) {
        auto* entry = new QListWidgetItem(text, this);
        entry->setData(PathRole, path);
        entry->setData(Qt::DecorationRole, indentedIcon(shape, level, ratio));
        entry->setSizeHint(QSize(level * kIndent + kIconSize + plainMetrics.horizontalAdvance(text) + 12, kRowHeight));
        return entry;
    };

    clear();
    const QStringList way = pathsDownTo(folder);
    for (int level = 0; level < way.size(); ++level) {
        const QString& path = way[level];
        const QString text = level == 0 ? QDir::toNativeSeparators(path) : path.section(u'/', -1);
        add(path, text, level, FolderShape::Open);
    }
    QListWidgetItem* current = item(count() - 1);
    current->setFont(bold);
    current->setSizeHint(
        current->sizeHint()
        + QSize(boldMetrics.horizontalAdvance(current->text()) - plainMetrics.horizontalAdvance(current->text()), 0));
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    for (const QString& name : subfolders)
        add(base + name, name, int(way.size()), FolderShape::Closed);

    setCurrentItem(current);
    showTheWayDown();
}

// As much of the way down to the current folder as fits, the current folder
// always. A list is read before the window gives it its size, and only an
// early scroll for a small list would otherwise hide the root for good.
void DirectoryListBox::showTheWayDown()
{
    if (QListWidgetItem* current = currentItem()) {
        scrollToTop();
        scrollToItem(current);
    }
}

void DirectoryListBox::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    showTheWayDown();
}

void DirectoryListBox::openEntry(const QListWidgetItem* entry)
{
    if (entry)
        ErrorBox::guardOrQuiet(errorBox_, [&] { setDirectory(entry->data(PathRole).toString()); });
}

void DirectoryListBox::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        openEntry(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void DirectoryListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        openEntry(itemAt(event->position().toPoint()));
}

} // namespace evantor
