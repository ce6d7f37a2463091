#include "filebrowser/FileListBox.h"

#include "boxes/ErrorBox.h"
#include "filebrowser/DriveList.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace evantor {

namespace {

constexpr int kRowHeight = 13;

// Delphi units keep their ".pas" in whatever case the tool that made them
// chose, and a Linux disk keeps that case.
bool isUnitName(const QString& name)
{
    static const QRegularExpression units = QRegularExpression::fromWildcard(u"*.pas", Qt::CaseInsensitive);
    return units.match(name).hasMatch();
}

QStringList unitsIn(const QString& folder)
{
    // isFile() follows a link and is false for folders, fifos, sockets,
    // devices and links to nowhere.
    return drives::visibleNames(folder, [](const QFileInfo& entry) {
        return entry.isFile() && isUnitName(entry.fileName());
    });
}

} // namespace

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The folder list moves it to its own folder at once.
    ErrorBox::quietly([this] { setDirectory(QDir::currentPath()); });
}

void FileListBox::setDirectory(const QString& path)
{
    const QString folder = drives::cleanAbsolute(path);
    if (folder == directory_)
        return;
    drives::requireReadable(folder);
    const QStringList names = unitsIn(folder);
    directory_ = folder;
    clear();
    const QFontMetrics metrics = fontMetrics();
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, this);
        item->setSizeHint(QSize(metrics.horizontalAdvance(name) + 8, kRowHeight));
    }
}

int FileListBox::selectedCount() const
{
    return int(selectionModel()->selectedRows().size());
}

bool FileListBox::isSelected(int row) const
{
    const QListWidgetItem* entry = item(row);
    return entry && entry->isSelected();
}

QString FileListBox::fullPath(int row) const
{
    const QListWidgetItem* entry = item(row);
    return entry ? pathInFolder(directory_, entry->text()) : QString();
}

void FileListBox::setCurrentRow(int row)
{
    selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::NoUpdate);
}

QString FileListBox::pathInFolder(const QString& folder, const QString& name)
{
    QString path = QDir::toNativeSeparators(folder);
    if (!path.endsWith(QDir::separator()))
        path += QDir::separator();
    return path + name;
}

} // namespace evantor
