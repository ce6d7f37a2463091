#pragma once

#include <QFileDialog>
#include <QString>

#include <optional>

class QWidget;

namespace evantor {

// What Qt's own file dialog is set up with.
struct QtFileDialogRequest {
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QString title;
    QString filterName;    // the one file type offered
    QString filterPattern; // the files it shows
    QString folder;        // where it starts
    QString name;          // the name it starts with, if any
};

// Qt's own file dialog, the same on every system: resizable, and it takes a
// name without an extension, or one that names no file yet, as typed; a save
// asks before an existing file is replaced. The confirmed name in Qt's form,
// nothing when cancelled.
std::optional<QString> runQtFileDialog(QWidget* parent, const QtFileDialogRequest& request);

} // namespace evantor
