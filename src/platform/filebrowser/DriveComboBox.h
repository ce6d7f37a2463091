#pragma once

#include "filebrowser/DriveList.h"

#include <QComboBox>
#include <QList>
#include <QPointer>
#include <QString>

namespace evantor {

class DirectoryListBox;
class ErrorBox;

// The machine's drives, on the one that holds the process's current folder.
// Choosing another one moves the linked folder list, and with it the file
// list, to that drive's current folder. A drive that cannot be entered is
// reported in the error box; the lists keep what they showed while the box
// shows the drive chosen, and choosing that one again does nothing until
// another has been chosen.
class DriveComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit DriveComboBox(QWidget* parent = nullptr);
    // For tests: any folders can stand in for drives.
    DriveComboBox(const QList<Drive>& drives, QWidget* parent = nullptr);

    // Replaces the entries and goes back to the drive holding the current
    // folder, without moving the folder list.
    void setDrives(const QList<Drive>& drives);
    const QList<Drive>& drives() const { return drives_; }

    void setDirList(DirectoryListBox* list);
    // Where a drive that cannot be entered is reported.
    void setErrorBox(const ErrorBox* box) { errorBox_ = box; }

private:
    void choose(int index);

    QList<Drive> drives_;
    QPointer<DirectoryListBox> dirList_;
    const ErrorBox* errorBox_ = nullptr;
    // The last drive chosen, entered or not: choosing it again is no change.
    int chosen_ = -1;
};

} // namespace evantor
