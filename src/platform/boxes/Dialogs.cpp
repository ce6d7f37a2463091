/*
 * Implements the Qt side of the dialog interface. Each message box is a CentredMessageBox with its
 * own labelled buttons, run modally with exec, and its answer is read back from the button that
 * was clicked. Most calls make a FocusReturn before anything else. It lives until the function
 * returns, so the focus goes back to the window and control that had it once the box has closed.
 * Opening a file goes to the open-file dialog, saving to runQtFileDialog, and choosing a folder to
 * Qt's static folder dialog.
 */
#include "boxes/Dialogs.h"

#include "boxes/CentredMessageBox.h"
#include "boxes/FocusReturn.h"
#include "boxes/OpenFileDialog.h"
#include "boxes/QtFileDialog.h"

#include <QFileInfo>
#include <QPushButton>

namespace evantor {

namespace {

// A box the user can only acknowledge: OK, which Enter and Esc press too.
void showWithOk(QMessageBox::Icon icon, const QString& caption, const QString& text, QWidget* parent)
{
    // Made before the box, so it records the window and focus as they were before the box took
    // them; its destructor runs after exec has returned.
    const FocusReturn focusReturn;
    CentredMessageBox box(icon, caption, text, parent);
    // OK is both the default and the escape button, so Enter, Esc and the close box all end on it.
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

} // namespace

void QtDialogs::information(QWidget* parent, const QString& text)
{
    showWithOk(QMessageBox::Information, QStringLiteral("Information"), text, parent);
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
    // Any ending that is not Yes counts as No, including Esc, which presses No.
    return box.clickedButton() == yes ? BoxAnswer::Yes : BoxAnswer::No;
}

void QtDialogs::error(QWidget* parent, const QString& caption, const QString& text)
{
    showWithOk(QMessageBox::Critical, caption, text, parent);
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
    // Anything that is neither Save nor Discard falls to Cancel.
    return box.clickedButton() == discard ? SaveChoice::Discard : SaveChoice::Cancel;
}

std::optional<QString> QtDialogs::openFile(QWidget* parent, const OpenFileRequest& request)
{
    const FocusReturn focusReturn;
    return open_file_dialog::exec(parent, request);
}

std::optional<QString> QtDialogs::saveFile(QWidget* parent, const SaveFileRequest& request)
{
    // The dialog starts in the folder of request.name, with that name filled in; absolutePath
    // resolves a relative name against the current directory.
    return runQtFileDialog(parent, {QFileDialog::AcceptSave, request.title, request.filterName, request.filterPattern,
                                    QFileInfo(request.name).absolutePath(), request.name});
}

std::optional<QString> QtDialogs::chooseFolder(QWidget* parent, const QString& title, const QString& start)
{
    const FocusReturn focusReturn;
    const QString folder = QFileDialog::getExistingDirectory(parent, title, start);
    // Qt's folder dialog gives an empty string when it is cancelled, and that becomes nullopt.
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

} // namespace evantor
