#include "filebrowser/DriveComboBox.h"

#include "filebrowser/DirectoryListBox.h"

#include <QDir>
#include <QSignalBlocker>

namespace evantor {

DriveComboBox::DriveComboBox(QWidget* parent) : DriveComboBox(volumes::mounted(), parent) {}

DriveComboBox::DriveComboBox(const QList<Volume>& volumes, QWidget* parent) : QComboBox(parent)
{
    setVolumes(volumes);
    // activated, not currentIndexChanged: only the user's choice enters a
    // drive, and choosing the failed one again must reach choose() too.
    connect(this, &QComboBox::activated, this, &DriveComboBox::choose);
}

void DriveComboBox::setVolumes(const QList<Volume>& volumes)
{
    volumes_ = volumes;
    const QSignalBlocker quiet(this);
    clear();
    for (const Volume& volume : volumes_)
        addItem(volumes::displayText(volume));
    chosen_ = volumes::indexHolding(volumes_, QDir::currentPath());
    setCurrentIndex(chosen_);
}

void DriveComboBox::setDirList(DirectoryListBox* list)
{
    dirList_ = list;
}

DirectoryListBox* DriveComboBox::dirList() const
{
    return dirList_;
}

void DriveComboBox::choose(int index)
{
    if (index == chosen_ || index < 0 || index >= volumes_.size())
        return;
    chosen_ = index;
    if (!dirList_)
        return;
    const QString message = dirList_->changeDirectory(volumes::currentFolder(volumes_[index]));
    if (!message.isEmpty())
        Q_EMIT failure(message);
}

} // namespace evantor
