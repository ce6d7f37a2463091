/*
 * Lists the drives in a combo box and, when the user picks a different one, moves the linked
 * folder list to that drive's entry folder, reporting a failure in the error box. setDrives()
 * rebuilds the entries without emitting signals and selects the drive holding the process's
 * current folder.
 */
#include "filebrowser/DriveComboBox.h"

#include "boxes/ErrorBox.h"
#include "filebrowser/DirectoryListBox.h"

#include <QDir>
#include <QSignalBlocker>

namespace evantor {

DriveComboBox::DriveComboBox(QWidget* parent) : DriveComboBox(drives::mounted(), parent) {}

DriveComboBox::DriveComboBox(const QList<Drive>& drives, QWidget* parent) : QComboBox(parent)
{
    setDrives(drives);
    // activated, not currentIndexChanged: only the user's choice enters a
    // drive, and choosing the failed one again must reach choose() too.
    connect(this, &QComboBox::activated, this, &DriveComboBox::choose);
}

void DriveComboBox::setDrives(const QList<Drive>& drives)
{
    drives_ = drives;
    const QSignalBlocker quiet(this);
    clear();
    for (const Drive& drive : drives_)
        addItem(drives::displayText(drive));
    chosen_ = drives::indexHolding(drives_, QDir::currentPath());
    setCurrentIndex(chosen_);
}

void DriveComboBox::setDirList(DirectoryListBox* list)
{
    dirList_ = list;
}

void DriveComboBox::choose(int index)
{
    if (index == chosen_ || index < 0 || index >= drives_.size())
        return;
    // Set before the move is tried, so a drive that cannot be entered still counts as chosen and
    // picking it again returns early.
    chosen_ = index;
    if (!dirList_)
        return;
    ErrorBox::guardOrQuiet(errorBox_, [&] { dirList_->setDirectory(drives::currentFolder(drives_[index])); });
}

} // namespace evantor
