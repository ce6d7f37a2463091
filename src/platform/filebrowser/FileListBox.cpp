#include "filebrowser/FileListBox.h"

#include "boxes/ErrorBox.h"
#include "filebrowser/DriveList.h"

#include "files/FileNameEncoding.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFont>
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
    return drives::visibleNames(folder,
                                [](const QFileInfo& entry) { return entry.isFile() && isUnitName(entry.fileName()); });
}

// The units whose names Qt cannot read, which its listings leave out. Only
// POSIX names can be such, and there a dot in front hides a name.
std::vector<file_name_encoding::UnreadableEntry> unreadableUnitsIn(const QString& folder)
{
    std::vector<file_name_encoding::UnreadableEntry> units;
    for (file_name_encoding::UnreadableEntry& entry : file_name_encoding::unreadableEntries(folder)) {
        if (entry.isFile && isUnitName(entry.decoded) && !entry.decoded.startsWith(u'.'))
            units.push_back(std::move(entry));
    }
    std::sort(units.begin(), units.end(), [](const auto& a, const auto& b) {
        return QString::compare(file_name_encoding::shown(a.name), file_name_encoding::shown(b.name),
                                Qt::CaseInsensitive)
               < 0;
    });
    return units;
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
    const std::vector<file_name_encoding::UnreadableEntry> unreadable = unreadableUnitsIn(folder);
    directory_ = folder;
    clear();
    for (const QString& name : names)
        addRow(name, name, RowLook::Plain);
    // Shown with their bytes, after the others and in italics: neither text
    // nor look is that of the file Qt would make of the name, and Add
    // refuses them.
    for (const file_name_encoding::UnreadableEntry& unit : unreadable)
        addRow(file_name_encoding::shown(unit.name), unit.name, RowLook::Italic);
}

void FileListBox::addRow(const QString& text, const QString& name, RowLook look)
{
    auto* item = new QListWidgetItem(text, this);
    item->setData(NameRole, name);
    QFont measured = font();
    if (look == RowLook::Italic) {
        // Italics alone: family and size stay the list's, whatever it gets later.
        QFont italic;
        italic.setItalic(true);
        item->setFont(italic);
        measured.setItalic(true);
    }
    item->setSizeHint(QSize(QFontMetrics(measured).horizontalAdvance(text) + 8, kRowHeight));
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
    return entry ? pathInFolder(directory_, entry->data(NameRole).toString()) : QString();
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
