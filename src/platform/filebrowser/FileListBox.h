#pragma once

#include <QListWidget>
#include <QString>

namespace evantor {

// The units of one folder: every regular file whose name matches "*.pas" in
// any letter case, without hidden and system files, sorted by name ignoring
// case. Several rows can be selected at once (click, Ctrl+click, Shift+click)
// for the window's Add command.
//
// The folder is read when the list is given a different one, and only then:
// files that appear later show up once another folder has been opened and
// this one again.
//
// A unit whose name the system's encoding cannot read is listed last, in
// italics, with those bytes as "\xE9": its path keeps the bytes, and Add
// refuses it.
class FileListBox : public QListWidget {
    Q_OBJECT

public:
    // Starts on the process's current folder.
    explicit FileListBox(QWidget* parent = nullptr);

    // The folder in clean form (forward slashes).
    QString directory() const { return directory_; }

    // Reads path unless it is the folder already shown. If it cannot be read,
    // throws RepositoryError and keeps what it showed.
    void setDirectory(const QString& path);

    int rowCount() const { return count(); }
    int selectedCount() const;
    bool isSelected(int row) const;

    // The file of a row with the folder in the system's form, or an empty
    // string for a row that does not exist.
    QString fullPath(int row) const;

    // Moves the focus mark only. QListWidget's own setCurrentRow() also
    // selects the row, which would undo the user's selection.
    void setCurrentRow(int row);

    // folder + name, with a separator between unless folder already ends with
    // one, as a root does; the folder in the system's form.
    static QString pathInFolder(const QString& folder, const QString& name);

    // Each row's file name, with every byte (see FileNameEncoding.h).
    static constexpr int NameRole = Qt::UserRole;

private:
    enum class RowLook { Plain, Italic };
    void addRow(const QString& text, const QString& name, RowLook look);

    QString directory_;
};

} // namespace evantor
