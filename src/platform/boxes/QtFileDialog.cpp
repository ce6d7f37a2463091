/*
 * Sets up Qt's own file dialog from a request, shows it modally and gives back the first selected
 * name, or nothing when it is not accepted.
 */
#include "boxes/QtFileDialog.h"

namespace evantor {

std::optional<QString> runQtFileDialog(QWidget* parent, const QtFileDialogRequest& request)
{
    QFileDialog dialog(parent, request.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(request.mode);
    // AnyFile: the name may name no file yet, and it comes back as typed.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("%1 (%2)").arg(request.filterName, request.filterPattern));
    dialog.setSizeGripEnabled(true);
    dialog.setDirectory(request.folder);
    if (!request.name.isEmpty())
        dialog.selectFile(request.name);
    // An accepted dialog with nothing selected counts as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace evantor
