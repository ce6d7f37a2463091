// What the commands and the editor's events do.

#include "TEVantor.h"

#include "CursorOverride.h"

#include "editor/MemoEdit.h"
#include "editor/MessageView.h"
#include "filebrowser/FileListBox.h"
#include "panels/StatusPanels.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>

namespace evantor {

void TEVantor::FormCreate()
{
    // Clearing first and then resetting the modified flag keeps the emptied start text from
    // counting as a change.
    Memo1->lines().ClearText();
    Memo1->lines().SetModified(false);
}

void TEVantor::OpenRepExecute()
{
    // Open stops here when the user cancels the offer to save.
    if (!offerToSaveChanges())
        return;
    const std::optional<QString> name = dialogs_.openFile(this, OpenDialog);
    // A large file takes a while: show that the window is at work.
    const CursorOverride busy(Qt::WaitCursor);
    // The optional name is passed on as it is, including when the dialog returned none.
    repository().Open(name);
}

void TEVantor::SaveRepExecute()
{
    repository().Save();
}

void TEVantor::ExitExecute()
{
    close();
}

void TEVantor::AddToRepExecute()
{
    // The full paths of the selected rows are collected in list order; with nothing selected, Add
    // gets an empty list under the page now typed or chosen.
    std::vector<QString> paths;
    for (int row = 0; row < FBox1->count(); ++row) {
        if (FBox1->isSelected(row))
            paths.push_back(FBox1->fullPath(row));
    }
    repository().Add(RepPages->currentText(), paths);
}

void TEVantor::CheckRepExecute()
{
    const CursorOverride busy(Qt::WaitCursor);
    repository().Check();
}

void TEVantor::AChoosePageExecute()
{
    // Checked means the pane is already shown, so running the command again does not dock it a
    // second time.
    if (AChoosePage->isChecked())
        return;
    dockSite_.dockHome(RepPages);
    AChoosePage->setChecked(true);
    RepPages->show();
}

void TEVantor::AMessageViewExecute()
{
    if (AMessageView->isChecked())
        return;
    dockSite_.dockHome(Messageview); // as a band at its own size
    AMessageView->setChecked(true);
    Messageview->show();
}

void TEVantor::AFloatWindowsExecute()
{
    // The checks are synced back to actual visibility, for example after a floating pane has been
    // closed.
    AChoosePage->setChecked(RepPages->isVisible());
    AMessageView->setChecked(Messageview->isVisible());
}

void TEVantor::showCaretPosition()
{
    // Row 12, column 5 shows as "  12: 5".
    StatBar->setPanelText(kCaretPanel, QStringLiteral("  %1: %2").arg(Memo1->caretRow()).arg(Memo1->caretColumn()));
}

void TEVantor::Memo1Enter()
{
    showCaretPosition();
}

void TEVantor::Memo1MouseDown(QMouseEvent*)
{
    showCaretPosition();
}

void TEVantor::Memo1KeyDown(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        showCaretPosition();
        break;
    default:
        break;
    }
    // The indicator is only set here; blanking it is left to blankModifiedIndicator.
    if (Memo1->lines().IsModified())
        StatBar->setPanelText(kModifiedPanel, QStringLiteral("Modified"));
}

} // namespace evantor
