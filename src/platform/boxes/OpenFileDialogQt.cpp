// The open dialog where the system has none that takes a name naming no
// file: Qt's own.

#include "boxes/OpenFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace evantor::open_file_dialog {

std::optional<QString> exec(QWidget* parent, const OpenFileRequest& request)
{
    QFileDialog dialog(parent, request.title);
    // Qt's own dialog: resizable, and it takes a name that names no file yet
    // as typed, without adding an extension.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("%1 (%2)").arg(request.filterName, request.filterPattern));
    dialog.setSizeGripEnabled(true);
    if (request.lastName.isEmpty()) {
        dialog.setDirectory(request.startFolder);
    } else {
        dialog.setDirectory(QFileInfo(request.lastName).absolutePath());
        dialog.selectFile(request.lastName);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace evantor::open_file_dialog
