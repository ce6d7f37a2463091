#pragma once

#include "boxes/Dialogs.h"

#include <optional>

class QWidget;

namespace evantor::open_file_dialog {

// Shows the open dialog that users of this system know, modal to parent's
// window, and returns the confirmed name as typed (no extension added, no
// file needed behind it) in Qt's form; nothing when cancelled.
//
// Windows: the system's common dialog (OpenFileDialogWindows.cpp). Elsewhere
// Qt's own (OpenFileDialogQt.cpp): the desktops' dialogs that Qt would ask
// for refuse a name that names no file.
std::optional<QString> exec(QWidget* parent, const OpenFileRequest& request);

} // namespace evantor::open_file_dialog
