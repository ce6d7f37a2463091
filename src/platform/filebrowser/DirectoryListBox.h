#pragma once

#include <QListWidget>
#include <QPointer>
#include <QString>

namespace evantor {

class ErrorBox;
class FileListBox;

// The way from the drive's root down to the current folder, one entry a
// folder, then the current folder's own subfolders sorted by name ignoring
// case. A click only highlights an entry; a double-click or Enter opens it,
// which is how the user goes up as well as down. The linked file list always
// shows the current folder.
class DirectoryListBox : public QListWidget {
    Q_OBJECT

public:
    // Data role of an entry's folder, in clean form.
    static constexpr int PathRole = Qt::UserRole;

    // Starts on the process's current folder.
    explicit DirectoryListBox(QWidget* parent = nullptr);

    // The current folder in clean form (forward slashes).
    QString directory() const { return directory_; }

    // Opens path; throws RepositoryError naming the folder and the system's
    // reason, keeping what both lists showed. The folder already shown is not
    // read again.
    void setDirectory(const QString& path);

    // The list that follows the current folder; it is moved there at once.
    // Null unlinks.
    void setFileList(FileListBox* list);

    // Where a folder the user opens and cannot be read is reported.
    void setErrorBox(const ErrorBox* box) { errorBox_ = box; }

Q_SIGNALS:
    void directoryChanged(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void openEntry(const QListWidgetItem* entry);
    void rebuild(const QString& folder, const QStringList& subfolders);
    void showTheWayDown();

    QString directory_;
    QPointer<FileListBox> fileList_;
    const ErrorBox* errorBox_ = nullptr;
};

} // namespace evantor
