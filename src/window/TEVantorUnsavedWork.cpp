// Unsaved changes are never dropped without a word: closing the window and
// Open first ask whether to save them.

#include "TEVantor.h"

#include "editor/MemoEdit.h"

#include <QCloseEvent>

namespace evantor {

// Exit (Ctrl+F4), Alt+F4 and the close box all come here.
void TEVantor::closeEvent(QCloseEvent* event)
{
    if (offerToSaveChanges())
        event->accept();
    else
        event->ignore();
}

bool TEVantor::offerToSaveChanges()
{
    // Only a loaded text can be saved, and only a changed one has anything to lose.
    if (!repository().IsLoaded() || !Memo1->lines().IsModified())
        return true;
    switch (dialogs_.askToSave(this, QStringLiteral("Save the changes to %1?").arg(repository().FilePath()))) {
    case SaveChoice::Discard:
        return true;
    case SaveChoice::Cancel:
        return false;
    case SaveChoice::Save:
        break;
    }
    errorBox_.guard([this] { repository().Save(); });
    // A failed save has shown why; one declined over a file changed on disk
    // keeps the changes too. Either way nothing may close.
    return !Memo1->lines().IsModified();
}

} // namespace evantor
