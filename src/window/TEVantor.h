#pragma once

#include "ImageList.h"
#include "RepositoryState.h"
#include "WindowRepositoryHost.h"
#include "boxes/Dialogs.h"
#include "boxes/ErrorBox.h"
#include "docking/DockSite.h"
#include "editor/MessageView.h"
#include "editor/TextSearch.h"
#include "mends/Mends.h"

#include <QByteArray>
#include <QKeySequence>
#include <QList>
#include <QWidget>

#include <memory>
#include <optional>
#include <span>
#include <vector>

class QAction;
class QCloseEvent;
class QComboBox;
class QMenu;
class QToolButton;
class QKeyEvent;
class QMouseEvent;
class QTextCursor;

namespace evantor {

class ControlBar;
class DirectoryListBox;
class DriveComboBox;
class DropDownButton;
class FileListBox;
class FindBox;
class GoToLineBox;
class MemoEdit;
class MoveFolderBox;
class PathRows;
class StatusPanels;

// The main window: owns every control and command, the repository state and
// the image list, and answers what the document asks of the window.
class TEVantor : public QWidget {
    Q_OBJECT

public:
    explicit TEVantor(Dialogs& dialogs, QString applicationTitle, QWidget* parent = nullptr);
    ~TEVantor() override;

    // Controls, as the form names them.
    ControlBar* ControlBar1 = nullptr;
    QWidget* ToolBar1 = nullptr;
    DropDownButton* FileBtn = nullptr;
    QWidget* ToolButton3 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QComboBox* RepPages = nullptr;
    QWidget* Panel2 = nullptr;
    DriveComboBox* DriveComboBox1 = nullptr;
    DirectoryListBox* DirectoryListBox1 = nullptr;
    FileListBox* FBox1 = nullptr;
    QWidget* Panel1 = nullptr;
    MemoEdit* Memo1 = nullptr;
    QWidget* Panel3 = nullptr;
    StatusPanels* StatBar = nullptr;
    ControlBar* ControlBar2 = nullptr;
    MessageView* Messageview = nullptr;

    // Commands (the action list) and the File menu bound to them.
    QObject* ActionList1 = nullptr;
    QAction* OpenRep = nullptr;
    QAction* SaveRep = nullptr;
    QAction* Exit = nullptr;
    QAction* AddToRep = nullptr;
    QAction* CheckRep = nullptr;
    QAction* AChoosePage = nullptr;
    QAction* AMessageView = nullptr;
    QAction* AFloatWindows = nullptr;
    QAction* FindText = nullptr;
    QAction* FindNext = nullptr;
    QAction* FindPrevious = nullptr;
    QAction* GoToLine = nullptr;
    QAction* NextReminder = nullptr;
    QAction* PreviousReminder = nullptr;
    QAction* MoveFolder = nullptr;
    QAction* RemoveEntry = nullptr;
    QAction* ListPage = nullptr;
    QMenu* MainMenu1 = nullptr;
    QMenu* File1 = nullptr;
    QAction* Openregistry1 = nullptr;
    QAction* Saveregistry1 = nullptr;
    QMenu* Etellerandet1 = nullptr;
    QAction* MChosepage1 = nullptr;
    QAction* MMessageview1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Exit1 = nullptr;

    const ImageList ImagList;
    OpenFileRequest OpenDialog;
    // Made when first asked for.
    FindBox* FindDialog = nullptr;
    GoToLineBox* GoToLineDialog = nullptr;
    MoveFolderBox* MoveFolderDialog = nullptr;

    RepositoryState& repository() { return *repository_; }
    // The application's error box, where failures are shown.
    const ErrorBox& errorBox() const { return errorBox_; }
    // Where the page chooser and the message view are, docked or floating.
    DockSite& dockSite() { return dockSite_; }

    static constexpr int kCaretPanel = 0;
    static constexpr int kModifiedPanel = 1;

    // What the window knows of its document from what the document reported.
    // Which commands are usable follows from it alone.
    struct DocumentState {
        bool fileLoaded = false;    // the text is a loaded file's
        bool pagesShown = false;    // a file was opened once
        bool messagesShown = false; // an Add or a check reported once
    };
    const DocumentState& documentState() const { return documentState_; }
    void setDocumentState(const DocumentState& state);

    // The command table's state column: when a command is usable.
    enum class UsableWhen { Always, FileLoaded, PagesShown, MessagesShown };
    // Opens path as Open does once the dialog is confirmed with that name.
    void openFile(const QString& path);
    // Opens the file named on the command line: argument as Qt parsed it,
    // systemArguments as the system passed them (argv), so that a name Qt
    // cannot read is refused rather than taken for another file's.
    void openFile(const QString& argument, const QList<QByteArray>& systemArguments);

    // A command's shortcut, shown in menus, and maybe one more key that
    // works as well.
    struct Keys {
        constexpr Keys(QKeyCombination shortcut = QKeyCombination(), QKeyCombination also = QKeyCombination())
            : shortcut(shortcut), also(also)
        {
        }
        QKeyCombination shortcut;
        QKeyCombination also;
    };
    // One row of the command table.
    struct CommandSpec {
        QAction* TEVantor::*member;
        const char* name;
        const char* caption;
        int image; // -1: none
        Keys keys;
        UsableWhen usable;
        void (TEVantor::*handler)();
    };
    static std::span<const CommandSpec> commandTable();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Asks whether to save a changed text: true when the caller may go on
    // (saved, discarded or nothing changed), false when it must stop.
    bool offerToSaveChanges();

    void buildLayout(); // from the layout table
    void connectFileBrowser();
    void createCommands();
    void buildFileMenu();
    void buildEditorMenu();
    // The mends that fit where a context menu was opened, at its end.
    void addMendEntries(QMenu& menu, const QWidget& view);
    void connectControls();
    void connectMessages();
    void titlePanes();

    void FormCreate();
    void OpenRepExecute();
    void SaveRepExecute();
    void ExitExecute();
    void AddToRepExecute();
    void CheckRepExecute();
    void AChoosePageExecute();
    void AMessageViewExecute();
    void AFloatWindowsExecute();
    void FindTextExecute();
    void FindNextExecute();
    void FindPreviousExecute();
    void GoToLineExecute();
    void NextReminderExecute();
    void PreviousReminderExecute();
    void MoveFolderExecute();
    void RemoveEntryExecute();
    void ListPageExecute();
    void Memo1Enter();
    void Memo1MouseDown(QMouseEvent* event);
    void Memo1KeyDown(QKeyEvent* event);
    void showCaretPosition();

    // The moves to a place in the text: each ends with the status bar
    // showing where the caret now is.
    // To the end of the row a message leads to, the editor focused.
    void goToMessagePlace(const QTextCursor& place);
    // To the start of a row, the editor focused.
    void goToRow(std::int32_t row);
    // F3 and Shift+F3: the last search again, this way.
    void findAgain(TextSearch::Direction direction);
    void runSearch(const TextSearch& search);
    void focusEditor();
    FindBox& findBox();
    GoToLineBox& goToLineBox();
    MoveFolderBox& moveFolderBox();

    // What a mend acts on: from the message view, the finding or message
    // in question when its line leads somewhere; else the row of the
    // editor's caret.
    struct MendTarget {
        std::int32_t row = -1;
        std::optional<Mends> finding; // a finding's own mends, where it is one
    };
    MendTarget mendTarget(const QWidget& view) const;
    // What the mends offer there: a finding's own, or what the row offers,
    // which takes a look at the page section.
    Mends mendsOf(const MendTarget& target) const;
    // The view a mend comes from: the one whose context menu is open, or
    // the last of the two texts in use.
    const QWidget& mendView() const;
    void connectMends();

    Dialogs& dialogs_;
    ErrorBox errorBox_;
    DocumentState documentState_;
    WindowRepositoryHost repositoryHost_;
    std::unique_ptr<RepositoryState> repository_; // over the editors' texts, once they exist
    DockSite dockSite_;
    TextSearch lastSearch_;
    // The last of the editor and the message view to have had the focus.
    const QWidget* lastTextView_ = nullptr;
    const QWidget* menuView_ = nullptr; // while its context menu is open
    // Let go of first when the window goes: its controls, taken down after,
    // hand the focus on as they go.
    QMetaObject::Connection focusFollower_;
    // The move the Move folder box shows, and what it was worked out of.
    struct MovePlan {
        std::shared_ptr<const FolderMove> plan;
        std::shared_ptr<const PathRows> rows; // the plan's rows point into them
        QString from;
        QString to;
    };
    MovePlan movePlan_;
};

} // namespace evantor
