/*
 * Turns each report of the repository document into window changes. A successful open refills the
 * page chooser and marks the file loaded with its pages shown. A failed open marks the file
 * unloaded, and a save empties the modified panel. Report rows are tied to editor rows through
 * cursors that the editor hands back. Paths being added move the file list's selection forward
 * from `nextRow_`. Each change to command state copies the window's document state, edits it and
 * sets it back whole.
 */
#include "WindowRepositoryHost.h"

#include "CursorOverride.h"
#include "TEVantor.h"

#include "editor/MemoEdit.h"
#include "editor/MessageView.h"
#include "filebrowser/FileListBox.h"
#include "panels/StatusPanels.h"
#include "text/CodePage.h"
#include "text/LineBuffer.h"

#include <QComboBox>

namespace evantor {

WindowRepositoryHost::WindowRepositoryHost(TEVantor& window, Dialogs& dialogs) : window_(window), dialogs_(dialogs) {}

void WindowRepositoryHost::opened(const std::vector<std::string>& pages)
{
    // Refilling the list must not touch the page typed or chosen.
    QComboBox* chooser = window_.RepPages;
    // Read before `clear()` and `addItem()`, since adding to an empty list selects its first item.
    // Index -1 then leaves no item chosen, so the old text comes back even when it is not among
    // the new pages.
    const QString pageText = chooser->currentText();
    chooser->clear();
    for (const std::string& page : pages)
        chooser->addItem(window_.Memo1->lines().codePage().toUnicode(page));
    chooser->setCurrentIndex(-1);
    chooser->setEditText(pageText);
    chooser->show();
    // A text just read has no changes to show.
    window_.StatBar->setPanelText(TEVantor::kModifiedPanel, QString());
    TEVantor::DocumentState state = window_.documentState();
    state.fileLoaded = state.pagesShown = true;
    window_.setDocumentState(state);
}

void WindowRepositoryHost::openFailed()
{
    TEVantor::DocumentState state = window_.documentState();
    state.fileLoaded = false;
    window_.setDocumentState(state);
}

void WindowRepositoryHost::saved()
{
    window_.StatBar->setPanelText(TEVantor::kModifiedPanel, QString());
}

void WindowRepositoryHost::reportStarts()
{
    window_.Messageview->show();
    // Each report searches the file list from its top again.
    nextRow_ = 0;
    TEVantor::DocumentState state = window_.documentState();
    state.messagesShown = true;
    window_.setDocumentState(state);
}

void WindowRepositoryHost::handlingPath(const QString& path)
{
    // Add hands the paths over in list order, so each is found behind the
    // one before.
    FileListBox* files = window_.FBox1;
    // The search starts at `nextRow_`, so a whole Add scans the list once. For example, paths at
    // rows 2 and 5 are found by searching rows 0–2 and then rows 3–5. A path not found changes
    // neither the selection nor `nextRow_`.
    for (int row = nextRow_; row < files->count(); ++row) {
        if (files->fullPath(row) == path) {
            files->setCurrentRow(row);
            nextRow_ = row + 1;
            return;
        }
    }
}

void WindowRepositoryHost::messageRefersTo(std::int32_t messageRow, std::int32_t textRow)
{
    link(messageRow, textRow, QVariant());
}

void WindowRepositoryHost::findingAt(std::int32_t messageRow, std::int32_t textRow, const Mends& mends)
{
    link(messageRow, textRow, QVariant::fromValue(mends));
}

void WindowRepositoryHost::link(std::int32_t messageRow, std::int32_t textRow, const QVariant& subject)
{
    MessageView* messages = window_.Messageview;
    // The lambda captures the view pointer, the message row and the subject by value, not this
    // host or the call's frame.
    window_.Memo1->atRowStart(textRow, [messages, messageRow, subject](const QTextCursor& row) {
        messages->linkLine(messageRow, row, subject);
    });
}

void WindowRepositoryHost::fileNamed(const QString& path)
{
    // The next open dialog starts from the file just named.
    window_.OpenDialog.lastName = path;
}

void WindowRepositoryHost::saveRefused(const QString& message)
{
    window_.errorBox().show(message);
}

std::optional<QString> WindowRepositoryHost::otherFileToSave(const QString& refusedPath)
{
    const OpenFileRequest& open = window_.OpenDialog;
    // The dialog offers the refused path under the open dialog's filter.
    return dialogs_.saveFile(
        &window_, {QStringLiteral("Save to another file"), open.filterName, open.filterPattern, refusedPath});
}

void WindowRepositoryHost::inform(const QString& text)
{
    // A box waits for the user: the wait cursor of the command that asks
    // does not belong over it.
    const CursorOverride pointer(Qt::ArrowCursor);
    dialogs_.information(&window_, text);
}

Answer WindowRepositoryHost::confirm(const QString& text)
{
    const CursorOverride pointer(Qt::ArrowCursor);
    // Any answer other than Yes counts as No.
    return dialogs_.confirm(&window_, text) == BoxAnswer::Yes ? Answer::Yes : Answer::No;
}

} // namespace evantor
