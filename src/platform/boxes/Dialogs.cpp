#include "boxes/Dialogs.h"

#include "boxes/CentredMessageBox.h"
#include "boxes/OpenFileDialog.h"

#include <QPushButton>

namespace evantor {

void QtDialogs::information(QWidget* parent, const QString& text)
{
    CentredMessageBox box(QMessageBox::Information, QStringLiteral("Information"), text, parent);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

BoxAnswer QtDialogs::confirm(QWidget* parent, const QString& text)
{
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
    CentredMessageBox box(QMessageBox::Critical, caption, text, parent);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

SaveChoice QtDialogs::askToSave(QWidget* parent, const QString& text)
{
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
    return openfiledialog::exec(parent, request);
}

} // namespace evantor
