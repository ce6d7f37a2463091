#pragma once

#include <functional>

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QString>

namespace evantor {

// One entry of the drive box: where the drive starts, in the clean form with
// forward slashes ("/", "/media/usb", "C:/"), and its name, empty if it has
// none.
struct Drive {
    QString root;
    QString label;

    friend bool operator==(const Drive&, const Drive&) = default;
};

// A mounted file system as the system reports it.
struct Mount {
    QString root;
    QByteArray type;
    QString label;
    bool ready = true;
};

// What the file browser asks of the file system, kept apart from the widgets.
// What every system shares is in DriveList.cpp; what each answers its own
// way, in DriveListPosix.cpp and DriveListWindows.cpp.
namespace drives {

// How paths compare on this system: by letter case on POSIX, without on
// Windows.
Qt::CaseSensitivity pathCase();

// The root of the file system that holds folder, as the folder list shows
// it: "C:/" or "//server/share" on Windows, "/" elsewhere. Clean form.
QString rootOf(const QString& folder);

// The drives a user can open: on Windows the removable, fixed, network,
// CD-ROM and RAM drives; elsewhere the mounted real file systems, "/" first
// and the rest by path.
QList<Drive> mounted();

// The mounts a user can open, "/" first and the rest by path: without kernel
// and memory file systems, ones not ready, and roots that are not folders.
// mounted() sends the system's list through here.
QList<Drive> realDrives(const QList<Mount>& mounts);

// How the drive box shows a drive: "c: [System]" or "c:" on Windows,
// "/media/usb [USB]" or "/" elsewhere.
QString displayText(const Drive& drive);

// The index of the drive whose root is the longest leading part of path (a
// whole folder name, not just characters), or -1 if none holds it.
int indexHolding(const QList<Drive>& list, const QString& path);

// Where a drive is entered: on Windows the drive's own current folder as the
// system keeps it, elsewhere its root. Clean form.
QString currentFolder(const Drive& drive);
// Keeps folder as its drive's current folder, as the command prompt does on
// Windows, so that the drive is entered there again; nothing elsewhere.
void rememberFolder(const QString& folder);

// Makes folder its drive's current folder, as a change of folder at the
// command prompt does, so that coming back to the drive returns there. Only
// Windows keeps a current folder for each drive; elsewhere this does nothing.
void rememberFolder(const QString& folder);

// Why the folder cannot be listed, in the system's words, or an empty string
// if it can. QDir only says that it failed, not why.
QString folderReadError(const QString& path);
// Throws RepositoryError "Cannot open folder F: reason" unless the folder can
// be listed.
void requireReadable(const QString& path);

// Entries a user does not see in the lists: on Windows those with the hidden
// or the system attribute, as Explorer leaves them out; elsewhere dot names.
bool isHidden(const QFileInfo& entry);

// The names of the folder's entries that are not hidden and that keep()
// accepts, sorted as the lists show them: alphabetically in the user's
// language, letter case ignored, and names that differ only in case in a
// fixed order.
QStringList visibleNames(const QString& folder, const std::function<bool(const QFileInfo&)>& keep);

// The clean absolute form of path: forward slashes, no "." or "..", relative
// paths taken from the current folder.
QString cleanAbsolute(const QString& path);

} // namespace drives
} // namespace evantor
