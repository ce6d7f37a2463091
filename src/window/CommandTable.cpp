// The commands of the window, declared once: caption, image, shortcut, start
// state and handler. Menu entries and tool buttons are bound to them.

#include "TEVantor.h"

#include "commands/DropDownButton.h"
#include "commands/MenuEntry.h"

#include <QAction>
#include <QMenu>

namespace evantor {

const std::array<TEVantor::CommandSpec, 8>& TEVantor::commandTable()
{
    using U = UsableWhen;
    static const std::array<CommandSpec, 8> table{{
        {&TEVantor::OpenRep, "OpenRep", "Open Registry", 1, Qt::CTRL | Qt::Key_O, U::Always, &TEVantor::OpenRepExecute},
        {&TEVantor::SaveRep, "SaveRep", "Save registry", 2, Qt::CTRL | Qt::Key_S, U::FileLoaded, &TEVantor::SaveRepExecute},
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
    }};
    return table;
}

void TEVantor::createCommands()
{
    ActionList1 = new QObject(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    for (const CommandSpec& entry : commandTable()) {
        auto* action = new QAction(ImagList.icon(entry.image), QLatin1String(entry.caption), ActionList1);
        action->setObjectName(QLatin1String(entry.name));
        if (entry.shortcut != QKeyCombination())
            action->setShortcut(QKeySequence(entry.shortcut));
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
        case UsableWhen::Always: break;
        case UsableWhen::FileLoaded: usable = state.fileLoaded; break;
        case UsableWhen::PagesShown: usable = state.pagesShown; break;
        case UsableWhen::MessagesShown: usable = state.messagesShown; break;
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

} // namespace evantor
