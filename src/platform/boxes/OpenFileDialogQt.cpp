// The open dialog where the system has none that takes a name naming no
// file: Qt's own.

#include "boxes/OpenFileDialog.h"

#include "boxes/QtFileDialog.h"

#include <QFileInfo>

namespace evantor::open_file_dialog {

std::optional<QString> exec(QWidget* parent, const OpenFileRequest& request)
{
    const bool named = !request.lastName.isEmpty();
    return runQtFileDialog(parent, {QFileDialog::AcceptOpen, request.title, request.filterName, request.filterPattern,
                                    named ? QFileInfo(request.lastName).absolutePath() : request.startFolder,
                                    request.lastName});
}

} // namespace evantor::open_file_dialog
