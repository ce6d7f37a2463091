#pragma once

#include "filebrowser/VolumeList.h"

#include <QComboBox>
#include <QList>
#include <QPointer>
#include <QString>

namespace evantor {

class DirectoryListBox;

// The machine's volumes, on the one that holds the process's current folder.
// Choosing another one moves the linked folder list, and with it the file
// list, to that volume's current folder. A volume that cannot be entered is
// reported through failure(); the lists keep what they showed while the box
// shows the volume chosen, and choosing that one again does nothing until
// another has been chosen.
class DriveComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit DriveComboBox(QWidget* parent = nullptr);
    // For tests: any folders can stand in for volumes.
    DriveComboBox(const QList<Volume>& volumes, QWidget* parent = nullptr);

    // Replaces the entries and goes back to the volume holding the current
    // folder, without moving the folder list.
    void setVolumes(const QList<Volume>& volumes);
    const QList<Volume>& volumes() const { return volumes_; }

    void setDirList(DirectoryListBox* list);
    DirectoryListBox* dirList() const;

Q_SIGNALS:
    void failure(const QString& message);

private:
    void choose(int index);

    QList<Volume> volumes_;
    QPointer<DirectoryListBox> dirList_;
    // The last volume chosen, entered or not: choosing it again is no change.
    int chosen_ = -1;
};

} // namespace evantor
