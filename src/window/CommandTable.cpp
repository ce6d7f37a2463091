// The commands of the window, declared once: caption, image, keys, start
// state and handler; and the menus, whose entries and tool buttons are bound
// to them.

#include "TEVantor.h"

#include "commands/DropDownButton.h"
#include "commands/MenuEntry.h"
#include "editor/MemoEdit.h"
#include "editor/MessageView.h"
#include "text/CodePage.h"

#include <QAction>
#include <QMenu>

namespace evantor {

std::span<const TEVantor::CommandSpec> TEVantor::commandTable()
{
    using U = UsableWhen;
    static const CommandSpec table[] = {
        {&TEVantor::OpenRep, "OpenRep", "Open Registry", 1, Qt::CTRL | Qt::Key_O, U::Always, &TEVantor::OpenRepExecute},
        {&TEVantor::SaveRep, "SaveRep", "Save registry", 2, Qt::CTRL | Qt::Key_S, U::FileLoaded,
         &TEVantor::SaveRepExecute},
        {&TEVantor::Exit, "Exit", "Exit", 0, Qt::CTRL | Qt::Key_F4, U::Always, &TEVantor::ExitExecute},
        {&TEVantor::AddToRep, "AddToRep", "&Add", 3, Qt::CTRL | Qt::Key_A, U::FileLoaded, &TEVantor::AddToRepExecute},
        // The Delphi IDE's key for compiling, whose findings land in its message view too.
        {&TEVantor::CheckRep, "CheckRep", "Check repository", -1, Qt::CTRL | Qt::Key_F9, U::FileLoaded,
         &TEVantor::CheckRepExecute},
        {&TEVantor::AChoosePage, "AChoosePage", "Choose page", -1, QKeyCombination(), U::PagesShown,
         &TEVantor::AChoosePageExecute},
        {&TEVantor::AMessageView, "AMessageView", "Message view", -1, QKeyCombination(), U::MessagesShown,
         &TEVantor::AMessageViewExecute},
        {&TEVantor::AFloatWindows, "AFloatWindows", "&Floating windows", 5, QKeyCombination(), U::Always,
         &TEVantor::AFloatWindowsExecute},
        // Moving about the text. The reminders' second keys are the ones the
        // Delphi IDE uses for its messages.
        {&TEVantor::FindText, "FindText", "Find...", -1, Qt::CTRL | Qt::Key_F, U::Always, &TEVantor::FindTextExecute},
        {&TEVantor::FindNext, "FindNext", "Find next", -1, Keys(Qt::Key_F3), U::Always, &TEVantor::FindNextExecute},
        {&TEVantor::FindPrevious, "FindPrevious", "Find previous", -1, Qt::SHIFT | Qt::Key_F3, U::Always,
         &TEVantor::FindPreviousExecute},
        {&TEVantor::GoToLine, "GoToLine", "Go to line...", -1, Qt::CTRL | Qt::Key_G, U::Always,
         &TEVantor::GoToLineExecute},
        {&TEVantor::NextReminder, "NextReminder", "Next reminder", -1, Keys(Qt::Key_F8, Qt::ALT | Qt::Key_F8),
         U::Always, &TEVantor::NextReminderExecute},
        {&TEVantor::PreviousReminder, "PreviousReminder", "Previous reminder", -1,
         Keys(Qt::SHIFT | Qt::Key_F8, Qt::ALT | Qt::Key_F7), U::Always, &TEVantor::PreviousReminderExecute},
        // The mends of what the check finds: each one edit, one undo.
        {&TEVantor::MoveFolder, "MoveFolder", "Move folder...", -1, Qt::CTRL | Qt::SHIFT | Qt::Key_M, U::FileLoaded,
         &TEVantor::MoveFolderExecute},
        {&TEVantor::RemoveEntry, "RemoveEntry", "Remove entry", -1, QKeyCombination(), U::FileLoaded,
         &TEVantor::RemoveEntryExecute},
        {&TEVantor::ListPage, "ListPage", "List page", -1, QKeyCombination(), U::FileLoaded,
         &TEVantor::ListPageExecute},
    };
    return table;
}

namespace {

// An entry of a context menu bound to a command; a row without one is a
// separator.
struct ContextEntrySpec {
    QAction* TEVantor::*command;
    const char* name;
};

// The editor's context menu, below Qt's own entries.
const ContextEntrySpec kEditorMenu[] = {
    {nullptr, "N2"},
    {&TEVantor::FindText, "Findtext1"},
    {&TEVantor::FindNext, "Findnext1"},
    {&TEVantor::GoToLine, "Gotoline1"},
    {nullptr, "N3"},
    {&TEVantor::NextReminder, "Nextreminder1"},
    {&TEVantor::PreviousReminder, "Previousreminder1"},
    {nullptr, "N4"},
    {&TEVantor::CheckRep, "Checkrepository1"},
    {nullptr, "N5"},
};

// When a mend fits: in the editor for the row of the caret, in the message
// view for the finding of the line.
enum class MendFits {
    Folder, // a folder to move from: of the finding's missing file; any row of the editor
    Entry,  // an entry to remove
    Page,   // a page to list, named in the caption
};

// The mends below those entries, and below "Go to row" on a finding of the
// message view, where they fit; the rest are left out.
struct MendEntrySpec {
    QAction* TEVantor::*command;
    const char* editorName;
    const char* findingName;
    MendFits fits;
};

const MendEntrySpec kMendMenu[] = {
    {&TEVantor::MoveFolder, "Movefolder1", "Movefolder2", MendFits::Folder},
    {&TEVantor::RemoveEntry, "Removeentry1", "Removeentry2", MendFits::Entry},
    {&TEVantor::ListPage, "Listpage1", "Listpage2", MendFits::Page},
};

} // namespace

void TEVantor::createCommands()
{
    ActionList1 = new QObject(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    for (const CommandSpec& entry : commandTable()) {
        auto* action = new QAction(ImagList.icon(entry.image), QLatin1String(entry.caption), ActionList1);
        action->setObjectName(QLatin1String(entry.name));
        QList<QKeySequence> keys;
        for (const QKeyCombination key : {entry.keys.shortcut, entry.keys.also}) {
            if (key != QKeyCombination())
                keys.append(QKeySequence(key));
        }
        action->setShortcuts(keys);
        // Also while a floating pane's window has the focus.
        action->setShortcutContext(Qt::ApplicationShortcut);
        const auto handler = entry.handler;
        connect(action, &QAction::triggered, this, [this, action, handler] {
            // Qt flips a check mark before the handler runs; the handlers
            // decide on the mark as it was and set it themselves.
            if (action->isCheckable())
                action->setChecked(!action->isChecked());
            errorBox_.guard([this, handler] { (this->*handler)(); });
        });
        addAction(action); // the window's shortcuts
        this->*entry.member = action;
    }
    AChoosePage->setCheckable(true);
    AMessageView->setCheckable(true);
    setDocumentState(documentState_);
}

void TEVantor::setDocumentState(const DocumentState& state)
{
    documentState_ = state;
    for (const CommandSpec& entry : commandTable()) {
        bool usable = true;
        switch (entry.usable) {
        case UsableWhen::Always:
            break;
        case UsableWhen::FileLoaded:
            usable = state.fileLoaded;
            break;
        case UsableWhen::PagesShown:
            usable = state.pagesShown;
            break;
        case UsableWhen::MessagesShown:
            usable = state.messagesShown;
            break;
        }
        (this->*entry.member)->setEnabled(usable);
    }
}

void TEVantor::buildFileMenu()
{
    MainMenu1 = new QMenu(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    File1 = MainMenu1->addMenu(ImagList.icon(ImageList::FileImage), QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    auto entry = [this](QMenu* menu, const char* name, QAction* command, const QString& caption = QString()) {
        auto* item = new MenuEntry(command, menu, caption);
        item->setObjectName(QLatin1String(name));
        menu->addAction(item);
        return item;
    };
    Openregistry1 = entry(File1, "Openregistry1", OpenRep);
    Saveregistry1 = entry(File1, "Saveregistry1", SaveRep, QStringLiteral("Save Registry"));
    Etellerandet1 = File1->addMenu(AFloatWindows->icon(), AFloatWindows->text());
    Etellerandet1->setObjectName(QStringLiteral("Etellerandet1"));
    Etellerandet1->menuAction()->setObjectName(QStringLiteral("Etellerandet1"));
    // Opening the submenu runs its command, which sets the check marks.
    connect(Etellerandet1, &QMenu::aboutToShow, AFloatWindows, [this] { AFloatWindows->trigger(); });
    MChosepage1 = entry(Etellerandet1, "MChosepage1", AChoosePage);
    MMessageview1 = entry(Etellerandet1, "MMessageview1", AMessageView);
    N1 = File1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Exit1 = entry(File1, "Exit1", Exit);
    FileBtn->setMenu(File1);
}

void TEVantor::buildEditorMenu()
{
    QList<QAction*> entries;
    for (const ContextEntrySpec& row : kEditorMenu) {
        QAction* entry = row.command ? new MenuEntry(this->*row.command, Memo1) : new QAction(Memo1);
        entry->setSeparator(!row.command);
        entry->setObjectName(QLatin1String(row.name));
        entries.append(entry);
    }
    Memo1->setContextEntries(entries);
}

void TEVantor::addMendEntries(QMenu& menu, const QWidget& view)
{
    const bool inEditor = &view == Memo1;
    const MendTarget target = mendTarget(view);
    if (!inEditor) {
        if (!target.finding)
            return;
        menu.addSeparator();
    }
    const Mends mends = mendsOf(target);
    const CodePage& codePage = Memo1->lines().codePage();
    for (const MendEntrySpec& row : kMendMenu) {
        QString caption;
        switch (row.fits) {
        case MendFits::Folder:
            if (!inEditor && mends.folder.empty())
                continue;
            break;
        case MendFits::Entry:
            if (mends.entry.empty())
                continue;
            break;
        case MendFits::Page:
            if (mends.unlistedPage.empty())
                continue;
            caption = QStringLiteral("List page %1").arg(codePage.toUnicode(mends.unlistedPage));
            break;
        }
        auto* entry = new MenuEntry(this->*row.command, &menu, caption);
        entry->setObjectName(QLatin1String(inEditor ? row.editorName : row.findingName));
        menu.addAction(entry);
    }
}

} // namespace evantor
