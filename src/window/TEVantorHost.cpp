// What the repository document asks of the window.

#include "TEVantor.h"

#include "CodePage.h"
#include "filebrowser/FileListBox.h"
#include "editor/MemoEdit.h"
#include "panels/StatusPanels.h"

#include <QAction>
#include <QComboBox>

namespace evantor {

void TEVantor::pageListChanged(const std::vector<std::string>& pages)
{
    // Refilling the list must not touch the page typed or chosen.
    const QString pageText = RepPages->currentText();
    // Clearing the list changes the current text, which was saved first. Index -1 leaves no item
    // chosen, so the saved text can be put back as it was.
    RepPages->clear();
    for (const std::string& page : pages)
        RepPages->addItem(Memo1->lines().codePage().toUnicode(page));
    RepPages->setCurrentIndex(-1);
    RepPages->setEditText(pageText);
}

void TEVantor::showPageChooser()
{
    RepPages->show();
}

void TEVantor::setCommandState(Command command, CommandState state)
{
    QAction* action = nullptr;
    switch (command) {
    case Command::SaveRep: action = SaveRep; break;
    case Command::AddToRep: action = AddToRep; break;
    case Command::AChoosePage: action = AChoosePage; break;
    case Command::AMessageView: action = AMessageView; break;
    }
    // Only these four commands reach the window; enabled or disabled follows the state.
    action->setEnabled(state == CommandState::Enabled);
}

void TEVantor::blankModifiedIndicator()
{
    // Panel 1 is kModifiedPanel.
    StatBar->setPanelText(1, QString());
}

void TEVantor::showMessageView()
{
    Messageview->show();
}

void TEVantor::showInformation(const QString& text)
{
    dialogs_.information(this, text);
}

Answer TEVantor::confirm(const QString& text)
{
    return dialogs_.confirm(this, text);
}

void TEVantor::handlingFile(std::size_t index)
{
    // An index beyond addedRows_ leaves the file list's current row as it is.
    if (index < addedRows_.size())
        FBox1->setCurrentRow(addedRows_[index]);
}

} // namespace evantor
