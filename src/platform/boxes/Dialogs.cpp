#include "boxes/Dialogs.h"

#include "boxes/CentredMessageBox.h"
#include "boxes/FocusReturn.h"
#include "boxes/OpenFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

namespace evantor {

void QtDialogs::information(QWidget* parent, const QString& text)
{
    const FocusReturn focusReturn;
    CentredMessageBox box(QMessageBox::Information, QStringLiteral("Information"), text, parent);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

BoxAnswer QtDialogs::confirm(QWidget* parent, const QString& text)
{
    const FocusReturn focusReturn;
    CentredMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text, parent);
    QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes ? BoxAnswer::Yes : BoxAnswer::No;
}

void QtDialogs::error(QWidget* parent, const QString& caption, const QString& text)
{
    const FocusReturn focusReturn;
    CentredMessageBox box(QMessageBox::Critical, caption, text, parent);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

SaveChoice QtDialogs::askToSave(QWidget* parent, const QString& text)
{
    const FocusReturn focusReturn;
    CentredMessageBox box(QMessageBox::Warning, QStringLiteral("Confirm"), text, parent);
    QPushButton* save = box.addButton(QStringLiteral("&Save"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("&Discard"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    // Esc and the close box both press Cancel.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveChoice::Save;
    return box.clickedButton() == discard ? SaveChoice::Discard : SaveChoice::Cancel;
}

std::optional<QString> QtDialogs::openFile(QWidget* parent, const OpenFileRequest& request)
{
    const FocusReturn focusReturn;
    return open_file_dialog::exec(parent, request);
}

std::optional<QString> QtDialogs::saveFile(QWidget* parent, const SaveFileRequest& request)
{
    QFileDialog dialog(parent, request.title);
    // Qt's own on every system: it asks before an existing file is
    // replaced, and takes a name without an extension as typed.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("%1 (%2)").arg(request.filterName, request.filterPattern));
    dialog.setSizeGripEnabled(true);
    dialog.setDirectory(QFileInfo(request.name).absolutePath());
    dialog.selectFile(request.name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::chooseFolder(QWidget* parent, const QString& title, const QString& start)
{
    const FocusReturn focusReturn;
    const QString folder = QFileDialog::getExistingDirectory(parent, title, start);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

} // namespace evantor
